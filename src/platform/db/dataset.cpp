#include "platform/db/dataset.h"

#include <algorithm>
#include <cctype>

#include "platform/text/case.h"
#include "platform/text/format.h"
#include "platform/text/trim.h"

namespace db {

namespace {
[[noreturn]] void readOnlyError() {
    throw DatasetError("Não é possível modificar um conjunto de dados somente leitura");
}
[[noreturn]] void emptyError() {
    throw DatasetError("Não é possível executar esta operação em um conjunto de dados vazio");
}
}  // namespace

Dataset::Dataset() = default;

Dataset::~Dataset() { notify(DatasetChange::Destroyed); }

// --- opening -----------------------------------------------------------------------------------

void Dataset::open() {
    if (active()) return;
    if (events.beforeOpen) events.beforeOpen(*this);
    fields_.clear();
    dynamic_.clear();
    colClass_.clear();
    inferClass_.clear();
    columnsDone_ = false;
    rows_.clear();
    for (size_t i = 0; i < declared_.size(); ++i) {
        declared_[i]->index_ = -1;
        declared_[i]->cls_ = defs_[i].cls;
        declared_[i]->size_ = defs_[i].size;
        declared_[i]->precision_ = defs_[i].precision;
        declared_[i]->scale_ = defs_[i].scale;
    }
    try {
        openData();
        if (!columnsDone_) finishColumns();
        inferClasses();
        for (const auto& f : declared_)
            if (f->index_ < 0) throw DatasetError("Campo '" + f->name() + "' não encontrado");
    } catch (...) {
        rows_.clear();
        dynamic_.clear();
        fields_.clear();
        for (auto& f : declared_) {
            f->index_ = -1;
            fields_.push_back(f.get());
        }
        throw;
    }
    blobModified_.assign(fields_.size(), 0);
    state_ = DatasetState::Browse;
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    modified_ = false;
    notify(DatasetChange::Opened);
    if (events.afterOpen) events.afterOpen(*this);
    scrolled();
}

void Dataset::close() {
    if (!active()) return;
    if (events.beforeClose) events.beforeClose(*this);
    closeData();
    notify(DatasetChange::Closed);
    state_ = DatasetState::Inactive;
    rows_.clear();
    rows_.shrink_to_fit();
    deleted_.clear();
    editBackup_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    fields_.clear();
    dynamic_.clear();
    for (auto& f : declared_) {
        f->index_ = -1;
        fields_.push_back(f.get());
    }
    if (events.afterClose) events.afterClose(*this);
}

void Dataset::checkActive() const {
    if (!active()) throw DatasetError("Operação não permitida em um conjunto de dados fechado");
}

// --- fields ------------------------------------------------------------------------------------

Field& Dataset::declareField(FieldDef def) {
    if (active()) throw DatasetError("Os campos só podem ser declarados com o conjunto de dados fechado");
    for (auto& d : defs_)
        if (text::sameText(d.name, def.name)) throw DatasetError("Campo '" + def.name + "' declarado duas vezes");
    defs_.push_back(def);
    declared_.push_back(std::unique_ptr<Field>(new Field(this, -1, def)));
    declared_.back()->declared_ = true;
    fields_.push_back(declared_.back().get());
    return *declared_.back();
}

Field& Dataset::field(int index) const {
    if (index < 0 || index >= fieldCount()) throw DatasetError("Índice de campo fora da faixa");
    return *fields_[static_cast<size_t>(index)];
}

Field* Dataset::findField(std::string_view name) const {
    name = text::trim(name);
    for (auto* f : fields_)
        if (text::sameText(f->name(), name)) return f;
    return nullptr;
}

Field& Dataset::fieldByName(std::string_view name) const {
    if (auto f = findField(name)) return *f;
    throw DatasetError("Campo '" + std::string(name) + "' não encontrado");
}

void Dataset::addColumn(const std::string& name, FieldClass cls, int size, int precision, int scale) {
    Field* f = nullptr;
    for (auto& d : declared_) {
        if (d->kind_ == FieldKind::Data && text::sameText(d->name(), name) && d->index_ < 0) {
            f = d.get();
            break;
        }
    }
    int index = static_cast<int>(fields_.size());
    bool infer = false;
    if (f) {
        f->index_ = index;
        if (f->cls_ == FieldClass::Unknown) {
            f->cls_ = cls;
            infer = cls == FieldClass::Unknown;
        }
        if (f->size_ == 0) f->size_ = size;
        if (f->precision_ == 0) {
            f->precision_ = precision;
            f->scale_ = scale;
        }
    } else {
        FieldDef def(name, cls, size);
        def.precision = precision;
        def.scale = scale;
        dynamic_.push_back(std::unique_ptr<Field>(new Field(this, index, def)));
        f = dynamic_.back().get();
        infer = cls == FieldClass::Unknown;
    }
    fields_.push_back(f);
    colClass_.push_back(f->cls_);
    inferClass_.push_back(infer ? 1 : 0);
}

void Dataset::finishColumns() {
    columnsDone_ = true;
    for (auto& d : declared_) {
        if (d->kind_ != FieldKind::Calculated) continue;
        d->index_ = static_cast<int>(fields_.size());
        fields_.push_back(d.get());
        colClass_.push_back(d->cls_);
        inferClass_.push_back(0);
    }
}

// A value that has no form of its column's class (a date beyond the calendar, a whole number
// beyond 64 bits) stays as it was read: the row still opens and shows it, and the code that
// reads it as that class is what fails.
void Dataset::normalize(std::vector<text::Variant>& values) const {
    using T = text::Variant::Type;
    const size_t n = values.size();
    for (size_t i = 0; i < n; ++i) {
        auto& v = values[i];
        T t = v.type();
        if (t == T::Null) continue;
        try {
            switch (colClass_[i]) {
            case FieldClass::Float:
                if (t == T::Int64 || t == T::Int || t == T::Bool) v = v.toDouble();
                else if (t == T::DateTime) v = v.get<text::DateTime>().days;
                break;
            case FieldClass::Integer:
                if (t == T::Double || t == T::Int || t == T::Bool) v = v.toInt64();
                break;
            case FieldClass::String:
            case FieldClass::Memo:
                if (t == T::Text) {
                    if (v.get<std::string>().empty()) v = text::Variant();
                } else if (t != T::Blob) {
                    v = text::toText(v);
                }
                break;
            case FieldClass::DateTime:
                if (t == T::Double || t == T::Int64 || t == T::Int) v = text::DateTime{v.toDouble()};
                break;
            case FieldClass::Date:
                if (t == T::Double || t == T::Int64 || t == T::Int) v = text::dateOf(text::DateTime{v.toDouble()});
                else if (t == T::DateTime) v = text::dateOf(v.get<text::DateTime>());
                break;
            default: break;
            }
        } catch (const text::ConversionError&) {
            if (t == T::Double && (colClass_[i] == FieldClass::Date || colClass_[i] == FieldClass::DateTime))
                v = text::DateTime{v.get<double>()};
        }
    }
}

void Dataset::addRow(std::vector<text::Variant> values) {
    if (!columnsDone_) finishColumns();
    values.resize(fields_.size());
    normalize(values);
    Row r;
    r.values = std::move(values);
    r.id = nextId();
    rows_.push_back(std::move(r));
}

// Columns the database gave no class: the first value decides (text, number, date or blob).
void Dataset::inferClasses() {
    for (size_t c = 0; c < inferClass_.size(); ++c) {
        if (!inferClass_[c]) continue;
        FieldClass cls = FieldClass::String;
        for (const auto& r : rows_) {
            const auto& v = r.values[c];
            if (v.isNull()) continue;
            switch (v.type()) {
            case text::Variant::Type::Int:
            case text::Variant::Type::Int64:
            case text::Variant::Type::Double:
            case text::Variant::Type::Bool: cls = FieldClass::Float; break;
            case text::Variant::Type::DateTime: cls = FieldClass::DateTime; break;
            case text::Variant::Type::Blob: cls = FieldClass::Blob; break;
            default: cls = FieldClass::String; break;
            }
            break;
        }
        fields_[c]->cls_ = cls;
        colClass_[c] = cls;
    }
    if (std::find(inferClass_.begin(), inferClass_.end(), 1) != inferClass_.end())
        for (auto& r : rows_) normalize(r.values);
}

// --- moving ------------------------------------------------------------------------------------

int Dataset::recordCount() const {
    int n = static_cast<int>(rows_.size());
    return state_ == DatasetState::Insert ? n - 1 : n;
}

bool Dataset::isEmpty() const { return rows_.empty(); }

void Dataset::notify(DatasetChange::Kind k, int row, const Field* f) {
    if (listeners_.empty()) return;
    if (disabled_ > 0 && k != DatasetChange::UpdateRecord && k != DatasetChange::Destroyed &&
        k != DatasetChange::Closed)
        return;
    DatasetChange c{k, row, f};
    auto copy = listeners_;  // a listener may add or remove listeners
    for (auto& [id, l] : copy) l(c);
}

void Dataset::resetBlobFlags() { std::fill(blobModified_.begin(), blobModified_.end(), 0); }

void Dataset::scrolled() {
    if (events.afterScroll) events.afterScroll(*this);
}

void Dataset::scrolling() {
    if (events.beforeScroll) events.beforeScroll(*this);
}

void Dataset::moveTo(int r, bool force) {
    if (r == cur_ && !force) return;
    cur_ = r;
    resetBlobFlags();
    notify(DatasetChange::CurrentChanged, cur_);
    scrolled();
}

void Dataset::checkBrowseMode() {
    checkActive();
    if (!inEditMode()) return;
    updateRecord();
    if (modified_) post();
    else cancel();
}

void Dataset::first() {
    checkBrowseMode();
    scrolling();
    bof_ = true;
    eof_ = rows_.empty();
    moveTo(rows_.empty() ? -1 : 0, true);
}

void Dataset::last() {
    checkBrowseMode();
    scrolling();
    eof_ = true;
    bof_ = rows_.empty();
    moveTo(static_cast<int>(rows_.size()) - 1, true);
}

void Dataset::next() { moveBy(1); }
void Dataset::prior() { moveBy(-1); }

int Dataset::moveBy(int distance) {
    checkBrowseMode();
    if (distance == 0 || rows_.empty()) {
        if (rows_.empty()) bof_ = eof_ = true;
        return 0;
    }
    scrolling();
    int target = cur_ + distance;
    int last = static_cast<int>(rows_.size()) - 1;
    eof_ = bof_ = false;
    if (target > last) {
        target = last;
        eof_ = true;
    } else if (target < 0) {
        target = 0;
        bof_ = true;
    }
    int moved = target - cur_;
    moveTo(target, false);
    return moved;
}

int Dataset::indexOfId(Bookmark id) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id) return static_cast<int>(i);
    return -1;
}

