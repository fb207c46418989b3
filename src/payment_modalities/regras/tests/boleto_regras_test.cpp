// Boleto barcodes and typeable lines without screen or database: the line's barcode, the code
// check of a page, the split by field positions, the grid's rows and what goes back from them,
// and a seeded random run through the checks and the split.
#include "payment_modalities/regras/boleto_regras.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <locale>
#include <map>
#include <random>
#include <set>

#include "U_RotinasBancarias.h"
#include "platform/text/format.h"

namespace {

using boleto::Divisao;
using boleto::Escrita;
using boleto::Posicao;
using boleto::Tipo;
using text::Variant;

// Boletos of five banks, each laid out by its bank's free field (positions 20-44) and worked out
// by hand: the general digit (position 5) is modulo 11 over the other 43 digits with weights 2..9
// from the right (a result of 0, 10 or 11 gives 1), each field digit of the line modulo 10 with
// weights 2,1 from the right (digits of products summed). Due factors count from 1000 on
// 22/02/2025. For example Banco do Brasil: the weighted sum of 0019 1663 0000015000 000000
// 1234567 0000004321 17 is 474, 474 mod 11 = 1, 11 - 1 = 10 gives 1; its line's first field
// 001900000 sums to 11 (the 9 doubled to 18 counts 1+8), so its digit is 10 - 1 = 9.
struct Boleto {
    // Names the failing boleto in SCOPED_TRACE; no check reads it.
    const char* banco;
    // 44 digits: bank 1-3, currency 4, general digit 5, due factor 6-9, value in cents 10-19, free
    // field 20-44.
    const char* barra;
    // 47 digits: three fields, each closed by its own modulo 10 digit at positions 10, 21 and 32,
    // then the general digit at 33 and the factor and value at 34-47.
    const char* linha;
};
// The first entry is also used by index: the accent, split and bad-column tests take kBoletos[0]
// together with the positions of posicoesBB, so it has to stay the Banco do Brasil one.
const Boleto kBoletos[] = {
    // Banco do Brasil, 7-digit agreement 1234567, complement 0000004321, wallet 17; R$ 150,00 due
    // 17/12/2026 (factor 1663).
    {"001", "00191166300000150000000001234567000000432117", "00190000090123456700400004321170116630000015000"},
    // Santander: "9", beneficiary 1234567, our number 0000012345678, IOF 0, wallet 101;
    // R$ 987,65 due 23/01/2027 (1700).
    {"033", "03394170000000987659123456700000123456780101", "03399123475670000012034567801013417000000098765"},
    // Bradesco: agency 1234, wallet 09, our number 00012345678, account 0098765, "0";
    // R$ 2.500,75 due 07/07/2026 (1500).
    {"237", "23798150000002500751234090001234567800987650", "23791234059000123456778009876505815000000250075"},
    // Itaú: wallet 109, our number 12345678 with its digit 0 (modulo 10 of agency, account,
    // wallet and number), agency 0057, account 12345 with its digit 7, "000"; R$ 1.200,00 due
    // 03/05/2027 (1800).
    {"341", "34191180000001200001091234567800057123457000", "34191091233456780005671234570001118000000120000"},
    // Sicoob: wallet 1, cooperative 3069, modality 01, client 0123456, our number 00001234,
    // instalment 001; R$ 459,90 due 19/11/2027 (2000).
    {"756", "75692200000000459901306901012345600001234001", "75691306980101234560700012340014220000000045990"},
};

// Adding one, with 9 going round to 0, keeps the text all digits and of the same length, so a
// refusal can only come from the check digits. The position must lie between 1 and the length,
// since it is used as an index without a test.
std::string troca(std::string s, std::size_t posicao) {  // from 1: the digit one up
    char& c = s[posicao - 1];
    c = c == '9' ? '0' : static_cast<char>(c + 1);
    return s;
}

// Ties the two hand-made texts of each boleto together: the conversion must rebuild the barcode
// exactly, and std::nullopt from RecusaCodigo means the code is accepted.
TEST(Boleto, LineOfFiveBanksGivesItsBarcodeAndBothPassTheCheck) {
    for (const Boleto& b : kBoletos) {
        SCOPED_TRACE(b.banco);
        // The barcode takes positions 1-4, 33, 34-47, 5-9, 11-20 and 22-31 of the line and drops
        // the field digits. For Banco do Brasil that is 0019, 1, 16630000015000, 00000, 0123456700
        // and 0000432117.
        EXPECT_EQ(boleto::LinhaDigitavelParaCodigoBarra(b.linha), b.barra);
        EXPECT_EQ(boleto::RecusaCodigo(boleto::kCodigoBarra, b.barra), std::nullopt);
        EXPECT_EQ(boleto::RecusaCodigo(boleto::kLinhaDigitavel, b.linha), std::nullopt);
    }
    // A short text gives what it holds, and nothing is checked.
    EXPECT_EQ(boleto::LinhaDigitavelParaCodigoBarra("0019"), "0019");
    // An empty line must give an empty barcode rather than throw when its pieces are cut out.
    EXPECT_EQ(boleto::LinhaDigitavelParaCodigoBarra(""), "");
}

// The length is judged before the digits, so each kind of code has two messages, and the case
// table says which one of them wins.
TEST(Boleto, CheckRefusesCutWrongAndFormattedCodesWithTheMessageOfTheirKind) {
    const std::string tamanhoBarra = boleto::MensagemTamanhoBarra(), barra = boleto::MensagemBarraIncorreta();
    const std::string tamanhoLinha = boleto::MensagemTamanhoLinha(), linha = boleto::MensagemLinhaIncorreta();
    // The two digit messages are pinned letter by letter, because the cases below compare against
    // the functions themselves and would not notice a changed wording. The \r parts the two lines
    // of the message.
    EXPECT_EQ(barra, "Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!");
    EXPECT_EQ(linha, "Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!");
    for (const Boleto& b : kBoletos) {
        SCOPED_TRACE(b.banco);
        const std::string cb = b.barra, ld = b.linha;
        struct Caso {
            const char* nome;
            int leiaute;
            std::string texto;
            std::string mensagem;
        };
        // Each case breaks one thing. Positions 10, 21 and 32 of the line do not reach the
        // barcode, so only the modulo 10 checks can catch them; positions 36 and 45 lie outside
        // the three fields, so only the general digit can. A dot in place of a digit keeps 47
        // characters and gets the digit message, while the printed form adds seven separators,
        // makes 54 characters and gets the length message.
        const Caso casos[] = {
            {"barcode of 43", boleto::kCodigoBarra, cb.substr(0, 43), tamanhoBarra},
            {"barcode of 45", boleto::kCodigoBarra, cb + "0", tamanhoBarra},
            {"wrong position 5", boleto::kCodigoBarra, troca(cb, 5), barra},
            {"wrong value digit", boleto::kCodigoBarra, troca(cb, 19), barra},
            {"barcode with a letter", boleto::kCodigoBarra, cb.substr(0, 43) + "X", barra},
            {"line of 46", boleto::kLinhaDigitavel, ld.substr(0, 46), tamanhoLinha},
            {"line of 48", boleto::kLinhaDigitavel, ld + "0", tamanhoLinha},
            {"wrong digit 10", boleto::kLinhaDigitavel, troca(ld, 10), linha},
            {"wrong digit 21", boleto::kLinhaDigitavel, troca(ld, 21), linha},
            {"wrong digit 32", boleto::kLinhaDigitavel, troca(ld, 32), linha},
            {"wrong general digit 33", boleto::kLinhaDigitavel, troca(ld, 33), linha},
            {"wrong value digit", boleto::kLinhaDigitavel, troca(ld, 45), linha},
            {"wrong due factor", boleto::kLinhaDigitavel, troca(ld, 36), linha},
            {"a dot for a digit", boleto::kLinhaDigitavel, ld.substr(0, 5) + "." + ld.substr(6), linha},
            {"as printed, dots and blanks", boleto::kLinhaDigitavel,
             ld.substr(0, 5) + "." + ld.substr(5, 5) + " " + ld.substr(10, 5) + "." + ld.substr(15, 6) + " " +
                 ld.substr(21, 5) + "." + ld.substr(26, 6) + " " + ld.substr(32, 1) + " " + ld.substr(33),
             tamanhoLinha},
            {"a line with the barcode layout", boleto::kCodigoBarra, ld, tamanhoBarra},
            {"a barcode with the line layout", boleto::kLinhaDigitavel, cb, tamanhoLinha},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            // An empty optional never equals a string, so a bad code that is accepted fails here
            // as surely as one refused with the other message.
            EXPECT_EQ(boleto::RecusaCodigo(c.leiaute, c.texto), c.mensagem);
        }
    }
    // 47 characters of which one is not ASCII: the length counts characters.
    const std::string acento = std::string(kBoletos[0].linha).substr(0, 46) + "é";
    // In UTF-8 the text has 48 bytes, as é takes two. A count of bytes would give the length
    // message; the digit message shows that 47 characters were counted and the last one was found
    // not to be a digit.
    EXPECT_EQ(boleto::RecusaCodigo(boleto::kLinhaDigitavel, acento), linha);
}

// The text "123" is far too short for a barcode, so the check refuses it whenever it runs. A
// returned message therefore means "checked", and no message means the page skipped the check.
TEST(Boleto, PageChecksOnlyItsTriggerCodesAndANonEmptyText) {
    const char* const duplicata[] = {"30", "31"};
    const char* const safra[] = {"CAB", "COB"};
    struct Caso {
        // The span only points at one of the two arrays above, which outlive the table.
        std::span<const char* const> gatilhos;
        const char* modalidade;
        const char* texto;
        bool verifica;
    };
    // A trigger must equal the whole modality code, capitals included: "3" does not match "31",
    // "CA" does not match "CAB", and "30, 31" is not read as a list. An empty text is left alone
    // even under a trigger code, although its length is wrong too.
    const Caso casos[] = {
        {duplicata, "31", "123", true},   {duplicata, "30", "123", true},  {duplicata, "3", "123", false},
        {duplicata, "30, 31", "123", false}, {duplicata, "", "123", false}, {duplicata, "31", "", false},
        {safra, "COB", "123", true},      {safra, "CA", "123", false},     {safra, "cob", "123", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.modalidade) + "/" + c.texto);
        EXPECT_EQ(boleto::VerificaCodigo(c.gatilhos, c.modalidade, boleto::kCodigoBarra, c.texto).has_value(),
                  c.verifica);
    }
}

