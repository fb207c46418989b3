// The modality lists of Bradesco in the CNAB 240 layout and of HSBC: every entry in insert and in
// edit state against its text (the stored tabs byte for byte), code and the columns it changes,
// then HSBC's default bank, the INSS parameter and the PIX transfer defaults.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "payment_modalities/regras/listas_modalidade.h"

namespace {

using namespace modalidade;

// Answers the lookups of ConsultasModalidade from memory, so a choice runs with no database behind
// it. The tests build a new one for each choice, and whatever a case does to the supplier data
// ends with that case.
class Consultas : public ConsultasModalidade {
public:
    // The default supplier has both a PIX key and its type. A case that needs a supplier without
    // them empties this map before the choice.
    std::map<std::string, text::Variant> fornecedor{{"CHAVE_PIX", "+5519988776655"}, {"TIPO_CHAVE", "01"}};
    // A column absent from the map comes back as a null Variant, so an emptied map reads as a
    // supplier with nothing stored.
    text::Variant campoFornecedor(const std::string& c) override {
        const auto it = fornecedor.find(c);
        return it == fornecedor.end() ? text::Variant() : it->second;
    }
    // ADD_FAILURE marks the test failed but does not leave the function, so a value still has to
    // be returned.
    std::optional<text::Variant> bancoFornecedorSalvo() override {
        ADD_FAILURE() << "only Santander reads the saved row's bank";
        return std::nullopt;
    }
    // The bank's code goes into the name, so a rule that wrote a name into BANCO_CREDITO would
    // turn its "x" into something like "Banco 399" and show up in mudancas.
    text::Variant nomeBanco(const text::Variant& b) override { return "Banco " + b.toString(); }
    std::string observacaoTitulo() override { return "observação"; }
};

// Columns that linhaCheia fills before a choice. They need a value beforehand because the check
// compares before with after: a column already null and then cleared would show no difference.
const char* const kColunas[] = {"CODIGO_PARAMETRO_PAG_INSS",
                                "ID_PARAMETRO_PAGAMENTO_INSS",
                                "DESCRICAO_PARAMETRO_PAG_INSS",
                                "TIPO_PESSOA_FAVORECIDO",
                                "FINALIDADE_DOC",
                                "TIPO_CONTRIBUINTE",
                                "TIPO_CONTA",
                                "CODIGO_AGENCIA_FORNECEDOR",
                                "DIGITO_AGENCIA_FORNECEDOR",
                                "CONTA_CORRENTE_FORNECEDOR",
                                "DIGITO_CONTA_FORNECEDOR",
                                "BANCO_CREDITO",
                                "PIX_QRCODE",
                                "TIPO_CHAVE",
                                "CHAVE_PIX"};

// Builds a row with every watched column filled, so both clearing and overwriting are visible. The
// supplier's bank is 237 whatever banco is, which lets the HSBC entries show that a bank already
// in the row is kept. "zz" stands in for the old code and text, to tell an untouched row from a
// written one.
LinhaMapa linhaCheia(int banco) {
    LinhaMapa l;
    for (const char* c : kColunas) l.define(c, "x");
    l.define("CODIGO_BANCO_MODALIDADE", banco);
    l.define("CODIGO_BANCO_FORNECEDOR", 237);
    l.define("MODALIDADE_PAGAMENTO", "zz");
    l.define("DESCRICAO_MODALIDADE", "zz");
    return l;
}

// Only null becomes "~"; an empty string stays empty, so comparisons through this function tell
// the two apart.
std::string texto(const text::Variant& v) { return v.isNull() ? "~" : v.toString(); }

// "COL=value" words, "~" null; INSS, CONTA (agency and account with their digits) and BANCO (the
// supplier bank, its name and CONTA) clear their groups.
std::map<std::string, std::string> efeitos(const std::string& s) {
    // Later words overwrite earlier ones for the same column, so the order within the string
    // decides the result.
    std::map<std::string, std::string> m;
    std::istringstream in(s);
    std::string w;
    auto nulos = [&](std::initializer_list<const char*> cs) {
        for (const char* c : cs) m[c] = "~";
    };
    // Extraction splits on whitespace: extra blanks between joined parts do no harm, an empty
    // string gives an empty map, and a value cannot itself contain a blank.
    while (in >> w) {
        if (w == "INSS")
            nulos({"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS", "DESCRICAO_PARAMETRO_PAG_INSS"});
        else if (w == "CONTA" || w == "BANCO") {
            // Both words clear the four account columns; BANCO goes on to clear the bank and its
            // name. CONTA alone leaves the supplier's bank in place, as the Bradesco cheque entry
            // expects.
            nulos({"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
                   "DIGITO_CONTA_FORNECEDOR"});
            if (w == "BANCO") nulos({"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO"});
        } else {
            // "TIPO_CONTA=1" splits at position 10 into column TIPO_CONTA and value "1". A word
            // without '=' becomes both column and value, because npos + 1 wraps to 0, so a
            // mistyped group name makes the comparison fail instead of being ignored.
            const auto i = w.find('=');
            m[w.substr(0, i)] = w.substr(i + 1);
        }
    }
    return m;
}

// Returns the columns whose text differs after the choice, in the same form as efeitos, so the two
// maps compare directly. The code and description are left out because verifica checks them
// separately. A column rewritten with its old value does not count as a change.
std::map<std::string, std::string> mudancas(const LinhaMapa& antes, const LinhaMapa& depois) {
    std::map<std::string, std::string> m;
    for (const auto& [c, v] : depois.valores)
        if (c != "MODALIDADE_PAGAMENTO" && c != "DESCRICAO_MODALIDADE" && texto(antes.valor(c)) != texto(v))
            m[c] = texto(v);
    return m;
}

struct Entrada {
    const char* texto;
    const char* codigo;
    // Effects expected in both states, in the words efeitos reads.
    const char* sempre;
    // Effects expected on top of those when the row is being inserted.
    const char* inserindo;
    const char* subpagina = "";  // made active
    const char* saida = "";      // the bank field whose exit the screen runs
};

// Runs every entry in both states, each on a fresh row. Entries are matched by position, since
// EscolheModalidade takes an index, so a reordered list fails here even if its contents are the
// same. antesInserindo holds the insert effects shared by the whole list.
void verifica(const ListaModalidade& lista, const std::vector<Entrada>& entradas, const char* antesInserindo) {
    // Stops before the loop, which indexes both lists with the same i.
    ASSERT_EQ(lista.entradas.size(), entradas.size());
    for (int i = 0; i < int(entradas.size()); ++i) {
        const Entrada& e = entradas[std::size_t(i)];
        SCOPED_TRACE(std::to_string(i) + " " + e.texto);
        for (const EstadoLinha estado : {EstadoLinha::Insercao, EstadoLinha::Edicao}) {
            SCOPED_TRACE(estado == EstadoLinha::Insercao ? "inserting" : "editing");
            const bool inserindo = estado == EstadoLinha::Insercao;
            // For Bradesco's DOC/TED, inserting expects six changes, the three shared defaults and
            // the three INSS nulls, while editing expects only the nulls. The shared words come
            // first so that an entry's own words can override them.
            const std::map<std::string, std::string> esperado = efeitos(
                std::string(inserindo ? antesInserindo : "") + " " + e.sempre + " " + (inserindo ? e.inserindo : ""));
            LinhaMapa l = linhaCheia(lista.banco);
            // Copied before the call because the choice changes l in place.
            const LinhaMapa antes = l;
            Consultas q;
            const ResultadoEscolha r = EscolheModalidade(lista, i, l, estado, q);
            EXPECT_EQ(lista.entradas[std::size_t(i)].texto, e.texto);
            // An entry that changes nothing leaves the row's text as it was.
            EXPECT_EQ(l.texto("DESCRICAO_MODALIDADE"), lista.entradas[std::size_t(i)].inerte ? "zz" : e.texto);
            EXPECT_EQ(l.texto("MODALIDADE_PAGAMENTO"), e.codigo);
            // Whole maps are compared, so an unexpected extra change fails just as a missing one
            // does.
            EXPECT_EQ(mudancas(antes, l), esperado);
            EXPECT_EQ(r.subpaginaAtiva, e.subpagina);
            EXPECT_EQ(r.saidaCampo, e.saida);
            EXPECT_FALSE(r.mensagemSantander || r.avisoObservacao);
        }
    }
}

TEST(ListasCnab240Hsbc, BradescoCnab240EntriesInTheirStoredOrderWithTheirTabs) {
    const ListaModalidade* lista = ListaDoControle("DBCBFormaLancamentoBradesco");
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->banco, 237);
    // Bradesco's two layouts have a list each: the bank alone names none of them.
    EXPECT_EQ(ListaDoBanco(237), nullptr);
    // The last argument gives every entry the same three defaults when inserting. DARF Normal has
    // no words of its own, so editing with it must change nothing but code and text.
    verifica(*lista,
             {
                 {"Cadastro de favorecidos \t", "99", "INSS", ""},
                 {"Cartão Salário\t", "04", "INSS", ""},
                 {"Cheque Pagamento / Administrativo\t", "02", "CONTA INSS", ""},
                 {"Crédito em Conta Corrente\t", "01", "INSS", ""},
                 {"Crédito em Conta Poupança\t", "05", "INSS", ""},
                 {"Débito em Conta Corrente\t", "50", "INSS", ""},
                 {"Depósito Judicial em Conta Corrente\t", "71", "INSS", ""},
                 {"Depósito Judicial em Poupança\t", "72", "INSS", ""},
                 {"DOC/TED\t", "03", "INSS", ""},
                 {"Extrato de Conta Corrente\t", "40", "INSS", ""},
                 {"Extrato de Conta Investimento\t", "73", "INSS", ""},
                 {"Extrato para Gestão de Caixa\t", "70", "INSS", ""},
                 {"Liquidação de Títulos do Próprio Banco", "30", "INSS", ""},
                 {"OP à Disposição\t", "10", "INSS", ""},
                 {"Pagamento com Autenticação\t", "20", "INSS", ""},
                 {"Pagamento de Contas e Tributos com Código de Barras\t", "11", "INSS", ""},
                 {"Pagamento de Títulos de Outros Bancos", "31", "INSS", ""},
                 {"Pix QR-CODE", "47", "BANCO TIPO_CHAVE=~ CHAVE_PIX=~ INSS", "", "TabPix"},
                 // The key already in the row stays.
                 {"Pix Transferência", "45", "BANCO PIX_QRCODE=~ INSS", "", "TabPix"},
                 {"TED - Mesma Titularidade \t", "43", "INSS", ""},
                 {"TED - Outra Titularidade \t", "41", "INSS", ""},
                 {"TED para Transferência de Conta Investimento\t", "44", "INSS", ""},
                 {"Tributo - DARF Normal\t", "16", "", ""},
                 {"Tributo - DARF Simples\t", "18", "INSS", ""},
                 {"Tributo - DARJ\t", "21", "INSS", ""},
                 {"Tributo - DPVAT\t", "27", "INSS", ""},
                 {"Tributo - GARE-SP DR\t", "23", "INSS", ""},
                 {"Tributo - GARE-SP ICMS\t", "22", "INSS", ""},
                 {"Tributo - GARE-SP ITCMD\t", "24", "INSS", ""},
                 {"Tributo - GPS (Guia da Previdência Social)\t", "17", "INSS", ""},
                 {"Tributo - IPTU - Prefeituras\t", "19", "INSS", ""},
                 {"Tributo - IPVA\t", "25", "INSS", ""},
                 {"Tributo - Licenciamento\t", "26", "INSS", ""},
             },
             "TIPO_PESSOA_FAVORECIDO=F TIPO_CONTRIBUINTE=2 FINALIDADE_DOC=01");
    // The tabs, counted byte by byte: all but four texts end with one, three with a blank before it.
    int comTab = 0, comBrancoETab = 0;
    // The comparison on find requires the first tab to be the last character, or no tab at all,
    // which rules out a tab inside a text. Each ends_with adds 0 or 1 to its count.
    for (const EntradaModalidade& e : lista->entradas) {
        comTab += e.texto.ends_with('\t');
        comBrancoETab += e.texto.ends_with(" \t");
        EXPECT_EQ(e.texto.find('\t'), e.texto.ends_with('\t') ? e.texto.size() - 1 : std::string::npos) << e.texto;
    }
    EXPECT_EQ(comTab, 29);
    EXPECT_EQ(comBrancoETab, 3);
}

