#pragma once
// Generation-5 base of the simple screens: as generation 2, with a white separator strip at the
// bottom of the toolbar.
#include "forms/C_Global_Form.h"

class TF_Global_Form5 : public ui::Form {
public:
    explicit TF_Global_Form5(QObject* owner, std::string className = "TF_Global_Form5");

    ui::Panel* Panel_ToolBar;
    ui::Bevel* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::Panel* Panel_Separator_1;

    QWidget* clientArea() const { return client_; }

private:
    QWidget* client_ = nullptr;
};
