#pragma once
// The modify, insert and delete statements that write a dataset's cached rows.
// ":FIELD" takes the row's new value, ":OLD_FIELD" the value read from the database.
// A statement that is empty or only comments writes nothing.
#include "platform/text/string_list.h"

namespace db {

class UpdateSql {
public:
    UpdateSql() = default;
    UpdateSql(const UpdateSql&) = delete;
    UpdateSql& operator=(const UpdateSql&) = delete;

    text::StringList& modifySql() { return modify_; }
    text::StringList& insertSql() { return insert_; }
    text::StringList& deleteSql() { return delete_; }
    const text::StringList& modifySql() const { return modify_; }
    const text::StringList& insertSql() const { return insert_; }
    const text::StringList& deleteSql() const { return delete_; }

private:
    text::StringList modify_, insert_, delete_;
};

}  // namespace db
