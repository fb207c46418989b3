#pragma once
// The rules of the instalment generator that need neither widgets nor a database: the refusals
// before anything is created, the due dates of each mode with the host database's month
// arithmetic, the numbers of the instalments, the value of the last one and the cost rows copied
// to each.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace payables::parcela {

// --- refusals before anything is created -------------------------------------------------------
enum class Caixa { Erro, Aviso };
struct Recusa {
    Caixa caixa;
    std::string texto;
    std::string foco;  // the control that takes the focus; empty: none
    bool operator==(const Recusa&) const = default;
};

// The count as typed: a whole number ("####"); text that is none raises text::ConversionError.
// Empty counts as 0.
std::int64_t quantidade(std::string_view texto);

// Before the question: a count below 1, then the user's insert right.
std::optional<Recusa> recusaAntesDaPergunta(std::int64_t quantidade, bool insercaoNegada);

// What the generation reads from the screen once the title is saved.
struct Dados {
    std::optional<double> base;  // the base date, a day number; none when empty
    bool previsao = false;       // origin "Previsão"
    std::string empresaLocal;    // the bottom panel's local company, as typed
    std::optional<double> emissao;
};
// The first refusal of the data: the base date, then for "Previsão" the local company, the
// emission date and whether the local company exists and is the user's (asked only then).
std::optional<Recusa> recusaDosDados(const Dados& d, const std::function<bool(std::string_view)>& permitida);

// The text of a local company that does not exist or the user may not use.
inline constexpr const char* kLocalNaoPermitido = "Local de Cobrança não permitido para este usuário! ";
inline constexpr const char* kDigiteQuantidade = "Digite a quantidade de parcelas !";

// --- due dates ---------------------------------------------------------------------------------
enum class Prazo { DataFixa = 0, DiaFixo = 1, ProjecaoDias = 2 };

// The host database's ADD_MONTHS on a day number: the same day of the month, the month's last day
// when that day does not exist, and a month's last day stays the last day (30/04 + 1 is 31/05).
// The time of day is kept.
double adicionaMeses(double dia, int meses);

// The due dates of the instalments 1 to `quantidade` from the base date: the base for every one
// ("Data Fixa"), the base plus i months ("Dia Fixo"), the base plus i times `dias`
// ("Projeção Dias").
std::vector<double> vencimentos(Prazo prazo, double base, std::int64_t quantidade, std::int64_t dias);

// --- numbers -----------------------------------------------------------------------------------
// The source title's number split at its first two separators ("/" counts as "-").
struct Numero {
    std::string prefixo;
    std::string parte;  // trimmed
    std::optional<std::string> sufixo;
    bool operator==(const Numero&) const = default;
};
Numero divide(std::string_view numero);
// The first instalment's counter: the part plus 1, or 1 when the part is no whole number (an
// empty part counts as 1).
std::int64_t primeiroContador(const Numero& n);
// prefix + "-" + counter, followed by "/" + suffix when there is one.
std::string numeroParcela(const Numero& n, std::int64_t contador);

// --- the last instalment's value --------------------------------------------------------------
// What the invoice still lacks when that is above 0 in cents, else the value. `totalNota` is
// none for a title without an invoice; `somaTitulos` is the sum of the values of every title of
// the invoice, those already created included.
double valorUltima(double valor, std::optional<double> totalNota, double somaTitulos);

// --- the cost rows -----------------------------------------------------------------------------
// The source's cost values in key order copied for an instalment of `total`: the last row takes
// the difference; a row that would come to 0 or less is left out (none) and the rest is taken from
// the rows before it, last first. The values written add up to a total above 0.
std::vector<std::optional<double>> copiaCusto(const std::vector<double>& origem, double total);

}  // namespace payables::parcela
