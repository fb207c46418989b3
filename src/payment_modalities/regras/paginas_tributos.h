#pragma once
// The tax and utility pages (modality "11") of the payment-modality screen as data: for each of
// the five paying banks with one, its sub-page and controls by the screen's component names,
// where the focus goes after each refused block, whether the amount also goes to
// VALOR_DOCUMENTO, and whether its layout choice is bound here. A control a page does not have
// yet is simply not found, and what needs it does nothing.
#include <array>
#include <optional>
#include <span>

#include "arrecadacao_regras.h"

namespace modalidade {

struct PaginaTributos {
    long long banco;                    // CODIGO_BANCO_MODALIDADE (237 whatever its layout)
    const char* subpagina;              // the tax sub-page
    const char* leiaute;                // "Código de Barra" or "Linha Digitável"
    const char* codigo;                 // CODIGO_BARRA_BOLETO
    std::array<const char*, 4> blocos;  // LINHA_DIGITAVEL_BLOCO1 to 4
    const char* vencimento;             // DATA_VENCIMENTO_BOLETO
    const char* valor;                  // VALOR
    // DATA_PAGAMENTO_BOLETO, which the banks that require it at saving ask for ("" for none).
    const char* pagamento;
    const char* limpaCodigo;
    const char* limpaBlocos;
    // Where the focus goes after a refused block, by the step that refused it (PassoBloco).
    std::array<FocoBloco, 3> focoApos;
    bool valorDocumento;  // the amount also into VALOR_DOCUMENTO
};

std::span<const PaginaTributos> PaginasTributos();

// The tax page of a paying bank; nullptr for a bank without one.
const PaginaTributos* PaginaTributosDoBanco(std::optional<long long> banco);

}  // namespace modalidade
