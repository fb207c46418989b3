#include "platform/ui/widgets.h"

#include "platform/ui/screen_font.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

#include "platform/text/edit_mask.h"
#include "platform/ui/form.h"
#include "platform/ui/guard.h"

namespace ui {

QFont screenFont() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(9);
    return f;
}

void declare(QObject* obj, const QString& name) {
    if (!name.isEmpty()) obj->setObjectName(name);
}

// ---------------------------------------------------------------- containers and labels

Panel::Panel(QWidget* parent, const QString& name, std::string cls) : QFrame(parent), Control(this, std::move(cls)) {
    declare(this, name);
    setBevelOuter(Bevel::None);
}

void Panel::setBevelOuter(Bevel b) {
    switch (b) {
    case Bevel::None: setFrameStyle(QFrame::NoFrame); break;
    case Bevel::Raised: setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    case Bevel::Lowered: setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
    }
}

Bevel::Bevel(QWidget* parent, const QString& name, std::string cls) : QFrame(parent), Control(this, std::move(cls)) {
    declare(this, name);
    setFrameStyle(QFrame::HLine | QFrame::Sunken);
    setFixedHeight(2);
}

Label::Label(QWidget* parent, const QString& name, const QString& caption, std::string cls)
    : QLabel(caption, parent), Control(this, std::move(cls)) {
    declare(this, name);
}

GroupBox::GroupBox(QWidget* parent, const QString& name, const QString& caption, std::string cls)
    : QGroupBox(caption, parent), Control(this, std::move(cls)) {
    declare(this, name);
}

// ---------------------------------------------------------------- buttons and toolbar

SpeedButton::SpeedButton(QWidget* parent, const QString& name, const QString& caption, std::string cls)
    : QToolButton(parent), Control(this, std::move(cls)) {
    declare(this, name);
    setText(caption);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(this, &QToolButton::clicked, this, [this] {
        commitTypedInput(this);
        Click();
    });
}

void SpeedButton::setGlyph(const QIcon& icon, bool above) {
    setIcon(icon);
    setIconSize(QSize(20, 20));
    setToolButtonStyle(above ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
}

Button::Button(QWidget* parent, const QString& name, const QString& caption, std::string cls)
    : QPushButton(caption, parent), Control(this, std::move(cls)) {
    declare(this, name);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        commitTypedInput(this);
        Click();
    });
}

void Button::Click() {
    if (ModalResult != 0)
        if (auto* f = dynamic_cast<Form*>(window())) f->setModalResult(ModalResult);
    Control::Click();
}

ToolBar::ToolBar(QWidget* parent, const QString& name, std::string cls)
    : QFrame(parent), Control(this, std::move(cls)) {
    declare(this, name);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    row_ = new QHBoxLayout;
    row_->setContentsMargins(2, 0, 2, 0);
    row_->setSpacing(0);
    row_->addStretch(1);
    outer->addLayout(row_);
    SetColor(clWhite);
}

void ToolBar::setButtonSize(int width, int height) {
    buttonSize_ = QSize(width, height);
    for (auto* b : findChildren<SpeedButton*>(QString(), Qt::FindDirectChildrenOnly))
        b->setMinimumSize(buttonSize_.expandedTo(b->sizeHint()));
}

void ToolBar::addButton(SpeedButton* b) {
    row_->removeWidget(b);  // adding a button again moves it to the end
    b->setParent(this);
    // The button size is the least a button takes: a glyph and its caption under it keep their height.
    b->setMinimumSize(buttonSize_.expandedTo(b->sizeHint()));
    row_->insertWidget(row_->count() - 1, b);
}

void ToolBar::addSeparator(const QString& name) {
    auto* sep = new QFrame(this);
    if (!name.isEmpty()) sep->setObjectName(name);
    sep->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    sep->setFixedWidth(8);
    row_->insertWidget(row_->count() - 1, sep);
}

void ToolBar::setBottomStrip(QWidget* w) {
    w->setParent(this);
    static_cast<QVBoxLayout*>(layout())->addWidget(w);
}

// ---------------------------------------------------------------- edits

