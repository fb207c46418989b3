// Schema KORVA_GER: budget codes (commitments) and cost objects.
#include "hostdb/schema/catalog.h"

namespace hostdb::schema {

namespace {

const char* const kTables = R"(
-- TIPO: 'D' Despesas, 'I' Não Operacionais, others.
CREATE TABLE KORVA_GER__GRUPO_EMPENHO (
    ID_GRUPO_EMPENHO  NUMBER(6) NOT NULL PRIMARY KEY,
    DESCRICAO         VARCHAR2(60),
    TIPO              CHAR(1)
);

-- With the unified chart a budget code is a ledger-account number.
CREATE TABLE KORVA_GER__EMPENHO (
    CODIGO_EMPENHO           NUMBER(10) NOT NULL PRIMARY KEY,
    DESCRICAO                VARCHAR2(60),
    ATIVO                    NUMBER(1) DEFAULT 1,
    TIPO_EMPENHO_FINANCEIRO  NUMBER(1) DEFAULT 1,
    ID_GRUPO_EMPENHO         NUMBER(6) REFERENCES KORVA_GER__GRUPO_EMPENHO (ID_GRUPO_EMPENHO)
);

CREATE TABLE KORVA_GER__OBJETO_CUSTO (
    CODIGO_OBJETO_CUSTO  NUMBER(10) NOT NULL PRIMARY KEY,
    DESCRICAO            VARCHAR2(60),
    ATIVO                NUMBER(1) DEFAULT 1
);

-- Cost objects a budget code may use in a company.
CREATE TABLE KORVA_GER__EMPENHO_CONTA (
    CODIGO_EMPENHO       NUMBER(10) NOT NULL REFERENCES KORVA_GER__EMPENHO (CODIGO_EMPENHO),
    CODIGO_EMPRESA       NUMBER(4) NOT NULL REFERENCES KORVA_FIS__EMPRESA (CODIGO_EMPRESA),
    CODIGO_OBJETO_CUSTO  NUMBER(10) NOT NULL REFERENCES KORVA_GER__OBJETO_CUSTO (CODIGO_OBJETO_CUSTO),
    PRIMARY KEY (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO)
);
)";

}  // namespace

const SchemaDdl& korvaGer() {
    static const SchemaDdl ddl{"KORVA_GER", kTables, "", {}};
    return ddl;
}

}  // namespace hostdb::schema