// The demo's Banco do Brasil type (7-digit agreement), barcode and line positions.
std::vector<Posicao> posicoesBB(int tipo) {
    // NOSSO_NUMERO comes in two pieces, the agreement at 26-32 and the complement at 33-42, which
    // the split has to join: 1234567 and 0000004321 give 12345670000004321.
    if (tipo == boleto::kCodigoBarra)
        return {{"CODIGO_BANCO", 1, 3},     {"MOEDA", 4, 1},          {"DIGITO_CODIGO_BARRA", 5, 1},
                {"FATOR_VENCIMENTO", 6, 4}, {"VALOR_DOCUMENTO", 10, 10}, {"NOSSO_NUMERO", 26, 7},
                {"NOSSO_NUMERO", 33, 10},   {"CARTEIRA", 43, 2}};
    // The same number is cut elsewhere here, because the digit of the second field sits at
    // position 21 and has to be stepped over: 123456700 from 12-20 and 00004321 from 22-29 join
    // into the same 17 digits.
    return {{"CODIGO_BANCO", 1, 3},         {"MOEDA", 4, 1},          {"NOSSO_NUMERO", 12, 9},
            {"NOSSO_NUMERO", 22, 8},        {"CARTEIRA", 30, 2},      {"DIGITO_CODIGO_BARRA", 33, 1},
            {"FATOR_VENCIMENTO", 34, 4},    {"VALOR_DOCUMENTO", 38, 10}};
}

