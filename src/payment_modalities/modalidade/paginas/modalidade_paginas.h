#pragma once
// The thirteen bank pages of the payment-modality screen, one class each: a page holds its
// sub-page control with its named sub-pages, its payee and payee-data panels and the controls the
// screen's own showing touches (the barcode-entry editor of its boleto sub-page and the
// barcode-or-line choices). A page laid out by modality has its own unit (pagina_*.cpp).
#include <QString>
#include <vector>

#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/widgets.h"

namespace modalidade {

// What a page is made of; the names are the screen's component names.
struct Subpagina {
    const char* nome;
    const char* legenda;
};
struct Escolha {
    const char* nome;
    const char* subpagina;  // where it sits
};
struct DefinicaoPagina {
    const char* nome;
    const char* legenda;
    const char* controle;  // the sub-page control
    std::vector<Subpagina> subpaginas;
    // Payee and payee-data panels, on the first sub-page ("" when the page has none).
    const char* painelFavorecido;
    const char* painelDadosFavorecido;
    // The barcode-entry editor and the barcode-or-line choices, by sub-page.
    Escolha codigoBarra;
    std::vector<Escolha> leiautes;
};

class PaginaBanco : public ui::TabSheet {
public:
    ui::PageControl* Subpaginas;
    std::vector<ui::TabSheet*> Abas;
    ui::Panel* Favorecido = nullptr;
    ui::Panel* DadosFavorecido = nullptr;
    ui::Edit* CodigoBarra = nullptr;
    std::vector<ui::RadioGroup*> Leiautes;

    ui::TabSheet* aba(const QString& nome) const;

protected:
    PaginaBanco(ui::PageControl* paginas, const DefinicaoPagina& d);
};

}  // namespace modalidade
