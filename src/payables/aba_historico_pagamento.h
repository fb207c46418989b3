#pragma once
// The title detail's net value, its exchange-closing panel (on the tab "Documento") and the tabs
// "Histórico Pagamento", "Histórico Cancelamento PagFor" and "Histórico Aprovação": the history
// of payments with the liquidated totals per currency and their captions, the currency panels,
// the day's exchange values, the two further histories and the printed history. The decisions
// are titulo_historico_regras.h's, the print titulo_historico_relatorio.h's.
#include <QImage>
#include <string>

#include "platform/db/query.h"
#include "platform/report/layout.h"
#include "platform/text/variant.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/grid.h"
#include "platform/ui/widgets.h"
#include "tela_titulo.h"

namespace payables {

class AbaHistoricoPagamento {
public:
    explicit AbaHistoricoPagamento(const TelaTitulo& tela);
    AbaHistoricoPagamento(const AbaHistoricoPagamento&) = delete;
    AbaHistoricoPagamento& operator=(const AbaHistoricoPagamento&) = delete;

    // Where the owner lays its controls out.
    struct Paginas {
        ui::Panel* fechamentoCambio;  // on "Documento"
        ui::TabSheet* historico;      // "Histórico Pagamento"
        ui::TabSheet* cancelamentoPagFor;
        ui::TabSheet* aprovacao;
    };
    // The controls bound to the title's data source `titulo`, and the queries' statements.
    void monta(const Paginas& paginas, ui::DataSource* titulo);

    // The exchange closing of a foreign title.
    ui::Panel* pnlFechamentoCambio = nullptr;
    ui::DBDateEdit* cxDBDateEdit1 = nullptr;  // DATA_FECHAMENTO_CAMBIO
    ui::DBNumEdit* DBEdit3 = nullptr;         // VALOR_FECHAMENTO_CAMBIO
    // The history grid and its summary panels.
    ui::DBGrid* DBGrid1 = nullptr;
    ui::PopupMenu* PopupMenu6 = nullptr;
    ui::MenuItem* MenuItem6 = nullptr;  // "Imprime"
    ui::Panel* pnlResumoHistorico = nullptr;
    ui::Panel* pLegenda = nullptr;
    ui::Panel* pMoedaNacional = nullptr;
    ui::Label* lbMoedaNacional = nullptr;
    ui::Label* lbOriginal = nullptr;
    ui::DBEdit* DBText7 = nullptr;  // VALOR_TITULO
    ui::Label* lbAtualizado = nullptr;
    ui::DBEdit* DBText8 = nullptr;  // VALOR_ATUALIZADO
    ui::Label* LbNacional = nullptr;
    ui::DBEdit* DBText9 = nullptr;  // valor_liquidado_n
    ui::Label* LbEstrangeira1 = nullptr;
    ui::DBEdit* DBText10 = nullptr;  // valor_liquidado1_e
    ui::Label* LbEstrangeira2 = nullptr;
    ui::DBEdit* DBText13 = nullptr;  // valor_liquidado2_e
    ui::Label* lbEmAberto = nullptr;
    ui::DBEdit* DBText11 = nullptr;  // what is open: the history's, else the title's updated value
    ui::Panel* pMoedaEstrangeira = nullptr;
    ui::Label* lbMoedaEstrangeira = nullptr;
    ui::Panel* pCotacao = nullptr;
    ui::SpeedButton* b_imprimir = nullptr;
    ui::DBGrid* DBGridCancelamentoPagFor = nullptr;
    ui::DBGrid* DBGridHistoricoAprovacao = nullptr;

    // The payment history and its totals, the day's exchange values, the net value on the server.
    db::Query Q_Baixa;
    ui::DataSource* DSQ_Baixa = nullptr;
    db::Query Q_ConfigKorva;
    db::Query Q_Resumo;
    ui::DataSource* DS_Resumo = nullptr;
    db::Query Q_Cotacao;
    db::Query Q_ValorAtualizado;
    db::Query Q_HistoricoAprovacao;
    db::Query Q_HistoricoCancelamentoPagFor;
    ui::DataSource* DS_HistoricoAprovacao = nullptr;
    ui::DataSource* DS_HistoricoCancelamentoPagFor = nullptr;
    // The history's statement as the showing found it.
    std::string sql_baixa;

    // The title's net value today, on the workstation's date; 0 once written off.
    double CalculaValorLiquidoLocal();
    // The updated value from the database and the net value, while the title is in edit or insert.
    void Calcula_Valor_Liquido();
    // The gross amount of the payments not tied to a modality row; the history stays so filtered
    // until it is opened again.
    double FiltraBaixasPorModalidade();
    // The same amount, the history given back unfiltered afterwards.
    double BaixasSemModalidade();
    // Shows the exchange-closing panel for a foreign title; a national one gets no closing.
    void HabilitaFechamentoCambio();
    // The symbol of a currency, "" when there is none.
    std::string BuscaCifraMoeda(const text::Variant& codigo);
    // The currency's value today on the server; 1 when there is none.
    double CotacaoIndice(const text::Variant& codigo);
    void AjustaPaineisMoeda(bool estrangeira);
    // The history tab's queries opened and its captions set (part of the showing).
    void MostraHistoricoPagamento();
    // The captions as designed again (part of the close).
    void RestauraLegendasHistorico();
    // The currency panels for the title's currency (the tab change and the currency's exit).
    void AjustaPaineisDaMoedaDoTitulo();
    // The printed history's layout from the screen as it stands.
    report::Document PreparaHistoricoPagamento();
    void Q_BaixaAfterOpen(db::Dataset& ds);
    void Q_ResumoAfterOpen(db::Dataset& ds);
    void b_imprimirClick(QObject* sender);

private:
    void abreBaixa();

    const TelaTitulo& tela_;
    ui::DataSource* fonteTitulo_ = nullptr;
    bool logoHistoricoCarregado_ = false;  // loaded once, as the report's picture of tag 0
    QImage logoHistorico_;
};

}  // namespace payables
