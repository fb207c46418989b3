#pragma once
// A dataset read by a SQL statement on a database, written back through an update object.
#include <cstdint>
#include <optional>

#include "platform/db/dataset.h"
#include "platform/db/params.h"
#include "platform/db/row_check.h"
#include "platform/db/update_sql.h"
#include "platform/text/string_list.h"

namespace db {

class Database;

class Query : public Dataset {
public:
    explicit Query(Database* db = nullptr);
    ~Query() override;

    Database* database() const { return db_; }
    void setDatabase(Database* db);

    // SQL as lines; changing it closes the query and reads the parameters again, keeping the
    // values of those whose names remain.
    text::StringList& sql() { return sql_; }
    const text::StringList& sql() const { return sql_; }
    void setSql(std::string_view text) { sql_.setText(text); }

    Params& params() { return params_; }
    const Params& params() const { return params_; }
    Param& paramByName(std::string_view name) { return params_.byName(name); }

    // Not owned; must outlive its use by this query.
    void setUpdateObject(UpdateSql* u) { update_ = u; }
    UpdateSql* updateObject() const { return update_; }

    // Runs a statement that returns no rows; every statement outside a transaction commits on
    // its own.
    void execSql();
    std::int64_t rowsAffected() const { return rowsAffected_; }

    bool canModify() const override { return cachedUpdates() || update_ != nullptr; }

    // Opens only as a query that reads within `scope` (its text carries what a user wrote).
    void setReadScope(std::optional<ReadScope> scope) { readScope_ = std::move(scope); }

protected:
    void openData() override;
    void writeRows(std::vector<RowWrite>& rows) override;
    bool writesAtOnce() const override { return !cachedUpdates() && update_ != nullptr; }

private:
    friend class Database;
    // A row statement as the check before a write understands it: the stored row's alias in its
    // reading, and for each column the statement writes from a field, the expression that reads
    // the stored row as the query read that field.
    struct Compared {
        std::string expression;
        int field;
    };
    struct CheckedStatement {
        RowStatement statement;
        std::string alias;
        std::vector<Compared> compared;
    };
    void sqlChanged();
    Connection& connection() const;
    const text::StringList& statementOf(UpdateKind kind) const;
    [[noreturn]] void cannotCheck(const std::string& why) const;
    std::optional<std::vector<RowStatement>> rowStatementsOf(UpdateKind kind) const;
    std::vector<CheckedStatement> checksOf(const std::vector<RowStatement>& statements);
    CheckedStatement checkedStatement(const RowStatement& s);
    std::string readingOf(const Field& f, const std::string& column, const RowStatement& s, const std::string& alias);
    const std::optional<std::vector<ColumnOrigin>>& origins();
    const std::optional<SelectList>& selectList();
    void bindRow(Statement& st, const ParsedSql& p, const std::vector<text::Variant>& values,
                 const std::vector<text::Variant>* old) const;
    void checkStored(const RowWrite& w, const CheckedStatement& check);
    void readBack(RowWrite& w, const std::vector<CheckedStatement>& modify);
    void writeRow(const RowWrite& w);

    Database* db_ = nullptr;
    text::StringList sql_;
    Params params_;
    UpdateSql* update_ = nullptr;
    std::int64_t rowsAffected_ = -1;
    std::optional<ReadScope> readScope_;
    bool originsRead_ = false;
    std::optional<std::vector<ColumnOrigin>> origins_;
    bool selectRead_ = false;
    std::optional<SelectList> select_;
};

}  // namespace db
