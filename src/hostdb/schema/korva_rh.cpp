// Schema KORVA_RH: employees, with the rights the finance screens read by the database user.
#include "hostdb/schema/catalog.h"

namespace hostdb::schema {

namespace {

const char* const kTables = R"(
-- USERNAME is the employee's database user. VISUALIZAR_TITULO_PAGAR 1: sees every payable title;
-- 0 (or no employee row): only the titles the user created. ALTERAR_DISTRIBUICAO 1: may change the
-- cost distribution of an approved or visaed title. PERMITE_EXCLUIR_DISTRIB_FIN 1: may add, alter and
-- delete cost rows at all.
-- PERMITE_EXCLUIR_OCORRENCIA 1: may delete a title's occurrences.
CREATE TABLE KORVA_RH__FUNCIONARIO (
    ID_FUNCIONARIO           NUMBER(10) NOT NULL PRIMARY KEY,
    NOME                     VARCHAR2(60) NOT NULL,
    USERNAME                 VARCHAR2(30),
    VISUALIZAR_TITULO_PAGAR  NUMBER(1) DEFAULT 0,
    ALTERAR_DISTRIBUICAO     NUMBER(1) DEFAULT 0,
    PERMITE_EXCLUIR_DISTRIB_FIN  NUMBER(1) DEFAULT 0,
    PERMITE_EXCLUIR_OCORRENCIA  NUMBER(1) DEFAULT 0
);
CREATE INDEX KORVA_RH__FUNCIONARIO_USERNAME ON KORVA_RH__FUNCIONARIO (USERNAME);

-- The social-security (GPS) payment codes a tax modality row refers to.
CREATE TABLE KORVA_RH__PARAMETRO_PAGAMENTO_INSS (
    ID_PARAMETRO_PAGAMENTO_INSS  NUMBER(10) NOT NULL PRIMARY KEY,
    CODIGO                       NUMBER(6) NOT NULL,
    DESCRICAO                    VARCHAR2(400)
);
CREATE INDEX KORVA_RH__PARAMETRO_PAGAMENTO_INSS_CODIGO ON KORVA_RH__PARAMETRO_PAGAMENTO_INSS (CODIGO);
)";

}  // namespace

const SchemaDdl& korvaRh() {
    static const SchemaDdl ddl{"KORVA_RH", kTables, "", {}};
    return ddl;
}

}  // namespace hostdb::schema
