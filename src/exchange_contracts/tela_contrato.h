#pragma once
// What a tab of the contract detail screen sees of the screen: the contract row as edited, the
// screen's mode and a way to have the contract saved before an action on the contract's child
// rows. The screen fills it in when it is made; each tab's owner (aba_*.h) keeps a reference to
// it and includes nothing else of the screen.
#include <functional>
#include <string_view>

#include "contrato_regras.h"
#include "platform/text/variant.h"

class QObject;

namespace db {
class Dataset;
class Field;
}  // namespace db

namespace exchange_contracts {

class TelaContrato {
public:
    // The contract row the screen's controls edit; null while none is open.
    std::function<db::Dataset*()> linha;
    // True once the list has handed the screen a contract to insert, alter or show.
    std::function<bool()> aberto;
    // True while nothing may be saved (update denied, or the contract only shown).
    std::function<bool()> salvarBloqueado;
    // Saves the contract first where the action asks for it (regras::gravacaoAntes); a refused
    // or failed save raises, which stops the action.
    std::function<void(regras::AcaoFilha)> gravaAntes;
    // The configuration's plano_contas_unificado as read at the last showing: 1 unified chart.
    std::function<int()> planoContasUnificado;
    // The screen, as the owner of the editors, dialogs and lists that a tab makes.
    QObject* dono = nullptr;

    // A field of the contract row; raises when no contract is open.
    db::Field& campo(std::string_view nome) const;
    // The contract's key, ID_CONTRATO_CAMBIO.
    text::Variant chave() const;
};

}  // namespace exchange_contracts
