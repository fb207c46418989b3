// The modality lists of Banco do Brasil, Santander, Itaú, Banco Real, Unibanco and Citibank: every
// entry in insert and in edit state against its text, code and the columns it changes (and no
// other), then the rules that cross entries: the INSS parameter, the Santander supplier bank and
// its boxes, the PIX defaults, Banco Real's FGTS purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "payment_modalities/regras/listas_modalidade.h"

namespace {

using namespace modalidade;

// Stands in for the queries a choice may ask for. The answers are public fields, so a test changes
// them between two calls on the same object. By default the supplier has a PIX key of type 02 and
// the saved row holds bank 104.
class Consultas : public ConsultasModalidade {
public:
    std::map<std::string, text::Variant> fornecedor{{"CHAVE_PIX", "chave@fornecedor.com"}, {"TIPO_CHAVE", "02"}};
    // Has three distinct answers: std::nullopt is no saved row, a null Variant is a row without a
    // bank, and a value is the bank itself. The Santander tests depend on telling the first two
    // apart, because one leaves the bank in place and the other empties it.
    std::optional<text::Variant> salvo = text::Variant(104);
    std::string observacao;
    // Counts the reads of the saved bank, so that a test can prove a path asked nothing; an
    // unchanged row alone would not show that.
    int consultasSalvo = 0;
    // Looks up with find so that asking for an absent column does not add it to the map. An absent
    // column answers with a null Variant, which is how a supplier without a PIX key is simulated
    // after fornecedor is cleared.
    text::Variant campoFornecedor(const std::string& c) override {
        const auto it = fornecedor.find(c);
        return it == fornecedor.end() ? text::Variant() : it->second;
    }
    std::optional<text::Variant> bancoFornecedorSalvo() override {
        ++consultasSalvo;
        return salvo;
    }
    // Builds the name from the code, 104 giving "Banco 104", so that a wrong or stale name in the
    // row shows up as a mismatch with the bank code beside it.
    text::Variant nomeBanco(const text::Variant& b) override { return "Banco " + b.toString(); }
    std::string observacaoTitulo() override { return observacao; }
};

// Every column an entry may touch, with a value that none of them writes.
const char* const kColunas[] = {"CODIGO_PARAMETRO_PAG_INSS",
                                "ID_PARAMETRO_PAGAMENTO_INSS",
                                "DESCRICAO_PARAMETRO_PAG_INSS",
                                "TIPO_PESSOA_FAVORECIDO",
                                "RAZAO_SOCIAL_FAVORECIDO",
                                "FINALIDADE_DOC",
                                "TIPO_CONTRIBUINTE",
                                "ID_CONTRIBUINTE",
                                "CODIGO_AGENCIA_FORNECEDOR",
                                "DIGITO_AGENCIA_FORNECEDOR",
                                "CONTA_CORRENTE_FORNECEDOR",
                                "DIGITO_CONTA_FORNECEDOR",
                                "BANCO_CREDITO",
                                "CODIGO_RECEITA_TRIBUTO",
                                "VALOR_RECEITA_BRUTA_ACUMULADA",
                                "CODIGO_COMPENSACAO",
                                "CODIGO_FILIAL",
                                "NUMERO_PARCELA_NOTIFICACAO",
                                "PIX_QRCODE",
                                "TIPO_CHAVE",
                                "CHAVE_PIX"};

// Builds the row that the choices start from. Each column gets a value chosen to differ from what
// an entry writes, because mudancas compares texts and cannot see a write that repeats the old
// value.
LinhaMapa linhaCheia(int banco) {
    LinhaMapa l;
    for (const char* c : kColunas) l.define(c, "x");
    l.define("CODIGO_BANCO_MODALIDADE", banco);
    // 237 is the paying bank of none of the lists in kBancos, so a credit that puts the list's own
    // bank here, 1 or 356 for instance, shows as a change.
    l.define("CODIGO_BANCO_FORNECEDOR", 237);
    // With FGTS at 1, Banco Real's entry "11" gives purpose 22 when inserting, which is what
    // kBancos expects. A 0 here would turn that into 98 and break the table.
    l.define("PAGAMENTO_FGTS", 1);
    // No entry in kBancos has this code, so finding "zz" after a call means that no entry was
    // written.
    l.define("MODALIDADE_PAGAMENTO", "zz");
    l.define("DESCRICAO_MODALIDADE", "zz");
    return l;
}

// "COL=value" words; "~" is null; the groups INSS, CONTRIB, CONTA (agency and account with their
// digits), BANCO (the supplier bank, its name and CONTA) and CC (account and its digit) clear.
std::map<std::string, std::string> efeitos(const std::string& s) {
    // Words are applied from left to right and a later one replaces an earlier one for the same
    // column: "FINALIDADE_DOC=20 FINALIDADE_DOC=98" leaves 98. That is how an entry overrides the
    // opening of its list.
    std::map<std::string, std::string> m;
    std::istringstream in(s);
    std::string w;
    // Marks the columns of a group as null by the same "~" that texto gives for a null value, so
    // both maps compare directly.
    auto nulos = [&](std::initializer_list<const char*> cs) {
        for (const char* c : cs) m[c] = "~";
    };
    // Reading by whitespace makes the empty strings of the table and the doubled spaces between
    // joined parts harmless. It also means that a value cannot hold a space, hence the underscore
    // in "Banco_104".
    while (in >> w) {
        if (w == "INSS")
            nulos({"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS", "DESCRICAO_PARAMETRO_PAG_INSS"});
        else if (w == "CONTRIB") nulos({"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"});
        else if (w == "CONTA")
            nulos({"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
                   "DIGITO_CONTA_FORNECEDOR"});
        else if (w == "BANCO")
            nulos({"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                   "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"});
        else if (w == "CC") nulos({"CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"});
        else {
            // Splits at the first "=". Without one, find returns npos and npos + 1 wraps to 0, so
            // a mistyped group such as "INS" becomes a column INS with the value INS, and the
            // comparison with the row fails instead of passing quietly.
            const auto i = w.find('=');
            m[w.substr(0, i)] = w.substr(i + 1);
        }
    }
    return m;
}

// Keeps null apart from an empty string, so a column set to "" where null is expected is reported
// as a difference.
std::string texto(const text::Variant& v) { return v.isNull() ? "~" : v.toString(); }

// What the choice changed, column by column.
std::map<std::string, std::string> mudancas(const LinhaMapa& antes, const LinhaMapa& depois) {
    // Walks the columns of the row after the choice, so a column that the choice added is compared
    // too. The modality's code and description are left out because the caller checks them on
    // their own, and a column rewritten with its old text does not count as changed.
    std::map<std::string, std::string> m;
    for (const auto& [c, v] : depois.valores)
        if (c != "MODALIDADE_PAGAMENTO" && c != "DESCRICAO_MODALIDADE" && texto(antes.valor(c)) != texto(v))
            m[c] = texto(v);
    return m;
}

// One entry of a list with its expected effects in the word language of efeitos. The words in
// inserindo are read after those in sempre, so they win when both name the same column.
struct Entrada {
    const char* texto;
    // Compared as text, so leading zeros and length matter: "01" and Citibank's "071" are
    // different codes.
    const char* codigo;
    const char* sempre;     // in both states
    const char* inserindo;  // only while inserting
};

// The expectations for one paying bank. The effects of a choice are the opening's words joined
// with those of the entry, so what all entries share is written once here and not repeated in each
// line.
struct Banco {
    int codigo;
    const char* controle;
    const char* antesSempre;     // the list's opening, both states
    const char* antesInserindo;  // the list's opening, inserting
    // Used for banks 33 and 341 alone; the other lists leave it empty. For Santander it is read
    // before the entry's words and for Itaú after them.
    const char* depoisSempre;    // every entry but the first (Santander) / but "16" (Itaú)
    std::vector<Entrada> entradas;
};

// The entries stand in the order of the real lists, because the test uses one index for both.
// Banco do Brasil's "30" as an example: inserting expects the three INSS columns null, person type
// F and purpose 98, which replaces the opening's 20; editing expects the three nulls and nothing
// else. Person type is F in the openings because the row from linhaCheia carries no payee
// document.
const Banco kBancos[] = {
    {1,
     "dbFormaLancamento",
     "INSS",
     "TIPO_PESSOA_FAVORECIDO=F FINALIDADE_DOC=20",
     "",
     {
         {"Crédito em Conta Corrente", "01", "CODIGO_BANCO_FORNECEDOR=1 BANCO_CREDITO=Banco_1 CONTRIB", ""},
         {"Crédito Administrativo", "02", "CC CONTRIB", ""},
         {"DOC/TED - Documento de Crédito", "03", "CONTRIB", ""},
         {"Cartão Salário", "04", "FINALIDADE_DOC=30 CONTRIB", ""},
         {"Crédito em Conta Poupança", "05", "", ""},
         {"OP à disposição", "10", "BANCO", ""},
         {"Liquidação de Títulos do próprio Banco", "30", "", "FINALIDADE_DOC=98"},
         {"Pagamento de Títulos de outros Bancos", "31", "", "FINALIDADE_DOC=98"},
         {"Pagamento de Contas e Tributos com Código de Barras", "11", "", "FINALIDADE_DOC=98"},
         {"Tributo - DARF Normal", "16", "", "FINALIDADE_DOC=98"},
         {"Tributo - GPS (Guia da Previdência Social)", "17", "", "FINALIDADE_DOC=98"},
         {"Tributo - DARF Simples", "18", "",
          "FINALIDADE_DOC=98 CODIGO_RECEITA_TRIBUTO=6106 VALOR_RECEITA_BRUTA_ACUMULADA=0"},
         {"Tributo - DARJ", "21", "", "FINALIDADE_DOC=98"},
         {"Tributo - GARE-SP ICMS", "22", "", "FINALIDADE_DOC=98"},
         {"Tributo - GARE-SP DR", "23", "", "FINALIDADE_DOC=98"},
         {"Tributo - GARE-SP ITCMD", "24", "", "FINALIDADE_DOC=98"},
     }},
    {356,
     "dbFormaLancamentoReal",
     "INSS",
     "TIPO_PESSOA_FAVORECIDO=F TIPO_CONTRIBUINTE=2 FINALIDADE_DOC=20",
     "",
     {
         {"Crédito em Conta Corrente", "01", "CODIGO_BANCO_FORNECEDOR=356 BANCO_CREDITO=Banco_356 CONTRIB", ""},
         {"Cheque Pagamento / Administrativo", "02", "CC CONTRIB", ""},
         {"DOC / TED", "03", "CONTRIB", ""},
         {"Recibo (OP à Disposição)", "10", "CODIGO_BANCO_FORNECEDOR=356 BANCO_CREDITO=Banco_356 CC CONTRIB", ""},
         {"Pagamento de Contas e Tributos com Código de Barras", "11", "", "FINALIDADE_DOC=22"},
         {"Tributo - DARF Normal", "16", "RAZAO_SOCIAL_FAVORECIDO=~ TIPO_PESSOA_FAVORECIDO=~", "FINALIDADE_DOC=22"},
         {"Tributo - GPS (Guia da Previdência Social)", "17", "RAZAO_SOCIAL_FAVORECIDO=~ TIPO_PESSOA_FAVORECIDO=~",
          "FINALIDADE_DOC=22"},
         {"Tributo - DARF Simples", "18", "RAZAO_SOCIAL_FAVORECIDO=~ TIPO_PESSOA_FAVORECIDO=~",
          "FINALIDADE_DOC=22 CODIGO_RECEITA_TRIBUTO=6106 VALOR_RECEITA_BRUTA_ACUMULADA=0"},
         {"Pagamento com Autenticação", "20", "RAZAO_SOCIAL_FAVORECIDO=~ TIPO_PESSOA_FAVORECIDO=~", ""},
         {"Tributo - GARE SP ICMS", "22", "RAZAO_SOCIAL_FAVORECIDO=~ TIPO_PESSOA_FAVORECIDO=~", "FINALIDADE_DOC=22"},
         {"Tributo - GARE SP DR", "23", "RAZAO_SOCIAL_FAVORECIDO=~ TIPO_PESSOA_FAVORECIDO=~", "FINALIDADE_DOC=22"},
         {"Tributo - GARE SP ITCMD", "24", "RAZAO_SOCIAL_FAVORECIDO=~ TIPO_PESSOA_FAVORECIDO=~", "FINALIDADE_DOC=22"},
         {"Tributo - IPVA SP", "25", "RAZAO_SOCIAL_FAVORECIDO=~ TIPO_PESSOA_FAVORECIDO=~", "FINALIDADE_DOC=22"},
         {"Tributo - Licenciamento SP", "26", "FINALIDADE_DOC=22 RAZAO_SOCIAL_FAVORECIDO=~ TIPO_PESSOA_FAVORECIDO=~",
          ""},
         {"Tributo - DPVAT SP", "27",
          "FINALIDADE_DOC=22 NUMERO_PARCELA_NOTIFICACAO=5 RAZAO_SOCIAL_FAVORECIDO=~ TIPO_PESSOA_FAVORECIDO=~", ""},
         {"Liquidação de Títulos do Próprio Banco", "30", "FINALIDADE_DOC=98", ""},
         {"Pagamento de Títulos de Outros Bancos", "31", "FINALIDADE_DOC=98 CONTRIB", ""},
         {"TED - Outra Titularidade", "41", "CONTRIB", ""},
         {"TED - Mesma Titularidade", "43", "CONTRIB", ""},
     }},
    {409,
     "dbFormaLancamentoUnb",
     "INSS",
     "TIPO_PESSOA_FAVORECIDO=F CODIGO_COMPENSACAO=5",
     "",
     {
         {"Crédito em Conta Corrente de Outros Bancos (DOC / TED)", "01", "CONTRIB", "FINALIDADE_DOC=2"},
         {"Crédito em Conta Corrente do Unibanco", "02", "CONTRIB CODIGO_BANCO_FORNECEDOR=409 BANCO_CREDITO=Banco_409",
          "FINALIDADE_DOC=2"},
         {"OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial", "03",
          "CONTRIB FINALIDADE_DOC=~ CODIGO_BANCO_FORNECEDOR=409 BANCO_CREDITO=Banco_409", ""},
         {"Ordem Pagamento/Cheque Administrativo", "04", "CONTRIB CODIGO_BANCO_FORNECEDOR=409 BANCO_CREDITO=Banco_409",
          "FINALIDADE_DOC=7"},
         {"Liquidação de Títulos do Próprio Banco", "30", "CONTRIB", ""},
         {"Pagamento de Títulos de Outros Bancos", "31", "CONTRIB FINALIDADE_DOC=9", ""},
         {"Tributo - DARF Simples", "05", "TIPO_CONTRIBUINTE=1 FINALIDADE_DOC=6", "CODIGO_RECEITA_TRIBUTO=6106"},
         {"Tributo - DARF Normal", "06", "TIPO_CONTRIBUINTE=1 FINALIDADE_DOC=6", ""},
         {"Tributo - GPS (Guia da Previdência Social)", "07", "TIPO_CONTRIBUINTE=1 FINALIDADE_DOC=6", ""},
     }},
    {745,
     "dbFormaLancamentoCtb",
     "INSS FINALIDADE_DOC=~ CODIGO_COMPENSACAO=~",
     "TIPO_PESSOA_FAVORECIDO=F",
     "",
     {
         {"DOC COMPE", "071", "CODIGO_FILIAL=~", ""},
         {"Transf. de fundos de uma conta Citibank para outra conta Citibank", "072", "CODIGO_FILIAL=~", ""},
         {"Cheque administrativo", "073", "", ""},
         {"Pagamento de título bancário (Ficha de Compensação)", "081", "CODIGO_FILIAL=~", ""},
         {"TED (novo)", "083", "CODIGO_FILIAL=~", ""},
     }},
    {341,
     "dbFormaLancamentoItau",
     "",
     "TIPO_PESSOA_FAVORECIDO=F TIPO_CONTRIBUINTE=2 FINALIDADE_DOC=20",
     "INSS",
     {
         {"CRÉDITO EM CONTA CORRENTE NO ITAÚ", "01", "", ""},
         {"CHEQUE PAGAMENTO/ADMINISTRATIVO", "02", "CONTA", ""},
         {"DOC \"C\"", "03", "", ""},
         {"CRÉDITO EM CONTA POUPANÇA NO ITAÚ", "05", "", ""},
         {"CRÉDITO EM CONTA CORRENTE DE MESMA TITULARIDADE", "06", "", ""},
         {"DOC \"D\"", "07", "", ""},
         {"ORDEM DE PAGAMENTO À DISPOSIÇÃO", "10", "CONTA", ""},
         {"PAGAMENTO DE CONCESSIONÁRIAS", "13", "", ""},
         {"DARF NORMAL", "16", "", ""},
         {"GPS - GUIA DA PREVIDÊNCIA SOCIAL", "17", "", ""},
         {"DARF SIMPLES", "18", "", ""},
         {"IPTU", "19", "", ""},
         {"GARE - SP ICMS", "22", "", ""},
         {"IPVA", "25", "", ""},
         {"DPVAT", "27", "", ""},
         {"GR-PR - COM CÓDIGO DE BARRAS", "28", "", ""},
         {"PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ", "30", "", ""},
         {"PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS", "31", "", ""},
         {"TED - OUTRO TITULAR", "41", "", ""},
         {"TED - MESMO TITULAR", "43", "", ""},
         {"CARTÃO SALÁRIO", "60", "", ""},
         // The key already in the row stays.
         {"PIX TRANSFERÊNCIA", "45", "BANCO PIX_QRCODE=~ FINALIDADE_DOC=20", ""},
         {"PIX QR-CODE", "47", "BANCO TIPO_CHAVE=~ CHAVE_PIX=~ FINALIDADE_DOC=20", ""},
     }},
    // Every entry but the first takes the saved row's bank (104 in the fake) with its name.
    {33,
     "dbFormaLancamentoSantander",
     "INSS",
     "FINALIDADE_DOC=20",
     "CODIGO_BANCO_FORNECEDOR=104 BANCO_CREDITO=Banco_104",
     {
         {"Crédito em Conta Corrente", "01", "CODIGO_COMPENSACAO=000 CODIGO_BANCO_FORNECEDOR=33 BANCO_CREDITO=Banco_33",
          ""},
         {"Transferências para outros bancos (DOC, TED CIP e TED STR)", "03", "CODIGO_COMPENSACAO=700", ""},
         {"Crédito em Conta Poupança", "05", "", ""},
         {"Ordem de Pagamento/Recibo", "10", "CONTA", ""},
         {"Pagamento de Contas e Tributos com Código de Barras", "11", "", ""},
         {"Tributo - DARF Normal", "16", "", ""},
         {"Tributo - GPS (Guia da Previdência Social)", "17", "", ""},
         {"Tributo - DARF Simples", "18", "", ""},
         {"Caixa \"Autenticação\"", "20", "", ""},
         {"Tributo - GARE SP ICMS", "22", "", ""},
         {"Tributo - GARE SP DR", "23", "", ""},
         {"Tributo - GARE SP ITCMD", "24", "", ""},
         {"Tributo - IPVA SP, RS e MG", "25", "", ""},
         {"Tributo - LICENCIAMENTO SP, RS e MG", "26", "", ""},
         {"Tributo - DPVAT SP, RS e MG", "27", "", ""},
         {"Liquidação de Títulos do Próprio Banco", "30", "", ""},
         {"Liquidação de Títulos outros Bancos", "31", "", ""},
         {"Ordem de Crédito por Teleprocessamento - OCT", "35", "", ""},
     }},
};

// Turns each table line into a map of expected changes and compares it for equality with the real
// changes. Equality works both ways: an effect that is missing fails, and so does a column touched
// without being listed.
TEST(ListasModalidade, EveryEntryWritesItsTextAndCodeAndExactlyItsEffectsInEachState) {
    // Bradesco CNAB 240 and HSBC have their table in listas_cnab240_hsbc_test.cpp.
    ASSERT_EQ(ListasModalidade().size(), std::size(kBancos) + 2);
    for (const Banco& b : kBancos) {
        SCOPED_TRACE(b.controle);
        const ListaModalidade* lista = ListaDoBanco(b.codigo);
        ASSERT_NE(lista, nullptr);
        EXPECT_EQ(lista->controle, b.controle);
        // An ASSERT, since the loop below uses one index on both lists and would read past the end
        // if they differed in length.
        ASSERT_EQ(lista->entradas.size(), b.entradas.size());
        for (int i = 0; i < int(b.entradas.size()); ++i) {
            const Entrada& e = b.entradas[std::size_t(i)];
            SCOPED_TRACE(std::to_string(i) + " " + e.texto);
            for (const EstadoLinha estado : {EstadoLinha::Insercao, EstadoLinha::Edicao}) {
                SCOPED_TRACE(estado == EstadoLinha::Insercao ? "inserting" : "editing");
                const bool inserindo = estado == EstadoLinha::Insercao;
                // Starts with the list's opening, so that the words of the entry come later and
                // can replace its values.
                std::string esperado = std::string(b.antesSempre) + " " + (inserindo ? b.antesInserindo : "");
                // Tells whether the words shared by the list's entries apply here. It is false for
                // Itaú's "16", which keeps the INSS parameter, and for Santander's entry 0, which
                // sets bank 33 itself. For the other banks it comes out true, but the two lines
                // that use it test the bank first.
                const bool depois = std::string(b.codigo == 341 ? e.codigo : "") != "16" && (b.codigo != 33 || i > 0);
                // Placed before the entry's words, so an entry that named the same column would
                // win over the saved bank.
                if (b.codigo == 33 && depois) esperado += std::string(" ") + b.depoisSempre;
                esperado += std::string(" ") + e.sempre + " " + (inserindo ? e.inserindo : "");
                // Placed after the entry's words: Itaú clears the INSS columns once the entry is
                // known, not in an opening that runs regardless of the code.
                if (b.codigo == 341 && depois) esperado += std::string(" ") + b.depoisSempre;
                auto m = efeitos(esperado);
                // Gives back the spaces that efeitos could not carry, "Banco_104" becoming "Banco
                // 104". Just the values are changed; the column names keep their underscores.
                for (auto& [c, v] : m) std::replace(v.begin(), v.end(), '_', ' ');
                LinhaMapa l = linhaCheia(b.codigo);
                // The copy must be taken before the call, which changes the row in place.
                const LinhaMapa antes = l;
                Consultas q;
                EscolheModalidade(*lista, i, l, estado, q);
                EXPECT_EQ(l.texto("DESCRICAO_MODALIDADE"), e.texto);
                EXPECT_EQ(l.texto("MODALIDADE_PAGAMENTO"), e.codigo);
                // Compares whole maps, so the failure output shows the expected and the real
                // changes of the entry side by side.
                EXPECT_EQ(mudancas(antes, l), m);
            }
        }
    }
}

// Checks that the bank's code and its name move together: a choice that changes the code must also
// bring the name of the new code, one that keeps the code must not touch the name, and one that
// clears the code clears both.
TEST(ListasModalidade, ThePayeesBankNameIsTheNameOfTheCodeTheChoiceLeaves) {
    struct Caso {
        int banco;
        const char* codigo;
        text::Variant antes;
        const char* bancoDepois;
        const char* nomeDepois;
    };
    const Caso casos[] = {
        // A supplier at Itaú, its bank's name beside: Unibanco's own-bank credit names 409's.
        {409, "02", 341, "409", "Banco 409"},
        {409, "04", 341, "409", "Banco 409"},
        {409, "01", 341, "341", "Itaú Unibanco S.A."},  // the code stays: so does its name
        {1, "01", 341, "1", "Banco 1"},
        {356, "10", 237, "356", "Banco 356"},
        {33, "01", 341, "33", "Banco 33"},
        {341, "45", 341, "~", "~"},  // the PIX transfer clears both
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.banco) + " " + c.codigo);
        const ListaModalidade& lista = *ListaDoBanco(c.banco);
        // Finds the entry by its code, so the cases do not depend on positions; EscolheModalidade
        // takes the index, which is computed from the iterator below.
        const auto e = std::find_if(lista.entradas.begin(), lista.entradas.end(),
                                    [&](const EntradaModalidade& x) { return x.codigo == c.codigo; });
        // Without this stop a code that is not in the list would give an index equal to the list's
        // size.
        ASSERT_NE(e, lista.entradas.end());
        for (const EstadoLinha estado : {EstadoLinha::Insercao, EstadoLinha::Edicao}) {
            LinhaMapa l = linhaCheia(c.banco);
            l.define("CODIGO_BANCO_FORNECEDOR", c.antes);
            // Differs on purpose from the "Banco 341" that the fake would answer. In the case of
            // 409 with "01" this shows that the name was left alone and not looked up again for
            // the same code.
            l.define("BANCO_CREDITO", "Itaú Unibanco S.A.");
            Consultas q;
            EscolheModalidade(lista, int(e - lista.entradas.begin()), l, estado, q);
            EXPECT_EQ(texto(l.valor("CODIGO_BANCO_FORNECEDOR")), c.bancoDepois);
            EXPECT_EQ(texto(l.valor("BANCO_CREDITO")), c.nomeDepois);
        }
    }
}

// A new row gets J for a document of 14 digits or letters and F for one of 11 digits or for none.
// "529.982.247-25" is also 14 characters long with its punctuation and still has to give F, so the
// raw length is not enough to decide.
TEST(ListasModalidade, ANewRowsPersonTypeFollowsThePayeesDocument) {
    struct Caso {
        text::Variant documento;
        // The person type before the choice is the opposite of the one expected when inserting, so
        // a call that writes nothing fails there, and a call that writes while editing fails too.
        const char* antes;
        const char* inserindo;
    };
    const Caso casos[] = {
        {"75230000000187", "F", "J"}, {"12ABC34501DE35", "F", "J"}, {"52998224725", "J", "F"},
        {"529.982.247-25", "J", "F"}, {text::Variant(), "J", "F"},
    };
    // Santander's list is not among these because its opening does not write the person type;
    // kBancos gives it the purpose alone.
    for (const char* controle : {"dbFormaLancamento", "dbFormaLancamentoReal", "dbFormaLancamentoUnb",
                                 "dbFormaLancamentoCtb", "dbFormaLancamentoItau", "DBCBFormaLancamentoBradesco"}) {
        const ListaModalidade& lista = *ListaDoControle(controle);
        for (const Caso& c : casos)
            for (const EstadoLinha estado : {EstadoLinha::Insercao, EstadoLinha::Edicao}) {
                SCOPED_TRACE(std::string(controle) + " " + texto(c.documento));
                LinhaMapa l = linhaCheia(lista.banco);
                l.define("CNPJ_CPF_FAVORECIDO", c.documento);
                l.define("TIPO_PESSOA_FAVORECIDO", c.antes);
                Consultas q;
                // Entry 0 is enough, since the rule belongs to the opening. In the five lists that
                // kBancos also covers, that entry has no person type among its own effects that
                // could hide the result.
                EscolheModalidade(lista, 0, l, estado, q);
                EXPECT_EQ(l.texto("TIPO_PESSOA_FAVORECIDO"), estado == EstadoLinha::Insercao ? c.inserindo : c.antes);
            }
    }
}

// Goes through the registered lists themselves and not through kBancos, so it also covers the two
// lists whose tables are kept elsewhere, and an entry added later is held to the clearing rule
// until it is named here as an exception.
TEST(ListasModalidade, InssParameterSurvivesOnlyTheCodesThatKeepIt) {
    for (const ListaModalidade* lista : ListasModalidade())
        for (int i = 0; i < int(lista->entradas.size()); ++i) {
            SCOPED_TRACE(lista->controle + " " + lista->entradas[std::size_t(i)].codigo);
            LinhaMapa l = linhaCheia(lista->banco);
            l.define("CODIGO_PARAMETRO_PAG_INSS", 2100);
            l.define("ID_PARAMETRO_PAGAMENTO_INSS", 31001);
            l.define("DESCRICAO_PARAMETRO_PAG_INSS", "Empresas em Geral CNPJ");
            Consultas q;
            EscolheModalidade(*lista, i, l, EstadoLinha::Edicao, q);
            const EntradaModalidade& e = lista->entradas[std::size_t(i)];
            // The parameter stays for code "16" at banks 341 and 237, for "34" at 399, and for
            // entries marked inerte. The bank is part of the rule: "16" at bank 1 clears it.
            const bool fica = ((lista->banco == 341 || lista->banco == 237) && e.codigo == "16") ||
                              (lista->banco == 399 && e.codigo == "34") || e.inerte;
            // The three columns describe one parameter, so they must be kept together or emptied
            // together; a row with the code but without its id or description would be half a
            // parameter.
            for (const std::string& c : ColunasInss()) EXPECT_EQ(l.vazio(c), !fica) << c;
        }
}

// Index -1 stands for no selection. The row must keep its old code, yet the list still does its
// opening, and Banco Real adds the emptying that its tax entries also do.
TEST(ListasModalidade, NoEntryChosenRunsOnlyTheOpeningAndWhatNoChoiceDoes) {
    // Banco Real empties the payee's name and person type.
    LinhaMapa l = linhaCheia(356);
    Consultas q;
    // Editing is used because the opening then has just the INSS part; when inserting it would
    // also write a person type and a purpose.
    EscolheModalidade(*ListaDoBanco(356), -1, l, EstadoLinha::Edicao, q);
    EXPECT_EQ(l.texto("MODALIDADE_PAGAMENTO"), "zz");
    EXPECT_TRUE(l.vazio("RAZAO_SOCIAL_FAVORECIDO"));
    EXPECT_TRUE(l.vazio("TIPO_PESSOA_FAVORECIDO"));
    EXPECT_TRUE(l.vazio("CODIGO_PARAMETRO_PAG_INSS"));
    // The account is cleared by particular entries, such as "02", so with none chosen it has to
    // survive.
    EXPECT_EQ(l.texto("CONTA_CORRENTE_FORNECEDOR"), "x");
}

// When inserting, the opening first writes purpose 20 and the entry then replaces it: 22 if
// PAGAMENTO_FGTS is 1, as number or as text, and 98 for 0, an empty string or null. When editing,
// the purpose already in the row is kept.
TEST(ListasModalidade, RealBarcodeEntryTakesThePurposeByFgtsWhenInserting) {
    const struct {
        text::Variant fgts;
        const char* finalidade;
    } casos[] = {{1, "22"}, {"1", "22"}, {0, "98"}, {"0", "98"}, {"", "98"}, {text::Variant(), "98"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fgts.toString());
        LinhaMapa l = linhaCheia(356);
        l.define("PAGAMENTO_FGTS", c.fgts);
        Consultas q;
        // Index 4 is code "11" in Banco Real's list, payment by barcode. Inserting an entry before
        // it would make this test look at another one.
        EscolheModalidade(*ListaDoBanco(356), 4, l, EstadoLinha::Insercao, q);
        EXPECT_EQ(l.texto("FINALIDADE_DOC"), c.finalidade);
        // A fresh row, because the first one already has its purpose written and could not show
        // that editing leaves "x" alone.
        LinhaMapa e = linhaCheia(356);
        e.define("PAGAMENTO_FGTS", c.fgts);
        EscolheModalidade(*ListaDoBanco(356), 4, e, EstadoLinha::Edicao, q);
        EXPECT_EQ(e.texto("FINALIDADE_DOC"), "x");
    }
}

// The message depends on the supplier bank found before the choice. It is compared as a number, so
// 33, "33" and "033" all mean Santander and bring no message, while null, 1 and 237 do.
TEST(ListasModalidade, SantanderCreditAsksForAnAccountAtSantanderUnlessTheBankIs33) {
    const ListaModalidade& l = *ListaDoBanco(33);
    const struct {
        text::Variant banco;
        bool mensagem;
    } casos[] = {{237, true}, {33, false}, {"033", false}, {"33", false}, {text::Variant(), true}, {1, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(texto(c.banco));
        LinhaMapa row = linhaCheia(33);
        row.define("CODIGO_BANCO_FORNECEDOR", c.banco);
        Consultas q;
        const ResultadoEscolha r = EscolheModalidade(l, 0, row, EstadoLinha::Edicao, q);
        EXPECT_EQ(r.mensagemSantander, c.mensagem);
        // The row ends at bank 33 whether or not the message was raised, so the message must be
        // decided before the bank is overwritten; tested afterwards, it would never appear.
        EXPECT_EQ(row.numero("CODIGO_BANCO_FORNECEDOR"), 33);
        // The first entry never reads the saved row's bank.
        EXPECT_EQ(q.consultasSalvo, 0);
        // The fake's observation is empty here, so the two signals of the result are seen to be
        // independent of each other.
        EXPECT_FALSE(r.avisoObservacao);
    }
}

// One row and one fake go through the steps in sequence, and each step starts from what the last
// one left: bank 1 becomes 104, is emptied, is set to 341 by hand and then stays. Reordering the
// steps changes what they prove.
TEST(ListasModalidade, SantanderOtherEntriesReplaceTheBankByTheSavedOneOnlyForBank33) {
    const ListaModalidade& l = *ListaDoBanco(33);
    Consultas q;
    // A bank the user typed gives way to the saved row's.
    LinhaMapa row = linhaCheia(33);
    row.define("CODIGO_BANCO_FORNECEDOR", 1);
    EscolheModalidade(l, 1, row, EstadoLinha::Insercao, q);
    EXPECT_EQ(row.texto("CODIGO_BANCO_FORNECEDOR"), "104");
    EXPECT_EQ(row.texto("BANCO_CREDITO"), "Banco 104");
    // The query found no bank at any level: the bank and its name are emptied.
    q.salvo = text::Variant();
    // The answer is now a row with a null bank, which counts as an answer and overwrites the 104
    // left by the previous step.
    EscolheModalidade(l, 2, row, EstadoLinha::Edicao, q);
    EXPECT_TRUE(row.vazio("CODIGO_BANCO_FORNECEDOR"));
    EXPECT_TRUE(row.vazio("BANCO_CREDITO"));
    // No row at all leaves the bank; a row shown only, or another paying bank, reads nothing.
    q.salvo = std::nullopt;
    // The step before emptied the bank, so it needs a value again; otherwise keeping it and
    // clearing it would look the same.
    row.define("CODIGO_BANCO_FORNECEDOR", 341);
    EscolheModalidade(l, 2, row, EstadoLinha::Edicao, q);
    EXPECT_EQ(row.texto("CODIGO_BANCO_FORNECEDOR"), "341");
    // Remembers the count so far, since the earlier steps did read the saved bank and the counter
    // is not zero.
    const int lidas = q.consultasSalvo;
    EscolheModalidade(l, 2, row, EstadoLinha::Consulta, q);
    // Changes the paying bank in the row while the list passed is still Santander's. No read may
    // follow, so the rule goes by the row's CODIGO_BANCO_MODALIDADE and not by the list.
    row.define("CODIGO_BANCO_MODALIDADE", 1);
    EscolheModalidade(l, 2, row, EstadoLinha::Edicao, q);
    EXPECT_EQ(q.consultasSalvo, lidas);
}

// Each entry is chosen twice on the same row, first with an observation in the title and then
// without. The warning needs both conditions: an observation that is not empty and an entry that
// does not accept one.
TEST(ListasModalidade, SantanderWarnsOfTheTitlesObservationForEntriesThatCannotSendIt) {
    const ListaModalidade& l = *ListaDoBanco(33);
    for (int i = 0; i < int(l.entradas.size()); ++i) {
        SCOPED_TRACE(l.entradas[std::size_t(i)].texto);
        // By position, the accepting entries are codes "01", "03", "05" and "10" at 0 to 3, and
        // "20" at 8. The numbers have to follow if the order of the list changes.
        const bool aceita = i <= 3 || i == 8;
        Consultas q;
        q.observacao = "Pagar com a observação";
        LinhaMapa row = linhaCheia(33);
        // Starting at bank 33 keeps the request for a Santander account out of entry 0, so this
        // loop is about the observation alone.
        row.define("CODIGO_BANCO_FORNECEDOR", 33);
        EXPECT_EQ(EscolheModalidade(l, i, row, EstadoLinha::Edicao, q).avisoObservacao, !aceita);
        // The choice stands.
        EXPECT_EQ(row.texto("MODALIDADE_PAGAMENTO"), l.entradas[std::size_t(i)].codigo);
        q.observacao.clear();
        EXPECT_FALSE(EscolheModalidade(l, i, row, EstadoLinha::Edicao, q).avisoObservacao);
    }
}

// Uses positions in Itaú's list: 21 is "45", the PIX transfer, 22 is "47", the PIX QR code, and 0
// is the credit in account.
TEST(ListasModalidade, ItauPixTransferFillsAnEmptyKeyFromTheSupplier) {
    const ListaModalidade& l = *ListaDoBanco(341);
    Consultas q;
    LinhaMapa vazia = linhaCheia(341);
    // One column is cleared and the other set to an empty string, so both forms of emptiness have
    // to be filled from the supplier. A key already in the row is kept instead, which the table in
    // kBancos covers with its "x".
    vazia.limpa("CHAVE_PIX");
    vazia.define("TIPO_CHAVE", "");
    const ResultadoEscolha r = EscolheModalidade(l, 21, vazia, EstadoLinha::Edicao, q);
    EXPECT_EQ(vazia.texto("CHAVE_PIX"), "chave@fornecedor.com");
    EXPECT_EQ(vazia.texto("TIPO_CHAVE"), "02");
    // Besides changing the row, the choice tells the page which sub-page to open and which tab to
    // hide; these come back in the result and are not stored in the row.
    EXPECT_EQ(r.subpaginaAtiva, "tbPIX");
    EXPECT_EQ(r.abaEscondida, "TabCreditoCCItau");
    // A supplier without a key leaves the columns null.
    q.fornecedor.clear();
    LinhaMapa semChave = linhaCheia(341);
    semChave.limpa("CHAVE_PIX");
    semChave.limpa("TIPO_CHAVE");
    EscolheModalidade(l, 21, semChave, EstadoLinha::Insercao, q);
    // Asks for null and not just for emptiness, so an empty string written from a missing supplier
    // key would fail.
    EXPECT_TRUE(semChave.valor("CHAVE_PIX").isNull());
    EXPECT_TRUE(semChave.valor("TIPO_CHAVE").isNull());
    // Other entries leave the sub-page; the credit tab goes after every choice.
    LinhaMapa credito = linhaCheia(341);
    const ResultadoEscolha c = EscolheModalidade(l, 0, credito, EstadoLinha::Edicao, q);
    EXPECT_EQ(c.subpaginaAtiva, "");
    EXPECT_EQ(c.abaEscondida, "TabCreditoCCItau");
    // The same row goes from a credit to the QR code, so the sub-page is seen to follow the latest
    // choice even when the row has been through another one.
    EXPECT_EQ(EscolheModalidade(l, 22, credito, EstadoLinha::Edicao, q).subpaginaAtiva, "tbPIX");
}

}  // namespace
