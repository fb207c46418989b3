#pragma once
// Collection (arrecadação) barcodes of utility bills and taxes: 44 digits beginning with the
// product digit 8, shown to people as four blocks of 12 (11 digits of the barcode and the block's
// check digit). The parser, the due date a code carries, the block rules of the typeable-line
// entry, what a read code writes into the modality row and which fields of a tax page may be
// typed in. No screen: refusals come back with their message and the screen shows them.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "modalidade_regras.h"

namespace modalidade {

// The parsed code. DataVencimento is a day number (0 when the code carries no usable date).
struct TCodBarFEBRABAN {
    std::string codigoBarra;
    std::string linhaDigitavelBloco1;
    std::string linhaDigitavelBloco2;
    std::string linhaDigitavelBloco3;
    std::string linhaDigitavelBloco4;
    double DataVencimento = 0;
    double Valor = 0;
    // Value kinds 7 and 9 carry a reference quantity in positions 5 to 15, not reais: Valor is
    // then 0 and the row's amounts are left to the user.
    bool ValorReferencia = false;
    bool operator==(const TCodBarFEBRABAN&) const = default;
};

// The messages of the checks, as the boxes show them.
extern const char* const kMsgQuantidadeDigitosCodBar;
extern const char* const kMsgNaoEhContasTributos;
extern const char* const kMsgDVCodBar;
extern const char* const kMsgBloco12Digitos;
extern const char* const kMsgBloco1Primeiro;
extern const char* const kMsgDVBloco;

// The check-digit modulus a value kind (character 3) names: 10 for 6 and 7, else 11.
int ModuloArrecadacao(char tipoValor);

// Parses a collection barcode. dataEmissao is the title's emission date as a day number (0 when
// it has none): a date in the code before that day is no due date. A refusal is an error box.
std::variant<TCodBarFEBRABAN, Recusa> LeCodBarFEBRABAN(std::string_view codigo, double dataEmissao);

// The due date the code carries, or 0: the first eight digits of its free field read as year,
// month and day, when that is a date not earlier than the emission day. The code is not checked.
double VencimentoCodBar(std::string_view codigo, double dataEmissao);

// True for a collection code of 44 digits that carries a usable due date.
bool TemVencimentoCodBar(std::string_view codigo, double dataEmissao);

// Leaving a block field in typeable-line entry. `bloco` is the field left, `blocos` the page's
// four block fields as they stand (the one left among them).
enum class PassoBloco { Tamanho, Bloco1, Digito };
struct SaidaBloco {
    std::optional<Recusa> recusa;  // the box (its focus left to the page)
    PassoBloco passo = PassoBloco::Tamanho;
    // When the four blocks complete 48 characters: the barcode they make, for the barcode
    // field's own exit to read.
    std::optional<std::string> codigoBarra;
};
SaidaBloco SaiBlocoLinhaDigitavel(std::string_view bloco, const std::array<std::string, 4>& blocos);

// Where the focus goes after a refused block on a paying bank's tax page (the pages' table,
// paginas_tributos.h).
enum class FocoBloco { BlocoDeixado, CodigoBarra, Bloco1 };
FocoBloco FocoAposRecusaBloco(long long banco, PassoBloco passo);

// The paying banks with a tax page (33, 41, 237, 637, 756; the pages' table).
bool TemPaginaTributos(std::optional<long long> banco);

// What a read code writes into the modality row: the barcode, its blocks and their line, the
// amount (on Santander also VALOR_DOCUMENTO) unless the code carries a reference quantity, and
// the due date when it carries one. True when the due-date field is then locked.
bool GravaCodBarFEBRABAN(Linha& linha, const TCodBarFEBRABAN& codigo, bool santander);

// Which fields of the paying bank's tax page are read-only, for a mode "B" (barcode entry) or
// any other (typeable-line entry); nullopt for a bank without a tax page. The due date is locked
// when the row's stored code carries one; the amount unless that code carries a reference
// quantity, which only the user can turn into reais.
struct EdicaoCodBarra {
    bool codigoBarra = false;
    bool blocos = false;
    bool vencimento = false;
    bool valor = true;
    bool operator==(const EdicaoCodBarra&) const = default;
};
std::optional<EdicaoCodBarra> AjustaEdicaoCodBarra(std::optional<long long> banco, std::string_view modo,
                                                   std::string_view codigoGravado, double dataEmissao);

}  // namespace modalidade
