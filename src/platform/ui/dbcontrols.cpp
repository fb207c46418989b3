#include "platform/ui/dbcontrols.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include "platform/db/errors.h"
#include "platform/text/edit_mask.h"
#include "platform/text/format.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

namespace ui {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }

// Whether the key would change the text of an edit.
bool changesText(const QKeyEvent* e) {
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) ||
        e->matches(QKeySequence::Redo))
        return true;
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape: return false;
    default: break;
    }
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    return typesCharacter(e->text());
}

// A number beyond the field's declared precision is refused at the control's exit, before the
// database would refuse the save: the user is told and the focus stays.
void checkPrecision(const db::Field& f, const std::string& typed) {
    if (f.precision() <= 0 || (f.fieldClass() != db::FieldClass::Float && f.fieldClass() != db::FieldClass::Integer))
        return;
    if (typed.find_first_not_of(' ') == std::string::npos) return;
    double v = 0;
    try {
        v = text::strToFloat(typed);
    } catch (const std::exception&) {
        return;  // not a number: the field's own conversion says so
    }
    if (f.fitsPrecision(v)) return;
    const int whole = f.precision() - f.scale();
    QString limit = whole == 1 ? QStringLiteral("1 dígito inteiro") : QStringLiteral("%1 dígitos inteiros").arg(whole);
    if (f.scale() > 0)
        limit += f.scale() == 1 ? QStringLiteral(" e 1 decimal") : QStringLiteral(" e %1 decimais").arg(f.scale());
    MessageDlg(
        QStringLiteral("Valor excede o tamanho permitido para o campo %1 (até %2).").arg(q(f.displayLabel()), limit),
        MsgType::Warning, Buttons::Ok);
    db::silentAbort();
}

// What a control shows, for tools that read a screen through Qt alone: the field's name, class
// and display format, and its value as a number (a date as its day number, in C form).
void publishField(QObject* control, const FieldLink& link) {
    const db::Field* f = link.field();
    control->setProperty("korvaField", QString::fromStdString(link.dataField()));
    control->setProperty("korvaFieldType", f ? QString::fromUtf8(db::fieldClassName(f->fieldClass()).data()) : QString());
    control->setProperty("korvaDisplayFormat", f ? QString::fromStdString(f->displayFormat()) : QString());
    QVariant value;
    if (f && f->value().isNumber()) value = QString::number(f->value().toDouble(), 'g', 17);
    if (f && f->value().type() == text::Variant::Type::DateTime)
        value = QString::number(f->value().get<text::DateTime>().days, 'g', 17);
    control->setProperty("korvaValue", value);
}

// A text field's declared size as a control's character limit (0: none).
int lengthLimit(const db::Field* f) {
    if (!f || (f->fieldClass() != db::FieldClass::String && f->fieldClass() != db::FieldClass::Memo)) return 0;
    return f->size() > 0 ? f->size() : 0;
}

}  // namespace

// ------------------------------------------------------------------ edits

DBEdit::DBEdit(QWidget* parent, const QString& name, std::string cls)
    : Edit(parent, name, std::move(cls)), link_([this] { load(); publishField(this, link_); }, [this] { save(); }) {
    connect(this, &QLineEdit::textEdited, this, [this] { link_.setModified(); });
}

void DBEdit::bind(DataSource* source, const std::string& field) {
    link_.setDataSource(source);
    link_.setDataField(field);
}

void DBEdit::load() {
    db::Field* f = link_.field();
    if (!f) {
        setTextSilently(QString());
        return;
    }
    // A mask taken from the field follows the field (it may change or go between openings); a
    // mask of the control's own (a date edit's) stays.
    const QString fieldMask = q(f->editMask());
    if (fieldMask != fieldMask_ && editMask() == fieldMask_) {
        setEditMask(fieldMask);
        fieldMask_ = fieldMask;
    }
    if (const int limit = lengthLimit(f); limit > 0 && maxLength() != limit) setMaxLength(limit);
    const QString shown = q(hasFocus() || !f->editMask().empty() ? f->shownEditText() : f->shownText());
    if (shown != text()) {
        setTextSilently(shown);  // unchanged text keeps the user's selection
        // Not being typed into, a text longer than the edit shows its beginning, not its end.
        if (!hasFocus()) setCursorPosition(0);
    }
}

