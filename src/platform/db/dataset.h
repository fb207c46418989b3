#pragma once
// A dataset: rows held in memory, a current row, the insert/edit/browse states, events, and the
// update cache that the update statements write.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/text/variant.h"

namespace db {

enum class DatasetState { Inactive, Browse, Insert, Edit };

// Where a row stands in the update cache.
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

// A stable mark of a row; 0 marks no row.
using Bookmark = std::uint64_t;

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;  // text fields: the value is a prefix
};

// What changed, for views over the dataset (grids, bound controls). Row numbers count the rows
// of the buffer from 0, the row being inserted included.
struct DatasetChange {
    enum Kind {
        Opened,          // fields and rows are new
        Closed,          // fields are about to go: drop every Field pointer
        Reset,           // many rows changed (cancelled updates, controls enabled again)
        RowInserted,     // row: the new row's number
        RowRemoved,      // row: the number the row had
        RowChanged,      // row: its values changed (post, cancel, code)
        CurrentChanged,  // row: the new current row (-1 when none)
        StateChanged,    // the dataset's state changed
        FieldChanged,    // field: a value of the current row changed
        UpdateRecord,    // controls with text not yet written must write it now (post calls this)
        Destroyed,       // the dataset is going away: drop every pointer to it
    };
    Kind kind;
    int row = -1;
    const Field* field = nullptr;
};
using ChangeListener = std::function<void(const DatasetChange&)>;

class Dataset {
public:
    using Handler = std::function<void(Dataset&)>;

    // One handler each; a handler may raise the silent abort (see errors.h).
    struct Events {
        Handler beforeOpen, afterOpen, beforeClose, afterClose;
        Handler beforeInsert, afterInsert, onNewRecord;  // new record: defaults; not a change
        Handler beforeEdit, afterEdit;
        Handler beforePost, afterPost;
        Handler beforeCancel, afterCancel;
        Handler beforeDelete, afterDelete;
        Handler beforeScroll;  // the current row is about to change (after a pending edit was posted)
        Handler afterScroll;   // the current row changed
    };
    Events events;

    Dataset();
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    // Name for messages and lookups by the screens ("Q_TituloPagar").
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // --- opening -------------------------------------------------------------------------------
    void open();   // no-op when active
    void close();  // no-op when inactive; drops rows, cache and the fields not declared
    void setActive(bool a) { a ? open() : close(); }
    bool active() const { return state_ != DatasetState::Inactive; }
    DatasetState state() const { return state_; }
    bool inEditMode() const { return state_ == DatasetState::Insert || state_ == DatasetState::Edit; }

    // --- fields ----------------------------------------------------------------------------------
    // Declarations take effect at the next open; the field exists (and keeps its settings) from
    // here on, across opens. Only while inactive.
    Field& declareField(FieldDef def);
    Field& declareField(std::string name, FieldClass cls = FieldClass::Unknown, int size = 0,
                        FieldKind kind = FieldKind::Data) {
        return declareField(FieldDef(std::move(name), cls, size, kind));
    }
    const std::vector<FieldDef>& fieldDefs() const { return defs_; }
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int index) const;
    Field* findField(std::string_view name) const;    // case-insensitive
    Field& fieldByName(std::string_view name) const;  // throws "Campo 'X' não encontrado"
    const std::vector<Field*>& fields() const { return fields_; }

    // --- rows and moving ------------------------------------------------------------------------
    // Posted rows; the row being inserted does not count until it is posted.
    int recordCount() const;
    bool isEmpty() const;  // no row, and none being inserted
    // Rows in the buffer, the row being inserted included (for views).
    int rowCount() const { return static_cast<int>(rows_.size()); }
    int currentRow() const { return cur_; }  // -1 when none
    int recNo() const { return cur_ + 1; }   // 1-based, 0 when none
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }

    // Moving first posts a pending edit that changed something, otherwise cancels it.
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    void setCurrentRow(int row);  // views: make that buffer row current

    Bookmark bookmark() const;
    // The bookmark of a buffer row (views); 0 when out of range.
    Bookmark bookmarkAt(int row) const;
    bool bookmarkValid(Bookmark b) const;
    void gotoBookmark(Bookmark b);  // throws "Registro não encontrado"

    // keyFields "A;B", one value each; true and moved when found, else stays.
    bool locate(std::string_view keyFields, const std::vector<text::Variant>& values, LocateOptions options = {});
    bool locate(std::string_view keyField, const text::Variant& value, LocateOptions options = {}) {
        return locate(keyField, std::vector<text::Variant>{value}, options);
    }
    // The result field's value in the first matching row without moving; null when none.
    text::Variant lookup(std::string_view keyFields, const std::vector<text::Variant>& values,
                         std::string_view resultField) const;

    // --- editing ---------------------------------------------------------------------------------
    void insert();        // a new row before the current one
    void append();        // a new row at the end
    void edit();          // no-op in insert or edit; on an empty dataset it inserts
    void post();          // no-op in browse
    void cancel();        // no-op in browse
    void deleteRecord();  // in insert it cancels; raises on an empty dataset
    // Whether a field of the row being edited or inserted was assigned (defaults of the
    // new-record handler do not count).
    bool modified() const { return modified_; }
    // Asks bound controls to write their pending text (post does it first).
    void updateRecord();
    // Whether the dataset takes edits at all.
    virtual bool canModify() const { return true; }

    // --- update cache ----------------------------------------------------------------------------
    bool cachedUpdates() const { return cached_; }
    void setCachedUpdates(bool on);  // only while inactive
    bool updatesPending() const;
    UpdateStatus updateStatus() const;  // of the current row
    UpdateStatus updateStatusAt(int row) const;
    // Posts a pending edit, then writes every cached change in the order the rows entered the
    // cache, all or none. The cache stays as it is: a retry after a rollback writes again. On
    // failure it raises with the cache whole.
    void applyUpdates();
    // The database took the changes: the cache is emptied, new values become the old ones.
    void commitUpdates();
    // Undoes every change in the cache (and a pending edit).
    void cancelUpdates();
    // Puts values read from the database (by field name, case-insensitive) into the current
    // row as its stored values: for each field given, the value and the old value both become
    // it. A row in the cache only as modified leaves it once no field still differs from its
    // old value; a pending insert stays pending, and the other rows' cached changes stay as
    // they are. Nothing is written and no edit handler runs. Only in browse state, on a current
    // row; throws DatasetError otherwise, for a field not found and for a calculated field.
    void refreshCurrentRow(const std::vector<std::pair<std::string, text::Variant>>& values);

    // --- views -----------------------------------------------------------------------------------
    int addListener(ChangeListener l);
    void removeListener(int id);
    // Nested; while disabled no change is sent, the last enable sends Reset.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }

