#pragma once
// The title detail's tabs "Ocorrências" and "Anexos": the title's occurrence history and its
// attachments, cached, with the entry screens that save them one at a time
// (U_Titulo_Pagar_Detalhe_Ocorrencia.h, U_Titulo_Pagar_Detalhe_Anexos.h); the re-read of the title
// after an occurrence and the opening of an attachment. The rules are ocorrencia_regras.h's.
#include <functional>

#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/ui/datasource.h"
#include "platform/ui/grid.h"
#include "platform/ui/widgets.h"
#include "tela_titulo.h"

namespace payables {

class AbaOcorrenciasAnexos {
public:
    explicit AbaOcorrenciasAnexos(const TelaTitulo& tela);
    AbaOcorrenciasAnexos(const AbaOcorrenciasAnexos&) = delete;
    AbaOcorrenciasAnexos& operator=(const AbaOcorrenciasAnexos&) = delete;

    // The two tabs' buttons, grids and menus, and the rows' statements.
    void monta(ui::TabSheet* ocorrencias, ui::TabSheet* anexos);
    // Once the entry screens are made: the handlers, and the entry screens on the tabs' rows.
    void liga();

    // "Ocorrências"
    ui::SpeedButton* b_add_ocorrencia = nullptr;
    ui::SpeedButton* b_del_ocorrencia = nullptr;
    ui::DBGrid* DBGrid4 = nullptr;
    ui::PopupMenu* PopupMenu4 = nullptr;
    ui::MenuItem* AdicionaOcorrencia1 = nullptr;
    ui::MenuItem* ExcluiOcorrencia1 = nullptr;
    db::Query Q_HistoricoOcorrencia;
    db::UpdateSql Upd_HistoricoOcorrencia;
    ui::DataSource* DS_HistoricoOcorrencia = nullptr;
    // "Anexos"
    ui::SpeedButton* B_AdicionaAnexos = nullptr;
    ui::SpeedButton* B_ModificaAnexos = nullptr;
    ui::SpeedButton* B_ExcluiAnexos = nullptr;
    ui::DBGrid* cxGridAnexos = nullptr;
    ui::PopupMenu* PopupMenu5 = nullptr;
    ui::MenuItem* AdicionaAnexo1 = nullptr;
    ui::MenuItem* ModificaAnexo1 = nullptr;
    ui::MenuItem* ExcluiAnexo1 = nullptr;
    db::Query Q_TituloPagarAnexos;
    db::UpdateSql UPD_TituloPagarAnexos;
    ui::DataSource* DS_TituloPagarAnexos = nullptr;

    // What the screen does once the title was read again after an occurrence, even after a failed
    // read: its cost rows back, the key fields locked, the incoming invoices' tab as the origin asks.
    std::function<void()> aposReleitura;

    // Brings back what the database's occurrence logic changed in the title, without writing it.
    void RecarregaTituloAposOcorrencia();
    void b_add_ocorrenciaClick(QObject* sender);
    void b_del_ocorrenciaClick(QObject* sender);
    void Q_HistoricoOcorrenciaAfterInsert(db::Dataset& ds);
    void Q_HistoricoOcorrenciaBeforePost(db::Dataset& ds);
    void Q_HistoricoOcorrenciaBeforeDelete(db::Dataset& ds);
    void DBGrid4CellClick(int coluna);
    void tabAnexosShow(QObject* sender);
    void Q_TituloPagarAnexosAfterOpen(db::Dataset& ds);
    void B_AdicionaAnexosClick(QObject* sender);
    void B_ModificaAnexosClick(QObject* sender);
    void B_ExcluiAnexosClick(QObject* sender);
    void cxGridAnexosDBTVDblClick(QObject* sender);
    void Q_TituloPagarAnexosAfterInsert(db::Dataset& ds);
    void Q_TituloPagarAnexosBeforePost(db::Dataset& ds);
    void Q_TituloPagarAnexosAfterPost(db::Dataset& ds);
    void cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(QObject* sender);

private:
    // The title saved as an occurrence asks before it is added or deleted; false: the action stops.
    bool gravaParaOcorrencia(bool inclusao);
    void reabreOcorrencias();
    void reabreAnexos();
    // The attachment's file written into its row, inside the attachment's save.
    void gravaArquivoAnexo();

    const TelaTitulo& tela_;
};

}  // namespace payables
