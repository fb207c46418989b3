/*
 * Edits one payment-order link of an exchange contract, keeping the order number, the item key and
 * the description in step. An item comes from the search dialog or from a number typed and then
 * left; both paths read it back through candidatos, so one SQL text decides what may be linked.
 * Posting runs Q_OrdensPagamentoBeforePost, which gathers the amounts for verificaVinculo and
 * remembers by how much the link changes. Grava adds that change to the total shared with the tab
 * once the base save has returned. Looking up candidates needs an open contract row and an open
 * link row.
 */
#include "U_ContratoCambioDetalheOrdemPagamento.h"

#include <QGridLayout>

#include "U_Datamodule_Library.h"
#include "forms/C_PesquisaGlobal5.h"
#include "ordem_pagamento_regras.h"
#include "platform/text/format.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

namespace {

namespace op = exchange_contracts::ordem_pagamento;

// The generation-5 search's "Contendo".
constexpr int kContendo = 3;

}  // namespace

// The query pointers and the total in `vinculos` are borrowed and not deleted here, so they must
// stay valid while the editor uses them.
TF_ContratoCambioDetalheOrdemPagamento::TF_ContratoCambioDetalheOrdemPagamento(QObject* owner,
                                                                               VinculosOrdemPagamento vinculos)
    : TF_DetailGrid5(owner, "TF_ContratoCambioDetalheOrdemPagamento"), vinculos_(std::move(vinculos)) {
    setObjectName("F_ContratoCambioDetalheOrdemPagamento");
    setWindowTitle("Detalhes Ordens de Pagamento");
    resize(560, 160);

    DS_OrdensPagamento = new ui::DataSource(this, "DS_OrdensPagamento");
    using ui::grid_table::Kind;
    auto* g = new QGridLayout;
    // The control members have no value until this call stores the created controls in them, so
    // the handlers further down can only be attached after it.
    ui::grid_table::fill(*g, this, DS_OrdensPagamento,
                         {
                             {Kind::Label, "lblOrdemPagamento", "Ordem Pagamento", 0, 0},
                             {Kind::Edit, "edtOrdemPagamento", "NUMERO_ORDEM_PAGAMENTO", 0, 1, 1, edtOrdemPagamento},
                             {Kind::Button, "btnOrdemPagamento", "", 0, 2, 1, btnOrdemPagamento},
                             {Kind::Shown, "edtDescricaoOrdemPagamento", "DESCRICAO_ORDEM_PAGAMENTO", 0, 3, 1,
                              edtDescricaoOrdemPagamento},
                             {Kind::Label, "lblValorVinculado", "Valor Vinculado", 1, 0},
                             {Kind::NumEdit, "edtValorVinculado", "VALOR_VINCULADO", 1, 1, 1, edtValorVinculado},
                         });
    ui::grid_table::spaced(*g);
    g->setColumnStretch(3, 1);
    // Row 2 holds no control: it takes the spare height, which keeps the two field rows at the
    // top.
    g->setRowStretch(2, 1);
    // The base's layout has no spacing of its own: a caption keeps its distance from its field.
    g->setHorizontalSpacing(6);
    ClientLayout->addLayout(g, 1);

    btnOrdemPagamento->OnClick = [this](QObject* s) { btnOrdemPagamentoClick(s); };
    edtOrdemPagamento->OnExit = [this](QObject* s) { edtOrdemPagamentoExit(s); };
    ui::bindSearchKey(*edtOrdemPagamento, *btnOrdemPagamento);
}

TF_ContratoCambioDetalheOrdemPagamento::~TF_ContratoCambioDetalheOrdemPagamento() = default;

void TF_ContratoCambioDetalheOrdemPagamento::FormCreate() {
    TF_DetailGrid5::FormCreate();
    FirstTabField = edtOrdemPagamento;
    // The constructor's `vinculos` argument may be left out; the data source then stays without a
    // dataset.
    if (vinculos_.vinculos) DS_OrdensPagamento->setDataset(vinculos_.vinculos);
}

// Both a missing callback and a callback that returns null count as "no contract open" and throw,
// so callers use the returned field without a test.
db::Field& TF_ContratoCambioDetalheOrdemPagamento::contrato(std::string_view name) const {
    db::Dataset* c = vinculos_.contrato ? vinculos_.contrato() : nullptr;
    if (!c) throw db::DatasetError("O contrato não está aberto");
    return c->fieldByName(name);
}