TEST(ListasCnab240Hsbc, HsbcEntriesAndTheBlankOneThatChangesNothing) {
    const ListaModalidade* lista = ListaDoBanco(399);
    ASSERT_NE(lista, nullptr);
    // Compares addresses: the bank and the control must lead to the same list object, not to two
    // equal ones.
    EXPECT_EQ(lista, ListaDoControle("DBComboBox2"));
    // The row's supplier bank is 237: the default bank keeps it, the collection entry for other
    // banks keeps it too.
    verifica(*lista,
             {
                 {"Crédito Conta Corrente", "01", "INSS", "TIPO_CONTA=1", "", "DBEdit6"},
                 {"Crédito Administrativo", "02", "INSS", "", "", "DBEdit6"},
                 {"DOC - Documento de Crédito", "03", "INSS", ""},
                 {"Crédito em Conta Poupança", "05", "TIPO_CONTA=2 INSS", "", "", "DBEdit6"},
                 {"Emissão de Cheque Salário", "07", "INSS", "", "", "DBEdit6"},
                 {"Arrecadação de Tributos Federais", "34", "FINALIDADE_DOC=95", "", "", "DBEdit6"},
                 {"Liquidação de Títulos em Carteira de Cobrança no HSBC", "30", "TIPO_CONTA=1 FINALIDADE_DOC=1 INSS",
                  "", "", "DBEdit13"},
                 {"Liquidação de Títulos em Carteira em outros Bancos", "31", "TIPO_CONTA=1 FINALIDADE_DOC=1 INSS", "",
                  "", "DBEdit13"},
                 {" ", "zz", "", ""},
             },
             "");
    // The blank entry: not even the text is written.
    LinhaMapa l = linhaCheia(399);
    Consultas q;
    EscolheModalidade(*lista, 8, l, EstadoLinha::Insercao, q);
    EXPECT_EQ(l.texto("DESCRICAO_MODALIDADE"), "zz");
    // verifica picks the text it expects by this flag, so the flag is pinned here on its own.
    EXPECT_TRUE(lista->entradas[8].inerte);
}

