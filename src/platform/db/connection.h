#pragma once
// The seam between the dataset layer and whatever database answers it.
// The stand-in host database implements it; a real driver could too.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text/variant.h"

namespace db {

// What a column holds, as the database declares it.
enum class ColumnClass { Unknown, Integer, Float, Text, DateTime, Date, Memo, Blob };

struct ColumnInfo {
    std::string name;  // as the database reports it (unquoted names in upper case)
    ColumnClass cls = ColumnClass::Unknown;
    int size = 0;       // declared text length, 0 when unknown
    int precision = 0;  // declared digits of a number in all, 0 when unknown or unconstrained
    int scale = 0;      // declared digits after the point
};

// Any failure of the database: the message is the engine's raw text.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Statement {
public:
    virtual ~Statement() = default;

    // Parameters in order of first appearance; a name is "" for a positional one.
    virtual int parameterCount() const = 0;
    virtual std::string parameterName(int index) const = 0;        // index from 0
    virtual void bind(int index, const text::Variant& value) = 0;  // index from 0
    // Binds every parameter of that name (case-insensitive); false when there is none.
    virtual bool bind(const std::string& name, const text::Variant& value) = 0;
    virtual void clearBindings() = 0;

    // Runs up to the next row; false when there is none (or the statement returns no rows).
    virtual bool step() = 0;
    virtual int columnCount() const = 0;
    virtual ColumnInfo column(int index) const = 0;
    virtual text::Variant value(int index) const = 0;
    // Back to before the first step, bindings kept.
    virtual void reset() = 0;
    // Rows written by the last step of an INSERT, UPDATE or DELETE.
    virtual std::int64_t rowsAffected() const = 0;
};

// Where a query's result column comes from: a table's column read as it is stored, or (both
// empty) an expression. The table is named as the statements name it ("KORVA_FIN.BANCO").
struct ColumnOrigin {
    std::string table;
    std::string column;
};

// What a statement that runs text a user wrote may touch: it reads, and reads only these.
struct ReadScope {
    std::vector<std::string> tables;     // tables and views, as the database names them
    std::vector<std::string> functions;  // functions with effects (stored procedures, sequences)
};

class Connection {
public:
    virtual ~Connection() = default;

    // Exactly one statement; a second one in the text is an error.
    virtual std::unique_ptr<Statement> prepare(const std::string& sql) = 0;

    // A query that can only read what `scope` holds: a write, ATTACH, PRAGMA, a transaction, a
    // table or a function with effects outside the scope is refused here, whatever the text's
    // quoting. A connection that cannot guard a statement refuses them all.
    virtual std::unique_ptr<Statement> prepareReadOnly(const std::string& sql, const ReadScope& scope) {
        (void)sql;
        (void)scope;
        throw DatabaseError("this database cannot run a statement read-only");
    }
    // What a query reads and calls: the scope of the statements that only narrow it.
    virtual ReadScope readScopeOf(const std::string& sql) {
        (void)sql;
        throw DatabaseError("this database cannot tell what a statement reads");
    }

    // The origin of each result column of a query, in order, without running it; nothing when
    // the database cannot tell.
    virtual std::optional<std::vector<ColumnOrigin>> columnOrigins(const std::string& sql) {
        (void)sql;
        return std::nullopt;
    }

    // Outside a transaction every statement commits on its own. A transaction is begun for
    // writing: it waits for another writer as long as the database waits for a lock.
    virtual void beginTransaction() = 0;
    // Whether a query can lock the rows it reads for the transaction (SELECT ... FOR UPDATE): a
    // database whose write transaction holds the whole database, as the stand-in's, needs not.
    virtual bool locksRows() const { return false; }
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // The database user of this session.
    virtual std::string userName() const = 0;
};

}  // namespace db
