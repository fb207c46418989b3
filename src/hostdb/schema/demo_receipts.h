#pragma once
// The demo's receipted titles (see demo_receipts.cpp); loaded by loadDemo after the payables.
namespace hostdb {
class HostConnection;
}

namespace hostdb::schema {

void loadReceiptsDemo(HostConnection& connection, double today);

}  // namespace hostdb::schema
