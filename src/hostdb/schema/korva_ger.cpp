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

-- Invoice payments of a payable title awaiting approval (SITUACAO 'P'), with the columns of
-- KORVA_FIN.PAGAMENTO_FATURA.
CREATE TABLE KORVA_GER__PAGAMENTO_FATURA_WF (
    ID_PAGAMENTO_FATURA_WF   NUMBER(10) NOT NULL PRIMARY KEY,
    SEQUENCIAL_TITULO_PAGAR  NUMBER(10) NOT NULL REFERENCES KORVA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR),
    DATA_PAGAMENTO           DATE NOT NULL,
    CODIGO_TIPO_BAIXA        NUMBER(4),
    ACRESCIMO1               NUMBER(15,2),
    ACRESCIMO2               NUMBER(15,2),
    DESCONTO1                NUMBER(15,2),
    DESCONTO2                NUMBER(15,2),
    VALOR_LIQUIDO            NUMBER(15,2),
    VALOR_BRUTO              NUMBER(15,2),
    USUARIO                  VARCHAR2(30),
    DATA_CRIACAO             DATE,
    ORIGEM_LANCAMENTO        VARCHAR2(3),
    SITUACAO                 CHAR(1)
);
CREATE INDEX KORVA_GER__PAGAMENTO_FATURA_WF_TITULO ON KORVA_GER__PAGAMENTO_FATURA_WF (SEQUENCIAL_TITULO_PAGAR, SITUACAO);
)";

}  // namespace

const SchemaDdl& korvaGer() {
    static const SchemaDdl ddl{"KORVA_GER", kTables, "", {}};
    return ddl;
}

}  // namespace hostdb::schema
