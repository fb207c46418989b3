// The PIX key rules without a screen: limits, keystrokes with the country-code step, pastes, the
// check when the key is left, and the supplier update's choice and values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payment_modalities/regras/pix_regras.h"

namespace {

using modalidade::AtualizacaoFornecedor;
using modalidade::LinhaMapa;
using modalidade::TipoChave;
using text::Variant;

// Runs the key functions on plain strings and compares what they return. Typing passes one
// character at a time through DigitaChave, each result being the input of the next call; a paste
// replaces a selected range in a single call; leaving the key either refuses it with a message or
// gives the text to store. The last tests turn to the supplier: bank and modality choose between
// an account and a PIX update, and the parameters for each are read from a row, coming back empty
// when a needed column is unusable.
const std::string kEmail = "O padrão do Tipo Chave E-mail está incorreto\nFavor verificar.";
// Both messages are compared word for word, line break included, so a new wording in the rules has
// to be repeated here.
const std::string kCpfCnpj = "Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\nFavor verificar.";

// The key after typing `teclas` one by one into `inicio`.
std::string digita(TipoChave t, const std::u32string& teclas, std::string inicio = {}) {
    // The text so far is the only state carried between keystrokes. One char32_t is one key, so an
    // accented letter arrives whole and not byte by byte.
    for (char32_t c : teclas) inicio = modalidade::DigitaChave(t, inicio, c);
    return inicio;
}

TEST(PixRegras, TypesAndTheirLimitsFromItemsAndCodes) {
    struct Caso {
        int item;
        const char* codigo;
        TipoChave tipo;
        int limite;
    };
    // Items count from 0 and codes from 01, so item 0 goes with 01 and item 4 with 05. Items -1
    // and 5, an empty code and a 1 without its zero give no type, which still has a limit of 40.
    // The phone's 14 is room for +55 and eleven digits.
    for (const Caso& c : {Caso{0, "01", TipoChave::Telefone, 14}, Caso{1, "02", TipoChave::Email, 77},
                          Caso{2, "03", TipoChave::CpfCnpj, 14}, Caso{3, "04", TipoChave::Aleatoria, 40},
                          Caso{4, "05", TipoChave::DadosBancarios, 40}, Caso{-1, "", TipoChave::Nenhum, 40},
                          Caso{5, "1", TipoChave::Nenhum, 40}}) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(modalidade::TipoChaveDoItem(c.item), c.tipo);
        EXPECT_EQ(modalidade::TipoChaveDoCodigo(c.codigo), c.tipo);
        EXPECT_EQ(modalidade::LimiteChave(c.tipo), c.limite);
    }
}