void DBEdit::save() {
    db::Field* f = link_.field();
    // Under a mask the field takes the text as shown, every position in its place, and keeps
    // only what was typed into the positions when the mask says so.
    const std::string typed = s(f->editMask().empty()                           ? storedText()
                                : text::EditMask(f->editMask()).keepsLiterals() ? text()
                                                                                : displayText());
    checkPrecision(*f, typed);
    f->setText(typed);
}

void DBEdit::updateRecord() { link_.updateRecord(); }

void DBEdit::keyPressEvent(QKeyEvent* e) {
    if (changesText(e) && !link_.beginEdit()) {
        e->accept();  // the field cannot take it
        return;
    }
    Edit::keyPressEvent(e);
}

void DBEdit::focusInEvent(QFocusEvent* e) {
    if (!link_.modified()) link_.reload();
    Edit::focusInEvent(e);
}

void DBEdit::focusOutEvent(QFocusEvent* e) {
    Edit::focusOutEvent(e);
    if (!link_.modified()) link_.reload();
}

DBDateEdit::DBDateEdit(QWidget* parent, const QString& name, std::string cls) : DBEdit(parent, name, std::move(cls)) {
    setEditMask("!99/99/9999;1;_");
}

DBTimeEdit::DBTimeEdit(QWidget* parent, const QString& name, std::string cls) : DBEdit(parent, name, std::move(cls)) {
    setEditMask("!90:00;1;_");
}

void DBTimeEdit::load() {
    db::Field* f = link_.field();
    const QString shown = f && !f->isNull() ? q(text::formatDateTime("hh:nn", f->asDateTime())) : QString();
    if (shown != text()) setTextSilently(shown);
}

void DBTimeEdit::save() {
    db::Field* f = link_.field();
    const std::string typed = s(text());
    if (typed.find_first_of("0123456789") == std::string::npos) {
        f->clear();
        return;
    }
    // A wrong time fails here as a wrong date does in the date edit.
    const text::DateTime hora = text::strToTime(typed);
    f->setAsDateTime(f->isNull() ? hora : text::withTime(text::dateOf(f->asDateTime()), hora));
}

DBNumEdit::DBNumEdit(QWidget* parent, const QString& name, std::string cls) : DBEdit(parent, name, std::move(cls)) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

DBMemo::DBMemo(QWidget* parent, const QString& name, std::string cls)
    : Memo(parent, name, std::move(cls)),
      link_(
          [this] {
              db::Field* f = link_.field();
              MaxLength = lengthLimit(f);
              const QString shown = f ? q(f->shownEditText()) : QString();
              if (shown != toPlainText()) setTextSilently(shown);
              publishField(this, link_);
          },
          [this] { link_.field()->setText(s(toPlainText())); }) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!changing()) link_.setModified();
    });
}

void DBMemo::bind(DataSource* source, const std::string& field) {
    link_.setDataSource(source);
    link_.setDataField(field);
}

void DBMemo::updateRecord() { link_.updateRecord(); }

void DBMemo::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if ((changesText(e) || enter) && !link_.beginEdit()) {
        e->accept();
        return;
    }
    Memo::keyPressEvent(e);
}

// ------------------------------------------------------------------ combo boxes

DBComboBox::DBComboBox(QWidget* parent, const QString& name, std::string cls, Style style)
    : ComboBox(parent, name, std::move(cls), style),
      link_(
          [this] {
              db::Field* f = link_.field();
              const QString shown = f ? q(f->shownText()) : QString();
              if (shown != currentText()) setTextSilently(shown);
              publishField(this, link_);
          },
          [this] { link_.field()->setText(s(currentText())); }) {
    if (QLineEdit* e = lineEdit()) connect(e, &QLineEdit::textEdited, this, [this] { link_.setModified(); });
    connect(this, &QComboBox::activated, this, [this](int) { link_.setModified(); });
}

void DBComboBox::bind(DataSource* source, const std::string& field) {
    link_.setDataSource(source);
    link_.setDataField(field);
}

void DBComboBox::updateRecord() { link_.updateRecord(); }

void DBComboBox::showPopup() {
    if (link_.beginEdit()) ComboBox::showPopup();
}

void DBComboBox::keyPressEvent(QKeyEvent* e) {
    const bool moves = e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_PageUp ||
                       e->key() == Qt::Key_PageDown;
    if ((changesText(e) || moves) && !link_.beginEdit()) {
        e->accept();
        return;
    }
    ComboBox::keyPressEvent(e);
}