// The modality row's kinds as the stand-in reports them: every number a float.
std::optional<Tipo> tipoDaLinha(const std::string& nome) {
    // The last three columns are known here on purpose. When the split refuses them as not found,
    // the refusal comes from Divide itself and not from a failed lookup. Names are matched with
    // their exact case.
    static const std::map<std::string, Tipo> tipos{
        {"CODIGO_BANCO", Tipo::Numero},     {"MOEDA", Tipo::Numero},    {"DIGITO_CODIGO_BARRA", Tipo::Texto},
        {"FATOR_VENCIMENTO", Tipo::Numero}, {"VALOR_DOCUMENTO", Tipo::Numero}, {"NOSSO_NUMERO", Tipo::Texto},
        {"CARTEIRA", Tipo::Texto},          {"DATA_VENCIMENTO_BOLETO", Tipo::Data},
        {"ID_TITULO_PAGAR_MODALIDADE", Tipo::Numero}, {"SEQUENCIAL_TITULO_PAGAR", Tipo::Numero},
        {"CODIGO_BANCO_MODALIDADE", Tipo::Numero}};
    auto it = tipos.find(nome);
    // An empty optional tells the caller that the row has no such column.
    return it == tipos.end() ? std::nullopt : std::optional<Tipo>(it->second);
}

