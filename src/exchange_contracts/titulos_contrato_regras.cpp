/*
 * Decides, without touching the database, how a new title is numbered, whether a title may be
 * linked, what a typed key means and how the unlink messages read. Numbering and key parsing share
 * numeroInteiro, so both accept the same digits-only form. The functions keep no state and report
 * a refusal or unreadable input through an empty or filled optional.
 */
#include "titulos_contrato_regras.h"

#include <algorithm>
#include <charconv>

namespace exchange_contracts::titulos {

namespace {

// A whole number written in digits only (no sign, no blanks), within range.
std::optional<std::int64_t> numeroInteiro(std::string_view s) {
    // all_of is true on empty text, hence the separate test. The digit test also bars "-3", which
    // from_chars would accept.
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return {};
    std::int64_t n = 0;
    const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), n);
    // Twenty nines pass the digit test but overflow int64, and are turned away here.
    if (erro != std::errc() || fim != s.data() + s.size()) return {};
    return n;
}

}  // namespace

std::string ProximoNumeroTitulo(std::string_view numeroContrato, const std::vector<std::string>& numeros) {
    std::int64_t maior = 0;
    const std::string prefixo = std::string(numeroContrato) + "-";
    for (const std::string& numero : numeros) {
        if (numero == numeroContrato) continue;  // counts 0
        // The length test drops "ABC-", which has no suffix, and the prefix test drops "ABCD-9".
        if (numero.size() <= prefixo.size() || numero.compare(0, prefixo.size(), prefixo) != 0) continue;
        // A suffix at the top of the range has no successor: skipped as unreadable.
        const auto n = numeroInteiro(std::string_view(numero).substr(prefixo.size()));
        if (n && *n < INT64_MAX) maior = std::max(maior, *n);
    }
    // With "2024-015" and "2024-015-2" the highest suffix is 2, giving "2024-015-3"; with no
    // usable suffix maior stays 0 and the result ends in "-1".
    return prefixo + std::to_string(maior + 1);
}

// The origin outranks the link: origin "T" already on contract 12 is refused for its origin.
std::optional<Recusa> recusaVinculo(const std::optional<Candidato>& titulo) {
    if (titulo && titulo->origem != "D")
        return Recusa{"Não é permitdo incluir Títulos a Pagar que tenham Origem diferente de \"Outras Despesas\"!",
                      Caixa::Erro};
    if (titulo && titulo->contratoVinculado)
        return Recusa{"Título já vinculado ao Contrato de Câmbio " + std::to_string(*titulo->contratoVinculado) + " !",
                      Caixa::Aviso};
    if (!titulo) return Recusa{kTituloInexistente, Caixa::Aviso};
    return std::nullopt;
}

std::optional<std::int64_t> chaveDigitada(std::string_view texto) {
    while (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
    while (!texto.empty() && texto.back() == ' ') texto.remove_suffix(1);
    // Only outer spaces were trimmed, so " 1201 " gives 1201 while "1 2" gives nothing.
    return numeroInteiro(texto);
}

std::string listaAutomaticos(const std::vector<Automatico>& titulos) {
    std::string lista;
    // Only the first title shows its number; later ones add just their key, as in "ACC-9 - Chave
    // 31, 40".
    for (const Automatico& t : titulos) lista += lista.empty() ? t.numero + " - Chave " + t.chave : ", " + t.chave;
    return lista;
}

std::string recusaAutomaticos(const std::string& lista) {
    return "O(s) Título(s) " + lista + " não pode(em) ser excluído(s)!\n" + "Por favor, desmarque e tente novamente!";
}

std::string perguntaDesvinculo(int quantos) {
    // 0 takes the singular, like 1.
    const std::string s = quantos >= 2 ? "s" : "";
    return "Confirma exclusão do" + s + " titulo" + s + " selecionado" + s + " do Contrato de Câmbio?";
}

}  // namespace exchange_contracts::titulos
