#pragma once
// The payment-order editor: edits one link of the contract detail screen's tab "Ordens
// Pagamento" (its Q_OrdensPagamento) through the generation-5 detail base. The order field takes
// a typed payment-order number or an item chosen in the search; the checks before a link is
// posted are ordem_pagamento_regras.h's, and a save that went through adds its change to the
// contract screen's running total.
#include <memory>
#include <string>
#include <string_view>

#include "U_KORVA.h"
#include "forms/C_DetailGrid5.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"

class TF_ContratoCambioDetalhe;

class TF_ContratoCambioDetalheOrdemPagamento : public TF_DetailGrid5 {
public:
    // The owner is the contract detail screen, whose contract row and links it edits.
    explicit TF_ContratoCambioDetalheOrdemPagamento(QObject* owner);
    ~TF_ContratoCambioDetalheOrdemPagamento() override;

    void FormCreate() override;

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
    TF_ContratoCambioDetalhe& contrato() const;
    db::Field& campo(std::string_view name) const;
    // The contract's candidate items narrowed by `condicao`, for the link being edited.
    std::unique_ptr<db::Query> candidatos(std::string_view condicao, const Vinculos& vinculos) const;
    // Takes the item the search chose: its order number and description.
    void escolhida();
    [[noreturn]] void naoLocalizada();

    TF_ContratoCambioDetalhe* contrato_ = nullptr;
    // What the post under way adds to the running total once it is saved.
    double acrescimo_ = 0;
};
