#pragma once
// The demo's Bradesco PagFor rows (see demo_pagfor.cpp); loaded by loadDemo inside its
// transaction, after the other demo rows.
namespace hostdb {
class HostConnection;
}

namespace hostdb::schema {

void loadPagForDemo(HostConnection& connection, double today);

}  // namespace hostdb::schema
