// Schema KORVA_MAT: suppliers, outgoing notas fiscais, and the invoices and due dates of incoming ones.
#include "hostdb/schema/catalog.h"

namespace hostdb::schema {

namespace {

const char* const kTables = R"(
-- SITUACAO: 'A' active, 'I' inactive. Agency and account are numbers, as the host keeps them.
CREATE TABLE KORVA_MAT__FORNECEDOR (
    CODIGO_FORNECEDOR          NUMBER(10) NOT NULL PRIMARY KEY,
    RAZAO_SOCIAL               VARCHAR2(60) NOT NULL,
    NOME_FANTASIA              VARCHAR2(60),
    CGC                        VARCHAR2(14),
    TIPO_PESSOA                CHAR(1),
    ID_ENTIDADE                NUMBER(10) REFERENCES KORVA_VEN__ENTIDADE (ID_ENTIDADE),
    SITUACAO                   CHAR(1) DEFAULT 'A',
    CODIGO_BANCO               NUMBER(4),
    CODIGO_AGENCIA             NUMBER(10),
    DIGITO_AGENCIA             VARCHAR2(2),
    CONTA_CORRENTE_FORNECEDOR  NUMBER(15),
    DIGITO_CONTA_CORRENTE      VARCHAR2(2),
    TIPO_CHAVE                 VARCHAR2(2),
    CHAVE_PIX                  VARCHAR2(77),
    TIPO_CONTA                 VARCHAR2(2),
    ENDERECO                   VARCHAR2(60),
    NUMERO                     VARCHAR2(10),
    UF                         CHAR(2),
    CIDADE                     VARCHAR2(40),
    FONE                       VARCHAR2(20)
);
CREATE INDEX KORVA_MAT__FORNECEDOR_ENTIDADE ON KORVA_MAT__FORNECEDOR (ID_ENTIDADE);

-- SITUACAO 'I' = issued; SEQUENCIAL_PEDIDO is the sales order.
CREATE TABLE KORVA_MAT__NOTA_SAIDA (
    SEQUENCIAL_NOTA_SAIDA  NUMBER(10) NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA         NUMBER(4) REFERENCES KORVA_FIS__EMPRESA (CODIGO_EMPRESA),
    NUMERO_NOTA            NUMBER(10) NOT NULL,
    SERIE                  VARCHAR2(3),
    SEQUENCIAL_PEDIDO      NUMBER(10) REFERENCES KORVA_VEN__ORDEM_VENDA (ID_ORDEM_VENDA),
    SITUACAO               CHAR(1),
    DATA_EMISSAO           DATE,
    CODIGO_INDICE          NUMBER(4) REFERENCES KORVA_FIN__INDICE (CODIGO_INDICE),
    VALOR_TOTAL            NUMBER(15,2)
);
CREATE INDEX KORVA_MAT__NOTA_SAIDA_PEDIDO ON KORVA_MAT__NOTA_SAIDA (SEQUENCIAL_PEDIDO);

-- Export invoices an incoming nota fiscal (SEQUENCIAL_NOTA_ENTRADA) was bought for.
CREATE TABLE KORVA_MAT__NOTA_ENTRADA_INVOICE (
    SEQUENCIAL_NOTA_ENTRADA  NUMBER(10) NOT NULL,
    ID_INVOICE               NUMBER(10) NOT NULL REFERENCES KORVA_VEN__INVOICE (ID_INVOICE),
    PRIMARY KEY (SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE)
);

-- The due dates of an incoming nota fiscal, each paid by one payable title.
CREATE TABLE KORVA_MAT__VENCIMENTOS_NOTA (
    ID_VENCIMENTO_NOTA       NUMBER(10) NOT NULL PRIMARY KEY,
    SEQUENCIAL_NOTA_ENTRADA  NUMBER(10) NOT NULL,
    SEQUENCIAL_TITULO_PAGAR  NUMBER(10) REFERENCES KORVA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR),
    DATA_VENCIMENTO          DATE,
    VALOR                    NUMBER(15,2)
);
CREATE INDEX KORVA_MAT__VENCIMENTOS_NOTA_TITULO ON KORVA_MAT__VENCIMENTOS_NOTA (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA);
CREATE INDEX KORVA_MAT__VENCIMENTOS_NOTA_NOTA ON KORVA_MAT__VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA);
)";

}  // namespace

const SchemaDdl& korvaMat() {
    static const SchemaDdl ddl{"KORVA_MAT", kTables, "", {}};
    return ddl;
}

}  // namespace hostdb::schema
