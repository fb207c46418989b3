// The bank detail's page "Tipos de Códigos de Barra": the bank's barcode types, their add,
// modify, delete and copy, and the rule of one default type per bank.
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "U_Banco.h"
#include "U_Banco_Detalhe.h"
#include "U_Datamodule_Library.h"
#include "banco_dados.h"
#include "payment_modalities/codbar/U_Copia_Config_Boleto.h"
#include "payment_modalities/codbar/U_TipoCodBar.h"
#include "payment_modalities/codbar/codbar_dados.h"
#include "payment_modalities/regras/codbar_regras.h"
#include "platform/db/errors.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

namespace {
const char* const kAdvertencia = ".:: Advertência ::.";
}

// Builds the page in one pass: the cached query with its three update statements, the grid, the
// buttons and the popup menu. The query is not opened here, and the handlers therefore check
// active() before they rely on a current row.
void TF_Banco_Detalhe::montaTipoCodBar() {
    ts_TipoCodBar = new ui::TabSheet(PageControl1, "ts_TipoCodBar", "Tipos de Códigos de Barra");
    Q_TipoCodBar.setName("Q_TipoCodBar");
    Q_TipoCodBar.setDatabase(DataBase());
    Q_TipoCodBar.setSql(banco::kSqlTipoCodBar);
    Q_TipoCodBar.setCachedUpdates(true);
    Q_TipoCodBar.setUpdateObject(&Upd_TipoCodBar);
    Upd_TipoCodBar.insertSql().setText(codbar::kSqlInsereTipoCodBar);
    Upd_TipoCodBar.modifySql().setText(codbar::kSqlModificaTipoCodBar);
    Upd_TipoCodBar.deleteSql().setText(codbar::kSqlExcluiTipoCodBar);
    Q_TipoCodBar.events.afterInsert = [this](db::Dataset& ds) { Q_TipoCodBarAfterInsert(ds); };
    Q_TipoCodBar.events.beforePost = [this](db::Dataset& ds) { Q_TipoCodBarBeforePost(ds); };
    DS_TipoCodBar = new ui::DataSource(this, "DS_TipoCodBar", &Q_TipoCodBar);

    auto* v = new QVBoxLayout(ts_TipoCodBar);
    DBGrid1 = new ui::DBGrid(ts_TipoCodBar, "DBGrid1");
    DBGrid1->setDataSource(DS_TipoCodBar);
    DBGrid1->setColumns({{"ID_TIPO_CODBAR", "Código", 70}, {"DESCRICAO", "Descrição", 380}});
    DBGrid1->SetReadOnly(true);
    // A selected cell's text white; the bank's default type blue; every other one black.
    DBGrid1->setCellStyle([this](const ui::CellContext& c) {
        ui::CellStyle s;
        // The order of the tests matters: a selected cell of the default type is white while the
        // grid has the focus and blue again once the focus leaves.
        if (c.selected && DBGrid1->hasFocus()) s.textColor = Qt::white;
        else if (codbar::ehPadrao(c.value("CODIGO_BARRA_PADRAO"))) s.textColor = Qt::blue;
        else s.textColor = Qt::black;
        return s;
    });
    DBGrid1->OnTitleClick = [this](QObject*, int column) { DBGrid1TitleClik(column); };
    DBGrid1->OnDblClick = [this](QObject* s) { DBGrid1DblClick(s); };
    v->addWidget(DBGrid1, 1);

    auto* botoes = new QHBoxLayout;
    bt_AdicionaTpCodBar = new ui::Button(ts_TipoCodBar, "bt_AdicionaTpCodBar", "Adiciona");
    bt_ModificaTpCodBar = new ui::Button(ts_TipoCodBar, "bt_ModificaTpCodBar", "Modifica");
    bt_ExcluirTpCodBar = new ui::Button(ts_TipoCodBar, "bt_ExcluirTpCodBar", "Exclui");
    b_copiaTpCodBar = new ui::Button(ts_TipoCodBar, "b_copiaTpCodBar", "&Copia");
    for (ui::Button* b : {bt_AdicionaTpCodBar, bt_ModificaTpCodBar, bt_ExcluirTpCodBar, b_copiaTpCodBar})
        botoes->addWidget(b);
    botoes->addStretch(1);
    // The small square and its label are the legend for the default type's colour in the grid.
    auto* quadro = new ui::Panel(ts_TipoCodBar, "Shape1");
    quadro->setFixedSize(12, 12);
    quadro->setStyleSheet("background: navy;");
    botoes->addWidget(quadro);
    botoes->addWidget(new ui::Label(ts_TipoCodBar, "Label18", "Código de Barra Padrão"));
    v->addLayout(botoes);
    bt_AdicionaTpCodBar->OnClick = [this](QObject* s) { bt_AdicionaTpCodBarClick(s); };
    bt_ModificaTpCodBar->OnClick = [this](QObject* s) { bt_ModificaTpCodBarClick(s); };
    bt_ExcluirTpCodBar->OnClick = [this](QObject* s) { bt_ExcluirTpCodBarClick(s); };
    b_copiaTpCodBar->OnClick = [this](QObject* s) { b_copiaTpCodBarClick(s); };

    PopupMenu4 = new ui::PopupMenu(this, "PopupMenu4");
    Adiciona2 = PopupMenu4->addItem("Adiciona2", "Adiciona", QKeySequence(Qt::Key_Insert));
    Modifica2 = PopupMenu4->addItem("Modifica2", "Modifica", QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui2 = PopupMenu4->addItem("Exclui2", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    PopupMenu4->addSeparatorItem();
    Cpia1 = PopupMenu4->addItem("Cpia1", "Cópia", QKeySequence());
    // The shortcuts work only while the grid or a child of it has the focus, so Insert or
    // Ctrl+Delete pressed in another field of the screen does not touch the barcode types.
    PopupMenu4->setShortcutTarget(DBGrid1, Qt::WidgetWithChildrenShortcut);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area Qt reports the point in viewport coordinates, so it is mapped from the
    // viewport; mapping from the grid would shift the menu by the header's size.
    QObject::connect(DBGrid1, &QWidget::customContextMenuRequested, PopupMenu4,
                     [this](const QPoint& p) { PopupMenu4->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    // Each item clicks its button only while the button is enabled.
    auto item = [](ui::MenuItem* m, ui::Button* b) {
        m->OnClick = [b](QObject*) {
            if (b->isEnabled()) b->Click();
        };
    };
    item(Adiciona2, bt_AdicionaTpCodBar);
    item(Modifica2, bt_ModificaTpCodBar);
    item(Exclui2, bt_ExcluirTpCodBar);
    item(Cpia1, b_copiaTpCodBar);
}

bool TF_Banco_Detalhe::ExisteTipoCodBarPadrao(const text::Variant& codigoBanco, const text::Variant& idTipoCodBar) {
    return codbar::ExisteTipoCodBarPadrao(codigoBanco, idTipoCodBar);
}

void TF_Banco_Detalhe::bt_AdicionaTpCodBarClick(QObject*) {
    // The right is checked before gravaBancoAntes, because saving the bank first would store
    // pending changes of a user who may not write.
    verificaPermissao(Escrita::Adiciona);
    gravaBancoAntes();
    // Only a row in Browse is put into Edit; one already being edited or inserted keeps its state
    // and its values.
    if (MainTable && MainTable->state() == db::DatasetState::Browse) MainTable->edit();
    // Click() runs the handler on a disabled button too, so the button's own state is tested again
    // before the form opens.
    if (!bt_AdicionaTpCodBar->isEnabled() || bt_AdicionaTpCodBar->isHidden()) return;
    F_TipoCodBar->NovoRegistro(Q_TipoCodBar);
}

void TF_Banco_Detalhe::bt_ModificaTpCodBarClick(QObject*) {
    verificaPermissao(Escrita::Modifica);
    // Altering on an empty list would insert a type past the insert right.
    if (!Q_TipoCodBar.active() || Q_TipoCodBar.isEmpty()) return;
    // Reached only with a current type, so pressing the button on an empty list does not save the
    // bank either.
    gravaBancoAntes();
    if (MainTable && MainTable->state() == db::DatasetState::Browse) MainTable->edit();
    if (!bt_ModificaTpCodBar->isEnabled() || bt_ModificaTpCodBar->isHidden()) return;
    F_TipoCodBar->AlteraRegistro(Q_TipoCodBar);
}

void TF_Banco_Detalhe::bt_ExcluirTpCodBarClick(QObject*) {
    verificaPermissao(Escrita::Exclui);
    if (!bt_ExcluirTpCodBar->isEnabled() || bt_ExcluirTpCodBar->isHidden()) return;
    if (!Q_TipoCodBar.active() || Q_TipoCodBar.isEmpty()) {
        ui::MessageBox("Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!", kAdvertencia,
                       ui::MsgType::Warning, ui::Buttons::Ok);
        return;
    }
    // The figure for the type's field records goes to planoExclusao together with the two
    // questions as callbacks. The plan that comes back says separately whether the type and
    // whether its fields are to go.
    const double campos = codbar::camposDoTipo(Q_TipoCodBar.fieldByName("ID_TIPO_CODBAR").value());
    // Both questions first: nothing is deleted before the type itself is confirmed.
    const codbar::Exclusao plano = codbar::planoExclusao(
        campos,
        [] {
            return ui::MessageBox(
                       "Existem registros de campos para esse tipo de CodBar.\nDeseja excluir eles para "
                       "poder continuar?",
                       ".:: Confirmação ::.", ui::MsgType::Confirmation, ui::Buttons::YesNo) == ui::mrYes;
        },
        [] {
            return ui::MessageDlg("Deseja excluir registro?", ui::MsgType::Confirmation, ui::Buttons::YesNo) ==
                   ui::mrYes;
        });
    // Without plano.tipo nothing is deleted, whatever was answered about the fields.
    if (!plano.tipo) return;
    codbar::excluiTipoCodBar(Q_TipoCodBar, plano.campos);
    // The types belong to the bank being edited, so after a deletion a bank row in Browse goes
    // into Edit, as it does before adding or altering a type.
    if (MainTable && MainTable->state() == db::DatasetState::Browse) MainTable->edit();
}

void TF_Banco_Detalhe::b_copiaTpCodBarClick(QObject*) {
    // Copying asks for the right to add, not to modify.
    verificaPermissao(Escrita::Adiciona);
    if (!Q_TipoCodBar.active() || Q_TipoCodBar.isEmpty()) {
        ui::MessageBox("Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!", kAdvertencia,
                       ui::MsgType::Warning, ui::Buttons::Ok);
        return;
    }
    // Both values are taken before the dialog and before the query is closed below, when the
    // current row can no longer be read.
    const text::Variant atual = Q_TipoCodBar.fieldByName("ID_TIPO_CODBAR").value();
    const text::Variant banco = CodigoBanco();
    {
        auto* d = ui::create<TF_Copia_Config_Boleto>(this);
        // The dialog is destroyed at the end of this block, also when ShowModal throws, and so
        // before the list is read again.
        ui::ScopeExit libera{[d] { ui::destroy(d); }};
        d->codigoBancoOrigem = banco.toDouble();
        d->idTipoCodBarOrigem = atual.toDouble();
        d->L_BancoOrigem->setText(QString::fromStdString(banco.toString()) + " - " +
                                  QString::fromStdString(Lista.Q_Banco.fieldByName("NOME").asString()));
        d->L_TipoCodBarOrigem->setText(QString::fromStdString(atual.toString()) + " - " +
                                       QString::fromStdString(Q_TipoCodBar.fieldByName("DESCRICAO").asString()));
        d->ShowModal();
    }
    // The list is read again after every showing, whether or not a copy was made, since nothing
    // here asks the dialog how it ended.
    Q_TipoCodBar.close();
    // A bank without a code yet gives 0 as the parameter, not null.
    Q_TipoCodBar.paramByName("CODIGO_BANCO").setValue(banco.isNull() ? text::Variant(0) : banco);
    Q_TipoCodBar.open();
    // Reopening loses the position, so the cursor goes back to the type that was the source of the
    // copy.
    ui::guard([&] { Q_TipoCodBar.locate("ID_TIPO_CODBAR", atual); });
}

// Goes through the button, so a double click passes the same right and empty-list checks as
// "Modifica".
void TF_Banco_Detalhe::DBGrid1DblClick(QObject*) { bt_ModificaTpCodBar->Click(); }

// Gives each new type its key and its bank as soon as the row is inserted. The flag starts at 0,
// so a type becomes the default only when that is chosen, and Q_TipoCodBarBeforePost can check the
// choice.
void TF_Banco_Detalhe::Q_TipoCodBarAfterInsert(db::Dataset& ds) {
    ds.fieldByName("ID_TIPO_CODBAR").setAsInteger(ProximoValorSequencia("KORVA_FIN.SQ_TIPO_CODBAR"));
    ds.fieldByName("CODIGO_BANCO").setValue(CodigoBanco());
    ds.fieldByName("CODIGO_BARRA_PADRAO").setAsInteger(0);
}

// Keeps the rule of one default type per bank at the moment of posting. While the edit form exists
// its check box decides, otherwise the row's own flag does; a type not meant as default passes
// without a query.
void TF_Banco_Detalhe::Q_TipoCodBarBeforePost(db::Dataset& ds) {
    const bool padrao = F_TipoCodBar ? F_TipoCodBar->Chk_Padrao->isChecked()
                                     : codbar::ehPadrao(ds.fieldByName("CODIGO_BARRA_PADRAO").value());
    if (!padrao) return;
    if (ExisteTipoCodBarPadrao(CodigoBanco(), ds.fieldByName("ID_TIPO_CODBAR").value())) {
        ui::MessageBox("Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco.",
                       ".:: Informação ::.", ui::MsgType::Information, ui::Buttons::Ok);
        // The abort has to leave the handler: going on would set the flag to 1 and let a second
        // default type through.
        db::silentAbort();
    }
    ds.fieldByName("CODIGO_BARRA_PADRAO").setAsInteger(1);
}
