#pragma once
// The server's side of the dialect target: the korva_sql schema (see dialect.cpp).
namespace hostdb::server {

// A script of statements that creates or replaces the schema korva_sql; run once per database.
const char* dialectScript();
// The stored routines the server has so far (in their schemas), run after the tables exist.
const char* packagesScript();

}  // namespace hostdb::server