void Dataset::setCurrentRow(int r) {
    checkActive();
    if (r == cur_) return;
    if (r < 0 || r >= rowCount()) throw DatasetError("Registro fora da faixa");
    Bookmark id = row(r).id;
    checkBrowseMode();
    // Only a pending insert given up here moves rows; otherwise the row is still where it was.
    int i = r < rowCount() && row(r).id == id ? r : indexOfId(id);
    if (i < 0) return;
    scrolling();
    bof_ = eof_ = false;
    moveTo(i, false);
}

Bookmark Dataset::bookmark() const { return cur_ < 0 ? 0 : row(cur_).id; }

Bookmark Dataset::bookmarkAt(int r) const { return r < 0 || r >= rowCount() ? 0 : row(r).id; }

bool Dataset::bookmarkValid(Bookmark b) const { return b != 0 && indexOfId(b) >= 0; }

void Dataset::gotoBookmark(Bookmark b) {
    checkBrowseMode();
    int i = indexOfId(b);
    if (b == 0 || i < 0) throw DatasetError("Registro não encontrado");
    scrolling();
    bof_ = eof_ = false;
    moveTo(i, true);
}

std::vector<Field*> Dataset::keyFields(std::string_view names) const {
    std::vector<Field*> out;
    size_t start = 0;
    while (start <= names.size()) {
        size_t end = names.find(';', start);
        if (end == std::string_view::npos) end = names.size();
        auto n = text::trim(names.substr(start, end - start));
        if (!n.empty()) out.push_back(&fieldByName(n));
        start = end + 1;
    }
    return out;
}

