// The bank row's rules: the first remittance number a save stores, and the statements built from
// the one column list (every written column in the insert and the update, the read-only ones in
// neither, the update found by the old code).
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "payment_modalities/regras/banco_regras.h"

namespace {

using text::Variant;

// The name as a whole word of the statement (DENSIDADE_GRAVACAO is not DENSIDADE_GRAVACAO_PAGFOR).
bool hasWord(const std::string& sql, const std::string& word) {
    for (std::size_t at = sql.find(word); at != std::string::npos; at = sql.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        const char next = end < sql.size() ? sql[end] : ' ';
        if (!(std::isalnum(static_cast<unsigned char>(next)) || next == '_')) return true;
    }
    return false;
}

TEST(BancoRegras, FirstRemittanceNumberIsAtLeastOne) {
    const struct {
        Variant typed;
        double stored;
    } cases[] = {
        {Variant(), 1}, {Variant(0), 1}, {Variant(-3), 1}, {Variant(0.5), 1}, {Variant(1), 1}, {Variant(120), 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.isNull() ? std::string("null") : c.typed.toString());
        EXPECT_DOUBLE_EQ(banco::numeroInicialRemessa(c.typed).toDouble(), c.stored);
    }
}

TEST(BancoRegras, StatementsWriteExactlyTheWrittenColumns) {
    const std::string modify = banco::sqlModifica(), insert = banco::sqlInsere(), list = banco::sqlLista();
    for (const banco::Coluna& c : banco::colunas()) {
        SCOPED_TRACE(c.nome);
        EXPECT_TRUE(hasWord(list, std::string("B.") + c.nome));
        EXPECT_EQ(modify.find(std::string(" ") + c.nome + " = ") != std::string::npos, c.gravada);
        EXPECT_EQ(hasWord(insert, std::string(":") + c.nome), c.gravada);
    }
    // Found by the code it had, so the code itself can change; an empty number stores 1.
    EXPECT_NE(modify.find("WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO"), std::string::npos);
    EXPECT_NE(banco::sqlExclui().find("WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO"), std::string::npos);
    EXPECT_NE(modify.find("NUMERO_INICIAL_REMESSA_PAGFOR = nvl(:NUMERO_INICIAL_REMESSA_PAGFOR,1)"), std::string::npos);
    EXPECT_NE(insert.find("nvl(:NUMERO_INICIAL_REMESSA_PAGFOR,1)"), std::string::npos);
    for (const std::string& s : {modify, insert, list, banco::sqlExclui()})
        EXPECT_NE(s.find("/*PRG# 3466*/"), std::string::npos) << s;
}

}  // namespace
