/*
 * Describes each bank's modality list as data and carries out a choice from it. Every builder
 * returns a ListaModalidade: the control it belongs to, the effects common to any choice and the
 * entries with their code, text and own effects. EscolheModalidade is the one interpreter: it
 * writes code and text, runs the common effects, may restore the saved bank, runs the entry's
 * effects through executa, then settles the INSS columns and the bank's name. Later steps see and
 * may overwrite what earlier ones wrote, so the order of effects is part of the data. Row, state
 * and queries come from the caller, and what the screen must do goes back in ResultadoEscolha.
 */
#include "listas_modalidade.h"

#include <initializer_list>

namespace modalidade {

const char* const kMensagemContaSantander =
    "Atenção !\n\nÉ necessário que o fornecedor, possua uma conta no Banco Santander para efetuar o pagamento!!";
const char* const kLegendaContaSantander = ".:: Somente Transferência Bancária ::.";
const char* const kAvisoObservacaoPagfor =
    "Atenção! O Título possui observação Pagamento Eletrônico e a Modalidade selecionada não permite o envio.\n"
    "Por Favor verificar.";

// The first non-null of the saved row's bank, the supplier's and that of the first active account
// (by key) of the supplier's entity; the account is joined outer, so a supplier without one still
// gives a row.
const char* const kBancoFornecedorSantanderSql = R"(SELECT /*PRG #6018 */
       COALESCE((SELECT M.CODIGO_BANCO_FORNECEDOR FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M
                  WHERE M.ID_TITULO_PAGAR_MODALIDADE = :titulo_modalidade AND ROWNUM = 1),
                F.CODIGO_BANCO, CC.CODIGO_BANCO) CODIGO_BANCO_FORNECEDOR
  FROM KORVA_FIN.TITULO_PAGAR T
  JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR
  LEFT JOIN KORVA_FIN.CONTA_CORRENTE_ENTIDADE CC ON CC.ID_CONTA_CORRENTE_ENTIDADE =
       (SELECT MIN(C2.ID_CONTA_CORRENTE_ENTIDADE) FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE C2
         WHERE C2.ID_ENTIDADE = F.ID_ENTIDADE AND C2.ATIVA = 1)
 WHERE T.SEQUENCIAL_TITULO_PAGAR = :titulo)";

