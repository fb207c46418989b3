#pragma once
// Oracle sequences: values never roll back with a transaction.
#include <sqlite3.h>

#include <cstdint>
#include <exception>
#include <string>
#include <unordered_map>

namespace hostdb {
class HostConnection;

// oracleName as the statements write it, e.g. "KORVA_FIN.SQ_CONTRATO_CAMBIO". A sequence that
// already exists keeps its value.
void createSequence(HostConnection& connection, const std::string& oracleName, std::int64_t start = 1);

// The start of the message of a NEXTVAL on a sequence that does not exist.
inline constexpr const char* kMissingSequence = "ORA-02289: sequence does not exist";
bool isMissingSequence(const std::exception& error);

// Per-connection bookkeeping behind NEXTVAL. The counters live in a table of the database file, so
// they survive a reopen; a value handed out is also remembered here, so that a rollback of the
// caller's transaction (which takes the table back) never lets it be handed out again.
class SequenceState {
public:
    explicit SequenceState(sqlite3* db);
    ~SequenceState();
    SequenceState(const SequenceState&) = delete;
    SequenceState& operator=(const SequenceState&) = delete;

    std::int64_t next(const std::string& name);  // throws std::runtime_error (kMissingSequence ...)
    // Writes the remembered values back after a rollback; only outside a transaction.
    void restoreAfterRollback();
    bool needsRestore() const { return rolledBack_ && !handedOut_.empty(); }

private:
    std::string resolve(const std::string& name);
    sqlite3* db_;
    bool rolledBack_ = false;
    std::unordered_map<std::string, std::int64_t> handedOut_;  // name -> next value not yet handed out
    std::unordered_map<std::string, std::string> names_;       // as written -> as stored
};

}  // namespace hostdb
