#pragma once
// The checks of a title's cost row before it is posted or deleted, each one counting query on
// the host database in the variant of the chart in use (budget codes, or the unified chart of
// ledger accounts), in their order. No widgets: the title detail screen hands in the title, the
// entry screen's ledger-account row and its re-read of it, and shows the refusal it gets back.
#include <functional>
#include <optional>
#include <string>

#include "custo_regras.h"
#include "platform/db/dataset.h"
#include "platform/text/variant.h"

namespace payables::custo {

// What the checks read of the title (the list's Q_TituloPagar row).
struct Titulo {
    text::Variant chave, empresa, empresaLocal, nota, fornecedor, dataVencimento, dataEmissao;
    std::string numero, origem;
    bool baixado = false;  // DATA_BAIXA is set
};

struct Contexto {
    bool unificado = false;         // the detail screen's plano_contas_unificado is not 0
    bool unificadoEntrada = false;  // the entry screen's plano_contas_unificado is 1
    bool metodoC = false;           // CALCULO_FATURAMENTO is "METODO_C": no user checks
    std::string usuario;            // the session user as the employee rows hold it
    // The entry screen's current ledger-account row; none without one.
    std::optional<ContaContabil> conta;
    // The entry screen's verifica_conta_contabil for a budget code: the row read again.
    std::function<std::optional<ContaContabil>(const text::Variant& empenho)> verificaConta;
};

enum class Caixa { Aviso, Erro, Informacao };
struct Recusa {
    std::string mensagem;
    Caixa caixa = Caixa::Aviso;
    bool operator==(const Recusa&) const = default;
};

// The row is the dataset's current one, in insert or edit. It may be changed on the way, also when
// a later check refuses: a cost object the account takes none of is cleared, and ID_HISTORICO
// follows CODIGO_HISTORICO.
std::optional<Recusa> verificaLinha(db::Dataset& linha, const Titulo& t, Contexto& c);

// Before a row is deleted: the rows of a title whose distribution is the nota's stay.
std::optional<Recusa> verificaExclusao(const Titulo& t);

// The nota's costs are kept by the nota: its origin is "M" and DATA_SISTEMA_CUSTO_NE is set and not
// after its entry date.
bool notaGuardaCustos(const text::Variant& nota);

extern const char* const kMensagemTravaNota;

}  // namespace payables::custo
