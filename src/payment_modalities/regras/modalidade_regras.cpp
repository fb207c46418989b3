/*
 * Decides whether a payment row may be saved, what must be cleared or filled in on it, and which
 * amounts the screen opens with. VerificaAntesDeGravar drives the save: it tidies the row, runs
 * the checks of the paying bank, then the amount limits, then the rules between payer and payee
 * bank, and stops at the first refusal. Checks return an optional Recusa, where nullopt means that
 * the row passed. Row data is read through Linha, whose vazio and numero settle what counts as
 * empty and as a number for the checks. The remaining functions are separate helpers for the
 * opening amounts, the columns to clear on display and the SQL text of lookup lists. No mutable
 * state is kept between calls: the statics are constant tables.
 */
#include "modalidade_regras.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>

#include "U_RotinasBancarias.h"
#include "platform/text/format.h"

namespace modalidade {

namespace {

// A std::string and not a literal, because the messages join it with + to a literal and two
// literals can't be added.
const std::string kQuebra = "\n";

bool em(long long v, std::initializer_list<long long> lista) {
    return std::find(lista.begin(), lista.end(), v) != lista.end();
}
bool emTexto(const std::string& v, std::initializer_list<const char*> lista) {
    return std::any_of(lista.begin(), lista.end(), [&](const char* c) { return v == c; });
}
// Trims spaces only, not tabs or line breaks. A text made only of spaces gives an empty string,
// which the callers use as their test for blank.
std::string apara(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}
// A number compared with a number: a text that is no whole number matches none.
bool numeroIgual(const Linha& l, const std::string& c, long long v) {
    const auto n = l.numero(c);
    return n && *n == v;
}
// An empty or non-numeric column gives false, so a caller that writes !numeroEm(...) treats such a
// row as outside the list and still runs its check.
bool numeroEm(const Linha& l, const std::string& c, std::initializer_list<long long> lista) {
    const auto n = l.numero(c);
    return n && em(*n, lista);
}

// Builds a warning that may name a screen control to focus; erro below never names one. The column
// member of Recusa stays at its default here, so refusals that point to a column are built by
// hand.
Recusa aviso(std::string m, std::string foco = {}) { return {std::move(m), Caixa::Aviso, std::move(foco)}; }
Recusa erro(std::string m) { return {std::move(m), Caixa::Erro, {}}; }

// Pads "1" to "01" and "2" to "02" and leaves other values alone, so calling it again on the same
// row changes nothing.
void contaDoisDigitos(Linha& l) {
    const std::string t = l.texto("TIPO_CONTA");
    if (t == "1" || t == "2") l.define("TIPO_CONTA", "0" + t);
}

enum class Variante { B, I };

// Checks a PIX row (modality 45) and normalizes it on the way: the account type is padded and a
// document key loses its punctuation. These edits stay on the row even when a later check refuses
// it. The format checks come before the required-field check, so a badly formed key is reported
// ahead of a missing FINALIDADE_DOC.
std::optional<Recusa> verificaPix(Linha& l, Variante v) {
    if (!l.vazio("TIPO_CHAVE") && l.vazio("CHAVE_PIX"))
        return aviso("O tipo de chave está marcado, necessário informar a chave pix.");
    if (v == Variante::I) contaDoisDigitos(l);
    const std::string tipo = l.texto("TIPO_CHAVE");
    // A CPF or CNPJ key is the document without its punctuation.
    if (tipo == "03" && !l.vazio("CHAVE_PIX")) l.define("CHAVE_PIX", DocumentoSemPontuacao(l.texto("CHAVE_PIX")));
    // Read again after the define above, so that the length test counts the key without
    // punctuation: 123.456.789-09 has 14 characters as typed but 11 once stripped.
    const std::string chave = l.texto("CHAVE_PIX");
    // The only format test for an e-mail key is the presence of an @. An empty key can't get here
    // with a type set, since the first check refuses it.
    if (tipo == "02" && chave.find('@') == std::string::npos)
        return erro("O padrão do Tipo Chave E-mail está incorreto" + kQuebra + "Favor verificar.");
    if (tipo == "03") {
        const std::size_t n = apara(chave).size();
        if (n != 14 && n != 11)
            return erro("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!" + kQuebra + "Favor verificar.");
    }
    if (v == Variante::B) {
        contaDoisDigitos(l);
        if (l.vazio("TIPO_CHAVE") || l.vazio("TIPO_CONTA") || l.vazio("FINALIDADE_DOC"))
            return aviso(
                "Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios para a "
                "modalidade 45." +
                kQuebra + "Favor Verificar!");
    } else if (l.vazio("TIPO_CHAVE") || l.vazio("FINALIDADE_DOC")) {
        return aviso("Os Campos: Tipo de Chave, Chave Pix e Tipo de serviço são obrigatórios para a modalidade 45." +
                     kQuebra + "Favor Verificar!");
    }
    return std::nullopt;
}

// Same split as verificaPix, for modality 47: both variants need the QR code and FINALIDADE_DOC,
// and B needs TIPO_CONTA as well. The account type is padded for both before anything is refused.
std::optional<Recusa> verificaQr(Linha& l, Variante v) {
    contaDoisDigitos(l);
    if (v == Variante::B) {
        if (l.vazio("PIX_QRCODE") || l.vazio("TIPO_CONTA") || l.vazio("FINALIDADE_DOC"))
            return aviso(
                "Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 47." +
                kQuebra + "Favor Verificar!");
    } else if (l.vazio("PIX_QRCODE") || l.vazio("FINALIDADE_DOC")) {
        return aviso("Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade 47." + kQuebra +
                     "Favor Verificar!");
    }
    return std::nullopt;
}

// The three refusals of a boleto paid by its barcode.
std::optional<Recusa> verificaBoleto(const Linha& l) {
    // A date column holding zero counts as not filled in. The emptiness test comes first, so the
    // numeric conversion is reached only when there is a value.
    auto vazioOuZero = [&](const char* c) { return l.vazio(c) || l.valor(c).toDouble() == 0; };
    if (l.vazio("CODIGO_BARRA_BOLETO"))
        return erro("Atenção! É obrigatório o preenchimento do código de barras. Por favor verique.");
    if (vazioOuZero("DATA_VENCIMENTO_BOLETO"))
        return erro("Atenção! É obrigatório o preenchimento da data vencimento Por favor verique.");
    if (vazioOuZero("DATA_PAGAMENTO_BOLETO"))
        return erro("Atenção! É obrigatório o preenchimento da data pagamento Por favor verique.");
    return std::nullopt;
}

}  // namespace

// Built on the first call and returned by reference, so callers share one list and its order is
// the same for the whole run.
const std::vector<std::string>& colunas() {
    static const std::vector<std::string> c{"ID_TITULO_PAGAR_MODALIDADE",
                                            "SEQUENCIAL_TITULO_PAGAR",
                                            "VALOR",
                                            "MODALIDADE_PAGAMENTO",
                                            "RAZAO_SOCIAL_FAVORECIDO",
                                            "TIPO_PESSOA_FAVORECIDO",
                                            "CNPJ_CPF_FAVORECIDO",
                                            "CODIGO_BANCO_FORNECEDOR",
                                            "CODIGO_AGENCIA_FORNECEDOR",
                                            "DIGITO_AGENCIA_FORNECEDOR",
                                            "CONTA_CORRENTE_FORNECEDOR",
                                            "DIGITO_CONTA_FORNECEDOR",
                                            "TIPO_DOCUMENTO",
                                            "CAMPO_LIVRE",
                                            "FINALIDADE_DOC",
                                            "TIPO_CONTA",
                                            "INSTRUCAO",
                                            "CARTEIRA",
                                            "VALOR_DOCUMENTO",
                                            "FATOR_VENCIMENTO",
                                            "CODIGO_BANCO",
                                            "CODIGO_EMPRESA_LOCAL",
                                            "DIGITO_CODIGO_BARRA",
                                            "NOSSO_NUMERO",
                                            "HORA_CONSULTA_SALDO",
                                            "CODIGO_BANCO_MODALIDADE",
                                            "CODIGO_COMPENSACAO",
                                            "ID_PARAMETRO_PAGAMENTO_INSS",
                                            "DESCRICAO_MODALIDADE",
                                            "TIPO_CONTRIBUINTE",
                                            "ID_CONTRIBUINTE",
                                            "NOME_CONTRIBUINTE",
                                            "CODIGO_RECEITA_TRIBUTO",
                                            "NUMERO_REFERENCIA_TRIBUTO",
                                            "CODIGO_DIVIDA_ATIVA",
                                            "INSCRICAO_ESTADUAL",
                                            "NUMERO_PARCELA_NOTIFICACAO",
                                            "EXERCICIO",
                                            "RENAVAM",
                                            "UNIDADE_FEDERATIVA",
                                            "CODIGO_MUNICIPIO",
                                            "PLACA",
                                            "VALOR_RECEITA_BRUTA_ACUMULADA",
                                            "PAGAMENTO_FGTS",
                                            "ID_FGTS",
                                            "NUMERO_LACRE_CONECT_SOCIAL",
                                            "DIGITO_LACRE_CONECT_SOCIAL",
                                            "CODIGO_FILIAL",
                                            "LINHA_DIGITAVEL_BOLETO",
                                            "VALOR_HONORARIO",
                                            "CODIGO_INDICE",
                                            "CODIGO_BARRA_BOLETO",
                                            "VALOR_OUTRAS_ENTIDADES",
                                            "ID_TIPO_CODBAR",
                                            "NOVO_RENAVAM",
                                            "CODIGO_RASTREAMENTO",
                                            "RECONHECIMENTO_DIVIDA",
                                            "CODIGO_MOTIVO_ALEGACAO",
                                            "MOEDA",
                                            "DATA_VENCIMENTO_BOLETO",
                                            "DATA_PAGAMENTO_BOLETO",
                                            "RAZAO_SOCIAL_PAGADOR",
                                            "TIPO_PESSOA_PAGADOR",
                                            "CNPJ_CPF_PAGADOR",
                                            "RAZAO_SOCIAL_SACADOR",
                                            "TIPO_PESSOA_SACADOR",
                                            "CNPJ_CPF_SACADOR",
                                            "TIPO_CHAVE",
                                            "CHAVE_PIX",
                                            "PIX_QRCODE",
                                            "INDICATIVO_FORMA_PAGAMENTO",
                                            "COMP_TIPO_SERVICO",
                                            "FINALIDADE_TED"};
    return c;
}

// None of these names appears in colunas(). The rules still touch some of them: saving can clear
// CODIGO_PARAMETRO_PAG_INSS and DESCRICAO_PARAMETRO_PAG_INSS, and the display list can name
// BANCO_CREDITO, so a row has to accept both sets of names.
const std::vector<std::string>& colunasDerivadas() {
    static const std::vector<std::string> c{"BANCO_CREDITO",
                                            "BANCO_MODALIDADE",
                                            "LEIAUTE_PAGFOR",
                                            "CODIGO_PARAMETRO_PAG_INSS",
                                            "DESCRICAO_PARAMETRO_PAG_INSS",
                                            "VALOR_TOTAL_LIQUIDADO",
                                            "VALOR_TOTAL_REJEITADO",
                                            "VALOR_TOTAL_LANCADO",
                                            "LINHA_DIGITAVEL_BLOCO1",
                                            "LINHA_DIGITAVEL_BLOCO2",
                                            "LINHA_DIGITAVEL_BLOCO3",
                                            "LINHA_DIGITAVEL_BLOCO4"};
    return c;
}

// A number is never empty, not even 0, and a text of spaces is not empty either. Checks that must
// refuse zero or blanks therefore add their own test next to this one.
bool Linha::vazio(const std::string& coluna) const {
    const text::Variant v = valor(coluna);
    return v.isNull() || (!v.isNumber() && v.toString().empty());
}

// Gives the column as a whole number whether it is held as a number or as text, so 45, "45" and "
// 045 " all give 45. Null, empty and unreadable values give nullopt, which compares unequal to any
// number; many conditions below rely on that.
std::optional<long long> Linha::numero(const std::string& coluna) const {
    const text::Variant v = valor(coluna);
    if (v.isNull()) return std::nullopt;
    // The fraction is cut off, not rounded: 45.9 gives 45.
    if (v.isNumber()) return static_cast<long long>(v.toDouble());
    const std::string t = apara(v.toString());
    long long n = 0;
    const auto [fim, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    // The whole trimmed text must be consumed: "12a" stops at the a and is refused, as are "+5",
    // whose plus sign from_chars does not accept, and a value too large for long long.
    if (t.empty() || ec != std::errc() || fim != t.data() + t.size()) return std::nullopt;
    return n;
}

// A column that isn't in the map reads as null, so vazio is true for it and numero gives nullopt
// instead of failing.
text::Variant LinhaMapa::valor(const std::string& coluna) const {
    const auto it = valores.find(coluna);
    return it == valores.end() ? text::Variant() : it->second;
}

// The number of decimals is narrowed to eight bits before the call, so it must lie between 0 and
// 255.
double ArredondaValor(int decimais, double valor) {
    return ArredondaDecimais(static_cast<std::uint8_t>(decimais), valor);
}

// Goes through text with two decimals and back. Two amounts that print alike become the same
// double, which lets the caller compare them with != directly.
double DuasCasas(double valor) { return text::strToFloat(text::formatFloat("0.00", valor)); }

// Passes when checking is switched off, or when both the payee's name and document are blank. As
// soon as one of them is filled in the document must be valid, so a name without a document is
// refused. Only "J" is tested as a CNPJ; any other person type, including an empty one, is tested
// as a CPF.
std::optional<Recusa> ValidaCpfCnpjFavorecido(const Linha& l, bool validar) {
    if (!validar) return std::nullopt;
    const std::string doc = l.texto("CNPJ_CPF_FAVORECIDO");
    if (apara(l.texto("RAZAO_SOCIAL_FAVORECIDO")).empty() && apara(doc).empty()) return std::nullopt;
    if (l.texto("TIPO_PESSOA_FAVORECIDO") == "J") {
        if (doc.empty() || !CnpjValido(doc)) return erro("CNPJ do Favorecido inválido !");
    } else if (doc.empty() || !CpfValido(doc)) {
        return erro("CPF do Favorecido inválido !");
    }
    return std::nullopt;
}

// Only the length decides: 14 characters after stripping give "J", and everything else, an empty
// document included, gives "F". The check digits are not looked at.
std::string TipoPessoaDoDocumento(std::string_view documento) {
    return DocumentoSemPontuacao(documento).size() == 14 ? "J" : "F";
}

// Tells whether a modality credits the payee's account, which makes bank, agency and account
// mandatory in VerificaContaFavorecido. The PIX case is settled before the bank is read, so it
// holds even with no paying bank. Otherwise an unreadable or unlisted bank gives false.
bool PagaEmConta(const text::Variant& bancoModalidade, std::string_view leiautePagfor,
                 std::string_view modalidade, std::string_view tipoChave) {
    // A PIX by bank data is paid to exactly the row's account, at any bank.
    if (modalidade == "45" && tipoChave == "05") return true;
    // A one-column row is made just to reuse Linha::numero, so the bank code is read by the same
    // rules whether it arrives as a number or as text.
    const LinhaMapa l{{"B", bancoModalidade}};
    const std::optional<long long> banco = l.numero("B");
    if (!banco) return false;
    // Per bank its codes of a credit in account, a DOC and a TED (each bank's own scheme).
    struct Codigos {
        // The bank is compared as a number but the codes as text, because some banks use letters
        // ("TED" at 422) or three digits ("071" at 745). A modality "1" therefore does not match
        // "01".
        long long banco;
        std::initializer_list<const char*> codigos;
    };
    static const Codigos kPorBanco[] = {
        {1, {"01", "03", "05"}},
        {33, {"01", "03", "05"}},
        {41, {"01", "03", "05", "41", "43"}},
        {341, {"01", "03", "05", "06", "07", "41", "43"}},
        {356, {"01", "03", "41", "43"}},
        {399, {"01", "03", "05"}},
        {409, {"01", "02"}},
        {422, {"CC", "DOC", "TED"}},
        {637, {"01", "03", "05", "41", "43", "44"}},
        {745, {"071", "072", "083"}},
        {756, {"01", "03", "05", "41", "43"}},
    };
    const std::string m(modalidade);
    // This bank is kept out of the table because its codes depend on the layout: "07" and "08"
    // credit an account only outside CNAB 240, and "41", "43" and "44" only within it.
    if (*banco == 237)
        return leiautePagfor == "CNAB 240" ? emTexto(m, {"01", "03", "05", "41", "43", "44"})
                                           : emTexto(m, {"01", "03", "05", "07", "08"});
    for (const Codigos& c : kPorBanco)
        if (c.banco == *banco)
            return std::any_of(c.codigos.begin(), c.codigos.end(), [&](const char* x) { return m == x; });
    return false;
}

// Does nothing for modalities that don't pay into an account. Otherwise the columns are tested in
// the order bank, agency, account, and the refusal carries the first missing one, so the caller
// can point to it.
std::optional<Recusa> VerificaContaFavorecido(const Linha& l, std::string_view leiautePagfor) {
    if (!PagaEmConta(l.valor("CODIGO_BANCO_MODALIDADE"), leiautePagfor, l.texto("MODALIDADE_PAGAMENTO"),
                     l.texto("TIPO_CHAVE")))
        return std::nullopt;
    for (const char* c : {"CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR"}) {
        // A bank 0 names no bank.
        const bool vazio = l.vazio(c) || apara(l.texto(c)).empty() ||
                           (std::string_view(c) == "CODIGO_BANCO_FORNECEDOR" && l.numero(c) == 0);
        if (vazio)
            return Recusa{"Atenção! Esta modalidade de pagamento credita na conta do favorecido: é obrigatório "
                          "informar o banco, a agência e a conta corrente do favorecido.",
                          Caixa::Aviso, {}, c};
    }
    return std::nullopt;
}

// What is still left for a new row: the updated value less the rows not yet written off. With 1000
// updated, 700 in rows and 200 of that written off, the result is 1000 - (700 - 200) = 500. It is
// not held at zero, so it turns negative when the rows exceed the value.
double ValorNovaLinha(double valorAtualizado, const TotaisModalidade& t) {
    return valorAtualizado - (t.valorTotal - t.valorModalidadeBaixada);
}

// The title's total as it would stand after saving. With 700 in rows, 200 of it written off and a
// new value of 400, an insert gives 900. Editing a row stored at 300 that counts in the totals
// gives 600, since its old value would otherwise be counted twice.
double TotalComLinha(const ContextoGravacao& ctx, double novoValor, const TotaisModalidade& t) {
    double total = t.valorTotal - t.valorModalidadeBaixada + novoValor;
    // A rejected or paid row never counted in the totals: nothing of it to take back.
    if (!ctx.inserindo && ctx.gravadoConta) total -= ctx.valorGravado;
    return total;
}

// Runs the save checks in a fixed order and returns the first refusal, or nullopt when the row may
// be saved. The row is edited as it goes (document, PIX key, check digits, barcode, bank code),
// and a refusal does not undo earlier edits. Later steps depend on earlier ones: the stripped
// document is what the payee check sees, and the account check runs only once a paying bank is
// known to be filled in.
std::optional<Recusa> VerificaAntesDeGravar(Linha& l, const ContextoGravacao& ctx) {
    const std::string banco = "CODIGO_BANCO_MODALIDADE", modalidade = "MODALIDADE_PAGAMENTO";
    const std::optional<long long> codigoBanco = l.numero(banco);
    // -1 stands for no readable bank. It matches none of the branches below, so such a row skips
    // the bank's own checks.
    const long long b = codigoBanco.value_or(-1);
    // Wrapped in a lambda because the point at which the payee's document is checked, and whether
    // it is checked at all, differs per bank.
    auto favorecido = [&] { return ValidaCpfCnpjFavorecido(l, ctx.validarCnpjCpf); };

    // The payee's document as the bank takes it: a punctuated CPF or CNPJ without its punctuation.
    if (!l.vazio("CNPJ_CPF_FAVORECIDO")) {
        const std::string doc = l.texto("CNPJ_CPF_FAVORECIDO");
        const std::string semPontuacao = DocumentoSemPontuacao(doc);
        if (semPontuacao != doc) {
            // A document made only of punctuation strips to nothing; the column is then cleared
            // instead of being given an empty text.
            if (semPontuacao.empty()) l.limpa("CNPJ_CPF_FAVORECIDO");
            else l.define("CNPJ_CPF_FAVORECIDO", semPontuacao);
        }
    }

    // 1. The paying bank's own checks.
    std::optional<Recusa> r;
    if (b == 237) {
        // PIX and QR checks come before the payee check here, while bank 341 does it the other way
        // round. With several faults on a row, the order decides which message the user sees.
        if (numeroIgual(l, modalidade, 45)) r = verificaPix(l, Variante::B);
        else if (numeroIgual(l, modalidade, 47)) r = verificaQr(l, Variante::B);
        if (!r) r = favorecido();
    } else if (b == 399) {
        // The exemption here depends on FINALIDADE_DOC and not on the modality, as it does for the
        // other banks in this chain.
        if (!numeroIgual(l, "FINALIDADE_DOC", 22)) r = favorecido();
    } else if (b == 1) {
        // The listed modalities skip the payee's document check. The comparison is numeric, so a
        // modality that isn't a whole number is not exempt and gets checked.
        if (!numeroEm(l, modalidade, {11, 16, 17, 18, 21, 22, 23, 24})) r = favorecido();
    } else if (b == 275) {
        if (!numeroEm(l, modalidade, {16, 17, 18, 22, 23, 24, 25, 26, 27})) r = favorecido();
    } else if (b == 409) {
        if (!numeroEm(l, modalidade, {5, 6, 7})) r = favorecido();
    } else if (b == 341) {
        // 45 and 47 are not among the exempt codes, so a PIX or QR row must pass the payee check
        // first and then its own.
        if (!numeroEm(l, modalidade, {16, 17, 18, 19, 22, 25, 27, 28})) r = favorecido();
        if (!r && numeroIgual(l, modalidade, 45)) r = verificaPix(l, Variante::I);
        if (!r && numeroIgual(l, modalidade, 47)) r = verificaQr(l, Variante::I);
    }
    // Bank 756 has no branch above: its payee check waits until step 10, so amount and account
    // refusals come first for it.
    if (r) return r;

    // 2. The boleto fields of the screen.
    if (ctx.copiaCamposBoleto) ctx.copiaCamposBoleto();

    // 3. The amount: an empty, zero or negative one pays nothing; then the title's limit.
    if (l.vazio("VALOR") || ArredondaValor(2, l.valor("VALOR").toDouble()) <= 0)
        return Recusa{kValorObrigatorio, Caixa::Aviso, {}, "VALOR"};
    // Totals are asked for only once the row has a positive amount. Without a callback a default
    // TotaisModalidade is used.
    const TotaisModalidade totais = ctx.leTotais ? ctx.leTotais() : TotaisModalidade{};
    const double total = TotalComLinha(ctx, l.valor("VALOR").toDouble(), totais);
    // Both sides are rounded to cents so that binary residue can't refuse an exact fit: 0.1 + 0.2
    // is slightly above 0.3 as a double, yet equals it after rounding. Paying exactly the net
    // value is allowed.
    if (ArredondaValor(2, ctx.titulo.valorLiquido) < ArredondaValor(2, total))
        return aviso("O valor a pagar não pode ser maior que o valor do título!", "DBEdit1");

    // 4. The boleto's value against the title's.
    const std::optional<long long> bancoFornecedor = l.numero("CODIGO_BANCO_FORNECEDOR");
    // A document value of zero means there is none to compare, and the check is skipped. Otherwise
    // it must equal one of the title's three values: face, open or updated. Only payee bank 33 is
    // exempt; a row without a payee bank is still checked, because an empty optional differs from
    // 33.
    const double documento = DuasCasas(l.valor("VALOR_DOCUMENTO").toDouble());
    if (bancoFornecedor != 33 && documento > 0 && documento != DuasCasas(ctx.titulo.valor) &&
        documento != DuasCasas(ctx.titulo.valorAberto) && documento != DuasCasas(ctx.titulo.valorAtualizado))
        return aviso(
            "Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!",
            "DBComboBox1");

    // 5. A Bradesco boleto of another bank: the payee's account digits.
    if (bancoFornecedor == 237 && l.texto(modalidade) == "31") {
        const std::string conta = l.texto("CONTA_CORRENTE_FORNECEDOR");
        // The account must be refused before the digits are worked out, since CalculaDVConta is
        // given it as it stands.
        if (conta.find_first_of(".-") != std::string::npos)
            return aviso("Atenção! A Conta Corrente informada(" + conta +
                         ") possui caracteres especiais. Verifique o cadastro de Entidades!");
        // Both check digits are computed from the agency and account, replacing whatever the row
        // held.
        l.define("DIGITO_AGENCIA_FORNECEDOR", CalculaDVConta(l.texto("CODIGO_AGENCIA_FORNECEDOR")));
        l.define("DIGITO_CONTA_FORNECEDOR", CalculaDVConta(conta));
    }

    // 6. The paying bank.
    if (l.vazio(banco)) return erro("É necessário informar o Banco! ");

    // A credit, DOC, TED or PIX by bank data goes to the payee's account: it must be there.
    if ((r = VerificaContaFavorecido(l, ctx.leiautePagfor))) return r;

    // 7. Same bank and other bank.
    const std::string m = l.texto(modalidade);
    // From here on the modality is compared as two-character text, so "1" would not match "01".
    // The rules apply only to paying banks 399 and 409.
    if (b == 399) {
        // An unreadable payee bank differs from b and is refused here. In the opposite rule below
        // it does not equal b, so modality "31" with no payee bank passes.
        if (emTexto(m, {"01", "02", "05", "07", "34", "30"}) && bancoFornecedor != b)
            return aviso("Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco");
        if (emTexto(m, {"03", "31"}) && bancoFornecedor == b)
            return aviso("Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes");
    } else if (b == 409) {
        if (emTexto(m, {"02", "03", "04"}) && bancoFornecedor != 409)
            return aviso("Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!.");
    }

    // 8. Santander keeps a barcode only for the modalities that pay one.
    if (b == 33 && !emTexto(m, {"11", "30", "31"})) l.limpa("CODIGO_BARRA_BOLETO");

    // 9. Bradesco CNAB 240.
    if (b == 237) {
        if (ctx.leiautePagfor == "CNAB 240") {
            // The paying bank is only a default: a CODIGO_BANCO already on the row is kept.
            if (l.vazio("CODIGO_BANCO")) l.define("CODIGO_BANCO", l.valor(banco));
            // Only the CNAB 240 layout checks the barcode and dates of modality "11"; in other
            // layouts the row passes without them.
            if (m == "11") return verificaBoleto(l);
        }
        return std::nullopt;
    }

    // 10. Sicoob.
    if (b != 756) return std::nullopt;
    // The check left out of step 1 for this bank. It applies to every modality here, with no
    // exempt list.
    if ((r = favorecido())) return r;
    if (l.vazio("CODIGO_BANCO")) l.define("CODIGO_BANCO", l.valor(banco));
    if (m == "11")
        if ((r = verificaBoleto(l))) return r;
    // Only modality "16" keeps the tax reference and the INSS parameter. For the others they are
    // cleared, so that values left from an earlier choice of modality aren't saved.
    if (m != "16")
        for (const char* c : {"NUMERO_REFERENCIA_TRIBUTO", "CODIGO_PARAMETRO_PAG_INSS", "DESCRICAO_PARAMETRO_PAG_INSS",
                              "ID_PARAMETRO_PAGAMENTO_INSS"})
            l.limpa(c);
    return std::nullopt;
}

// Works out the amounts and enabled controls when the rows are opened. With a net of 1000 and 200
// written off without a modality, 800 is open; rows worth 500 leave a remainder of 300, so another
// row may be added. Nothing is rounded here.
Abertura AberturaLinhas(double liquidoLocal, double baixasSemModalidade, bool temLinhas, double lancadoMenosRejeitado,
                        bool tituloBaixado, bool gravacaoPermitida) {
    Abertura a;
    a.aberto = liquidoLocal - baixasSemModalidade;
    // Without rows the last amount is ignored, whatever the caller passed, and the remainder
    // equals the open value.
    a.resto = a.aberto - (temLinhas ? lancadoMenosRejeitado : 0.0);
    a.adicionaHabilitado = a.resto > 0;
    a.favorecidoHabilitado = !temLinhas;
    // A settled title or a missing permission leaves gravacao and valorCarteira at their defaults;
    // the amounts and the two enabled flags are set regardless.
    if (!tituloBaixado && gravacaoPermitida) {
        // With no rows the mode is set even when nothing is open, with the amount held at zero.
        // With rows it needs a positive open value, otherwise the defaults remain.
        if (!temLinhas) {
            a.gravacao = Abertura::Gravacao::SemLinhas;
            a.valorCarteira = std::max(a.aberto, 0.0);
        } else if (a.aberto > 0) {
            a.gravacao = Abertura::Gravacao::ComLinhas;
            a.valorCarteira = std::max(a.resto, 0.0);
        }
    }
    return a;
}

// Applies only to paying bank 41 and returns the message to show, or nullopt when there is nothing
// to refuse. Any other bank, or one that can't be read as a number, passes at once.
std::optional<std::string> RecusaBanrisul(const text::Variant& bancoModalidade, std::string_view compensacao,
                                          std::string_view modalidade, std::string_view tipoChave,
                                          std::string_view chave) {
    if (bancoModalidade.isNull() || bancoModalidade.toString().empty()) return std::nullopt;
    LinhaMapa l{{"B", bancoModalidade}};
    if (l.numero("B") != 41) return std::nullopt;
    const bool pix = !modalidade.empty() && std::string_view("45").find(modalidade) != std::string_view::npos;
    // Compensation "009" is accepted only together with PIX, so this is tested before the PIX
    // fields.
    if (compensacao == "009" && !pix)
        return std::string(kSomentePix);
    if (pix) {
        if (tipoChave.empty())
            return std::string(
                "Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"Tipo PIX\" "
                "prenchido! Por favor verifique");
        // Types "01" to "04" need a key, and one made only of spaces counts as missing. Other
        // types, such as "05", pass without one.
        if (emTexto(std::string(tipoChave), {"01", "02", "03", "04"}) && apara(chave).empty())
            return std::string(
                "Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"CHAVE PIX\" "
                "prenchido! Por favor verifique");
    }
    return std::nullopt;
}

// Returns the names of the columns to clear and clears nothing itself. For example, "45" with key
// type "01" gives the six account columns and PIX_QRCODE, "45" with "05" gives only PIX_QRCODE,
// and modalities other than 45 and 47 give an empty list.
std::vector<std::string> ColunasLimpasNaExibicao(bool inserindo, std::string_view modalidade,
                                                 std::string_view tipoChave) {
    // A QR row is cleared only when an existing one is shown; during an insert modality "47"
    // returns nothing. PIX rows are treated alike in both cases. The two flags are never true
    // together.
    const bool pix = modalidade == "45", qr = modalidade == "47" && !inserindo;
    if (!pix && !qr) return {};
    std::vector<std::string> c;
    // A PIX by bank data ("05") is paid to exactly the row's account: it stays.
    if (!(pix && tipoChave == "05"))
        c = {"CODIGO_BANCO_FORNECEDOR",   "BANCO_CREDITO",
             "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
             "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};
    if (pix) c.push_back("PIX_QRCODE");
    if (qr) {
        c.push_back("TIPO_CHAVE");
        c.push_back("CHAVE_PIX");
    }
    return c;
}

// Turns a missing code into 0, using the same idea of empty as Linha::vazio, so empty text never
// reaches the conversion.
double CodigoFavorecido(const text::Variant& v) {
    if (v.isNull() || (!v.isNumber() && v.toString().empty())) return 0;
    return v.toDouble();
}

namespace {

// One row of the lookup list. The type is a single character and is quoted as text in the SQL.
struct CodigoGps {
    int codigo;
    char tipo;
    const char* descricao;
};

// The GPS payment codes by the identifier the form carries: 1 DEBCAD, 2 reference number, 3 CNPJ,
// 6 CEI, 7 NIT/PIS/PASEP, 8 benefit number, 9 the two remaining codes.
const CodigoGps kCodigosGps[] = {
    {1201, '1', "GRC Contribuinte Individual - DEBCAD (Preenchimento exclusivo pelo INSS)"},
    {3204, '1', "GRC Empresa - DEBCAD (Preenchimento exclusivo pelo INSS)"},
    {4006, '1', "Pagamento de Parcelamento - DEBCAD"},
    {6440, '1', "Contribuinte Individual - Débito Parcelado - DEBCAD"},
    {6009, '2', "Débito Parcelado - Número de Referência"},
    {6106, '2', "Débito Confessado - Número de Referência"},
    {6203, '2', "Débito Notificado - Número de Referência"},
    {6300, '2', "Débito Inscrito em Dívida Ativa - Número de Referência"},
    {8001, '2', "Depósito Recursal Administrativo - Número de Referência"},
    {8109, '2', "Depósito Judicial - Número de Referência"},
    {8133, '2', "Depósito Judicial - Parcelamento - Número de Referência"},
    {8141, '2', "Depósito Judicial - Dívida Ativa - Número de Referência"},
    {8150, '2', "Depósito Judicial - Notificação Fiscal - Número de Referência"},
    {8168, '2', "Depósito Judicial - Auto de Infração - Número de Referência"},
    {8176, '2', "Depósito Judicial - Contribuição Retida - Número de Referência"},
    {8206, '2', "Depósito Recursal Judicial - Número de Referência"},
    {8257, '2', "Depósito Judicial - Reclamatória Trabalhista - Número de Referência"},
    {2003, '3', "Empresas Optantes pelo Simples CNPJ"},
    {2011, '3', "Empresas Optantes pelo Simples - Filiais CNPJ"},
    {2100, '3', "Empresas em Geral CNPJ"},
    {2119, '3', "Empresas em Geral - Recolhimento exclusivo para Outras Entidades CNPJ"},
    {2305, '3', "Entidades Filantrópicas com Isenção Total ou Parcial CNPJ"},
    {2402, '3', "Órgãos do Poder Público CNPJ"},
    {2437, '3', "Órgãos do Poder Público - Transportador Autônomo CNPJ"},
    {2445, '3', "Órgãos do Poder Público - Recolhimento exclusivo para Outras Entidades CNPJ"},
    {2500, '3', "Receita Bruta de Espetáculos Desportivos e Patrocínio CNPJ"},
    {2607, '3', "Comercialização da Produção Rural CNPJ"},
    {2615, '3', "Comercialização da Produção Rural - Recolhimento exclusivo para o SENAR CNPJ"},
    {2631, '3', "Contribuição Retida sobre a NF/Fatura da Empresa Prestadora de Serviço CNPJ"},
    {2640, '3', "Contribuição Retida sobre a NF/Fatura da Prestadora de Serviço - Órgão do Poder Público CNPJ"},
    {2909, '3', "Reclamatória Trabalhista CNPJ"},
    {2917, '3', "Reclamatória Trabalhista - Recolhimento exclusivo para Outras Entidades CNPJ"},
    {3000, '3', "ACAL CNPJ"},
    {4103, '3', "Pagamento de Parcelamento CNPJ"},
    {4316, '3', "Parcelamento de Débito - Órgão do Poder Público CNPJ"},
    {5037, '3', "Contribuição Patronal - Associação Desportiva CNPJ"},
    {5045, '3', "Contribuição Patronal - Associação Desportiva - Outras Entidades CNPJ"},
    {5053, '3', "Contribuição sobre a Receita Bruta - Agroindústria CNPJ"},
    {5061, '3', "Contribuição sobre a Receita Bruta - Agroindústria - Outras Entidades CNPJ"},
    {5088, '3', "Contribuição sobre a Receita Bruta - Produtor Rural Pessoa Jurídica CNPJ"},
    {5096, '3', "Contribuição sobre a Receita Bruta - Produtor Rural Pessoa Jurídica - SENAR CNPJ"},
    {5100, '3', "Contribuição sobre a Receita Bruta - Cooperativa de Produção Rural CNPJ"},
    {5118, '3', "Contribuição sobre a Receita Bruta - Cooperativa de Produção Rural - SENAR CNPJ"},
    {5126, '3', "Contribuição Previdenciária sobre a Receita Bruta CNPJ"},
    {5134, '3', "Contribuição Previdenciária sobre a Receita Bruta - Outras Entidades CNPJ"},
    {6408, '3', "Contribuinte Individual - Débito Parcelado CNPJ"},
    {2208, '6', "Empresas em Geral CEI"},
    {2216, '6', "Empresas em Geral - Recolhimento exclusivo para Outras Entidades CEI"},
    {2321, '6', "Entidades Filantrópicas com Isenção Total ou Parcial CEI"},
    {2429, '6', "Órgãos do Poder Público CEI"},
    {2682, '6', "Contribuição Retida sobre a NF/Fatura da Prestadora de Serviço CEI"},
    {2704, '6', "Comercialização da Produção Rural CEI"},
    {2712, '6', "Comercialização da Produção Rural - Recolhimento exclusivo para o SENAR CEI"},
    {2801, '6', "Reclamatória Trabalhista CEI"},
    {2810, '6', "Reclamatória Trabalhista - Recolhimento exclusivo para Outras Entidades CEI"},
    {3107, '6', "ACAL CEI"},
    {6432, '6', "Débito Parcelado CEI"},
    {1007, '7', "Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP"},
    {1104, '7', "Contribuinte Individual - Recolhimento Trimestral - NIT/PIS/PASEP"},
    {1120, '7', "Contribuinte Individual - Recolhimento Mensal com Dedução de 45% - NIT/PIS/PASEP"},
    {1147, '7', "Contribuinte Individual - Recolhimento Trimestral com Dedução de 45% - NIT/PIS/PASEP"},
    {1406, '7', "Segurado Facultativo - Recolhimento Mensal - NIT/PIS/PASEP"},
    {1457, '7', "Segurado Facultativo - Recolhimento Trimestral - NIT/PIS/PASEP"},
    {1503, '7', "Segurado Especial - Recolhimento Mensal - NIT/PIS/PASEP"},
    {1554, '7', "Segurado Especial - Recolhimento Trimestral - NIT/PIS/PASEP"},
    {1600, '7', "Empregado Doméstico - Recolhimento Mensal - NIT/PIS/PASEP"},
    {1651, '7', "Empregado Doméstico - Recolhimento Trimestral - NIT/PIS/PASEP"},
    {1708, '7', "Reclamatória Trabalhista - NIT/PIS/PASEP"},
    {6467, '7', "Contribuinte Individual - Débito Parcelado - NIT/PIS/PASEP"},
    {6459, '8', "Devolução de Benefício - Parcelamento - Número do Benefício"},
    {9008, '8', "Devolução de Benefício Pago Indevidamente - Número do Benefício"},
    {9016, '8', "Devolução de Benefício - Restituição - Número do Benefício"},
    {4200, '9', "Pagamento de Débito - Justiça do Trabalho"},
    {4308, '9', "Pagamento de Débito - Justiça Federal"},
};

// Makes an SQL text literal by doubling each single quote: d'água becomes 'd''água'.
std::string aspas(std::string_view s) {
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("''") : std::string(1, c);
    return r + "'";
}

}  // namespace

// Turns the table into one query with a SELECT per code, joined by UNION ALL inside an outer
// SELECT. The aliases carry the column names that the outer ORDER BY uses. Sorting is by type
// only, so the order of codes within a type is not fixed.
std::string SqlTipoDocUnb() {
    std::string s = "/*PRG #6018 */\nSELECT * FROM (\n";
    bool primeiro = true;
    for (const CodigoGps& c : kCodigosGps) {
        // The first SELECT must not be preceded by UNION ALL, so it gets plain indentation
        // instead.
        s += primeiro ? "  " : "  UNION ALL\n  ";
        s += "SELECT " + std::to_string(c.codigo) + " \"Código\", " + aspas(c.descricao) + " \"Descrição\", '" +
             std::string(1, c.tipo) + "' \"Tipo documento\" FROM dual\n";
        primeiro = false;
    }
    return s + ") ORDER BY \"Tipo documento\"";
}

std::string SqlFilialCitiBank() {
    // Codes are kept and selected as text, because as numbers they would lose their leading zeros
    // ("001" would become 1). They hold only digits, so only the branch names go through aspas.
    const std::pair<const char*, const char*> filiais[] = {
        {"001", "SÃO PAULO"},    {"003", "RIO DE JANEIRO"}, {"004", "CAMPINAS"},       {"006", "RECIFE"},
        {"007", "SALVADOR"},     {"008", "BRASILIA"},       {"009", "BELO HORIZONTE"}, {"010", "CURITUBA"},
        {"011", "PORTO ALEGRE"}, {"016", "RIBEIRÃO PRETO"}, {"021", "CAMPO GRANDE"}};
    std::string s = "/*PRG #6018 */\n";
    bool primeiro = true;
    for (const auto& [codigo, filial] : filiais) {
        if (!primeiro) s += "UNION ALL\n";
        s += std::string("SELECT '") + codigo + "' \"Código\", " + aspas(filial) + " \"Filial\" FROM dual\n";
        primeiro = false;
    }
    return s;
}

// The markers sit inside quoted literals, where SQL does not treat them as comments. Run
// unchanged, the query returns one row with the marker texts themselves.
std::string SqlBoleto() {
    return "/*PRG #6018 */\nSELECT '/*DESCRICAO_CAMPO*/' DESCRICAO_CAMPO, '/*VALOR_CAMPO*/' VALOR_CAMPO, "
           "'/*NOME_CAMPO*/' NOME_CAMPO FROM DUAL";
}

}  // namespace modalidade