namespace {

using Efeitos = std::vector<Efeito>;

// Keeps the order of its parts. executa runs effects front to back, so when two parts write one
// column the later part wins.
Efeitos junta(std::initializer_list<Efeitos> partes) {
    Efeitos e;
    for (const Efeitos& p : partes) e.insert(e.end(), p.begin(), p.end());
    return e;
}

// The braces build a list of one effect, so that single effects and groups can be mixed freely in
// junta.
Efeitos def(const char* coluna, const text::Variant& v) { return {{Efeito::Tipo::Define, coluna, v}}; }
// executa skips this effect unless the row is being inserted, so choosing another entry on a saved
// row leaves the column's value alone.
Efeitos ins(const char* coluna, const text::Variant& v) {
    return {{Efeito::Tipo::Define, coluna, v, Quando::Inserindo}};
}
// One effect per column, in the order given; the value stays empty because executa does not read
// it when clearing.
Efeitos limpa(std::initializer_list<const char*> colunas) {
    Efeitos e;
    for (const char* c : colunas) e.push_back({Efeito::Tipo::Limpa, c, {}});
    return e;
}
// The column stays blank: these actions name their columns inside executa. The actions that need a
// field or a value are built by hand instead.
Efeitos acao(Acao a) { return {{Efeito::Tipo::Acao, "", {}, Quando::Sempre, a}}; }
// A new row's person type, by its payee's document.
Efeitos tipoPessoa() { return {{Efeito::Tipo::Acao, "", {}, Quando::Inserindo, Acao::TipoPessoaPadrao}}; }

// Names the same columns as ColunasInss, here as effects to be placed in a list; a column added to
// one belongs in the other too.
Efeitos inss() {
    return limpa({"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS", "DESCRICAO_PARAMETRO_PAG_INSS"});
}
// Used in entries to undo a default: on a new row at bank 356 the common effects write
// TIPO_CONTRIBUINTE 2, and entry "01" then clears it.
Efeitos contribuinte() { return limpa({"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"}); }
Efeitos contaFornecedor() {
    return limpa({"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
                  "DIGITO_CONTA_FORNECEDOR"});
}
// The bank's name is cleared explicitly because the refresh at the end of EscolheModalidade runs
// only if the bank code changed; a name beside an already empty code would otherwise stay.
Efeitos bancoEConta() { return junta({limpa({"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO"}), contaFornecedor()}); }
// Unlike contaFornecedor, this keeps the agency and its digit.
Efeitos contaEDigito() { return limpa({"CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"}); }
Efeitos favorecidoLimpo() { return limpa({"RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO"}); }

ListaModalidade brasil() {
    // Replaces the "20" that the common effects write first: a new row with entry "30" ends with
    // "98", one with "03" keeps "20". Neither value is written to a row that already exists.
    const Efeitos f98 = ins("FINALIDADE_DOC", "98");
    // The fields go by position: bank, control name, effects before the entry, entries and, where
    // given, the effects for a choice without an entry.
    return {1,
            "dbFormaLancamento",
            junta({inss(), tipoPessoa(), ins("FINALIDADE_DOC", "20")}),
            {
                {"Crédito em Conta Corrente", "01", junta({def("CODIGO_BANCO_FORNECEDOR", 1), contribuinte()})},
                {"Crédito Administrativo", "02", junta({contaEDigito(), contribuinte()})},
                {"DOC/TED - Documento de Crédito", "03", contribuinte()},
                {"Cartão Salário", "04", junta({def("FINALIDADE_DOC", "30"), contribuinte()})},
                {"Crédito em Conta Poupança", "05", ins("FINALIDADE_DOC", "20")},
                {"OP à disposição", "10", bancoEConta()},
                {"Liquidação de Títulos do próprio Banco", "30", f98},
                {"Pagamento de Títulos de outros Bancos", "31", f98},
                {"Pagamento de Contas e Tributos com Código de Barras", "11", f98},
                {"Tributo - DARF Normal", "16", f98},
                {"Tributo - GPS (Guia da Previdência Social)", "17", f98},
                {"Tributo - DARF Simples", "18",
                 junta({f98, ins("CODIGO_RECEITA_TRIBUTO", "6106"), ins("VALOR_RECEITA_BRUTA_ACUMULADA", 0)})},
                {"Tributo - DARJ", "21", f98},
                {"Tributo - GARE-SP ICMS", "22", f98},
                {"Tributo - GARE-SP DR", "23", f98},
                {"Tributo - GARE-SP ITCMD", "24", f98},
            }};
}

ListaModalidade real() {
    // Bound to new rows, like the "20" of the common effects that it overrides.
    const Efeitos f22 = ins("FINALIDADE_DOC", "22");
    // The tax entries 5 to 14 lose the payee's name and person type, after their own effects.
    auto tributo = [&](const char* texto, const char* codigo, Efeitos efeitos) {
        // The clearing comes after the entry's own effects and after the common ones, so the
        // person type that tipoPessoa has just written on a new row does not survive a tax entry.
        return EntradaModalidade{texto, codigo, junta({efeitos, favorecidoLimpo()})};
    };
    // The closing favorecidoLimpo is run when the combo has no entry selected, in place of an
    // entry's effects.
    ListaModalidade l{
        356,
        "dbFormaLancamentoReal",
        junta({inss(), tipoPessoa(), ins("TIPO_CONTRIBUINTE", 2), ins("FINALIDADE_DOC", "20")}),
        {
            {"Crédito em Conta Corrente", "01", junta({def("CODIGO_BANCO_FORNECEDOR", 356), contribuinte()})},
            {"Cheque Pagamento / Administrativo", "02", junta({contaEDigito(), contribuinte()})},
            {"DOC / TED", "03", contribuinte()},
            {"Recibo (OP à Disposição)", "10",
             junta({def("CODIGO_BANCO_FORNECEDOR", 356), contaEDigito(), contribuinte()})},
            {"Pagamento de Contas e Tributos com Código de Barras",
             "11",
             {{Efeito::Tipo::Acao, "", {}, Quando::Inserindo, Acao::FinalidadeFgts}}},
            tributo("Tributo - DARF Normal", "16", f22),
            tributo("Tributo - GPS (Guia da Previdência Social)", "17", f22),
            tributo("Tributo - DARF Simples", "18",
                    junta({f22, ins("CODIGO_RECEITA_TRIBUTO", "6106"), ins("VALOR_RECEITA_BRUTA_ACUMULADA", 0)})),
            tributo("Pagamento com Autenticação", "20", {}),
            tributo("Tributo - GARE SP ICMS", "22", f22),
            tributo("Tributo - GARE SP DR", "23", f22),
            tributo("Tributo - GARE SP ITCMD", "24", f22),
            tributo("Tributo - IPVA SP", "25", f22),
            tributo("Tributo - Licenciamento SP", "26", def("FINALIDADE_DOC", "22")),
            tributo("Tributo - DPVAT SP", "27",
                    junta({def("FINALIDADE_DOC", "22"), def("NUMERO_PARCELA_NOTIFICACAO", "5")})),
            {"Liquidação de Títulos do Próprio Banco", "30", def("FINALIDADE_DOC", "98")},
            {"Pagamento de Títulos de Outros Bancos", "31", junta({def("FINALIDADE_DOC", "98"), contribuinte()})},
            {"TED - Outra Titularidade", "41", contribuinte()},
            {"TED - Mesma Titularidade", "43", contribuinte()},
        },
        favorecidoLimpo()};
    return l;
}

ListaModalidade unibanco() {
    // Sets the contributor type where the other entries clear it, so moving from a tax to a credit
    // entry removes it again.
    const Efeitos tributo = junta({def("TIPO_CONTRIBUINTE", "1"), def("FINALIDADE_DOC", "6")});
    // The common effects write no FINALIDADE_DOC, so each entry brings its own where it needs one:
    // "2" for the account credits, "7" for "04", "9" for "31". Entry "30" leaves the column as it
    // finds it.
    return {409,
            "dbFormaLancamentoUnb",
            junta({inss(), tipoPessoa(), ins("CODIGO_COMPENSACAO", "5")}),
            {
                {"Crédito em Conta Corrente de Outros Bancos (DOC / TED)", "01",
                 junta({contribuinte(), ins("FINALIDADE_DOC", "2")})},
                {"Crédito em Conta Corrente do Unibanco", "02",
                 junta({contribuinte(), ins("FINALIDADE_DOC", "2"), ins("CODIGO_COMPENSACAO", "5"),
                        def("CODIGO_BANCO_FORNECEDOR", 409)})},
                {"OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial", "03",
                 junta({contribuinte(), limpa({"FINALIDADE_DOC"}), def("CODIGO_BANCO_FORNECEDOR", 409)})},
                {"Ordem Pagamento/Cheque Administrativo", "04",
                 junta({contribuinte(), def("CODIGO_BANCO_FORNECEDOR", 409), ins("FINALIDADE_DOC", "7")})},
                {"Liquidação de Títulos do Próprio Banco", "30", contribuinte()},
                {"Pagamento de Títulos de Outros Bancos", "31", junta({contribuinte(), def("FINALIDADE_DOC", "9")})},
                {"Tributo - DARF Simples", "05", junta({tributo, ins("CODIGO_RECEITA_TRIBUTO", "6106")})},
                {"Tributo - DARF Normal", "06", tributo},
                {"Tributo - GPS (Guia da Previdência Social)", "07", tributo},
            }};
}

ListaModalidade citibank() {
    // Shared by all entries but "073", which keeps the branch code.
    const Efeitos filial = limpa({"CODIGO_FILIAL"});
    // Codes are text of three digits; the leading zero is part of the code. The purpose and the
    // clearing house are emptied at every choice and no entry writes them again.
    return {745,
            "dbFormaLancamentoCtb",
            junta({inss(), limpa({"FINALIDADE_DOC", "CODIGO_COMPENSACAO"}), tipoPessoa()}),
            {
                {"DOC COMPE", "071", filial},
                {"Transf. de fundos de uma conta Citibank para outra conta Citibank", "072", filial},
                {"Cheque administrativo", "073", {}},
                {"Pagamento de título bancário (Ficha de Compensação)", "081", filial},
                {"TED (novo)", "083", filial},
            }};
}

ListaModalidade itau() {
    // The common effects don't touch the INSS columns; inssFicaPara below takes care of them. Of
    // the two PIX entries, "45" fills an empty key from the supplier and drops the QR code, while
    // "47" drops the key; both empty the bank and account.
    ListaModalidade l{
        341,
        "dbFormaLancamentoItau",
        junta({tipoPessoa(), ins("TIPO_CONTRIBUINTE", 2), ins("FINALIDADE_DOC", "20")}),
        {
            {"CRÉDITO EM CONTA CORRENTE NO ITAÚ", "01", {}},
            {"CHEQUE PAGAMENTO/ADMINISTRATIVO", "02", contaFornecedor()},
            {"DOC \"C\"", "03", {}},
            {"CRÉDITO EM CONTA POUPANÇA NO ITAÚ", "05", {}},
            {"CRÉDITO EM CONTA CORRENTE DE MESMA TITULARIDADE", "06", {}},
            {"DOC \"D\"", "07", {}},
            {"ORDEM DE PAGAMENTO À DISPOSIÇÃO", "10", contaFornecedor()},
            {"PAGAMENTO DE CONCESSIONÁRIAS", "13", {}},
            {"DARF NORMAL", "16", {}},
            {"GPS - GUIA DA PREVIDÊNCIA SOCIAL", "17", {}},
            {"DARF SIMPLES", "18", {}},
            {"IPTU", "19", {}},
            {"GARE - SP ICMS", "22", {}},
            {"IPVA", "25", {}},
            {"DPVAT", "27", {}},
            {"GR-PR - COM CÓDIGO DE BARRAS", "28", {}},
            {"PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ", "30", {}},
            {"PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS", "31", {}},
            {"TED - OUTRO TITULAR", "41", {}},
            {"TED - MESMO TITULAR", "43", {}},
            {"CARTÃO SALÁRIO", "60", {}},
            // The PIX purpose group's third item is "Fornecedores", 20.
            {"PIX TRANSFERÊNCIA", "45",
             junta({acao(Acao::DefaultsPix), acao(Acao::SubpaginaPix), bancoEConta(), limpa({"PIX_QRCODE"}),
                    def("FINALIDADE_DOC", "20")})},
            {"PIX QR-CODE", "47",
             junta({acao(Acao::SubpaginaPix), bancoEConta(), limpa({"TIPO_CHAVE", "CHAVE_PIX"}),
                    def("FINALIDADE_DOC", "20")})},
        }};
    // Every other code loses the INSS columns at the end of a choice, after all effects have run.
    l.inssFicaPara = "16";
    // Handed on to the result by EscolheModalidade whichever entry is chosen.
    l.abaEscondida = "TabCreditoCCItau";
    return l;
}

ListaModalidade santander() {
    // The false goes to observacao: such an entry can't carry the title's observation, and
    // choosing it may raise the warning. The other entries, written without sem, don't raise it.
    auto sem = [](const char* texto, const char* codigo, Efeitos e = {}) {
        return EntradaModalidade{texto, codigo, std::move(e), false};
    };
    // Entry "01" is the one that insists on the bank: its BancoSantander action replaces any payee
    // bank other than 33 and asks for the message.
    ListaModalidade l{
        33,
        "dbFormaLancamentoSantander",
        junta({inss(), ins("FINALIDADE_DOC", "20")}),
        {
            {"Crédito em Conta Corrente", "01", junta({def("CODIGO_COMPENSACAO", "000"), acao(Acao::BancoSantander)})},
            {"Transferências para outros bancos (DOC, TED CIP e TED STR)", "03", def("CODIGO_COMPENSACAO", "700")},
            {"Crédito em Conta Poupança", "05", {}},
            {"Ordem de Pagamento/Recibo", "10", contaFornecedor()},
            sem("Pagamento de Contas e Tributos com Código de Barras", "11"),
            sem("Tributo - DARF Normal", "16"),
            sem("Tributo - GPS (Guia da Previdência Social)", "17"),
            sem("Tributo - DARF Simples", "18"),
            {"Caixa \"Autenticação\"", "20", {}},
            sem("Tributo - GARE SP ICMS", "22"),
            sem("Tributo - GARE SP DR", "23"),
            sem("Tributo - GARE SP ITCMD", "24"),
            sem("Tributo - IPVA SP, RS e MG", "25"),
            sem("Tributo - LICENCIAMENTO SP, RS e MG", "26"),
            sem("Tributo - DPVAT SP, RS e MG", "27"),
            sem("Liquidação de Títulos do Próprio Banco", "30"),
            sem("Liquidação de Títulos outros Bancos", "31"),
            sem("Ordem de Crédito por Teleprocessamento - OCT", "35"),
        }};
    // The saved bank is restored between the common and the entry's effects, so an entry still has
    // the last word.
    l.bancoFornecedorSalvo = true;
    // Without this flag the observacao marks of the entries have no effect.
    l.avisaObservacao = true;
    return l;
}

ListaModalidade pagfor() {
    // No common effects: a choice writes the code and the text and then just what its entry names.
    // The bank number is also that of bradescoCnab240, so this list is reached through ListaPagFor
    // or its control's name and not by bank.
    return {237,
            "DBComboBox1",
            {},
            {
                {"Crédito Conta Corrente", "01", junta({limpa({"INSTRUCAO"}), ins("TIPO_DOCUMENTO", "05")})},
                {"Cheque OP - Ordem Pagamento", "02", {}},
                {"DOC - Documento Ordem de Crédito", "03", {}},
                {"Crédito Conta Corrente Real Time", "05", {}},
                {"TED CIP", "07", ins("CAMPO_LIVRE", "C")},
                {"TED STR", "08", {}},
                {"Título de Terceiro (Boleto Bancário)", "31", {}},
                {"Rastreamento de Titulo (DDA)", "30", {}},
            }};
}

// Bradesco in the CNAB 240 layout. The texts are stored in DESCRICAO_MODALIDADE as they stand,
// most with a trailing tab (three with a blank before it): the row's stored description selects
// its entry only when it matches byte for byte. The combo holds them in this order, never sorted.
ListaModalidade bradescoCnab240() {
    // The entries are addressed by position, so inserting or moving one must go together with the
    // combo's items.
    ListaModalidade l{
        237,
        "DBCBFormaLancamentoBradesco",
        junta({tipoPessoa(), ins("TIPO_CONTRIBUINTE", 2), ins("FINALIDADE_DOC", "01")}),
        {
            {"Cadastro de favorecidos \t", "99", {}},
            {"Cartão Salário\t", "04", {}},
            {"Cheque Pagamento / Administrativo\t", "02", contaFornecedor()},
            {"Crédito em Conta Corrente\t", "01", {}},
            {"Crédito em Conta Poupança\t", "05", {}},
            {"Débito em Conta Corrente\t", "50", {}},
            {"Depósito Judicial em Conta Corrente\t", "71", {}},
            {"Depósito Judicial em Poupança\t", "72", {}},
            {"DOC/TED\t", "03", {}},
            {"Extrato de Conta Corrente\t", "40", {}},
            {"Extrato de Conta Investimento\t", "73", {}},
            {"Extrato para Gestão de Caixa\t", "70", {}},
            {"Liquidação de Títulos do Próprio Banco", "30", {}},
            {"OP à Disposição\t", "10", {}},
            {"Pagamento com Autenticação\t", "20", {}},
            {"Pagamento de Contas e Tributos com Código de Barras\t", "11", {}},
            {"Pagamento de Títulos de Outros Bancos", "31", {}},
            {"Pix QR-CODE", "47", junta({acao(Acao::SubpaginaPix), bancoEConta(), limpa({"TIPO_CHAVE", "CHAVE_PIX"})})},
            {"Pix Transferência", "45",
             junta({acao(Acao::DefaultsPix), acao(Acao::SubpaginaPix), bancoEConta(), limpa({"PIX_QRCODE"})})},
            {"TED - Mesma Titularidade \t", "43", {}},
            {"TED - Outra Titularidade \t", "41", {}},
            {"TED para Transferência de Conta Investimento\t", "44", {}},
            {"Tributo - DARF Normal\t", "16", {}},
            {"Tributo - DARF Simples\t", "18", {}},
            {"Tributo - DARJ\t", "21", {}},
            {"Tributo - DPVAT\t", "27", {}},
            {"Tributo - GARE-SP DR\t", "23", {}},
            {"Tributo - GARE-SP ICMS\t", "22", {}},
            {"Tributo - GARE-SP ITCMD\t", "24", {}},
            {"Tributo - GPS (Guia da Previdência Social)\t", "17", {}},
            {"Tributo - IPTU - Prefeituras\t", "19", {}},
            {"Tributo - IPVA\t", "25", {}},
            {"Tributo - Licenciamento\t", "26", {}},
        }};
    // Code "16" alone keeps the INSS columns; the common effects above don't clear them.
    l.inssFicaPara = "16";
    // The SubpaginaPix action copies this name into the result, so entries "45" and "47" bring up
    // the sub-page and the others leave the result's field unset.
    l.subpaginaPix = "TabPix";
    return l;
}

// HSBC: the credit entries take the HSBC bank when none is set (then the credit bank field's exit
// runs), the collection entries act on the collection page's bank field. The INSS parameter
// survives only the federal-tax entry. The blank entry does nothing at all.
ListaModalidade hsbc() {
    // The effect's coluna holds a screen field here, not a column of the row: executa returns it
    // as saidaCampo and works on CODIGO_BANCO_FORNECEDOR itself. The 399 travels as the value to
    // set or to remove.
    auto banco = [](Acao a, const char* campo) { return Efeitos{{Efeito::Tipo::Acao, campo, 399, Quando::Sempre, a}}; };
    const Efeitos credito = banco(Acao::BancoPadrao, "DBEdit6");
    // Written by both collection entries; "30" then fills an empty bank, while "31" has first
    // removed 399, as those titles belong to other banks.
    const Efeitos cobranca = junta({def("TIPO_CONTA", 1), def("FINALIDADE_DOC", 1)});
    EntradaModalidade branco{" ", "", {}};
    // Checked by EscolheModalidade before its first write, so not even the blank text or the empty
    // code reaches the row.
    branco.inerte = true;
    // INSS is cleared entry by entry instead of in the common effects, because "34" must leave it
    // alone. The blank entry stands last, at index 8.
    return {399,
            "DBComboBox2",
            {},
            {
                {"Crédito Conta Corrente", "01", junta({ins("TIPO_CONTA", 1), credito, inss()})},
                {"Crédito Administrativo", "02", junta({credito, inss()})},
                {"DOC - Documento de Crédito", "03", inss()},
                {"Crédito em Conta Poupança", "05", junta({def("TIPO_CONTA", 2), credito, inss()})},
                {"Emissão de Cheque Salário", "07", junta({credito, inss()})},
                {"Arrecadação de Tributos Federais", "34", junta({def("FINALIDADE_DOC", 95), credito})},
                {"Liquidação de Títulos em Carteira de Cobrança no HSBC", "30",
                 junta({cobranca, banco(Acao::BancoPadrao, "DBEdit13"), inss()})},
                {"Liquidação de Títulos em Carteira em outros Bancos", "31",
                 junta({banco(Acao::LimpaBanco, "DBEdit13"), cobranca, inss()})},
                branco,
            }};
}

// Null, empty text and exactly "0" count as no FGTS; the test is on the text, not on a number.
bool fgtsZeroOuVazio(const text::Variant& v) {
    const std::string t = v.toString();
    return v.isNull() || t.empty() || t == "0";
}

}  // namespace