// Takes the furthest position from the same list it splits by, so the length test and the pieces
// cannot disagree.
Divisao divide(std::string_view codigo, const std::vector<Posicao>& p) {
    return boleto::Divide(codigo, p, boleto::PosicaoMaxima(p), tipoDaLinha);
}

TEST(Boleto, BarcodeAndLineOfOneBoletoSplitIntoTheSameColumns) {
    // The pieces are converted by the kind of their column: "001" becomes the number 1, the value
    // 0000015000 is read as cents and becomes 150, and text columns keep their zeros.
    const std::vector<Escrita> esperado{{"CODIGO_BANCO", Variant(1.0)},
                                        {"MOEDA", Variant(9.0)},
                                        {"DIGITO_CODIGO_BARRA", Variant("1")},
                                        {"FATOR_VENCIMENTO", Variant(1663.0)},
                                        {"VALOR_DOCUMENTO", Variant(150.0)},
                                        {"NOSSO_NUMERO", Variant("12345670000004321")},
                                        {"CARTEIRA", Variant("17")}};
    // The barcode and the line list their columns in a different order, so the writes are compared
    // by column name and as text, not by place.
    auto porColuna = [](const Divisao& d) {
        std::map<std::string, std::string> m;
        for (const Escrita& e : d.escritas) m[e.coluna] = text::toText(e.valor);
        return m;
    };
    const Divisao barra = divide(kBoletos[0].barra, posicoesBB(boleto::kCodigoBarra));
    ASSERT_EQ(barra.resultado, Divisao::Resultado::Escreve) << barra.mensagem;
    // Eight positions must give seven writes, as the two NOSSO_NUMERO pieces become one. The map
    // alone would hide a column written twice, since the later entry replaces the earlier.
    EXPECT_EQ(barra.escritas.size(), esperado.size());
    const Divisao linha = divide(kBoletos[0].linha, posicoesBB(boleto::kLinhaDigitavel));
    ASSERT_EQ(linha.resultado, Divisao::Resultado::Escreve) << linha.mensagem;
    std::map<std::string, std::string> m;
    for (const Escrita& e : esperado) m[e.coluna] = text::toText(e.valor);
    EXPECT_EQ(porColuna(barra), m);
    EXPECT_EQ(porColuna(linha), m);
}

TEST(Boleto, SplitTooShortForThePositionsNamesBothLengthsAndWritesNothing) {
    // The last piece starts at 43 and is 2 long, so it ends at 43 + 2 - 1 = 44, one more than the
    // 43 characters given below.
    const std::vector<Posicao> p{{"CODIGO_BANCO", 1, 3}, {"CARTEIRA", 43, 2}};
    EXPECT_EQ(boleto::PosicaoMaxima(p), 44);
    const Divisao d = divide(std::string(kBoletos[0].barra).substr(0, 43), p);
    EXPECT_EQ(d.resultado, Divisao::Resultado::Curto);
    EXPECT_TRUE(d.escritas.empty());
    EXPECT_EQ(d.mensagem,
              "Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!\r"
              "Existem campos parametrizados que vão até a posição 44 e o código de barras informado possui apenas "
              "43 posições.");
    // With no positions there is nothing to split, which is its own result and neither an error
    // nor a text that is too short.
    EXPECT_EQ(divide("123", {}).resultado, Divisao::Resultado::Nada);
}

