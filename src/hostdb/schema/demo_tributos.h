#pragma once
// The demo's bills and taxes with barcode (see demo_tributos.cpp); loaded by loadDemo inside its
// transaction, after the other demo rows.
namespace hostdb {
class HostConnection;
}

namespace hostdb::schema {

void loadTributosDemo(HostConnection& connection);

}  // namespace hostdb::schema
