/*
 * Turns plain values into decisions about a title's occurrences and attachments, keeping no state
 * between calls. An entry passes through regraComplemento, which sets up the edit,
 * complementoDoEdit, which gives the row's text, recusaLancamento, which checks that text, and
 * complementoGravado, which gives its stored form. A deletion is judged by recusaDireitos,
 * recusaLogistica and recusaExclusao, each on its own inputs. Every recusa function stops at its
 * first failing test and returns its message, so the order of the tests decides what the user
 * reads; nullopt means no objection.
 */
#include "ocorrencia_regras.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "platform/text/format.h"

namespace payables::ocorrencia {

namespace {

// An empty text counts as blank too, since all_of is true for an empty range. The cast matters for
// accented text: isspace is undefined for a negative char.
bool vazio(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

std::string aspas(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Takes "ddmmyyyy", as complementoDoEdit leaves it. The length and digit test comes first so that
// stoi can neither throw nor overflow. "31122024" is read as day 31, month 12, year 2024; year
// 0000 is refused before the calendar check.
bool dataValida(std::string_view digitos) {
    if (digitos.size() != 8 ||
        !std::all_of(digitos.begin(), digitos.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    auto n = [&](std::size_t at, std::size_t len) { return std::stoi(std::string(digitos.substr(at, len))); };
    text::DateTime d;
    return n(4, 4) >= 1 && text::tryEncodeDate(n(4, 4), n(2, 2), n(0, 2), d);
}

// The isfinite test turns away an infinity or NaN, should the parser accept one. Use v only after
// a true result.
bool numero(std::string_view s, double& v) { return text::tryStrToFloat(s, v) && std::isfinite(v); }

}  // namespace

// The first matching branch wins. Types not named here, "N" among them, and a "C" with another
// campoModificacao end with an enabled, unmasked edit whose text is left alone.
Complemento regraComplemento(const Tipo& tipo, std::string_view numeroTitulo, std::string_view numeroTituloBanco) {
    Complemento c;
    if (!tipo.complemento) {
        // The "." is not blank, so a row that holds it passes the blank test in recusaLancamento
        // even though the user typed nothing.
        c.linha = ".";
        c.habilitado = false;
        c.cor = Cor::Menu;
        return c;
    }
    c.habilitado = true;
    c.cor = Cor::Janela;
    // Free text unless the type says otherwise: a date mask left by the type chosen before goes.
    c.mascara = "";
    const std::string& t = tipo.tipoComplemento;
    if (t == "D") {
        c.mascara = std::string(kMascaraData);
    } else if (t == "C" && tipo.campoModificacao == "U") {
        c.texto = std::string(numeroTitulo);
    } else if (t == "C" && tipo.campoModificacao == "R") {
        c.texto = std::string(numeroTituloBanco);
    } else if (t == "C" && tipo.campoModificacao == "G") {
        c.texto = ".";
        c.habilitado = false;
        c.cor = Cor::FaceBotao;
    } else if (t == "V") {
        // A "V" type writes to the row through linha, while the "C" cases above go through the
        // edit with texto.
        c.linha = ".";
        c.habilitado = false;
    }
    return c;
}

// A date typed as "31/12/2024" becomes "31122024", the eight digits dataValida wants. A
// half-filled "1/2/2024" becomes "122024", six digits, and is refused there.
std::string complementoDoEdit(std::string_view tipoComplemento, std::string_view textoGuardado) {
    if (tipoComplemento != "D") return std::string(textoGuardado);
    std::string digitos;
    for (char c : textoGuardado)
        if (c >= '0' && c <= '9') digitos += c;
    return digitos;
}

// The right is tested only when the type exists, because permissao belongs to the type. The blank
// test precedes the format tests, so an empty date gets the general message and not the one about
// an invalid date.
std::optional<Recusa> recusaLancamento(const Lancamento& l) {
    if (l.tipoExiste && l.permissao == 0)
        return Recusa{Caixa::Erro, "Operação não permitida! Usuário: " + aspas(l.usuario) +
                                       ", não tem permissão na oocorrencia a pagar: " + aspas(l.descricao) +
                                       ".  Por favor, verifique!"};
    if (vazio(l.complemento)) return Recusa{Caixa::Aviso, "Por Favor informe o Complemento!"};
    if (l.tipoComplemento == "D" && !dataValida(l.complemento))
        return Recusa{Caixa::Aviso, "Por Favor informe uma data válida no Complemento!"};
    // Receives the parsed number, which is not needed here; complementoGravado parses the text
    // again.
    double v;
    if (l.tipoComplemento == "N" && !numero(l.complemento, v))
        return Recusa{Caixa::Aviso, "Por Favor informe um valor numérico no Complemento!"};
    return std::nullopt;
}

// A numeric text that does not parse is returned unchanged, which is why recusaLancamento has to
// come first.
std::string complementoGravado(std::string_view tipoComplemento, std::string_view complemento) {
    double v;
    if (tipoComplemento == "N" && numero(complemento, v)) return text::floatToStr(v);
    return std::string(complemento);
}

// A missing value refuses just like 0, and this is settled before the type's own right is looked
// at.
std::optional<Recusa> recusaDireitos(const Direitos& d) {
    if (!d.permiteExcluir || *d.permiteExcluir == 0)
        return Recusa{Caixa::Informacao, "Usuário não possui permissão para excluir a Ocorrência !"};
    if (d.permissao == 0)
        return Recusa{Caixa::Erro, "Operação não permitida! Usuário: " + aspas(d.usuario) +
                                       ", não tem permissão na Ocorrência à pagar.  Por favor, verifique!"};
    return std::nullopt;
}

std::optional<Recusa> recusaLogistica(std::optional<double> id) {
    // Null, 0 and negative ids all mean that there is no logistics occurrence behind this one.
    if (!id || *id <= 0) return std::nullopt;
    return Recusa{Caixa::Informacao, "Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (" +
                                         text::floatToStr(*id) +
                                         "). Por favor, efetue a exclusão pela tela de Ocorrência de Logística."};
}

std::optional<Recusa> recusaExclusao(const Exclusao& e) {
    // All three conditions must hold: an invoice, origin "A" and an observation with "(CVF)" as
    // its very first characters.
    if (e.temNotaEntrada && e.origem == "A" && e.observacao.starts_with("(CVF)"))
        return Recusa{Caixa::Erro,
                      "Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de Vencimento "
                      "em dias Fixo. Por favor verifique."};
    // The dates are compared exactly, so both must come from the same column at the same
    // precision. With a latest creation of 45000.5, a row of 45000.25 is refused and one of
    // 45000.5 passes. A row without a creation date is refused too, as an empty optional differs
    // from a filled one.
    if (e.atualizaTitulo && e.ultimaCriacao && e.ultimaCriacao != e.criacao)
        return Recusa{Caixa::Erro,
                      "Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo "
                      "devem ser excluídas de acordo com a ordem de criação das mesmas, a última criada deverá ser a "
                      "primeira a ser excluída."};
    return std::nullopt;
}

// The list is built on the first call and lives until the program ends, so the reference stays
// valid.
const std::vector<std::string>& controlesTravados() {
    static const std::vector<std::string> nomes = {"RG_Origem", "DBEdit20",    "b_Empresa",   "DBEdit15", "B_Especie",
                                                   "DBEdit1",   "DBDateEdit2", "DBDateEdit3", "DBEdit4",  "b_indice",
                                                   "DBEdit7",   "DBEdit2",     "b_Fornecedor"};
    return nomes;
}

bool mostraNotaEntrada(std::string_view origem) { return origem == "M" || origem == "T" || origem == "A"; }

// "C:\docs\nota.pdf" gives "nota.pdf"; "docs/" leaves nothing after the cut and gives "anexo".
std::string nomeCopia(std::string_view nomeArquivo) {
    const std::size_t barra = nomeArquivo.find_last_of("/\\");
    if (barra != std::string_view::npos) nomeArquivo.remove_prefix(barra + 1);
    std::string nome;
    for (char c : nomeArquivo)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) nome += c;
    // Tested after the control characters are gone, because dropping one can itself leave "..", as
    // when it stood between two dots.
    if (vazio(nome) || nome == "." || nome == "..") return "anexo";
    return nome;
}

bool tipoExecutavelPeloNome(std::string_view nome) {
    // Keep the size equal to the number of entries, all in lower case. A larger size would leave
    // empty entries at the end, and these would match a name that ends in a dot.
    static constexpr std::array<std::string_view, 33> kExtensoes = {
        "desktop", "sh",  "bash", "zsh", "csh",      "ksh", "fish", "py",  "pyc", "pl",      "rb",
        "php",     "jar", "js",   "vbs", "ps1",      "exe", "com",  "bat", "cmd", "msi",     "scr",
        "run",     "bin", "elf",  "out", "appimage", "deb", "rpm",  "so",  "lnk", "command", "flatpakref"};
    // The last dot alone counts: "nota.pdf.EXE" is judged by "exe" and gives true. A name without
    // a dot gives false.
    const std::size_t ponto = nome.rfind('.');
    if (ponto == std::string_view::npos) return false;
    std::string ext;
    for (char c : nome.substr(ponto + 1)) ext += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(kExtensoes.begin(), kExtensoes.end(), ext) != kExtensoes.end();
}

std::optional<Recusa> recusaAnexo(std::string_view nomeArquivo, std::string_view descricao) {
    if (vazio(nomeArquivo)) return Recusa{Caixa::Erro, std::string(kSemArquivo)};
    if (vazio(descricao)) return Recusa{Caixa::Erro, std::string(kSemDescricao)};
    return std::nullopt;
}

}  // namespace payables::ocorrencia
