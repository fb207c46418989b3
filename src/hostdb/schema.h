#pragma once
// The host's tables, views and sequences, and the demo data.
namespace hostdb {
class HostConnection;
void createSchema(HostConnection& connection);
void loadDemoData(HostConnection& connection);
}  // namespace hostdb
