/*
 * Joins two datasets on one screen: the type comes from the caller's data source, its field rows
 * from a cached query opened for the type's id. FormCreate has to run before a button is used,
 * since it makes the field-row screen that receives the query. A click passes the rights checks,
 * saves a type that is being edited, lets the field-row screen work on the shared query and then,
 * except after a delete, reopens that query. A new row gets its key, type, kind and order from the
 * AfterInsert handler.
 */
#include "U_TipoCodBar.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "U_Config_Boleto.h"
#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "codbar_dados.h"
#include "platform/db/errors.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"

TF_TipoCodBar* F_TipoCodBar = nullptr;

TF_TipoCodBar::TF_TipoCodBar(QObject* owner, ui::DataSource* tipos)
    : TF_DetailGrid2(owner, "TF_TipoCodBar"), tipos_(tipos) {
    setObjectName("F_TipoCodBar");
    setWindowTitle("Tipo de CodBar");
    resize(640, 420);

    using ui::grid_table::Kind;
    auto* cabecalho = new ui::Panel(this, "Panel1");
    auto* grade = new QGridLayout(cabecalho);
    ui::grid_table::fill(*grade, cabecalho, tipos,
                         {
                             {Kind::Label, "Label1", "Código", 0, 0, 1, Label1},
                             {Kind::Shown, "DBEdit1", "ID_TIPO_CODBAR", 0, 1, 1, DBEdit1},
                             {Kind::Label, "Label2", "Descrição", 1, 0, 1, Label2},
                             {Kind::Edit, "dbDescricaoTipo", "DESCRICAO", 1, 1, 2, dbDescricaoTipo},
                         });
    DBEdit1->setMaximumWidth(90);
    Chk_Padrao = new ui::DBCheckBox(cabecalho, "Chk_Padrao", "Padrão");
    Chk_Padrao->ValueChecked = "1";
    Chk_Padrao->ValueUnchecked = "0";
    Chk_Padrao->bind(tipos, "CODIGO_BARRA_PADRAO");
    grade->addWidget(Chk_Padrao, 0, 2);
    grade->setColumnStretch(2, 1);
    ClientLayout->addWidget(cabecalho);

    Q_Config_Boleto.setName("Q_Config_Boleto");
    Q_Config_Boleto.setDatabase(DataBase());
    Q_Config_Boleto.setSql(codbar::kSqlConfigBoleto);
    // The rows are read from a view, while the three statements below write to the table behind
    // it. The update object tells the cached query how to store a changed row.
    Q_Config_Boleto.setCachedUpdates(true);
    Q_Config_Boleto.setUpdateObject(&Upd_Config_Boleto);
    Upd_Config_Boleto.insertSql().setText(codbar::kSqlInsereConfigBoleto);
    Upd_Config_Boleto.modifySql().setText(codbar::kSqlModificaConfigBoleto);
    Upd_Config_Boleto.deleteSql().setText(codbar::kSqlExcluiConfigBoleto);
    Q_Config_Boleto.events.afterInsert = [this](db::Dataset& ds) { Q_Config_BoletoAfterInsert(ds); };
    DS_Config_Boleto = new ui::DataSource(this, "DS_Config_Boleto", &Q_Config_Boleto);

    DBGrid1 = new ui::DBGroupedGrid(this, "DBGrid1");
    DBGrid1->setGroupField("DESCRICAO_TIPO");
    DBGrid1->setColumns({{"DESCRICAO_TIPO", "Tipo", -1, {}, {}, false},
                         {"ORDEM", "Ordem", 60},
                         {"NOME_CAMPO", "Campo", 170},
                         {"DESCRICAO", "Descrição Campo", 200},
                         {"POSICAO", "Posição", 70},
                         {"TAMANHO", "Tamanho", 70}});
    DBGrid1->setDataSource(DS_Config_Boleto);
    ClientLayout->addWidget(DBGrid1, 1);

    auto* botoes = new QHBoxLayout;
    bt_Adiciona = new ui::Button(this, "bt_Adiciona", "Adiciona");
    bt_Modifica = new ui::Button(this, "bt_Modifica", "Modifica");
    bt_Excluir = new ui::Button(this, "bt_Excluir", "Exclui");
    for (ui::Button* b : {bt_Adiciona, bt_Modifica, bt_Excluir}) {
        botoes->addWidget(b);
        // One handler serves the three buttons and tells them apart by the sender, so a fourth
        // button would be treated as "Modifica" there.
        b->OnClick = [this](QObject* s) { ChamaCadastroConfigBoleto(s); };
    }
    botoes->addStretch(1);
    ClientLayout->addLayout(botoes);
}

