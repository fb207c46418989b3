#pragma once
// The older conference listing: visible columns of a data grid, aligned as the grid aligns them.
#include "U_Listagem5.h"
#include "U_Relatorio_Default.h"

class TF_Listagem : public TF_Relatorio_Default, public Listagem {
public:
    TF_Listagem();
    void CriaRelatorio(ui::DBGrid& grid) { cria(*this, report::ListingSource::DataGrid, grid, Layout); }
};
