#pragma once
// Base of the generation-2 list screens: toolbar and context menu, the user's denials, the
// filter dialog TF_FiltroGlobal with the last criteria and sort kept, the title sorts, the
// printed listing of the grid and the refresh of the current row. The main query belongs to the
// derived screen, which points MainTable at it. A caller may also create the list without
// showing it, set SQL_INICIAL_Filtro and open MainTable itself: nothing here waits for FormShow.
#include <QPointer>
#include <QString>
#include <QVBoxLayout>
#include <functional>
#include <string>

#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/widgets.h"

namespace entrygrid2 {
// Which of the list's views is printed, and so which listing lists it.
enum class ViewKind {
    DataGrid,    // Grid: TF_Listagem
    TableView,   // cxGridTV: TF_Listagem5
    BandedView,  // cxGridBandTV: TF_Listagem5
};
// Builds the listing from the view, sets its title, previews it and releases it.
using Listagem = std::function<void(ui::DBGrid& view, ViewKind kind, const QString& title)>;
// The listings' unit installs this at load; without it the print button says it is not available.
void setListagem(Listagem l);
}  // namespace entrygrid2

class TF_EntryGrid2 : public ui::Form {
public:
    explicit TF_EntryGrid2(QObject* owner, std::string className = "TF_EntryGrid2");
    ~TF_EntryGrid2() override;

    void FormDestroy() override;

    // --- components -------------------------------------------------------------------------
    ui::Panel* Panel_ToolBar;
    ui::Panel* Panel_TopToolBar;
    ui::Bevel* Bevel_Panel;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_Novo;
    ui::SpeedButton* B_Altera;
    ui::SpeedButton* B_Exclui;
    ui::SpeedButton* B_Filtro;
    ui::SpeedButton* B_Print;
    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Novo1;
    ui::MenuItem* Altera1;
    ui::MenuItem* Exclui1;
    ui::MenuItem* Filtro1;
    ui::MenuItem* Imprime1;
    ui::MenuItem* Sair1;
    ui::MenuItem* Permisses1;
    // Derived screens place their grid and controls in this layout, below the toolbar.
    QVBoxLayout* ClientLayout;

    // --- fields -------------------------------------------------------------------------------
    // The derived screen's main query.
    db::Query* MainTable = nullptr;
    // The query the filter and the title sorts act on; MainTable while none is set.
    db::Query* MainTableFiltro = nullptr;
    // The base of every filter: the filter query's SQL when the screen was shown (or as the
    // caller set it); taken from the filter query on first use when nobody set it.
    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;  // the condition of the last confirmed filter
    // The sort of the last filter (comma text), or the quoted field of the last title sort.
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;  // the extra condition of the last AplicaFiltro
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // The view the print button lists: the first of the three that is set.
    QPointer<ui::DBGrid> Grid;
    QPointer<ui::DBGrid> cxGridTV;
    QPointer<ui::DBGrid> cxGridBandTV;

    // --- operations ---------------------------------------------------------------------------
    void SetMaintableFiltro(db::Query* query) { MainTableFiltro = query; }
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    // The remembered filter plus an extra condition, without showing the dialog.
    void AplicaFiltro(const QString& condicaoExtra);
    // Reads the current row of MainTable again (by its key column) and shows it as the database
    // has it. Nothing is written, and the other rows' pending changes stay pending; a key that
    // is no longer there leaves the row as it was.
    void AtualizaValueFields(const std::string& chave);
    // Sorts the query behind the grid's column by the column's field, ascending.
    void OrdenaPorColuna(ui::DBGrid& grid, int column);
    // A title click: sorts by the column, ascending first, then alternating.
    void OnCliqueTitulo(ui::DBGrid& grid, int column);

    // --- handlers -----------------------------------------------------------------------------
    virtual void FormShow(QObject* sender);
    virtual void FormKeyPress(QObject* sender, QChar& key);
    virtual void B_AlteraClick(QObject* sender) {}
    virtual void B_ExcluiClick(QObject* sender) {}
    virtual void B_FiltroClick(QObject* sender);
    virtual void B_PrintClick(QObject* sender);
    virtual void B_SairClick(QObject* sender);

protected:
    // The query the filter acts on (MainTableFiltro, else MainTable); null when neither is set.
    db::Query* QueryFiltro() const { return MainTableFiltro != nullptr ? MainTableFiltro : MainTable; }

private:
    // The dialog run, silent or not, and the new SQL applied when it differs from the current.
    void filtra(bool silent, const QString& condicaoExtra);
    void ordena(ui::DBGrid& grid, int column, bool alternating);
    const QString& sqlInicial();
};
