#pragma once
// The components screens are built from. Each is a Qt widget (or action) whose objectName is
// the component's name and which carries the class name it stands for; the same Qt class can
// stand for several of the original's classes (pass the name: `new ui::Memo(p, "Obs", "TcxDBMemo")`).
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "platform/text/variant.h"
#include "platform/ui/control.h"

class QButtonGroup;
class QHBoxLayout;

namespace ui {

class TabSheet;

// Names the component and sets its class (used by every constructor below).
void declare(QObject* obj, const QString& name);

class Panel : public QFrame, public Control {
public:
    enum class Bevel { None, Raised, Lowered };
    explicit Panel(QWidget* parent, const QString& name = {}, std::string cls = "TPanel");
    void setBevelOuter(Bevel b);
};

// A line or frame drawn on its parent (the original's bevel, used as the toolbar's bottom line).
class Bevel : public QFrame, public Control {
public:
    explicit Bevel(QWidget* parent, const QString& name = {}, std::string cls = "TBevel");
};

class Label : public QLabel, public Control {
public:
    explicit Label(QWidget* parent, const QString& name = {}, const QString& caption = {}, std::string cls = "TLabel");
};

class GroupBox : public QGroupBox, public Control {
public:
    explicit GroupBox(QWidget* parent, const QString& name = {}, const QString& caption = {},
                      std::string cls = "TGroupBox");
};

// Flat toolbar button that never takes the focus (clicking it leaves the focused field alone).
class SpeedButton : public QToolButton, public Control {
public:
    explicit SpeedButton(QWidget* parent, const QString& name = {}, const QString& caption = {},
                         std::string cls = "TSpeedButton");
    // Picture above the caption (the toolbar look) or beside it.
    void setGlyph(const QIcon& icon, bool above = true);
    void setHint(const QString& hint) { setToolTip(hint); }
};

// Push button; a non-zero ModalResult closes its modal screen with that result when clicked.
class Button : public QPushButton, public Control {
public:
    explicit Button(QWidget* parent, const QString& name = {}, const QString& caption = {},
                    std::string cls = "TButton");
    int ModalResult = 0;
    void Click() override;
};

// Row of toolbar buttons with a fixed button size, on the left of a white strip.
class ToolBar : public QFrame, public Control {
public:
    explicit ToolBar(QWidget* parent, const QString& name = {}, std::string cls = "TToolBar");
    void setButtonSize(int width, int height);
    QSize buttonSize() const { return buttonSize_; }
    void addButton(SpeedButton* b);
    void addSeparator(const QString& name = {});
    // A widget placed across the bottom of the toolbar (a separator panel).
    void setBottomStrip(QWidget* w);

private:
    QHBoxLayout* row_;
    QSize buttonSize_{70, 26};
};

// Single-line edit. The edit mask is given in the original's notation ("!99999-999;1;_").
class Edit : public QLineEdit, public Control {
public:
    explicit Edit(QWidget* parent, const QString& name = {}, std::string cls = "TEdit");
    void setEditMask(const QString& mask);
    QString editMask() const { return editMask_; }
    // The text as stored: without the mask's literals when the mask says not to keep them.
    QString storedText() const;
    void setTextSilently(const QString& t);
    // Text typed since the last hand-over goes on as editingFinished.
    void commitTyped() override;

    // The case of what the user types or pastes: upper or lower (Normal leaves it alone). What
    // code puts in is shown as given. It takes the edit's validator.
    enum class CharCase { Normal, Upper, Lower };
    void setCharCase(CharCase c);
    CharCase charCase() const { return charCase_; }

private:
    QString editMask_;
    bool keepLiterals_ = true;
    CharCase charCase_ = CharCase::Normal;
};

// The original's mask notation in Qt's (the two swap the meaning of 0 and 9, among others).
QString qtInputMask(const QString& mask, bool* keepLiterals = nullptr);

class Memo : public QPlainTextEdit, public Control {
public:
    explicit Memo(QWidget* parent, const QString& name = {}, std::string cls = "TMemo");
    void setTextSilently(const QString& t);
    QString text() const { return toPlainText(); }
    // Characters the user may type or paste (0: any number); text set by code is not cut.
    int MaxLength = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    int room() const;
};

class CheckBox : public QCheckBox, public Control {
public:
    explicit CheckBox(QWidget* parent, const QString& name = {}, const QString& caption = {},
                      std::string cls = "TCheckBox");
    void setCheckedSilently(bool on);

protected:
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent* e) override;
};