bool Dataset::rowMatches(const Row& r, const std::vector<Field*>& keys, const std::vector<text::Variant>& values,
                         LocateOptions o) const {
    for (size_t k = 0; k < keys.size(); ++k) {
        const auto& cell = r.values[static_cast<size_t>(keys[k]->index())];
        const auto& v = values[k];
        if (v.isNull() || cell.isNull()) {
            if (v.isNull() && cell.isNull()) continue;
            if (!(v.type() == text::Variant::Type::Text && v.get<std::string>().empty() && cell.isNull())) return false;
            continue;
        }
        try {
            switch (keys[k]->fieldClass()) {
            case FieldClass::Float:
            case FieldClass::Integer:
                if (text::toFloat(cell) != text::toFloat(v)) return false;
                break;
            case FieldClass::DateTime:
            case FieldClass::Date:
                if (text::toDateTime(cell) != text::toDateTime(v)) return false;
                break;
            case FieldClass::Blob:
                if (cell.toBlob() != v.toBlob()) return false;
                break;
            default: {
                std::string a = text::toText(cell), b = text::toText(v);
                if (o.caseInsensitive) {
                    a = text::upperText(a);
                    b = text::upperText(b);
                }
                if (o.partialKey ? a.compare(0, b.size(), b) != 0 : a != b) return false;
            }
            }
        } catch (const text::ConversionError&) {
            return false;
        }
    }
    return true;
}