TEST(ListasCnab240Hsbc, HsbcDefaultBankFillsAnEmptyBankAndTheOtherBanksEntryClears399) {
    const ListaModalidade& lista = *ListaDoBanco(399);
    // Entry 6 is for titles held at HSBC and fills an empty bank with 399. Entry 7 is for other
    // banks: it clears 399, stored as number or as text, keeps 237 and leaves an empty bank empty.
    const struct {
        int entrada;
        text::Variant antes;
        const char* depois;
    } casos[] = {
        {0, text::Variant(), "399"},
        {0, 341, "341"},
        {0, "", "399"},
        {6, text::Variant(), "399"},
        {6, 237, "237"},
        {6, 399, "399"},
        {7, 399, "~"},
        {7, "399", "~"},
        {7, 237, "237"},
        {7, text::Variant(), "~"},
        {2, text::Variant(), "~"},  // the DOC entry takes no default
        {5, text::Variant(), "399"},
        {8, text::Variant(), "~"},
    };
    for (const auto& c : casos)
        for (const EstadoLinha estado : {EstadoLinha::Insercao, EstadoLinha::Edicao}) {
            SCOPED_TRACE(std::to_string(c.entrada) + " " + texto(c.antes));
            LinhaMapa l = linhaCheia(399);
            // Replaces the 237 from linhaCheia with the bank of the case.
            l.define("CODIGO_BANCO_FORNECEDOR", c.antes);
            Consultas q;
            EscolheModalidade(lista, c.entrada, l, estado, q);
            // vazio is asked first, so the result reads "~" whenever the row counts the bank as
            // empty.
            EXPECT_EQ(l.vazio("CODIGO_BANCO_FORNECEDOR") ? "~" : l.texto("CODIGO_BANCO_FORNECEDOR"), c.depois);
        }
}

