#include "hostdb/packages/registry.h"

#include "hostdb/host_connection.h"
#include "hostdb/schema/catalog.h"
#include "hostdb/schema/column_types.h"

namespace hostdb::packages {

void registerAll(HostConnection& connection) {
    registerKorva(connection);
    registerErro(connection);
    registerKorvaFis(connection);
    registerKorvaMat(connection);
    registerKorvaFin(connection);
    registerTituloPagar(connection);
    registerDbmsSession(connection);
    registerCustoTitulo(connection);
    registerRecibo(connection);
    registerCompensacao(connection);
    connection.executeNative(schema::sessionTables(true));
    schema::enforceColumnTypes(connection, "temp");
}

}  // namespace hostdb::packages
