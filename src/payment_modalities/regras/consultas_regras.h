#pragma once
// The small lookups and sub-choices of the modality screen's bank pages as rules over the row:
// the supplier-bank exits, the default barcode type proposed once per change of bank, the INSS
// payment code, the defaults set on leaving a field, the FGTS boxes and the Banrisul
// clearing-house click. The screen looks up what they need and does what they answer (boxes,
// focus, a silent cancel).
#include <functional>
#include <optional>
#include <string>

#include "modalidade_regras.h"

namespace modalidade {

// What a handler asks of the screen once the row is changed.
struct Resposta {
    std::optional<Recusa> recusa;  // a box to show
    bool cancela = false;          // the exit is cancelled silently: the focus stays
    std::string foco;              // the control that takes the focus ("" none)
    bool operator==(const Resposta&) const = default;
};

// The name of a bank by its code; nullopt when no bank has it. May throw a database error.
using NomeBanco = std::function<std::optional<std::string>(long long codigo)>;

// How a supplier-bank editor's exit treats the bank's name (BANCO_CREDITO).
enum class SaidaBanco {
    CreditoA,       // an empty bank changes nothing; bank 1 empties the clearing house
    CreditoB,       // an empty bank clears the name
    CreditoBAvisa,  // as B; a filled code of no bank gets a box and the focus back
    CreditoC,       // an empty editor: nothing; a code of no bank: box, name cleared, silent cancel
    NomeA,          // the name always looked up (empty for none); lookup errors ignored
    NomeB,          // as NomeA for a bank other than null and 0
};
inline constexpr const char* kBancoNaoEncontrado = "Banco não encontrado. Verifique!";
inline constexpr const char* kBancoFornecedorNaoLocalizado =
    "Banco do Fornecedor não Localizado! Por favor, verifique!";

// textoEditor is the editor's text; editor its name, for the focus.
Resposta SaidaBancoCredito(SaidaBanco variante, Linha& linha, const std::string& textoEditor, const NomeBanco& nome,
                           const std::string& editor);

// The label's text after leaving a collection editor, and the Bradesco CNAB 240 box. ignoraErro:
// a lookup error keeps the label as it is (nullopt).
struct SaidaCobranca {
    std::optional<std::string> rotulo;
    Resposta resposta;
};
SaidaCobranca SaidaBancoCobranca(const Linha& linha, const NomeBanco& nome, bool ignoraErro, bool avisa,
                                 const std::string& editor);

// The bank's default barcode type; 0 when it has none.
using TipoPadraoBanco = std::function<long long(long long codigo)>;
// Proposes the supplier bank's default barcode type when the bank changed since the last proposal
// (novoCodBanco) or the row has no type; a bank without a default keeps the row's type. No bank
// has no default and is not looked up. Answers whether the proposal ran; the type field's exit
// runs after it in every case.
bool PropoeTipoCodBarPadrao(Linha& linha, bool editorPreenchido, std::optional<long long>& novoCodBanco,
                            const TipoPadraoBanco& tipoPadrao);

// The INSS payment code (CODIGO_PARAMETRO_PAG_INSS) read from its parameters. Null or 0 reads
// nothing; a lookup error changes nothing. Not found: id and description cleared, with the box
// unless quieto.
struct ParametroInss {
    double id = 0;
    std::string descricao;
};
using BuscaInss = std::function<std::optional<ParametroInss>(long long codigo)>;
inline constexpr const char* kCodigoPagamentoNaoLocalizado = "Atenção! \rCódigo de Pagamento não localizado!";
std::optional<Recusa> CodigoPagamentoInss(Linha& linha, const BuscaInss& busca, bool quieto);

// Leaving a payee-name field: an empty person type becomes the one of the payee's document
// (TipoPessoaDoDocumento: "F" while there is none) when the name is filled.
void SaidaFavorecido(Linha& linha);
// Leaving a payee-document field of a new row: a document of a CPF's 11 or a CNPJ's 14 characters
// (punctuation aside) sets the person type by it; another length leaves the type as it is.
void SaidaDocumentoFavorecido(Linha& linha, bool inserindo);
// Leaving the HSBC payee document or its account-type group: an empty purpose becomes 20.
void FinalidadeDocPadrao(Linha& linha);
// Leaving the balance-check time: CAMPO_LIVRE other than "C" and "D" becomes "C"; the focus goes
// to the DOC/TED type.
Resposta SaidaHoraConsultaSaldo(Linha& linha);
// Leaving the DOC/TED type: an empty purpose becomes 1 and the visible purpose group is focused.
Resposta SaidaTipoDocTed(Linha& linha, bool finalidadeQuinzeVisivel);
// Leaving the fifteen-item purpose group: account type null or "1" becomes "01", "2" becomes "02".
Resposta SaidaFinalidadeDoc(Linha& linha);
// Leaving the DDA account type while the document-type group shows: an empty type becomes "01".
Resposta SaidaTipoContaDda(Linha& linha, bool tipoDocumentoVisivel);

// A change of an FGTS box by the user: whether the page is laid out again (edit or insert only).
// A new FGTS row is paid by contributor type 2.
bool MudaPagamentoFgts(Linha& linha, bool inserindo, bool editando);

// The Banrisul clearing-house click. item is the group's selection (2 is "PIX").
struct CliqueCompensacao {
    std::optional<bool> pixHabilitado;  // the PIX panel, key type and account type; nullopt untouched
    std::optional<Recusa> recusa;       // shown, then the click is cancelled silently
};
CliqueCompensacao CliqueCamaraCompensacaoBanrisul(Linha& linha, bool grupoHabilitado, int item, bool editando);

// F3 in a lookup field: whether it presses the search button.
enum class GuardaF3 { Nenhuma, EditorHabilitado, BotaoHabilitado, BotaoVisivel, BotaoHabilitadoEVisivel };
bool F3Pesquisa(GuardaF3 guarda, bool editorHabilitado, bool botaoHabilitado, bool botaoVisivel);

}  // namespace modalidade