// The country code goes in at the second accepted key, not the first. Typing 1 leaves 1; typing 1
// again first turns that into +551 and then adds the digit, giving +5511.
TEST(PixRegras, KeystrokesKeepWhatTheTypeTakesAndPutTheCountryCodeBeforeAPhone) {
    struct Caso {
        const char* nome;
        TipoChave tipo;
        std::u32string teclas;
        std::string inicio;
        std::string chave;
    };
    // In the backspace case, 1 becomes +551 when the second key arrives, and the backspace then
    // removes the 1, leaving +55. In the plus and blank case the dropped keys do not count, so the
    // second 1 is still the one that brings in the country code.
    const Caso casos[] = {
        {"eleven-digit phone: +55 and the digits, 14 characters", TipoChave::Telefone, U"11999998888", "",
         "+5511999998888"},
        {"the phone's limit holds a twelfth digit back", TipoChave::Telefone, U"119999988887", "", "+5511999998888"},
        {"plus and blank dropped, the step still at the second digit", TipoChave::Telefone, U"+1 1", "", "+5511"},
        {"a first digit alone stays as typed", TipoChave::Telefone, U"1", "", "1"},
        {"backspace at the second keystroke: the step, then the digit goes", TipoChave::Telefone,
         {U'1', modalidade::kRetrocesso}, "", "+55"},
        {"a stored key of two or more characters is left alone", TipoChave::Telefone, U"9", "47", "479"},
        {"punctuation cannot be typed for a CPF/CNPJ", TipoChave::CpfCnpj, U"123.456-789/09", "", "12345678909"},
        {"an alphanumeric CNPJ's letters can", TipoChave::CpfCnpj, U"12.abc.345/01DE-35", "", "12abc34501DE35"},
        {"only the letters a to z", TipoChave::CpfCnpj, U"1Ç2ã3", "", "123"},
        {"CPF/CNPJ takes no country code", TipoChave::CpfCnpj, U"12", "", "12"},
        {"an e-mail takes anything, to 77 characters", TipoChave::Email, U"Ana+1 @X.com", "", "Ana+1 @X.com"},
        {"a random key is not filtered", TipoChave::Aleatoria, U"ab-12", "", "ab-12"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(digita(c.tipo, c.teclas, c.inicio), c.chave);
    }
    // Past the limit a keystroke is dropped and the text is kept: eighty letters stop at 77 here,
    // and forty-one stop at 40 when there is no type.
    EXPECT_EQ(digita(TipoChave::Email, std::u32string(80, U'a')).size(), 77u);
    EXPECT_EQ(digita(TipoChave::Nenhum, std::u32string(41, U'a')).size(), 40u);
}

TEST(PixRegras, KeyPressTellsTheEditorWhatToDoBeforeTheKey) {
    const auto t = modalidade::PressionaTeclaChave(TipoChave::Telefone, "1", U'2');
    EXPECT_TRUE(t.aceita);
    // This text replaces the editor's content before the key itself goes in, so 1 followed by 2
    // ends as +5512. An empty textoAntes means the content needs no change first.
    EXPECT_EQ(t.textoAntes, "+551");
    // Not a digit: nothing happens at all, not even the step.
    const auto letra = modalidade::PressionaTeclaChave(TipoChave::Telefone, "1", U'a');
    EXPECT_FALSE(letra.aceita);
    EXPECT_FALSE(letra.textoAntes);
    // A first character that is no digit (a stored "+") takes no step.
    EXPECT_FALSE(modalidade::PressionaTeclaChave(TipoChave::Telefone, "+", U'5').textoAntes);
    EXPECT_FALSE(modalidade::PressionaTeclaChave(TipoChave::Email, "1", U'2').textoAntes);
}

TEST(PixRegras, PastedPhoneAndDocumentKeysKeepWhatTypingLetsThrough) {
    struct Caso {
        const char* nome;
        TipoChave tipo;
        std::string texto;
        // The selection runs from inicio up to, but not including, fim; equal values are a plain
        // caret. In +5511999998888 the range 3 to 5 covers the 11, and pasting 21x there drops the
        // x and gives +5521999998888.
        std::size_t inicio, fim;
        std::string colado;
        std::string chave;
    };
    // Filtering comes before cutting: +55a11b9999988887777 first loses its letters and then the
    // 7777 that goes beyond 14 characters. Cutting first would also lose digits that fit. The last
    // case already has 18 characters, so there is no room for the paste, yet the old text is not
    // shortened.
    const Caso casos[] = {
        {"phone with its plus: stays as it is", TipoChave::Telefone, "", 0, 0, "+5511999998888", "+5511999998888"},
        {"phone without plus: no country code added", TipoChave::Telefone, "", 0, 0, "11999998888", "11999998888"},
        {"punctuated phone: digits and the leading plus", TipoChave::Telefone, "", 0, 0, "+55 (11) 99999-8888",
         "+5511999998888"},
        {"letters go; cut to the limit", TipoChave::Telefone, "", 0, 0, "+55a11b9999988887777", "+5511999998888"},
        {"a plus not at the key's start goes", TipoChave::Telefone, "+55", 3, 3, "+11", "+5511"},
        {"a plus pasted before a key that has one goes", TipoChave::Telefone, "+5511", 0, 0, "+55", "55+5511"},
        {"over a selection, within the limit", TipoChave::Telefone, "+5511999998888", 3, 5, "21x", "+5521999998888"},
        {"CPF/CNPJ never takes a plus", TipoChave::CpfCnpj, "", 0, 0, "+123.456.789-09", "12345678909"},
        {"an alphanumeric CNPJ keeps its letters", TipoChave::CpfCnpj, "", 0, 0, "12.ABC.345/01DE-35",
         "12ABC34501DE35"},
        {"an e-mail is taken as it is, line breaks aside", TipoChave::Email, "", 0, 0, "Ana@X.com\r\n", "Ana@X.com"},
        {"a key past the limit takes nothing and keeps its text", TipoChave::Telefone, "ana@exemplo.com.br", 18, 18,
         "1", "ana@exemplo.com.br"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(modalidade::ColaChave(c.tipo, c.texto, c.inicio, c.fim, c.colado), c.chave);
    }
}

TEST(PixRegras, LeavingTheKeyRefusesOrStoresItInUpperCase) {
    struct Caso {
        const char* nome;
        TipoChave tipo;
        std::string chave;
        std::string recusa;  // "" when accepted
        std::string guardada;
    };
    // Punctuation is removed before the length is checked: 12.ABC.345/01DE-35 is 18 characters as
    // typed but 14 without it, so it is accepted. 123.456.789-012 comes down to 12 and is refused.
    const Caso casos[] = {
        {"e-mail without @", TipoChave::Email, "ana.exemplo.com", kEmail, "ana.exemplo.com"},
        {"mixed-case e-mail", TipoChave::Email, "Ana.Silva@Exemplo.com.BR", "", "ANA.SILVA@EXEMPLO.COM.BR"},
        {"blank e-mail is not checked", TipoChave::Email, "   ", "", "   "},
        {"CPF/CNPJ of 10", TipoChave::CpfCnpj, "1234567890", kCpfCnpj, "1234567890"},
        {"CPF of 11", TipoChave::CpfCnpj, "12345678909", "", "12345678909"},
        {"CPF/CNPJ of 12", TipoChave::CpfCnpj, "123456789012", kCpfCnpj, "123456789012"},
        {"CNPJ of 14", TipoChave::CpfCnpj, "12345678000195", "", "12345678000195"},
        {"alphanumeric CNPJ, in upper case", TipoChave::CpfCnpj, "12abc34501de35", "", "12ABC34501DE35"},
        {"punctuated CNPJ: stored without it", TipoChave::CpfCnpj, "12.ABC.345/01DE-35", "", "12ABC34501DE35"},
        {"punctuated CPF: 14 printed, 11 stored", TipoChave::CpfCnpj, "529.982.247-25", "", "52998224725"},
        {"punctuated CPF/CNPJ of 12 refused as typed", TipoChave::CpfCnpj, "123.456.789-012", kCpfCnpj,
         "123.456.789-012"},
        {"CPF/CNPJ of 15", TipoChave::CpfCnpj, "123456780001950", kCpfCnpj, "123456780001950"},
        {"empty CPF/CNPJ is not checked", TipoChave::CpfCnpj, "", "", ""},
        {"lower-case random key; only a to z change", TipoChave::Aleatoria, "9f1c-ação-e2", "", "9F1C-AçãO-E2"},
        {"phone length is not checked", TipoChave::Telefone, "+551", "", "+551"},
        {"no type: upper case all the same", TipoChave::Nenhum, "x@y", "", "X@Y"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto s = modalidade::SaiChave(c.tipo, c.chave);
        // An accepted key carries no recusa, which is read here as an empty message. The kind of
        // box can be checked only when there is one.
        EXPECT_EQ(s.recusa ? s.recusa->mensagem : "", c.recusa);
        if (s.recusa) {
            EXPECT_EQ(s.recusa->caixa, modalidade::Caixa::Erro);
        }
        // A refused key must come back just as it was typed, with its case and punctuation, while
        // an accepted one comes back in the form to be stored.
        EXPECT_EQ(s.chave, c.guardada);
    }
}

TEST(PixRegras, SupplierUpdateByPayingBankAndModality) {
    struct Caso {
        Variant banco;
        const char* modalidade;
        AtualizacaoFornecedor atualizacao;
    };
    // Both inputs must fit for a PIX update: 341 with 45 gets one, but 341 with 41 and bank 1 with
    // 45 fall back to the account. A null bank does too. The bank may come as a whole number, as
    // 637.0 or as the text 237.
    for (const Caso& c : {Caso{237, "01", AtualizacaoFornecedor::Conta}, Caso{341, "45", AtualizacaoFornecedor::Pix},
                          Caso{1, "45", AtualizacaoFornecedor::Conta}, Caso{41, "47", AtualizacaoFornecedor::Pix},
                          Caso{637.0, "45", AtualizacaoFornecedor::Pix}, Caso{"237", "47", AtualizacaoFornecedor::Pix},
                          Caso{341, "41", AtualizacaoFornecedor::Conta}, Caso{Variant(), "45", AtualizacaoFornecedor::Conta}}) {
        SCOPED_TRACE(c.banco.toString() + "/" + c.modalidade);
        EXPECT_EQ(modalidade::EscolheAtualizacaoFornecedor(c.banco, c.modalidade), c.atualizacao);
    }
}

TEST(PixRegras, AccountUpdateReadsWholeNumbersFromTheRow) {
    // A valid row with its values in mixed forms: a number, text with a leading zero, and text
    // with blanks around it. The cases below each spoil one column of it.
    const LinhaMapa conta{{"CODIGO_BANCO_FORNECEDOR", 237.0}, {"CODIGO_AGENCIA_FORNECEDOR", "0450"},
                          {"DIGITO_AGENCIA_FORNECEDOR", "7"}, {"CONTA_CORRENTE_FORNECEDOR", " 0088888 "},
                          {"DIGITO_CONTA_FORNECEDOR", ""}};
    const auto p = modalidade::ParametrosAtualizacaoConta(conta);
    // Stops the test here if there are no parameters, since the next lines read through p.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->banco, 237);
    EXPECT_EQ(p->agencia, 450);  // leading zeros go
    EXPECT_EQ(p->conta, 88888);
    EXPECT_EQ(p->digitoAgencia.toString(), "7");
    // An empty check digit does not refuse the row; it becomes null.
    EXPECT_TRUE(p->digitoConta.isNull());
    // Bank, branch and account must each be a whole number that is not negative and fits its type.
    // A hyphen inside, a minus sign, an empty text, a null or a run of nines too long for 64 bits
    // therefore gives no parameters at all, not a partly filled set.
    for (const auto& [coluna, valor] : std::vector<std::pair<std::string, Variant>>{
             {"CODIGO_AGENCIA_FORNECEDOR", "12-3"},
             {"CONTA_CORRENTE_FORNECEDOR", "88888-4"},
             {"CONTA_CORRENTE_FORNECEDOR", "-5"},
             {"CODIGO_AGENCIA_FORNECEDOR", ""},
             {"CODIGO_BANCO_FORNECEDOR", Variant()},
             {"CONTA_CORRENTE_FORNECEDOR", "99999999999999999999999"}}) {
        SCOPED_TRACE(coluna + " " + valor.toString());
        // Starts from a fresh copy of the valid row each time, so the one replaced column is the
        // sole reason for a refusal.
        LinhaMapa l = conta;
        l.define(coluna, valor);
        EXPECT_FALSE(modalidade::ParametrosAtualizacaoConta(l));
    }
}

TEST(PixRegras, PixUpdateNeedsBothTheKeyTypeAndTheKey) {
    const auto p = modalidade::ParametrosAtualizacaoPix(LinhaMapa{{"TIPO_CHAVE", "02"}, {"CHAVE_PIX", "A@B.COM"}});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->tipoChave, "02");
    EXPECT_EQ(p->chave, "A@B.COM");
    // A key of blanks counts as missing, just as a null type does in the next check.
    EXPECT_FALSE(modalidade::ParametrosAtualizacaoPix(LinhaMapa{{"TIPO_CHAVE", "02"}, {"CHAVE_PIX", " "}}));
    EXPECT_FALSE(modalidade::ParametrosAtualizacaoPix(LinhaMapa{{"TIPO_CHAVE", Variant()}, {"CHAVE_PIX", "X"}}));
    EXPECT_FALSE(modalidade::ParametrosAtualizacaoPix(LinhaMapa{}));  // a QR-code row as its showing leaves it
}

}  // namespace
