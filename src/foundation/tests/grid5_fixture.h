#pragma once
// A host database with a small table for the generation-5 bases, the library's data module on
// it, and the table's query with its update statements.
#include <memory>

#include "U_Datamodule_Library.h"
#include "host_database.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/ui/testing/scripted.h"

namespace grid5test {

class Base5Database {
public:
    Base5Database() {
        ui::testkit::ensureApp();
        host.exec(R"(
            CREATE TABLE KORVA_FIN__TESTE_BASE5 (CODIGO NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), VALOR NUMBER(15,2), DATA DATE);
            INSERT INTO KORVA_FIN__TESTE_BASE5 VALUES (1, 'Banco Sul', 10.5, 45356), (2, 'São Paulo Câmbio', 20, 45357),
                                                       (3, 'Norte Trading', 30, 45358);
            INSERT INTO KORVA__USUARIO (USUARIO, CODIGO_USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE)
                VALUES ('LIVRE', 1, 0, 0, 0), ('SEM_INCLUIR', 2, 1, 0, 0), ('SEM_ALTERAR', 3, 0, 1, 0),
                       ('SEM_EXCLUIR', 4, 0, 0, 1), ('NULOS', 5, NULL, NULL, NULL);
        )");
        host.setUser("LIVRE");
        module = std::make_unique<TDataModule_Library>();
        DataModule_Library = module.get();
        module->Database1.adopt(&host.connection());

        upd.modifySql().setText(
            "UPDATE KORVA_FIN.TESTE_BASE5 SET CODIGO = :CODIGO, NOME = :NOME, VALOR = :VALOR WHERE CODIGO = "
            ":OLD_CODIGO");
        upd.insertSql().setText(
            "INSERT INTO KORVA_FIN.TESTE_BASE5 (CODIGO, NOME, VALOR) VALUES (:CODIGO, :NOME, :VALOR)");
        upd.deleteSql().setText("DELETE FROM KORVA_FIN.TESTE_BASE5 WHERE CODIGO = :OLD_CODIGO");
        query.setName("MainTable");
        query.setDatabase(&module->Database1);
        query.setCachedUpdates(true);
        query.setUpdateObject(&upd);
        query.setSql(
            "SELECT CODIGO, NOME, VALOR, DATA FROM KORVA_FIN.TESTE_BASE5\n/* Clausula WHERE */\n"
            "/* Clausula ORDER BY */\nORDER BY CODIGO\n");
    }
    ~Base5Database() {
        query.close();
        module.reset();
    }

    int count(const char* where = "1 = 1") {
        return host.value(std::string("SELECT COUNT(*) FROM KORVA_FIN__TESTE_BASE5 WHERE ") + where).toInt();
    }
    std::string nome(int codigo) {
        return host.value("SELECT NOME FROM KORVA_FIN__TESTE_BASE5 WHERE CODIGO = ?", {codigo}).toString();
    }

    testsupport::HostDatabase host;
    std::unique_ptr<TDataModule_Library> module;
    db::UpdateSql upd;
    db::Query query;
};

}  // namespace grid5test
