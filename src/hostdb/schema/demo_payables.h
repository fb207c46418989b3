#pragma once
// The demo's payable titles, their payments, approvals and users (see demo_payables.cpp); loaded
// by loadDemo inside its transaction, after the contracts.
namespace hostdb {
class HostConnection;
}

namespace hostdb::schema {

void loadPayablesDemo(HostConnection& connection, double today);

}  // namespace hostdb::schema
