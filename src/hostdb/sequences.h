#pragma once
// Oracle sequences: values never roll back with a transaction.
#include <cstdint>
#include <string>

namespace hostdb {
class HostConnection;
// oracleName as the statements write it, e.g. "KORVA_FIN.SQ_CONTRATO_CAMBIO".
void createSequence(HostConnection& connection, const std::string& oracleName, std::int64_t start = 1);
}  // namespace hostdb
