#include "forms/C_Global_Form5.h"

#include "platform/ui/classes.h"

TF_Global_Form5::TF_Global_Form5(QObject* owner, std::string className) : ui::Form(owner, std::move(className)) {
    ui::registerClass("TF_Global_Form5", "TForm");
    setObjectName("F_Global_Form5");
    setWindowTitle(QString::fromUtf8("<Inserir um Título>"));
    setBorderStyle(BorderStyle::Single);
    position = Position::ScreenCenter;
    SetColor(ui::clBtnFace);
    ToolbarPanel t = buildToolbarPanel(this, QSize(70, 26), &client_);
    Panel_ToolBar = t.Panel_ToolBar;
    Bevel_Panel = t.Bevel_Panel;
    Panel_TopToolBar = t.Panel_TopToolBar;
    ToolBar1 = t.ToolBar1;
    Panel_Separator_1 = new ui::Panel(ToolBar1, "Panel_Separator_1");
    Panel_Separator_1->SetColor(ui::clWhite);
    Panel_Separator_1->setFixedHeight(3);
    ToolBar1->setBottomStrip(Panel_Separator_1);
}
