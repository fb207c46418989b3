#pragma once
// The contract detail's tab "Ordens Pagamento": the contract's payment-order links, cached, and
// the editor that saves them one at a time (U_ContratoCambioDetalheOrdemPagamento.h). The rules
// of a link are ordem_pagamento_regras.h's.
#include <QPointer>

#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/ui/datasource.h"
#include "platform/ui/grid.h"
#include "platform/ui/widgets.h"
#include "tela_contrato.h"

class TF_ContratoCambioDetalheOrdemPagamento;

namespace exchange_contracts {

class AbaOrdensPagamento {
public:
    explicit AbaOrdensPagamento(const TelaContrato& tela);
    ~AbaOrdensPagamento();
    AbaOrdensPagamento(const AbaOrdensPagamento&) = delete;
    AbaOrdensPagamento& operator=(const AbaOrdensPagamento&) = delete;

    // The tab's buttons and grid on `aba`, and its statements.
    void monta(ui::TabSheet* aba);
    // With the screen's database: the queries' database and the editor.
    void cria();
    // Before the screen goes: the editor, the events and the queries.
    void libera();

    ui::SpeedButton* btnAdicionaOrdemPagamento = nullptr;
    ui::SpeedButton* btnAlteraOrdemPagamento = nullptr;
    ui::SpeedButton* btnExcluiOrdemPagamento = nullptr;
    ui::DataSource* DS_OrdensPagamento = nullptr;
    ui::DBGrid* grdOrdensPagamento = nullptr;
    // The contract's payment-order links, cached; the editor saves one at a time.
    db::Query Q_OrdensPagamento;
    db::UpdateSql UPD_OrdensPagamento;
    // An item's links to every contract and its own value (:ID_ORDEM_PAGAMENTO_ITEM).
    db::Query Q_SaldoOrdemPagamentoItem;
    // The contract's links as counted: TOTAL_VALOR_VINCULADO at each opening, then each save of
    // the editor adds what it changed.
    double vValorTotalOrdensPagamento = 0;
    // Made with the screen as its owner, kept for the screen's lifetime.
    QPointer<TF_ContratoCambioDetalheOrdemPagamento> F_ContratoCambioDetalheOrdemPagamento;

    // Reopens the links for the contract, on the link `atual` when it is still there.
    void AbreOrdensPagamento(const text::Variant& atual = {});
    void btnAdicionaOrdemPagamentoClick(QObject* sender);
    void btnAlteraOrdemPagamentoClick(QObject* sender);
    void btnExcluiOrdemPagamentoClick(QObject* sender);
    void Q_OrdensPagamentoAfterOpen(db::Dataset& ds);
    void Q_OrdensPagamentoAfterInsert(db::Dataset& ds);

private:
    const TelaContrato& tela_;
};

}  // namespace exchange_contracts