bool Dataset::locate(std::string_view names, const std::vector<text::Variant>& values, LocateOptions o) {
    checkBrowseMode();
    auto keys = keyFields(names);
    if (keys.size() != values.size() || keys.empty())
        throw DatasetError("O número de valores não corresponde aos campos de busca");
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rowMatches(rows_[i], keys, values, o)) {
            scrolling();
            bof_ = eof_ = false;
            moveTo(static_cast<int>(i), true);
            return true;
        }
    }
    return false;
}

text::Variant Dataset::lookup(std::string_view names, const std::vector<text::Variant>& values,
                              std::string_view resultField) const {
    checkActive();
    auto keys = keyFields(names);
    if (keys.size() != values.size() || keys.empty())
        throw DatasetError("O número de valores não corresponde aos campos de busca");
    Field& result = fieldByName(resultField);
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (state_ == DatasetState::Insert && static_cast<int>(i) == cur_) continue;
        if (rowMatches(rows_[i], keys, values, {})) return rows_[i].values[static_cast<size_t>(result.index())];
    }
    return {};
}

// --- editing -----------------------------------------------------------------------------------

void Dataset::setState(DatasetState s) {
    if (state_ == s) return;
    state_ = s;
    notify(DatasetChange::StateChanged);
}

void Dataset::updateRecord() {
    checkActive();
    if (inEditMode()) notify(DatasetChange::UpdateRecord, cur_);
}

void Dataset::setFieldValue(Field& f, text::Variant v) {
    auto& cell = row(cur_).values[static_cast<size_t>(f.index())];
    text::Variant old = std::move(cell);
    cell = std::move(v);
    if (f.onValidate) {
        try {
            f.onValidate(f);
        } catch (...) {
            row(cur_).values[static_cast<size_t>(f.index())] = std::move(old);
            throw;
        }
    }
    if (!f.isCalculated()) modified_ = true;
    if (f.fieldClass() == FieldClass::Blob || f.fieldClass() == FieldClass::Memo)
        blobModified_[static_cast<size_t>(f.index())] = 1;
    notify(DatasetChange::FieldChanged, cur_, &f);
    if (f.onChange) f.onChange(f);
}

