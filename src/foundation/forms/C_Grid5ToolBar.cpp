#include "forms/C_Grid5ToolBar.h"

#include <QVBoxLayout>

namespace grid5 {

namespace {
QVBoxLayout* tightColumn(QWidget* w) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return l;
}
}  // namespace

ToolBarPanel makeToolBarPanel(QWidget* parent, int buttonWidth, int buttonHeight) {
    ToolBarPanel p;
    p.Panel_ToolBar = new ui::Panel(parent, "Panel_ToolBar");
    p.Panel_ToolBar->SetColor(ui::clWhite);
    // The buttons keep the height their glyph and caption need: a screen whose pages ask for more
    // height than it has gives up the pages' room, never the captions.
    p.Panel_ToolBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = tightColumn(p.Panel_ToolBar);
    p.Panel_TopToolBar = new ui::Panel(p.Panel_ToolBar, "Panel_TopToolBar");
    p.Panel_TopToolBar->SetColor(ui::clWhite);
    p.ToolBar1 = new ui::ToolBar(p.Panel_TopToolBar, "ToolBar1");
    p.ToolBar1->setButtonSize(buttonWidth, buttonHeight);
    tightColumn(p.Panel_TopToolBar)->addWidget(p.ToolBar1);
    column->addWidget(p.Panel_TopToolBar);
    p.Bevel_Panel = new ui::Bevel(p.Panel_ToolBar, "Bevel_Panel");
    column->addWidget(p.Bevel_Panel);
    return p;
}

ui::SpeedButton* ToolBarPanel::button(const char* name, const char* caption, const char* hint, ui::Glyph g) const {
    auto* b = new ui::SpeedButton(ToolBar1, name, caption);
    b->setGlyph(ui::glyph(g));
    b->setHint(hint);
    ToolBar1->addButton(b);
    return b;
}

}  // namespace grid5
