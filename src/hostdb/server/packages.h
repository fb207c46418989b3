#pragma once
// The host's stored packages as server functions (packages.cpp).
namespace hostdb::server {

// Creates or replaces every package function of the host's schemas and the dictionary view;
// run after the tables exist.
const char* storedPackagesScript();

}  // namespace hostdb::server
