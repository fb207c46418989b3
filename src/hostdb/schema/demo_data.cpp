#include "hostdb/schema/create.h"
#include "hostdb/host_connection.h"
namespace hostdb::schema {
void loadDemo(HostConnection& conn) { restartSequences(conn); }
}
