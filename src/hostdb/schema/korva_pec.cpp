// Schema KORVA_PEC: cattle settlements, as far as the payable screens see them: which titles pay
// a settlement and which incoming notas fiscais it settles.
#include "hostdb/schema/catalog.h"

namespace hostdb::schema {

namespace {

const char* const kTables = R"(
-- A settlement of a cattle purchase: the cattle purchase order it settles and what was advanced
-- on it.
CREATE TABLE KORVA_PEC__ACERTO (
    ID_ACERTO             NUMBER(10) NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA        NUMBER(4),
    DATA_ACERTO           DATE,
    ID_ORDEM_COMPRA_GADO  NUMBER(10),
    VALOR_ADIANTAMENTO    NUMBER(15,2)
);

-- The payable titles that pay a settlement.
CREATE TABLE KORVA_PEC__ACERTO_FORMA_PAGAMENTO (
    ID_ACERTO_FORMA_PAGAMENTO  NUMBER(10) NOT NULL PRIMARY KEY,
    ID_ACERTO                  NUMBER(10) NOT NULL REFERENCES KORVA_PEC__ACERTO (ID_ACERTO),
    SEQUENCIAL_TITULO_PAGAR    NUMBER(10)
);
CREATE INDEX KORVA_PEC__ACERTO_FORMA_PAGAMENTO_TITULO ON KORVA_PEC__ACERTO_FORMA_PAGAMENTO (SEQUENCIAL_TITULO_PAGAR);

-- The incoming notas fiscais a settlement settles.
CREATE TABLE KORVA_PEC__ACERTO_NOTA_FISCAL (
    ID_ACERTO_NOTA_FISCAL    NUMBER(10) NOT NULL PRIMARY KEY,
    ID_ACERTO                NUMBER(10) NOT NULL REFERENCES KORVA_PEC__ACERTO (ID_ACERTO),
    SEQUENCIAL_NOTA_ENTRADA  NUMBER(10)
);
CREATE INDEX KORVA_PEC__ACERTO_NOTA_FISCAL_NOTA ON KORVA_PEC__ACERTO_NOTA_FISCAL (SEQUENCIAL_NOTA_ENTRADA);
)";

}  // namespace

const SchemaDdl& korvaPec() {
    static const SchemaDdl ddl{"KORVA_PEC", kTables, "", {}};
    return ddl;
}

}  // namespace hostdb::schema