std::vector<const ListaModalidade*> ListasModalidade() {
    // Built once, on the first call. The vector is made anew each time, but its pointers lead to
    // these same objects and stay valid until the program ends. ListaPagFor is left out, as it
    // shares bank 237 with bradescoCnab240.
    static const ListaModalidade listas[] = {brasil(),   santander(),       itau(), real(), unibanco(),
                                             citibank(), bradescoCnab240(), hsbc()};
    std::vector<const ListaModalidade*> v;
    for (const ListaModalidade& l : listas) v.push_back(&l);
    return v;
}

const ListaModalidade& ListaPagFor() {
    // A single object, so the pointer that ListaDoControle returns to it stays valid.
    static const ListaModalidade l = pagfor();
    return l;
}

// Callers must expect null, both for an unknown bank and for 237.
const ListaModalidade* ListaDoBanco(double banco) {
    // Two lists carry this number, so the bank alone can't decide. Without this line the loop
    // would return the CNAB 240 list for PagFor rows as well.
    if (banco == 237) return nullptr;
    for (const ListaModalidade* l : ListasModalidade())
        if (l->banco == banco) return l;
    return nullptr;
}

// Tells the two Bradesco lists apart, since their controls differ. An unknown name gives null.
const ListaModalidade* ListaDoControle(const std::string& controle) {
    // Asked first and separately because ListasModalidade does not contain this list.
    if (controle == ListaPagFor().controle) return &ListaPagFor();
    for (const ListaModalidade* l : ListasModalidade())
        if (l->controle == controle) return l;
    return nullptr;
}

