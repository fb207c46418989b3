/*
 * Checks a boleto code, cuts it into columns of the modality row and prepares the grid that shows
 * those columns. VerificaCodigo filters by trigger modality and hands the code to RecusaCodigo,
 * which converts a typeable line into its barcode to check the general digit as well. Divide cuts
 * a code by configured positions and returns the writes as a list, touching no row itself.
 * LinhasGrade formats the columns for display, and TextoDeVolta later compares the edited text
 * with what was shown. Positions and lengths count characters, not bytes, throughout.
 */
#include "boleto_regras.h"

#include <algorithm>
#include <limits>
#include <map>

#include "U_RotinasBancarias.h"
#include "codbar_regras.h"
#include "modalidade_regras.h"
#include "platform/text/format.h"

namespace boleto {

namespace {

// Where each character of a UTF-8 text starts (a byte that starts no sequence counts as one),
// with the text's end last.
std::vector<std::size_t> inicios(std::string_view s) {
    std::vector<std::size_t> r;
    // Continuation bytes are skipped, except at the very start of the text, where the first byte
    // counts whatever it is. An "a" followed by a two-byte letter gives starts 0 and 1, then the
    // end 3: two characters.
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 || r.empty()) r.push_back(i);
    // The closing entry gives the last character an end to be cut at. It also means an empty text
    // yields one entry, hence zero characters.
    r.push_back(s.size());
    return r;
}

long long caracteres(std::string_view s) { return static_cast<long long>(inicios(s).size()) - 1; }

// The characters from `posicao` (from 1; below 1 counts as 1), at most `tamanho` of them.
std::string copia(std::string_view s, long long posicao, long long tamanho) {
    const std::vector<std::size_t> ini = inicios(s);
    const long long n = static_cast<long long>(ini.size()) - 1;
    const long long de = std::max(1LL, posicao) - 1;
    // Past this test de is a valid index into ini, and at least one character will be copied.
    if (tamanho <= 0 || de >= n) return {};
    // Comparing with what is left, instead of adding first, keeps a huge length from overflowing.
    // Five characters from position 4 of "ABCDE" give de 3 and ate 5, so "DE".
    const long long ate = tamanho >= n - de ? n : de + tamanho;
    return std::string(s.substr(ini[de], ini[ate] - ini[de]));
}

// True for an empty text, so a caller that needs digits to be present must check the length
// itself.
bool soDigitos(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Changes the letters a to z alone, whatever the locale; accented letters stay as they are.
std::string maiusculas(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

long long soma(long long a, long long b) {
    long long r;
    // A sum can overflow only when both terms have the same sign, so the sign of b tells which
    // limit to return.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<long long>::max()
                                                        : std::numeric_limits<long long>::min();
    return r;
}

}  // namespace

std::string LinhaDigitavelParaCodigoBarra(std::string_view linha) {
    auto c = [&](long long de, long long ate) { return copia(linha, de, ate - de + 1); };
    // The pieces add up to 3 + 1 + 1 + 14 + 5 + 10 + 10 = 44 characters; characters 10, 21 and 32
    // of the line are the ones left out.
    return c(1, 3) + c(4, 4) + c(33, 33) + c(34, 47) + c(5, 9) + c(11, 20) + c(22, 31);
}

std::string MensagemTamanhoLinha() { return "Atenção! Quantidade de dígitos da Linha Digitável Incorreta!"; }
std::string MensagemLinhaIncorreta() {
    return "Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!";
}
std::string MensagemTamanhoBarra() { return "Atenção! Quantidade de dígitos do Código de Barra Incorreta!"; }
std::string MensagemBarraIncorreta() {
    return "Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!";
}

bool Dispara(std::span<const char* const> gatilhos, std::string_view modalidade) {
    // Without this, an empty entry among the triggers would match a row that has no modality.
    if (modalidade.empty()) return false;
    return std::any_of(gatilhos.begin(), gatilhos.end(), [&](const char* g) { return modalidade == g; });
}

std::optional<std::string> RecusaCodigo(int leiaute, std::string_view texto) {
    // Exact lengths and digits only: a cut code, or one whose value or due digits are wrong, is
    // no boleto, and the routines below would judge a short one as if padded.
    if (leiaute != kCodigoBarra) {
        if (caracteres(texto) != 47) return MensagemTamanhoLinha();
        // The order matters: the check-digit routines run once the text is known to be 47 digits,
        // and the barcode is built from the line after the line's own digits have passed.
        if (!soDigitos(texto) || !ValidaDVLinhaDigitavel(texto) ||
            !ValidaDVCodigoBarra(LinhaDigitavelParaCodigoBarra(texto)))
            return MensagemLinhaIncorreta();
        return std::nullopt;
    }
    if (caracteres(texto) != 44) return MensagemTamanhoBarra();
    if (!soDigitos(texto) || !ValidaDVCodigoBarra(texto)) return MensagemBarraIncorreta();
    return std::nullopt;
}

std::optional<std::string> VerificaCodigo(std::span<const char* const> gatilhos, std::string_view modalidade,
                                          int leiaute, std::string_view texto) {
    if (!Dispara(gatilhos, modalidade) || texto.empty()) return std::nullopt;
    return RecusaCodigo(leiaute, texto);
}

bool ColunaAdmitida(std::string_view nome) {
    // Both comparisons that follow are exact, so the name is put in capitals first; a protected
    // column written in small letters would otherwise not be recognised as protected.
    const std::string n = maiusculas(std::string(nome));
    if (n.empty() || codbar::campoProtegido(n)) return false;
    const std::vector<std::string>& c = modalidade::colunas();
    return std::find(c.begin(), c.end(), n) != c.end();
}

text::Variant Converte(Tipo tipo, const std::string& texto) {
    const bool branco = texto.find_first_not_of(' ') == std::string::npos;
    switch (tipo) {
    // Text made of spaces is kept as text here, whereas the other kinds take it as null.
    case Tipo::Texto: return texto.empty() ? text::Variant() : text::Variant(texto);
    case Tipo::Numero: return branco ? text::Variant() : text::Variant(text::strToFloat(texto));
    case Tipo::Inteiro: return branco ? text::Variant() : text::Variant(text::strToInt(texto));
    case Tipo::Data: return branco ? text::Variant() : text::Variant(text::toDateTime(text::Variant(texto)));
    }
    return {};
}

long long PosicaoMaxima(const std::vector<Posicao>& posicoes) {
    long long m = 0;
    // A field at position 5 with length 10 ends at 5 + 10 - 1 = 14. The additions stop at the
    // type's limits, so absurd configured values cannot wrap round to a small maximum.
    for (const Posicao& p : posicoes) m = std::max(m, soma(soma(p.posicao, p.tamanho), -1));
    return m;
}

Divisao Divide(std::string_view codigo, const std::vector<Posicao>& posicoes, long long posicaoMaxima,
               const TipoDaColuna& tipoDe) {
    Divisao d;
    if (posicoes.empty()) return d;
    const long long n = caracteres(codigo);
    // Refused before any cut, because copia would silently return a shorter piece.
    if (posicaoMaxima > n) {
        d.resultado = Divisao::Resultado::Curto;
        d.mensagem =
            "Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!\r"
            "Existem campos parametrizados que vão até a posição " +
            std::to_string(posicaoMaxima) + " e o código de barras informado possui apenas " + std::to_string(n) +
            " posições.";
        return d;
    }
    // The index found here is valid for both d.escritas and tipos, which must therefore grow
    // together.
    std::map<std::string, std::size_t> indice;  // by the column's name in capitals
    std::vector<Tipo> tipos;
    // Discards the columns already split, so that a failure halfway never hands over a partial
    // list.
    auto erro = [&](std::string m) {
        d.escritas.clear();
        d.resultado = Divisao::Resultado::Erro;
        d.mensagem = std::move(m);
        return d;
    };
    for (const Posicao& p : posicoes) {
        const std::string chave = maiusculas(p.nomeCampo);
        auto it = indice.find(chave);
        if (it == indice.end()) {
            // With no tipoDe function no name is accepted. A protected column is refused even if
            // tipoDe gives it a kind.
            const std::optional<Tipo> t = tipoDe ? tipoDe(p.nomeCampo) : std::nullopt;
            if (!t || codbar::campoProtegido(chave)) return erro("Campo '" + p.nomeCampo + "' não encontrado");
            it = indice.emplace(chave, d.escritas.size()).first;
            d.escritas.push_back({p.nomeCampo, text::Variant()});
            tipos.push_back(*t);
        }
        // Taken after the possible push_back above, which could have moved the elements and left
        // the reference dangling.
        Escrita& e = d.escritas[it->second];
        const Tipo tipo = tipos[it->second];
        const std::string pedaco = copia(codigo, p.posicao, p.tamanho);
        // A number is spelt by digits: a dot or a blank would be read as a decimal point or dropped.
        if ((tipo == Tipo::Numero || tipo == Tipo::Inteiro) && !soDigitos(pedaco))
            return erro("'" + pedaco + "' não é um valor numérico válido");
        try {
            // Null marks a column that has no value yet, so its first piece is converted alone.
            if (e.valor.isNull()) {
                // For a number column, "0000012345" is read as 12345, divided by 100 and passed on
                // as "123,45".
                if (chave == "VALOR_DOCUMENTO")
                    e.valor = Converte(tipo, text::floatToStr(text::strToFloat(pedaco) / 100));
                else
                    e.valor = Converte(tipo, pedaco);
            } else {
                // Joining works on the text of the value held, so a number loses its leading
                // zeros: "007" followed by "12" gives 712 in a number column, but "00712" in a
                // text column.
                const std::string antes =
                    tipo == Tipo::Numero ? text::formatFloat("0.##", e.valor.toDouble()) : text::toText(e.valor);
                e.valor = Converte(tipo, antes + pedaco);
            }
        } catch (const text::ConversionError& ex) {
            return erro(ex.what());
        }
    }
    d.resultado = Divisao::Resultado::Escreve;
    return d;
}

std::string ValorNaGrade(Tipo tipo, const text::Variant& valor) {
    if (tipo == Tipo::Numero) {
        try {
            return text::formatFloat("0.##", valor.isNull() ? 0.0 : text::toFloat(valor));
        } catch (const text::ConversionError&) {
            // A value that cannot be read as a number is still shown, as the text it holds.
            return text::heldText(valor);
        }
    }
    std::string s = text::heldText(valor);
    if (tipo == Tipo::Data && !valor.isNull()) {
        // If the date cannot be formatted, s keeps the held text taken above.
        try {
            s = text::toText(valor);
        } catch (const text::ConversionError&) {}
    }
    return s.empty() ? " " : s;
}

std::vector<LinhaGrade> LinhasGrade(const std::vector<Par>& pares, const TipoDaColuna& tipoDe,
                                    const std::function<text::Variant(const std::string&)>& valorDe) {
    std::vector<Par> unicos;
    for (const Par& p : pares) {
        // Pairs are compared exactly, so names differing in case remain separate rows.
        auto it = std::find_if(unicos.begin(), unicos.end(), [&](const Par& u) {
            return u.descricao == p.descricao && u.nomeCampo == p.nomeCampo;
        });
        if (it == unicos.end()) unicos.push_back(p);
        else it->ordem = std::min(it->ordem, p.ordem);
    }
    // After the merge no two pairs are equal in both texts, so comparing order, description and
    // name leaves no ties and the result does not depend on the sort being stable.
    std::sort(unicos.begin(), unicos.end(), [](const Par& a, const Par& b) {
        if (a.ordem != b.ordem) return a.ordem < b.ordem;
        if (a.descricao != b.descricao) return a.descricao < b.descricao;
        return a.nomeCampo < b.nomeCampo;
    });
    std::vector<LinhaGrade> r;
    for (const Par& p : unicos) {
        if (p.nomeCampo.empty() || codbar::campoProtegido(maiusculas(p.nomeCampo))) continue;
        // Asked before valorDe, so the row is read only for columns it admits.
        const std::optional<Tipo> t = tipoDe ? tipoDe(p.nomeCampo) : std::nullopt;
        if (!t) continue;
        r.push_back({p.descricao, ValorNaGrade(*t, valorDe(p.nomeCampo)), p.nomeCampo});
    }
    return r;
}

std::optional<std::string> TextoDeVolta(std::string_view mostrado, std::string_view atual) {
    // This test must come first: an empty column is shown as " ", which the next line would take
    // for a request to clear it. It also preserves what the display hides, such as a null shown as
    // "0" or decimals beyond the second.
    if (atual == mostrado) return std::nullopt;
    if (atual.find_first_not_of(' ') == std::string_view::npos) return std::string();
    return std::string(atual);
}

}  // namespace boleto
