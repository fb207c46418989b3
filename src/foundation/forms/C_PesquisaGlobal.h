#pragma once
// The library's general pick-a-row dialog: the caller writes a SELECT into Query, chooses the
// column it wants back and whether the typed text filters (through the parameter :WordSearch),
// and calls Open. One instance, F_PesquisaGlobal, lives from load to LibExit.
#include <QRadioButton>
#include <vector>

#include "platform/db/query.h"
#include "platform/text/variant.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/widgets.h"

namespace pesquisa {
// A radio button of the search panels.
class RadioButton : public QRadioButton, public ui::Control {
public:
    RadioButton(QWidget* parent, const QString& name, const QString& caption, std::string cls = "TRadioButton");
};

// The toolbar every search dialog opens with: OK, Cancela and the hidden B_Tabela.
struct BarraBotoes {
    ui::Panel* Panel_ToolBar;
    ui::ToolBar* ToolBar;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::SpeedButton* B_Tabela;
};
// Built as a child of the dialog; the caller places Panel_ToolBar in its layout.
BarraBotoes barraBotoes(QWidget* dialog, const QString& toolBarName);
}  // namespace pesquisa

class TF_PesquisaGlobal : public ui::Form {
public:
    explicit TF_PesquisaGlobal(QObject* owner, std::string className = "TF_PesquisaGlobal");
    ~TF_PesquisaGlobal() override;

    db::Query Query;
    ui::DataSource* DataSource1;
    ui::DBGrid* DBGrid1;
    ui::Panel* Panel1;
    ui::Button* B_Pesquisa;
    ui::Label* Label1;
    ui::Edit* Word_Search;
    pesquisa::RadioButton* RadioButton1;  // "Conteúdo"
    pesquisa::RadioButton* RadioButton2;  // "Iniciado por"
    pesquisa::RadioButton* RadioButton3;  // "Finalizado por"
    ui::Panel* Panel_ToolBar;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::SpeedButton* B_Tabela;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Pesquisar1;
    ui::MenuItem* OK1;
    ui::MenuItem* Cancela1;
    ui::PopupMenu* PopupMenu2;
    ui::MenuItem* Pesquisar2;

    int ResultField = 1;      // 1-based column that Open returns
    bool WordSearch = false;  // the typed text filters through :WordSearch
    std::vector<text::Variant> Results;

    // The value of column ResultField of the chosen row, or null when the user cancelled.
    text::Variant Open();
    // Any column of the chosen row (1-based); null outside the row.
    text::Variant GetResults(int column) const;

    virtual void FormShow(QObject* sender);
    void B_PesquisaClick(QObject* sender);
    void B_OKClick(QObject* sender);
    void B_CancelaClick(QObject* sender);
    void DBGrid1DblClick(QObject* sender);
    // Title sort by the field of the grid column (a column of Query).
    void DBGrid1TitleClick(int column);
    void OrdenaGridPesquisa(const std::string& fieldName);

private:
    void bindWordSearch();
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;
// The library-wide dialog, for every screen that opens this search. The load step makes it; a
// screen run without the load step (tested on its own) gets it made here on first use, owned by
// the application object as the load step's is, so LibExit releases it all the same.
TF_PesquisaGlobal& PesquisaGlobal();
