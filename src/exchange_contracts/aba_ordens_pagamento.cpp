/*
 * Shows the payment-order links of one contract from a cached query and opens an editor to add,
 * alter or delete them. monta builds the controls, statements and events without needing a
 * database; cria then attaches the database and makes the editor, which receives pointers to the
 * two queries and to the running total held here. The click handlers check what can be checked
 * first, save the contract, pass the query to the editor and have it reopened when they end. That
 * running total is set at each opening and feeds the value proposed for a new link.
 */
#include "aba_ordens_pagamento.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "U_ContratoCambioDetalheOrdemPagamento.h"
#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "barra_botoes.h"
#include "forms/C_Grid5Comum.h"
#include "ordem_pagamento_regras.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

namespace exchange_contracts {

namespace {

namespace op = exchange_contracts::ordem_pagamento;

using Editor = TF_ContratoCambioDetalheOrdemPagamento;

// The contract's total is repeated on each row, so any row can supply it. The invoice is an outer
// join, which keeps links whose payment item has no invoice. OV and INV appear in no column
// written here, so look at the editor's spliced expression before dropping either join.
const std::string kOrdensPagamentoSql =
    std::string(
        R"(SELECT OPC.ID_ORDEM_PAGAMENTO_CONTRATO, OPC.ID_ORDEM_PAGAMENTO_ITEM, OPC.ID_CONTRATO_CAMBIO, OPC.VALOR_VINCULADO,
       OP.DATA, OP.ID_ORDEM_PAGAMENTO, OP.NUMERO_ORDEM_PAGAMENTO, OP.CODIGO_BANCO, B.NOME DESCRICAO_BANCO,
       I.CIFRA || ' - ' || I.DESCRICAO DESCRICAO_MOEDA,
       )") +
    Editor::kDescricaoOrdemPagamentoSql + R"( DESCRICAO_ORDEM_PAGAMENTO,
       NVL((SELECT SUM(T.VALOR_VINCULADO) FROM KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO T
             WHERE T.ID_CONTRATO_CAMBIO = OPC.ID_CONTRATO_CAMBIO), 0) TOTAL_VALOR_VINCULADO
  FROM KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO OPC
  JOIN KORVA_FIN.ORDEM_PAGAMENTO_ITEM OPI ON OPI.ID_ORDEM_PAGAMENTO_ITEM = OPC.ID_ORDEM_PAGAMENTO_ITEM
  JOIN KORVA_FIN.ORDEM_PAGAMENTO OP ON OP.ID_ORDEM_PAGAMENTO = OPI.ID_ORDEM_PAGAMENTO
  JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = OP.CODIGO_BANCO
  JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = OP.CODIGO_INDICE
  JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = OPI.ID_ORDEM_VENDA
  LEFT JOIN KORVA_VEN.INVOICE INV ON INV.ID_INVOICE = OPI.ID_INVOICE
 WHERE OPC.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO)";

// The row is found by the OLD_ key, the value as it was read, while SET writes the current values;
// the delete statement finds its row the same way.
const char* const kOrdensPagamentoModifySql = R"(UPDATE /*PRG# 7488*/ KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO
   SET ID_ORDEM_PAGAMENTO_CONTRATO = :ID_ORDEM_PAGAMENTO_CONTRATO, ID_ORDEM_PAGAMENTO_ITEM = :ID_ORDEM_PAGAMENTO_ITEM,
       ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO, VALOR_VINCULADO = :VALOR_VINCULADO
 WHERE ID_ORDEM_PAGAMENTO_CONTRATO = :OLD_ID_ORDEM_PAGAMENTO_CONTRATO)";

// Writes the four stored columns alone; bank, currency and description come from joins and are
// there for display. The key is already in the row, put there by Q_OrdensPagamentoAfterInsert.
const char* const kOrdensPagamentoInsertSql = R"(INSERT /*PRG# 7488*/ INTO KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO
       (ID_ORDEM_PAGAMENTO_CONTRATO, ID_ORDEM_PAGAMENTO_ITEM, ID_CONTRATO_CAMBIO, VALOR_VINCULADO)
VALUES (:ID_ORDEM_PAGAMENTO_CONTRATO, :ID_ORDEM_PAGAMENTO_ITEM, :ID_CONTRATO_CAMBIO, :VALOR_VINCULADO))";

