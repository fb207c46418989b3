#pragma once
// The boleto pages of the payment-modality screen as data: for each paying bank with one, the
// page and sub-page, its code field, layout choice and grid value field, the modality codes whose
// codes are checked, and the supplier-bank field tested first, by the screen's component names.
// Also its clear button and its barcode-type field with search, label and F3 guard. A control
// that a page does not have yet is simply not found, and what needs it does nothing.
#include <optional>
#include <span>
#include <string_view>

#include "payment_modalities/regras/consultas_regras.h"

class QLineEdit;

namespace modalidade {

struct PaginaBoleto {
    double banco;                           // CODIGO_BANCO_MODALIDADE
    int cnab240;                            // bank 237: 1 for the CNAB 240 page, 0 for the PagFor one; -1 others
    const char* pagina;                     // bank page
    const char* subpagina;                  // its boleto sub-page
    const char* codigo;                     // code field
    const char* leiaute;                    // layout choice
    const char* rotuloCodigo;               // the code field's label, named by the layout chosen
    const char* campoGrade;                 // the grid's value field
    std::span<const char* const> gatilhos;  // modality codes whose codes are checked
    const char* bancoFornecedor;            // tested before the check ("" for none)
    bool apara;                             // Enter trims the code before its tests
    const char* apaga;                      // empties the code field
    // The barcode-type field, its search button and description label, the supplier-bank field
    // focused when the bank is missing.
    const char* tipo;
    const char* pesquisaTipo;
    const char* rotuloTipo;
    const char* bancoTipo;
    std::optional<GuardaF3> f3;  // when F3 in the type field presses its search (none: no F3)
    bool reportaErros;           // a lookup error of the type's description reaches the user
    bool pesquisaExigeBanco;     // the search without a supplier bank goes to the bank field
};

std::span<const PaginaBoleto> PaginasBoleto();

// The boleto page of a paying bank (237 by its PagFor layout); nullptr when it has none.
const PaginaBoleto* PaginaBoletoDoBanco(double banco, std::string_view leiautePagfor);

// The field takes at most `maximo` typed or pasted characters; text put in by code (a reading of
// the serial reader) stays whole, so that its check can refuse it. A later call changes the limit.
void LimitaDigitacao(QLineEdit& campo, int maximo);

}  // namespace modalidade
