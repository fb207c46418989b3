#pragma once
// The demo's modality rows at the paying banks whose modality list the host keeps (see
// demo_bancos_lista.cpp); loaded by loadDemo inside its transaction, after the payment modalities.
namespace hostdb {
class HostConnection;
}

namespace hostdb::schema {

void loadBancosListaDemo(HostConnection& connection, double today);

}  // namespace hostdb::schema