const char* const kOrdensPagamentoDeleteSql = R"(DELETE /*PRG# 7488*/ FROM KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO
 WHERE ID_ORDEM_PAGAMENTO_CONTRATO = :OLD_ID_ORDEM_PAGAMENTO_CONTRATO)";

// Gives what contracts have already taken from an item beside the item's own value: an item of
// 10,000.00 with 7,500.00 linked has 2,500.00 left. The sum has no contract filter, so it includes
// the stored links of the contract on screen.
const char* const kSaldoOrdemPagamentoItemSql =
    R"(SELECT NVL((SELECT SUM(L.VALOR_VINCULADO) FROM KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO L
              WHERE L.ID_ORDEM_PAGAMENTO_ITEM = :id_ordem_pagamento_item), 0) valor_vinculado_contrato,
       I.VALOR_VINCULADO valor_vinculado
  FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM I
 WHERE I.ID_ORDEM_PAGAMENTO_ITEM = :id_ordem_pagamento_item)";

}  // namespace

AbaOrdensPagamento::AbaOrdensPagamento(const TelaContrato& tela) : tela_(tela) {}

AbaOrdensPagamento::~AbaOrdensPagamento() = default;

void AbaOrdensPagamento::monta(ui::TabSheet* tsOrdensPagamento) {
    using ui::Glyph;
    // The cast is unchecked: the tab must come with a QVBoxLayout already set.
    auto* pagina = static_cast<QVBoxLayout*>(tsOrdensPagamento->layout());
    auto* barraBotoes = new QGridLayout;
    ui::grid_table::fill(*barraBotoes, tsOrdensPagamento, nullptr,
                         {
                             barra::figura("btnAdicionaOrdemPagamento", Glyph::New,
                                           "Inclui Movimento de Contratos de Câmbio", 0, 0, btnAdicionaOrdemPagamento),
                             barra::figura("btnAlteraOrdemPagamento", Glyph::Edit,
                                           "Altera Movimento de Contratos de Câmbio", 0, 1, btnAlteraOrdemPagamento),
                             barra::figura("btnExcluiOrdemPagamento", Glyph::Delete,
                                           "Exclui Movimento de Contratos de Câmbio", 0, 2, btnExcluiOrdemPagamento),
                         });
    // The empty fourth column takes the spare width and keeps the buttons on the left.
    barraBotoes->setColumnStretch(3, 1);
    pagina->addLayout(barraBotoes);

    DS_OrdensPagamento = new ui::DataSource(tela_.dono, "DS_OrdensPagamento", &Q_OrdensPagamento);
    grdOrdensPagamento = new ui::DBGrid(tsOrdensPagamento, "grdOrdensPagamento");
    grdOrdensPagamento->setDataSource(DS_OrdensPagamento);
    grdOrdensPagamento->setColumns({
        {"DATA", "Data"},
        {"NUMERO_ORDEM_PAGAMENTO", "Número"},
        {"CODIGO_BANCO", "Banco Recebedor", 120},
        {"DESCRICAO_BANCO", "Nome", 220},
        {"DESCRICAO_MOEDA", "Moeda"},
        {"VALOR_VINCULADO", "Valor"},
    });
    // Links change through the editor, whose checks run when the row is posted; the grid itself
    // takes no edits.
    grdOrdensPagamento->SetReadOnly(true);
    grdOrdensPagamento->setFooterSum("VALOR_VINCULADO", ",0.00");
    pagina->addWidget(grdOrdensPagamento, 1);

    Q_OrdensPagamento.setName("Q_OrdensPagamento");
    Q_OrdensPagamento.setSql(kOrdensPagamentoSql);
    // Posted rows wait in memory until the updates are applied. As the select joins several
    // tables, the three statements below say how a row goes back to ORDEM_PAGAMENTO_CONTRATO.
    Q_OrdensPagamento.setCachedUpdates(true);
    UPD_OrdensPagamento.modifySql().setText(kOrdensPagamentoModifySql);
    UPD_OrdensPagamento.insertSql().setText(kOrdensPagamentoInsertSql);
    UPD_OrdensPagamento.deleteSql().setText(kOrdensPagamentoDeleteSql);
    Q_OrdensPagamento.setUpdateObject(&UPD_OrdensPagamento);
    db::FieldDef valor("VALOR_VINCULADO");
    valor.displayFormat = "##,###,##0.00";
    Q_OrdensPagamento.declareField(valor);
    Q_OrdensPagamento.events.afterOpen = [this](db::Dataset& ds) { Q_OrdensPagamentoAfterOpen(ds); };
    Q_OrdensPagamento.events.afterInsert = [this](db::Dataset& ds) { Q_OrdensPagamentoAfterInsert(ds); };
    // The checks are the editor's: they focus its fields.
    Q_OrdensPagamento.events.beforePost = [this](db::Dataset& ds) {
        // Tested at each post, because the editor is made later, in cria, and the QPointer turns
        // null once it is destroyed.
        if (F_ContratoCambioDetalheOrdemPagamento)
            F_ContratoCambioDetalheOrdemPagamento->Q_OrdensPagamentoBeforePost(ds);
    };
    Q_SaldoOrdemPagamentoItem.setName("Q_SaldoOrdemPagamentoItem");
    Q_SaldoOrdemPagamentoItem.setSql(kSaldoOrdemPagamentoItemSql);

    btnAdicionaOrdemPagamento->OnClick = [this](QObject* s) { btnAdicionaOrdemPagamentoClick(s); };
    btnAlteraOrdemPagamento->OnClick = [this](QObject* s) { btnAlteraOrdemPagamentoClick(s); };
    btnExcluiOrdemPagamento->OnClick = [this](QObject* s) { btnExcluiOrdemPagamentoClick(s); };
}

