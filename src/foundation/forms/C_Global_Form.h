#pragma once
// Generation-2 base of the simple screens: the white toolbar strip on top; the rest of the
// screen is the derived screen's.
#include <QVBoxLayout>

#include "platform/ui/form.h"
#include "platform/ui/widgets.h"

// The toolbar panel every simple screen and dialog base carries: a white panel with a white
// strip at the top, the toolbar, and a line at the bottom.
struct ToolbarPanel {
    ui::Panel* Panel_ToolBar = nullptr;
    ui::Bevel* Bevel_Panel = nullptr;
    ui::Panel* Panel_TopToolBar = nullptr;
    ui::ToolBar* ToolBar1 = nullptr;
};
// Builds it on top of the screen (whose layout it sets) and returns it; `client` receives the
// area below, where the derived screen places its controls.
ToolbarPanel buildToolbarPanel(ui::Form* form, QSize buttonSize, QWidget** client);

class TF_Global_Form : public ui::Form {
public:
    explicit TF_Global_Form(QObject* owner, std::string className = "TF_Global_Form");

    ui::Panel* Panel_ToolBar;
    ui::Bevel* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;

    // Closes the screen.
    virtual void B_SairClick(QObject* Sender);

    // Where a derived screen places its controls (below the toolbar).
    QWidget* clientArea() const { return client_; }

private:
    QWidget* client_ = nullptr;
};
