// The modality row's rules without a screen: the checks before a post in their order with what a
// refusal keeps, the amount limit, the payee documents, the amounts of a new row and of the
// rows' opening, the Banrisul save rule and what a showing clears.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "U_RotinasBancarias.h"
#include "payment_modalities/regras/modalidade_regras.h"

namespace {

using modalidade::Caixa;
using modalidade::LinhaMapa;
using modalidade::Recusa;
using text::Variant;

// The tests compare whole refusals, so these texts must match the rule's wording character for
// character, line breaks and spaces included.
const std::string kPix45B =
    "Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 45.\n"
    "Favor Verificar!";
const std::string kBoletoCodigo = "Atenção! É obrigatório o preenchimento do código de barras. Por favor verique.";
const std::string kBoletoVencimento = "Atenção! É obrigatório o preenchimento da data vencimento Por favor verique.";
// TIPO_PESSOA_FAVORECIDO chooses between this text and the CNPJ one. Rows below that carry a payee
// name but no person type expect this one, so a missing type is checked as a person's.
const std::string kCpfInvalido = "CPF do Favorecido inválido !";
const std::string kCnpjInvalido = "CNPJ do Favorecido inválido !";

// A title of 100.00 with nothing posted yet.
modalidade::ContextoGravacao contexto(bool inserindo = true) {
    modalidade::ContextoGravacao c;
    c.inserindo = inserindo;
    // All four title values are equal, so the amount limit comes to 100 whichever of them a rule
    // reads. Tests that need to tell them apart replace the whole set.
    c.titulo = {100.0, 100.0, 100.0, 100.0};
    // With the flag on, a row that has a payee name and no valid document is refused wherever its
    // branch checks the payee. Rows meant to pass leave the name out, give a valid document or use
    // a branch that skips the check.
    c.validarCnpjCpf = true;
    // The totals come through a callback, which lets a test see whether and when the check asked
    // for them. The value-initialised result stands for nothing posted and nothing paid.
    c.leTotais = [] { return modalidade::TotaisModalidade{}; };
    return c;
}

// Each case goes through the full check, and the expected refusal shows which rule speaks first.
// Where a rule rewrites a column before a later one refuses, the rewrite stays in the row, and the
// case pins that too.
TEST(ModalidadeRegras, BeforePostTakesTheBranchOfThePayingBankInItsOrder) {
    struct Caso {
        const char* nome;
        LinhaMapa linha;
        // Matters for bank 237: modality 11 runs the boleto checks under CNAB 240 and skips them
        // under CNAB 500.
        std::string leiaute;
        // Empty means the row may be posted.
        std::optional<Recusa> recusa;
        std::map<std::string, Variant> depois;  // what the row holds afterwards, refused or not
    };
    // Several cases fix an order by leaving two things wrong or undone. For 237 PIX, the missing
    // account type is refused before the payee is looked at; once it is given, "1" becomes "01"
    // and only then does the nameless document fail. For the 237 boleto the barcode is asked for
    // first, and with barcode and due date present a payment date of 0.0 counts as not filled. The
    // 341 cases show the same PIX row passing without an account type, so the required fields
    // depend on the paying bank.
    const Caso casos[] = {
        {"237 PIX without account type: refused, the key type kept",
         {{"CODIGO_BANCO_MODALIDADE", 237},
          {"MODALIDADE_PAGAMENTO", "45"},
          {"VALOR", 10.0},
          {"TIPO_CHAVE", "04"},
          {"CHAVE_PIX", "a1b2"},
          {"FINALIDADE_DOC", "01"}},
         "",
         Recusa{kPix45B, Caixa::Aviso, ""},
         {}},
        {"237 PIX: account type rewritten to two digits, then the payee refused",
         {{"CODIGO_BANCO_MODALIDADE", 237},
          {"MODALIDADE_PAGAMENTO", "45"},
          {"VALOR", 10.0},
          {"TIPO_CHAVE", "04"},
          {"CHAVE_PIX", "a1b2"},
          {"FINALIDADE_DOC", "01"},
          {"TIPO_CONTA", "1"},
          {"RAZAO_SOCIAL_FAVORECIDO", "Ana"}},
         "",
         Recusa{kCpfInvalido, Caixa::Erro, ""},
         {{"TIPO_CONTA", "01"}}},
        {"341 PIX passes without account type",
         {{"CODIGO_BANCO_MODALIDADE", 341},
          {"MODALIDADE_PAGAMENTO", "45"},
          {"VALOR", 10.0},
          {"TIPO_CHAVE", "04"},
          {"CHAVE_PIX", "a1b2"},
          {"FINALIDADE_DOC", "01"}},
         "",
         std::nullopt,
         {{"TIPO_CONTA", Variant()}}},
        {"341 PIX e-mail without @ refused after the account type is rewritten",
         {{"CODIGO_BANCO_MODALIDADE", 341},
          {"MODALIDADE_PAGAMENTO", "45"},
          {"VALOR", 10.0},
          {"TIPO_CHAVE", "02"},
          {"CHAVE_PIX", "ana.exemplo.com"},
          {"TIPO_CONTA", "2"}},
         "",
         Recusa{"O padrão do Tipo Chave E-mail está incorreto\nFavor verificar.", Caixa::Erro, ""},
         {{"TIPO_CONTA", "02"}}},
        {"341 PIX CPF/CNPJ key of 12 characters refused",
         {{"CODIGO_BANCO_MODALIDADE", 341},
          {"MODALIDADE_PAGAMENTO", "45"},
          {"VALOR", 10.0},
          {"TIPO_CHAVE", "03"},
          {"CHAVE_PIX", "123456789012"}},
         "",
         Recusa{"Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\nFavor verificar.", Caixa::Erro, ""},
         {}},
        {"341 QR without code: variant I message",
         {{"CODIGO_BANCO_MODALIDADE", 341}, {"MODALIDADE_PAGAMENTO", "47"}, {"VALOR", 10.0}, {"TIPO_CONTA", "1"}},
         "",
         Recusa{"Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade 47.\nFavor Verificar!",
                Caixa::Aviso, ""},
         {{"TIPO_CONTA", "01"}}},
        {"399 DOC purpose 22 skips the payee; modality 03 to the same bank refused",
         {{"CODIGO_BANCO_MODALIDADE", 399},
          {"MODALIDADE_PAGAMENTO", "03"},
          {"VALOR", 10.0},
          {"FINALIDADE_DOC", "22"},
          {"RAZAO_SOCIAL_FAVORECIDO", "Ana"},
          {"CODIGO_BANCO_FORNECEDOR", 399},
          {"CODIGO_AGENCIA_FORNECEDOR", "1234"},
          {"CONTA_CORRENTE_FORNECEDOR", "56789"}},
         "",
         Recusa{"Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes", Caixa::Aviso,
                ""},
         {}},
        {"399 modality 01 to another bank refused",
         {{"CODIGO_BANCO_MODALIDADE", 399},
          {"MODALIDADE_PAGAMENTO", "01"},
          {"VALOR", 10.0},
          {"CODIGO_BANCO_FORNECEDOR", 341},
          {"CODIGO_AGENCIA_FORNECEDOR", "1234"},
          {"CONTA_CORRENTE_FORNECEDOR", "56789"}},
         "",
         Recusa{"Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco", Caixa::Aviso, ""},
         {}},
        {"409 modality 02 to another bank refused",
         {{"CODIGO_BANCO_MODALIDADE", 409},
          {"MODALIDADE_PAGAMENTO", "02"},
          {"VALOR", 10.0},
          {"CODIGO_BANCO_FORNECEDOR", 341},
          {"CODIGO_AGENCIA_FORNECEDOR", "1234"},
          {"CONTA_CORRENTE_FORNECEDOR", "56789"}},
         "",
         Recusa{"Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!.",
                Caixa::Aviso, ""},
         {}},
        {"409 modality 05 skips the payee check",
         {{"CODIGO_BANCO_MODALIDADE", 409},
          {"MODALIDADE_PAGAMENTO", "05"},
          {"VALOR", 10.0},
          {"RAZAO_SOCIAL_FAVORECIDO", "Ana"}},
         "",
         std::nullopt,
         {}},
        {"1 modality 01 checks the payee",
         {{"CODIGO_BANCO_MODALIDADE", 1},
          {"MODALIDADE_PAGAMENTO", "01"},
          {"VALOR", 10.0},
          {"RAZAO_SOCIAL_FAVORECIDO", "Ana"}},
         "",
         Recusa{kCpfInvalido, Caixa::Erro, ""},
         {}},
        {"33 modality 01: the barcode emptied",
         {{"CODIGO_BANCO_MODALIDADE", 33},
          {"MODALIDADE_PAGAMENTO", "01"},
          {"VALOR", 10.0},
          {"CODIGO_BANCO_FORNECEDOR", 33},
          {"CODIGO_AGENCIA_FORNECEDOR", "1234"},
          {"CONTA_CORRENTE_FORNECEDOR", "56789"},
          {"CODIGO_BARRA_BOLETO", "23790000000000000000000000000000000000000000"}},
         "",
         std::nullopt,
         {{"CODIGO_BARRA_BOLETO", Variant()}}},
        {"33 modality 31 keeps its barcode",
         {{"CODIGO_BANCO_MODALIDADE", 33},
          {"MODALIDADE_PAGAMENTO", "31"},
          {"VALOR", 10.0},
          {"CODIGO_BARRA_BOLETO", "2379"}},
         "",
         std::nullopt,
         {{"CODIGO_BARRA_BOLETO", "2379"}}},
        {"237 CNAB 240 boleto: the issuing bank filled, then the barcode refused",
         {{"CODIGO_BANCO_MODALIDADE", 237}, {"MODALIDADE_PAGAMENTO", "11"}, {"VALOR", 10.0}},
         "CNAB 240",
         Recusa{kBoletoCodigo, Caixa::Erro, ""},
         {{"CODIGO_BANCO", 237}}},
        {"237 CNAB 240 boleto with barcode: the payment date is next",
         {{"CODIGO_BANCO_MODALIDADE", 237},
          {"MODALIDADE_PAGAMENTO", "11"},
          {"VALOR", 10.0},
          {"CODIGO_BARRA_BOLETO", "2379"},
          {"DATA_VENCIMENTO_BOLETO", 46000.0},
          {"DATA_PAGAMENTO_BOLETO", 0.0}},
         "CNAB 240",
         Recusa{"Atenção! É obrigatório o preenchimento da data pagamento Por favor verique.", Caixa::Erro, ""},
         {}},
        {"237 of another layout: no boleto checks, the issuing bank left",
         {{"CODIGO_BANCO_MODALIDADE", 237}, {"MODALIDADE_PAGAMENTO", "11"}, {"VALOR", 10.0}},
         "CNAB 500",
         std::nullopt,
         {{"CODIGO_BANCO", Variant()}}},
        {"756 boleto with barcode and no due date refused, the issuing bank filled",
         {{"CODIGO_BANCO_MODALIDADE", 756},
          {"MODALIDADE_PAGAMENTO", "11"},
          {"VALOR", 10.0},
          {"CODIGO_BARRA_BOLETO", "7569"}},
         "",
         Recusa{kBoletoVencimento, Caixa::Erro, ""},
         {{"CODIGO_BANCO", 756}}},
        {"756 modality other than 16: the INSS data cleared",
         {{"CODIGO_BANCO_MODALIDADE", 756},
          {"MODALIDADE_PAGAMENTO", "01"},
          {"VALOR", 10.0},
          {"NUMERO_REFERENCIA_TRIBUTO", "77"},
          {"ID_PARAMETRO_PAGAMENTO_INSS", 31001},
          {"CODIGO_BANCO", 1},
          {"CODIGO_BANCO_FORNECEDOR", 756},
          {"CODIGO_AGENCIA_FORNECEDOR", "1234"},
          {"CONTA_CORRENTE_FORNECEDOR", "56789"}},
         "",
         std::nullopt,
         {{"NUMERO_REFERENCIA_TRIBUTO", Variant()}, {"ID_PARAMETRO_PAGAMENTO_INSS", Variant()}, {"CODIGO_BANCO", 1}}},
        {"no paying bank",
         {{"MODALIDADE_PAGAMENTO", "01"}, {"VALOR", 10.0}},
         "",
         Recusa{"É necessário informar o Banco! ", Caixa::Erro, ""},
         {}},
        {"another bank checks nothing of its own",
         {{"CODIGO_BANCO_MODALIDADE", 422},
          {"MODALIDADE_PAGAMENTO", "C"},
          {"VALOR", 10.0},
          {"RAZAO_SOCIAL_FAVORECIDO", "Ana"}},
         "",
         std::nullopt,
         {}},
    };
    // The columns are compared after refusals as well as after accepted rows, because a refused
    // row keeps what the earlier steps wrote.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The check writes into the row it receives, so it gets a copy and the case table stays
        // constant.
        LinhaMapa linha = c.linha;
        auto ctx = contexto();
        ctx.leiautePagfor = c.leiaute;
        EXPECT_EQ(modalidade::VerificaAntesDeGravar(linha, ctx), c.recusa);
        // A case with an empty map says nothing about the row afterwards; a column that must stay
        // untouched has to be listed, as CODIGO_BANCO is for 237 under another layout.
        for (const auto& [coluna, valor] : c.depois) {
            SCOPED_TRACE(coluna);
            EXPECT_EQ(linha.valor(coluna).toString(), valor.toString());
            // Null is compared apart from the text, so a column cleared to null is not taken for
            // one that holds an empty string.
            EXPECT_EQ(linha.valor(coluna).isNull(), valor.isNull());
        }
    }
}