TEST(Boleto, SplitJoinsPiecesOfOneColumnAndReadsTheValueWhateverTheLocale) {
    // A C++ locale with a decimal comma, made by hand so that the test does not depend on what the
    // machine has installed. The std::locale built from it owns the facet and deletes it.
    struct Virgula : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const std::locale antes = std::locale::global(std::locale(std::locale::classic(), new Virgula));
    // Copied into a string because setlocale returns a pointer to storage that later calls may
    // overwrite.
    const std::string cLocale = std::setlocale(LC_ALL, nullptr);
    for (const char* nome : {"C", "pt_BR.UTF-8"}) {
        if (!std::setlocale(LC_ALL, nome)) continue;  // not installed: the numpunct still stands
        SCOPED_TRACE(nome);
        // Positions 1-10 hold 0000000150, which is 150 cents or 1.5. The pieces 12 and 34 join
        // into "1234", and the digits at 11 and 15 into 15. Pieces may overlap, as position 11 is
        // read by two columns, and pieces of one column need not be next to each other.
        const Divisao d = divide("000000015012345",
                                 {{"VALOR_DOCUMENTO", 1, 10}, {"NOSSO_NUMERO", 11, 2}, {"NOSSO_NUMERO", 13, 2},
                                  {"FATOR_VENCIMENTO", 11, 1}, {"FATOR_VENCIMENTO", 15, 1}});
        ASSERT_EQ(d.resultado, Divisao::Resultado::Escreve) << d.mensagem;
        // Compared as a vector, so this also fixes the order: one write for each column, in the
        // order in which the columns first appear.
        EXPECT_EQ(d.escritas, (std::vector<Escrita>{{"VALOR_DOCUMENTO", Variant(1.5)},
                                                    {"NOSSO_NUMERO", Variant("1234")},
                                                    {"FATOR_VENCIMENTO", Variant(15.0)}}));
        // A value with cents joins by its "0.##" text: 1,5 followed by 7.
        const Divisao v = divide("00000001507", {{"VALOR_DOCUMENTO", 1, 10}, {"VALOR_DOCUMENTO", 11, 1}});
        ASSERT_EQ(v.resultado, Divisao::Resultado::Escreve);
        // Only the ten-digit piece is taken as cents. Joining the raw digits first would give 1507
        // cents, or 15.07, instead of 1.57.
        EXPECT_DOUBLE_EQ(v.escritas.at(0).valor.toDouble(), 1.57);
    }
    // Both locales belong to the whole process, so they are put back for the tests that follow.
    std::setlocale(LC_ALL, cLocale.c_str());
    std::locale::global(antes);
}

