#pragma once
// A column of a dataset, seen through the dataset's current row.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/db/field_class.h"
#include "platform/text/edit_mask.h"
#include "platform/text/variant.h"

namespace db {

class Dataset;

enum class FieldKind {
    Data,        // read from the statement and written by the update statements
    Calculated,  // exists only in the dataset: never read from the statement nor written
};

// A field declared on a dataset before it opens: it overrides what the statement reports for
// the column of that name, or adds a calculated field.
struct FieldDef {
    FieldDef(std::string n, FieldClass c = FieldClass::Unknown, int sz = 0, FieldKind k = FieldKind::Data)
        : name(std::move(n)), cls(c), size(sz), kind(k) {}
    std::string name;
    FieldClass cls = FieldClass::Unknown;  // Unknown keeps the statement's class
    int size = 0;
    FieldKind kind = FieldKind::Data;
    int precision = 0;  // 0 keeps the statement's
    int scale = 0;
    std::string displayFormat;
    std::string editMask;
    std::string displayLabel;
    bool required = false;
    bool readOnly = false;
};

class Field {
public:
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    Dataset& dataset() const { return *ds_; }
    const std::string& name() const { return name_; }
    int index() const { return index_; }
    FieldClass fieldClass() const { return cls_; }
    // Text: the characters it holds. Numbers: the digits in all (precision) and after the point
    // (scale) the database declares; precision 0 when unknown or unconstrained.
    int size() const { return size_; }
    int precision() const { return precision_; }
    int scale() const { return scale_; }
    // Whether a number fits the declared precision once rounded to the scale (halves away from
    // zero, as the database rounds it); always true without a precision.
    bool fitsPrecision(double v) const;
    FieldKind kind() const { return kind_; }
    bool isCalculated() const { return kind_ == FieldKind::Calculated; }

    // Value in the current row (null when the dataset has no current row).
    const text::Variant& value() const;
    bool isNull() const { return value().isNull(); }
    // The value before the pending edit; for a row in the update cache, the value read from
    // the database; null for a row being inserted or inserted in the cache.
    text::Variant oldValue() const;
    // Values of any row of the dataset without moving to it (grids).
    const text::Variant& valueAt(int row) const;
    std::string textAt(int row) const;

    // Assignment converts to the field's class; empty text makes a string field null. Needs the
    // dataset in insert or edit state (calculated fields excepted); runs the validation handler
    // (which may refuse by throwing) and then the change handler.
    void setValue(const text::Variant& v);
    void clear() { setValue(text::Variant()); }

    std::string asString() const;  // plain pt-BR form, no display format: "1234,5", "05/03/2024"
    std::int64_t asInteger() const;
    double asFloat() const;
    text::DateTime asDateTime() const;
    bool asBoolean() const;
    text::Blob asBlob() const;
    void setAsString(const std::string& v);  // text in the pt-BR forms
    void setAsInteger(std::int64_t v) { setValue(text::Variant(v)); }
    void setAsFloat(double v) { setValue(text::Variant(v)); }
    void setAsDateTime(text::DateTime v) { setValue(text::Variant(v)); }
    void setAsBoolean(bool v) { setValue(text::Variant(v)); }
    void setAsBlob(text::Blob v);

    // The display form: display format for numbers and dates, edit mask for text.
    std::string text() const;
    // The form an edit control shows while editing: no display format and no grouping.
    std::string editText() const;
    // What a screen shows of a value, never failing: textAt(row) (row -1: the current row) or
    // editText() when the value has that form, else the value as it is held (a text stored in a
    // number column, a date beyond the calendar as its day number). Painting a row never
    // reports; the code that reads the value as a number or a date does.
    std::string shownText(int row = -1) const noexcept;
    std::string shownEditText() const noexcept;
    // Text from an edit control: read like setAsString; with an edit mask that does not keep its
    // literals, they are stripped first; a date with only blanks and separators is null.
    void setText(const std::string& text);

    const std::string& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(std::string f);
    // The current row's edit mask (see setRowEditMask).
    const std::string& editMask() const;
    const text::EditMask& mask() const { return maskAt(-1); }
    void setEditMask(std::string m);
    // Where rows need masks of their own (numbers of several companies in one list): the mask
    // of each row, standing for the field's own mask in that row's text and while it is edited.
    void setRowEditMask(std::function<std::string(int row)> maskOf);
    // The caption for grids and messages; the field name when none was set.
    const std::string& displayLabel() const { return label_.empty() ? name_ : label_; }
    void setDisplayLabel(std::string l) { label_ = std::move(l); }
    bool required() const { return required_; }
    void setRequired(bool r) { required_ = r; }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool r) { readOnly_ = r; }

    // A blob or memo written since the row was read or last posted.
    bool modified() const;

    // One handler each. Validation runs with the new value in place; throwing refuses it and
    // the old value comes back.
    std::function<void(Field&)> onValidate;
    std::function<void(Field&)> onChange;

private:
    friend class Dataset;
    Field(Dataset* ds, int index, const FieldDef& def);

    text::Variant convert(const text::Variant& v) const;
    std::string format(const text::Variant& v, bool display, int row = -1) const;
    // The mask of a row (-1: the current one).
    const text::EditMask& maskAt(int row) const;
    const std::pair<const std::string, text::EditMask>& rowMaskEntry(int row) const;

    Dataset* ds_;
    int index_;
    std::string name_;
    FieldClass cls_;
    int size_;
    int precision_;
    int scale_;
    FieldKind kind_;
    std::string displayFormat_;
    std::string editMaskText_;
    text::EditMask mask_;
    std::function<std::string(int row)> rowMask_;
    mutable std::map<std::string, text::EditMask> rowMasks_;  // by mask text, read once each
    std::string label_;
    bool required_ = false;
    bool readOnly_ = false;
    bool declared_ = false;
};

}  // namespace db
