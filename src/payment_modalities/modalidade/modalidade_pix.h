#pragma once
// The PIX key controls of the bank pages that pay by PIX key (Itaú, Bradesco CNAB 240, Sofisa,
// Banrisul), found by their component names under the modality screen: the key-type choice's
// change, the key editor's typing, pasting and exit, the Itaú emptying and the Banrisul account
// editors. A page binds as soon as its controls exist; one whose controls are missing is skipped.
#include <vector>

#include "payment_modalities/regras/pix_regras.h"

class QWidget;

namespace modalidade {

struct ControlesPix {
    const char* tipoChave;  // the key-type choice (a radio group or a combo)
    const char* chave;      // the key editor (a memo or an edit)
    bool esvaziaNaTroca;    // a user's change of the key type empties the key
};
// In the pages' order: Itaú, Bradesco CNAB 240, Sofisa, Banrisul.
const std::vector<ControlesPix>& PaginasPix();

// The Banrisul key-type choice and the supplier-account controls that follow it.
inline constexpr const char* kTipoChaveBanrisul = "ckb_Banrisul_tipo_chave_pix";
inline constexpr const char* kContaBanrisul[] = {"edtBanrisulAgenciaFornecedor", "edtBanrisulBancoFornecedor",
                                                 "edtBanrisulDigitoAgenciaFornecedor",
                                                 "edtBanrisulContaCorrenteFornecedor",
                                                 "edtBanrisulDigitoContaCorrenteFornecedor"};
inline constexpr const char* kBancoBanrisul = "btnBanrisulBancoFornecedor";

// The key type a choice shows (none without a choice or an item).
TipoChave TipoChaveDe(const QWidget* escolha);

// Binds the handlers of every page whose key-type choice and key editor are under `raiz`, after
// any handler a page gave them; a page bound before is left as it is. Returns the pages bound now.
int LigaChavesPix(QWidget* raiz);

// The Banrisul key type's click: the supplier-account editors in edit mode and the bank search
// enabled for a PIX by bank data (or with the choice disabled or empty), in view mode otherwise.
void ModoContaBanrisul(QWidget* raiz);

}  // namespace modalidade
