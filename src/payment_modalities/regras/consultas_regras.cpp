/*
 * Applies the effect of a field exit, a click or a key press to the payment row and hands back
 * what the screen has to do. The rules hold no state: the row, the lookups and the screen's
 * conditions come in as arguments. The supplier-bank rules read the code from kBanco, ask the name
 * callback, and put the answer in kNomeBanco or in a label text. PropoeTipoCodBarPadrao also
 * remembers the last bank in a variable of its caller, which must be the same one from call to
 * call. Row changes made before a refusal are not undone here.
 */
#include "consultas_regras.h"

#include <exception>

#include "U_RotinasBancarias.h"

namespace modalidade {

namespace {

const std::string kBanco = "CODIGO_BANCO_FORNECEDOR";
const std::string kNomeBanco = "BANCO_CREDITO";

// The npos test comes first because substr throws on that start. For "  ab " the first kept index
// is 2 and the last 3, so the length is 3 - 2 + 1 = 2.
std::string apara(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// An unknown bank and a bank with an empty name both come out as "", so callers of this helper
// cannot tell them apart.
std::string nomeOuVazio(const NomeBanco& nome, long long codigo) { return nome(codigo).value_or(std::string()); }

Recusa erro(const char* mensagem) { return Recusa{mensagem, Caixa::Erro, ""}; }

}  // namespace

Resposta SaidaBancoCredito(SaidaBanco variante, Linha& linha, const std::string& textoEditor, const NomeBanco& nome,
                           const std::string& editor) {
    const std::optional<long long> banco = linha.numero(kBanco);
    Resposta r;
    switch (variante) {
    case SaidaBanco::CreditoA:
        if (linha.vazio(kBanco)) break;
        // The bank column is filled here; if it still gives no number, code 0 is looked up.
        linha.define(kNomeBanco, nomeOuVazio(nome, banco.value_or(0)));
        if (banco == 1) linha.limpa("CODIGO_COMPENSACAO");
        break;
    case SaidaBanco::CreditoB:
    case SaidaBanco::CreditoBAvisa:
        if (linha.vazio(kBanco)) {
            linha.limpa(kNomeBanco);
            break;
        }
        {
            const std::string n = nomeOuVazio(nome, banco.value_or(0));
            linha.define(kNomeBanco, n);
            // The empty name is already in the row at this point; the warning variant adds the box
            // and the focus, not a cancel.
            if (n.empty() && variante == SaidaBanco::CreditoBAvisa) {
                r.recusa = erro(kBancoNaoEncontrado);
                r.foco = editor;
            }
        }
        break;
    case SaidaBanco::CreditoC:
        // This guard reads the editor's text, not the row, and blanks alone count as empty.
        if (apara(textoEditor).empty()) break;
        // The optional is tested, not the text: a bank found with an empty name is accepted. A
        // filled editor whose row has no bank number is refused without a lookup.
        if (const auto n = banco ? nome(*banco) : std::nullopt) {
            linha.define(kNomeBanco, *n);
        } else {
            r.recusa = erro(kBancoFornecedorNaoLocalizado);
            linha.limpa(kNomeBanco);
            r.cancela = true;
        }
        break;
    case SaidaBanco::NomeA:
    case SaidaBanco::NomeB:
        if (variante == SaidaBanco::NomeB && banco.value_or(0) == 0) break;
        try {
            // The lookup runs before the row is written, so when it throws the old name stays.
            linha.define(kNomeBanco, banco ? nome(*banco).value_or(std::string()) : std::string());
        } catch (const std::exception&) {}
        break;
    }
    return r;
}

SaidaCobranca SaidaBancoCobranca(const Linha& linha, const NomeBanco& nome, bool ignoraErro, bool avisa,
                                 const std::string& editor) {
    SaidaCobranca s;
    const std::optional<long long> banco = linha.numero(kBanco);
    try {
        // No bank gives an empty text, which blanks the label; an ignored lookup error leaves
        // rotulo as nullopt instead. The two must stay distinct.
        s.rotulo = banco ? nome(*banco).value_or(std::string()) : std::string();
    } catch (const std::exception&) {
        if (!ignoraErro) throw;
    }
    // The box needs a finished lookup, an empty name and a filled bank, so neither an ignored
    // error nor an empty column raises it.
    if (avisa && s.rotulo && s.rotulo->empty() && !linha.vazio(kBanco)) {
        s.resposta.recusa = erro(kBancoNaoEncontrado);
        s.resposta.foco = editor;
    }
    return s;
}

bool PropoeTipoCodBarPadrao(Linha& linha, bool editorPreenchido, std::optional<long long>& novoCodBanco,
                            const TipoPadraoBanco& tipoPadrao) {
    const std::optional<long long> banco = linha.numero(kBanco);
    // Optionals are compared whole: null equals null but differs from 0. With 237 remembered and
    // 341 in the row, a filled editor counts as a change.
    const bool mudou = editorPreenchido && banco != novoCodBanco;
    if (!mudou && !linha.vazio("ID_TIPO_CODBAR")) return false;
    const long long tipo = banco ? tipoPadrao(*banco) : 0;
    // Stored after the lookup, so a lookup that throws leaves the bank due for another proposal.
    // It is stored even when the bank has no default, or the same bank would count as changed
    // again.
    novoCodBanco = banco;
    if (tipo > 0) linha.define("ID_TIPO_CODBAR", text::Variant(double(tipo)));
    return true;
}

std::optional<Recusa> CodigoPagamentoInss(Linha& linha, const BuscaInss& busca, bool quieto) {
    const std::optional<long long> codigo = linha.numero("CODIGO_PARAMETRO_PAG_INSS");
    if (codigo.value_or(0) == 0) return std::nullopt;
    std::optional<ParametroInss> p;
    try {
        p = busca(*codigo);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (p) {
        linha.define("ID_PARAMETRO_PAGAMENTO_INSS", text::Variant(p->id));
        linha.define("DESCRICAO_PARAMETRO_PAG_INSS", p->descricao);
        return std::nullopt;
    }
    // The id goes with the description: a kept id would name another code's parameter.
    linha.limpa("ID_PARAMETRO_PAGAMENTO_INSS");
    if (quieto) {
        linha.define("DESCRICAO_PARAMETRO_PAG_INSS", std::string());
        return std::nullopt;
    }
    linha.limpa("DESCRICAO_PARAMETRO_PAG_INSS");
    return erro(kCodigoPagamentoNaoLocalizado);
}

void SaidaFavorecido(Linha& linha) {
    // Only an empty kind: a company's "J" stays, or its CNPJ would fail the person check.
    if (!linha.vazio("RAZAO_SOCIAL_FAVORECIDO") && linha.vazio("TIPO_PESSOA_FAVORECIDO"))
        linha.define("TIPO_PESSOA_FAVORECIDO", TipoPessoaDoDocumento(linha.texto("CNPJ_CPF_FAVORECIDO")));
}

void SaidaDocumentoFavorecido(Linha& linha, bool inserindo) {
    // Counted without punctuation because a CPF typed as 000.000.000-00 has 14 characters, the
    // length of a bare CNPJ, and 11 without its marks.
    const std::size_t n = DocumentoSemPontuacao(linha.texto("CNPJ_CPF_FAVORECIDO")).size();
    if (inserindo && (n == 11 || n == 14))
        linha.define("TIPO_PESSOA_FAVORECIDO", TipoPessoaDoDocumento(linha.texto("CNPJ_CPF_FAVORECIDO")));
}

void FinalidadeDocPadrao(Linha& linha) {
    if (linha.vazio("FINALIDADE_DOC")) linha.define("FINALIDADE_DOC", std::string("20"));
}

Resposta SaidaHoraConsultaSaldo(Linha& linha) {
    const std::string tipo = linha.texto("CAMPO_LIVRE");
    if (tipo != "C" && tipo != "D") linha.define("CAMPO_LIVRE", std::string("C"));
    return Resposta{std::nullopt, false, "AdrockRadioGroup2"};
}

Resposta SaidaTipoDocTed(Linha& linha, bool finalidadeQuinzeVisivel) {
    if (!linha.vazio("FINALIDADE_DOC")) return {};
    linha.define("FINALIDADE_DOC", std::string("1"));
    return Resposta{std::nullopt, false, finalidadeQuinzeVisivel ? "AdrockRadioGroup3" : "AdrockRadioGroup4"};
}

Resposta SaidaFinalidadeDoc(Linha& linha) {
    const std::string tipo = linha.texto("TIPO_CONTA");
    // "2" is a savings account, as the row check reads it: it must not become a current one.
    if (!linha.vazio("TIPO_CONTA") && tipo != "1" && tipo != "2") return {};
    // The guard above lets through null, "1" and "2". A stored "01" or "02" has already returned,
    // without moving the focus.
    linha.define("TIPO_CONTA", std::string(tipo == "2" ? "02" : "01"));
    return Resposta{std::nullopt, false, "AdrockDBRadioGroup1"};
}

Resposta SaidaTipoContaDda(Linha& linha, bool tipoDocumentoVisivel) {
    if (!tipoDocumentoVisivel) return {};
    if (linha.vazio("TIPO_DOCUMENTO")) linha.define("TIPO_DOCUMENTO", std::string("01"));
    return Resposta{std::nullopt, false, "cxDBRadioGroup18"};
}

bool MudaPagamentoFgts(Linha& linha, bool inserindo, bool editando) {
    if (!inserindo && !editando) return false;
    if (inserindo && linha.numero("PAGAMENTO_FGTS") == 1) linha.define("TIPO_CONTRIBUINTE", std::string("2"));
    return true;
}

CliqueCompensacao CliqueCamaraCompensacaoBanrisul(Linha& linha, bool grupoHabilitado, int item, bool editando) {
    CliqueCompensacao c;
    const bool pix = item == 2;
    if (grupoHabilitado) c.pixHabilitado = pix;
    const bool transferenciaPix = linha.texto("MODALIDADE_PAGAMENTO") == "45";
    // While editing, the key and its type are cleared for whichever item was clicked, and before
    // the PIX refusal is decided.
    if (!transferenciaPix && editando) {
        linha.limpa("CHAVE_PIX");
        linha.limpa("TIPO_CHAVE");
    }
    if (pix && !transferenciaPix) c.recusa = Recusa{kSomentePix, Caixa::Aviso, ""};
    return c;
}

bool F3Pesquisa(GuardaF3 guarda, bool editorHabilitado, bool botaoHabilitado, bool botaoVisivel) {
    switch (guarda) {
    case GuardaF3::Nenhuma: return true;
    case GuardaF3::EditorHabilitado: return editorHabilitado;
    case GuardaF3::BotaoHabilitado: return botaoHabilitado;
    case GuardaF3::BotaoVisivel: return botaoVisivel;
    case GuardaF3::BotaoHabilitadoEVisivel: return botaoHabilitado && botaoVisivel;
    }
    // Reached by a value outside the enumeration; the key press then does nothing.
    return false;
}

}  // namespace modalidade
