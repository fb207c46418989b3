#include "hostdb/sequences.h"

#include "hostdb/host_connection.h"

namespace hostdb {
void createSequence(HostConnection&, const std::string&, std::int64_t) {}
}  // namespace hostdb
