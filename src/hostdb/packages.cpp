#include "hostdb/packages.h"

#include "hostdb/host_connection.h"

namespace hostdb {
void registerPackages(HostConnection&) {}
}  // namespace hostdb
