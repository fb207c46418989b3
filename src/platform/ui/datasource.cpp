#include "platform/ui/datasource.h"

#include <algorithm>

#include "platform/ui/guard.h"
#include "platform/ui/widgets.h"

namespace ui {

DataSource::DataSource(QObject* parent, const QString& name, db::Dataset* dataset)
    : QObject(parent), Control(this, "TDataSource") {
    declare(this, name);
    setDataset(dataset);
}

DataSource::~DataSource() {
    // Freed with its screen, the controls beside it may be going as well (a parent deleting its
    // children, siblings already gone): they are let go without showing anything again.
    for (FieldLink* l : links_) l->source_ = nullptr;
    links_.clear();
    setDataset(nullptr);
}

void DataSource::setDataset(db::Dataset* ds) {
    if (ds_ == ds) return;
    if (ds_) ds_->removeListener(listenId_);
    ds_ = ds;
    if (ds_) listenId_ = ds_->addListener([this](const db::DatasetChange& c) { changed(c); });
    changed(db::DatasetChange{db::DatasetChange::Reset});
}

int DataSource::addListener(Listener l) {
    listeners_.emplace_back(++listenerSeq_, std::move(l));
    return listenerSeq_;
}

void DataSource::removeListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](auto& p) { return p.first == id; }),
                     listeners_.end());
}

void DataSource::changed(const db::DatasetChange& c) {
    if (c.kind == db::DatasetChange::Destroyed) {
        ds_ = nullptr;
        listenId_ = 0;
    }
    // UpdateRecord must reach the links even when it throws: a refused text stops the post.
    auto links = links_;
    for (FieldLink* l : links) l->changed(c);
    auto listeners = listeners_;
    for (auto& [id, l] : listeners) l(c);
}

FieldLink::FieldLink(std::function<void()> load, std::function<void()> save)
    : load_(std::move(load)), save_(std::move(save)) {}

FieldLink::~FieldLink() {
    // The control is going away (its parent may be half deleted): nothing more to show.
    load_ = nullptr;
    setDataSource(nullptr);
}

void FieldLink::setDataSource(DataSource* s) {
    if (source_ == s) return;
    if (source_)
        source_->links_.erase(std::remove(source_->links_.begin(), source_->links_.end(), this), source_->links_.end());
    source_ = s;
    if (source_) source_->links_.push_back(this);
    reload();
}

void FieldLink::setDataField(std::string name) {
    fieldName_ = std::move(name);
    reload();
}

db::Dataset* FieldLink::dataset() const { return source_ ? source_->dataset() : nullptr; }

db::Field* FieldLink::field() const {
    db::Dataset* ds = dataset();
    if (!ds || !ds->active() || fieldName_.empty()) return nullptr;
    return ds->findField(fieldName_);
}

bool FieldLink::canModify() const {
    db::Field* f = field();
    db::Dataset* ds = dataset();
    if (!f || f->readOnly() || !ds->canModify()) return false;
    return ds->inEditMode() || source_->AutoEdit;
}

bool FieldLink::beginEdit() {
    if (!canModify()) return false;
    db::Dataset* ds = dataset();
    if (ds->inEditMode()) return true;
    return guard([&] { ds->edit(); }) && ds->inEditMode();
}

void FieldLink::updateRecord() {
    if (!modified_ || saving_ || !field()) return;
    saving_ = true;
    struct Reset {
        bool& b;
        ~Reset() { b = false; }
    } reset{saving_};
    save_();
    modified_ = false;
}

void FieldLink::reload() {
    modified_ = false;
    if (load_) load_();
}

void FieldLink::changed(const db::DatasetChange& c) {
    using K = db::DatasetChange;
    switch (c.kind) {
    case K::UpdateRecord: updateRecord(); break;
    case K::FieldChanged:
        if (saving_) break;  // our own write coming back
        if (!c.field || c.field == field()) reload();
        break;
    case K::RowChanged:
        if (dataset() && c.row != dataset()->currentRow()) break;
        if (!saving_) reload();
        break;
    case K::RowInserted:
    case K::RowRemoved: break;
    default:
        if (!saving_) reload();
        break;
    }
}

}  // namespace ui
