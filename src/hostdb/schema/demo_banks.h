#pragma once
// The demo's bank register: every bank's cheque layout and electronic-payment settings, boleto
// homologations, statement mappings, financial products offered and barcode types (see
// demo_banks.cpp); loaded by loadDemo inside its transaction, after the accounts and products.
namespace hostdb {
class HostConnection;
}

namespace hostdb::schema {

void loadBanksDemo(HostConnection& connection);

}  // namespace hostdb::schema