void Dataset::beginInsert(bool append) {
    checkActive();
    if (!canModify()) readOnlyError();
    checkBrowseMode();
    if (events.beforeInsert) events.beforeInsert(*this);
    beforeInsertId_ = bookmark();
    int pos = append || cur_ < 0 ? static_cast<int>(rows_.size()) : cur_;
    Row r;
    r.values.assign(fields_.size(), text::Variant());
    r.id = nextId();
    rows_.insert(rows_.begin() + pos, std::move(r));
    cur_ = pos;
    bof_ = eof_ = false;
    editBackup_.clear();
    resetBlobFlags();
    modified_ = false;
    state_ = DatasetState::Insert;
    notify(DatasetChange::RowInserted, pos);
    notify(DatasetChange::CurrentChanged, pos);
    notify(DatasetChange::StateChanged);
    try {
        if (events.onNewRecord) events.onNewRecord(*this);
    } catch (...) {
        // A failing default takes the new row away again.
        rows_.erase(rows_.begin() + cur_);
        int back = indexOfId(beforeInsertId_);
        cur_ = back >= 0 ? back : std::min(pos, static_cast<int>(rows_.size()) - 1);
        state_ = DatasetState::Browse;
        modified_ = false;
        notify(DatasetChange::RowRemoved, pos);
        notify(DatasetChange::StateChanged);
        notify(DatasetChange::CurrentChanged, cur_);
        throw;
    }
    modified_ = false;
    if (events.afterInsert) events.afterInsert(*this);
    scrolled();
}

void Dataset::insert() { beginInsert(false); }
void Dataset::append() { beginInsert(true); }

void Dataset::edit() {
    checkActive();
    if (inEditMode()) return;
    if (rows_.empty()) {
        insert();
        return;
    }
    if (!canModify()) readOnlyError();
    if (events.beforeEdit) events.beforeEdit(*this);
    editBackup_ = row(cur_).values;
    modified_ = false;
    setState(DatasetState::Edit);
    if (events.afterEdit) events.afterEdit(*this);
}

void Dataset::post() {
    checkActive();
    if (!inEditMode()) return;
    updateRecord();
    if (!inEditMode()) return;
    if (events.beforePost) events.beforePost(*this);
    for (auto* f : fields_)
        if (f->required() && !f->isCalculated() && f->isNull())
            throw DatasetError("O campo '" + f->displayLabel() + "' deve ter um valor");
    Row& r = row(cur_);
    bool inserting = state_ == DatasetState::Insert;
    if (writesAtOnce()) {
        std::vector<RowWrite> w{{inserting ? UpdateKind::Insert : UpdateKind::Modify, &r.values,
                                 inserting ? nullptr : &editBackup_, r.stored.get()}};
        writeRows(w);
        r.stored = readBackOf(w[0]);
    } else if (cached_) {
        if (inserting) {
            r.status = UpdateStatus::Inserted;
            r.cacheSeq = ++cacheSeq_;
        } else if (r.status == UpdateStatus::Unmodified) {
            r.status = UpdateStatus::Modified;
            r.original = std::make_unique<std::vector<text::Variant>>(std::move(editBackup_));
            r.cacheSeq = ++cacheSeq_;
        }
    }
    editBackup_.clear();
    modified_ = false;
    resetBlobFlags();
    notify(DatasetChange::RowChanged, cur_);
    setState(DatasetState::Browse);
    if (events.afterPost) events.afterPost(*this);
}

void Dataset::cancel() {
    checkActive();
    if (!inEditMode()) return;
    if (events.beforeCancel) events.beforeCancel(*this);
    bool inserting = state_ == DatasetState::Insert;
    if (inserting) {
        int removed = cur_;
        rows_.erase(rows_.begin() + cur_);
        int back = indexOfId(beforeInsertId_);
        cur_ = back >= 0 ? back : std::min(removed, static_cast<int>(rows_.size()) - 1);
        notify(DatasetChange::RowRemoved, removed);
    } else {
        row(cur_).values = std::move(editBackup_);
        notify(DatasetChange::RowChanged, cur_);
    }
    editBackup_.clear();
    modified_ = false;
    resetBlobFlags();
    if (rows_.empty()) bof_ = eof_ = true;
    setState(DatasetState::Browse);
    if (inserting) notify(DatasetChange::CurrentChanged, cur_);
    if (events.afterCancel) events.afterCancel(*this);
    if (inserting) scrolled();
}

