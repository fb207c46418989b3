#include "forms/C_DetailComum.h"

#include <algorithm>

#include "U_KORVA.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/classes.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

namespace detailbase {

namespace {

bool isDataGrid(const QObject* obj) { return ui::isA(obj, "TCustomDBGrid") || ui::isA(obj, "TcxCustomGrid"); }

}  // namespace

// ------------------------------------------------------------------ view-only look

void ViewOnlyStore::enterViewOnly(ui::Form& form, const QObject* exitButton, const QObject* exitItem) {
    if (SavedObjects.empty())
        SavedObjects.push_back({QPointer<QObject>(&form), form.className(), true, false, form.OnShow});
    else if (form.OnShow) SavedObjects[0].OnShow = form.OnShow;
    form.OnShow = nullptr;
    auto recorded = [&](QObject* o) {
        return std::any_of(SavedObjects.begin() + 1, SavedObjects.end(),
                           [o](const TSavedObject& s) { return s.SavedObject == o; });
    };
    for (QObject* o : form.findChildren<QObject*>()) {
        ui::Control* c = ui::control(o);
        if (!c) continue;
        const std::string& cls = c->className();
        if ((cls == "TSpeedButton" && o != exitButton) || (cls == "TMenuItem" && o != exitItem)) {
            if (!recorded(o)) SavedObjects.push_back({QPointer<QObject>(o), cls, c->Enabled(), false, {}});
            c->SetEnabled(false);
        } else if (isDataGrid(o)) {
            if (!recorded(o)) SavedObjects.push_back({QPointer<QObject>(o), cls, true, c->ReadOnly(), {}});
            c->SetReadOnly(true);
        }
    }
    SavedObjectsCount = static_cast<int>(SavedObjects.size());
    SaveObjectsNow = false;
}

void ViewOnlyStore::restoreViewOnly(ui::Form& form) {
    if (!SavedObjects.empty()) {
        form.OnShow = SavedObjects[0].OnShow;
        for (size_t i = 1; i < SavedObjects.size(); ++i) {
            auto& s = SavedObjects[i];
            ui::Control* c = s.SavedObject ? ui::control(s.SavedObject) : nullptr;
            if (!c) continue;
            if (s.SavedClass == "TSpeedButton" || s.SavedClass == "TMenuItem") c->SetEnabled(s.Enabled);
            else c->SetReadOnly(s.ReadOnly);
        }
    }
    SavedObjects.clear();
    SavedObjectsCount = 0;
    SaveObjectsNow = false;
}

void ViewOnlyStore::giveShowHandlerBack(ui::Form& form) {
    if (!form.OnShow && !SavedObjects.empty()) form.OnShow = SavedObjects[0].OnShow;
}

// ------------------------------------------------------------------ saving and closing

void completeFieldExit(ui::Form& form, FocusBack back) {
    QPointer<QWidget> focused = form.activeControl();
    ui::Control* c = focused ? ui::control(focused) : nullptr;
    ui::Notify detached;
    const bool dataEdit = c && ui::isA(focused, "TDBEdit");
    if (dataEdit) std::swap(detached, c->OnExit);
    const bool giveBack = back == FocusBack::Always || dataEdit;
    // The exit handler and the focus come back also when the handler refuses the leave.
    ui::ScopeExit restore{[&] {
        if (dataEdit && focused) c->OnExit = detached;
        if (giveBack && focused && ui::CanFocus(focused)) ui::guard([&] { ui::SetFocus(focused); });
    }};
    form.setActiveControl(nullptr);
    if (detached) detached(focused.data());
}

void deleteCurrentRow(db::Query& query, const std::function<void(int)>& onCommit) {
    const db::Bookmark row = query.bookmark();
    try {
        db::deleteRecord(query, [&] {
            if (onCommit) onCommit(1);
        });
    } catch (...) {
        // The row is back in the cache: stay on it.
        if (query.bookmarkValid(row)) ui::guard([&] { query.gotoBookmark(row); });
        throw;
    }
}

bool hasUnsavedChanges(const db::Query& query) {
    return query.cachedUpdates() && (query.updatesPending() || RegistroAlterado(&query));
}

void askOnClose(const QString& question, ui::CloseAction& action, const std::function<void()>& save,
                const std::function<void()>& cancel) {
    const int r = ui::MessageDlg(question, ui::MsgType::Confirmation, ui::Buttons::YesNoCancel);
    if (r == ui::mrYes) {
        try {
            save();
        } catch (...) {
            action = ui::CloseAction::caNone;
            ui::handleCurrentException();
        }
    } else if (r == ui::mrNo) {
        cancel();
    } else {
        action = ui::CloseAction::caNone;
    }
}

void showModalEditing(ui::Form& form, db::Query* const& mainTable) {
    ui::ScopeExit done{[&] {
        ui::guard([&] {
            if (mainTable && mainTable->inEditMode()) mainTable->cancel();
        });
    }};
    form.ShowModal();
}

}  // namespace detailbase
