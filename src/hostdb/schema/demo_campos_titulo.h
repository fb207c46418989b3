#pragma once
// The demo rows the title detail's field lookups need (see demo_campos_titulo.cpp); loaded by
// loadDemo inside its transaction, after the other demo rows.
namespace hostdb {
class HostConnection;
}

namespace hostdb::schema {

void loadTitleFieldsDemo(HostConnection& connection, double today);

}  // namespace hostdb::schema