// Serves the lists with inssFicaPara, whose clearing depends on the code and not on an entry's
// effects.
const std::vector<std::string>& ColunasInss() {
    static const std::vector<std::string> c{"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS",
                                            "DESCRICAO_PARAMETRO_PAG_INSS"};
    return c;
}

namespace {

// Runs the effects in order, each on the row as the previous one left it. It is called twice for
// one choice with the same result object, so a field set by both runs keeps the later value. The
// list is needed only for the name of its PIX sub-page.
void executa(const ListaModalidade& lista, const Efeitos& efeitos, Linha& linha, EstadoLinha estado,
             ConsultasModalidade& consultas, ResultadoEscolha& r) {
    const bool inserindo = estado == EstadoLinha::Insercao;
    for (const Efeito& e : efeitos) {
        // A row being edited or merely shown skips these; effects without the condition run in any
        // state, as the state is not tested elsewhere here.
        if (e.quando == Quando::Inserindo && !inserindo) continue;
        switch (e.tipo) {
        case Efeito::Tipo::Define: linha.define(e.coluna, e.valor); break;
        case Efeito::Tipo::Limpa: linha.limpa(e.coluna); break;
        case Efeito::Tipo::Acao:
            switch (e.acao) {
            case Acao::Nenhuma: break;
            case Acao::FinalidadeFgts:
                // With PAGAMENTO_FGTS null or "0" the purpose becomes "98"; with "150" it becomes
                // "22".
                linha.define("FINALIDADE_DOC", fgtsZeroOuVazio(linha.valor("PAGAMENTO_FGTS")) ? "98" : "22");
                break;
            case Acao::DefaultsPix:
                // Each column is judged by itself: a key typed by the user stays, and the supplier
                // is asked only for what is empty.
                for (const char* c : {"CHAVE_PIX", "TIPO_CHAVE"})
                    if (linha.vazio(c)) linha.define(c, consultas.campoFornecedor(c));
                break;
            case Acao::SubpaginaPix: r.subpaginaAtiva = lista.subpaginaPix; break;
            case Acao::BancoSantander:
                // Compared as a number: a text column's "033" and a number column's 33 agree.
                if (linha.numero("CODIGO_BANCO_FORNECEDOR") != 33) {
                    // The message goes with the correction: a row already at 33 gets neither.
                    r.mensagemSantander = true;
                    linha.define("CODIGO_BANCO_FORNECEDOR", 33);
                }
                break;
            case Acao::BancoPadrao:
                // A payee bank that is already filled in is respected, even when it is not 399.
                if (linha.vazio("CODIGO_BANCO_FORNECEDOR")) linha.define("CODIGO_BANCO_FORNECEDOR", e.valor);
                // Reported even when nothing was written, so the field's exit runs for any entry
                // with this action.
                r.saidaCampo = e.coluna;
                break;
            case Acao::LimpaBanco:
                // Removes the bank only when it is the list's own: 399 is cleared, 237 stays. Both
                // sides are compared as whole numbers, whatever type the column has.
                if (linha.numero("CODIGO_BANCO_FORNECEDOR") == static_cast<long long>(e.valor.toDouble()))
                    linha.limpa("CODIGO_BANCO_FORNECEDOR");
                r.saidaCampo = e.coluna;
                break;
            case Acao::TipoPessoaPadrao:
                // Derived from the document on the row at this moment, so the document has to be
                // there before the modality is chosen.
                linha.define("TIPO_PESSOA_FAVORECIDO", TipoPessoaDoDocumento(linha.texto("CNPJ_CPF_FAVORECIDO")));
                break;
            }
            break;
        }
    }
}

}  // namespace