QString qtInputMask(const QString& mask, bool* keepLiterals) {
    if (mask.isEmpty()) {
        if (keepLiterals) *keepLiterals = true;
        return QString();
    }
    // "<picture>;<keep literals>;<blank>" with the last two optional.
    QString picture = mask;
    QChar blank = QLatin1Char('_');
    bool keep = true;
    const int last = mask.lastIndexOf(QLatin1Char(';'));
    if (last > 0 && last == mask.size() - 2) {
        const int first = mask.lastIndexOf(QLatin1Char(';'), last - 1);
        if (first > 0 && first == last - 2) {
            keep = mask.at(first + 1) != QLatin1Char('0');
            blank = mask.at(last + 1);
            picture = mask.left(first);
        } else {
            keep = mask.at(last + 1) != QLatin1Char('0');
            picture = mask.left(last);
        }
    }
    if (keepLiterals) *keepLiterals = keep;
    QString out;
    static const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\");
    for (int i = 0; i < picture.size(); ++i) {
        const QChar c = picture.at(i);
        switch (c.unicode()) {
        case 'L': out += QLatin1Char('A'); break;
        case 'l': out += QLatin1Char('a'); break;
        case 'A': out += QLatin1Char('N'); break;
        case 'a': out += QLatin1Char('n'); break;
        case 'C': out += QLatin1Char('X'); break;
        case 'c': out += QLatin1Char('x'); break;
        case '0': out += QLatin1Char('9'); break;
        case '9': out += QLatin1Char('0'); break;
        case '#': out += QLatin1Char('#'); break;
        case '!': break;  // blanks trimmed on the left: Qt keeps what was typed
        case '>': out += QLatin1Char('>'); break;
        case '<':
            if (i + 1 < picture.size() && picture.at(i + 1) == QLatin1Char('>')) {
                out += QLatin1Char('!');
                ++i;
            } else {
                out += QLatin1Char('<');
            }
            break;
        case '\\':
            if (i + 1 < picture.size()) {
                out += QLatin1Char('\\');
                out += picture.at(++i);
            }
            break;
        default:
            if (qtSpecial.contains(c)) out += QLatin1Char('\\');
            out += c;
        }
    }
    out += QLatin1Char(';');
    out += blank == QLatin1Char(' ') ? QLatin1Char(' ') : blank;
    return out;
}

Edit::Edit(QWidget* parent, const QString& name, std::string cls) : QLineEdit(parent), Control(this, std::move(cls)) {
    declare(this, name);
    connect(this, &QLineEdit::textEdited, this, [this] { fireChange(); });
    // Connected first, so the screen's own handlers find the text handed on.
    connect(this, &QLineEdit::editingFinished, this, [this] { setModified(false); });
}

void Edit::commitTyped() {
    if (isModified()) emit editingFinished();
}

void Edit::setEditMask(const QString& mask) {
    editMask_ = mask;
    setInputMask(qtInputMask(mask, &keepLiterals_));
}

QString Edit::storedText() const {
    if (inputMask().isEmpty() || keepLiterals_) return text();
    // Only the characters typed into the mask's positions. The displayed text keeps every
    // position in place (text() drops the blanks, so the literals would shift into them).
    return QString::fromStdString(text::EditMask(editMask_.toStdString()).strip(displayText().toStdString()));
}

namespace {
// Turns the whole text to one case; the edit takes the turned text in place of what was typed or
// pasted, with the cursor where it was.
class CaseValidator : public QValidator {
public:
    CaseValidator(QObject* parent, bool upper) : QValidator(parent), upper_(upper) {}
    State validate(QString& input, int&) const override {
        input = upper_ ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    bool upper_;
};
}  // namespace

void Edit::setCharCase(CharCase c) {
    charCase_ = c;
    setValidator(c == CharCase::Normal ? nullptr : new CaseValidator(this, c == CharCase::Upper));
}

void Edit::setTextSilently(const QString& t) {
    Changing c(*this);
    setText(t);
}

Memo::Memo(QWidget* parent, const QString& name, std::string cls)
    : QPlainTextEdit(parent), Control(this, std::move(cls)) {
    declare(this, name);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { fireChange(); });
}

void Memo::setTextSilently(const QString& t) {
    Changing c(*this);
    setPlainText(t);
}

// Characters the memo can still take in place of its selection (-1: no limit).
int Memo::room() const {
    if (MaxLength <= 0) return -1;
    return std::max(0, MaxLength - int(toPlainText().size() - textCursor().selectedText().size()));
}

