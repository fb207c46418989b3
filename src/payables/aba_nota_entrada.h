#pragma once
// The title detail's tab "Nota Entrada" ("Compensação" for an advance title): the incoming
// invoices behind the title with their due-date and attachment viewers; for an advance title,
// what compensated it, with its totals, and the titles it paid. The decisions are
// favorecido_regras.h's.
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/grid.h"
#include "platform/ui/widgets.h"
#include "tela_titulo.h"

namespace payables {

class AbaNotaEntrada {
public:
    explicit AbaNotaEntrada(const TelaTitulo& tela);
    AbaNotaEntrada(const AbaNotaEntrada&) = delete;
    AbaNotaEntrada& operator=(const AbaNotaEntrada&) = delete;

    // The tab's group boxes, grids, buttons and totals on `aba`, and its statements.
    void monta(ui::TabSheet* aba);

    ui::GroupBox* gbNotaEntrada = nullptr;
    ui::Panel* p_Total = nullptr;
    ui::GroupBox* gbTipoBaixa = nullptr;
    // The incoming invoices linked to the title, by their due dates.
    db::Query Q_NotaEntrada;
    ui::DataSource* DS_NotaEntrada = nullptr;
    ui::DBGrid* dbgNotaEntrada = nullptr;
    ui::SpeedButton* SpeedButton6 = nullptr;         // "&Vencimentos"
    ui::SpeedButton* B_AnexosNotaEntrada = nullptr;  // " &Anexos"
    ui::PopupMenu* PopupMenuNotaEntrada = nullptr;
    ui::MenuItem* Vencimentos1 = nullptr;
    // The compensation totals.
    db::Query Q_Total;
    ui::DataSource* DS_Total = nullptr;
    db::Query Q_TipoBaixa;
    ui::DataSource* DS_TipoBaixa = nullptr;
    ui::DBGrid* dbgTipoBaixa = nullptr;

    void Q_NotaEntradaBeforeOpen(db::Dataset& ds);
    void Q_NotaEntradaAfterOpen(db::Dataset& ds);
    void Q_NotaEntradaAfterScroll(db::Dataset& ds);
    void SpeedButton6Click(QObject* sender);
    void B_AnexosNotaEntradaClick(QObject* sender);
    void Q_TipoBaixaAfterOpen(db::Dataset& ds);
    void Q_TotalAfterOpen(db::Dataset& ds);

private:
    const TelaTitulo& tela_;
};

}  // namespace payables
