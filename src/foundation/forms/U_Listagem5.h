#pragma once
// The conference listing of a list screen: its grid's columns as a report on the default layout,
// one printing per listing.
#include "U_Relatorio_Default5.h"
#include "platform/report/listing.h"

namespace ui {
class DBGrid;
}

// The report side of both listings: the column header and detail bands and the column layout.
class Listagem {
public:
    virtual ~Listagem() = default;
    report::ListingLayout Layout;  // where the last CriaRelatorio put the columns

protected:
    // Fills the bands from the grid's columns; a grid without a dataset builds nothing.
    static void cria(TF_Relatorio_Default5& rpt, report::ListingSource source, ui::DBGrid& grid,
                     report::ListingLayout& layout);
    static void bandas(TF_Relatorio_Default5& rpt, const char* headerLine, const char* footerLine);
};

class TF_Listagem5 : public TF_Relatorio_Default5, public Listagem {
public:
    TF_Listagem5();
    // From a data grid (every column), a grid-suite table view (every column, hidden ones too) or
    // a banded view (visible columns only).
    void CriaRelatorio(ui::DBGrid& grid) { cria(*this, report::ListingSource::DataGrid5, grid, Layout); }
    void CriaRelatorioTV(ui::DBGrid& view) { cria(*this, report::ListingSource::TableView, view, Layout); }
    void CriaRelatorioBandTV(ui::DBGrid& view) { cria(*this, report::ListingSource::BandedView, view, Layout); }
};

// Lets the list screens print. Generation 5's print button builds a TF_Listagem5 from the view by
// its class (data grid, table view or banded view); generation 2's builds a TF_Listagem from its
// data grid and a TF_Listagem5 from its table or banded view. Each titles the listing, previews
// it and releases it.
void InstalaListagem5();
