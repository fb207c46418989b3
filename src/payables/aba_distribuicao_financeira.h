#pragma once
// The title detail's tab "Distribuição Financeira": the title's cost rows, cached, with their
// totals, the entry screen that saves them one at a time (U_Titulo_Pagar_Detalhe_Custo.h), the
// generation of an incoming invoice's cost rows and the distribution table. The rules of a row
// are custo_regras.h's, its checks custo_titulo.h's.
#include <functional>
#include <string>

#include "custo_titulo.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/ui/datasource.h"
#include "platform/ui/grid.h"
#include "platform/ui/widgets.h"
#include "tela_titulo.h"

namespace payables {

class AbaDistribuicaoFinanceira {
public:
    explicit AbaDistribuicaoFinanceira(const TelaTitulo& tela);
    AbaDistribuicaoFinanceira(const AbaDistribuicaoFinanceira&) = delete;
    AbaDistribuicaoFinanceira& operator=(const AbaDistribuicaoFinanceira&) = delete;

    // The base's child-grid menu and its three items, which act on the cost rows.
    struct Menu {
        ui::PopupMenu* menu;
        ui::MenuItem* adiciona;
        ui::MenuItem* modifica;
        ui::MenuItem* exclui;
    };
    // The tab's buttons, grid, footer and distribution table on `aba`, and the rows' statements.
    void monta(ui::TabSheet* aba, const Menu& menu);

    // What the tab asks of the screen's other controls.
    // The origin group's "avulso" choice taken away once the title has cost rows.
    std::function<void()> desabilitaOrigemAvulso;
    // The value's exit run before the value is used: the focus leaves the value's field.
    std::function<void()> deixaValor;
    // A distribution refused at a save: what the instalments were about to make is forgotten.
    std::function<void()> rateioRecusado;

    ui::SpeedButton* b_adiciona = nullptr;
    ui::SpeedButton* b_modifica = nullptr;
    ui::SpeedButton* b_exclui = nullptr;
    ui::DBGrid* DBGrid2 = nullptr;
    ui::Panel* Panel12 = nullptr;         // the distribution table
    ui::Label* DBText12 = nullptr;        // what is left to distribute
    ui::Edit* Edit2 = nullptr;            // the distribution table's code
    ui::SpeedButton* SpeedButton4 = nullptr;  // its search
    ui::Label* lblTabelaRateio = nullptr;     // its description
    ui::SpeedButton* SpeedButton5 = nullptr;  // includes its distribution
    db::Query Q_Custo_Titulo_Pagar;
    ui::DataSource* DS_Custo_Titulo_Pagar = nullptr;
    db::UpdateSql Upd_Custo_Titulo_Pagar;
    db::Query Q_Total_Custo;
    ui::DataSource* DS_Total_Custo = nullptr;
    // The third column of DBGrid2 after the showing: "Conta Contábil" or "Empenho".
    std::string tituloColunaCusto = "Empenho";

    // Whether the title's distribution adds up to its value; false after the refusal was shown.
    bool Verifica_Rateio();
    // The user's right over the distribution for the action (0 add, 1 alter, 2 delete): true, or
    // the refusal shown and a silent abort.
    bool VerificaPermissaoDistribuicao(int acao);
    // The cost rows and their totals read again for the title.
    void AbreCustos();
    void AbreTotalCusto();
    // Called from an after-post, it waits until that save has applied its rows and committed.
    void GeraCustoTituloPagar();
    // Runs the generation asked for while a save was under way, once the save is done.
    void geraCustoPendente();
    // A save of the title starts, or failed: nothing waits from an earlier one.
    void descartaGeracaoPendente() { geracaoPendente_ = false; }
    // The grid's columns, the third one titled by the chart in use.
    void mostraColunasCusto();
    void Q_Custo_Titulo_PagarAfterOpen(db::Dataset& ds);
    void Q_Custo_Titulo_PagarAfterInsert(db::Dataset& ds);
    void Q_Custo_Titulo_PagarBeforePost(db::Dataset& ds);
    void Q_Custo_Titulo_PagarAfterPost(db::Dataset& ds);
    void Q_Custo_Titulo_PagarBeforeDelete(db::Dataset& ds);
    void Q_Custo_Titulo_PagarAfterScroll(db::Dataset& ds);
    void Q_Total_CustoAfterOpen(db::Dataset& ds);
    void b_adicionaClick(QObject* sender);
    void b_modificaClick(QObject* sender);
    void b_excluiClick(QObject* sender);
    void DBGrid2DblClick(QObject* sender);
    void SpeedButton4Click(QObject* sender);
    void SpeedButton5Click(QObject* sender);

private:
    // The label beside the table's code shows the table's description.
    void mostraTabelaRateio();
    custo::Titulo tituloCusto() const;
    void geraCusto();

    const TelaTitulo& tela_;
    bool gerandoCusto_ = false;
    bool geracaoPendente_ = false;
};

}  // namespace payables
