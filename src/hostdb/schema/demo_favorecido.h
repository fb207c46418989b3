#pragma once
// The demo's payees, incoming invoices, compensations, conversion and cancelled settlements of
// company 3 (see demo_favorecido.cpp); loaded by loadDemo inside its transaction, after the
// contracts' titles.
namespace hostdb {
class HostConnection;
}

namespace hostdb::schema {

void loadFavorecidoDemo(HostConnection& connection, double today);

}  // namespace hostdb::schema
