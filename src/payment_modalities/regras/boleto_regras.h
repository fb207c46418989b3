#pragma once
// A boleto's barcode (44 digits) and typeable line (47 digits) on the bank pages of the
// payment-modality screen, without screen or database: the conversion of a line into its
// barcode, the check a page makes when its code field is left, the split of a code into the
// modality row's columns by the field positions of its barcode type, and the boleto-field grid's
// rows and what goes back into the row from them.
//
// Numbers go through the library's pt-BR text (decimal comma) whatever the machine's locale.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/variant.h"

namespace boleto {

// The layout choices' items, whose index is the TIPO of the field positions that apply.
inline constexpr int kCodigoBarra = 0;
inline constexpr int kLinhaDigitavel = 1;

// The 44-digit barcode a 47-digit typeable line stands for: characters 1-4, 33, 34-47, 5-9,
// 11-20 and 22-31 (the fields' own check digits dropped). A shorter text gives what it holds of
// those characters; nothing is checked here.
std::string LinhaDigitavelParaCodigoBarra(std::string_view linha);

// The messages of the code check.
std::string MensagemTamanhoLinha();
std::string MensagemLinhaIncorreta();
std::string MensagemTamanhoBarra();
std::string MensagemBarraIncorreta();

// Whether the modality is one of the page's trigger codes: exact membership, an empty code in
// none.
bool Dispara(std::span<const char* const> gatilhos, std::string_view modalidade);

// The check of a code by the layout chosen: nullopt when it passes, else the message. A barcode
// is exactly 44 digits whose general check digit is right; a typeable line exactly 47 digits whose
// three field digits are right and whose barcode's general digit is right too. Another length
// gets the length message of its kind; any character that is not a digit the check-digit message.
std::optional<std::string> RecusaCodigo(int leiaute, std::string_view texto);

// The check a page makes when its code field is left: only for a trigger modality and a text
// that is not empty.
std::optional<std::string> VerificaCodigo(std::span<const char* const> gatilhos, std::string_view modalidade,
                                          int leiaute, std::string_view texto);

// What a column of the modality row holds, for the split and the grid.
enum class Tipo { Texto, Numero, Inteiro, Data };

// Whether a field position or grid row may name this column of the modality row: a column of
// its table (in any case), but not its key, its title nor its paying bank.
bool ColunaAdmitida(std::string_view nome);

// A text into a column of that kind, as the row's own fields convert it: empty text (blank for
// the others) is null; a number in the pt-BR forms. Throws text::ConversionError.
text::Variant Converte(Tipo tipo, const std::string& texto);

// One field position of a barcode type, in ORDEM order.
struct Posicao {
    std::string nomeCampo;
    long long posicao = 0;  // first character, from 1
    long long tamanho = 0;
};

// The last character any position needs (0 without positions).
long long PosicaoMaxima(const std::vector<Posicao>& posicoes);

// The columns a position may name, with their kind: nullopt for a name that is no column of the
// row, and for the row's key, its title and its paying bank.
using TipoDaColuna = std::function<std::optional<Tipo>(const std::string& nomeCampo)>;

struct Escrita {
    std::string coluna;
    text::Variant valor;
    bool operator==(const Escrita&) const = default;
};

// The split of a code. Everything is cut and converted before anything is written: a code too
// short for the positions is refused with its message, a position naming no column or a piece
// that does not convert (for a number column: any character that is not a digit) with the error
// the row's own fields would give; the row is then left as it was.
struct Divisao {
    enum class Resultado { Nada, Curto, Erro, Escreve };
    Resultado resultado = Resultado::Nada;
    std::string mensagem;           // Curto: the box's text; Erro: the error's
    std::vector<Escrita> escritas;  // Escreve: each named column once, in the order first named
};

// posicaoMaxima as the positions' query reports it. Pieces named to one column are joined in
// ORDEM order: a text column's text followed by the piece, a floating-point column's number as
// "0.##" followed by the piece; "VALOR_DOCUMENTO" takes its first piece divided by 100.
Divisao Divide(std::string_view codigo, const std::vector<Posicao>& posicoes, long long posicaoMaxima,
               const TipoDaColuna& tipoDe);

// A configured grid row of the type and layout: a (DESCRICAO, NOME_CAMPO) pair with its smallest
// ORDEM.
struct Par {
    std::string descricao;
    std::string nomeCampo;
    long long ordem = 0;
};

struct LinhaGrade {
    std::string descricao;
    std::string valor;
    std::string nomeCampo;
    bool operator==(const LinhaGrade&) const = default;
};

// What the grid shows of a column: a floating-point column's number as "0.##" (null as "0"), any
// other column's text, " " for an empty one.
std::string ValorNaGrade(Tipo tipo, const text::Variant& valor);

// The grid's rows: one per distinct pair, by the smallest ORDEM and then the description; a pair
// naming no column the row admits (tipoDe) gives none. valorDe reads the column.
std::vector<LinhaGrade> LinhasGrade(const std::vector<Par>& pares, const TipoDaColuna& tipoDe,
                                    const std::function<text::Variant(const std::string&)>& valorDe);

// What a grid value brings back into its column: nullopt while it is what the grid showed when
// built (the column keeps what it holds), "" for a changed value that is empty or blank (the
// column is cleared), else the value typed.
std::optional<std::string> TextoDeVolta(std::string_view mostrado, std::string_view atual);

}  // namespace boleto
