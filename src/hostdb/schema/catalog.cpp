#include "hostdb/schema/catalog.h"

#include <regex>
#include <set>

namespace hostdb::schema {

const std::vector<const SchemaDdl*>& all() {
    static const std::vector<const SchemaDdl*> schemas{&korva(),    &korvaFis(), &korvaGer(), &korvaFin(),
                                                       &korvaVen(), &korvaMat(), &korvaRh(),  &korvaAcad(), &korvaPec(), &korvaPcp()};
    return schemas;
}

namespace {

// The key lists that screens fill before queries with IN sub-selects, kept apart by CHAVE. Private
// to the connection, as an Oracle temporary table: two users printing receipts under the same
// key never see each other's keys.
std::string keyList(bool temporary) {
    const std::string schema = temporary ? "temp." : "main.";
    return (temporary ? "CREATE TEMP TABLE IF NOT EXISTS " : "CREATE TABLE IF NOT EXISTS ") + std::string(R"(KORVA__CLAUSULA_IN (
    CHAVE      NUMBER(15),
    NUMERO     NUMBER,
    DATA       DATE,
    CARACTER   VARCHAR2(4000)
);
CREATE INDEX IF NOT EXISTS )") + schema + "KORVA__CLAUSULA_IN_CHAVE ON KORVA__CLAUSULA_IN (CHAVE);\n";
}

}  // namespace

std::string sessionTables(bool temporary) {
    const std::string create = temporary ? "CREATE TEMP TABLE IF NOT EXISTS " : "CREATE TABLE IF NOT EXISTS ";
    const std::string inconsistency = R"( (
    CODIGO_EMPRESA  NUMBER(4),
    DATA            DATE,
    CHAVE           NUMBER(15),
    ESPECIE         VARCHAR2(10),
    DOCUMENTO       VARCHAR2(30),
    DESCRICAO_ERRO  VARCHAR2(4000)
);
)";
    // Session parameters the host hands to the library (rows named "*BDE*..."); the accounting
    // inconsistencies recorded for the session, and those its last check found.
    return create + R"(KORVA__KORVA_SESSION (
    NAME     VARCHAR2(100) NOT NULL,
    N_VALUE  NUMBER,
    C_VALUE  VARCHAR2(4000)
);
)" + create +
           "KORVA_FIS__INCONSISTENCIA_CONTABILIZACAO" + inconsistency + create + "KORVA_FIS__INCONSISTENCIA_PENDENTE" +
           inconsistency + keyList(temporary);
}

bool isSessionTable(std::string_view schema, std::string_view name) {
    static const std::set<std::string, std::less<>> names = [] {
        std::set<std::string, std::less<>> out;
        const std::string ddl = sessionTables(false);
        static const std::regex table(R"(CREATE TABLE IF NOT EXISTS ([A-Z_]+__[A-Z_]+))");
        for (std::sregex_iterator it(ddl.begin(), ddl.end(), table), end; it != end; ++it) out.insert((*it)[1].str());
        return out;
    }();
    return names.count(std::string(schema) + "__" + std::string(name)) > 0;
}

}  // namespace hostdb::schema
