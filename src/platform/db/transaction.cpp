#include "platform/db/transaction.h"

namespace db {

TransactionGuard::TransactionGuard(Database& db) : db_(db) {
    if (!db_.inTransaction()) {
        db_.startTransaction();
        started_ = true;
    }
}

TransactionGuard::~TransactionGuard() {
    if (!started_ || done_) return;
    try {
        if (db_.inTransaction()) db_.rollback();
    } catch (...) {
        // The error that brought us here is the one to report.
    }
}

void TransactionGuard::commit() {
    if (started_ && !done_ && db_.inTransaction()) db_.commit();
    done_ = true;
}

void TransactionGuard::rollback() {
    const bool mine = started_ && !done_;
    done_ = true;
    if (mine && db_.inTransaction()) db_.rollback();
}

namespace {
Database& databaseOf(Query& q) {
    if (!q.database()) throw DatasetError("O conjunto de dados '" + q.name() + "' não tem banco de dados");
    return *q.database();
}
}  // namespace

void saveRecord(Query& q, const std::function<void()>& beforeCommit) {
    Database& db = databaseOf(q);
    try {
        TransactionGuard t(db);
        q.post();
        q.applyUpdates();
        if (beforeCommit) beforeCommit();
        t.commit();
    } catch (...) {
        // Rolled back by the guard; the row goes back to edit with what the user typed.
        try {
            q.edit();
        } catch (...) {}
        throw;
    }
    q.commitUpdates();
}

void deleteRecord(Query& q, const std::function<void()>& beforeCommit) {
    Database& db = databaseOf(q);
    try {
        TransactionGuard t(db);
        q.deleteRecord();
        q.applyUpdates();
        if (beforeCommit) beforeCommit();
        t.commit();
    } catch (...) {
        try {
            q.cancelUpdates();
        } catch (...) {}
        throw;
    }
    q.commitUpdates();
}

}  // namespace db
