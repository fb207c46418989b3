#include "hostdb/schema.h"

#include "hostdb/schema/create.h"

namespace hostdb {
void createSchema(HostConnection& connection) { schema::create(connection); }
void loadDemoData(HostConnection& connection) { schema::loadDemo(connection); }
}  // namespace hostdb
