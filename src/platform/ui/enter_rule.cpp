#include "platform/ui/enter_rule.h"

#include "platform/ui/classes.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"

namespace ui {

void applyEnterRule(Form& form, QChar& key, EnterRule rule) {
    if (key != QChar(13)) return;
    QWidget* focused = form.activeControl();
    if (rule != EnterRule::NextControl && isA(focused, "TDBGrid")) {
        if (auto* grid = dynamic_cast<DBGrid*>(focused)) {
            const int n = grid->visibleColumnCount();
            if (n > 0) grid->setSelectedIndex((grid->selectedIndex() + 1) % n);
        }
        return;  // the grid keeps the key
    }
    if (rule == EnterRule::GridColumnMemoKeeps && isAnyOf(focused, {"TCustomMemo", "TcxCustomMemo"})) return;
    key = QChar();
    form.SelectNext(true);
}

}  // namespace ui