void Dataset::deleteRecord() {
    checkActive();
    if (state_ == DatasetState::Insert) {
        cancel();
        return;
    }
    if (rows_.empty()) emptyError();
    if (!canModify()) readOnlyError();
    updateRecord();
    if (events.beforeDelete) events.beforeDelete(*this);
    bool editing = state_ == DatasetState::Edit;
    Row& r = row(cur_);
    const auto& read = editing ? editBackup_ : r.values;  // the edit goes with the row
    if (writesAtOnce()) {
        std::vector<RowWrite> w{{UpdateKind::Delete, &read, &read, r.stored.get()}};
        writeRows(w);
    }
    if (editing) r.values = std::move(editBackup_);
    if (cached_ && r.status != UpdateStatus::Inserted) {
        DeletedRow d{std::move(r), cur_};
        if (!d.row.original) d.row.original = std::make_unique<std::vector<text::Variant>>(d.row.values);
        d.row.status = UpdateStatus::Deleted;
        d.row.cacheSeq = ++cacheSeq_;
        deleted_.push_back(std::move(d));
    }
    int removed = cur_;
    rows_.erase(rows_.begin() + cur_);
    if (cur_ >= static_cast<int>(rows_.size())) cur_ = static_cast<int>(rows_.size()) - 1;
    editBackup_.clear();
    modified_ = false;
    resetBlobFlags();
    bof_ = eof_ = rows_.empty();
    notify(DatasetChange::RowRemoved, removed);
    setState(DatasetState::Browse);
    notify(DatasetChange::CurrentChanged, cur_);
    if (events.afterDelete) events.afterDelete(*this);
    scrolled();
}

// --- update cache ------------------------------------------------------------------------------

void Dataset::setCachedUpdates(bool on) {
    if (on == cached_) return;
    if (updatesPending()) throw DatasetError("Há atualizações pendentes no cache");
    cached_ = on;
}

bool Dataset::updatesPending() const {
    if (!deleted_.empty()) return true;
    return std::any_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.status != UpdateStatus::Unmodified; });
}

UpdateStatus Dataset::updateStatus() const { return cur_ < 0 ? UpdateStatus::Unmodified : updateStatusAt(cur_); }

UpdateStatus Dataset::updateStatusAt(int r) const { return row(r).status; }

void Dataset::applyUpdates() {
    checkActive();
    if (!cached_) throw DatasetError("O conjunto de dados não usa atualizações em cache");
    checkBrowseMode();
    struct Entry {
        std::uint64_t seq;
        Row* row;
    };
    std::vector<Entry> work;
    for (auto& r : rows_)
        if (r.status != UpdateStatus::Unmodified) work.push_back({r.cacheSeq, &r});
    for (auto& d : deleted_) work.push_back({d.row.cacheSeq, &d.row});
    std::sort(work.begin(), work.end(), [](const Entry& a, const Entry& b) { return a.seq < b.seq; });
    std::vector<RowWrite> writes;
    writes.reserve(work.size());
    for (const auto& e : work) {
        const Row& r = *e.row;
        switch (r.status) {
        case UpdateStatus::Inserted: writes.push_back({UpdateKind::Insert, &r.values, nullptr, nullptr}); break;
        case UpdateStatus::Modified:
            writes.push_back({UpdateKind::Modify, &r.values, r.original.get(), r.stored.get(), r.storedPending.get()});
            break;
        case UpdateStatus::Deleted:
            writes.push_back(
                {UpdateKind::Delete, r.original.get(), r.original.get(), r.stored.get(), r.storedPending.get()});
            break;
        case UpdateStatus::Unmodified: break;
        }
    }
    if (writes.empty()) return;
    writeRows(writes);
    // What the rows hold now counts once the changes are committed (commitUpdates).
    for (size_t i = 0; i < work.size(); ++i)
        if (work[i].row->status != UpdateStatus::Deleted) work[i].row->storedPending = readBackOf(writes[i]);
}

std::unique_ptr<Dataset::StoredValues> Dataset::readBackOf(RowWrite& w) {
    if (w.readBack.empty()) return nullptr;
    return std::make_unique<StoredValues>(std::move(w.readBack));
}

void Dataset::commitUpdates() {
    checkActive();
    for (auto& r : rows_) {
        // A row written keeps what was read back after the write, or nothing: its new values are
        // what the database holds.
        if (r.status != UpdateStatus::Unmodified) r.stored = std::move(r.storedPending);
        r.storedPending.reset();
        r.status = UpdateStatus::Unmodified;
        r.original.reset();
        r.cacheSeq = 0;
    }
    deleted_.clear();
}