DBLookupComboBox::DBLookupComboBox(QWidget* parent, const QString& name, std::string cls)
    : ComboBox(parent, name, std::move(cls), Style::DropDownList), link_([this] { load(); publishField(this, link_); }, [] {}) {}

DBLookupComboBox::~DBLookupComboBox() {
    if (list_) list_->removeListener(listListen_);
}

void DBLookupComboBox::bind(DataSource* source, const std::string& field) {
    link_.setDataSource(source);
    link_.setDataField(field);
}

void DBLookupComboBox::setList(DataSource* listSource, const std::string& keyField, const std::string& listField) {
    if (list_) list_->removeListener(listListen_);
    list_ = listSource;
    keyField_ = keyField;
    listField_ = listField;
    if (list_)
        listListen_ = list_->addListener([this](const db::DatasetChange& c) {
            using K = db::DatasetChange;
            if (c.kind == K::Opened || c.kind == K::Closed || c.kind == K::Reset || c.kind == K::RowInserted ||
                c.kind == K::RowRemoved || c.kind == K::RowChanged || c.kind == K::Destroyed) {
                if (c.kind == K::Destroyed) list_ = nullptr;
                fill();
            }
        });
    fill();
}

void DBLookupComboBox::fill() {
    Changing guardChange(*this);
    clear();
    keys_.clear();
    db::Dataset* ds = list_ ? list_->dataset() : nullptr;
    db::Field* key = ds && ds->active() ? ds->findField(keyField_) : nullptr;
    db::Field* shown = ds && ds->active() ? ds->findField(listField_) : nullptr;
    if (key && shown) {
        for (int r = 0; r < ds->rowCount(); ++r) {
            keys_.push_back(key->valueAt(r));
            addItem(q(shown->shownText(r)));
        }
    }
    load();
}

void DBLookupComboBox::load() {
    db::Field* f = link_.field();
    int index = -1;
    if (f && !f->isNull()) {
        const std::string v = f->shownEditText();
        for (size_t i = 0; i < keys_.size(); ++i) {
            if (keys_[i] == f->value() ||
                (!keys_[i].isNull() && text::Variant(keys_[i]).toString() == f->value().toString()) ||
                v == keys_[i].toString()) {
                index = static_cast<int>(i);
                break;
            }
        }
    }
    setItemIndexSilently(index);
}

void DBLookupComboBox::picked(int index) {
    db::Field* f = link_.field();
    if (!f || index < 0 || index >= static_cast<int>(keys_.size()) || !link_.beginEdit() ||
        !guard([&] { f->setValue(keys_[static_cast<size_t>(index)]); }))
        load();
}

void DBLookupComboBox::userPicked(int index) {
    picked(index);
    ComboBox::userPicked(index);
}

void DBLookupComboBox::showPopup() {
    if (link_.beginEdit()) ComboBox::showPopup();
}

void DBLookupComboBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab && e->key() != Qt::Key_Return &&
        e->key() != Qt::Key_Enter && e->key() != Qt::Key_Escape && !link_.beginEdit()) {
        e->accept();
        return;
    }
    ComboBox::keyPressEvent(e);
}

// ------------------------------------------------------------------ choices

DBCheckBox::DBCheckBox(QWidget* parent, const QString& name, const QString& caption, std::string cls)
    : CheckBox(parent, name, caption, std::move(cls)), link_([this] { load(); publishField(this, link_); }, [] {}) {}

void DBCheckBox::bind(DataSource* source, const std::string& field) {
    link_.setDataSource(source);
    link_.setDataField(field);
}

void DBCheckBox::load() {
    db::Field* f = link_.field();
    bool on = false;
    if (f && !f->isNull()) {
        if (!ValueChecked.isEmpty()) on = q(f->shownEditText()).compare(ValueChecked, Qt::CaseInsensitive) == 0;
        else if (f->fieldClass() == db::FieldClass::String)
            on = q(f->shownEditText()).compare("True", Qt::CaseInsensitive) == 0;
        else {
            try {
                on = f->asBoolean();
            } catch (const text::ConversionError&) {
                on = false;  // no truth value: shown unchecked
            }
        }
    }
    setCheckedSilently(on);
}

