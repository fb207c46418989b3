/*
 * Payee rules that work on plain values: whether a code names a payee, which fields an account
 * fills, which are blanked without one, and how linked rows open and are drawn. Keys arrive as
 * variants holding numbers or text, so the key tests share numeroDe, which reduces both to a
 * double; a key that reads as no number matches nothing.
 */
#include "favorecido_regras.h"

#include <optional>
#include <stdexcept>

#include "platform/text/trim.h"

namespace payables::favorecido {

namespace {

// The key a text or number stands for; none when it reads as no number.
std::optional<double> numeroDe(const text::Variant& v) {
    if (v.isNull()) return std::nullopt;
    if (v.isNumber()) return v.toDouble();
    const std::string t(text::trim(v.toString()));
    if (t.empty()) return std::nullopt;
    try {
        std::size_t fim = 0;
        const double d = std::stod(t, &fim);
        // The whole text must be consumed: "12" gives 12, while "12x" stops after two characters
        // and counts as no number.
        if (fim != t.size()) return std::nullopt;
        return d;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The hyphen stays even when one side is empty, so agency 123 without a digit reads "123-".
std::string par(const std::string& a, const std::string& b) { return a + "-" + b; }

}  // namespace

bool semFavorecido(const text::Variant& codigo) {
    if (codigo.isNull()) return true;
    if (codigo.isNumber()) return codigo.toDouble() == 0;
    const std::string t(text::trim(codigo.toString()));
    // Blank text is tested here because numeroDe returns none for it, which would otherwise read
    // as a code that is set.
    if (t.empty()) return true;
    const auto n = numeroDe(codigo);
    return n && *n == 0;
}

Atribuicoes atribuicoesFavorecido(const ContaFavorecido& c) {
    return {
        {"RAZAO_FAVORECIDO", c.razaoSocial},
        {"CGC_FAVORECIDO", c.cgc},
        {"BANCO_FAV", par(c.codigoBanco, c.nomeBanco)},
        {"CODIGO_AGENCIA_FAV", par(c.agencia, c.digitoAgencia)},
        {"CONTA_CORRENTE_FAV", par(c.conta, c.digitoConta)},
        {"CODIGO_BANCO_FAVORECIDO_CCE", c.codigoBanco},
        {"TIPO_PESSOA_FAVORECIDO_CCE", c.tipoPessoaFavorecido},
        {"CONTA_FAVORECIDO_CCE", c.conta},
        {"DIGITO_CONTA_FAVORECIDO_CCE", c.digitoConta},
        {"AGENCIA_FAVORECIDO_CCE", c.agencia},
        {"DIGITO_AGENCIA_CCE", c.digitoAgencia},
    };
}

const std::vector<std::string>& camposLimposSemConta() {
    static const std::vector<std::string> campos{"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV",
                                                 "CODIGO_AGENCIA_FAV", "CONTA_CORRENTE_FAV"};
    return campos;
}

std::string legendaDocumento(std::string_view tipoPessoa) { return tipoPessoa == "J" ? "CNPJ" : "CPF"; }

bool abreVencimentos(bool listaAberta, const text::Variant& chaveNota) {
    if (!listaAberta) return false;
    const auto n = numeroDe(chaveNota);
    return n && *n >= 1;
}

EstiloConversao estiloConversao(bool selecionadaEmFoco, const text::Variant& chaveLinha, std::int64_t chaveTitulo) {
    // Focus wins over the match, so the current title's own row is drawn as Selecionada while in
    // focus.
    if (selecionadaEmFoco) return EstiloConversao::Selecionada;
    const auto n = numeroDe(chaveLinha);
    return n && *n == static_cast<double>(chaveTitulo) ? EstiloConversao::TituloAtual : EstiloConversao::Comum;
}

}  // namespace payables::favorecido
