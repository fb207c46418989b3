#pragma once
// The demo's PIX keys and supplier bank data (see demo_pix.cpp); loaded by loadDemo inside its
// transaction, after the other demo rows.
namespace hostdb {
class HostConnection;
}

namespace hostdb::schema {

void loadPixDemo(HostConnection& connection, double today);

}  // namespace hostdb::schema
