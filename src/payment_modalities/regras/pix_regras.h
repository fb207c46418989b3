#pragma once
// The PIX key of a modality row and the supplier update: the key types with their limits, what a
// keystroke and a paste do to the key, the check when the key is left, which supplier update a
// row takes and the values it writes. Texts are UTF-8; lengths count characters. No screen, no
// database.
#include <optional>
#include <string>
#include <string_view>

#include "modalidade_regras.h"
#include "platform/text/variant.h"

namespace modalidade {

// The key types, in the order of the key-type choices: item i is code "0(i+1)".
enum class TipoChave { Nenhum, Telefone, Email, CpfCnpj, Aleatoria, DadosBancarios };

// The type of a choice's item (-1 or an unknown item: none).
TipoChave TipoChaveDoItem(int item);
// The type of a TIPO_CHAVE code ("01" to "05"; anything else: none).
TipoChave TipoChaveDoCodigo(std::string_view codigo);

// The number of characters a key of the type may take.
int LimiteChave(TipoChave tipo);

// Backspace as a key press.
inline constexpr char32_t kRetrocesso = 8;

// What a key press does before the editor applies it: dropped, or let through, and for the
// second keystroke of a phone the text the editor holds first ("+55" and the first digit, the
// caret at its end).
struct TeclaChave {
    bool aceita = true;
    std::optional<std::string> textoAntes;
};
TeclaChave PressionaTeclaChave(TipoChave tipo, std::string_view texto, char32_t tecla);

// The key after a keystroke typed at its end: the press rule, then the key applied within the
// type's limit (backspace drops the last character).
std::string DigitaChave(TipoChave tipo, std::string_view texto, char32_t tecla);

// What of a pasted text a key keeps: for a phone the digits, and a "+" that starts the paste when
// the paste starts the key; for a CPF/CNPJ the digits and the letters a to z (an alphanumeric
// CNPJ), its punctuation dropped; other types keep it all. Line breaks go in every case (a key is
// one line).
std::string FiltraColagem(TipoChave tipo, std::string_view colado, bool noInicio);
// The key after `colado` is pasted over the characters [inicio, fim) of `texto`: filtered, then
// cut to the room the type's limit leaves. A key already past the limit takes nothing but keeps
// its text.
std::string ColaChave(TipoChave tipo, std::string_view texto, std::size_t inicio, std::size_t fim,
                      std::string_view colado);

// Leaving the key: the refusal (an error box, the focus kept), or the key to store. A CPF/CNPJ
// key is read and stored without its punctuation.
struct SaidaChave {
    std::optional<Recusa> recusa;
    std::string chave;
};
SaidaChave SaiChave(TipoChave tipo, std::string_view chave);

// Whether the Banrisul supplier-account editors are editable: a PIX by bank data takes the
// supplier's account, a PIX by key does not. A disabled or empty key-type choice leaves them so.
bool ContaBanrisulEditavel(bool escolhaHabilitada, TipoChave tipo);

// Which supplier update a row takes, by its paying bank and modality.
enum class AtualizacaoFornecedor { Conta, Pix };
AtualizacaoFornecedor EscolheAtualizacaoFornecedor(const text::Variant& bancoModalidade,
                                                   std::string_view modalidade);

// The values of the account update, read from the row: bank, agency and account as whole
// numbers (leading zeros go), the digits as texts. nullopt when one of the three numbers is empty
// or no whole number ("12-3").
struct ParametrosConta {
    long long banco = 0, agencia = 0, conta = 0;
    text::Variant digitoAgencia, digitoConta;
};
std::optional<ParametrosConta> ParametrosAtualizacaoConta(const Linha& linha);

// The values of the PIX update: the row's key type and key, or nullopt when either is empty
// (the update would erase the supplier's key).
struct ParametrosPix {
    std::string tipoChave, chave;
};
std::optional<ParametrosPix> ParametrosAtualizacaoPix(const Linha& linha);

// The messages of the supplier update.
inline constexpr const char* kConfirmaAtualizacaoFornecedor =
    "Confirma a atualização dos dados referente \r a banco, agência e conta-corrente no cadastro do fornecedor?";
inline constexpr const char* kDadosAtualizados = "Dados atualizados!";
inline constexpr const char* kFalhaAtualizacaoFornecedor = "Não foi possível atualizar os dados no cad. do forncedor!";

}  // namespace modalidade
