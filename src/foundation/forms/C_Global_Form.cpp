#include "forms/C_Global_Form.h"

#include "platform/ui/classes.h"

ToolbarPanel buildToolbarPanel(ui::Form* form, QSize buttonSize, QWidget** client) {
    auto* outer = new QVBoxLayout(form);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    ToolbarPanel t;
    t.Panel_ToolBar = new ui::Panel(form, "Panel_ToolBar");
    t.Panel_ToolBar->SetColor(ui::clWhite);
    t.Panel_ToolBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* bar = new QVBoxLayout(t.Panel_ToolBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);

    t.Panel_TopToolBar = new ui::Panel(t.Panel_ToolBar, "Panel_TopToolBar");
    t.Panel_TopToolBar->SetColor(ui::clWhite);
    t.Panel_TopToolBar->setFixedHeight(4);
    t.ToolBar1 = new ui::ToolBar(t.Panel_ToolBar, "ToolBar1");
    t.ToolBar1->setButtonSize(buttonSize.width(), buttonSize.height());
    t.Bevel_Panel = new ui::Bevel(t.Panel_ToolBar, "Bevel_Panel");
    bar->addWidget(t.Panel_TopToolBar);
    bar->addWidget(t.ToolBar1);
    bar->addWidget(t.Bevel_Panel);
    outer->addWidget(t.Panel_ToolBar);

    auto* area = new QWidget(form);
    outer->addWidget(area, 1);
    if (client) *client = area;
    return t;
}

TF_Global_Form::TF_Global_Form(QObject* owner, std::string className) : ui::Form(owner, std::move(className)) {
    ui::registerClass("TF_Global_Form", "TForm");
    setObjectName("F_Global_Form");
    setWindowTitle(QString::fromUtf8("<Inserir um Título>"));
    setBorderStyle(BorderStyle::Single);
    position = Position::ScreenCenter;
    SetColor(ui::clBtnFace);
    ToolbarPanel t = buildToolbarPanel(this, QSize(70, 26), &client_);
    Panel_ToolBar = t.Panel_ToolBar;
    Bevel_Panel = t.Bevel_Panel;
    Panel_TopToolBar = t.Panel_TopToolBar;
    ToolBar1 = t.ToolBar1;
}

void TF_Global_Form::B_SairClick(QObject*) { Close(); }
