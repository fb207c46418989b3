#include "hostdb/packages.h"

#include "hostdb/packages/registry.h"

namespace hostdb {
void registerPackages(HostConnection& connection) { packages::registerAll(connection); }
}  // namespace hostdb
