#pragma once
// The payment-order editor: edits one link of the contract detail screen's tab "Ordens
// Pagamento" (its Q_OrdensPagamento, owned by aba_ordens_pagamento.h) through the generation-5
// detail base. The order field takes a typed payment-order number or an item chosen in the
// search; the checks before a link is posted are ordem_pagamento_regras.h's, and a save that went
// through adds its change to the tab's running total.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "U_KORVA.h"
#include "forms/C_DetailGrid5.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"

// What the editor uses of the tab whose links it edits: given by the tab when it makes the editor.
struct VinculosOrdemPagamento {
    db::Query* vinculos = nullptr;           // the contract's links, the rows the editor posts
    db::Query* saldoItem = nullptr;          // an item's links to every contract and its own value
    double* totalVinculado = nullptr;        // the contract's links as counted: the running total
    std::function<db::Dataset*()> contrato;  // the contract row
};

class TF_ContratoCambioDetalheOrdemPagamento : public TF_DetailGrid5 {
public:
    // The owner is the contract detail screen; `vinculos` are its tab's.
    explicit TF_ContratoCambioDetalheOrdemPagamento(QObject* owner, VinculosOrdemPagamento vinculos = {});
    ~TF_ContratoCambioDetalheOrdemPagamento() override;

    void FormCreate() override;

    // "Ordem Venda (12)", followed by " Invoice (INV-1)" when the item has an invoice (OPI, INV).
    static constexpr const char* kDescricaoOrdemPagamentoSql =
        "'Ordem Venda (' || OPI.ID_ORDEM_VENDA || ')' || NVL2(OPI.ID_INVOICE, ' Invoice (' || INV.NUMERO_INVOICE || "
        "')', NULL)";
    // The items that may be linked to the contract (:ID_CONTRATO_CAMBIO): those of sales orders
    // with an invoice linked to it, less the items its other links (not the link
    // :ID_ORDEM_PAGAMENTO_CONTRATO) already hold; `condicao` narrows them (OPI, OP: item, order).
    static std::string SqlItensCandidatos(std::string_view condicao);

    ui::DataSource* DS_OrdensPagamento;
    ui::DBEdit* edtOrdemPagamento;  // NUMERO_ORDEM_PAGAMENTO
    ui::SpeedButton* btnOrdemPagamento;
    ui::DBEdit* edtDescricaoOrdemPagamento;  // DESCRICAO_ORDEM_PAGAMENTO
    ui::DBNumEdit* edtValorVinculado;

    // The payment-order number last resolved into an item.
    std::string numeroOrdemPagamentoOld;

    // Saves the link; only a save that went through changes the contract's running total.
    void Grava() override;
    // The checks before a link is posted (the link query's before-post event).
    void Q_OrdensPagamentoBeforePost(db::Dataset& ds);
    // The candidate items in the search dialog: the chosen item's key, null without a choice.
    text::Variant PesquisaOrdemPagamento();

    void FormShow(QObject* sender) override;
    void btnOrdemPagamentoClick(QObject* sender);
    void edtOrdemPagamentoExit(QObject* sender);

private:
    db::Field& contrato(std::string_view name) const;
    db::Field& campo(std::string_view name) const;
    // The contract's candidate items narrowed by `condicao`, for the link being edited.
    std::unique_ptr<db::Query> candidatos(std::string_view condicao, const Vinculos& vinculos) const;
    // Takes the item the search chose: its order number and description.
    void escolhida();
    [[noreturn]] void naoLocalizada();

    VinculosOrdemPagamento vinculos_;
    // What the post under way adds to the running total once it is saved.
    double acrescimo_ = 0;
};
