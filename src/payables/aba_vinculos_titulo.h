#pragma once
// The title detail's tabs of the title's links to other titles, read-only: "Conversão" (the
// origins and destinations of the title's conversion, the title standing out), "Títulos de
// Adiantamento" (the advances that paid it) and "Hist. Cancelamento Baixa" (its cancelled
// settlements). The decisions are favorecido_regras.h's.
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/grid.h"
#include "platform/ui/widgets.h"
#include "tela_titulo.h"

namespace payables {

class AbaVinculosTitulo {
public:
    explicit AbaVinculosTitulo(const TelaTitulo& tela);
    AbaVinculosTitulo(const AbaVinculosTitulo&) = delete;
    AbaVinculosTitulo& operator=(const AbaVinculosTitulo&) = delete;

    struct Paginas {
        ui::TabSheet* conversao;
        ui::TabSheet* adiantamentos;
        ui::TabSheet* cancelamentoBaixa;
    };
    // The three tabs' grids and cells, and their statements.
    void monta(const Paginas& paginas);

    db::Query Q_ConversaoOrigem;
    db::Query Q_ConversaoDestino;
    ui::DataSource* DS_ConversaoOrigem = nullptr;
    ui::DataSource* DS_ConversaoDestino = nullptr;
    ui::DBGrid* dbg_Origem = nullptr;
    ui::DBGrid* dbg_Destino = nullptr;
    db::Query Q_TitulosAdiantamento;
    ui::DataSource* DS_TitulosAdiantamento = nullptr;
    ui::DBGrid* dbgTitulosAdiantamento = nullptr;
    db::Query Q_HistoricoCancelamento;
    ui::DataSource* DS_HistoricoCancelamento = nullptr;
    ui::DBGrid* dbgHistoricoCancelamento = nullptr;

    void Q_ConversaoAfterOpen(db::Dataset& ds);
    void Q_TitulosAdiantamentoAfterOpen(db::Dataset& ds);
    void Q_HistoricoCancelamentoAfterOpen(db::Dataset& ds);

private:
    const TelaTitulo& tela_;
};

}  // namespace payables
