#pragma once
// The demo's barcode types with the positions of their fields in the FEBRABAN boleto barcode
// and typeable line (see demo_codbar.cpp); loaded by loadDemo inside its transaction, after the
// bank register.
namespace hostdb {
class HostConnection;
}

namespace hostdb::schema {

void loadCodBarDemo(HostConnection& connection);

}  // namespace hostdb::schema
