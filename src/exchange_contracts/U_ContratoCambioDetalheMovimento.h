#pragma once
// The movement editor: edits one row of the contract detail's Q_MovimentoContrato (a financial
// expense, or in bank-movement mode a row opened from the expense grid's context menu; the tab is
// aba_despesas_financeiras.h's) through the generation-5 detail base. Made with the contract
// detail screen as its owner; it reads the contract through what the tab gives it. Its checks
// before a row is posted are despesa_regras.h's.
#include <functional>

#include "forms/C_DetailGrid5.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"

// What the editor reads of the contract: given by the tab whose rows it edits.
struct ContratoDoMovimento {
    std::function<db::Dataset*()> linha;  // the contract row
    std::function<int()> planoContasUnificado;
    // The contract's expenses in its currency, leaving out the row `idMovimento`.
    std::function<double(const text::Variant& idMovimento)> despesasSem;
};

class TF_ContratoCambioDetalheMovimento : public TF_DetailGrid5 {
public:
    // The owner is the contract detail screen.
    explicit TF_ContratoCambioDetalheMovimento(QObject* owner, ContratoDoMovimento contrato = {});
    ~TF_ContratoCambioDetalheMovimento() override;

    void FormCreate() override;

    // --- components -------------------------------------------------------------------------
    ui::DataSource* DS_MovimentoContrato;
    ui::DBEdit* DBEdit1;  // NUMERO_CONTA
    ui::SpeedButton* b_PesquisaConta;
    ui::DBEdit* DBEditNOME_CONTA_CORRENTE;
    ui::DBEdit* DBEdit2;  // CODIGO_HISTORICO
    ui::SpeedButton* b_PesquisaHistorico;
    ui::DBEdit* DBEditDESCRICAO_HISTORICO;
    ui::Label* lbEmpenho;  // "Empenho" or "Conta Contábil"
    ui::DBEdit* DBEdit3;   // CODIGO_EMPENHO
    ui::SpeedButton* b_PesquisaEmpenho;
    ui::DBEdit* DBEditDESCRICAO_EMPENHO;
    ui::DBDateEdit* DBEdit4;  // DATA
    ui::Label* LabelValor;
    ui::DBNumEdit* DBEdit5;  // VALOR

    // --- state --------------------------------------------------------------------------------
    // The contract this editor's rows belong to.
    ContratoDoMovimento Contrato;
    // Expense mode: only histories of debit species. Off in bank-movement mode.
    bool vDespesasFinanceiras = true;

    // --- routines -----------------------------------------------------------------------------
    // The checks before a row of Q_MovimentoContrato is posted: a refusal shows its box, focuses
    // its field and cancels the post silently.
    void Q_MovimentoContratoBeforePost(db::Dataset& ds);
    void atribuiLabelValor();

    // --- searches: the choice of the dialog, null when left without one ----------------------
    text::Variant PesquisaConta();
    text::Variant PesquisaHistorico();
    text::Variant PesquisaEmpenho();

    // --- handlers -----------------------------------------------------------------------------
    void FormShow(QObject* sender) override;
    void DBEdit1Exit(QObject* sender);
    void DBEdit2Exit(QObject* sender);
    void DBEdit3Exit(QObject* sender);

private:
    db::Field& campo(std::string_view name) const;
    db::Field& contrato(std::string_view name) const;
    bool emEdicao() const;
    // The configuration's plano_contas_unificado as the contract screen read it (1 unified chart).
    int planoContasUnificado() const;
    void ligaBusca(ui::SpeedButton* botao, ui::DBEdit* codigo, const char* field,
                   text::Variant (TF_ContratoCambioDetalheMovimento::*pesquisa)(),
                   void (TF_ContratoCambioDetalheMovimento::*saida)(QObject*));
};
