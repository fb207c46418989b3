/*
 * Decides how a PIX key may be typed, pasted and left, and which values of a row go to the
 * supplier update. Key texts arrive as UTF-8, are decoded to one element per character so that
 * limits, positions and backspace count characters, and are encoded again on the way out. Typing
 * and pasting share the same character filter and limit, while the format checks and the
 * upper-casing wait until SaiChave. The supplier update is chosen by bank and modality, and its
 * values are then read by the matching Parametros function, which returns nothing when the row
 * cannot fill them. No state is kept between calls.
 */
#include "pix_regras.h"

#include <algorithm>

#include "U_RotinasBancarias.h"

namespace modalidade {

namespace {

// UTF-8 to characters and back; a malformed byte stands for itself.
std::u32string caracteres(std::string_view s) {
    std::u32string r;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the text is taken byte by byte, which keeps the loop
        // below from reading past the view.
        if (n == 1 || i + n > s.size()) {
            r.push_back(c);
            ++i;
            continue;
        }
        // The shifted mask strips the length bits of the lead byte: 0x1F for two bytes, 0x0F for
        // three, 0x07 for four. So C3 A3 gives 3, then 3 * 64 + 0x23 = 0xE3, the letter "ã".
        char32_t v = c & (0x7F >> n);
        for (int k = 1; k < n; ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        r.push_back(v);
        i += n;
    }
    return r;
}

std::string utf8(std::u32string_view s) {
    std::string r;
    for (char32_t c : s) {
        if (c < 0x80) {
            r.push_back(char(c));
        } else if (c < 0x800) {
            r.push_back(char(0xC0 | (c >> 6)));
            r.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            r.push_back(char(0xE0 | (c >> 12)));
            r.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            r.push_back(char(0x80 | (c & 0x3F)));
        } else {
            r.push_back(char(0xF0 | (c >> 18)));
            r.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            r.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            r.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return r;
}

bool digito(char32_t c) { return c >= '0' && c <= '9'; }
bool letra(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// A phone takes digits; a CPF or CNPJ digits and the letters of an alphanumeric CNPJ.
bool filtrada(TipoChave t) { return t == TipoChave::Telefone || t == TipoChave::CpfCnpj; }
// Only ASCII digits and letters pass, so an accented letter is refused even for a CPF/CNPJ key.
bool admitida(TipoChave t, char32_t c) { return digito(c) || (t == TipoChave::CpfCnpj && letra(c)); }

// Trims blanks only, not tabs or line breaks. The result is a view into the caller's text and must
// not outlive it.
std::string_view apara(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

const std::string kQuebra = "\n";

}  // namespace

TipoChave TipoChaveDoItem(int item) {
    switch (item) {
    case 0: return TipoChave::Telefone;
    case 1: return TipoChave::Email;
    case 2: return TipoChave::CpfCnpj;
    case 3: return TipoChave::Aleatoria;
    case 4: return TipoChave::DadosBancarios;
    default: return TipoChave::Nenhum;
    }
}

TipoChave TipoChaveDoCodigo(std::string_view codigo) {
    // Codes match exactly: "03" is i = 2 and gives CpfCnpj, while "3" or " 03" gives Nenhum.
    for (int i = 0; i < 5; ++i)
        if (codigo == std::string{'0', char('1' + i)}) return TipoChaveDoItem(i);
    return TipoChave::Nenhum;
}

int LimiteChave(TipoChave tipo) {
    switch (tipo) {
    // Both fit in 14: a phone is "+55", two digits of area code and up to nine of number, and a
    // CNPJ has 14 characters without punctuation.
    case TipoChave::Telefone:
    case TipoChave::CpfCnpj: return 14;
    case TipoChave::Email: return 77;
    default: return 40;
    }
}

TeclaChave PressionaTeclaChave(TipoChave tipo, std::string_view texto, char32_t tecla) {
    TeclaChave r;
    // Backspace is let through by name because the filter would otherwise drop it as neither digit
    // nor letter.
    if (filtrada(tipo) && !admitida(tipo, tecla) && tecla != kRetrocesso) {
        r.aceita = false;
        return r;
    }
    // The user never types the "+" nor the country code: the second keystroke puts them in.
    if (tipo == TipoChave::Telefone) {
        const std::u32string t = caracteres(texto);
        // With "1" in the editor, pressing 1 first turns the text into "+551" and the key then
        // makes it "+5511". From there the text is longer than one character, so the prefix is not
        // added again.
        if (t.size() == 1 && digito(t[0])) r.textoAntes = "+55" + utf8(t);
    }
    return r;
}

std::string DigitaChave(TipoChave tipo, std::string_view texto, char32_t tecla) {
    const TeclaChave t = PressionaTeclaChave(tipo, texto, tecla);
    if (!t.aceita) return std::string(texto);
    std::u32string chave = caracteres(t.textoAntes ? std::string_view(*t.textoAntes) : texto);
    if (tecla == kRetrocesso) {
        // One element is one character, so an accented letter goes whole instead of leaving half
        // of its bytes.
        if (!chave.empty()) chave.pop_back();
    } else if (int(chave.size()) < LimiteChave(tipo)) {
        chave.push_back(tecla);
    }
    return utf8(chave);
}

std::string FiltraColagem(TipoChave tipo, std::string_view colado, bool noInicio) {
    std::u32string r;
    const std::u32string c = caracteres(colado);
    for (std::size_t i = 0; i < c.size(); ++i) {
        const char32_t ch = c[i];
        if (ch == '\r' || ch == '\n') continue;
        // The "+" must be the very first character of the paste, before any filtering. Pasting
        // "+55 (11) 9" at the start of a phone keeps "+55119"; anywhere else it keeps "55119".
        if (!filtrada(tipo) || admitida(tipo, ch) || (tipo == TipoChave::Telefone && ch == '+' && i == 0 && noInicio))
            r.push_back(ch);
    }
    return utf8(r);
}

std::string ColaChave(TipoChave tipo, std::string_view texto, std::size_t inicio, std::size_t fim,
                      std::string_view colado) {
    const std::u32string t = caracteres(texto);
    // The start is bounded first because clamp needs its lower bound not above its upper one. An
    // end before the start then becomes an empty selection, a plain insertion.
    inicio = std::min(inicio, t.size());
    fim = std::clamp(fim, inicio, t.size());
    const std::u32string depois = t.substr(fim);
    // A "+" is also refused when the text after the selection already begins with one, so the key
    // cannot get two.
    const bool noInicio = inicio == 0 && (depois.empty() || depois[0] != '+');
    std::u32string c = caracteres(FiltraColagem(tipo, colado, noInicio));
    const int resto = int(t.size() - (fim - inicio));
    // The room is the limit less what stays outside the selection: in a 12-character phone with 2
    // selected, 10 stay and 4 pasted characters fit. The floor of 0 matters because a negative
    // room would turn into a huge unsigned size, and the smaller of the two sizes keeps resize
    // from padding.
    c.resize(std::min<std::size_t>(c.size(), std::size_t(std::max(0, LimiteChave(tipo) - resto))));
    return utf8(t.substr(0, inicio) + c + depois);
}

SaidaChave SaiChave(TipoChave tipo, std::string_view chave) {
    SaidaChave r;
    // A CPF or CNPJ key is the document without its punctuation (a key stored punctuated).
    const std::string_view original = chave;
    // This string must live as long as chave, which is pointed at it on the next line.
    const std::string semPontuacao = tipo == TipoChave::CpfCnpj ? DocumentoSemPontuacao(chave) : std::string();
    if (tipo == TipoChave::CpfCnpj) chave = semPontuacao;
    // The trimmed text serves the checks only; the key returned is not trimmed by it. An empty or
    // blank key passes every check, so a key can be cleared.
    const std::string_view aparada = apara(chave);
    if (tipo == TipoChave::Email && !aparada.empty() && chave.find('@') == std::string_view::npos) {
        r.recusa = Recusa{"O padrão do Tipo Chave E-mail está incorreto" + kQuebra + "Favor verificar.", Caixa::Erro, {}};
    } else if (tipo == TipoChave::CpfCnpj && !aparada.empty()) {
        const std::size_t n = caracteres(aparada).size();
        if (n != 14 && n != 11)
            r.recusa = Recusa{"Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!" + kQuebra + "Favor verificar.",
                              Caixa::Erro,
                              {}};
    }
    if (r.recusa) {
        // A refusal hands back the text as it came in, punctuation included, so the user corrects
        // what was typed.
        r.chave = std::string(original);
        return r;
    }
    // Only the letters a to z: accented letters stay as typed.
    r.chave = std::string(chave);
    // Working on single bytes is enough here, since every byte of a multi-byte UTF-8 character is
    // 0x80 or above and cannot fall between a and z.
    for (char& c : r.chave)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return r;
}

bool ContaBanrisulEditavel(bool escolhaHabilitada, TipoChave tipo) {
    return !escolhaHabilitada || tipo == TipoChave::Nenhum || tipo == TipoChave::DadosBancarios;
}

AtualizacaoFornecedor EscolheAtualizacaoFornecedor(const text::Variant& bancoModalidade,
                                                   std::string_view modalidade) {
    // A one-column row is built just to reuse numero, so a null or non-numeric bank yields nullopt
    // and falls to the account update.
    const LinhaMapa l{{"B", bancoModalidade}};
    const auto banco = l.numero("B");
    const bool pixPorChave = banco && (*banco == 341 || *banco == 237 || *banco == 41 || *banco == 637);
    // Both conditions are needed: bank 341 with "45" takes the PIX update, while bank 33 with "45"
    // or bank 341 with any modality but these two takes the account update.
    return pixPorChave && (modalidade == "45" || modalidade == "47") ? AtualizacaoFornecedor::Pix
                                                                     : AtualizacaoFornecedor::Conta;
}

std::optional<ParametrosConta> ParametrosAtualizacaoConta(const Linha& linha) {
    const auto banco = linha.numero("CODIGO_BANCO_FORNECEDOR");
    const auto agencia = linha.numero("CODIGO_AGENCIA_FORNECEDOR");
    const auto conta = linha.numero("CONTA_CORRENTE_FORNECEDOR");
    // Negative numbers are refused as well as missing ones, so a partly filled row updates
    // nothing.
    if (!banco || !agencia || !conta || *banco < 0 || *agencia < 0 || *conta < 0) return std::nullopt;
    ParametrosConta p;
    p.banco = *banco;
    p.agencia = *agencia;
    p.conta = *conta;
    // An empty digit becomes null rather than "", and does not stop the update. Digits stay text,
    // so one that is a letter survives.
    const auto texto = [&](const char* c) { return linha.vazio(c) ? text::Variant() : text::Variant(linha.texto(c)); };
    p.digitoAgencia = texto("DIGITO_AGENCIA_FORNECEDOR");
    p.digitoConta = texto("DIGITO_CONTA_FORNECEDOR");
    return p;
}

std::optional<ParametrosPix> ParametrosAtualizacaoPix(const Linha& linha) {
    const std::string tipo = linha.texto("TIPO_CHAVE");
    const std::string chave = linha.texto("CHAVE_PIX");
    // Blank-only values count as empty, but the values passed on are the row's own, untrimmed.
    if (apara(tipo).empty() || apara(chave).empty()) return std::nullopt;
    return ParametrosPix{tipo, chave};
}

}  // namespace modalidade