TEST(ListasCnab240Hsbc, InssParameterSurvivesOnlyBradesco16AndHsbc34) {
    for (const char* controle : {"DBCBFormaLancamentoBradesco", "DBComboBox2"}) {
        const ListaModalidade& lista = *ListaDoControle(controle);
        for (int i = 0; i < int(lista.entradas.size()); ++i) {
            const EntradaModalidade& e = lista.entradas[std::size_t(i)];
            SCOPED_TRACE(std::string(controle) + " " + e.codigo);
            LinhaMapa l = linhaCheia(lista.banco);
            // Each of the three columns gets a value, so that one left uncleared is noticed.
            l.define("CODIGO_PARAMETRO_PAG_INSS", 2100);
            l.define("ID_PARAMETRO_PAGAMENTO_INSS", 31001);
            l.define("DESCRICAO_PARAMETRO_PAG_INSS", "Empresas em Geral CNPJ");
            Consultas q;
            EscolheModalidade(lista, i, l, EstadoLinha::Edicao, q);
            // The bank is tested with the code, which ties each exception to its own list. The
            // inert entry keeps the parameter too, because it touches nothing.
            const bool fica =
                (lista.banco == 237 && e.codigo == "16") || (lista.banco == 399 && e.codigo == "34") || e.inerte;
            for (const std::string& c : ColunasInss()) EXPECT_EQ(l.vazio(c), !fica) << c;
        }
    }
}

