// Schema KORVA: configuration, users with their rights and companies, and the data dictionary
// (DUAL is the connection's own, made by the front end; the key list CLAUSULA_IN is a session
// table, see sessionTables).
#include "hostdb/schema/catalog.h"

namespace hostdb::schema {

namespace {

const char* const kTables = R"(
-- One row of configuration; an empty table means "no configuration".
CREATE TABLE KORVA__CONFIG_KORVA (
    PLANO_CONTAS_UNIFICADO     NUMBER(1),
    MOEDA_NACIONAL             NUMBER(4),
    MOEDA_ESTRANGEIRA1         NUMBER(4),
    MOEDA_ESTRANGEIRA2         NUMBER(4),
    CONTA_MOEDA_INTERNACIONAL  NUMBER(1),
    UTILIZA_REPLICACAO_DADOS   NUMBER(1),
    UTILIZA_ACADEMICO          NUMBER(1),
    APROVACAO_PAGAMENTO        NUMBER(1),
    RECIBO_TITULO_PAGAR        NUMBER(1),
    IMPRIME_RECIBO_PAGAR       VARCHAR2(20),
    CALCULO_FATURAMENTO        VARCHAR2(20),
    DATA_SISTEMA_CUSTO_NE      DATE,
    VALIDAR_CNPJ_CPF           NUMBER(1),
    MASCARA_CNPJ               VARCHAR2(30),
    MASCARA_CPF                VARCHAR2(30)
);

-- Database users: the numeric id (UID) and the screens' insert, update and delete denials
-- (1 = denied; anything else or null = allowed).
CREATE TABLE KORVA__USUARIO (
    USUARIO         VARCHAR2(30) NOT NULL PRIMARY KEY,
    CODIGO_USUARIO  NUMBER(10) NOT NULL UNIQUE,
    NOME            VARCHAR2(60),
    NO_INSERT       NUMBER(1),
    NO_UPDATE       NUMBER(1),
    NO_DELETE       NUMBER(1)
);

-- Companies each database user may see and use.
CREATE TABLE KORVA__USUARIO_EMPRESA (
    USUARIO         VARCHAR2(30) NOT NULL,
    CODIGO_EMPRESA  NUMBER(4) NOT NULL REFERENCES KORVA_FIS__EMPRESA (CODIGO_EMPRESA),
    PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);
)";

// The dictionary: every stored table and view of the host's schemas (stored as SCHEMA__NAME).
const char* const kViews = R"(
CREATE VIEW KORVA__EMPRESAS_PERMITIDAS AS
    SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL
      FROM KORVA_FIS__EMPRESA E
     WHERE KORVA__PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1;

CREATE VIEW ALL_TAB_COLUMNS AS
    SELECT substr(M.NAME, 1, instr(M.NAME, '__') - 1) AS OWNER,
           substr(M.NAME, instr(M.NAME, '__') + 2) AS TABLE_NAME,
           upper(C.NAME) AS COLUMN_NAME,
           CASE WHEN instr(C.TYPE, '(') > 0 THEN upper(trim(substr(C.TYPE, 1, instr(C.TYPE, '(') - 1)))
                ELSE upper(C.TYPE) END AS DATA_TYPE,
           C.CID + 1 AS COLUMN_ID
      FROM sqlite_schema M, pragma_table_info(M.NAME) C
     WHERE M.TYPE IN ('table', 'view')
       AND instr(M.NAME, '__') > 1;
)";

}  // namespace

const SchemaDdl& korva() {
    static const SchemaDdl ddl{"KORVA", kTables, kViews, {}};
    return ddl;
}

}  // namespace hostdb::schema
