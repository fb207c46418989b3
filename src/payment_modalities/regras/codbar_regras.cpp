/*
 * Decides which modality columns a barcode type's field row may fill, when a description is
 * defaulted, which type is the default and what a deletion covers. The dictionary lookup and the
 * user's answers arrive as functions, so the rules run without database or screen.
 */
#include "codbar_regras.h"

#include <algorithm>

namespace codbar {

namespace {
constexpr const char* kProtegidos[] = {"ID_TITULO_PAGAR_MODALIDADE", "SEQUENCIAL_TITULO_PAGAR",
                                       "CODIGO_BANCO_MODALIDADE"};
}  // namespace

std::span<const char* const> camposProtegidos() { return kProtegidos; }

bool campoProtegido(std::string_view nome) {
    // The comparison is case-sensitive, so a caller accepting names in any case must pass them in
    // capitals.
    return std::any_of(std::begin(kProtegidos), std::end(kProtegidos), [&](const char* p) { return nome == p; });
}

bool nomeCampoValido(std::string_view nome, const std::function<bool(std::string_view)>& existe) {
    if (nome.empty() || campoProtegido(nome)) return false;
    return existe && existe(nome);
}

bool descricaoTomaNomeCampo(bool inserindo, const text::Variant& descricao) {
    return inserindo && descricao.toString().empty();
}

bool ehPadrao(const text::Variant& codigoBarraPadrao) {
    if (codigoBarraPadrao.isNull()) return false;
    try {
        return codigoBarraPadrao.toDouble() == 1;
    } catch (...) {
        return false;  // a flag that is no number is no default
    }
}

Exclusao planoExclusao(double camposDoTipo, const std::function<bool()>& confirmaCampos,
                       const std::function<bool()>& confirmaTipo) {
    const bool temCampos = camposDoTipo > 0;
    // Refusing here cancels the whole deletion, and the second question is not asked.
    if (temCampos && !confirmaCampos()) return {};
    if (!confirmaTipo()) return {};
    return {temCampos, true};
}

}  // namespace codbar
