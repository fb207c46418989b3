#pragma once
// The toolbar panel that the list and detail bases put at the top of their screens: the white
// Panel_ToolBar holding Panel_TopToolBar with ToolBar1 and, below them, the line Bevel_Panel.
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
// Generation 5's buttons are 70 x 26, generation 2's 67 x 26.
ToolBarPanel makeToolBarPanel(QWidget* parent, int buttonWidth = 70, int buttonHeight = 26);

}  // namespace grid5
