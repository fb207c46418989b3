#pragma once
// The conference listing of a list screen: its grid's columns as a report on the default layout,
// one printing per listing.
#include <vector>

#include "U_Relatorio_Default5.h"
#include "platform/report/listing.h"

// The columns a listing is made of, as the grid or view shows them.
struct ColunasListagem {
    db::Dataset* dataset = nullptr;  // the dataset behind the grid or view
    std::vector<report::ListingColumn> columns;
};

// The report side of both listings: the column header and detail bands and the column layout.
class Listagem {
public:
    virtual ~Listagem() = default;
    report::ListingLayout Layout;  // where the last CriaRelatorio put the columns

protected:
    // Fills the bands from the columns; without a dataset nothing is built.
    static void cria(TF_Relatorio_Default5& rpt, report::ListingSource source, const ColunasListagem& colunas,
                     report::ListingLayout& layout);
    static void bandas(TF_Relatorio_Default5& rpt, const char* headerLine, const char* footerLine);
};

class TF_Listagem5 : public TF_Relatorio_Default5, public Listagem {
public:
    TF_Listagem5();
    // From a data grid (every column), a grid-suite table view (every column, hidden ones too) or
    // a banded view (visible columns only).
    void CriaRelatorio(const ColunasListagem& grid) { cria(*this, report::ListingSource::DataGrid5, grid, Layout); }
    void CriaRelatorioTV(const ColunasListagem& view) { cria(*this, report::ListingSource::TableView, view, Layout); }
    void CriaRelatorioBandTV(const ColunasListagem& view) {
        cria(*this, report::ListingSource::BandedView, view, Layout);
    }
};
