#pragma once
// What the detail bases of both generations share: the store of the view-only look (entered on
// activation for a user whose update right is denied, given back by the next new record), the
// exit processing of the focused field before a save, the delete of the current row, the close
// question and the modal showing that cancels what is left unsaved.
#include <QPointer>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/form.h"

namespace db {
class Query;
}

// One component whose state the view-only look changed; entry 0 keeps the screen's show handler.
struct TSavedObject {
    QPointer<QObject> SavedObject;
    std::string SavedClass;
    bool Enabled = false;
    bool ReadOnly = false;
    ui::Notify OnShow;
};

namespace detailbase {

// The view-only store of a detail screen, a base of the screen class.
class ViewOnlyStore {
public:
    std::vector<TSavedObject> SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;

protected:
    // Takes the screen's show handler away, disables every speed button and menu item but the
    // two exits and makes every data grid read-only, recording each by its class name. A second
    // opening before the store is given back keeps what the first one recorded, so that the
    // states from before any view-only look come back.
    void enterViewOnly(ui::Form& form, const QObject* exitButton, const QObject* exitItem);
    // Gives the show handler and every recorded state back, then empties the store.
    void restoreViewOnly(ui::Form& form);
    // An edit opening after a view-only one: the show handler the look took away comes back.
    void giveShowHandlerBack(ui::Form& form);
};

enum class FocusBack {
    Always,        // to the focused control, when it can still take the focus
    DataEditOnly,  // only when the focused control was a data-aware edit
};

// Completes the focused field's exit processing: a data-aware edit's exit handler is detached,
// the focus removed (the edit writes its text into its field), the handler run once with the
// edit as sender; afterwards, also on error, the handler is attached again and the focus given
// back as `back` says.
void completeFieldExit(ui::Form& form, FocusBack back);

// Deletes the current row in a transaction of its own (onCommit(1) before the commit). On a
// failure the row is back in the query and stays current, and the error goes on.
void deleteCurrentRow(db::Query& query, const std::function<void(int)>& onCommit);

// True when closing would lose an edit: the query keeps cached updates and has some pending or
// a changed current row.
bool hasUnsavedChanges(const db::Query& query);

// The close question with Yes, No and Cancel: Yes runs save (an error keeps the screen open and
// reaches the error handler), No runs cancel, Cancel keeps the screen open.
void askOnClose(const QString& question, ui::CloseAction& action, const std::function<void()>& save,
                const std::function<void()>& cancel);

// Shows the screen modally; afterwards a row of *mainTable still in insert or edit is cancelled.
void showModalEditing(ui::Form& form, db::Query* const& mainTable);

}  // namespace detailbase
