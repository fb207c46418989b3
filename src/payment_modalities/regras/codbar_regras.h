#pragma once
// The rules of a bank's barcode types and of their field rows, without screen or database: which
// columns of the modality row a field row may name, when a new row's description takes the
// column's name, which type is a bank's default, and what deleting a type removes.
#include <functional>
#include <span>
#include <string_view>

#include "platform/text/variant.h"

namespace codbar {

// The modality row's key, its title and its paying bank: a boleto typed into a row must never
// move the payment to another title or bank, so no field row may fill them.
std::span<const char* const> camposProtegidos();
bool campoProtegido(std::string_view nome);

// Whether a field row may name this column: not empty, not protected, and a column of the
// modality table exactly as the dictionary stores it (`existe` asks the dictionary).
bool nomeCampoValido(std::string_view nome, const std::function<bool(std::string_view)>& existe);

// Leaving the column name of a row being inserted whose description is still empty: the
// description takes the name.
bool descricaoTomaNomeCampo(bool inserindo, const text::Variant& descricao);

// A type is the bank's default only when its flag is 1; a copy's empty flag is not.
bool ehPadrao(const text::Variant& codigoBarraPadrao);

// What deleting a type removes. Both questions come before anything is deleted: the one about
// the type's field rows only when it has some, then the confirmation of the type itself.
struct Exclusao {
    bool campos = false;  // the type's field rows
    bool tipo = false;    // the type
};
Exclusao planoExclusao(double camposDoTipo, const std::function<bool()>& confirmaCampos,
                       const std::function<bool()>& confirmaTipo);

}  // namespace codbar
