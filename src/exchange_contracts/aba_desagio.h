#pragma once
// The contract detail's tab "Deságio": the contract's invoice links with their interest, read
// when the screen is shown and computed by the financial product's routine each time the tab
// opens. Cached updates through an update object without statements: the interest stays in
// memory. The routine's rules are desagio_regras.h's.
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/datasource.h"
#include "platform/ui/grid.h"
#include "platform/ui/widgets.h"
#include "tela_contrato.h"

namespace exchange_contracts {

class AbaDesagio {
public:
    explicit AbaDesagio(const TelaContrato& tela);
    ~AbaDesagio();
    AbaDesagio(const AbaDesagio&) = delete;
    AbaDesagio& operator=(const AbaDesagio&) = delete;

    // The tab's queries, and its grid on `aba`.
    void monta(ui::TabSheet* aba);

    db::Query Q_Desagio;
    db::UpdateSql Upd_Desagio;
    db::Query Q_CamposFormula;  // the routine's variables
    ui::DataSource* DS_Desagio = nullptr;
    ui::DBGrid* grdDesagio = nullptr;
    sheet::Workbook xls;  // evaluates the routine; a copy of the last link computed goes to its file

    // Showing: the workbook's file in the user's temporary folder, and the links read again
    // without computing.
    void DefineArquivoDesagio();
    void AbreDesagio();
    // Opening the tab: the links read again and each one's interest computed.
    void CalculaDesagio();

private:
    const TelaContrato& tela_;
};

}  // namespace exchange_contracts