void Memo::keyPressEvent(QKeyEvent* e) {
    // A line break is a character of the text too.
    const bool enter =
        (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & Qt::ControlModifier);
    const bool typed =
        enter || (typesCharacter(e->text()) && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
    if (typed && room() == 0) return;
    QPlainTextEdit::keyPressEvent(e);
}

void Memo::insertFromMimeData(const QMimeData* source) {
    const int left = room();
    if (left < 0 || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString t = source->text();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (t.size() > left) t.truncate(left);
    if (!t.isEmpty()) insertPlainText(t);
}

// ---------------------------------------------------------------- choices

CheckBox::CheckBox(QWidget* parent, const QString& name, const QString& caption, std::string cls)
    : QCheckBox(caption, parent), Control(this, std::move(cls)) {
    declare(this, name);
    connect(this, &QCheckBox::clicked, this, [this] {
        fireChange();
        Click();
    });
}

void CheckBox::setCheckedSilently(bool on) {
    Changing c(*this);
    setChecked(on);
}

bool CheckBox::hitButton(const QPoint& pos) const { return !readOnly_ && QCheckBox::hitButton(pos); }

void CheckBox::keyPressEvent(QKeyEvent* e) {
    if (readOnly_ && e->key() == Qt::Key_Space) return;
    QCheckBox::keyPressEvent(e);
}

RadioGroup::RadioGroup(QWidget* parent, const QString& name, const QString& caption, std::string cls)
    : QGroupBox(caption, parent), Control(this, std::move(cls)), group_(new QButtonGroup(this)) {
    declare(this, name);
    new QGridLayout(this);
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { userPicked(id); });
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool) { updateTabStop(); });
}

QWidget* RadioGroup::tabStop() const {
    QAbstractButton* stop = group_->checkedButton();
    if (!stop && !group_->buttons().isEmpty()) stop = group_->button(0);
    return stop;
}

void RadioGroup::updateTabStop() {
    QWidget* stop = tabStop();
    for (QAbstractButton* b : group_->buttons()) b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void RadioGroup::userPicked(int) {
    fireChange();
    Click();
}

void RadioGroup::setItems(const QStringList& items) {
    items_ = items;
    rebuild();
}

void RadioGroup::setColumns(int columns) {
    columns_ = std::max(1, columns);
    rebuild();
}

void RadioGroup::rebuild() {
    const int old = itemIndex();
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    auto* grid = static_cast<QGridLayout*>(layout());
    const int rows = (items_.size() + columns_ - 1) / columns_;
    for (int i = 0; i < items_.size(); ++i) {
        auto* b = new QRadioButton(items_.at(i), this);
        group_->addButton(b, i);
        grid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    }
    setItemIndexSilently(old < items_.size() ? old : -1);
    SetReadOnly(readOnly_);
    updateTabStop();
}

int RadioGroup::itemIndex() const { return group_->checkedId(); }

void RadioGroup::setItemIndexSilently(int index) {
    Changing c(*this);
    if (index < 0 || index >= items_.size()) {
        group_->setExclusive(false);
        for (QAbstractButton* b : group_->buttons()) b->setChecked(false);
        group_->setExclusive(true);
    } else {
        group_->button(index)->setChecked(true);
    }
    updateTabStop();
}

void RadioGroup::SetReadOnly(bool on) {
    readOnly_ = on;
    for (QAbstractButton* b : group_->buttons()) b->setAttribute(Qt::WA_TransparentForMouseEvents, on);
}

QWidget* RadioGroup::button(int index) const { return group_->button(index); }

ComboBox::ComboBox(QWidget* parent, const QString& name, std::string cls, Style style)
    : QComboBox(parent), Control(this, std::move(cls)) {
    declare(this, name);
    setEditable(style == Style::DropDown);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this](int i) { userPicked(i); });
    if (QLineEdit* e = lineEdit()) connect(e, &QLineEdit::textEdited, this, [this] { fireChange(); });
}

void ComboBox::userPicked(int) {
    fireChange();
    Click();
}

void ComboBox::SetReadOnly(bool on) {
    readOnly_ = on;
    if (QLineEdit* e = lineEdit()) e->setReadOnly(on);
}

void ComboBox::setTextSilently(const QString& t) {
    Changing c(*this);
    const int i = findText(t);
    if (i >= 0) setCurrentIndex(i);
    else if (isEditable()) setEditText(t);
    else setCurrentIndex(-1);
}