void Dataset::cancelUpdates() {
    checkActive();
    if (inEditMode()) cancel();
    Bookmark keep = bookmark();
    for (size_t i = rows_.size(); i-- > 0;) {
        Row& r = rows_[i];
        r.storedPending.reset();
        if (r.status == UpdateStatus::Inserted) {
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (r.status == UpdateStatus::Modified) {
            r.values = std::move(*r.original);
            r.original.reset();
            r.status = UpdateStatus::Unmodified;
            r.cacheSeq = 0;
        }
    }
    for (auto it = deleted_.rbegin(); it != deleted_.rend(); ++it) {
        Row r = std::move(it->row);
        r.storedPending.reset();
        r.values = std::move(*r.original);
        r.original.reset();
        r.status = UpdateStatus::Unmodified;
        r.cacheSeq = 0;
        int pos = std::min(it->position, static_cast<int>(rows_.size()));
        rows_.insert(rows_.begin() + pos, std::move(r));
    }
    deleted_.clear();
    int i = indexOfId(keep);
    cur_ = i >= 0 ? i : (rows_.empty() ? -1 : 0);
    bof_ = eof_ = rows_.empty();
    notify(DatasetChange::Reset);
    notify(DatasetChange::CurrentChanged, cur_);
}

void Dataset::refreshCurrentRow(const std::vector<std::pair<std::string, text::Variant>>& values) {
    checkActive();
    if (inEditMode()) throw DatasetError("O conjunto de dados '" + name_ + "' não está em modo de consulta");
    if (cur_ < 0) emptyError();
    // Every name is checked before the row changes, so a refusal leaves it whole.
    std::vector<int> indexes;
    indexes.reserve(values.size());
    for (const auto& [fieldName, value] : values) {
        const Field& f = fieldByName(fieldName);
        if (f.isCalculated()) throw DatasetError("O campo '" + f.name() + "' não é lido do banco de dados");
        indexes.push_back(f.index());
    }
    Row& r = row(cur_);
    std::vector<text::Variant> fresh = r.values;
    for (size_t i = 0; i < values.size(); ++i) fresh[static_cast<size_t>(indexes[i])] = values[i].second;
    normalize(fresh);
    for (int i : indexes) {
        const auto k = static_cast<size_t>(i);
        r.values[k] = fresh[k];
        if (r.original) (*r.original)[k] = fresh[k];
        // What was read back after a write of this field gives way to what was read now.
        for (auto* s : {r.stored.get(), r.storedPending.get()})
            if (s)
                s->erase(std::remove_if(s->begin(), s->end(), [i](const auto& e) { return e.first == i; }), s->end());
    }
    const auto sameAsRead = [&] {
        for (const Field* f : fields_) {
            const auto k = static_cast<size_t>(f->index());
            if (!f->isCalculated() && !(r.values[k] == (*r.original)[k])) return false;
        }
        return true;
    };
    if (r.status == UpdateStatus::Modified && sameAsRead()) {
        r.status = UpdateStatus::Unmodified;
        r.original.reset();
        r.cacheSeq = 0;
    }
    resetBlobFlags();
    notify(DatasetChange::RowChanged, cur_);
}

// --- views -------------------------------------------------------------------------------------

int Dataset::addListener(ChangeListener l) {
    listeners_.emplace_back(++listenerSeq_, std::move(l));
    return listenerSeq_;
}

void Dataset::removeListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& p) { return p.first == id; }),
                     listeners_.end());
}

void Dataset::disableControls() { ++disabled_; }

void Dataset::enableControls() {
    if (disabled_ == 0) return;
    if (--disabled_ == 0) {
        notify(DatasetChange::Reset);
        notify(DatasetChange::CurrentChanged, cur_);
    }
}

// --- MemTable ----------------------------------------------------------------------------------

void MemTable::openData() {
    for (const auto& d : fieldDefs())
        if (d.kind == FieldKind::Data)
            addColumn(d.name, d.cls == FieldClass::Unknown ? FieldClass::String : d.cls, d.size, d.precision, d.scale);
}

}  // namespace db
