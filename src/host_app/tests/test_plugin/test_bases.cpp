// A library for korva-host's scripts over the generation-5 bases: the real library's DBSync and
// LibExit around a small list screen and its detail screen on a table made only for the tests,
// KORVA_FIN.TESTE_BASE5, which DBSync creates and fills on the host's database.
#include <cstdint>

#include "forms/C_DetailGrid5.h"
#include "forms/C_EntryGrid5.h"
#include "forms/C_PesquisaGlobal5.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "test_library.h"

namespace {

void createTable(db::Connection& c) {
    c.prepare(
         "CREATE TABLE KORVA_FIN.TESTE_BASE5 (CODIGO NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), VALOR NUMBER(15,2))")
        ->step();
    for (const char* row : {"1, 'Banco Sul', 10.5", "2, 'São Paulo Câmbio', 20", "3, 'Norte Trading', 30"})
        c.prepare(std::string("INSERT INTO KORVA_FIN.TESTE_BASE5 (CODIGO, NOME, VALOR) VALUES (") + row + ")")->step();
}

class TF_TesteDetalhe : public TF_DetailGrid5 {
public:
    TF_TesteDetalhe(QObject* owner, ui::DataSource* source) : TF_DetailGrid5(owner, "TF_TesteDetalhe") {
        setObjectName("F_TesteDetalhe");
        setWindowTitle("Banco");
        auto edit = [&](const char* name, const char* field) {
            auto* e = new ui::DBEdit(this, name);
            e->bind(source, field);
            ClientLayout->addWidget(e);
            return e;
        };
        E_Codigo = edit("E_Codigo", "CODIGO");
        E_Nome = edit("E_Nome", "NOME");
        E_Valor = edit("E_Valor", "VALOR");
    }
    void FormCreate() override {
        TF_DetailGrid5::FormCreate();
        FirstTabField = E_Codigo;
    }

    ui::DBEdit* E_Codigo;
    ui::DBEdit* E_Nome;
    ui::DBEdit* E_Valor;
};

class TF_TesteLista : public TF_EntryGrid5 {
public:
    explicit TF_TesteLista(QObject* owner) : TF_EntryGrid5(owner, "TF_TesteLista") {
        setObjectName("F_TesteLista");
        setWindowTitle("Bancos");
        resize(520, 360);
        E_Codigo = new ui::Edit(this, "E_Codigo");
        ClientLayout->addWidget(E_Codigo);
        ui::bindSearchKey(*E_Codigo, *B_Localiza);
        DBGrid1 = new ui::DBGrid(this, "DBGrid1");
        DBGrid1->setDataSource(DS_MainTable);
        DBGrid1->setColumns({{"CODIGO", "Código"}, {"NOME", "Nome"}, {"VALOR", "Valor"}});
        DBGrid1->SetReadOnly(true);
        ClientLayout->addWidget(DBGrid1);
        E_Atual = new ui::DBEdit(this, "E_Atual");
        E_Atual->bind(DS_MainTable, "NOME");
        E_Atual->SetReadOnly(true);
        ClientLayout->addWidget(E_Atual);
        Grid = DBGrid1;

        MainTable.setSql(
            "SELECT CODIGO, NOME, VALOR FROM KORVA_FIN.TESTE_BASE5\n/* Clausula WHERE */\n"
            "/* Clausula ORDER BY */\nORDER BY CODIGO\n");
        UPD_MainTable.insertSql().setText(
            "INSERT INTO KORVA_FIN.TESTE_BASE5 (CODIGO, NOME, VALOR) VALUES (:CODIGO, :NOME, :VALOR)");
        UPD_MainTable.modifySql().setText(
            "UPDATE KORVA_FIN.TESTE_BASE5 SET NOME = :NOME, VALOR = :VALOR WHERE CODIGO = :OLD_CODIGO");
        UPD_MainTable.deleteSql().setText("DELETE FROM KORVA_FIN.TESTE_BASE5 WHERE CODIGO = :OLD_CODIGO");

        B_Novo->OnClick = [this](QObject*) { Detalhe->NovoRegistro(MainTable); };
        DBGrid1->OnDblClick = [this](QObject*) { B_Altera->Click(); };
        DBGrid1->OnTitleClick = [this](QObject*, int column) {
            if (db::Field* f = DBGrid1->datasetModel().fieldAt(column)) CliqueTitulo(MainTable, f->name());
        };
    }
    void FormCreate() override {
        TF_EntryGrid5::FormCreate();
        Detalhe = ui::create<TF_TesteDetalhe>(this, DS_MainTable);
    }
    void B_AlteraClick(QObject*) override { Detalhe->AlteraRegistro(MainTable); }
    void B_ExcluiClick(QObject*) override { Detalhe->ExcluiRegistro(MainTable, true, ui::mrNone); }
    void B_LocalizaClick(QObject* s) override {
        TF_EntryGrid5::B_LocalizaClick(s);
        const auto v = PesquisaGlobal5().Open("SELECT CODIGO \"Código\", NOME \"Nome\" FROM KORVA_FIN.TESTE_BASE5", 1,
                                              "Nome", pgWordSearch, 3, 2);
        if (!v.isNull()) MainTable.locate("CODIGO", v);
    }

    ui::Edit* E_Codigo;
    ui::DBGrid* DBGrid1;
    ui::DBEdit* E_Atual;  // the current row's name
    TF_TesteDetalhe* Detalhe = nullptr;
};

}  // namespace

extern "C" {

void DBSync(std::uintptr_t, std::uintptr_t database, std::uintptr_t) { testlib::dbSync(database, createTable); }
void Ex_F_ContratoCambio(std::uintptr_t, std::uintptr_t modal) { testlib::show<TF_TesteLista>(modal); }
void LibExit() { testlib::libExit(); }
}
