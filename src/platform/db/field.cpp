#include "platform/db/field.h"

#include <cmath>

#include "platform/db/dataset.h"
#include "platform/text/format.h"
#include "platform/text/rounding.h"

namespace db {

namespace {
const text::Variant kNull;

bool onlyBlanksAndSeparators(const std::string& s) {
    for (char c : s)
        if (c != ' ' && c != '/' && c != ':' && c != '_' && c != '-' && c != '.') return false;
    return true;
}
}  // namespace

Field::Field(Dataset* ds, int index, const FieldDef& def)
    : ds_(ds),
      index_(index),
      name_(def.name),
      cls_(def.cls),
      size_(def.size),
      precision_(def.precision),
      scale_(def.scale),
      kind_(def.kind),
      displayFormat_(def.displayFormat),
      label_(def.displayLabel),
      required_(def.required),
      readOnly_(def.readOnly) {
    setEditMask(def.editMask);
}

const text::Variant& Field::value() const {
    if (ds_->cur_ < 0 || index_ < 0) return kNull;
    return ds_->row(ds_->cur_).values[static_cast<size_t>(index_)];
}

const text::Variant& Field::valueAt(int row) const {
    if (index_ < 0) return kNull;
    return ds_->row(row).values[static_cast<size_t>(index_)];
}

std::string Field::textAt(int row) const { return format(valueAt(row), true, row); }

text::Variant Field::oldValue() const {
    const Dataset& d = *ds_;
    if (d.cur_ < 0 || index_ < 0) return {};
    const auto& r = d.row(d.cur_);
    if (d.state_ == DatasetState::Insert || r.status == UpdateStatus::Inserted) return {};
    if (r.original) return (*r.original)[static_cast<size_t>(index_)];
    if (d.state_ == DatasetState::Edit && !d.editBackup_.empty()) return d.editBackup_[static_cast<size_t>(index_)];
    return r.values[static_cast<size_t>(index_)];
}

text::Variant Field::convert(const text::Variant& v) const {
    using T = text::Variant::Type;
    if (v.isNull()) return {};
    switch (cls_) {
    case FieldClass::String:
    case FieldClass::Memo: {
        std::string s = text::toText(v);
        if (s.empty()) return {};
        return s;
    }
    case FieldClass::Float:
        if (v.type() == T::Text && v.get<std::string>().find_first_not_of(' ') == std::string::npos) return {};
        return text::toFloat(v);
    case FieldClass::Integer:
        if (v.type() == T::Text) {
            const auto& s = v.get<std::string>();
            if (s.find_first_not_of(' ') == std::string::npos) return {};
            return text::strToInt(s);
        }
        return v.toInt64();
    case FieldClass::DateTime:
    case FieldClass::Date: {
        if (v.type() == T::Text && v.get<std::string>().find_first_not_of(' ') == std::string::npos) return {};
        text::DateTime d = text::toDateTime(v);
        return cls_ == FieldClass::Date ? text::dateOf(d) : d;
    }
    case FieldClass::Boolean: return v.toBool();
    case FieldClass::Blob: return v.toBlob();
    case FieldClass::Unknown: break;
    }
    return v;
}

void Field::setValue(const text::Variant& v) {
    Dataset& d = *ds_;
    d.checkActive();
    if (kind_ != FieldKind::Calculated) {
        if (!d.inEditMode()) throw DatasetError("Conjunto de dados não está em modo de edição ou inserção");
        if (readOnly_) throw DatasetError("O campo '" + displayLabel() + "' não pode ser modificado");
    }
    if (d.cur_ < 0) throw DatasetError("Não é possível executar esta operação em um conjunto de dados vazio");
    d.setFieldValue(*this, convert(v));
}

std::string Field::format(const text::Variant& v, bool display, int row) const {
    if (v.isNull()) return {};
    switch (cls_) {
    case FieldClass::Float:
    case FieldClass::Integer: {
        if (display && !displayFormat_.empty()) return text::formatFloat(displayFormat_, text::toFloat(v));
        if (cls_ == FieldClass::Integer && v.type() != text::Variant::Type::Double) return std::to_string(v.toInt64());
        return text::floatToStr(text::toFloat(v));
    }
    case FieldClass::DateTime:
    case FieldClass::Date: {
        auto d = text::toDateTime(v);
        if (display && !displayFormat_.empty()) return text::formatDateTime(displayFormat_, d);
        return cls_ == FieldClass::Date ? text::dateToStr(d) : text::dateTimeToStr(d);
    }
    case FieldClass::Blob: return display ? "(BLOB)" : v.toString();
    case FieldClass::Boolean: return v.toBool() ? "True" : "False";
    default: {
        std::string s = text::toText(v);
        if (display) {
            const text::EditMask& m = maskAt(row);
            if (!m.empty()) return m.format(s);
        }
        return s;
    }
    }
}

std::string Field::asString() const {
    const auto& v = value();
    if (cls_ == FieldClass::Blob) return v.toString();
    return format(v, false);
}

std::int64_t Field::asInteger() const {
    const auto& v = value();
    if (v.type() == text::Variant::Type::Text) {
        const auto& s = v.get<std::string>();
        double d = text::strToFloat(s);
        if (d != std::trunc(d)) throw text::ConversionError("'" + s + "' não é um valor inteiro válido");
        return static_cast<std::int64_t>(d);
    }
    return v.toInt64();
}

double Field::asFloat() const { return text::toFloat(value()); }
text::DateTime Field::asDateTime() const { return text::toDateTime(value()); }
bool Field::asBoolean() const { return value().toBool(); }
text::Blob Field::asBlob() const { return value().toBlob(); }

void Field::setAsString(const std::string& v) { setValue(text::Variant(v)); }
void Field::setAsBlob(text::Blob v) { setValue(text::Variant(std::move(v))); }

bool Field::fitsPrecision(double v) const {
    if (precision_ <= 0) return true;
    if (!std::isfinite(v)) return false;
    const double r = text::roundTo(v, scale_, text::Rounding::HalfAwayFromZero);
    return std::fabs(r) < std::pow(10.0, precision_ - scale_);
}

std::string Field::text() const { return format(value(), true); }
std::string Field::editText() const { return format(value(), false); }

std::string Field::shownText(int row) const noexcept {
    const text::Variant& v = row < 0 ? value() : valueAt(row);
    try {
        return format(v, true, row);
    } catch (...) {
        return text::heldText(v);
    }
}

std::string Field::shownEditText() const noexcept {
    const text::Variant& v = value();
    try {
        return format(v, false);
    } catch (...) {
        return text::heldText(v);
    }
}

void Field::setText(const std::string& t) {
    switch (cls_) {
    case FieldClass::DateTime:
    case FieldClass::Date:
        if (onlyBlanksAndSeparators(t)) {
            setValue({});
            return;
        }
        break;
    case FieldClass::String:
    case FieldClass::Memo:
    case FieldClass::Unknown:
        if (const text::EditMask& m = maskAt(-1); !m.empty() && !m.keepsLiterals()) {
            setAsString(m.strip(t));
            return;
        }
        break;
    default: break;
    }
    setAsString(t);
}

// Formats and masks are mostly given once the dataset is open (its after-open handler, a
// screen's showing): the controls already showing the field are told, as of a change of its
// value, and show it again in its new form.
void Field::setDisplayFormat(std::string f) {
    if (f == displayFormat_) return;
    displayFormat_ = std::move(f);
    if (index_ >= 0 && ds_->active()) ds_->notify(DatasetChange::FieldChanged, ds_->cur_, this);
}

void Field::setEditMask(std::string m) {
    if (m == editMaskText_ && !rowMask_) return;
    mask_ = text::EditMask(m);
    editMaskText_ = std::move(m);
    if (index_ >= 0 && ds_->active()) ds_->notify(DatasetChange::FieldChanged, ds_->cur_, this);
}

void Field::setRowEditMask(std::function<std::string(int row)> maskOf) {
    rowMask_ = std::move(maskOf);
    rowMasks_.clear();
    if (index_ >= 0 && ds_->active()) ds_->notify(DatasetChange::FieldChanged, ds_->cur_, this);
}

const std::string& Field::editMask() const {
    const int row = ds_->currentRow();
    return rowMask_ && row >= 0 ? rowMaskEntry(row).first : editMaskText_;
}

const text::EditMask& Field::maskAt(int row) const {
    if (row < 0) row = ds_->currentRow();
    return rowMask_ && row >= 0 ? rowMaskEntry(row).second : mask_;
}

const std::pair<const std::string, text::EditMask>& Field::rowMaskEntry(int row) const {
    std::string text = rowMask_(row);
    auto it = rowMasks_.find(text);
    if (it == rowMasks_.end()) it = rowMasks_.emplace(text, text::EditMask(text)).first;
    return *it;
}

bool Field::modified() const {
    if (index_ < 0 || static_cast<size_t>(index_) >= ds_->blobModified_.size()) return false;
    return ds_->blobModified_[static_cast<size_t>(index_)] != 0;
}

}  // namespace db