void DBCheckBox::nextCheckState() {
    db::Field* f = link_.field();
    if (!f || !link_.beginEdit()) return;
    const bool on = !isChecked();
    const bool ok = guard([&] {
        if (!ValueChecked.isEmpty() || !ValueUnchecked.isEmpty()) f->setAsString(s(on ? ValueChecked : ValueUnchecked));
        else if (f->fieldClass() == db::FieldClass::String) f->setAsString(on ? "True" : "False");
        else if (f->fieldClass() == db::FieldClass::Boolean) f->setAsBoolean(on);
        else f->setAsInteger(on ? 1 : 0);
    });
    if (ok) setCheckedSilently(on);
    else load();
}

DBRadioGroup::DBRadioGroup(QWidget* parent, const QString& name, const QString& caption, std::string cls)
    : RadioGroup(parent, name, caption, std::move(cls)), link_([this] { load(); publishField(this, link_); }, [] {}) {}

void DBRadioGroup::bind(DataSource* source, const std::string& field) {
    link_.setDataSource(source);
    link_.setDataField(field);
}

void DBRadioGroup::setValues(const QStringList& values) {
    values_ = values;
    load();
}

QString DBRadioGroup::valueOf(int index) const {
    if (index >= 0 && index < values_.size()) return values_.at(index);
    return index >= 0 && index < items().size() ? items().at(index) : QString();
}

void DBRadioGroup::load() {
    db::Field* f = link_.field();
    int index = -1;
    if (f && !f->isNull()) {
        const QString v = q(f->shownEditText());
        for (int i = 0; i < items().size(); ++i)
            if (valueOf(i) == v) {
                index = i;
                break;
            }
    }
    setItemIndexSilently(index);
}

void DBRadioGroup::userPicked(int index) {
    db::Field* f = link_.field();
    if (!f || !link_.beginEdit()) {
        load();
        return;
    }
    const text::Variant antes = f->value();
    if (!guard([&] { f->setAsString(s(valueOf(index))); })) {
        load();
        return;
    }
    fireChange();
    // A click handler that cancels (or fails) takes the choice back, its column too.
    if (!fire(OnClick)) {
        if (db::Field* g = link_.field()) guard([&] { g->setValue(antes); });
        load();
    }
}

DBSpinEdit::DBSpinEdit(QWidget* parent, const QString& name, std::string cls)
    : QSpinBox(parent), Control(this, std::move(cls)), link_([this] { load(); publishField(this, link_); }, [this] { save(); }) {
    declare(this, name);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        link_.setModified();
        fireChange();
    });
}

void DBSpinEdit::bind(DataSource* source, const std::string& field) {
    link_.setDataSource(source);
    link_.setDataField(field);
}

void DBSpinEdit::load() {
    Changing c(*this);
    db::Field* f = link_.field();
    int v = minimum();
    if (f && !f->isNull()) guard([&] { v = static_cast<int>(f->asInteger()); });
    setValue(v);
}

void DBSpinEdit::save() {
    db::Field* f = link_.field();
    if (!f) return;
    interpretText();
    f->setAsInteger(value());
}

void DBSpinEdit::updateRecord() { link_.updateRecord(); }

void DBSpinEdit::stepBy(int steps) {
    if (isReadOnly() || !link_.beginEdit()) return;
    QSpinBox::stepBy(steps);
    link_.setModified();
    fireChange();
}

void DBSpinEdit::keyPressEvent(QKeyEvent* e) {
    // Keys that would change the text need the dataset in edit first; the steps ask in stepBy.
    const bool changes = typesCharacter(e->text()) || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete ||
                         e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut);
    if (changes && !isReadOnly() && !link_.beginEdit()) {
        e->accept();
        return;
    }
    QSpinBox::keyPressEvent(e);
}

// The wheel never changes a value: a list scrolled past the control would change it unseen.
void DBSpinEdit::wheelEvent(QWheelEvent* e) { e->ignore(); }

// ------------------------------------------------------------------ label

DBText::DBText(QWidget* parent, const QString& name, std::string cls)
    : Label(parent, name, {}, std::move(cls)), link_([this] { load(); publishField(this, link_); }, [] {}) {}

void DBText::bind(DataSource* source, const std::string& field) {
    link_.setDataSource(source);
    link_.setDataField(field);
    load();
}

void DBText::load() {
    const db::Field* f = link_.field();
    setText(f ? q(f->shownText()) : QString());
}

}  // namespace ui
