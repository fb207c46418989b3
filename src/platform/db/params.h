#pragma once
// Named, typed values: the parameters of a statement and small result rows.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/field_class.h"
#include "platform/text/variant.h"

namespace db {

class Param {
public:
    Param(std::string name, FieldClass type = FieldClass::Unknown) : name_(std::move(name)), type_(type) {}

    const std::string& name() const { return name_; }
    FieldClass dataType() const { return type_; }
    void setDataType(FieldClass t) { type_ = t; }

    const text::Variant& value() const { return value_; }
    // Setting a value without a data type gives the parameter the value's type.
    void setValue(text::Variant v);
    void clear() {
        value_ = {};
        bound_ = false;
    }
    bool isNull() const { return value_.isNull(); }
    bool bound() const { return bound_; }

    // Typed setters also set the data type.
    void setAsString(std::string v);
    void setAsInteger(std::int64_t v);
    void setAsFloat(double v);
    void setAsDateTime(text::DateTime v);
    void setAsDate(text::DateTime v);
    void setAsBlob(text::Blob v);

    // Typed getters read pt-BR text where the value is text.
    std::string asString() const;
    std::int64_t asInteger() const;
    double asFloat() const;
    text::DateTime asDateTime() const;

    // The value converted to the data type, as it is sent to the database.
    text::Variant boundValue() const;

private:
    friend class Params;
    std::string name_;
    FieldClass type_;
    text::Variant value_;
    bool bound_ = false;
};

// An ordered list of parameters; names are matched case-insensitively.
class Params {
public:
    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    Param& operator[](int i) { return *items_.at(static_cast<size_t>(i)); }
    const Param& operator[](int i) const { return *items_.at(static_cast<size_t>(i)); }

    Param* find(std::string_view name);
    const Param* find(std::string_view name) const;
    // Throws DatasetError "Parâmetro 'X' não encontrado".
    Param& byName(std::string_view name);
    const Param& byName(std::string_view name) const;

    Param& add(std::string name, FieldClass type = FieldClass::Unknown, text::Variant value = {});
    void clear() { items_.clear(); }
    // Values (and types) of the parameters that the other list also has, by name.
    void assignValues(const Params& other);

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }

private:
    std::vector<std::unique_ptr<Param>> items_;
};

// The statement text as the database takes it, with the parameter names found in it.
struct ParsedSql {
    std::string text;                // "::" outside comments and literals becomes ":"
    std::vector<std::string> names;  // distinct names in order of first appearance
};
// Finds ":NAME" outside comments, quoted literals and quoted names; "::" is a literal colon,
// ":=" is not a parameter. Names may start with a digit (":1").
ParsedSql parseSql(std::string_view sql);

// Whether a statement holds nothing but blanks and comments.
bool isBlankSql(std::string_view sql);

}  // namespace db