void AbaOrdensPagamento::cria() {
    // With no database at hand the queries are left as they are; AbreOrdensPagamento tries again
    // for the links' query when it opens it.
    if (db::Database* d = DataBase()) {
        Q_OrdensPagamento.setDatabase(d);
        Q_SaldoOrdemPagamentoItem.setDatabase(d);
    }
    // The editor gets the addresses of members and a lambda holding `this`, so this object has to
    // stay alive for as long as the editor does; libera destroys the editor for that reason.
    F_ContratoCambioDetalheOrdemPagamento = ui::create<TF_ContratoCambioDetalheOrdemPagamento>(
        tela_.dono, VinculosOrdemPagamento{&Q_OrdensPagamento, &Q_SaldoOrdemPagamentoItem, &vValorTotalOrdensPagamento,
                                           [this] { return tela_.linha(); }});
}

// The order matters. The events go first, since they hold `this` and call the editor; then the
// editor, which still points at the queries; then the data source is detached and the queries are
// closed.
void AbaOrdensPagamento::libera() {
    Q_OrdensPagamento.events = {};
    if (F_ContratoCambioDetalheOrdemPagamento) ui::destroy(F_ContratoCambioDetalheOrdemPagamento);
    DS_OrdensPagamento->setDataset(nullptr);
    Q_OrdensPagamento.close();
    Q_SaldoOrdemPagamentoItem.close();
}

// Opening runs Q_OrdensPagamentoAfterOpen, so each call also sets the running total again from the
// stored links.
void AbaOrdensPagamento::AbreOrdensPagamento(const text::Variant& atual) {
    Q_OrdensPagamento.close();
    if (!Q_OrdensPagamento.database()) Q_OrdensPagamento.setDatabase(DataBase());
    Q_OrdensPagamento.paramByName("ID_CONTRATO_CAMBIO").setValue(tela_.chave());
    Q_OrdensPagamento.open();
    // The result is not tested: when the link is gone, the query simply stays where the opening
    // left it.
    if (!atual.isNull()) Q_OrdensPagamento.locate("ID_ORDEM_PAGAMENTO_CONTRATO", atual);
}

// One row is enough, as the total is the same on all of them. With no rows there is no column to
// read, hence the explicit 0.0.
void AbaOrdensPagamento::Q_OrdensPagamentoAfterOpen(db::Dataset& ds) {
    vValorTotalOrdensPagamento = ds.isEmpty() ? 0.0 : ds.fieldByName("TOTAL_VALOR_VINCULADO").asFloat();
}

// Prepares a new link before the editor shows it. The key is drawn from the sequence at once, so
// an insert that is cancelled still uses up a number.
void AbaOrdensPagamento::Q_OrdensPagamentoAfterInsert(db::Dataset& ds) {
    ds.fieldByName("ID_ORDEM_PAGAMENTO_CONTRATO")
        .setAsInteger(ProximoValorSequencia("KORVA_FIN.SQ_ORDEM_PAGAMENTO_CONTRATO"));
    ds.fieldByName("ID_CONTRATO_CAMBIO").setValue(tela_.chave());
    // Takes the total from the member and not from TOTAL_VALOR_VINCULADO, because the current row
    // is now the new one, which the select has not filled.
    ds.fieldByName("VALOR_VINCULADO")
        .setAsFloat(op::valorProposto(tela_.campo("VALOR_TOTAL").asFloat(), vValorTotalOrdensPagamento));
}