TF_TipoCodBar::~TF_TipoCodBar() = default;

void TF_TipoCodBar::FormCreate() {
    TF_DetailGrid2::FormCreate();
    Config_Boleto = ui::create<TF_Config_Boleto>(this, DS_Config_Boleto);
    F_Config_Boleto = Config_Boleto;
    // Attached here and not in the constructor because it needs the field-row screen made just
    // above. The null test covers a post after FormDestroy has cleared the pointer, as the query
    // lives as long as this object.
    Q_Config_Boleto.events.beforePost = [this](db::Dataset& ds) {
        if (Config_Boleto) Config_Boleto->Q_Config_BoletoBeforePost(ds);
    };
}

void TF_TipoCodBar::FormDestroy() {
    TF_DetailGrid2::FormDestroy();
    if (F_Config_Boleto == Config_Boleto) F_Config_Boleto = nullptr;  // owned by this screen, freed with it
    Config_Boleto = nullptr;
}

// Gives a null value when there is no table or it is closed. Bound to the field-row query, null
// equals no id, so the list comes out empty.
text::Variant TF_TipoCodBar::idTipo() const {
    if (!MainTable || !MainTable->active()) return {};
    return MainTable->fieldByName("ID_TIPO_CODBAR").value();
}

// The new id takes effect only when the query is opened again. Reopening also loses the current
// row, so a caller that wants it back must keep its key.
void TF_TipoCodBar::reabreCampos() {
    Q_Config_Boleto.close();
    Q_Config_Boleto.paramByName("ID_TIPO_CODBAR").setValue(idTipo());
    Q_Config_Boleto.open();
}

void TF_TipoCodBar::FormShow(QObject* sender) {
    FirstTabField = dbDescricaoTipo;
    TF_DetailGrid2::FormShow(sender);
    reabreCampos();
    if (!Q_Config_Boleto.isEmpty()) DBGrid1->expandAll();
}

void TF_TipoCodBar::ChamaCadastroConfigBoleto(QObject* sender) {
    const bool exclui = sender == bt_Excluir;
    const bool adiciona = sender == bt_Adiciona;
    // A denied update stops all three actions, even an addition by a user who may insert. The
    // insert and delete rights only narrow this further.
    if (SalvarBloqueado() || NO_Update) db::silentAbort();
    if (adiciona && NO_Insert) db::silentAbort();
    if (exclui && NO_Delete) db::silentAbort();
    if (!MainTable) return;

    // The delete branch returns before the type is saved: a type already being edited stays
    // unsaved, and one in Browse is put into edit.
    if (exclui) {
        if (!Q_Config_Boleto.active() || Q_Config_Boleto.isEmpty()) return;
        Config_Boleto->ExcluiRegistro(Q_Config_Boleto);
        if (MainTable->state() == db::DatasetState::Browse) MainTable->edit();
        return;
    }
    // Altering on an empty list would insert a row past the insert right.
    if (!adiciona && (!Q_Config_Boleto.active() || Q_Config_Boleto.isEmpty())) return;
    // A type never saved is saved first, so that its field rows have its id.
    if (MainTable->inEditMode()) {
        Grava();
        MainTable->edit();
    } else {
        MainTable->edit();
    }
    // The key is read before the field-row screen opens. After "Adiciona" the list therefore
    // returns to the row that was selected before, not to the new one; an empty list gives null
    // and nothing is located.
    const text::Variant atual = Q_Config_Boleto.active() && !Q_Config_Boleto.isEmpty()
                                    ? Q_Config_Boleto.fieldByName("SEQUENCIAL_CONFIG_BOLETO").value()
                                    : text::Variant();
    if (adiciona) Config_Boleto->NovoRegistro(Q_Config_Boleto);
    else Config_Boleto->AlteraRegistro(Q_Config_Boleto);
    reabreCampos();
    if (!atual.isNull()) ui::guard([&] { Q_Config_Boleto.locate("SEQUENCIAL_CONFIG_BOLETO", atual); });
}

// The order is counted among rows of kind 0, the same kind the new row starts with, so the two
// lines belong together. CODIGO_BANCO is not filled here.
void TF_TipoCodBar::Q_Config_BoletoAfterInsert(db::Dataset& ds) {
    const text::Variant tipo = idTipo();
    ds.fieldByName("SEQUENCIAL_CONFIG_BOLETO").setAsInteger(ProximoValorSequencia("KORVA_FIN.SQ_CONFIG_BOLETO"));
    ds.fieldByName("ID_TIPO_CODBAR").setValue(tipo);
    ds.fieldByName("TIPO").setAsInteger(0);
    ds.fieldByName("ORDEM").setValue(codbar::proximaOrdem(tipo));
}
