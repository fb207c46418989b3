#pragma once
// The boleto pages of the payment-modality screen as data: for each paying bank with one, the
// page and sub-page, its code field, layout choice and grid value field, the modality codes whose
// codes are checked, and the supplier-bank field tested first, by the screen's component names.
// A control that a page does not have yet is simply not found, and what needs it does nothing.
#include <span>
#include <string_view>

class QLineEdit;

namespace modalidade {

struct PaginaBoleto {
    double banco;                           // CODIGO_BANCO_MODALIDADE
    int cnab240;                            // bank 237: 1 for the CNAB 240 page, 0 for the PagFor one; -1 others
    const char* pagina;                     // bank page
    const char* subpagina;                  // its boleto sub-page
    const char* codigo;                     // code field
    const char* leiaute;                    // layout choice
    const char* campoGrade;                 // the grid's value field
    std::span<const char* const> gatilhos;  // modality codes whose codes are checked
    const char* bancoFornecedor;            // tested before the check ("" for none)
    bool apara;                             // Enter trims the code before its tests
};

std::span<const PaginaBoleto> PaginasBoleto();

// The boleto page of a paying bank (237 by its PagFor layout); nullptr when it has none.
const PaginaBoleto* PaginaBoletoDoBanco(double banco, std::string_view leiautePagfor);

// The field takes at most `maximo` typed or pasted characters; text put in by code (a reading of
// the serial reader) stays whole, so that its check can refuse it. A later call changes the limit.
void LimitaDigitacao(QLineEdit& campo, int maximo);

}  // namespace modalidade