void ComboBox::setItemIndexSilently(int index) {
    Changing c(*this);
    setCurrentIndex(index);
}

void ComboBox::showPopup() {
    if (!readOnly_) QComboBox::showPopup();
}

void ComboBox::keyPressEvent(QKeyEvent* e) {
    if (readOnly_ && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) {
        e->ignore();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void ComboBox::wheelEvent(QWheelEvent* e) {
    if (!readOnly_) QComboBox::wheelEvent(e);
}

// ---------------------------------------------------------------- pages

PageControl::PageControl(QWidget* parent, const QString& name, std::string cls)
    : QTabWidget(parent), Control(this, std::move(cls)) {
    declare(this, name);
    connect(tabBar(), &QTabBar::tabBarClicked, this,
            [this](int) { QTimer::singleShot(0, this, [this] { fire(OnChange); }); });
}

TabSheet* PageControl::activePage() const { return dynamic_cast<TabSheet*>(currentWidget()); }

void PageControl::setActivePage(TabSheet* page) {
    if (page && indexOf(page) >= 0) setCurrentWidget(page);
}

TabSheet::TabSheet(PageControl* pageControl, const QString& name, const QString& caption, std::string cls)
    : QWidget(pageControl), Control(this, std::move(cls)), pages_(pageControl) {
    declare(this, name);
    if (pageControl) pageControl->addTab(this, caption);
}

QString TabSheet::Caption() const {
    return pages_ && pages_->indexOf(const_cast<TabSheet*>(this)) >= 0
               ? pages_->tabText(pages_->indexOf(const_cast<TabSheet*>(this)))
               : QString();
}

void TabSheet::SetCaption(const QString& text) {
    if (pages_ && pages_->indexOf(this) >= 0) pages_->setTabText(pages_->indexOf(this), text);
}

void TabSheet::setTabVisible(bool on) {
    if (pages_ && pages_->indexOf(this) >= 0) pages_->setTabVisible(pages_->indexOf(this), on);
}

// ---------------------------------------------------------------- menus and timers

PopupMenu::PopupMenu(QWidget* parent, const QString& name, std::string cls)
    : QMenu(parent), Control(this, std::move(cls)) {
    declare(this, name);
    setFont(screenFont());
}

void PopupMenu::setShortcutTarget(QWidget* target, Qt::ShortcutContext context) {
    if (target_)
        for (QAction* a : actions()) target_->removeAction(a);
    target_ = target;
    context_ = context;
    for (QAction* a : actions()) {
        a->setShortcutContext(context);
        if (target_) target_->addAction(a);
    }
}

MenuItem* PopupMenu::addItem(const QString& name, const QString& caption, const QKeySequence& shortcut) {
    return new MenuItem(this, name, caption, shortcut);
}

void PopupMenu::addSeparatorItem() { addSeparator(); }

MenuItem::MenuItem(PopupMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut,
                   std::string cls)
    : QAction(caption, menu), Control(this, std::move(cls)), menu_(menu) {
    declare(this, name);
    setShortcut(shortcut);
    if (menu) {
        menu->addAction(this);
        setShortcutContext(menu->context_);
        if (menu->target_) menu->target_->addAction(this);
    }
    connect(this, &QAction::triggered, this, [this] {
        commitTypedInput(menu_ ? menu_->parentWidget() : nullptr);
        Click();
    });
}

Timer::Timer(QObject* parent, const QString& name, std::string cls) : QTimer(parent), Control(this, std::move(cls)) {
    declare(this, name);
    connect(this, &QTimer::timeout, this, [this] { fire(OnTimer); });
}

void bindCodeSearch(Control& field, Control& button, std::function<text::Variant()> search,
                    std::function<void(const text::Variant&)> chosen, Notify exit, std::function<void()> none) {
    button.OnClick = [search = std::move(search), chosen = std::move(chosen), none = std::move(none)](QObject*) {
        const text::Variant v = search();
        if (!v.isNull()) chosen(v);
        else if (none) none();
    };
    field.OnExit = std::move(exit);
    bindSearchKey(field, button);
}

void bindSearchKey(Control& field, Control& button, std::function<bool()> allowed) {
    QPointer<QObject> b(button.object());
    field.OnKeyDown = [b, allowed](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key != VK_F3 || !b) return;
        Control* c = control(b);
        if (allowed ? allowed() : c->Enabled()) c->Click();
    };
}

}  // namespace ui