TEST(ListasCnab240Hsbc, PixTransferTakesTheSuppliersKeyOnlyWhenTheRowHasNone) {
    const ListaModalidade& lista = *ListaDoControle("DBCBFormaLancamentoBradesco");
    // Position of the PIX transfer entry in the list; the assertion below stops the test if the
    // order shifts.
    const int pix = 18;
    ASSERT_EQ(lista.entradas[pix].codigo, "45");
    // Key and type are filled independently: with no key but type "04" in the row, the supplier's
    // key comes in and "04" stays. Empty text counts as missing, like null. If the supplier has
    // neither, both columns stay null.
    const struct {
        text::Variant chave, tipo;
        bool fornecedorComChave;
        const char* chaveDepois;
        const char* tipoDepois;
    } casos[] = {
        {text::Variant(), text::Variant(), true, "+5519988776655", "01"},
        {"", "", true, "+5519988776655", "01"},
        {"CONTAS@RIOPARDO.COM.BR", "02", true, "CONTAS@RIOPARDO.COM.BR", "02"},
        {text::Variant(), "04", true, "+5519988776655", "04"},
        {text::Variant(), text::Variant(), false, "~", "~"},
    };
    for (const auto& c : casos)
        for (const EstadoLinha estado : {EstadoLinha::Insercao, EstadoLinha::Edicao}) {
            SCOPED_TRACE(texto(c.chave) + " " + texto(c.tipo));
            LinhaMapa l = linhaCheia(237);
            // Overwrites the "x" from linhaCheia, which would count as a key already present and
            // keep the supplier's from being taken.
            l.define("CHAVE_PIX", c.chave);
            l.define("TIPO_CHAVE", c.tipo);
            Consultas q;
            if (!c.fornecedorComChave) q.fornecedor.clear();
            EscolheModalidade(lista, pix, l, estado, q);
            EXPECT_EQ(texto(l.valor("CHAVE_PIX")), c.chaveDepois);
            EXPECT_EQ(texto(l.valor("TIPO_CHAVE")), c.tipoDepois);
        }
}

}  // namespace