// The split is all or nothing. Most cases put a good CARTEIRA piece before the bad one, and that
// piece must not come out as a write either.
TEST(Boleto, SplitWithABadColumnOrPieceWritesNothing) {
    const std::string cb = kBoletos[0].barra;
    struct Caso {
        const char* nome;
        std::string codigo;
        std::vector<Posicao> posicoes;
        std::string mensagem;
    };
    // Every position fits inside its text, so the length test cannot answer first. The value piece
    // of the dotted text is ".000015000", that of the text with a blank is " 000015000", and the
    // date column gets 1663.
    const Caso casos[] = {
        {"no such column", cb, {{"CARTEIRA", 43, 2}, {"COLUNA_NENHUMA", 1, 3}}, "Campo 'COLUNA_NENHUMA' não encontrado"},
        {"the row's key", cb, {{"CARTEIRA", 43, 2}, {"ID_TITULO_PAGAR_MODALIDADE", 1, 3}},
         "Campo 'ID_TITULO_PAGAR_MODALIDADE' não encontrado"},
        {"the title", cb, {{"SEQUENCIAL_TITULO_PAGAR", 1, 3}}, "Campo 'SEQUENCIAL_TITULO_PAGAR' não encontrado"},
        {"the paying bank", cb, {{"codigo_banco_modalidade", 1, 3}}, "Campo 'codigo_banco_modalidade' não encontrado"},
        {"dots in the value", "0019.0000150000", {{"CARTEIRA", 1, 2}, {"VALOR_DOCUMENTO", 5, 10}}, ""},
        {"a letter in a number", "00X9", {{"CARTEIRA", 1, 2}, {"CODIGO_BANCO", 1, 3}}, ""},
        {"a blank in a number", "0019 0000150000", {{"CARTEIRA", 1, 2}, {"VALOR_DOCUMENTO", 5, 10}}, ""},
        {"not a date", cb, {{"CARTEIRA", 43, 2}, {"DATA_VENCIMENTO_BOLETO", 6, 4}}, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Divisao d = divide(c.codigo, c.posicoes);
        EXPECT_EQ(d.resultado, Divisao::Resultado::Erro);
        EXPECT_TRUE(d.escritas.empty());
        // A filled message is compared whole; an empty one in the table marks a conversion error,
        // for which only the words "não é" are looked for.
        if (!c.mensagem.empty()) EXPECT_EQ(d.mensagem, c.mensagem);
        else EXPECT_NE(d.mensagem.find("não é"), std::string::npos) << d.mensagem;
    }
}

TEST(Boleto, GridListsEachPairOnceBySmallestOrderAndShowsEmptyValuesAsThePageDid) {
    // Holds neither the key nor COLUNA_NENHUMA, and at() throws for a missing column. The grid
    // must therefore drop those two pairs before it asks for their values.
    const std::map<std::string, Variant> linha{{"VALOR_DOCUMENTO", Variant(1.5)}, {"MOEDA", Variant()},
                                               {"NOSSO_NUMERO", Variant()},       {"CARTEIRA", Variant("17")},
                                               {"FATOR_VENCIMENTO", Variant(1663.0)}};
    // A pair is the label with its column, so NOSSO_NUMERO stays twice under two labels, while
    // "Nosso Número" with orders 7 and 3 becomes one row at 3. "Moeda" is also 3 and comes out
    // first although it is listed later, so a tie does not follow the order of the list.
    const std::vector<boleto::Par> pares{{"Nosso Número", "NOSSO_NUMERO", 7}, {"Valor", "VALOR_DOCUMENTO", 5},
                                         {"Convênio", "NOSSO_NUMERO", 6},     {"Nosso Número", "NOSSO_NUMERO", 3},
                                         {"Moeda", "MOEDA", 3},               {"Carteira", "CARTEIRA", 8},
                                         {"Chave", "ID_TITULO_PAGAR_MODALIDADE", 1}, {"Nada", "COLUNA_NENHUMA", 1},
                                         {"Fator", "FATOR_VENCIMENTO", 9}};
    const auto r = boleto::LinhasGrade(pares, tipoDaLinha, [&](const std::string& c) { return linha.at(c); });
    // A null number is shown as "0" and a null text as a single blank; TextoDeVolta relies on
    // getting these shown texts back to tell an untouched cell from an edited one.
    EXPECT_EQ(r, (std::vector<boleto::LinhaGrade>{{"Moeda", "0", "MOEDA"},
                                                  {"Nosso Número", " ", "NOSSO_NUMERO"},
                                                  {"Valor", "1,5", "VALOR_DOCUMENTO"},
                                                  {"Convênio", " ", "NOSSO_NUMERO"},
                                                  {"Carteira", "17", "CARTEIRA"},
                                                  {"Fator", "1663", "FATOR_VENCIMENTO"}}));
    // Dates are shown as day, month and four-digit year.
    EXPECT_EQ(boleto::ValorNaGrade(Tipo::Data, Variant(text::encodeDate(2026, 12, 17))), "17/12/2026");
}

TEST(Boleto, OnlyAChangedGridValueGoesBackAndABlankOneClears) {
    struct Caso {
        const char* mostrado;
        const char* atual;
        // Three outcomes: no value means the column is not written, an empty string means it is
        // cleared, and other text is the new value.
        std::optional<std::string> volta;
    };
    // The comparison is with the text shown, not with the stored value. Without it, saving an
    // untouched grid would turn a null number into 0. A text of blanks only, such as three spaces
    // over "17", counts as cleared.
    const Caso casos[] = {
        {" ", " ", std::nullopt},  // an empty text column left as shown
        {"0", "0", std::nullopt},  // a null number left as shown
        {"17", "17", std::nullopt}, {"17", "18", "18"}, {"17", "", ""}, {"17", "   ", ""}, {" ", "12", "12"},
        {"0", "0,5", "0,5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.mostrado) + "->" + c.atual);
        EXPECT_EQ(boleto::TextoDeVolta(c.mostrado, c.atual), c.volta);
    }
    // The second half of clearing: for a number, a date or a text, the blank that TextoDeVolta
    // lets through must become null, not zero or an empty text.
    EXPECT_EQ(boleto::Converte(Tipo::Numero, ""), Variant());
    EXPECT_EQ(boleto::Converte(Tipo::Data, " "), Variant());
    EXPECT_EQ(boleto::Converte(Tipo::Texto, ""), Variant());
}

// ------------------------------------------------------------------ random run

// A valid barcode: 43 random digits and the general digit that fits.
std::string barraAleatoria(std::mt19937& g) {
    std::uniform_int_distribution<int> d(0, 9);
    std::string s;
    // Draws all 44 places; the digit at index 4 only holds the place and is replaced below.
    for (int i = 0; i < 44; ++i) s += static_cast<char>('0' + d(g));
    for (char c = '0'; c <= '9'; ++c) {
        // Index 4 is position 5. The bank routine itself decides which digit fits, so this helper
        // does not repeat the modulo 11 rule.
        s[4] = c;
        if (ValidaDVCodigoBarra(s)) return s;
    }
    // ADD_FAILURE is used because the ASSERT macros need a function that returns void; the test is
    // marked as failed and goes on.
    ADD_FAILURE() << "no general digit fits " << s;
    return s;
}

// The inverse of LinhaDigitavelParaCodigoBarra, used to make valid lines from random barcodes.
std::string linhaDe(const std::string& cb) {
    // Appends the field's modulo 10 digit. Fields of 9, 10 and 10 digits grow to 10, 11 and 11,
    // and with the general digit and the 14 of factor and value the line has 47.
    auto campo = [](const std::string& f) { return f + std::to_string(CalculaDVModulo(f, 10)); };
    return campo(cb.substr(0, 4) + cb.substr(19, 5)) + campo(cb.substr(24, 10)) + campo(cb.substr(34, 10)) +
           cb.substr(4, 1) + cb.substr(5, 14);
}

// Applies one to three random edits. They work on bytes, so a later edit can cut an é in half and
// leave text that is not valid UTF-8.
std::string muta(std::string s, std::mt19937& g) {
    static const std::string estranhos[] = {".", " ", "X", "é", "\xff", "-", "\0"};
    std::uniform_int_distribution<int> tipo(0, 5), quantas(1, 3);
    for (int n = quantas(g); n > 0; --n) {
        // An empty text needs its own branch: size() - 1 would wrap round to a huge number.
        // Replacing and erasing are skipped for it, while inserting at 0 still works.
        const std::size_t pos = s.empty() ? 0 : std::uniform_int_distribution<std::size_t>(0, s.size() - 1)(g);
        switch (tipo(g)) {
        case 0:
            if (!s.empty()) s[pos] = static_cast<char>('0' + g() % 10);
            break;
        case 1:
            if (!s.empty()) s.erase(pos, 1);
            break;
        case 2: s.insert(pos, 1, static_cast<char>('0' + g() % 10)); break;
        case 3: s.insert(pos, estranhos[g() % std::size(estranhos)]); break;
        // Gives a length from 0 to 49, on both sides of 44 and 47. Growing the text pads it with
        // NUL characters, which the checks must also stand.
        case 4: s.resize(g() % 50); break;
        // Kind 5 changes nothing, so some codes reach the checks whole.
        default: break;
        }
    }
    return s;
}

TEST(Boleto, RandomCodesAndPositionsNeverFailOutsideTheRefusals) {
    // A fixed seed repeats the same run with the same standard library, so a failure can be
    // reproduced.
    const unsigned semente = 37001;
    SCOPED_TRACE("seed " + std::to_string(semente));
    std::mt19937 g(semente);
    const std::set<std::string> mensagens{boleto::MensagemTamanhoBarra(), boleto::MensagemBarraIncorreta(),
                                          boleto::MensagemTamanhoLinha(), boleto::MensagemLinhaIncorreta()};
    // Mixes writable columns with a date that digits rarely satisfy, an unknown column, the
    // refused paying bank and an empty name, so that errors and writes both come up.
    const std::string colunas[] = {"CODIGO_BANCO", "MOEDA",       "DIGITO_CODIGO_BARRA",     "FATOR_VENCIMENTO",
                                   "VALOR_DOCUMENTO", "NOSSO_NUMERO", "CARTEIRA", "DATA_VENCIMENTO_BOLETO",
                                   "COLUNA_NENHUMA", "CODIGO_BANCO_MODALIDADE", ""};
    int aceitas = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string cb = barraAleatoria(g);
        const std::string ld = linhaDe(cb);
        ASSERT_EQ(boleto::LinhaDigitavelParaCodigoBarra(ld), cb);
        ASSERT_EQ(boleto::RecusaCodigo(boleto::kCodigoBarra, cb), std::nullopt) << cb;
        ASSERT_EQ(boleto::RecusaCodigo(boleto::kLinhaDigitavel, ld), std::nullopt) << ld;
        // The number is passed on as the layout, and the lines below read 1 as the line and 0 as
        // the barcode; the layout constants have to agree with that.
        const int leiaute = static_cast<int>(g() % 2);
        const std::string texto = muta(leiaute ? ld : cb, g);
        std::optional<std::string> r;
        ASSERT_NO_THROW(r = boleto::RecusaCodigo(leiaute, texto)) << texto;
        if (r) {
            ASSERT_TRUE(mensagens.count(*r)) << *r;
        } else {
            // Accepted: exactly a code of its kind, and a line's barcode is one too.
            ++aceitas;
            // Bytes and characters are the same count here, because the next check allows only
            // digits.
            ASSERT_EQ(texto.size(), leiaute ? 47u : 44u) << texto;
            ASSERT_TRUE(texto.find_first_not_of("0123456789") == std::string::npos) << texto;
            if (leiaute) {
                ASSERT_TRUE(ValidaDVCodigoBarra(boleto::LinhaDigitavelParaCodigoBarra(texto))) << texto;
            }
        }
        // The split on random positions, some out of the text, some naming no column.
        std::vector<Posicao> p;
        // Up to five positions, with starts from -5 to 54 and lengths from -3 to 16. The cast
        // comes before the subtraction because the generator's numbers are unsigned and would wrap
        // instead of going below zero.
        for (int k = static_cast<int>(g() % 6); k > 0; --k)
            p.push_back({colunas[g() % std::size(colunas)], static_cast<long long>(g() % 60) - 5,
                         static_cast<long long>(g() % 20) - 3});
        Divisao d;
        ASSERT_NO_THROW(d = boleto::Divide(texto, p, boleto::PosicaoMaxima(p), tipoDaLinha));
        switch (d.resultado) {
        case Divisao::Resultado::Nada: ASSERT_TRUE(p.empty()); break;
        case Divisao::Resultado::Curto:
        case Divisao::Resultado::Erro: ASSERT_TRUE(d.escritas.empty()); break;
        case Divisao::Resultado::Escreve: {
            std::set<std::string> vistas;
            // insert reports false for a repeated column, so pieces of one column that were not
            // joined would fail here.
            for (const Escrita& e : d.escritas) ASSERT_TRUE(vistas.insert(e.coluna).second) << e.coluna;
            // The other direction: a successful split may not silently leave out a column it was
            // asked for.
            for (const Posicao& q : p) ASSERT_TRUE(vistas.count(q.nomeCampo)) << q.nomeCampo;
            break;
        }
        }
    }
    // Without an accepted code the branch above would never run and its checks would prove
    // nothing.
    EXPECT_GT(aceitas, 0);  // the mutations leave some codes whole
}

TEST(Boleto, ExtremePositionsDoNotOverflow) {
    const long long grande = std::numeric_limits<long long>::max();
    const std::vector<Posicao> p{{"CARTEIRA", grande, grande}, {"CARTEIRA", -grande, 2}};
    // Start plus length would overflow here, so the sum is held at the maximum before the 1 is
    // taken off.
    EXPECT_EQ(boleto::PosicaoMaxima(p), grande - 1);  // the sum stops at the largest number
    EXPECT_EQ(divide("12", p).resultado, Divisao::Resultado::Curto);
    // A start before the text reads from the first character and keeps its full length: -grande
    // with length 2 gives "12", not an empty or shortened piece.
    const Divisao d = divide("12", {{"CARTEIRA", -grande, 2}, {"NOSSO_NUMERO", 2, 1}});
    ASSERT_EQ(d.resultado, Divisao::Resultado::Escreve);
    EXPECT_EQ(d.escritas, (std::vector<Escrita>{{"CARTEIRA", Variant("12")}, {"NOSSO_NUMERO", Variant("2")}}));
}

}  // namespace
