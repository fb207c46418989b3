#pragma once
// The demo's titles for the instalment generator (see demo_parcelas.cpp); loaded by loadDemo
// inside its transaction, after the other demo rows.
namespace hostdb {
class HostConnection;
}

namespace hostdb::schema {

void loadInstalmentsDemo(HostConnection& connection, double today);

}  // namespace hostdb::schema
