#pragma once
// Class names of the components a screen is built from, with their ancestry.
// Screens and the edit/view-mode routines decide by these names (exact or "is a"),
// the way the original screens tested their controls, never by Qt's own classes.
#include <string>
#include <string_view>
#include <vector>

class QObject;
class QWidget;

namespace ui {

// Registers (or re-registers) a class below its parent class. The platform classes are
// registered from the start; a screen registers its own subclasses ("TMyDBEdit" under "TDBEdit").
void registerClass(std::string_view name, std::string_view parent);

// The parent class registered for a name, "" for a root or an unknown name.
std::string parentClass(std::string_view name);

// True when `name` is `ancestor` or registered somewhere below it.
bool inheritsFrom(std::string_view name, std::string_view ancestor);

// The component's own class name ("" when the object is not a component of the kernel).
std::string className(const QObject* obj);

// True when the component's class is `ancestor` or derives from it.
bool isA(const QObject* obj, std::string_view ancestor);

// True when the component's class is one of the names.
bool isAnyOf(const QObject* obj, std::initializer_list<std::string_view> ancestors);

// The component that the widget belongs to: itself, or the nearest ancestor that is a
// component (the inner line edit of a combo box belongs to the combo box).
QWidget* componentOf(QWidget* w);

// The components placed directly on a container, in child order. Qt's own inner widgets
// (the stack of a page control, a scroll area's viewport) are looked through, never counted.
std::vector<QWidget*> childControls(QWidget* container);

// The component a control is placed on (its page control for a tab sheet), nullptr for a screen.
QWidget* parentControl(QWidget* w);

}  // namespace ui
