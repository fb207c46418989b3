#include "forms/C_Filter.h"

#include "platform/ui/classes.h"
#include "platform/ui/enter_rule.h"
#include "platform/ui/glyphs.h"

TFilter::TFilter(QObject* owner, std::string className) : ui::Form(owner, std::move(className)) {
    ui::registerClass("TFilter", "TForm");
    setObjectName("Filter");
    setWindowTitle("Filter");
    setBorderStyle(BorderStyle::Single);
    position = Position::ScreenCenter;
    KeyPreview = true;
    ToolbarPanel t = buildToolbarPanel(this, QSize(67, 25), &client_);
    Panel_ToolBar = t.Panel_ToolBar;
    Bevel_Panel = t.Bevel_Panel;
    Panel_TopToolBar = t.Panel_TopToolBar;
    ToolBar1 = t.ToolBar1;

    B_OK = new ui::SpeedButton(ToolBar1, "B_OK", "&OK");
    B_OK->setGlyph(ui::glyph(ui::Glyph::Ok), true);
    ToolBar1->addButton(B_OK);
    B_Cancela = new ui::SpeedButton(ToolBar1, "B_Cancela", "&Cancela");
    B_Cancela->setGlyph(ui::glyph(ui::Glyph::Cancel), true);
    ToolBar1->addButton(B_Cancela);

    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
}

void TFilter::FormKeyPress(QObject*, QChar& Key) { ui::applyEnterRule(*this, Key, ui::EnterRule::GridColumnMemoKeeps); }

void TFilter::B_OKClick(QObject*) { Close(); }
void TFilter::B_CancelaClick(QObject*) { Close(); }