// Both callbacks write to one list, which gives their relative order. The bank's own checks come
// first, so a refusal there must leave the list empty: no boleto fields copied and no totals read.
TEST(ModalidadeRegras, BoletoFieldsAreCopiedAfterTheBankChecksAndBeforeTheAmount) {
    std::vector<std::string> ordem;
    auto ctx = contexto();
    ctx.copiaCamposBoleto = [&] { ordem.push_back("boleto"); };
    ctx.leTotais = [&] {
        ordem.push_back("totais");
        return modalidade::TotaisModalidade{};
    };
    LinhaMapa recusada{
        {"CODIGO_BANCO_MODALIDADE", 1}, {"MODALIDADE_PAGAMENTO", "01"}, {"RAZAO_SOCIAL_FAVORECIDO", "A"}};
    // The row has a payee name without a document, which bank 1 refuses for modality 01. The
    // assertion is fatal because an empty list proves nothing about order unless the row was
    // refused.
    ASSERT_TRUE(modalidade::VerificaAntesDeGravar(recusada, ctx));
    EXPECT_TRUE(ordem.empty());
    LinhaMapa aceita{
        {"CODIGO_BANCO_MODALIDADE", 1}, {"MODALIDADE_PAGAMENTO", "01"},        {"VALOR", 1.0},
        {"CODIGO_BANCO_FORNECEDOR", 1}, {"CODIGO_AGENCIA_FORNECEDOR", "1234"}, {"CONTA_CORRENTE_FORNECEDOR", "56789"}};
    // No payee name is given, so the document check has nothing to verify, and the account data is
    // complete. The row therefore gets through to the amount check and both callbacks run.
    EXPECT_FALSE(modalidade::VerificaAntesDeGravar(aceita, ctx));
    EXPECT_EQ(ordem, (std::vector<std::string>{"boleto", "totais"}));
}