namespace {

// The tab's query reopened when an action ends, however it ends; `posiciona` goes back to the
// link that was current then.
auto reabreAoFim(AbaOrdensPagamento* tela, bool posiciona) {
    // The work happens when the returned object is destroyed, so the caller must hold it in a
    // variable; dropped at once, it would reopen the query before the action.
    return ui::ScopeExit{[tela, posiciona] {
        ui::guard([&] {
            db::Query& q = tela->Q_OrdensPagamento;
            // The key is read at the end of the action, not at its start, so a link just added
            // becomes the current one. A row still in edit is passed over, since its key may not
            // be stored.
            const text::Variant atual = posiciona && q.active() && !q.isEmpty() && !q.inEditMode()
                                            ? q.fieldByName("ID_ORDEM_PAGAMENTO_CONTRATO").value()
                                            : text::Variant();
            tela->AbreOrdensPagamento(atual);
        });
    }};
}

// Tested before a field of the current row is read: a closed or empty query has none.
bool temLinha(const db::Query& q) { return q.active() && !q.isEmpty(); }

}  // namespace

void AbaOrdensPagamento::btnAdicionaOrdemPagamentoClick(QObject*) {
    if (tela_.salvarBloqueado() || !F_ContratoCambioDetalheOrdemPagamento) return;
    // Without the right to insert a link the contract is not saved for nothing.
    if (grid5::readDenials(*DataBase()).noInsert) return;
    // The contract goes first so that the new link refers to a stored one. The reopening is armed
    // only afterwards, so it does not run if the save throws.
    tela_.gravaAntes(regras::AcaoFilha::IncluiOrdemPagamento);
    const auto reabre = reabreAoFim(this, true);
    if (!Q_OrdensPagamento.active()) AbreOrdensPagamento();
    // Read from the query, just opened if it was closed, with 0.0 standing for a contract that has
    // no links yet.
    const double vinculado =
        temLinha(Q_OrdensPagamento) ? Q_OrdensPagamento.fieldByName("TOTAL_VALOR_VINCULADO").asFloat() : 0.0;
    // An engaged result is the text of the refusal. The contract is already saved by now, and the
    // tab is still reopened on the way out.
    if (const auto recusa = op::recusaInclusao(tela_.campo("VALOR_TOTAL").asFloat(), vinculado)) {
        ui::MessageDlg(QString::fromStdString(*recusa), ui::MsgType::Error, ui::Buttons::Ok);
        return;
    }
    F_ContratoCambioDetalheOrdemPagamento->NovoRegistro(Q_OrdensPagamento);
}

void AbaOrdensPagamento::btnAlteraOrdemPagamentoClick(QObject*) {
    // An empty tab ends here, before the contract is saved for nothing.
    if (tela_.salvarBloqueado() || !F_ContratoCambioDetalheOrdemPagamento || !temLinha(Q_OrdensPagamento)) return;
    tela_.gravaAntes(regras::AcaoFilha::AlteraOrdemPagamento);
    const auto reabre = reabreAoFim(this, true);
    F_ContratoCambioDetalheOrdemPagamento->AlteraRegistro(Q_OrdensPagamento);
}

void AbaOrdensPagamento::btnExcluiOrdemPagamentoClick(QObject*) {
    if (tela_.salvarBloqueado() || !F_ContratoCambioDetalheOrdemPagamento || !temLinha(Q_OrdensPagamento)) return;
    // The right to delete is read before the save too, so a refused user leaves the contract
    // unsaved.
    if (grid5::readDenials(*DataBase()).noDelete) return;
    tela_.gravaAntes(regras::AcaoFilha::ExcluiOrdemPagamento);
    // Passes false because the link that was current is the one being deleted, so there is no
    // place to go back to.
    const auto reabre = reabreAoFim(this, false);
    F_ContratoCambioDetalheOrdemPagamento->ExcluiRegistro(Q_OrdensPagamento, true, ui::mrNone);
}

}  // namespace exchange_contracts
