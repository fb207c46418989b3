#pragma once
// The contract detail's tab "Invoices Vinculadas": the contract's invoice links with their
// totals, read again whenever the contract value or the tab changes, and their add, alter and
// delete through a link list made for the action alone (U_MovimentoContratoCambio.h). The link
// editor's rules are vinculo_editor_regras.h's.
#include <QGridLayout>

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/grid.h"
#include "platform/ui/widgets.h"
#include "tela_contrato.h"

namespace exchange_contracts {

class AbaInvoicesVinculadas {
public:
    explicit AbaInvoicesVinculadas(const TelaContrato& tela);
    ~AbaInvoicesVinculadas();
    AbaInvoicesVinculadas(const AbaInvoicesVinculadas&) = delete;
    AbaInvoicesVinculadas& operator=(const AbaInvoicesVinculadas&) = delete;

    // The contract's invoice links, one row per link, with the contract's totals on every row
    // (:OPERACAO, :MOEDA and :VALOR from the contract row as edited, :ID_CONTRATO_CAMBIO).
    static const char* const kValoresAplicadosSql;

    // The totals, the buttons and the grid, laid out on `aba`.
    void monta(ui::TabSheet* aba);
    // Before the screen goes.
    void libera();

    db::Query Q_ValoresAplicados;
    ui::DataSource* DS_ValoresAplicados = nullptr;
    // The captions follow the contract currency (atribuirCifraMoeda); the totals under them.
    ui::Label* lblTotalVinculado = nullptr;
    ui::Label* lblDespesasFinanceiras = nullptr;
    ui::Label* lblSaldoVincular = nullptr;
    ui::Label* lblSaldoLiquidar = nullptr;
    ui::DBNumEdit* edtTotalVinculado = nullptr;       // TOTAL_APLICADO
    ui::DBNumEdit* edtDespesasFinanceiras = nullptr;  // VALOR_DESPESAS
    ui::DBNumEdit* edtSaldoVincular = nullptr;        // SALDO_APLICAR
    ui::DBNumEdit* edtSaldoLiquidar = nullptr;        // SALDO_LIQUIDAR
    // Between the totals and the grid: the tab's buttons, a cell table of one row.
    QGridLayout* BarraInvoicesVinculadas = nullptr;
    ui::DBGrid* grdInvoicesVinculadas = nullptr;
    ui::SpeedButton* btnInserirValoresAplicados = nullptr;
    ui::SpeedButton* btnAlterarValoresAplicados = nullptr;
    ui::SpeedButton* btnExcluirValoresAplicados = nullptr;

    // Reopens the links for the contract row as it stands (its value, operation and currency).
    void AbreValoresAplicados();
    // The totals' captions and the value column's title in the contract currency.
    void atribuirCifraMoeda();
    // Adds (0), alters (1) or deletes (2) a link through a link list made for the action alone.
    void ManutencaoInvoicesVinculadas(int acao);

private:
    // The buttons into BarraInvoicesVinculadas, wired to their actions.
    void montaAcoes(ui::TabSheet* aba);

    const TelaContrato& tela_;
};

}  // namespace exchange_contracts
