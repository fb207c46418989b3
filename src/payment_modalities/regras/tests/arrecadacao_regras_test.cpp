// Collection barcodes of utility bills and taxes: the parser over codes whose check digits were
// worked out by hand, the due date a code carries, the block rules of the typeable-line entry,
// what a code writes into the row, which tax-page fields may be typed in, and a seeded random run
// of generated and damaged codes and blocks.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "U_RotinasBancarias.h"
#include "payment_modalities/regras/arrecadacao_regras.h"

namespace {

using modalidade::Caixa;
using modalidade::Recusa;
using modalidade::TCodBarFEBRABAN;

// Day numbers of the dates the codes carry.
constexpr double k15Mar2024 = 45366;
constexpr double k31Out2024 = 45596;
constexpr double k29Fev2024 = 45351;

// The codes, built for these tests. Layout: 8, segment, value kind, general digit, 11 digits of
// amount, then the company (4 digits, 8 for segment 6) and the free field, whose first eight
// digits are the date. The general digit is that of the 43 other digits; each block's digit that
// of its 11 digits, by the kind's modulus.
//   Modulo 10 (weights 2,1,2,... from the right, the digits of each product summed; 10 less the
//   sum's last digit, 0 for 10); modulo 11 (weights 2..9 from the right, repeating; 11 less the
//   remainder, 0 for remainders 0 and 1).
// Kind 6, segment 2, 123,46, company 0097, date 2024-03-15. Sum mod 10 = 141: digit 9. Blocks:
// 82690000001 sum 23 -> 7; 23460097202 sum 45 -> 5; 40315123456 sum 40 -> 0; 78901234567 sum 48 -> 2.
const char* const kTipo6 = "82690000001234600972024031512345678901234567";
// Kind 7 (a reference quantity of 5000), the same company and date. Sum mod 10 = 122: digit 8.
// Blocks 82780000000 sum 22 -> 8; 50000097202 sum 25 -> 5; then as above.
const char* const kTipo7 = "82780000000500000972024031512345678901234567";
// Kind 8, segment 6, 987,65, company 12345678, date at 24 to 31: 2024-10-31. Sum mod 11 =
// 552 = 50*11 + 2: digit 9. Blocks: 86890000009 sum 165 = 15*11 -> 0; 87651234567 sum 222 ->
// remainder 2 -> 9; 82024103100 sum 114 -> remainder 4 -> 7; 00000000123 sum 16 -> 6.
const char* const kTipo8Segmento6 = "86890000009876512345678202410310000000000123";
// The same digits on segment 5: the date would be at 20 to 27, "56782024", no date. Sum 549 =
// 49*11 + 10: digit 1; block 1 85810000009 sum 90 -> remainder 2 -> 9.
const char* const kTipo8Segmento5 = "85810000009876512345678202410310000000000123";
// Kind 9 (a reference of 150), segment 5, company 0123, date 2025-01-01. Sum 215 = 19*11 + 6: 5.
const char* const kTipo9 = "85950000000015001232025010100000000000000042";
// Kind 6, segment 1, 25,00, company 0055, date 2024-02-29 (sum 55: digit 5); the same on
// 2023-02-29, no such day (sum 54: digit 6).
const char* const kBissexto = "81650000000250000552024022900000000000000001";
const char* const kNaoBissexto = "81660000000250000552023022900000000000000001";

TCodBarFEBRABAN le(const std::string& codigo, double emissao = 0) {
    auto r = modalidade::LeCodBarFEBRABAN(codigo, emissao);
    if (const Recusa* x = std::get_if<Recusa>(&r)) ADD_FAILURE() << codigo << ": " << x->mensagem;
    return std::holds_alternative<TCodBarFEBRABAN>(r) ? std::get<TCodBarFEBRABAN>(r) : TCodBarFEBRABAN{};
}

std::string blocos(const TCodBarFEBRABAN& c) {
    return c.linhaDigitavelBloco1 + " " + c.linhaDigitavelBloco2 + " " + c.linhaDigitavelBloco3 + " " +
           c.linhaDigitavelBloco4;
}

TEST(Arrecadacao, CodesOfEachValueKindParseWithTheirModulusAmountAndDate) {
    const struct {
        const char* codigo;
        const char* blocos;
        double valor;
        bool referencia;
        double vencimento;
    } casos[] = {
        {kTipo6, "826900000017 234600972025 403151234560 789012345672", 123.46, false, k15Mar2024},
        {kTipo7, "827800000008 500000972025 403151234560 789012345672", 0, true, k15Mar2024},
        {kTipo8Segmento6, "868900000090 876512345679 820241031007 000000001236", 987.65, false, k31Out2024},
        {kTipo8Segmento5, "858100000099 876512345679 820241031007 000000001236", 987.65, false, 0},
        {kTipo9, "859500000000 015001232027 501010000003 000000000426", 0, true, 45658},
        {kBissexto, "816500000004 250000552027 402290000007 000000000018", 25, false, k29Fev2024},
        {kNaoBissexto, "816600000003 250000552027 302290000009 000000000018", 25, false, 0},
        // A utility bill of the demo (segment 3, kind 6): its blocks as the demo row stores them.
        {"83620000000667800481001809756573100158963608", "836200000005 667800481000 180975657313 001589636081",
         66.78, false, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        const TCodBarFEBRABAN r = le(c.codigo);
        EXPECT_EQ(r.codigoBarra, c.codigo);
        EXPECT_EQ(blocos(r), c.blocos);
        EXPECT_DOUBLE_EQ(r.Valor, c.valor);
        EXPECT_EQ(r.ValorReferencia, c.referencia);
        EXPECT_EQ(r.DataVencimento, c.vencimento);
    }
}

TEST(Arrecadacao, RefusalsCarryTheirMessagesAsErrorBoxes) {
    std::string digitoErrado = kTipo8Segmento6;
    digitoErrado[3] = '8';
    std::string blocoMudado = kTipo6;
    blocoMudado[30] = '9';  // the general digit no longer fits
    // Modulo 10 where 11 is due: kind 8 with the digit of kind 6's rule.
    std::string moduloTrocado = kTipo8Segmento6;
    moduloTrocado[3] = char('0' + CalculaDVModulo(moduloTrocado.substr(0, 3) + moduloTrocado.substr(4), 10));
    ASSERT_NE(moduloTrocado[3], '9');
    // A boleto barcode begins with its bank's code, never with 8.
    const std::string boleto = std::string("2") + (kTipo6 + 1);
    const struct {
        std::string codigo;
        const char* mensagem;
    } casos[] = {
        {std::string(kTipo6).substr(0, 43), modalidade::kMsgQuantidadeDigitosCodBar},
        {std::string(kTipo6) + "0", modalidade::kMsgQuantidadeDigitosCodBar},
        {"", modalidade::kMsgQuantidadeDigitosCodBar},
        {std::string(kTipo6).replace(10, 1, "A"), modalidade::kMsgQuantidadeDigitosCodBar},
        {std::string(kTipo6).replace(10, 1, " "), modalidade::kMsgQuantidadeDigitosCodBar},
        {boleto, modalidade::kMsgNaoEhContasTributos},
        {digitoErrado, modalidade::kMsgDVCodBar},
        {blocoMudado, modalidade::kMsgDVCodBar},
        {moduloTrocado, modalidade::kMsgDVCodBar},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        auto r = modalidade::LeCodBarFEBRABAN(c.codigo, 0);
        ASSERT_TRUE(std::holds_alternative<Recusa>(r));
        EXPECT_EQ(std::get<Recusa>(r).mensagem, c.mensagem);
        EXPECT_EQ(std::get<Recusa>(r).caixa, Caixa::Erro);
    }
}

TEST(Arrecadacao, DueDateIsIgnoredBeforeTheEmissionDayAndTakenOnIt) {
    const struct {
        double emissao;
        double vencimento;
    } casos[] = {
        {k15Mar2024 + 1, 0},              // one day after the code's date: ignored
        {k15Mar2024, k15Mar2024},         // the same day
        {k15Mar2024 + 0.75, k15Mar2024},  // emitted during that day
        {0, k15Mar2024},                  // a title without emission date
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.emissao);
        EXPECT_EQ(le(kTipo6, c.emissao).DataVencimento, c.vencimento);
        EXPECT_EQ(modalidade::TemVencimentoCodBar(kTipo6, c.emissao), c.vencimento > 0);
    }
    // Only a whole collection code carries a date: cut, or a boleto's 44 digits.
    EXPECT_FALSE(modalidade::TemVencimentoCodBar(std::string(kTipo6).substr(0, 43), 0));
    EXPECT_FALSE(modalidade::TemVencimentoCodBar(std::string("2") + (kTipo6 + 1), 0));
    EXPECT_FALSE(modalidade::TemVencimentoCodBar(kNaoBissexto, 0));
    EXPECT_TRUE(modalidade::TemVencimentoCodBar(kBissexto, 0));
}

std::array<std::string, 4> blocosDe(const char* codigo) {
    const TCodBarFEBRABAN c = le(codigo);
    return {c.linhaDigitavelBloco1, c.linhaDigitavelBloco2, c.linhaDigitavelBloco3, c.linhaDigitavelBloco4};
}

TEST(Arrecadacao, BlocksAreCheckedOneByOneAndTheFourthCompletesTheBarcode) {
    const auto b = blocosDe(kTipo8Segmento6);
    using P = modalidade::PassoBloco;
    const struct {
        const char* nome;
        std::array<std::string, 4> campos;
        int deixado;
        std::optional<P> recusa;
        std::optional<std::string> codigo;
    } casos[] = {
        {"block 1 alone", {b[0], "", "", ""}, 0, {}, {}},
        {"three of four", {b[0], b[1], b[2], ""}, 2, {}, {}},
        {"the fourth", {b[0], b[1], b[2], b[3]}, 3, {}, std::string(kTipo8Segmento6)},
        {"in any order", {b[0], b[1], b[2], b[3]}, 1, {}, std::string(kTipo8Segmento6)},
        {"empty left", {b[0], "", "", ""}, 1, {}, {}},
        {"eleven digits", {b[0], b[1].substr(0, 11), "", ""}, 1, P::Tamanho, {}},
        {"a letter", {b[0], b[1].substr(0, 11) + "X", "", ""}, 1, P::Tamanho, {}},
        {"block 1 empty", {"", b[1], "", ""}, 1, P::Bloco1, {}},
        {"block 1 short", {b[0].substr(0, 11), b[1], "", ""}, 1, P::Bloco1, {}},
        {"wrong digit", {b[0], b[1].substr(0, 11) + "0", "", ""}, 1, P::Digito, {}},
        // Block 1 names the modulus: kind 6 block digits are wrong under kind 8's modulo 11.
        {"modulus of block 1", {b[0], blocosDe(kTipo6)[1], "", ""}, 1, P::Digito, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const modalidade::SaidaBloco s = modalidade::SaiBlocoLinhaDigitavel(c.campos[c.deixado], c.campos);
        EXPECT_EQ(s.recusa.has_value(), c.recusa.has_value());
        if (c.recusa && s.recusa) {
            EXPECT_EQ(s.passo, *c.recusa);
            const bool erro = *c.recusa == P::Digito;
            EXPECT_EQ(s.recusa->caixa, erro ? Caixa::Erro : Caixa::Aviso);
            EXPECT_EQ(s.recusa->mensagem, *c.recusa == P::Tamanho  ? modalidade::kMsgBloco12Digitos
                                          : *c.recusa == P::Bloco1 ? modalidade::kMsgBloco1Primeiro
                                                                   : modalidade::kMsgDVBloco);
        }
        EXPECT_EQ(s.codigoBarra, c.codigo);
    }
}

TEST(Arrecadacao, FocusAfterARefusedBlockFollowsThePage) {
    using F = modalidade::FocoBloco;
    using P = modalidade::PassoBloco;
    for (long long banco : {33, 237, 756})
        for (P p : {P::Tamanho, P::Bloco1, P::Digito})
            EXPECT_EQ(modalidade::FocoAposRecusaBloco(banco, p), F::BlocoDeixado) << banco;
    for (long long banco : {41, 637}) {
        EXPECT_EQ(modalidade::FocoAposRecusaBloco(banco, P::Tamanho), F::BlocoDeixado);
        EXPECT_EQ(modalidade::FocoAposRecusaBloco(banco, P::Bloco1), F::CodigoBarra);
        EXPECT_EQ(modalidade::FocoAposRecusaBloco(banco, P::Digito), F::Bloco1);
    }
}

TEST(Arrecadacao, ReadCodeWritesBlocksLineAmountAndDateAndLeavesWhatItDoesNotCarry) {
    const text::Variant antes = text::DateTime{45000};
    const struct {
        const char* codigo;
        bool santander;
        const char* valor;
        const char* valorDocumento;
        double vencimento;
    } casos[] = {
        {kTipo6, true, "123.46", "123.46", k15Mar2024},
        {kTipo6, false, "123.46", "10", k15Mar2024},
        {kTipo7, true, "10", "10", k15Mar2024},  // a reference quantity is no amount
        {kTipo8Segmento5, false, "987.65", "10", 45000},
        {kNaoBissexto, true, "25", "25", 45000},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        modalidade::LinhaMapa linha{{"VALOR", 10.0}, {"VALOR_DOCUMENTO", 10.0}, {"DATA_VENCIMENTO_BOLETO", antes}};
        const TCodBarFEBRABAN codigo = le(c.codigo);
        EXPECT_EQ(modalidade::GravaCodBarFEBRABAN(linha, codigo, c.santander), c.vencimento != 45000);
        EXPECT_EQ(linha.texto("CODIGO_BARRA_BOLETO"), c.codigo);
        EXPECT_EQ(linha.texto("LINHA_DIGITAVEL_BLOCO1"), codigo.linhaDigitavelBloco1);
        EXPECT_EQ(linha.texto("LINHA_DIGITAVEL_BLOCO4"), codigo.linhaDigitavelBloco4);
        EXPECT_EQ(linha.texto("LINHA_DIGITAVEL_BOLETO").size(), 48u);
        EXPECT_EQ(linha.texto("LINHA_DIGITAVEL_BOLETO").substr(12, 12), codigo.linhaDigitavelBloco2);
        EXPECT_DOUBLE_EQ(linha.valor("VALOR").toDouble(), std::stod(c.valor));
        EXPECT_DOUBLE_EQ(linha.valor("VALOR_DOCUMENTO").toDouble(), std::stod(c.valorDocumento));
        EXPECT_EQ(linha.valor("DATA_VENCIMENTO_BOLETO").toDateTime().days, c.vencimento);
    }
}

TEST(Arrecadacao, EditingOfTheTaxPageFollowsModeStoredDateAndValueKind) {
    using E = modalidade::EdicaoCodBarra;
    const struct {
        std::optional<long long> banco;
        const char* modo;
        const char* gravado;
        std::optional<E> edicao;  // read-only: barcode, blocks, due date, amount
    } casos[] = {
        {756, "L", kTipo6, E{true, false, true, true}},
        {756, "B", kTipo6, E{false, true, true, true}},
        {33, "B", kNaoBissexto, E{false, true, false, true}},
        {41, "X", "", E{true, false, false, true}},  // anything but "B" is line entry
        {237, "B", kTipo7, E{false, true, true, false}},
        {637, "L", kTipo9, E{true, false, true, false}},
        {237, "B", "", E{false, true, false, true}},
        {341, "B", kTipo6, std::nullopt},
        {std::nullopt, "B", kTipo6, std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.banco.value_or(-1)) + c.modo + c.gravado);
        EXPECT_EQ(modalidade::AjustaEdicaoCodBarra(c.banco, c.modo, c.gravado, 0), c.edicao);
    }
    // The emission decides the lock as it decides the date.
    EXPECT_FALSE(modalidade::AjustaEdicaoCodBarra(756, "L", kTipo6, k15Mar2024 + 1)->vencimento);
}

// Generated codes of every kind and segment, damaged at random: every refusal is one of the
// parser's or the blocks' own, a code taken is a whole collection code with right digits, and
// the blocks of a code taken give that code back.
TEST(Arrecadacao, RandomCodesAndBlocksNeverPassDamagedOrEndOutsideTheRefusals) {
    constexpr unsigned kSemente = 20240315;
    SCOPED_TRACE(kSemente);
    std::mt19937 rng(kSemente);
    auto digito = [&] { return char('0' + rng() % 10); };
    const std::set<std::string> doCodigo{modalidade::kMsgQuantidadeDigitosCodBar, modalidade::kMsgNaoEhContasTributos,
                                         modalidade::kMsgDVCodBar};
    const std::set<std::string> doBloco{modalidade::kMsgBloco12Digitos, modalidade::kMsgBloco1Primeiro,
                                        modalidade::kMsgDVBloco};
    int aceitos = 0, recusados = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string c = "8";
        c += digito();
        c += digito();
        for (int k = 0; k < 40; ++k) c += digito();
        const int mod = modalidade::ModuloArrecadacao(c[2]);
        c.insert(3, 1, char('0' + CalculaDVModulo(c, mod)));
        std::string d = c;
        switch (rng() % 7) {
            case 0: break;
            case 1: d.resize(rng() % 44); break;
            case 2: d += digito(); break;
            case 3: d[rng() % 44] = digito(); break;
            case 4: d[rng() % 44] = char(rng() % 256); break;
            case 5: std::swap(d[rng() % 44], d[rng() % 44]); break;
            case 6: d[0] = digito(); break;
        }
        auto r = modalidade::LeCodBarFEBRABAN(d, double(rng() % 50000));
        if (const Recusa* x = std::get_if<Recusa>(&r)) {
            ++recusados;
            EXPECT_TRUE(doCodigo.count(x->mensagem)) << d;
            continue;
        }
        ++aceitos;
        const TCodBarFEBRABAN& t = std::get<TCodBarFEBRABAN>(r);
        ASSERT_EQ(d.size(), 44u);
        ASSERT_EQ(d[0], '8');
        EXPECT_EQ(CalculaDVModulo(d.substr(0, 3) + d.substr(4), modalidade::ModuloArrecadacao(d[2])), d[3] - '0') << d;
        const std::array<std::string, 4> b{t.linhaDigitavelBloco1, t.linhaDigitavelBloco2, t.linhaDigitavelBloco3,
                                           t.linhaDigitavelBloco4};
        for (int k = 0; k < 4; ++k) {
            const auto s = modalidade::SaiBlocoLinhaDigitavel(b[k], b);
            EXPECT_FALSE(s.recusa) << d << " block " << k + 1;
            EXPECT_EQ(s.codigoBarra, d);
        }
        // A block damaged in one place is refused or, where the digit still fits, is still digits.
        std::array<std::string, 4> m = b;
        const int k = int(rng() % 4);
        m[k][rng() % 12] = rng() % 2 ? digito() : char(rng() % 256);
        const auto s = modalidade::SaiBlocoLinhaDigitavel(m[k], m);
        if (s.recusa) EXPECT_TRUE(doBloco.count(s.recusa->mensagem)) << m[k];
        else EXPECT_EQ(m[k].find_first_not_of("0123456789"), std::string::npos) << m[k];
    }
    // Both ways were taken often enough to mean something.
    EXPECT_GT(aceitos, 500);
    EXPECT_GT(recusados, 1500);
}

}  // namespace
