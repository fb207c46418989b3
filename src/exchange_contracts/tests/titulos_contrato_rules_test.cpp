// The rules of a contract's payable titles: the next number, the link refusals in their order,
// the typed key and the unlink texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "titulos_contrato_regras.h"

namespace {

namespace t = exchange_contracts::titulos;

TEST(ContractTitleNumbering, NextNumberOverTheContractsTitles) {
    std::vector<std::string> dezTitulos;
    for (int i = 1; i <= 10; ++i) dezTitulos.push_back("ABC-" + std::to_string(i));
    const struct {
        const char* contrato;
        std::vector<std::string> numeros;
        const char* esperado;
    } casos[] = {
        // Compared as numbers, not as text ("ABC-9" > "ABC-10" as text).
        {"ABC", dezTitulos, "ABC-11"},
        {"ABC", {}, "ABC-1"},
        // The automatic title, numbered as the contract, counts 0.
        {"ABC", {"ABC"}, "ABC-1"},
        {"ABC", {"ABC", "ABC-3"}, "ABC-4"},
        // A contract number with its own "-": the suffix is read after the contract number.
        {"2024-015", {"2024-015", "2024-015-2"}, "2024-015-3"},
        // Titles of another numbering are left out instead of sending every new title to "-1".
        {"ABC", {"ABC-4", "NF-A1", "ABC-X", "ABC-", "ABC-2B", "ABCD-9", "ABC--5", "ABC- 6"}, "ABC-5"},
        {"777", {"NF-A1"}, "777-1"},
        // A suffix beyond any whole number is unreadable too.
        {"ABC", {"ABC-7", "ABC-99999999999999999999"}, "ABC-8"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(t::ProximoNumeroTitulo(c.contrato, c.numeros), c.esperado) << c.contrato << " / " << c.numeros.size();
}

TEST(ContractTitleLink, RefusalsInTheirOrder) {
    const auto recusa = [](std::optional<t::Candidato> c) { return t::recusaVinculo(c); };
    // Not found (another company, written off, no such key).
    EXPECT_EQ(recusa(std::nullopt), (t::Recusa{"Título inexistente ou título já foi baixado !", t::Caixa::Aviso}));
    // The origin is checked before the link to another contract.
    const t::Recusa origem{"Não é permitdo incluir Títulos a Pagar que tenham Origem diferente de \"Outras Despesas\"!",
                           t::Caixa::Erro};
    EXPECT_EQ(recusa(t::Candidato{"M", std::nullopt}), origem);
    EXPECT_EQ(recusa(t::Candidato{"T", 12}), origem);
    EXPECT_EQ(recusa(t::Candidato{"D", 12}),
              (t::Recusa{"Título já vinculado ao Contrato de Câmbio 12 !", t::Caixa::Aviso}));
    EXPECT_EQ(recusa(t::Candidato{"D", std::nullopt}), std::nullopt);
}

TEST(ContractTitleLink, TypedKey) {
    EXPECT_EQ(t::chaveDigitada("1201"), 1201);
    EXPECT_EQ(t::chaveDigitada(" 1201 "), 1201);
    for (const char* nada : {"", "   ", "12a", "-3", "1.5", "1 2", "99999999999999999999"})
        EXPECT_EQ(t::chaveDigitada(nada), std::nullopt) << nada;
}

TEST(ContractTitleUnlink, Texts) {
    EXPECT_EQ(t::listaAutomaticos({{"ACC-9", "31"}}), "ACC-9 - Chave 31");
    EXPECT_EQ(t::listaAutomaticos({{"ACC-9", "31"}, {"ACE-2", "40"}, {"X", "41"}}), "ACC-9 - Chave 31, 40, 41");
    EXPECT_EQ(t::recusaAutomaticos("ACC-9 - Chave 31"),
              "O(s) Título(s) ACC-9 - Chave 31 não pode(em) ser excluído(s)!\nPor favor, desmarque e tente novamente!");
    EXPECT_EQ(t::perguntaDesvinculo(1), "Confirma exclusão do titulo selecionado do Contrato de Câmbio?");
    EXPECT_EQ(t::perguntaDesvinculo(2), "Confirma exclusão dos titulos selecionados do Contrato de Câmbio?");
    EXPECT_EQ(t::perguntaDesvinculo(7), "Confirma exclusão dos titulos selecionados do Contrato de Câmbio?");
}

}  // namespace
