#pragma once
// The toolbar panel that the generation-5 list and detail bases put at the top of their screens:
// the white Panel_ToolBar holding Panel_TopToolBar with ToolBar1 (buttons 70 x 26) and, below
// them, the line Bevel_Panel.
#include "platform/ui/glyphs.h"
#include "platform/ui/widgets.h"

namespace grid5 {

struct ToolBarPanel {
    ui::Panel* Panel_ToolBar;
    ui::Panel* Panel_TopToolBar;
    ui::Bevel* Bevel_Panel;
    ui::ToolBar* ToolBar1;

    // Appends a flat speed button to ToolBar1, its picture above the caption.
    ui::SpeedButton* button(const char* name, const char* caption, const char* hint, ui::Glyph g) const;
};

// Builds the panel as a child of parent; the caller places Panel_ToolBar in its layout.
ToolBarPanel makeToolBarPanel(QWidget* parent);

}  // namespace grid5
