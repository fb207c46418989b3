/*
 * Shows the list of banks and keeps the one cached bank row that the list and its detail screen
 * share. The constructor wires the query, its update statements and the grid; FormCreate then
 * gives the query to the base as MainTable and builds the detail screen. New, alter and delete
 * pass Q_Banco on to that screen, while an insert and a post come back here through the dataset
 * events to fill and adjust the row.
 */
#include "U_Banco.h"

#include "U_Banco_Detalhe.h"
#include "U_Datamodule_Library.h"
#include "payment_modalities/regras/banco_regras.h"

TF_Banco* F_Banco = nullptr;

TF_Banco::TF_Banco(QObject* owner) : TF_EntryGrid2(owner, "TF_Banco") {
    setObjectName("F_Banco");
    setWindowTitle("Banco");
    resize(860, 540);

    Q_Banco.setName("Q_Banco");
    Q_Banco.setDatabase(DataBase());
    Q_Banco.setSql(banco::sqlLista());
    Q_Banco.setCachedUpdates(true);
    Q_Banco.setUpdateObject(&UpdateSQL1);
    UpdateSQL1.modifySql().setText(banco::sqlModifica());
    UpdateSQL1.insertSql().setText(banco::sqlInsere());
    UpdateSQL1.deleteSql().setText(banco::sqlExclui());
    Q_Banco.events.afterInsert = [this](db::Dataset& ds) { Q_BancoAfterInsert(ds); };
    Q_Banco.events.beforePost = [this](db::Dataset& ds) { Q_BancoBeforePost(ds); };

    DS_Banco = new ui::DataSource(this, "DS_Banco", &Q_Banco);
    DBGrid1 = new ui::DBGrid(this, "DBGrid1");
    DBGrid1->setDataSource(DS_Banco);
    DBGrid1->setColumns({{"CODIGO_BANCO", "Código", 70}, {"NOME", "Nome", 320}, {"HOME_PAGE", "Home Page", 200}});
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGrid1->SetReadOnly(true);
    ClientLayout->addWidget(DBGrid1);
    Grid = DBGrid1;
    B_Print->SetEnabled(true);

    B_Novo->OnClick = [this](QObject* s) { B_NovoClick(s); };
    DBGrid1->OnDblClick = [this](QObject* s) { DBGrid1DblClick(s); };
    DBGrid1->OnTitleClick = [this](QObject*, int column) { OnCliqueTitulo(*DBGrid1, column); };
}

TF_Banco::~TF_Banco() = default;

void TF_Banco::FormCreate() {
    TF_EntryGrid2::FormCreate();
    MainTable = &Q_Banco;
    // The detail's constructor binds its edits to DS_Banco, so it can be built only after this
    // screen's constructor has made the data source.
    Detalhe = ui::create<TF_Banco_Detalhe>(this, *this);
    F_Banco_Detalhe = Detalhe;
}

void TF_Banco::FormDestroy() {
    TF_EntryGrid2::FormDestroy();
    F_Banco_Detalhe = nullptr;  // owned by this screen, freed with it
}

void TF_Banco::B_NovoClick(QObject*) { Detalhe->NovoRegistro(Q_Banco); }

void TF_Banco::B_AlteraClick(QObject* sender) {
    // The base handler runs first; if it throws, the detail is not opened.
    TF_EntryGrid2::B_AlteraClick(sender);
    Detalhe->AlteraRegistro(Q_Banco);
}

void TF_Banco::B_ExcluiClick(QObject* sender) {
    TF_EntryGrid2::B_ExcluiClick(sender);
    Detalhe->ExcluiRegistro(Q_Banco);
}

void TF_Banco::B_PrintClick(QObject* sender) {
    Grid = DBGrid1;
    TF_EntryGrid2::B_PrintClick(sender);
}

void TF_Banco::DBGrid1DblClick(QObject*) { B_Altera->Click(); }

void TF_Banco::Q_BancoAfterInsert(db::Dataset& ds) {
    for (const auto& [coluna, valor] : banco::valoresNovoBanco()) ds.fieldByName(coluna).setValue(valor);
}

void TF_Banco::Q_BancoBeforePost(db::Dataset& ds) {
    db::Field& numero = ds.fieldByName("NUMERO_INICIAL_REMESSA_PAGFOR");
    const text::Variant guardado = banco::numeroInicialRemessa(numero.value());
    // The adjusted number is set only when the field is null or differs in value, so a post with
    // an equal number leaves the field alone.
    if (numero.isNull() || guardado.toDouble() != numero.value().toDouble()) numero.setValue(guardado);
}