protected:
    // Subclasses fill the rows: define columns with addColumn, then rows with addRow.
    virtual void openData() = 0;
    virtual void closeData() {}
    enum class UpdateKind { Modify, Insert, Delete };
    // What the database holds of some fields of a row (by field index), read back after this
    // dataset wrote it: triggers may have filled in or rounded what was sent.
    using StoredValues = std::vector<std::pair<int, text::Variant>>;
    struct RowWrite {
        UpdateKind kind;
        const std::vector<text::Variant>* values;  // for a delete, the row's values as they were read
        const std::vector<text::Variant>* old;     // null for an inserted row
        const StoredValues* stored;                // null when not written since it was read
        // What an apply not yet committed left (its transaction may still be open); null if none.
        const StoredValues* pending = nullptr;
        StoredValues readBack = {};  // the writer's: what is stored after the write
    };
    // Writes the rows through the database in this order, all or none (Query: its update
    // statements).
    virtual void writeRows(std::vector<RowWrite>& rows) = 0;
    // Whether post and delete write at once instead of caching.
    virtual bool writesAtOnce() const { return false; }

    // openData defines the columns first, then adds the rows (one value per column; values are
    // brought to the field's class, calculated fields get nulls).
    void addColumn(const std::string& name, FieldClass cls, int size, int precision = 0, int scale = 0);
    void reserveRows(size_t n) { rows_.reserve(n); }
    void addRow(std::vector<text::Variant> values);

private:
    friend class Field;
    struct Row {
        std::vector<text::Variant> values;
        std::unique_ptr<std::vector<text::Variant>> original;  // values as read, once cached
        std::unique_ptr<StoredValues> stored;                  // read back after our last write
        std::unique_ptr<StoredValues> storedPending;           // read back by an apply not yet committed
        Bookmark id = 0;
        std::uint64_t cacheSeq = 0;  // order of entry into the cache
        UpdateStatus status = UpdateStatus::Unmodified;
    };
    struct DeletedRow {
        Row row;
        int position;
    };

    static std::unique_ptr<StoredValues> readBackOf(RowWrite& w);
    void finishColumns();
    void inferClasses();
    void normalize(std::vector<text::Variant>& values) const;
    int indexOfId(Bookmark id) const;
    void resetBlobFlags();
    void checkActive() const;
    void checkBrowseMode();
    void notify(DatasetChange::Kind k, int row = -1, const Field* f = nullptr);
    void setState(DatasetState s);
    void moveTo(int row, bool forceScroll);
    void scrolling();  // the before-scroll event
    void scrolled();
    void beginInsert(bool append);
    void setFieldValue(Field& f, text::Variant v);
    Row& row(int r) { return rows_.at(static_cast<size_t>(r)); }
    const Row& row(int r) const { return rows_.at(static_cast<size_t>(r)); }
    bool rowMatches(const Row& r, const std::vector<Field*>& keys, const std::vector<text::Variant>& values,
                    LocateOptions o) const;
    std::vector<Field*> keyFields(std::string_view names) const;
    Bookmark nextId() { return ++idSeq_; }

    std::string name_;
    DatasetState state_ = DatasetState::Inactive;
    std::vector<FieldDef> defs_;
    std::vector<Field*> fields_;                    // in index order
    std::vector<std::unique_ptr<Field>> declared_;  // kept across opens
    std::vector<std::unique_ptr<Field>> dynamic_;   // live while open
    std::vector<FieldClass> colClass_;
    std::vector<char> inferClass_;
    bool columnsDone_ = false;
    Bookmark beforeInsertId_ = 0;
    std::vector<Row> rows_;
    std::vector<DeletedRow> deleted_;
    std::vector<text::Variant> editBackup_;  // the row before the pending edit
    std::vector<char> blobModified_;
    int cur_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    bool modified_ = false;
    bool cached_ = false;
    Bookmark idSeq_ = 0;
    std::uint64_t cacheSeq_ = 0;
    int disabled_ = 0;
    int listenerSeq_ = 0;
    std::vector<std::pair<int, ChangeListener>> listeners_;
};

// A dataset with declared fields only, whose rows live in memory and are never written.
class MemTable : public Dataset {
protected:
    void openData() override;
    void writeRows(std::vector<RowWrite>&) override {}
};

}  // namespace db
