#pragma once
// The contract detail's tab "Despesas Financeiras": the contract's financial expenses, edited one
// at a time in the movement editor (U_ContratoCambioDetalheMovimento.h), and the totals of its
// expenses and bank movements against the contract value. The grid's context menu is the detail
// base's PopupMenu2, whose items open the editor in bank-movement mode.
#include <QPointer>

#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/grid.h"
#include "platform/ui/widgets.h"
#include "tela_contrato.h"

class TF_ContratoCambioDetalheMovimento;

namespace exchange_contracts {

class AbaDespesasFinanceiras {
public:
    explicit AbaDespesasFinanceiras(const TelaContrato& tela);
    ~AbaDespesasFinanceiras();
    AbaDespesasFinanceiras(const AbaDespesasFinanceiras&) = delete;
    AbaDespesasFinanceiras& operator=(const AbaDespesasFinanceiras&) = delete;

    // The screen's parts the tab works with.
    struct Tela {
        ui::PageControl* paginas;
        ui::TabSheet* aba;
        ui::DataSource* contrato;  // the contract row's data source, for "Valor Contrato"
        ui::PopupMenu* menu;       // the base's child-grid menu and its three items
        ui::MenuItem* adiciona;
        ui::MenuItem* modifica;
        ui::MenuItem* exclui;
    };
    // The tab's totals, buttons and grid, laid out on the tab, and its statements.
    void monta(const Tela& tela);
    // With the screen's database: the queries' database and the editor.
    void cria();
    // Before the screen goes: the editor first (it reads these queries), then the queries.
    void libera();

    ui::Label* lblValorContrato = nullptr;
    ui::Label* lblValorMovimentoBancario = nullptr;
    ui::Label* lblValorDespesasFinanceiras = nullptr;
    ui::Label* lblValorAberto = nullptr;
    ui::DBNumEdit* edtValorContrato = nullptr;             // VALOR_TOTAL
    ui::DBNumEdit* edtValorMovimentoBancario = nullptr;    // VALOR_MOEDA_CONTRATO
    ui::DBNumEdit* edtValorDespesasFinanceiras = nullptr;  // VALOR_DESPESA_CONTRATO
    ui::DBNumEdit* edtValorAberto = nullptr;               // VALOR_ABERTO
    ui::SpeedButton* b_AdicionaDespesa = nullptr;
    ui::SpeedButton* b_AlteraDespesa = nullptr;
    ui::SpeedButton* b_ExcluirDespesa = nullptr;
    // Read-only; its context menu is the base's PopupMenu2.
    ui::DBGrid* grdDespesasFinanceiras = nullptr;
    ui::DataSource* DS_MovimentoContrato = nullptr;
    ui::DataSource* DS_ValidaValorMovimento = nullptr;
    // The contract's rows of one TIPO (:TIPO, :ID_CONTRATO_CAMBIO), cached, written by Upd_MovimentoContrato.
    db::Query Q_MovimentoContrato;
    db::UpdateSql Upd_MovimentoContrato;
    // The totals of the contract's rows in its currency, leaving out :ID_CONTRATO_CAMBIO_MOVIMENTO.
    db::Query Q_ValidaValorMovimento;
    // Made with the screen as its owner, kept for the screen's lifetime.
    QPointer<TF_ContratoCambioDetalheMovimento> F_ContratoCambioDetalheMovimento;

    // Reopens the totals for the contract, leaving out none.
    void AtualizaTotalMovimento();
    // Reopens the totals for the contract, leaving out the row `idMovimento` (0: none).
    void AbreValidaValorMovimento(const text::Variant& idMovimento);
    // Opening the tab: the contract's expenses, the captions and the totals.
    void AbreDespesasFinanceiras();
    void FormataRodapeDespesas();
    void b_AdicionaDespesaClick(QObject* sender);
    void b_AlteraDespesaClick(QObject* sender);
    void b_ExcluirDespesaClick(QObject* sender);
    void Adiciona1Click(QObject* sender);
    void Modifica1Click(QObject* sender);
    void Exclui1Click(QObject* sender);
    void grdDespesasFinanceirasDblClick(QObject* sender);
    void Q_MovimentoContratoAfterInsert(db::Dataset& ds);

private:
    void IncluiDespesa(bool despesa);
    void AlteraDespesa(bool despesa);
    void ExcluiDespesa();
    void preparaEditorDespesa(bool despesa);

    const TelaContrato& tela_;
    ui::PageControl* paginas_ = nullptr;
    ui::TabSheet* aba_ = nullptr;
};

}  // namespace exchange_contracts
