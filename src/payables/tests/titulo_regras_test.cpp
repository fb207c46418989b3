// The payable title's rules without screens or a database: the blocks of a search, the search
// value and operator, the new title's species, the checks before a post in their order, the
// emission-date window, the origin locks and the checks before a delete.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text/format.h"
#include "titulo_regras.h"

namespace {

using namespace payables::regras;
using text::Variant;

// A set drops order and repeats, so the block comparisons below check only which blocks are
// active, not their sequence.
std::set<std::string> conjunto(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }

// The eight combinations of the three flags come first, then the key, the company, the PagFor
// return and the restricted user. CRITERIO-U2 is expected in each row. Three equal flags add no
// block, whether "S" or "N", which makes "S", "S", "S" the neutral base for the company and PagFor
// rows.
TEST(TituloBlocos, ChosenFromKeyFlagsCompanyPagForAndUser) {
    struct Caso {
        Filtro filtro;
        std::set<std::string> blocos;
    };
    auto flags = [](const char* a, const char* l, const char* v) {
        Filtro f;
        f.aberto = a;
        f.liquidado = l;
        f.vencido = v;
        return f;
    };
    // The filter is taken by value, so each row changes its own copy and the helper can be nested
    // around flags().
    auto com = [](Filtro f, auto muda) {
        muda(f);
        return f;
    };
    const Caso casos[] = {
        {flags("S", "N", "N"), {"CRITERIO-U2", "CRITERIO-A", "CRITERIO-B"}},
        {flags("S", "S", "N"), {"CRITERIO-U2", "CRITERIO-F"}},
        {flags("S", "N", "S"), {"CRITERIO-U2", "CRITERIO-A"}},
        {flags("N", "S", "N"), {"CRITERIO-U2", "CRITERIO-D"}},
        {flags("N", "S", "S"), {"CRITERIO-U2", "CRITERIO-C"}},
        {flags("N", "N", "S"), {"CRITERIO-U2", "CRITERIO-A", "CRITERIO-C"}},
        {flags("S", "S", "S"), {"CRITERIO-U2"}},
        {flags("N", "N", "N"), {"CRITERIO-U2"}},
        // A key ignores the flags; -1 is a key as well (no title has it).
        {com(flags("S", "N", "N"), [](Filtro& f) { f.chave = 42; }), {"CRITERIO-U2", "CRITERIO-01"}},
        {com(flags("N", "S", "S"), [](Filtro& f) { f.chave = -1; }), {"CRITERIO-U2", "CRITERIO-01"}},
        {com(flags("S", "S", "S"), [](Filtro& f) { f.empresa = 3; }), {"CRITERIO-U2", "CRITERIO-E"}},
        {com(flags("S", "S", "S"), [](Filtro& f) { f.retornoPagfor = 1; }), {"CRITERIO-U2", "CRITERIO-R"}},
        {com(flags("S", "S", "S"), [](Filtro& f) { f.retornoPagfor = 0; }), {"CRITERIO-U2"}},
        {com(flags("S", "N", "N"),
             [](Filtro& f) {
                 // Three conditions at once: the restriction adds CRITERIO-U next to CRITERIO-U2,
                 // and the key 7 removes the A and B that the flags "S", "N", "N" would give. The
                 // company's CRITERIO-E still stands beside the key, so a key overrides the flags
                 // but not the company.
                 f.restrito = true;
                 f.chave = 7;
                 f.empresa = 1;
             }),
         {"CRITERIO-U", "CRITERIO-U2", "CRITERIO-E", "CRITERIO-01"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.filtro.aberto + c.filtro.liquidado + c.filtro.vencido + " chave " +
                     std::to_string(c.filtro.chave));
        EXPECT_EQ(conjunto(blocosAtivos(c.filtro)), c.blocos);
    }
    // The full list is pinned by its size, so a block added to or dropped from it fails here even
    // when no row above names it.
    EXPECT_EQ(todosBlocos().size(), 23u);
}

// The operator places the wildcard: "Contendo" on both sides, "Iniciado" after the text,
// "Finalizado" before it. The text is trimmed first, so "  desp-1 " in upper case becomes
// "%DESP-1%" with no blanks inside the wildcards. With a comparison the column decides the type:
// "1.234,56" in column 9 is the number 1234.56, while "50" under "Contendo" in column 10 stays
// text.
TEST(TituloPesquisa, ValueTakesCaseTrimWildcardsAndTheColumnsType) {
    struct Caso {
        int coluna;
        const char* operador;
        Caixa caixa;
        const char* texto;
        Variant esperado;
    };
    const Caso casos[] = {
        {0, "Contendo", Caixa::Maiusculas, "  desp-1 ", "%DESP-1%"},
        {4, "Iniciado", Caixa::Minusculas, "FRIGORÍFICO", "frigorífico%"},
        {4, "Finalizado", Caixa::Identico, " Ltda ", "%Ltda"},
        {2, "=", Caixa::Maiusculas, "dup", "DUP"},
        {1, "=", Caixa::Maiusculas, "123", 123.0},
        {9, ">=", Caixa::Maiusculas, "1.234,56", 1234.56},
        {7, "<", Caixa::Maiusculas, "05/03/2026", text::encodeDate(2026, 3, 5)},
        {8, "=", Caixa::Identico, " 31/12/2025", text::encodeDate(2025, 12, 31)},
        {10, "Contendo", Caixa::Maiusculas, "50", "%50%"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " " + c.operador);
        const Variant v = valorPesquisa({c.coluna, c.operador, c.caixa, c.texto});
        // The branch follows the type of the expected value, so dates are compared as dates and
        // the remaining rows as whole variants.
        if (c.esperado.type() == Variant::Type::DateTime) {
            EXPECT_EQ(v.toDateTime(), c.esperado.toDateTime());
        } else {
            EXPECT_EQ(v, c.esperado);
        }
    }
    // Text that doesn't fit the column's type raises an error instead of searching for some other
    // value: a word as an amount, a day 32, and digits followed by a letter, which must not be
    // read as 12.
    EXPECT_THROW(valorPesquisa({9, "=", Caixa::Maiusculas, "mil"}), text::ConversionError);
    EXPECT_THROW(valorPesquisa({6, "=", Caixa::Maiusculas, "32/01/2026"}), text::ConversionError);
    EXPECT_THROW(valorPesquisa({1, "=", Caixa::Maiusculas, "12a"}), text::ConversionError);
    // Column 13 still has a block, as the last line of this test shows; 14 is past the end and
    // throws.
    EXPECT_THROW(colunaPesquisa(14), std::out_of_range);
    // The block's number is the column's, padded to two digits: 7 gives "07".
    EXPECT_EQ(blocoPesquisa(7), "CRITERIO-07");
    EXPECT_EQ(blocoPesquisa(13), "CRITERIO-13");
}

TEST(TituloPesquisa, OperatorReplacesTheBlocksComparisonOnceAndOnlyTheNineReachTheText) {
    const text::StringList desenhado{
        "SELECT 1 FROM T",
        " WHERE X.DATA_VENCIMENTO >= :HOJE",
        "   /*CRITERIO-09(I)*/ AND T.VALOR = :VALOR /*CRITERIO-09(F)*/",
        "   /*CRITERIO-10(I)*/ AND T.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR /*CRITERIO-10(F)*/",
        "   /*CRITERIO-09(I)*/ AND TN.VALOR = :VALOR /*CRITERIO-09(F)*/",
    };
    for (const char* op : kOperadores) {
        SCOPED_TRACE(op);
        text::StringList sql = desenhado;
        aplicaOperador(sql, "CRITERIO-09", op);
        // The text after the first run is kept to compare with the second: applying the same
        // operator again must find nothing left to change, otherwise repeated searches on one text
        // would pile up operators.
        const text::StringList umaVez = sql;
        aplicaOperador(sql, "CRITERIO-09", op);
        EXPECT_EQ(sql, umaVez) << "a second run changes the text";
        // The operator is looked for with the column before it and the parameter after it, so a
        // leftover piece of the old comparison between them fails the search.
        const std::string esperado = std::string(" ") + operadorSql(op) + " :VALOR";
        EXPECT_NE(sql[2].find("T.VALOR" + esperado), std::string::npos) << sql[2];
        EXPECT_NE(sql[4].find("TN.VALOR" + esperado), std::string::npos) << sql[4];
        EXPECT_EQ(sql[1], desenhado[1]);
        EXPECT_EQ(sql[3], desenhado[3]);
    }
    // Another operator after the first keeps one comparison on the line.
    text::StringList sql = desenhado;
    aplicaOperador(sql, "CRITERIO-09", "<=");
    // Going from "<=" to ">" shows that the whole comparison is replaced. Swapping only the "="
    // would leave "<>", which is valid SQL with another meaning.
    aplicaOperador(sql, "CRITERIO-09", ">");
    EXPECT_NE(sql[2].find("T.VALOR > :VALOR"), std::string::npos) << sql[2];
    // An operator is accepted only as a whole, known name. A text that merely starts with "=", the
    // SQL word "LIKE", the empty text and the near miss "Contém" are all refused.
    for (const char* ruim : {"=; DROP TABLE X", "LIKE", "", "==", "Contém"}) {
        EXPECT_FALSE(operadorValido(ruim)) << ruim;
        text::StringList s = desenhado;
        EXPECT_THROW(aplicaOperador(s, "CRITERIO-09", ruim), std::invalid_argument) << ruim;
        // The refusal must come before the first change, so the caller's text is still complete
        // after the exception.
        EXPECT_EQ(s, desenhado);
    }
}

// The lowest code means the text, not the key: of NF with key 3 and BOL with key 4, BOL wins and 4
// is returned. DUP is found although it stands last in its list, so position doesn't matter. An
// empty list gives no species.
TEST(TituloNovo, DefaultSpeciesPrefersDupThenTitThenTheLowestCode) {
    const Especie dup{"DUP", 1}, tit{"TIT", 2}, nf{"NF", 3}, bol{"BOL", 4};
    EXPECT_EQ(especiePadrao({nf, tit, dup})->codigo, "DUP");
    EXPECT_EQ(especiePadrao({nf, tit})->codigo, "TIT");
    EXPECT_EQ(especiePadrao({nf, bol})->chave, 4);
    EXPECT_FALSE(especiePadrao({}).has_value());
}

// A row in memory with its stored values.
class LinhaTeste : public Linha {
public:
    // The current values and the values as read are kept apart, so that a check can tell whether a
    // column was changed since the row was loaded.
    std::map<std::string, Variant> valores, lidos;
    bool novo = true;
    // A column that was never set reads as null instead of failing. The tests use this by erasing
    // a column to stand for an empty field.
    Variant valor(std::string_view c) const override {
        auto it = valores.find(std::string(c));
        return it == valores.end() ? Variant() : it->second;
    }
    Variant valorLido(std::string_view c) const override {
        auto it = lidos.find(std::string(c));
        return it == lidos.end() ? Variant() : it->second;
    }
    // Writes go to the current values only. The values read stay as the test set them, and the
    // tests look for the results in valores.
    void atribui(std::string_view c, const Variant& v) override { valores[std::string(c)] = v; }
    bool inserindo() const override { return novo; }
};

// A fixed day, from which the dates of the save and emission tests are reckoned, so the results
// don't depend on when the tests run.
const text::DateTime kHoje = text::encodeDate(2026, 3, 10);

// A title that passes every check, and lookups that let it.
struct Gravacao {
    // Each test starts from this passing state and changes just what it is about, in the row or by
    // replacing one of the lookups.
    LinhaTeste t;
    Consultas c;
    std::vector<std::string> perguntas;  // the lookups asked, in order
    Gravacao() {
        // Some values are chosen to show that the save works on them: the species key 0 is
        // replaced by the key of "DUP", and the abatement 55 by the sum from the lookup. The due
        // date lies exactly 30 days ahead, on the limit that diasVencimentoFuturo gives.
        t.valores = {{"SEQUENCIAL_TITULO_PAGAR", 10},
                     {"RAZAO_SOCIAL_FORNECEDOR", "Fornecedor Um"},
                     {"CODIGO_FORNECEDOR", 5001},
                     {"CODIGO_ESPECIE", "DUP"},
                     {"SEQUENCIAL_ESPECIE_TITULO", 0},
                     {"ORIGEM", "D"},
                     {"CODIGO_EMPRESA", 1},
                     {"CODIGO_EMPRESA_LOCAL", 1},
                     {"DATA_EMISSAO", kHoje},
                     {"DATA_VENCIMENTO", text::DateTime{kHoje.days + 30}},
                     {"ABATIMENTO", 55.0},
                     {"VALOR", 1380.0},
                     {"DESCONTO", 0.0},
                     {"DESC_TIPO_DESCONTO", "%"}};
        // This lambda holds the object's address and is copied into the lookups below, so a
        // Gravacao must stay where it was built. A copy's lookups would still write to the first
        // object's perguntas.
        auto anota = [this](const char* n) { perguntas.push_back(n); };
        // NF exists here with key 3 but especiePermitida accepts only key 1, which separates a
        // species that doesn't exist from one the user may not use.
        c.especiePorCodigo = [=](const std::string& codigo) -> std::optional<std::int64_t> {
            anota("especie");
            if (codigo == "DUP") return 1;
            if (codigo == "NF") return 3;
            return std::nullopt;
        };
        // The text is longer than the 40 characters kept in FAVORECIDO and has accents, so the cut
        // can be checked by characters and not by bytes.
        c.descricaoTitulo = [=](std::int64_t) {
            anota("descricao");
            return Variant("Comércio de Carnes e Derivados São Joãozinho Ltda");
        };
        c.matriculaDaEmpresa = [=](std::int64_t m, std::int64_t e) {
            anota("matricula");
            return m == 77 && e == 1;
        };
        // Without costs the limit on the due date isn't applied. The rows about that limit replace
        // this lookup to switch it on.
        c.temCustos = [=] {
            anota("custos");
            return false;
        };
        c.diasVencimentoFuturo = [=](std::int64_t) -> std::optional<std::int64_t> {
            anota("dias");
            return 30;
        };
        c.fornecedor = [=](std::int64_t) -> std::optional<Fornecedor> {
            anota("fornecedor");
            return Fornecedor{"A", 900};
        };
        c.entidadeAtiva = [=](std::int64_t) {
            anota("entidade");
            return true;
        };
        c.contratoDoFornecedor = [=](std::int64_t contrato, const Variant&) {
            anota("contrato");
            return contrato == 8;
        };
        c.somaAbatimentos = [=](std::int64_t) {
            anota("abatimento");
            return 0.0;
        };
        // Only company 1 is allowed. The title's company and its local collection company are both
        // tested against this answer, each with its own message.
        c.empresaPermitida = [=](std::int64_t e) {
            anota("empresa");
            return e == 1;
        };
        c.especiePermitida = [=](std::int64_t e) {
            anota("especiePermitida");
            return e == 1;
        };
        // The emission window is open by default, and the base title passes because it is dated
        // today. This lookup leaves no entry in perguntas.
        c.diasEmissaoAvulso = [=] { return 5; };
        c.hoje = kHoje;
        // Payee 6001 has account 31 and any other has none, so the tests can tell an account that
        // was found from one that was cleared.
        c.contaFavorecido = [=](const Variant&, std::int64_t favorecido) -> std::optional<std::int64_t> {
            anota("conta");
            if (favorecido == 6001) return 31;
            return std::nullopt;
        };
        // Each title counts as approved. This matters to the rows that set novo to false, where
        // changing the payee is refused.
        c.situacaoAprovacao = [=](std::int64_t) {
            anota("aprovacao");
            return std::string("A");
        };
    }
};

// Each row puts one fault into the passing title and expects the kind of box, the exact text and
// the control to focus. The order of the steps is the subject of the title with two faults after
// the loop. In the amount rows 0.004 is refused like zero, because it is less than one cent.
TEST(TituloGravacao, RefusalsInTheirOrderWithBoxTextAndFocus) {
    using M = std::function<void(Gravacao&)>;
    struct Caso {
        const char* nome;
        M muda;
        TipoCaixa caixa;
        const char* mensagem;
        const char* foco;
    };
    const Caso casos[] = {
        {"fornecedor sem nome", [](Gravacao& g) { g.t.valores.erase("RAZAO_SOCIAL_FORNECEDOR"); }, TipoCaixa::Erro,
         "Fornecedor inexistente ou inativo!", ""},
        {"espécie inexistente", [](Gravacao& g) { g.t.valores["CODIGO_ESPECIE"] = "XYZ"; }, TipoCaixa::Erro,
         "Espécie de título inexistente! Por favor, verifique!", "DBEdit15"},
        {"matrícula de outra empresa",
         [](Gravacao& g) {
             // With origin "C" the document is read as a matrícula and looked up with the title's
             // company. The lookup knows 77 for company 1, so "78" is refused.
             g.t.valores["ORIGEM"] = "C";
             g.t.valores["DOCUMENTO"] = "78";
         },
         TipoCaixa::Erro, "A matrícula informada não pertence a mesma empresa do título!", ""},
        {"31 dias com custos",
         [](Gravacao& g) {
             // Both conditions are needed for this refusal. The passing titles further down show
             // that 30 days with costs and 31 days without them are accepted.
             g.c.temCustos = [] { return true; };
             g.t.valores["DATA_VENCIMENTO"] = text::DateTime{kHoje.days + 31};
         },
         TipoCaixa::Informacao, "Data vencimento maior que 30 dias!", ""},
        {"fornecedor inativo", [](Gravacao& g) { g.c.fornecedor = [](std::int64_t) {
                                                     return Fornecedor{"I", {}};
                                                 }; },
         TipoCaixa::Erro, "ATENÇÃO: Este fornecedor está inativo !", ""},
        {"entidade inativa", [](Gravacao& g) { g.c.entidadeAtiva = [](std::int64_t) { return false; }; },
         TipoCaixa::Erro,
         "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", ""},
        {"contrato faltando", [](Gravacao& g) { g.t.valores["ORIGEM"] = "T"; }, TipoCaixa::Aviso,
         "É necessário informar o contrato !", ""},
        {"contrato de outro fornecedor",
         [](Gravacao& g) {
             // Contract 8 is the supplier's and 9 is not. The row before this one leaves the
             // contract out and gets another message, so missing and foreign contracts are told
             // apart.
             g.t.valores["ORIGEM"] = "T";
             g.t.valores["ID_CONTRATO"] = 9;
         },
         TipoCaixa::Aviso, "Este contrato não pertence a este fornecedor !", ""},
        {"empresa", [](Gravacao& g) { g.t.valores["CODIGO_EMPRESA"] = 2; }, TipoCaixa::Erro,
         "Empresa não permitida para este usuário! ", ""},
        {"local", [](Gravacao& g) { g.t.valores["CODIGO_EMPRESA_LOCAL"] = 2; }, TipoCaixa::Erro,
         "Local de Cobrança não permitido para este usuário! ", ""},
        {"desconto sem data", [](Gravacao& g) { g.t.valores["DESCONTO"] = 10.0; }, TipoCaixa::Erro,
         "Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. Por favor, "
         "verifique!",
         "DBDateEdit4"},
        {"espécie não permitida", [](Gravacao& g) { g.t.valores["CODIGO_ESPECIE"] = "NF"; }, TipoCaixa::Erro,
         "Espécie de título não permitida para o usuário! Por favor, verifique!", "DBEdit15"},
        {"favorecido de título aprovado",
         [](Gravacao& g) {
             // An edited, approved title whose stored payee was 6001 and is now empty: removing
             // the payee counts as a change just as replacing it would.
             g.t.novo = false;
             g.t.lidos["CODIGO_FAVORECIDO"] = 6001;
             g.t.valores["CODIGO_FAVORECIDO"] = Variant();
         },
         TipoCaixa::Erro,
         "Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário desfaça o processo de "
         "aprovação!",
         ""},
        // A payable title without an amount to pay is no title: refused at its save, wherever
        // the value was emptied or typed.
        {"valor vazio", [](Gravacao& g) { g.t.valores.erase("VALOR"); }, TipoCaixa::Erro,
         "O Valor do título deve ser maior que zero!", "DBEdit7"},
        {"valor zero", [](Gravacao& g) { g.t.valores["VALOR"] = 0.0; }, TipoCaixa::Erro,
         "O Valor do título deve ser maior que zero!", "DBEdit7"},
        {"valor negativo", [](Gravacao& g) { g.t.valores["VALOR"] = -5.0; }, TipoCaixa::Erro,
         "O Valor do título deve ser maior que zero!", "DBEdit7"},
        {"valor abaixo de um centavo", [](Gravacao& g) { g.t.valores["VALOR"] = 0.004; }, TipoCaixa::Erro,
         "O Valor do título deve ser maior que zero!", "DBEdit7"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new object for each row, because verificaGravacao writes to the title and one row's
        // changes would reach the next.
        Gravacao g;
        caso.muda(g);
        const std::optional<Recusa> r = verificaGravacao(g.t, g.c);
        // The assertion ends the test here when nothing was refused, so the empty optional is
        // never dereferenced below.
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, (Recusa{caso.caixa, caso.mensagem, caso.foco, ""}));
    }
    // Two faults: the earlier step speaks.
    Gravacao g;
    // The company is checked before the discount, so its message must be the one returned although
    // the missing discount date would be refused as well.
    g.t.valores["CODIGO_EMPRESA"] = 2;
    g.t.valores["DESCONTO"] = 10.0;
    EXPECT_EQ(verificaGravacao(g.t, g.c)->mensagem, "Empresa não permitida para este usuário! ");
}

// The check writes as it goes and doesn't roll back. A refusal at the discount date leaves the
// values derived by the steps before it in the row, while the later steps have neither written nor
// asked anything.
TEST(TituloGravacao, EarlierStepsKeepTheirChangesAfterALaterRefusal) {
    Gravacao g;
    g.t.valores["DESCONTO"] = 10.0;  // refused at the discount date
    g.t.valores["DESC_TIPO_DESCONTO"] = "$";
    const auto r = verificaGravacao(g.t, g.c);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->foco, "DBDateEdit4");
    EXPECT_EQ(g.t.valores["MODALIDADE_PAGAMENTO"], Variant("00"));
    // The key 0 of the base title has become 1, the key that the species lookup gives for "DUP".
    EXPECT_EQ(g.t.valores["SEQUENCIAL_ESPECIE_TITULO"], Variant(std::int64_t(1)));
    // The first 40 characters of the description, with each accented letter counted as one.
    EXPECT_EQ(g.t.valores["FAVORECIDO"], Variant("Comércio de Carnes e Derivados São Joãoz"));
    EXPECT_EQ(g.t.valores["ABATIMENTO"], Variant(0.0)) << "no abatement occurrence: 0";
    EXPECT_EQ(g.t.valores["TIPO_DESCONTO"], Variant()) << "the discount type comes after the refusal";
    // The lookups after the refusal are never asked.
    EXPECT_EQ(std::count(g.perguntas.begin(), g.perguntas.end(), "especiePermitida"), 0);
    EXPECT_EQ(std::count(g.perguntas.begin(), g.perguntas.end(), "conta"), 0);
}

// A discount kind of "%" is stored as "P"; "$" and an empty kind are both stored as "V". The
// account is always taken from the payee, so an account already in the row survives only if the
// lookup finds it again.
TEST(TituloGravacao, DerivedValuesOfAPassingTitle) {
    struct Caso {
        const char* nome;
        std::function<void(Gravacao&)> muda;
        Variant tipoDesconto, conta;
    };
    const Caso casos[] = {
        {"%", [](Gravacao&) {}, "P", Variant()},
        {"$", [](Gravacao& g) { g.t.valores["DESC_TIPO_DESCONTO"] = "$"; }, "V", Variant()},
        {"vazio", [](Gravacao& g) { g.t.valores.erase("DESC_TIPO_DESCONTO"); }, "V", Variant()},
        {"favorecido com conta", [](Gravacao& g) { g.t.valores["CODIGO_FAVORECIDO"] = 6001; }, "P", std::int64_t(31)},
        {"favorecido sem conta",
         [](Gravacao& g) {
             // Payee 6002 has no account. The 31 already in the row must go, or the title would
             // keep an account that isn't its payee's.
             g.t.valores["CODIGO_FAVORECIDO"] = 6002;
             g.t.valores["ID_CONTA_CORRENTE_ENTIDADE"] = 31;
         },
         "P", Variant()},
        {"favorecido 0 limpa a conta",
         [](Gravacao& g) {
             // Payee 0 counts as no payee and clears the account in the same way.
             g.t.valores["CODIGO_FAVORECIDO"] = 0;
             g.t.valores["ID_CONTA_CORRENTE_ENTIDADE"] = 31;
         },
         "P", Variant()},
        // An approved title saved with its own payee again, or from 0 to none.
        {"mesmo favorecido aprovado",
         [](Gravacao& g) {
             // The title is approved, but the payee read and the current one are both 6001, so
             // nothing changed and the save passes. The account is still looked up again.
             g.t.novo = false;
             g.t.lidos["CODIGO_FAVORECIDO"] = 6001;
             g.t.valores["CODIGO_FAVORECIDO"] = 6001;
         },
         "P", std::int64_t(31)},
        {"de 0 para nenhum",
         [](Gravacao& g) {
             // The stored payee is 0 and the current one is null. Both mean none, so this isn't a
             // change that the approval forbids.
             g.t.novo = false;
             g.t.lidos["CODIGO_FAVORECIDO"] = 0;
         },
         "P", Variant()},
        {"desconto 0 sem data", [](Gravacao& g) { g.t.valores["DESCONTO"] = 0.0; }, "P", Variant()},
        {"30 dias com custos", [](Gravacao& g) { g.c.temCustos = [] { return true; }; }, "P", Variant()},
        {"31 dias sem custos", [](Gravacao& g) { g.t.valores["DATA_VENCIMENTO"] = text::DateTime{kHoje.days + 31}; },
         "P", Variant()},
        {"contrato de câmbio passa sem contrato de fornecedor",
         [](Gravacao& g) {
             // Origin "T" normally needs ID_CONTRATO; with CONTRATO_CAMBIO filled the title passes
             // without it.
             g.t.valores["ORIGEM"] = "T";
             g.t.valores["CONTRATO_CAMBIO"] = 1;
         },
         "P", Variant()},
        {"contrato do fornecedor",
         [](Gravacao& g) {
             g.t.valores["ORIGEM"] = "T";
             g.t.valores["ID_CONTRATO"] = 8;
         },
         "P", Variant()},
        {"matrícula da empresa",
         [](Gravacao& g) {
             // The document is text but is looked up as the number 77, which belongs to company 1.
             g.t.valores["ORIGEM"] = "C";
             g.t.valores["DOCUMENTO"] = "77";
         },
         "P", Variant()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Gravacao g;
        caso.muda(g);
        EXPECT_FALSE(verificaGravacao(g.t, g.c).has_value());
        EXPECT_EQ(g.t.valores["TIPO_DESCONTO"], caso.tipoDesconto);
        // Reading with [] creates a missing column as null, so an expected null holds both for a
        // cleared account and for one that was never written.
        EXPECT_EQ(g.t.valores["ID_CONTA_CORRENTE_ENTIDADE"], caso.conta);
    }
    // A document that is no whole number fails with the conversion error.
    Gravacao g;
    g.t.valores["ORIGEM"] = "C";
    g.t.valores["DOCUMENTO"] = "7a";
    // Here the save throws instead of returning a refusal, so a caller has to handle both ways of
    // failing.
    EXPECT_THROW(verificaGravacao(g.t, g.c), text::ConversionError);
}

// The window runs from five days before today up to today itself, both ends included: with today
// on 10/03/2026 it is 05/03 to 10/03. A later date is refused just like one that is too old.
TEST(TituloEmissao, WindowOfFiveDaysAroundToday) {
    struct Caso {
        double dias;  // from today
        bool aceita;
    };
    for (const Caso c : {Caso{0, true}, Caso{-5, true}, Caso{-5 + 0.75, true}, Caso{-6, false}, Caso{1, false}}) {
        SCOPED_TRACE(c.dias);
        const auto r = verificaJanelaEmissao(text::DateTime{kHoje.days + c.dias}, 5, kHoje);
        EXPECT_EQ(!r.has_value(), c.aceita);
    }
    // An empty date is refused too. Today is given at noon here, and the message must still show
    // plain days: 10/03 minus 5 gives 05/03.
    const auto r = verificaJanelaEmissao(Variant(), 5, text::DateTime{kHoje.days + 0.5});
    ASSERT_TRUE(r);
    EXPECT_EQ(
        *r, (Recusa{TipoCaixa::Aviso, "Data de Emissão não permitida!\n Informe uma data entre 05/03/2026 e 10/03/2026",
                    "", "Atenção"}));
    // Only a new title of a loose origin with a window.
    EXPECT_TRUE(janelaEmissaoAtiva(true, "D", 5));
    EXPECT_FALSE(janelaEmissaoAtiva(false, "D", 5));
    EXPECT_FALSE(janelaEmissaoAtiva(true, "M", 5));
    EXPECT_FALSE(janelaEmissaoAtiva(true, "", 5));
    EXPECT_FALSE(janelaEmissaoAtiva(true, "D", 0));

    // In the chain: refused with the warning; accepted, the detail screen locks the date.
    Gravacao g;
    bool travou = false;
    // The callback stands for the screen's lock on the date. It must run only when the date is
    // accepted, since locking a refused date would keep the user from correcting it.
    g.c.emissaoAceita = [&] { travou = true; };
    g.t.valores["DATA_EMISSAO"] = text::DateTime{kHoje.days - 6};
    EXPECT_EQ(verificaGravacao(g.t, g.c)->titulo, "Atenção");
    EXPECT_FALSE(travou);
    // Five days back is the last day accepted, one day later than the date refused just above.
    g.t.valores["DATA_EMISSAO"] = text::DateTime{kHoje.days - 5};
    EXPECT_FALSE(verificaGravacao(g.t, g.c));
    EXPECT_TRUE(travou);
    g.t.novo = false;  // an edited title has no window
    g.t.valores["DATA_EMISSAO"] = text::DateTime{kHoje.days - 60};
    EXPECT_FALSE(verificaGravacao(g.t, g.c));
}

// Only "O" sets the flag, and its list leaves out "O" itself. The other codes tried, among them
// the empty one and "L", share one result with "O", "L" and "A" listed.
TEST(TituloOrigem, LocksByCodeNeverByPosition) {
    EXPECT_EQ(bloqueioOrigem("O"), (BloqueioOrigem{true, {"L", "A"}}));
    for (const char* o : {"D", "M", "T", "C", "", "L"})
        EXPECT_EQ(bloqueioOrigem(o), (BloqueioOrigem{false, {"O", "L", "A"}})) << o;
}

TEST(TituloExclusao, OriginsWhenTheListWasShownThenApprovalBeforeVisaBeforeRejection) {
    std::map<std::string, std::int64_t> eventos;
    // The event counts are captured by reference, so each new value given to eventos changes what
    // the next call sees. A kind that isn't in the map counts as 0.
    auto exclusao = [&](const char* origem, bool mostrada, bool aprovacao) {
        return verificaExclusao({origem, mostrada, aprovacao, [&](const std::string& t) { return eventos[t]; }});
    };
    const std::string porTela =
        "Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, Adiantamentos e Conversão por "
        "suas respectivas Telas!";
    // These four origins are refused only while the list was shown. The same title passes when it
    // was hidden, here with the approval control off.
    for (const char* o : {"M", "T", "A", "O"}) {
        EXPECT_EQ(exclusao(o, true, false)->mensagem, porTela) << o;
        EXPECT_FALSE(exclusao(o, false, false)) << o << ": hidden flows may delete";
    }
    EXPECT_FALSE(exclusao("D", true, true));
    // All three kinds of event are present and the approval speaks first. The cases below take
    // away one kind at a time to reach the visa and then the rejection.
    eventos = {{"A", 1}, {"V", 2}, {"R", 1}};
    EXPECT_EQ(exclusao("D", true, true)->mensagem, "Atenção! Não é permitido excluir um título já aprovado!");
    EXPECT_FALSE(exclusao("D", true, false)) << "without approval control the events do not count";
    eventos = {{"V", 1}, {"R", 1}};
    // With the list hidden, origin "T" gets past the origin check, but the approval events still
    // stop the delete.
    EXPECT_EQ(exclusao("T", false, true)->mensagem, "Atenção! Não é permitido excluir um título já vistado!");
    eventos = {{"R", 1}};
    const auto r = exclusao("P", true, true);
    EXPECT_EQ(*r, (Recusa{TipoCaixa::Informacao, "Atenção! Não é permitido excluir um título reprovado!", "", ""}));
}

// A state outside the four known ones gives an empty caption and no error.
TEST(TituloSituacao, CaptionsOfTheApprovalStates) {
    EXPECT_EQ(legendaSituacao("N"), "Pendente");
    EXPECT_EQ(legendaSituacao("V"), "Vistado");
    EXPECT_EQ(legendaSituacao("A"), "Aprovado");
    EXPECT_EQ(legendaSituacao("R"), "Não Aprovado");
    EXPECT_EQ(legendaSituacao("X"), "");
}

}  // namespace
