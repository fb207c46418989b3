#pragma once
// Registration of the stand-ins, one function per schema.
#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace hostdb {
class HostConnection;
}

namespace hostdb::packages {

class Call;

void registerKorva(HostConnection& connection);
void registerErro(HostConnection& connection);
// The user text for a raw error message (the raw text when nothing better is known).
std::string userMessage(const std::string& raw);
void registerKorvaFis(HostConnection& connection);
void registerKorvaMat(HostConnection& connection);
void registerKorvaFin(HostConnection& connection);
// The value of an index on a day (see KORVA_FIN.VALOR_INDICE).
double valorIndice(Call& call, std::int64_t index, double day);
void registerTituloPagar(HostConnection& connection);
void registerDbmsSession(HostConnection& connection);
void registerCustoTitulo(HostConnection& connection);
// The receipts' formatting of taxpayer numbers and texts of the selected titles.
void registerRecibo(HostConnection& connection);
// A receivable's open amount and an incoming nota's purchase orders, for a title's compensations.
void registerCompensacao(HostConnection& connection);

// Every stand-in, and the session's private tables (see schema::sessionTables).
void registerAll(HostConnection& connection);

}  // namespace hostdb::packages
