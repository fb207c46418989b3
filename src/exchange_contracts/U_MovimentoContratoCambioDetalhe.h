#pragma once
// The invoice-link editor: edits one row of the link list's main query through the generation-5
// detail base. It reads the contract, the invoice and the nota fiscal typed or chosen in their
// searches, proposes the value of a new link, fills the liquidation rate, undoes a liquidation
// at once, and runs the checks before a link is posted. The rules are vinculo_editor_regras.h's.
#include <string>
#include <string_view>

#include "forms/C_DetailGrid5.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "vinculo_editor_regras.h"

class TF_MovimentoContratoCambio;

class TF_MovimentoContratoCambioDetalhe : public TF_DetailGrid5 {
public:
    // The owner is the link list, whose main query, company and operation it uses.
    explicit TF_MovimentoContratoCambioDetalhe(QObject* owner);
    ~TF_MovimentoContratoCambioDetalhe() override;

    void FormCreate() override;

    // --- components -------------------------------------------------------------------------
    ui::SpeedButton* B_DesfazLiquidacao;
    ui::DataSource* DS_MainTable;
    ui::DataSource* DS_Total;
    ui::DBEdit* DBEditID;  // the link id
    ui::Label* lblEmpresa;
    ui::DBEdit* DBEdit1;  // ID_CONTRATO_CAMBIO
    ui::SpeedButton* SpeedButton1;
    ui::DBEdit* DBEditNUMERO_CONTRATO;
    ui::DBNumEdit* DBEditVALOR_SALDO_CONTRATO;
    ui::DBEdit* DBEdit2;  // ID_INVOICE
    ui::SpeedButton* SpeedButton2;
    ui::DBEdit* DBEditNUMERO_INVOICE;
    ui::Panel* pnlTop2;
    ui::DBEdit* DBEditEMPRESA_INVOICE_ORDEM;
    ui::DBNumEdit* DBEditVALOR_SALDO_APLICACAO;
    ui::DBDateEdit* cxDBDateEdit1;  // DATA_MOVIMENTO
    ui::DBEdit* edtNotaFiscal;      // NOTA_SAIDA
    ui::SpeedButton* btnNotaFiscal;
    ui::DBEdit* DBEditDESC_NOTA_SAIDA;
    ui::DBDateEdit* cxDBDateEdit2;  // DATA_LIQUIDACAO
    ui::DBNumEdit* edtCotacao;      // TAXA_CONVERSAO
    ui::Label* Label6;
    ui::DBNumEdit* DBEdit3;  // VALOR
    ui::DBCheckBox* DBCheckBoxADIANTAMENTO;

    db::Query Q_Parametro;
    db::Query Q_Total;
    db::Query Q_Invoice;
    db::Query Q_Cotacao;

    // The liquidation date as it was when the field was entered, and as it was left (0: empty).
    text::DateTime oldDataLiquidacao;
    text::DateTime newDataLiquidacao;
    // The contract currency.
    text::Variant codigo_indice;

    // --- routines -----------------------------------------------------------------------------
    void AbreParametro();
    void AbreTotal();
    // The checks before a link is posted (the link list's before-post).
    void MainTableBeforePost(db::Dataset& ds);
    text::Variant PesquisaContrato();
    text::Variant PesquisaInvoice();
    text::Variant PesquisaNotaFiscal();
    // The nota of the row's invoice with the row's number: sets its key and text; false when none.
    bool LocalizaNota();
    int Parametro(const char* campo) const;

    // --- handlers -----------------------------------------------------------------------------
    void FormShow(QObject* sender) override;
    void DBEdit1Exit(QObject* sender);
    void DBEdit2Exit(QObject* sender);
    void edtNotaFiscalExit(QObject* sender);
    void cxDBDateEdit1Exit(QObject* sender);
    void cxDBDateEdit2Enter(QObject* sender);
    void cxDBDateEdit2Exit(QObject* sender);
    void SpeedButton1Click(QObject* sender);
    void SpeedButton2Click(QObject* sender);
    void btnNotaFiscalClick(QObject* sender);
    void B_DesfazLiquidacaoClick(QObject* sender);

private:
    TF_MovimentoContratoCambio& lista() const;
    db::Field& campo(std::string_view name) const;
    bool novo() const;
    void aplica(const exchange_contracts::vinculo::Habilitacao& h);
    void atualizaLabelValor();
    void atualizaPnlTop2();
    void propoeValor(const text::Variant& saldoInvoice);
    void garanteEdicao();

    TF_MovimentoContratoCambio* lista_ = nullptr;
};
