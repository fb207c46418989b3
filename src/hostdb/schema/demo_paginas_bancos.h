#pragma once
// The demo rows of the bank pages of the payment-modality screen (see demo_paginas_bancos.cpp);
// loaded by loadDemo inside its transaction, after the demo's payment modalities.
namespace hostdb {
class HostConnection;
}

namespace hostdb::schema {

void loadPaginasBancosDemo(HostConnection& connection, double today);

}  // namespace hostdb::schema
