#pragma once
// The payment-date dialog of the payable-title list and the payment receipts it prints: the
// receipt queries, the six layouts (A one receipt per title, B to F one per supplier) with their
// band handlers and logos, and the receipt flow of the list's receipt button. The list creates it
// at its own creation; it keeps its date and its logos between receipts.
#include <QImage>
#include <optional>
#include <string>

#include "forms/C_Filter.h"
#include "platform/db/query.h"
#include "platform/report/layout.h"
#include "platform/report/report.h"
#include "platform/text/extenso.h"
#include "platform/ui/grid.h"
#include "platform/ui/widgets.h"
#include "recibo_regras.h"

class TF_Titulo_Pagar_DataPagamento : public TFilter {
public:
    explicit TF_Titulo_Pagar_DataPagamento(QObject* owner);

    void FormCreate() override;

    // --- components -------------------------------------------------------------------------
    ui::Label* Label1;         // "Data Pagamento"
    ui::Edit* data_pagamento;  // dd/mm/yyyy, may be empty
    text::MoedaExtenso Extenso1;

    // --- data ---------------------------------------------------------------------------------
    db::Query Q_Empresa_Report;
    db::Query Q_Firma;
    db::Query Q_Recibo;
    db::Query Q_Recibo_layoutA;
    db::Query Q_HistoricoPagamento;
    db::Query Q_FormaPagamento;
    db::Query Q_Pagamento;
    db::Query Q_UltimoPagamento;

    // --- fields -------------------------------------------------------------------------------
    double v_valor_titulo = 0;
    bool Confirmado = false;  // the last showing ended with OK

    // The date typed, none when the edit is empty; a text that is no date raises the conversion error.
    std::optional<text::DateTime> DataDigitada() const;
    void setDataPagamento(std::optional<text::DateTime> d);

    // The receipt flow of the list's receipt button over the list's titles and grid.
    void ImprimeRecibo(db::Query& titulos, ui::DBGrid* grade);
    // The receipts of the open receipt query, laid out in the layout's pages (also for tests).
    report::Document Prepara(payables::recibo::Leiaute leiaute);

    // --- handlers -----------------------------------------------------------------------------
    void B_OKClick(QObject* sender) override;
    void B_CancelaClick(QObject* sender) override;
    void Q_ReciboBeforeOpen(db::Dataset& ds);
    void Q_FormaPagamentoBeforeOpen(db::Dataset& ds);
    void ppDetailBand3BeforePrint(report::Band& band, const report::PrintContext& c);       // B
    void ppDetailBand1BeforePrint(report::Band& band, const report::PrintContext& c);       // C
    void ppGroupHeaderBand2BeforePrint(report::Band& band, const report::PrintContext& c);  // D
    void ppDetailBand5BeforePrint(report::Band& band, const report::PrintContext& c);       // E
    void ppDetailBand6BeforePrint(report::Band& band, const report::PrintContext& c);       // F
    void ppGroupHeaderBand4BeforePrint(report::Band& band, const report::PrintContext& c);  // A

private:
    report::Report leiauteFornecedor(payables::recibo::Leiaute leiaute);
    report::Report leiauteA();
    // The texts every supplier layout shares, for the receipt group of the row.
    void preencheComum(report::Band& band, const report::PrintContext& c, payables::recibo::Leiaute leiaute);
    void reabrePorFornecedor(const text::Variant& fornecedor);
    void reabreEmpresa(const text::Variant& empresa);
    void historico(report::Band& band, const report::PrintContext& c, int limite, int copias);
    const QImage& logo();
    QImage logo_;
    bool logoCarregado_ = false;
    text::Variant fornecedorAtual_;  // the supplier whose payments Q_Pagamento and Q_FormaPagamento read
    payables::recibo::Leiaute leiaute_ = payables::recibo::Leiaute::A;
};

extern TF_Titulo_Pagar_DataPagamento* F_Titulo_Pagar_DataPagamento;
