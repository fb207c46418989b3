#pragma once
// Binding of controls to dataset fields. A data source stands between a dataset and the
// controls bound to it (and may put the dataset into edit when the user starts typing); each
// data-aware control keeps a field link to one field of the source's dataset.
#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/ui/control.h"

namespace ui {

class FieldLink;

class DataSource : public QObject, public Control {
public:
    explicit DataSource(QObject* parent, const QString& name = {}, db::Dataset* dataset = nullptr);
    ~DataSource() override;

    db::Dataset* dataset() const { return ds_; }
    void setDataset(db::Dataset* ds);
    // Typing into a bound control puts a browsing dataset into edit.
    bool AutoEdit = true;

    // Views other than field links (grids) listen here.
    using Listener = std::function<void(const db::DatasetChange&)>;
    int addListener(Listener l);
    void removeListener(int id);

private:
    friend class FieldLink;
    void changed(const db::DatasetChange& c);
    db::Dataset* ds_ = nullptr;
    int listenId_ = 0;
    std::vector<FieldLink*> links_;
    std::vector<std::pair<int, Listener>> listeners_;
    int listenerSeq_ = 0;
};

// What a data-aware control keeps: its source and field, and whether it holds text that the
// field does not have yet.
class FieldLink {
public:
    // load: show the field's value; save: write the control's text into the field (may throw).
    FieldLink(std::function<void()> load, std::function<void()> save);
    ~FieldLink();
    FieldLink(const FieldLink&) = delete;
    FieldLink& operator=(const FieldLink&) = delete;

    void setDataSource(DataSource* s);
    DataSource* dataSource() const { return source_; }
    void setDataField(std::string name);
    const std::string& dataField() const { return fieldName_; }
    db::Field* field() const;
    db::Dataset* dataset() const;

    // Whether the user may change the field now (the dataset active, modifiable, in edit or
    // allowed to enter it, the field writable).
    bool canModify() const;
    // Before the user changes the control: puts the dataset into edit when needed. False (and
    // nothing changed) when the control must not take the change; a failing edit goes to the
    // global handler.
    bool beginEdit();
    // The control's text now differs from the field.
    void setModified() { modified_ = true; }
    bool modified() const { return modified_; }
    // Writes pending text into the field (throws when the field refuses it; the text stays).
    void updateRecord();
    // Shows the field's value again, dropping pending text.
    void reload();

private:
    friend class DataSource;
    void changed(const db::DatasetChange& c);
    std::function<void()> load_, save_;
    DataSource* source_ = nullptr;
    std::string fieldName_;
    bool modified_ = false;
    bool saving_ = false;
};

}  // namespace ui