// The item's sales order must match the order of an invoice already linked to the contract. NVL
// matters for a new link, whose key may be null: comparing with null is never true in SQL, so NOT
// EXISTS would let through items the contract already holds. With 0 in its place each stored link
// with another key counts. The condition goes inside parentheses so that an OR in it cannot escape
// the other tests.
std::string TF_ContratoCambioDetalheOrdemPagamento::SqlItensCandidatos(std::string_view condicao) {
    return std::string(R"sql(SELECT OPI.ID_ORDEM_PAGAMENTO_ITEM, OP.NUMERO_ORDEM_PAGAMENTO, OP.DATA, OPI.ID_ORDEM_VENDA,
       INV.NUMERO_INVOICE, )sql") +
           kDescricaoOrdemPagamentoSql + R"sql( DESCRICAO_ORDEM_PAGAMENTO
  FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM OPI
  JOIN KORVA_FIN.ORDEM_PAGAMENTO OP ON OP.ID_ORDEM_PAGAMENTO = OPI.ID_ORDEM_PAGAMENTO
  LEFT JOIN KORVA_VEN.INVOICE INV ON INV.ID_INVOICE = OPI.ID_INVOICE
 WHERE EXISTS (SELECT 1 FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M
                 JOIN KORVA_VEN.INVOICE VI ON VI.ID_INVOICE = M.ID_INVOICE
                WHERE M.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO AND VI.ID_ORDEM_VENDA = OPI.ID_ORDEM_VENDA)
   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO L
                    WHERE L.ID_ORDEM_PAGAMENTO_ITEM = OPI.ID_ORDEM_PAGAMENTO_ITEM
                      AND L.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO
                      AND L.ID_ORDEM_PAGAMENTO_CONTRATO <> NVL(:ID_ORDEM_PAGAMENTO_CONTRATO, 0))
   AND ()sql" +
           std::string(condicao) + ")";
}

db::Field& TF_ContratoCambioDetalheOrdemPagamento::campo(std::string_view name) const {
    if (!MainTable) throw db::DatasetError("A ordem de pagamento não está aberta");
    return MainTable->fieldByName(name);
}

void TF_ContratoCambioDetalheOrdemPagamento::FormShow(QObject* sender) {
    TF_DetailGrid5::FormShow(sender);
    const bool nova = MainTable && MainTable->state() == db::DatasetState::Insert;
    // A new row has no resolved number yet. An existing row starts with its stored number, which
    // edtOrdemPagamentoExit later compares with what the field holds.
    numeroOrdemPagamentoOld = nova || !MainTable ? std::string() : campo("NUMERO_ORDEM_PAGAMENTO").asString();
}

// ------------------------------------------------------------------ the order field

std::unique_ptr<db::Query> TF_ContratoCambioDetalheOrdemPagamento::candidatos(std::string_view condicao,
                                                                              const Vinculos& vinculos) const {
    auto q = std::make_unique<db::Query>(DataBase());
    // The first item found is the one with the lowest key.
    q->setSql(SqlItensCandidatos(condicao) + "\n ORDER BY OPI.ID_ORDEM_PAGAMENTO_ITEM");
    q->paramByName("ID_CONTRATO_CAMBIO").setValue(contrato("ID_CONTRATO_CAMBIO").value());
    q->paramByName("ID_ORDEM_PAGAMENTO_CONTRATO").setValue(campo("ID_ORDEM_PAGAMENTO_CONTRATO").value());
    // The extra values are bound by name, so each must match a parameter written in `condicao`, as
    // ITEM or NUMERO do in the callers.
    for (const auto& [nome, valor] : vinculos) q->paramByName(nome).setValue(valor);
    q->open();
    return q;
}