// An index outside the entries, such as -1, counts as a choice without an entry: code and text
// stay as they are, but the common effects, the list's semEntrada and the closing steps still run.
ResultadoEscolha EscolheModalidade(const ListaModalidade& lista, int indice, Linha& linha, EstadoLinha estado,
                                   ConsultasModalidade& consultas) {
    ResultadoEscolha r;
    // The size is cast to int so that a negative index is not compared as a huge unsigned number.
    const bool escolhida = indice >= 0 && indice < int(lista.entradas.size());
    const EntradaModalidade* entrada = escolhida ? &lista.entradas[std::size_t(indice)] : nullptr;
    if (entrada && entrada->inerte) return r;
    // Has to be read before the first effect; it is the reference for the name refresh at the end.
    const text::Variant bancoAntes = linha.valor("CODIGO_BANCO_FORNECEDOR");
    if (entrada) {
        linha.define("DESCRICAO_MODALIDADE", entrada->texto);
        // Written ahead of the effects and of the INSS test below, which reads the code back from
        // the row.
        linha.define("MODALIDADE_PAGAMENTO", entrada->codigo);
    }
    executa(lista, lista.antes, linha, estado, consultas, r);
    // Index 0 is left out; in the one list with this flag, Santander's, it is entry "01", whose
    // own action decides the bank. Index -1 passes the test. The row must also be open for editing
    // and already carry this list's bank as its modality bank.
    if (lista.bancoFornecedorSalvo && estado != EstadoLinha::Consulta && indice != 0 &&
        linha.numero("CODIGO_BANCO_MODALIDADE") == lista.banco)
        if (const std::optional<text::Variant> banco = consultas.bancoFornecedorSalvo()) {
            // No result leaves the bank alone, whereas a result holding null empties both the bank
            // and its name, without a name lookup.
            linha.define("CODIGO_BANCO_FORNECEDOR", *banco);
            linha.define("BANCO_CREDITO", banco->isNull() ? text::Variant() : consultas.nomeBanco(*banco));
        }
    // Comes after the restored bank, so effects that set or clear the bank prevail over the saved
    // one.
    executa(lista, entrada ? entrada->efeitos : lista.semEntrada, linha, estado, consultas, r);
    // Without a chosen entry the code tested is the one the row already had. Running after the
    // effects means that no effect can bring the columns back.
    if (!lista.inssFicaPara.empty() && linha.texto("MODALIDADE_PAGAMENTO") != lista.inssFicaPara)
        for (const std::string& c : ColunasInss()) linha.limpa(c);
    // The name beside the payee's bank is that bank's, whichever effect set the code.
    const text::Variant banco = linha.valor("CODIGO_BANCO_FORNECEDOR");
    // Compares start and end, not each step, so a bank cleared and set back to the same value
    // costs no lookup and keeps its name.
    if (!(banco == bancoAntes))
        linha.define("BANCO_CREDITO",
                     linha.vazio("CODIGO_BANCO_FORNECEDOR") ? text::Variant() : consultas.nomeBanco(banco));
    r.abaEscondida = lista.abaEscondida;
    // The title's observation is asked for last, when the list warns, an entry is chosen and that
    // entry is marked; at Santander "11" may warn and "03" does not.
    if (lista.avisaObservacao && entrada && !entrada->observacao && !consultas.observacaoTitulo().empty())
        r.avisoObservacao = true;
    return r;
}

}  // namespace modalidade
