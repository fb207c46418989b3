#pragma once
#include <cstdint>

namespace hostdb {
class HostConnection;
}

namespace hostdb::schema {
struct Sequence;

// Every schema's tables, the session tables and the views in one transaction, then the sequences.
void create(HostConnection& connection);
// Creates every sequence, or moves it on, so that it starts after the highest key its table holds.
void restartSequences(HostConnection& connection);
std::int64_t nextFreeKey(HostConnection& connection, const Sequence& sequence);

// The demo database (see demo_data.cpp).
void loadDemo(HostConnection& connection);

}  // namespace hostdb::schema
