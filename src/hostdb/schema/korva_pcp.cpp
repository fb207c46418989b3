// Schema KORVA_PCP: production's device settings, as far as the payment screens see them: the
// barcode reader's serial port of each company's workstations.
#include "hostdb/schema/catalog.h"

namespace hostdb::schema {

namespace {

const char* const kTables = R"(
-- One row a company and workstation (ESTACAO in upper case). The scale's own columns, which the
-- table is named after, are not read by the library.
CREATE TABLE KORVA_PCP__PARAMETRO_BALANCA (
    CODIGO_EMPRESA         NUMBER(4) NOT NULL,
    ESTACAO                VARCHAR2(60) NOT NULL,
    PORTA_LEITOR           VARCHAR2(100),
    BITS_SEGUNDOS_LEITOR   NUMBER(6),
    BITS_DADOS_LEITOR      NUMBER(2),
    BITS_PARADA_LEITOR     NUMBER(3,1),
    PARIDADE_LEITOR        VARCHAR2(20),
    CONTROLE_FLUXO_LEITOR  VARCHAR2(20),
    PRIMARY KEY (CODIGO_EMPRESA, ESTACAO)
);
)";

}  // namespace

const SchemaDdl& korvaPcp() {
    static const SchemaDdl ddl{"KORVA_PCP", kTables, "", {}};
    return ddl;
}

}  // namespace hostdb::schema
