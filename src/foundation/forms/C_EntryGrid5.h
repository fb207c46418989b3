#pragma once
// Base of the generation-5 list screens: toolbar and context menu, the main query with cached
// updates, the filter criteria kept between filter dialogs of one showing, the user's denials,
// the enabling of the toolbar, the printed listing of the grid and the column-title sorts.
// Derived screens put their grid, SQL and update statements on it and bind their own new,
// alter and delete handlers.
#include <QPointer>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>

#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/language.h"
#include "platform/ui/widgets.h"

class TF_EntryGrid5;

// What the list base needs of the filter dialog TF_FiltroGlobal2, which lives in its own unit.
class TF_FiltroGlobal2_Base {
public:
    virtual ~TF_FiltroGlobal2_Base() = default;
    // The dialog's criteria table (conector, campo, operador, valor1, valor2).
    virtual db::Dataset& Criterios() = 0;
    // Runs the dialog on the list's query; true when the user confirmed with OK.
    virtual bool Filtro(db::Query& mainTable) = 0;
};

namespace entrygrid5 {
// Creates the filter dialog for a list screen (owner: that screen).
using FiltroFactory = std::function<std::unique_ptr<TF_FiltroGlobal2_Base>(TF_EntryGrid5& owner)>;
// Builds a TF_Listagem5 from the view (a data grid or a grid-suite view), sets its title, previews
// it and releases it.
using Listagem = std::function<void(QObject* view, const QString& title)>;
// The units of the filter dialog and of the listings install these at load; without them the
// buttons tell the user that the function is not available.
void setFiltroFactory(FiltroFactory f);
void setListagem(Listagem l);
}  // namespace entrygrid5

class TF_EntryGrid5 : public ui::Form {
public:
    explicit TF_EntryGrid5(QObject* owner, std::string className = "TF_EntryGrid5");
    ~TF_EntryGrid5() override;

    void FormCreate() override;
    void FormDestroy() override;

    // --- components -------------------------------------------------------------------------
    ui::Panel* Template_Panel1;
    ui::Panel* Panel_ToolBar;
    ui::Panel* Panel_TopToolBar;
    ui::Bevel* Bevel_Panel;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_Novo;
    ui::SpeedButton* B_Altera;
    ui::SpeedButton* B_Exclui;
    ui::SpeedButton* B_Localiza;
    ui::SpeedButton* B_Pesquisa_Principal;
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
    ui::Translator* siLang_F_EntryGrid5;
    // Derived screens place their grid and controls in this layout, below the toolbar.
    QVBoxLayout* ClientLayout;

    db::Query MainTable;
    db::UpdateSql UPD_MainTable;
    ui::DataSource* DS_MainTable;
    // The criteria of the filter dialog: kept from showing to closing, never written.
    db::MemTable Q_Criterio_Filtro2;

    // --- fields -------------------------------------------------------------------------------
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // The view the print button lists: the first of the three that is set.
    QPointer<QObject> Grid;
    QPointer<QObject> cxGridTV;
    QPointer<QObject> cxGridBandTV;
    TF_FiltroGlobal2_Base* F_FiltroGlobal2 = nullptr;  // while the filter dialog is open

    // --- handlers -----------------------------------------------------------------------------
    // Opens MainTable, unless one of its parameters has not been given a value yet: a derived
    // screen that sets them in its own showing opens it there, once.
    virtual void FormShow(QObject* sender);
    virtual void FormClose(QObject* sender, ui::CloseAction& action);
    virtual void FormKeyPress(QObject* sender, QChar& key);
    virtual void MainTableAfterOpen(db::Dataset& ds);
    virtual void MainTableAfterPost(db::Dataset& ds);
    virtual void MainTableAfterDelete(db::Dataset& ds);
    virtual void Ativa_Desativa_Botoes();
    virtual void B_AlteraClick(QObject* sender) {}
    virtual void B_ExcluiClick(QObject* sender) {}
    virtual void B_LocalizaClick(QObject* sender);
    virtual void B_SairClick(QObject* sender);
    virtual void B_FiltroClick(QObject* sender);
    virtual void B_PrintClick(QObject* sender);
    // Sorts a data grid's query by the clicked column's field.
    void CliqueTitulo(db::Query& query, const std::string& fieldName);
    // Sorts a grid-suite view's query by its clicked column, alternating the direction: the
    // click focuses the column first, then the column's sort order gives the direction.
    void CliqueTituloCxGrid(db::Query& query, const std::string& fieldName, bool sortedAscending);
    // A grid-suite view sorts its query by a click on a title: the click focuses the column, the
    // column's sort order gives the direction (ascending first), and the view shows the new order.
    void LigaCliqueTituloCxGrid(ui::DBGrid& view, db::Query& query);

    // The listing's title: the translated prefix followed directly by the caption.
    QString TituloListagem() const;

private:
    void readDenials();
};

// Empties `to` (closing and reopening it) and appends every row of `from` with its five
// criteria columns in order.
void CopiaCriterios(db::Dataset& from, db::Dataset& to);
