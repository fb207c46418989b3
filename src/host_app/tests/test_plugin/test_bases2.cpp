// A library for korva-host's scripts over the generation-2 bases: the real library's DBSync and
// LibExit around a list screen, its detail screen and the multiple-choice search for reports, on
// a table made only for the tests, KORVA_FIN.TESTE_BASE2, which DBSync creates and fills.
#include <cstdint>

#include "U_Datamodule_Library.h"
#include "forms/C_DetailGrid2.h"
#include "forms/C_EntryGrid2.h"
#include "forms/C_PesquisaGlobal5Report.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "test_library.h"

namespace {

void createTable(db::Connection& c) {
    c.prepare(
         "CREATE TABLE KORVA_FIN.TESTE_BASE2 (CODIGO NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), "
         "VALOR NUMBER(15,2), ATIVO NUMBER(1), INATIVO NUMBER(1))")
        ->step();
    for (const char* row : {"1, 'Banco Sul', 10.5, 1, 0", "2, 'São Paulo Câmbio', 20, 0, 1",
                            "3, 'Norte Trading', 30, 1, 0", "4, 'Leste Fomento', 40, 0, 1"})
        c.prepare(std::string("INSERT INTO KORVA_FIN.TESTE_BASE2 (CODIGO, NOME, VALOR, ATIVO, INATIVO) VALUES (") +
                  row + ")")
            ->step();
}

class TF_TesteDetalhe2 : public TF_DetailGrid2 {
public:
    TF_TesteDetalhe2(QObject* owner, ui::DataSource* source) : TF_DetailGrid2(owner, "TF_TesteDetalhe2") {
        setObjectName("F_TesteDetalhe2");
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
        TF_DetailGrid2::FormCreate();
        FirstTabField = E_Codigo;
    }

    ui::DBEdit* E_Codigo;
    ui::DBEdit* E_Nome;
    ui::DBEdit* E_Valor;
};

class TF_TesteLista2 : public TF_EntryGrid2 {
public:
    explicit TF_TesteLista2(QObject* owner) : TF_EntryGrid2(owner, "TF_TesteLista2") {
        setObjectName("F_TesteLista2");
        setWindowTitle("Bancos");
        resize(520, 380);
        DS_Lista = new ui::DataSource(this, "DS_Lista");
        DS_Lista->setDataset(&Q_Lista);
        DBGrid1 = new ui::DBGrid(this, "DBGrid1");
        DBGrid1->setDataSource(DS_Lista);
        DBGrid1->setColumns({{"CODIGO", "Código"}, {"NOME", "Nome"}, {"VALOR", "Valor"}});
        DBGrid1->SetReadOnly(true);
        ClientLayout->addWidget(DBGrid1);
        E_Atual = new ui::DBEdit(this, "E_Atual");
        E_Atual->bind(DS_Lista, "NOME");
        E_Atual->SetReadOnly(true);
        ClientLayout->addWidget(E_Atual);
        // The multiple-choice search over the same table; the chosen codes are shown below it.
        B_Escolhe = new ui::Button(this, "B_Escolhe", "Escolhe");
        ClientLayout->addWidget(B_Escolhe);
        L_Escolhidos = new ui::Label(this, "L_Escolhidos");
        ClientLayout->addWidget(L_Escolhidos);
        Grid = DBGrid1;

        Q_Lista.setDatabase(DataBase());
        Q_Lista.setSql(
            "SELECT CODIGO, NOME, VALOR FROM KORVA_FIN.TESTE_BASE2\n/* Clausula WHERE */\n"
            "/* Clausula ORDER BY */\nORDER BY CODIGO\n");
        Q_Lista.setCachedUpdates(true);
        Q_Lista.setUpdateObject(&UPD_Lista);
        UPD_Lista.insertSql().setText(
            "INSERT INTO KORVA_FIN.TESTE_BASE2 (CODIGO, NOME, VALOR, ATIVO, INATIVO) VALUES (:CODIGO, :NOME, :VALOR, "
            "1, "
            "0)");
        UPD_Lista.modifySql().setText(
            "UPDATE KORVA_FIN.TESTE_BASE2 SET NOME = :NOME, VALOR = :VALOR WHERE CODIGO = :OLD_CODIGO");
        UPD_Lista.deleteSql().setText("DELETE FROM KORVA_FIN.TESTE_BASE2 WHERE CODIGO = :OLD_CODIGO");
        MainTable = &Q_Lista;

        B_Novo->OnClick = [this](QObject*) { Detalhe->NovoRegistro(Q_Lista); };
        DBGrid1->OnDblClick = [this](QObject*) { B_Altera->Click(); };
        DBGrid1->OnTitleClick = [this](QObject*, int column) { OnCliqueTitulo(*DBGrid1, column); };
        B_Escolhe->OnClick = [this](QObject*) { Escolhe(); };
    }
    void FormCreate() override {
        TF_EntryGrid2::FormCreate();
        Detalhe = ui::create<TF_TesteDetalhe2>(this, DS_Lista);
    }
    void B_AlteraClick(QObject*) override { Detalhe->AlteraRegistro(Q_Lista); }
    void B_ExcluiClick(QObject*) override { Detalhe->ExcluiRegistro(Q_Lista); }

    void Escolhe() {
        TF_PesquisaGlobal5Report& p = PesquisaGlobal5Report();
        p.parametrosPesquisa.Sql =
            "SELECT 0 SEL, CODIGO \"Código\", NOME \"Nome\", ATIVO, INATIVO FROM KORVA_FIN.TESTE_BASE2";
        p.parametrosPesquisa.utilizaMultiplasSelecao = true;
        const auto escolhidos = p.Open();
        L_Escolhidos->setText(escolhidos ? QString::fromStdString(escolhidos->commaText())
                                         : QStringLiteral("(nenhum)"));
    }

    db::Query Q_Lista;
    db::UpdateSql UPD_Lista;
    ui::DataSource* DS_Lista;
    ui::DBGrid* DBGrid1;
    ui::DBEdit* E_Atual;  // the current row's name
    ui::Button* B_Escolhe;
    ui::Label* L_Escolhidos;
    TF_TesteDetalhe2* Detalhe = nullptr;
};

}  // namespace

extern "C" {

void DBSync(std::uintptr_t, std::uintptr_t database, std::uintptr_t) { testlib::dbSync(database, createTable); }
void Ex_F_ContratoCambio(std::uintptr_t, std::uintptr_t modal) { testlib::show<TF_TesteLista2>(modal); }
void LibExit() { testlib::libExit(); }
}