// The room for a row is the title less the posted total plus the paid part of it. An edited row
// also gets its stored value back, but only if the totals included it. Amounts are compared at two
// decimals.
TEST(ModalidadeRegras, AmountLimitAtTwoDecimalsAndTheStoredValueOnlyWhenItCounted) {
    const std::string kMaior = "O valor a pagar não pode ser maior que o valor do título!";
    struct Caso {
        const char* nome;
        bool inserindo;
        // gravado is the amount the row had before the edit, and gravadoConta tells whether the
        // totals include it. New rows pass 0, so the flag changes nothing for them.
        double gravado;
        bool gravadoConta;
        modalidade::TotaisModalidade totais;
        double valor;
        bool recusado;
    };
    // With 60 posted a new row has 100 - 60 = 40 left, so 40.01 is refused; if 20 of the 60 is
    // paid, 60 fits. Editing a live row of 60 gives 100 - 60 + 60 = 100. A paid row of 50 with
    // totals 90 and 50 has 100 - 90 + 50 = 60: 60 passes and 70 does not. Adding its stored 50
    // again would wrongly raise that room to 110.
    const Caso casos[] = {
        {"new row at 100.004 rounds to the net value", true, 0, true, {}, 100.004, false},
        {"new row at 100.01", true, 0, true, {}, 100.01, true},
        {"new row over what is posted", true, 0, true, {60, 0}, 40.01, true},
        {"new row, paid rows free their share", true, 0, true, {60, 20}, 60.0, false},
        {"edited live row replaces its stored value", false, 60, true, {60, 0}, 100.0, false},
        {"edited live row above the title", false, 60, true, {60, 0}, 100.01, true},
        // The totals never held a rejected (or paid) row: taking it back again would let it pass.
        {"edited rejected row above the title", false, 60, false, {30, 0}, 80.0, true},
        {"edited paid row above the title", false, 50, false, {90, 50}, 70.0, true},
        {"edited paid row within the title", false, 50, false, {90, 50}, 60.0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto ctx = contexto(c.inserindo);
        ctx.valorGravado = c.gravado;
        ctx.gravadoConta = c.gravadoConta;
        ctx.leTotais = [&] { return c.totais; };
        // Bank 422 has no checks of its own before the amount, and without a modality no payee
        // account is demanded, so the amount alone decides the result.
        LinhaMapa linha{{"CODIGO_BANCO_MODALIDADE", 422}, {"VALOR", c.valor}};
        const auto r = modalidade::VerificaAntesDeGravar(linha, ctx);
        // This refusal names a screen control in its third member, while the one for a missing
        // amount leaves that blank and names the column in the fourth.
        if (c.recusado) EXPECT_EQ(r, (Recusa{kMaior, Caixa::Aviso, "DBEdit1"}));
        else EXPECT_FALSE(r);
    }
}

// The amount is rounded to two decimals before it is compared with zero: 0.004 becomes 0.00 and is
// refused, while 0.01 passes. The upper end is included, since 100.00 uses up the whole title.
TEST(ModalidadeRegras, AnEmptyZeroOrNegativeAmountIsRefusedWithTheFocusOnIt) {
    const Recusa kValor{modalidade::kValorObrigatorio, Caixa::Aviso, "", "VALOR"};
    struct Caso {
        const char* nome;
        Variant valor;
        bool recusado;
    };
    const Caso casos[] = {
        {"empty", Variant(), true},      {"zero", 0.0, true},       {"negative", -5.0, true},
        {"rounds to zero", 0.004, true}, {"one cent", 0.01, false}, {"the whole title", 100.0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Records whether the totals were asked for. A missing amount must be refused before that,
        // so the limit is never worked out for such a row.
        bool leuTotais = false;
        auto ctx = contexto();
        ctx.leTotais = [&] {
            leuTotais = true;
            return modalidade::TotaisModalidade{};
        };
        LinhaMapa linha{{"CODIGO_BANCO_MODALIDADE", 422}, {"VALOR", c.valor}};
        const auto r = modalidade::VerificaAntesDeGravar(linha, ctx);
        if (c.recusado) {
            EXPECT_EQ(r, kValor);
            EXPECT_FALSE(leuTotais);
        } else {
            EXPECT_FALSE(r);
        }
    }
}

// The test has two parts: first the decision whether a modality credits an account, by paying
// bank, layout, modality and key type, then the refusal that follows from it at the save.
TEST(ModalidadeRegras, AModalityThatPaysIntoAnAccountNeedsThePayeesBankAgencyAndAccount) {
    struct Caso {
        Variant banco;
        const char* leiaute;
        const char* modalidade;
        const char* tipoChave;
        bool emConta;
    };
    // One modality code can mean different things: 07 credits an account for 237 under CNAB 500
    // but not under CNAB 240, and 45 for bank 41 does so with key type 05 but not with 02. The
    // bank may come as a number or as text with a leading zero, so "033" must be recognised. An
    // unknown bank or a null one gives false, which means no account data is demanded.
    const Caso casos[] = {
        {41, "", "45", "05", true},   // Banrisul PIX by bank data
        {41, "", "45", "02", false},  // PIX by key
        {41, "", "01", "", true},           {41, "", "11", "", false},
        {237, "CNAB 240", "01", "", true},  {237, "CNAB 240", "02", "", false},  // cheque
        {237, "CNAB 240", "41", "", true},  {237, "CNAB 240", "07", "", false},
        {237, "CNAB 500", "07", "", true},  // PagFor's TED CIP
        {237, "CNAB 500", "31", "", false}, {409, "", "02", "", true},
        {409, "", "03", "", false},         {745, "", "072", "", true},
        {745, "", "073", "", false},        {422, "", "TED", "", true},
        {422, "", "COB", "", false},        {"033", "", "01", "", true},
        {356, "", "43", "", true},          {1, "", "11", "", false},
        {999, "", "01", "", false},         {Variant(), "", "01", "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco.toString() + " " + c.leiaute + " " + c.modalidade + " " + c.tipoChave);
        EXPECT_EQ(modalidade::PagaEmConta(c.banco, c.leiaute, c.modalidade, c.tipoChave), c.emConta);
    }

    // The refusal at the save, the first empty field taking the focus; nothing of the row changed.
    const std::string kConta =
        "Atenção! Esta modalidade de pagamento credita na conta do favorecido: é obrigatório informar o banco, a "
        "agência e a conta corrente do favorecido.";
    // foco is the column expected to take the focus; an empty text marks the row that must pass.
    struct Falta {
        Variant banco, agencia, conta;
        const char* foco;
    };
    // A null bank and a bank of 0 both count as missing, and so does an account made of a single
    // space. In the third row agency and account are both missing and the agency is reported,
    // because the fields are tested in the order bank, agency, account.
    for (const Falta& f : {Falta{Variant(), "1234", "56789", "CODIGO_BANCO_FORNECEDOR"},
                           Falta{0, "1234", "56789", "CODIGO_BANCO_FORNECEDOR"},
                           Falta{41, Variant(), Variant(), "CODIGO_AGENCIA_FORNECEDOR"},
                           Falta{41, "1234", " ", "CONTA_CORRENTE_FORNECEDOR"}, Falta{41, "1234", "56789", ""}}) {
        SCOPED_TRACE(f.foco);
        // Bank 41 with modality 45 and key type 05 is PIX by bank data, a combination the table
        // above marks as paying into an account.
        LinhaMapa linha{{"CODIGO_BANCO_MODALIDADE", 41},
                        {"MODALIDADE_PAGAMENTO", "45"},
                        {"TIPO_CHAVE", "05"},
                        {"VALOR", 10.0},
                        {"CODIGO_BANCO_FORNECEDOR", f.banco},
                        {"CODIGO_AGENCIA_FORNECEDOR", f.agencia},
                        {"CONTA_CORRENTE_FORNECEDOR", f.conta}};
        // The snapshot is compared with the row after the check, for refused rows and for the
        // accepted one, so this rule may neither fill nor tidy a column.
        const LinhaMapa antes = linha;
        auto ctx = contexto();
        const auto r = modalidade::VerificaAntesDeGravar(linha, ctx);
        if (*f.foco) EXPECT_EQ(r, (Recusa{kConta, Caixa::Aviso, "", f.foco}));
        else EXPECT_FALSE(r);
        EXPECT_EQ(linha.valores, antes.valores);
    }
}

// The type depends on how many characters remain without punctuation, not on the printed length:
// 14 give "J", and other counts, including an empty document, give "F". 529.982.247-25 is 14
// characters long but keeps 11, and 11.222.333/0001 keeps 12, so both are "F". Letters count,
// which makes the alphanumeric CNPJ a company.
TEST(ModalidadeRegras, PersonTypeByThePayeesDocument) {
    for (const auto& [documento, tipo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"", "F"},
             {"52998224725", "F"},
             {"529.982.247-25", "F"},  // 14 characters printed, a CPF's 11 without the punctuation
             {"11222333000181", "J"},
             {"11.222.333/0001", "F"},  // cut at the column's 14: no CNPJ
             {"12ABC34501DE35", "J"},
             {"123", "F"}}) {
        SCOPED_TRACE(documento);
        EXPECT_EQ(modalidade::TipoPessoaDoDocumento(documento), tipo);
    }
}

// Cleaning the key covers more than punctuation: the leading space goes and the letters become
// capitals. Its length has to be judged after that, since the typed key has 18 characters without
// the space and only the cleaned 14 satisfy the 11 or 14 rule.
TEST(ModalidadeRegras, ThePayeesDocumentAndACpfCnpjKeyAreSavedWithoutTheirPunctuation) {
    LinhaMapa linha{{"CODIGO_BANCO_MODALIDADE", 341},
                    {"MODALIDADE_PAGAMENTO", "45"},
                    {"VALOR", 10.0},
                    {"TIPO_CHAVE", "03"},
                    {"CHAVE_PIX", " 12.abc.345/01de-35"},
                    {"FINALIDADE_DOC", "20"},
                    {"RAZAO_SOCIAL_FAVORECIDO", "Ana"},
                    {"TIPO_PESSOA_FAVORECIDO", "F"},
                    {"CNPJ_CPF_FAVORECIDO", "529.982.247-25"}};
    auto ctx = contexto();
    // The row must be accepted here, because the cleaned values are what the caller goes on to
    // save; the two checks below read them from the same row.
    EXPECT_FALSE(modalidade::VerificaAntesDeGravar(linha, ctx));
    EXPECT_EQ(linha.texto("CNPJ_CPF_FAVORECIDO"), "52998224725");
    EXPECT_EQ(linha.texto("CHAVE_PIX"), "12ABC34501DE35");
}

// The document value has to equal one of the title's values at two decimals: 85.004 matches 85,
// and 70 matches none. A value that rounds to zero, such as 0.004, is treated as no document value
// and passes. An empty payee bank gives no exemption; bank 33 does.
TEST(ModalidadeRegras, BoletoValueMustBeOneOfTheTitleValuesUnlessThePayeeBankIsSantander) {
    const Recusa kDiferente{
        "Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!",
        Caixa::Aviso, "DBComboBox1"};
    struct Caso {
        Variant bancoFornecedor;
        double documento;
        bool recusado;
    };
    // The title: value 90, open 80, updated 85.
    for (const Caso& c :
         {Caso{341, 80.0, false}, Caso{341, 85.004, false}, Caso{341, 90.0, false}, Caso{341, 70.0, true},
          Caso{Variant(), 70.0, true}, Caso{33, 70.0, false}, Caso{341, 0.004, false}}) {
        SCOPED_TRACE(c.documento);
        auto ctx = contexto();
        // Value, open and updated amounts differ here, so each accepted case can match just one of
        // them.
        ctx.titulo = {90.0, 80.0, 85.0, 100.0};
        // VALOR stays at 10, well inside the title, so the amount rules cannot be the ones that
        // refuse.
        LinhaMapa linha{{"CODIGO_BANCO_MODALIDADE", 422},
                        {"VALOR", 10.0},
                        {"CODIGO_BANCO_FORNECEDOR", c.bancoFornecedor},
                        {"VALOR_DOCUMENTO", c.documento}};
        const auto r = modalidade::VerificaAntesDeGravar(linha, ctx);
        if (c.recusado) EXPECT_EQ(r, kDiferente);
        else EXPECT_FALSE(r);
    }
}

// The digits are computed when modality 31 goes to payee bank 237 while another bank pays. The
// account must be plain first: one containing a dash is refused instead of being stripped.
TEST(ModalidadeRegras, BradescoBoletoOfAnotherBankComputesTheAccountDigits) {
    auto ctx = contexto();
    LinhaMapa comTraco{{"CODIGO_BANCO_MODALIDADE", 422}, {"MODALIDADE_PAGAMENTO", "31"},
                       {"CODIGO_BANCO_FORNECEDOR", 237}, {"CONTA_CORRENTE_FORNECEDOR", "1234-5"},
                       {"DIGITO_CONTA_FORNECEDOR", "9"}, {"VALOR", 1.0}};
    EXPECT_EQ(modalidade::VerificaAntesDeGravar(comTraco, ctx),
              (Recusa{"Atenção! A Conta Corrente informada(1234-5) possui caracteres especiais. Verifique o "
                      "cadastro de Entidades!",
                      Caixa::Aviso, ""}));
    // The old digit is still there, so the account is tested before any digit is written.
    EXPECT_EQ(comTraco.texto("DIGITO_CONTA_FORNECEDOR"), "9");

    // Weights 2,7,6,5,4,3,2 over the padded number: 0001234 gives 1, 0000450 gives 4.
    LinhaMapa linha{{"CODIGO_BANCO_MODALIDADE", 422},     {"MODALIDADE_PAGAMENTO", "31"},
                    {"CODIGO_BANCO_FORNECEDOR", 237},     {"CONTA_CORRENTE_FORNECEDOR", "1234"},
                    {"CODIGO_AGENCIA_FORNECEDOR", "450"}, {"VALOR", 1.0}};
    // The row starts with neither digit column, so the values read below were put there by the
    // check.
    EXPECT_FALSE(modalidade::VerificaAntesDeGravar(linha, ctx));
    // The expected digit comes from CalculaDVConta itself, so this pins which number feeds which
    // column and not the arithmetic.
    EXPECT_EQ(linha.texto("DIGITO_CONTA_FORNECEDOR"), CalculaDVConta("1234"));
    EXPECT_EQ(linha.texto("DIGITO_AGENCIA_FORNECEDOR"), CalculaDVConta("450"));
    // Two empty texts would also be equal above, so the digit must be shown to exist.
    EXPECT_FALSE(linha.texto("DIGITO_CONTA_FORNECEDOR").empty());
}

// The person type decides which document is acceptable, not the document's own form: a valid CPF
// on a company is refused with the CNPJ message. Punctuation is ignored, and a row with name and
// document both blank has nothing to check.
TEST(ModalidadeRegras, PayeeDocumentCheck) {
    struct Caso {
        const char* nome;
        bool validar;
        const char* tipo;
        const char* nomeFavorecido;
        const char* documento;
        std::optional<std::string> recusa;
    };
    // The repeated digit needs a rule of its own, because 11111111111 satisfies the CPF
    // arithmetic. The first digit's weighted sum is 54, which leaves 10 over 11 and gives 1; the
    // second's is 65, which also leaves 10 and gives 1. The other bad documents are each one digit
    // away from a valid one.
    const Caso casos[] = {
        {"flag 0 checks nothing", false, "J", "Ana", "", std::nullopt},
        {"neither name nor document", true, "J", "  ", " ", std::nullopt},
        {"a name with no document (company)", true, "J", "Ana", "", kCnpjInvalido},
        {"a name with no document (person)", true, "F", "Ana", "", kCpfInvalido},
        {"a valid CNPJ", true, "J", "Ana", "11222333000181", std::nullopt},
        {"a company with a valid CPF", true, "J", "Ana", "52998224725", kCnpjInvalido},
        {"a person with a valid CPF", true, "F", "Ana", "52998224725", std::nullopt},
        {"a punctuated CNPJ", true, "J", "Ana", "11.222.333/0001-81", std::nullopt},
        {"a punctuated CPF", true, "F", "Ana", "529.982.247-25", std::nullopt},
        {"an alphanumeric CNPJ", true, "J", "Ana", "12ABC34501DE35", std::nullopt},
        {"an alphanumeric CNPJ with a wrong digit", true, "J", "Ana", "12ABC34501DE34", kCnpjInvalido},
        {"a person with an alphanumeric CNPJ", true, "F", "Ana", "12ABC34501DE35", kCpfInvalido},
        {"a wrong first CNPJ digit", true, "J", "Ana", "11222333000191", kCnpjInvalido},
        {"a wrong second CPF digit", true, "F", "Ana", "52998224724", kCpfInvalido},
        {"one repeated digit", true, "F", "Ana", "11111111111", kCpfInvalido},
        {"a document with no name", true, "F", "", "52998224725", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The payee rule is called directly with just its three columns, so neither the bank nor
        // the amount plays a part.
        LinhaMapa linha{{"TIPO_PESSOA_FAVORECIDO", c.tipo},
                        {"RAZAO_SOCIAL_FAVORECIDO", c.nomeFavorecido},
                        {"CNPJ_CPF_FAVORECIDO", c.documento}};
        const auto r = modalidade::ValidaCpfCnpjFavorecido(linha, c.validar);
        if (c.recusa) EXPECT_EQ(r, (Recusa{*c.recusa, Caixa::Erro, ""}));
        else EXPECT_FALSE(r);
    }
}

// A new row is offered what is still unposted: the net value less the posted total, plus the paid
// part of it.
TEST(ModalidadeRegras, NewRowAndOpeningAmounts) {
    // 600 posted of which 100 rejected: the totals hold 500.
    EXPECT_DOUBLE_EQ(modalidade::ValorNovaLinha(1000.0, {500.0, 0.0}), 500.0);
    // The paid 200 is given back: 1000 - 500 + 200 = 700.
    EXPECT_DOUBLE_EQ(modalidade::ValorNovaLinha(1000.0, {500.0, 200.0}), 700.0);

    using G = modalidade::Abertura::Gravacao;
    // In these cases adding is enabled when something remains open, and the payee is enabled when
    // there are no rows. Neither depends on the write-off or on the view-only state; those two
    // only stop the saving.
    struct Caso {
        const char* nome;
        double liquido, semModalidade;
        bool temLinhas;
        double lancado;
        bool baixado, permitida;
        bool adiciona, favorecido;
        G gravacao;
        double carteira;
    };
    // What remains goes to the wallet and never falls below zero: 1000 - 200 = 800 without rows,
    // 1000 - 600 = 400 with them, and 100 - 150 or 1000 - 1200 gives 0. With rows and a net value
    // of 0 nothing is saved, whereas rows exceeding a positive net value still save a wallet of 0.
    // Without rows the saving happens even when nothing is open.
    const Caso casos[] = {
        {"no rows and nothing open", 0, 0, false, 0, false, true, false, true, G::SemLinhas, 0},
        {"no rows, overpaid", 100, 150, false, 0, false, true, false, true, G::SemLinhas, 0},
        {"no rows", 1000, 200, false, 0, false, true, true, true, G::SemLinhas, 800},
        {"rows and something open", 1000, 0, true, 600, false, true, true, false, G::ComLinhas, 400},
        {"rows covering more than open", 1000, 0, true, 1200, false, true, false, false, G::ComLinhas, 0},
        {"rows and nothing open", 0, 0, true, 0, false, true, false, false, G::Nenhuma, 0},
        {"written off", 1000, 0, false, 0, true, true, true, true, G::Nenhuma, 0},
        {"view-only screen", 1000, 0, true, 600, false, false, true, false, G::Nenhuma, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto a =
            modalidade::AberturaLinhas(c.liquido, c.semModalidade, c.temLinhas, c.lancado, c.baixado, c.permitida);
        EXPECT_EQ(a.adicionaHabilitado, c.adiciona);
        EXPECT_EQ(a.favorecidoHabilitado, c.favorecido);
        EXPECT_EQ(a.gravacao, c.gravacao);
        // When nothing is to be saved the wallet value is 0 even if an amount is open, as in the
        // written-off case with 1000.
        EXPECT_DOUBLE_EQ(a.valorCarteira, c.carteira);
    }
}

// The rule concerns paying bank 41 with clearing house 009. It asks first for the PIX modality,
// then for the key type and last for the key, and returns just the text of the first refusal.
TEST(ModalidadeRegras, BanrisulSaveRule) {
    const std::string kSomentePix =
        "Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\"";
    const std::string kTipo =
        "Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"Tipo PIX\" "
        "prenchido! Por favor verifique";
    const std::string kChave =
        "Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"CHAVE PIX\" "
        "prenchido! Por favor verifique";
    struct Caso {
        const char* nome;
        Variant banco;
        const char* compensacao;
        const char* modalidade;
        const char* tipo;
        const char* chave;
        std::optional<std::string> recusa;
    };
    // The case without a key type also lacks the key, and the key type is the one reported. Key
    // type 05 needs no key, since the payment goes by bank data; for the others a key of blanks
    // counts as missing. Bank 237 with 009 left over from an earlier choice must not be held to
    // this rule, nor a row without a bank.
    const Caso casos[] = {
        {"clearing house PIX with modality 41", 41, "009", "41", "", "", kSomentePix},
        {"PIX by bank data with an empty key", 41, "009", "45", "05", "", std::nullopt},
        {"e-mail key blank", 41, "009", "45", "02", "   ", kChave},
        {"e-mail key given", 41, "009", "45", "02", "a@b.com", std::nullopt},
        {"no key type", 41, "009", "45", "", "", kTipo},
        {"TED of modality 01", 41, "018", "01", "", "", std::nullopt},
        {"another bank with leftover clearing-house data", 237, "009", "41", "02", "", std::nullopt},
        {"no bank", Variant(), "009", "41", "", "", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(modalidade::RecusaBanrisul(c.banco, c.compensacao, c.modalidade, c.tipo, c.chave), c.recusa);
    }
}

// Modality 45 drops the QR code and, unless it pays by bank data, the account. Modality 47 drops
// the account and the key, but only on a row being edited.
TEST(ModalidadeRegras, ShowingClearsThePixRowsAccountAndTheOtherKindOfKey) {
    const std::vector<std::string> conta{"CODIGO_BANCO_FORNECEDOR",   "BANCO_CREDITO",
                                         "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                                         "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};
    // Builds the expected list as the account columns followed by the extras. The lists are
    // compared as vectors, so the order of the columns counts as well as their presence.
    auto mais = [&](std::vector<std::string> extra) {
        auto c = conta;
        c.insert(c.end(), extra.begin(), extra.end());
        return c;
    };
    struct Caso {
        const char* nome;
        bool inserindo;
        const char* modalidade;
        const char* tipo;
        std::vector<std::string> limpas;
    };
    // Key type 05 protects the account under 45 but not under 47, where a leftover 05 is cleared
    // along with it. For 45 it makes no difference whether the row is being inserted or edited.
    const Caso casos[] = {
        {"45 being edited", false, "45", "02", mais({"PIX_QRCODE"})},
        {"45 being inserted", true, "45", "", mais({"PIX_QRCODE"})},
        {"45 by bank data keeps the account", false, "45", "05", {"PIX_QRCODE"}},
        {"47 being edited", false, "47", "05", mais({"TIPO_CHAVE", "CHAVE_PIX"})},
        {"47 being inserted", true, "47", "", {}},
        {"01", false, "01", "", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(modalidade::ColunasLimpasNaExibicao(c.inserindo, c.modalidade, c.tipo), c.limpas);
    }
    // A null payee code reads as 0, so callers get a number in both cases.
    EXPECT_EQ(modalidade::CodigoFavorecido(Variant()), 0);
    EXPECT_EQ(modalidade::CodigoFavorecido(Variant(5)), 5);
}

TEST(ModalidadeRegras, ConstantListsKeepEveryCodeOnceInItsGroup) {
    const std::string gps = modalidade::SqlTipoDocUnb();
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the marker.
    EXPECT_EQ(gps.rfind("/*PRG #6018 */", 0), 0u);
    // The fragments sample different groups of the list along with the final ordering, and the
    // streamed text names the one that is missing.
    for (const char* c : {"SELECT 2100 \"Código\", 'Empresas em Geral CNPJ' \"Descrição\", '3' \"Tipo documento\"",
                          "SELECT 1201 \"Código\", 'GRC Contribuinte Individual - DEBCAD (Preenchimento exclusivo "
                          "pelo INSS)' \"Descrição\", '1'",
                          "SELECT 9016 ", "'8' \"Tipo documento\"", "ORDER BY \"Tipo documento\""})
        EXPECT_NE(gps.find(c), std::string::npos) << c;
    // Searches again from one past the first hit, so a second 2100 would fail. The loop above has
    // already shown that the first one exists.
    EXPECT_EQ(gps.find("SELECT 2100 ", gps.find("SELECT 2100 ") + 1), std::string::npos);
    const std::string filiais = modalidade::SqlFilialCitiBank();
    // The branch code is quoted text, which keeps the leading zero of 010.
    EXPECT_NE(filiais.find("SELECT '010' \"Código\", 'CURITUBA' \"Filial\" FROM dual"), std::string::npos);
    // The marker has to stay in the query exactly as written, inside its quotes and under the
    // column name VALOR_CAMPO.
    EXPECT_NE(modalidade::SqlBoleto().find("'/*VALOR_CAMPO*/' VALOR_CAMPO"), std::string::npos);
}

}  // namespace
