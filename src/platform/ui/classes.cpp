#include "platform/ui/classes.h"

#include <QStackedWidget>
#include <QWidget>
#include <map>
#include <mutex>

#include "platform/ui/control.h"

namespace ui {
namespace {

std::map<std::string, std::string, std::less<>>& table() {
    static std::map<std::string, std::string, std::less<>> t = [] {
        std::map<std::string, std::string, std::less<>> m;
        const char* pairs[][2] = {
            {"TPersistent", "TObject"},
            {"TComponent", "TPersistent"},
            {"TControl", "TComponent"},
            {"TWinControl", "TControl"},
            {"TGraphicControl", "TControl"},
            {"TCustomControl", "TWinControl"},
            // menus and non-visual components
            {"TMenu", "TComponent"},
            {"TPopupMenu", "TMenu"},
            {"TMainMenu", "TMenu"},
            {"TMenuItem", "TComponent"},
            {"TTimer", "TComponent"},
            {"TDataSource", "TComponent"},
            // screens
            {"TScrollingWinControl", "TWinControl"},
            {"TCustomForm", "TScrollingWinControl"},
            {"TForm", "TCustomForm"},
            // graphic controls
            {"TCustomLabel", "TGraphicControl"},
            {"TLabel", "TCustomLabel"},
            {"TDBText", "TCustomLabel"},
            {"TBevel", "TGraphicControl"},
            {"TSpeedButton", "TGraphicControl"},
            {"TToolButton", "TGraphicControl"},
            {"TImage", "TGraphicControl"},
            {"TShape", "TGraphicControl"},
            // containers
            {"TCustomPanel", "TCustomControl"},
            {"TPanel", "TCustomPanel"},
            {"TCustomGroupBox", "TCustomControl"},
            {"TGroupBox", "TCustomGroupBox"},
            {"TCustomRadioGroup", "TCustomGroupBox"},
            {"TRadioGroup", "TCustomRadioGroup"},
            {"TDBRadioGroup", "TCustomRadioGroup"},
            {"TCustomTabControl", "TWinControl"},
            {"TPageControl", "TCustomTabControl"},
            {"TTabSheet", "TWinControl"},
            {"TToolWindow", "TWinControl"},
            {"TToolBar", "TToolWindow"},
            {"TScrollBox", "TScrollingWinControl"},
            // edits
            {"TCustomEdit", "TWinControl"},
            {"TEdit", "TCustomEdit"},
            {"TCustomMaskEdit", "TCustomEdit"},
            {"TMaskEdit", "TCustomMaskEdit"},
            {"TDBEdit", "TCustomMaskEdit"},
            {"TCustomMemo", "TCustomEdit"},
            {"TMemo", "TCustomMemo"},
            {"TDBMemo", "TCustomMemo"},
            {"TCustomComboEdit", "TCustomMaskEdit"},
            {"TCustomDateEdit", "TCustomComboEdit"},
            {"TDateEdit", "TCustomDateEdit"},
            {"TDBDateEdit", "TCustomDateEdit"},
            {"TDBTimeEdit", "TCustomMaskEdit"},
            {"TCustomNumEdit", "TCustomComboEdit"},
            {"TCurrencyEdit", "TCustomNumEdit"},
            {"TNumEdit", "TCustomEdit"},
            {"TDBNumEdit", "TNumEdit"},
            // buttons and choices
            {"TButtonControl", "TWinControl"},
            {"TButton", "TButtonControl"},
            {"TBitBtn", "TButton"},
            {"TCustomCheckBox", "TButtonControl"},
            {"TCheckBox", "TCustomCheckBox"},
            {"TDBCheckBox", "TCustomCheckBox"},
            {"TRadioButton", "TButtonControl"},
            {"TCustomListControl", "TWinControl"},
            {"TCustomCombo", "TCustomListControl"},
            {"TCustomComboBox", "TCustomCombo"},
            {"TComboBox", "TCustomComboBox"},
            {"TDBComboBox", "TCustomComboBox"},
            {"TDBLookupControl", "TCustomControl"},
            {"TDBLookupComboBox", "TDBLookupControl"},
            {"TRxLookupControl", "TCustomControl"},
            {"TRxDBLookupCombo", "TRxLookupControl"},
            // grids
            {"TCustomGrid", "TCustomControl"},
            {"TCustomDBGrid", "TCustomGrid"},
            {"TDBGrid", "TCustomDBGrid"},
            // the grid suite and its editors
            {"TcxControl", "TCustomControl"},
            {"TcxCustomEdit", "TcxControl"},
            {"TcxCustomTextEdit", "TcxCustomEdit"},
            {"TcxTextEdit", "TcxCustomTextEdit"},
            {"TcxDBTextEdit", "TcxCustomTextEdit"},
            {"TcxCustomMaskEdit", "TcxCustomTextEdit"},
            {"TcxCustomDropDownEdit", "TcxCustomMaskEdit"},
            {"TcxCustomPopupEdit", "TcxCustomDropDownEdit"},
            {"TcxCustomDateEdit", "TcxCustomPopupEdit"},
            {"TcxDateEdit", "TcxCustomDateEdit"},
            {"TcxDBDateEdit", "TcxCustomDateEdit"},
            {"TcxCustomCalcEdit", "TcxCustomPopupEdit"},
            {"TcxCalcEdit", "TcxCustomCalcEdit"},
            {"TcxDBCalcEdit", "TcxCustomCalcEdit"},
            {"TcxCustomSpinEdit", "TcxCustomMaskEdit"},
            {"TcxDBSpinEdit", "TcxCustomSpinEdit"},
            {"TcxCustomMemo", "TcxCustomEdit"},
            {"TcxMemo", "TcxCustomMemo"},
            {"TcxDBMemo", "TcxCustomMemo"},
            {"TcxCustomCheckBox", "TcxCustomEdit"},
            {"TcxCheckBox", "TcxCustomCheckBox"},
            {"TcxDBCheckBox", "TcxCustomCheckBox"},
            {"TcxCustomButtonGroup", "TcxCustomEdit"},
            {"TcxCustomRadioGroup", "TcxCustomButtonGroup"},
            {"TcxRadioGroup", "TcxCustomRadioGroup"},
            {"TcxDBRadioGroup", "TcxCustomRadioGroup"},
            {"TcxCustomLookupComboBox", "TcxCustomDropDownEdit"},
            {"TcxDBLookupComboBox", "TcxCustomLookupComboBox"},
            {"TcxCustomGrid", "TcxControl"},
            {"TcxGrid", "TcxCustomGrid"},
            // A kernel grid stands for a grid-suite grid together with its one view.
            {"TcxGridDBTableView", "TcxGrid"},
            {"TcxGridDBBandedTableView", "TcxGrid"},
        };
        for (auto& p : pairs) m.emplace(p[0], p[1]);
        return m;
    }();
    return t;
}

std::mutex& tableMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

void registerClass(std::string_view name, std::string_view parent) {
    std::lock_guard lock(tableMutex());
    table()[std::string(name)] = std::string(parent);
}

std::string parentClass(std::string_view name) {
    std::lock_guard lock(tableMutex());
    auto it = table().find(name);
    return it == table().end() ? std::string() : it->second;
}

bool inheritsFrom(std::string_view name, std::string_view ancestor) {
    if (name.empty()) return false;
    std::lock_guard lock(tableMutex());
    std::string cur(name);
    for (int guard = 0; guard < 64 && !cur.empty(); ++guard) {  // a bad registration cannot loop forever
        if (cur == ancestor) return true;
        auto it = table().find(cur);
        if (it == table().end()) return false;
        cur = it->second;
    }
    return false;
}

std::string className(const QObject* obj) {
    const Control* c = control(obj);
    return c ? c->className() : std::string();
}

bool isA(const QObject* obj, std::string_view ancestor) { return inheritsFrom(className(obj), ancestor); }

bool isAnyOf(const QObject* obj, std::initializer_list<std::string_view> ancestors) {
    const std::string name = className(obj);
    for (auto a : ancestors)
        if (inheritsFrom(name, a)) return true;
    return false;
}

QWidget* componentOf(QWidget* w) {
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (control(w)) return w;
    return nullptr;
}

namespace {
void collect(QWidget* w, std::vector<QWidget*>& out) {
    QObjectList kids = w->children();
    if (auto* stack = qobject_cast<QStackedWidget*>(w)) {  // pages in page order
        kids.clear();
        for (int i = 0; i < stack->count(); ++i) kids.push_back(stack->widget(i));
    }
    for (QObject* o : kids) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child || child->isWindow()) continue;
        if (control(child)) out.push_back(child);
        else collect(child, out);
    }
}
}  // namespace

std::vector<QWidget*> childControls(QWidget* container) {
    std::vector<QWidget*> out;
    if (container) collect(container, out);
    return out;
}

QWidget* parentControl(QWidget* w) {
    if (!w || w->isWindow()) return nullptr;
    return componentOf(w->parentWidget());
}

}  // namespace ui
