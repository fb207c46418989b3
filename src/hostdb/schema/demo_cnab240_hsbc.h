#pragma once
// The demo's Bradesco CNAB 240 and HSBC rows (see demo_cnab240_hsbc.cpp); loaded by loadDemo
// inside its transaction, after the other demo rows.
namespace hostdb {
class HostConnection;
}

namespace hostdb::schema {

void loadCnab240HsbcDemo(HostConnection& connection, double today);

}  // namespace hostdb::schema