// Uses the same candidate SQL as the typed number, with "1 = 1" because nothing narrows it here.
// The outer select gives the columns their dialog captions and puts items without an invoice last
// within the same date, order and sales order.
text::Variant TF_ContratoCambioDetalheOrdemPagamento::PesquisaOrdemPagamento() {
    const std::string sql =
        "SELECT C.ID_ORDEM_PAGAMENTO_ITEM \"Chave\", C.NUMERO_ORDEM_PAGAMENTO \"Ordem Pagamento\", C.DATA \"Data\",\n"
        "       C.ID_ORDEM_VENDA \"Ordem Venda\", C.NUMERO_INVOICE \"Invoice\"\n"
        "  FROM (" +
        SqlItensCandidatos("1 = 1") +
        ") C\n"
        " ORDER BY C.DATA, C.NUMERO_ORDEM_PAGAMENTO, C.ID_ORDEM_VENDA, C.NUMERO_INVOICE NULLS LAST";
    const Vinculos vinculos{
        {"ID_CONTRATO_CAMBIO", contrato("ID_CONTRATO_CAMBIO").value()},
        {"ID_ORDEM_PAGAMENTO_CONTRATO", campo("ID_ORDEM_PAGAMENTO_CONTRATO").value()},
    };
    return PesquisaGlobal5().Open(sql, vinculos, 1, "", pgWordSearch, kContendo, 2);
}

// Callers go straight on to read the query's first row after their isEmpty test, so this must not
// return; silentAbort ends the handler. All three fields are emptied first, so no key or
// description of an earlier item stays beside a number that was not found.
void TF_ContratoCambioDetalheOrdemPagamento::naoLocalizada() {
    ui::MessageDlg(op::kOrdemNaoLocalizada, ui::MsgType::Warning, ui::Buttons::Ok);
    campo("NUMERO_ORDEM_PAGAMENTO").clear();
    campo("ID_ORDEM_PAGAMENTO_ITEM").clear();
    campo("DESCRICAO_ORDEM_PAGAMENTO").clear();
    numeroOrdemPagamentoOld.clear();
    db::silentAbort();
}

void TF_ContratoCambioDetalheOrdemPagamento::btnOrdemPagamentoClick(QObject*) {
    if (!MainTable) return;
    const text::Variant item = PesquisaOrdemPagamento();
    if (item.isNull()) return;
    // Edit mode starts only after a choice, so closing the search without one leaves the row as it
    // was.
    if (!MainTable->inEditMode()) MainTable->edit();
    campo("ID_ORDEM_PAGAMENTO_ITEM").setValue(item);
    escolhida();
}

// Expects the item key to be in the row already and reads the rest from the database by that key.
void TF_ContratoCambioDetalheOrdemPagamento::escolhida() {
    auto q = candidatos("OPI.ID_ORDEM_PAGAMENTO_ITEM = :ITEM", {{"ITEM", campo("ID_ORDEM_PAGAMENTO_ITEM").value()}});
    if (q->isEmpty()) naoLocalizada();
    campo("NUMERO_ORDEM_PAGAMENTO").setValue(q->fieldByName("NUMERO_ORDEM_PAGAMENTO").value());
    campo("DESCRICAO_ORDEM_PAGAMENTO").setValue(q->fieldByName("DESCRICAO_ORDEM_PAGAMENTO").value());
    // An order can have several items. If the search chose item 57 and the order also has item 41,
    // a later lookup by number would put 41, the lowest key, in its place; recording the number
    // here lets the exit handler see that it is already resolved.
    numeroOrdemPagamentoOld = campo("NUMERO_ORDEM_PAGAMENTO").asString();
}

// Does nothing while the row is only being browsed. Otherwise saidaDigitada compares the field
// with the last resolved number and decides between leaving the row alone, emptying the three
// fields and looking the number up.
void TF_ContratoCambioDetalheOrdemPagamento::edtOrdemPagamentoExit(QObject*) {
    if (!MainTable || !MainTable->inEditMode()) return;
    const std::string digitado = campo("NUMERO_ORDEM_PAGAMENTO").asString();
    switch (op::saidaDigitada(digitado, numeroOrdemPagamentoOld)) {
    case op::Saida::Nada: return;
    case op::Saida::Limpa:
        campo("NUMERO_ORDEM_PAGAMENTO").clear();
        campo("ID_ORDEM_PAGAMENTO_ITEM").clear();
        campo("DESCRICAO_ORDEM_PAGAMENTO").clear();
        numeroOrdemPagamentoOld.clear();
        return;
    case op::Saida::Procura: break;
    }
    auto q = candidatos("OP.NUMERO_ORDEM_PAGAMENTO = :NUMERO", {{"NUMERO", digitado}});
    if (q->isEmpty()) naoLocalizada();
    // The query is sorted by item key, so with items 41 and 57 under the typed number the link
    // gets 41.
    campo("ID_ORDEM_PAGAMENTO_ITEM").setValue(q->fieldByName("ID_ORDEM_PAGAMENTO_ITEM").value());
    campo("DESCRICAO_ORDEM_PAGAMENTO").setValue(q->fieldByName("DESCRICAO_ORDEM_PAGAMENTO").value());
    numeroOrdemPagamentoOld = digitado;
}

