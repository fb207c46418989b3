#pragma once
// The demo's payment modalities (see demo_modalidades.cpp); loaded by loadDemo inside its
// transaction, after the other demo rows.
namespace hostdb {
class HostConnection;
}

namespace hostdb::schema {

void loadModalidadesDemo(HostConnection& connection, double today);

}  // namespace hostdb::schema
