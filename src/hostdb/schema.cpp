#include "hostdb/schema.h"

#include "hostdb/host_connection.h"

namespace hostdb {
void createSchema(HostConnection&) {}
void loadDemoData(HostConnection&) {}
}  // namespace hostdb