// ------------------------------------------------------------------ saving

void TF_ContratoCambioDetalheOrdemPagamento::Q_OrdensPagamentoBeforePost(db::Dataset& ds) {
    auto f = [&](std::string_view name) -> db::Field& { return ds.fieldByName(name); };
    db::Field& item = f("ID_ORDEM_PAGAMENTO_ITEM");
    // The stored amount and item: none for a row that was never saved (also when a failed save
    // left it in the cache).
    const text::Variant antigo = f("VALOR_VINCULADO").oldValue();
    const text::Variant itemAntigo = item.oldValue();

    op::Vinculo v;
    v.valorContrato = contrato("VALOR_TOTAL").asFloat();
    v.totalVinculado = vinculos_.totalVinculado ? *vinculos_.totalVinculado : 0.0;
    v.novo = f("VALOR_VINCULADO").asFloat();
    v.antigo = antigo.isNull() ? 0.0 : text::toFloat(antigo);
    // False only when a stored link is moved to another item, for example from 41 to 57; a row
    // without a stored item counts as unchanged.
    v.mesmoItem = itemAntigo.isNull() || itemAntigo == item.value();
    v.numeroVazio = f("NUMERO_ORDEM_PAGAMENTO").isNull();
    // This check and the balance below are passed as functions, so their queries run only if
    // verificaVinculo asks for them. They capture locals by reference and must not be kept beyond
    // this call.
    v.candidato = [&] {
        return !item.isNull() &&
               !candidatos("OPI.ID_ORDEM_PAGAMENTO_ITEM = :ITEM", {{"ITEM", item.value()}})->isEmpty();
    };
    v.saldo = [&] {
        if (!vinculos_.saldoItem) throw db::DatasetError("O contrato não está aberto");
        db::Query& q = *vinculos_.saldoItem;
        // The query is shared with the tab and may still be open for another item, so it is closed
        // before the parameter changes.
        q.close();
        q.paramByName("id_ordem_pagamento_item").setValue(item.value());
        q.open();
        // No row for the item means both sums are zero.
        if (q.isEmpty()) return op::SaldoItem{};
        return op::SaldoItem{q.fieldByName("valor_vinculado_contrato").asFloat(),
                             q.fieldByName("valor_vinculado").asFloat()};
    };
    if (const auto recusa = op::verificaVinculo(v)) {
        ui::MessageDlg(QString::fromStdString(recusa->mensagem),
                       recusa->caixa == op::Caixa::Aviso ? ui::MsgType::Warning : ui::MsgType::Error, ui::Buttons::Ok);
        if (recusa->limpaItem) {
            item.clear();
            f("DESCRICAO_ORDEM_PAGAMENTO").clear();
        }
        if (recusa->focaOrdem) ui::guard([this] { FocaControle(edtOrdemPagamento); });
        // Aborting here keeps the refused row from being posted and leaves acrescimo_ untouched.
        db::silentAbort();
    }
    // Only the difference counts, because the stored amount is already in the total: 300 raised to
    // 450 gives 150, a new link of 450 gives 450, and 450 lowered to 300 gives -150.
    acrescimo_ = v.novo - v.antigo;
}

void TF_ContratoCambioDetalheOrdemPagamento::Grava() {
    // Counted only once the link is in the database: a save that fails and is tried again must
    // not count it twice.
    acrescimo_ = 0;
    TF_DetailGrid5::Grava();
    // Reached only if the base save did not throw. With a total of 1000 and a link raised from 300
    // to 450, the total becomes 1150.
    if (vinculos_.totalVinculado) *vinculos_.totalVinculado += acrescimo_;
    acrescimo_ = 0;
}
