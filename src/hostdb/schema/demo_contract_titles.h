#pragma once
// The demo's contracts with several payable titles (see demo_contract_titles.cpp); loaded by
// loadDemo inside its transaction, last.
namespace hostdb {
class HostConnection;
}

namespace hostdb::schema {

void loadContractTitlesDemo(HostConnection& connection, double today);

}  // namespace hostdb::schema
