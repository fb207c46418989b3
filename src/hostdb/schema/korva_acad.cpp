// Schema KORVA_ACAD: courses, their classes and the enrolments an academic payable title names.
#include "hostdb/schema/catalog.h"

namespace hostdb::schema {

namespace {

const char* const kTables = R"(
CREATE TABLE KORVA_ACAD__CURSO (
    ID_CURSO        NUMBER(10) NOT NULL PRIMARY KEY,
    DESCRICAO       VARCHAR2(60),
    CODIGO_EMPRESA  NUMBER(4) REFERENCES KORVA_FIS__EMPRESA (CODIGO_EMPRESA)
);

CREATE TABLE KORVA_ACAD__SERIE (
    ID_SERIE   NUMBER(10) NOT NULL PRIMARY KEY,
    ID_CURSO   NUMBER(10) NOT NULL REFERENCES KORVA_ACAD__CURSO (ID_CURSO),
    DESCRICAO  VARCHAR2(60)
);

CREATE TABLE KORVA_ACAD__PESSOA (
    ID_PESSOA  NUMBER(10) NOT NULL PRIMARY KEY,
    NOME       VARCHAR2(60) NOT NULL
);

-- ID_PESSOA_CONTRATANTE: who signed the enrolment and pays for it; ID_PESSOA_MATRICULADA the
-- student. SITUACAO 'A' active, 'C' cancelled, 'T' transferred.
CREATE TABLE KORVA_ACAD__MATRICULA (
    ID_MATRICULA           NUMBER(10) NOT NULL PRIMARY KEY,
    ID_SERIE               NUMBER(10) NOT NULL REFERENCES KORVA_ACAD__SERIE (ID_SERIE),
    ID_PESSOA_CONTRATANTE  NUMBER(10),
    ID_PESSOA_MATRICULADA  NUMBER(10) REFERENCES KORVA_ACAD__PESSOA (ID_PESSOA),
    ANO                    NUMBER(4),
    SITUACAO               CHAR(1)
);
CREATE INDEX KORVA_ACAD__MATRICULA_SERIE ON KORVA_ACAD__MATRICULA (ID_SERIE);
)";

}  // namespace

const SchemaDdl& korvaAcad() {
    static const SchemaDdl ddl{"KORVA_ACAD", kTables, "", {}};
    return ddl;
}

}  // namespace hostdb::schema
