#pragma once
// The rules of a contract's payable titles, without screens or database: the number of the next
// title created for the contract, the refusals of a link, and the texts of the unlink. The tab
// "Títulos a Pagar" and titulos_contrato.h wire the rows and the statements to these.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange_contracts::titulos {

// --- numbering --------------------------------------------------------------------------------
// The next title of contract `numeroContrato`, given the numbers of the titles linked to it: the
// contract number, "-" and one more than the highest n among the titles numbered as the contract
// followed by "-n" (n a whole number; a title numbered as the contract itself counts 0). Titles of
// any other numbering are left out, so that they never make two titles share a number.
std::string ProximoNumeroTitulo(std::string_view numeroContrato, const std::vector<std::string>& numeros);

// --- linking an existing title ----------------------------------------------------------------
enum class Caixa { Aviso, Erro };

struct Recusa {
    std::string mensagem;
    Caixa caixa = Caixa::Aviso;
    bool operator==(const Recusa&) const = default;
};

// The title with the typed key, of the contract's company and not written off, as read.
struct Candidato {
    std::string origem;
    std::optional<std::int64_t> contratoVinculado;  // its ID_CONTRATO_CAMBIO
};

inline constexpr const char* kTituloInexistente = "Título inexistente ou título já foi baixado !";

// Why the title (none: not found) may not be linked, in the order the checks run; nothing when
// it may.
std::optional<Recusa> recusaVinculo(const std::optional<Candidato>& titulo);

// The typed key as a title key; nothing for a text that is not a whole number.
std::optional<std::int64_t> chaveDigitada(std::string_view texto);

// --- selection and unlinking ------------------------------------------------------------------
inline constexpr const char* kAutomaticoNaoSelecionavel =
    "Não é permitido selecionar um Título criado automaticamente para Contratos ACC e ACE!";
inline constexpr const char* kNenhumSelecionado =
    "Para realizar a exclusão é necessário que ao menos um título esteja selecionado!";
inline constexpr const char* kAutomaticoNaoExcluivel =
    "Não é permitido excluir um Título criado automaticamente para Contratos ACC e ACE!";
inline constexpr const char* kTituloNaoPermitido = "Título inexistente ou não permitido para o usuário!";
inline constexpr const char* kEspecieNaoPermitida =
    "Espécie de Título não permitida para o usuário! Por favor, verifique!";

// A ticked automatic title, as the unlink's refusal lists it.
struct Automatico {
    std::string numero;
    std::string chave;
};
// "NUMBER - Chave KEY" for the first, then ", KEY" for each further one.
std::string listaAutomaticos(const std::vector<Automatico>& titulos);
// The unlink's refusal when automatic titles are ticked (`lista` as listaAutomaticos gives it).
std::string recusaAutomaticos(const std::string& lista);
// The unlink's question for `quantos` ticked titles (singular for one, plural for two or more).
std::string perguntaDesvinculo(int quantos);

}  // namespace exchange_contracts::titulos
