#pragma once
// Transactions around a save, and the save and delete of a detail screen's row.
#include <functional>

#include "platform/db/database.h"
#include "platform/db/query.h"

namespace db {

// Starts a transaction when none is open (else joins the open one). Unless commit() ran, the
// destructor rolls back whatever transaction is open then.
class TransactionGuard {
public:
    explicit TransactionGuard(Database& db);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    void commit();  // commits when a transaction is open (one the caller opened too)
    void rollback();
    bool startedHere() const { return started_; }

private:
    Database& db_;
    bool started_ = false;
    bool done_ = false;
};

// Saving the current row: in one transaction post, apply the cached updates, run beforeCommit,
// commit. On any error roll back, put the row back into edit with its values, re-raise. After
// success the cache is emptied.
void saveRecord(Query& q, const std::function<void()>& beforeCommit = {});

// Deleting the current row: in one transaction delete, apply, run beforeCommit, commit. On any
// error roll back, cancel the cached updates, re-raise. After success the cache is emptied.
void deleteRecord(Query& q, const std::function<void()>& beforeCommit = {});

}  // namespace db
