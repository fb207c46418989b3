#pragma once
// Data-aware controls: each shows one field of its data source's current row and writes the
// user's text into the field when it loses the focus and when the dataset posts. Typing first
// puts the dataset into edit (auto-edit); a control whose field cannot change takes no typing.
#include <QSpinBox>

#include "platform/ui/datasource.h"
#include "platform/ui/widgets.h"

namespace ui {

// Single-line edit (also the date and numeric edits below). While focused it shows the field's
// edit form; otherwise its display form.
class DBEdit : public Edit {
public:
    explicit DBEdit(QWidget* parent, const QString& name = {}, std::string cls = "TDBEdit");
    FieldLink& link() { return link_; }
    void bind(DataSource* source, const std::string& field);
    void updateRecord() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    virtual void load();
    virtual void save();
    FieldLink link_;

private:
    QString fieldMask_;  // the field's mask the control last took
};

// Date edit: the field's date as dd/mm/yyyy; blanks make it null.
class DBDateEdit : public DBEdit {
public:
    explicit DBDateEdit(QWidget* parent, const QString& name = {}, std::string cls = "TDBDateEdit");
};

// Time edit: the field's time of day as hh:nn; blanks make it null. A date the field holds keeps
// its day.
class DBTimeEdit : public DBEdit {
public:
    explicit DBTimeEdit(QWidget* parent, const QString& name = {}, std::string cls = "TDBTimeEdit");

protected:
    void load() override;
    void save() override;
};

// Numeric edit: right-aligned, the field's display format while not focused.
class DBNumEdit : public DBEdit {
public:
    explicit DBNumEdit(QWidget* parent, const QString& name = {}, std::string cls = "TcxDBCalcEdit");
};

class DBMemo : public Memo {
public:
    explicit DBMemo(QWidget* parent, const QString& name = {}, std::string cls = "TDBMemo");
    FieldLink& link() { return link_; }
    void bind(DataSource* source, const std::string& field);
    void updateRecord() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    FieldLink link_;
};

// Combo box whose text is the field's text; the items are the choices offered.
class DBComboBox : public ComboBox {
public:
    explicit DBComboBox(QWidget* parent, const QString& name = {}, std::string cls = "TDBComboBox",
                        Style style = Style::DropDown);
    FieldLink& link() { return link_; }
    void bind(DataSource* source, const std::string& field);
    void updateRecord() override;
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    FieldLink link_;
};

// Lookup combo: lists ListField of a second dataset and writes the chosen row's KeyField
// into the bound field.
class DBLookupComboBox : public ComboBox {
public:
    explicit DBLookupComboBox(QWidget* parent, const QString& name = {}, std::string cls = "TDBLookupComboBox");
    ~DBLookupComboBox() override;
    FieldLink& link() { return link_; }
    void bind(DataSource* source, const std::string& field);
    void setList(DataSource* listSource, const std::string& keyField, const std::string& listField);
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void userPicked(int index) override;

private:
    void fill();
    void load();
    void picked(int index);
    FieldLink link_;
    QPointer<DataSource> list_;
    int listListen_ = 0;
    std::string keyField_, listField_;
    std::vector<text::Variant> keys_;
};

// Check box; with ValueChecked/ValueUnchecked the field holds those texts, otherwise a boolean
// (or a number, 1 and 0).
class DBCheckBox : public CheckBox {
public:
    explicit DBCheckBox(QWidget* parent, const QString& name = {}, const QString& caption = {},
                        std::string cls = "TDBCheckBox");
    FieldLink& link() { return link_; }
    void bind(DataSource* source, const std::string& field);
    QString ValueChecked, ValueUnchecked;

protected:
    void nextCheckState() override;

private:
    void load();
    FieldLink link_;
};

// Radio group; item i stands for Values[i] (the item's text when Values is shorter). A click
// whose handler throws (a silent abort: the click cancelled) puts the earlier choice back.
class DBRadioGroup : public RadioGroup {
public:
    explicit DBRadioGroup(QWidget* parent, const QString& name = {}, const QString& caption = {},
                          std::string cls = "TDBRadioGroup");
    FieldLink& link() { return link_; }
    void bind(DataSource* source, const std::string& field);
    void setValues(const QStringList& values);
    QString valueOf(int index) const;

protected:
    void userPicked(int index) override;

private:
    void load();
    FieldLink link_;
    QStringList values_;
};

// Spin edit over a whole-number field. Typing or stepping puts the dataset into edit; the value
// goes into the field when the control is left (or the dataset posts). A null field shows the
// minimum and stays null until the user changes the value.
class DBSpinEdit : public QSpinBox, public Control {
public:
    explicit DBSpinEdit(QWidget* parent, const QString& name = {}, std::string cls = "TcxDBSpinEdit");
    FieldLink& link() { return link_; }
    void bind(DataSource* source, const std::string& field);
    void updateRecord() override;
    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void load();
    void save();
    FieldLink link_;
};

// Label showing a field's display text; it takes no input and writes nothing.
class DBText : public Label {
public:
    explicit DBText(QWidget* parent, const QString& name = {}, std::string cls = "TDBText");
    FieldLink& link() { return link_; }
    void bind(DataSource* source, const std::string& field);

private:
    void load();
    FieldLink link_;
};

}  // namespace ui
