#pragma once
// What every component of a screen carries besides its Qt widget: the class name it stands
// for, its event handlers (one handler per event, replaceable, as in the original), and the
// common properties the edit/view-mode routines switch (read-only, tab stop, colour, caption).
#include <QColor>
#include <QString>
#include <Qt>
#include <functional>
#include <string>

class QObject;
class QWidget;
class QChar;

namespace ui {

using Notify = std::function<void(QObject* sender)>;
// Key codes are the original's virtual-key codes (VK_RETURN 13, VK_F3 114, ...).
using KeyHandler = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;
// The character of a key press; set it to 0 to consume the key.
using KeyPressHandler = std::function<void(QObject* sender, QChar& key)>;

// Colours of the edit look and the view look.
inline const QColor clWhite{255, 255, 255};
inline const QColor clMenu{240, 240, 240};
inline const QColor clBtnFace{240, 240, 240};

// Virtual-key codes used by the screens.
enum VirtualKey : int {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_ESCAPE = 27,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_INSERT = 45,
    VK_DELETE = 46,
    VK_F1 = 112,
    VK_F2 = 113,
    VK_F3 = 114,
    VK_F4 = 115,
    VK_F5 = 116,
    VK_F12 = 123
};
// The virtual-key code of a Qt key (letters and digits give their upper-case character), 0 for none.
int virtualKey(int qtKey);
// Whether a key's text types a character: a printable one, one outside the basic plane (its two
// UTF-16 halves) included.
bool typesCharacter(const QString& keyText);

class Control {
public:
    Control(QObject* self, std::string className);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    QObject* object() const { return self_; }
    QWidget* widget() const;  // nullptr for a menu item
    const std::string& className() const { return className_; }
    // A screen's own subclass of a platform class names itself here (and registers the name).
    void setClassName(std::string name) { className_ = std::move(name); }

    Notify OnClick, OnDblClick, OnEnter, OnExit, OnChange;
    KeyHandler OnKeyDown;
    KeyPressHandler OnKeyPress;

    // Runs the click handler, also when the control is disabled (the original's Click did).
    virtual void Click();
    // A data-aware control writes its text into the field here; throwing refuses the leave.
    virtual void updateRecord() {}
    // A plain editor hands on what was typed, as if it had been left. Data-aware controls keep
    // their text until the dataset posts, so they do nothing here.
    virtual void commitTyped() {}

    virtual bool ReadOnly() const;
    virtual void SetReadOnly(bool on);
    bool TabStop() const;
    void SetTabStop(bool on);
    virtual QColor Color() const;
    virtual void SetColor(const QColor& c);
    virtual QString Caption() const;
    virtual void SetCaption(const QString& text);
    bool Enabled() const;
    void SetEnabled(bool on);

    // Runs a handler guarded, with this component as sender; false when it threw (a silent abort
    // included).
    bool fire(const Notify& handler);

protected:
    // While code changes the control, user-change handlers stay quiet.
    class Changing {
    public:
        explicit Changing(Control& c) : c_(c), old_(c.changing_) { c.changing_ = true; }
        ~Changing() { c_.changing_ = old_; }

    private:
        Control& c_;
        bool old_;
    };
    bool changing() const { return changing_; }
    void fireChange() {
        if (!changing_) fire(OnChange);
    }
    bool readOnly_ = false;

private:
    QObject* self_;
    std::string className_;
    bool changing_ = false;
};

// The kernel component behind an object, nullptr when it is none.
Control* control(const QObject* obj);

// Sets the visible text of a component (button, label, menu item, tab sheet, screen).
void setCaption(QObject* obj, const QString& text);

}  // namespace ui
