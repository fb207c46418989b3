#include "platform/db/params.h"

#include <algorithm>
#include <cctype>

#include "platform/db/errors.h"
#include "platform/text/case.h"
#include "platform/text/format.h"

namespace db {

namespace {
bool nameChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || c == '#' || u >= 0x80;
}

FieldClass classOfValue(const text::Variant& v) {
    using T = text::Variant::Type;
    switch (v.type()) {
    case T::Bool: return FieldClass::Boolean;
    case T::Int:
    case T::Int64: return FieldClass::Integer;
    case T::Double: return FieldClass::Float;
    case T::Text: return FieldClass::String;
    case T::DateTime: return FieldClass::DateTime;
    case T::Blob: return FieldClass::Blob;
    default: return FieldClass::Unknown;
    }
}
}  // namespace

std::string_view fieldClassName(FieldClass c) {
    switch (c) {
    case FieldClass::Unknown: return "Unknown";
    case FieldClass::String: return "String";
    case FieldClass::Float: return "Float";
    case FieldClass::Integer: return "Integer";
    case FieldClass::DateTime: return "DateTime";
    case FieldClass::Date: return "Date";
    case FieldClass::Memo: return "Memo";
    case FieldClass::Blob: return "Blob";
    case FieldClass::Boolean: return "Boolean";
    }
    return "Unknown";
}

// --- Param -------------------------------------------------------------------------------------

void Param::setValue(text::Variant v) {
    if (type_ == FieldClass::Unknown) type_ = classOfValue(v);
    value_ = std::move(v);
    bound_ = true;
}

void Param::setAsString(std::string v) {
    type_ = FieldClass::String;
    value_ = std::move(v);
    bound_ = true;
}
void Param::setAsInteger(std::int64_t v) {
    type_ = FieldClass::Integer;
    value_ = v;
    bound_ = true;
}
void Param::setAsFloat(double v) {
    type_ = FieldClass::Float;
    value_ = v;
    bound_ = true;
}
void Param::setAsDateTime(text::DateTime v) {
    type_ = FieldClass::DateTime;
    value_ = v;
    bound_ = true;
}
void Param::setAsDate(text::DateTime v) {
    type_ = FieldClass::Date;
    value_ = text::dateOf(v);
    bound_ = true;
}
void Param::setAsBlob(text::Blob v) {
    type_ = FieldClass::Blob;
    value_ = std::move(v);
    bound_ = true;
}

std::string Param::asString() const { return text::toText(value_); }
std::int64_t Param::asInteger() const {
    if (value_.type() == text::Variant::Type::Text) return text::strToInt(value_.get<std::string>());
    return value_.toInt64();
}
double Param::asFloat() const { return text::toFloat(value_); }
text::DateTime Param::asDateTime() const { return text::toDateTime(value_); }

text::Variant Param::boundValue() const {
    if (value_.isNull()) return {};
    switch (type_) {
    case FieldClass::String:
    case FieldClass::Memo: return text::toText(value_);
    case FieldClass::Integer:
        if (value_.type() == text::Variant::Type::Text) return text::strToInt(value_.get<std::string>());
        return value_.toInt64();
    case FieldClass::Float: return text::toFloat(value_);
    case FieldClass::DateTime: return text::toDateTime(value_);
    case FieldClass::Date: return text::dateOf(text::toDateTime(value_));
    case FieldClass::Boolean: return value_.toBool();
    case FieldClass::Blob: return value_.toBlob();
    case FieldClass::Unknown: return value_;
    }
    return value_;
}

// --- Params ------------------------------------------------------------------------------------

Param* Params::find(std::string_view name) {
    for (auto& p : items_)
        if (text::sameText(p->name(), name)) return p.get();
    return nullptr;
}
const Param* Params::find(std::string_view name) const { return const_cast<Params*>(this)->find(name); }

Param& Params::byName(std::string_view name) {
    if (auto p = find(name)) return *p;
    throw DatasetError("Parâmetro '" + std::string(name) + "' não encontrado");
}
const Param& Params::byName(std::string_view name) const { return const_cast<Params*>(this)->byName(name); }

Param& Params::add(std::string name, FieldClass type, text::Variant value) {
    items_.push_back(std::make_unique<Param>(std::move(name), type));
    if (!value.isNull()) items_.back()->setValue(std::move(value));
    return *items_.back();
}

void Params::assignValues(const Params& other) {
    for (auto& p : items_) {
        if (auto o = other.find(p->name())) {
            p->type_ = o->type_;
            p->value_ = o->value_;
            p->bound_ = o->bound_;
        }
    }
}

// --- parsing -----------------------------------------------------------------------------------

ParsedSql parseSql(std::string_view sql) {
    ParsedSql r;
    r.text.reserve(sql.size());
    size_t i = 0;
    const size_t n = sql.size();
    while (i < n) {
        char c = sql[i];
        if (c == '\'' || c == '"') {  // literal or quoted name, doubled quotes inside
            size_t j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            j = std::min(j + 1, n);
            r.text.append(sql.substr(i, j - i));
            i = j;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            size_t j = sql.find('\n', i);
            if (j == std::string_view::npos) j = n;
            r.text.append(sql.substr(i, j - i));
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t j = sql.find("*/", i + 2);
            j = j == std::string_view::npos ? n : j + 2;
            r.text.append(sql.substr(i, j - i));
            i = j;
        } else if (c == ':') {
            if (i + 1 < n && sql[i + 1] == ':') {
                r.text += ':';
                i += 2;
            } else if (i + 1 < n && nameChar(sql[i + 1])) {
                size_t j = i + 1;
                while (j < n && nameChar(sql[j])) ++j;
                std::string name(sql.substr(i + 1, j - i - 1));
                bool seen = std::any_of(r.names.begin(), r.names.end(),
                                        [&](const std::string& x) { return text::sameText(x, name); });
                if (!seen) r.names.push_back(name);
                r.text.append(sql.substr(i, j - i));
                i = j;
            } else {
                r.text += c;
                ++i;
            }
        } else {
            r.text += c;
            ++i;
        }
    }
    return r;
}

bool isBlankSql(std::string_view sql) {
    size_t i = 0;
    const size_t n = sql.size();
    while (i < n) {
        char c = sql[i];
        if (std::isspace(static_cast<unsigned char>(c)) || c == ';') {
            ++i;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            size_t j = sql.find('\n', i);
            i = j == std::string_view::npos ? n : j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t j = sql.find("*/", i + 2);
            i = j == std::string_view::npos ? n : j + 2;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace db