// Group of radio buttons; ItemIndex is the chosen position, -1 for none.
class RadioGroup : public QGroupBox, public Control {
public:
    explicit RadioGroup(QWidget* parent, const QString& name = {}, const QString& caption = {},
                        std::string cls = "TRadioGroup");
    void setItems(const QStringList& items);
    QStringList items() const { return items_; }
    void setColumns(int columns);
    int itemIndex() const;
    void setItemIndexSilently(int index);
    void SetReadOnly(bool on) override;
    QWidget* button(int index) const;
    // The item that takes the group's focus: the checked one, the first when none is.
    QWidget* tabStop() const;

protected:
    // The user chose an item: runs OnChange and OnClick.
    virtual void userPicked(int index);
    // Tab enters the group on its checked item (the first when none is), as a desktop does; the
    // arrow keys move between the items.
    void updateTabStop();

private:
    void rebuild();
    QButtonGroup* group_;
    QStringList items_;
    int columns_ = 1;
};

class ComboBox : public QComboBox, public Control {
public:
    enum class Style { DropDown, DropDownList };
    explicit ComboBox(QWidget* parent, const QString& name = {}, std::string cls = "TComboBox",
                      Style style = Style::DropDownList);
    void SetReadOnly(bool on) override;
    void setTextSilently(const QString& t);
    void setItemIndexSilently(int index);
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    // The user chose an item: runs OnChange and OnClick.
    virtual void userPicked(int index);
};

class PageControl : public QTabWidget, public Control {
public:
    explicit PageControl(QWidget* parent, const QString& name = {}, std::string cls = "TPageControl");
    TabSheet* activePage() const;
    void setActivePage(TabSheet* page);
};

class TabSheet : public QWidget, public Control {
public:
    TabSheet(PageControl* pageControl, const QString& name = {}, const QString& caption = {},
             std::string cls = "TTabSheet");
    PageControl* pageControl() const { return pages_; }
    QString Caption() const override;
    void SetCaption(const QString& text) override;
    void setTabVisible(bool on);

private:
    QPointer<PageControl> pages_;
};

class MenuItem;

// Context menu; its items' shortcuts work while the menu is closed, within its target.
class PopupMenu : public QMenu, public Control {
public:
    explicit PopupMenu(QWidget* parent, const QString& name = {}, std::string cls = "TPopupMenu");
    // Where the shortcuts apply: the whole screen (WindowShortcut) or one grid (WidgetWithChildrenShortcut).
    void setShortcutTarget(QWidget* target, Qt::ShortcutContext context);
    MenuItem* addItem(const QString& name, const QString& caption, const QKeySequence& shortcut = {});
    void addSeparatorItem();

private:
    friend class MenuItem;
    QPointer<QWidget> target_;
    Qt::ShortcutContext context_ = Qt::WindowShortcut;
};

class MenuItem : public QAction, public Control {
public:
    MenuItem(PopupMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut = {},
             std::string cls = "TMenuItem");
    PopupMenu* menu() const { return menu_; }

private:
    QPointer<PopupMenu> menu_;
};

// Timer whose handler runs guarded.
class Timer : public QTimer, public Control {
public:
    explicit Timer(QObject* parent, const QString& name = {}, std::string cls = "TTimer");
    Notify OnTimer;
};

// F3 in a code field presses the search button beside it, when `allowed` says so (by default
// when the button is enabled). Takes the field's OnKeyDown.
void bindSearchKey(Control& field, Control& button, std::function<bool()> allowed = {});

// A code field with its search button: the button hands the search's choice to `chosen` (which
// writes it and runs the field's exit), or runs `none` when the search was left without one; the
// field's exit runs `exit`; F3 in the field presses the button.
void bindCodeSearch(Control& field, Control& button, std::function<text::Variant()> search,
                    std::function<void(const text::Variant&)> chosen, Notify exit, std::function<void()> none = {});

}  // namespace ui
