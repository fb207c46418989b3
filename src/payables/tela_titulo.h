#pragma once
// What a tab of the payable-title detail screen sees of the screen: the title row as edited, the
// screen's mode and a way to have the title saved before an action on the title's child rows.
// The screen fills it in when it is made; each tab's owner (aba_*.h) keeps a reference to it and
// includes nothing else of the screen.
#include <cstdint>
#include <functional>
#include <string_view>

class QWidget;

namespace ui {
class DataSource;
}  // namespace ui

namespace db {
class Field;
class Query;
}  // namespace db

namespace payables {

class TelaTitulo {
public:
    // The title row the screen's controls edit (the list's Q_TituloPagar); null while none is open.
    std::function<db::Query*()> linha;
    // True when the screen is open for entry; false while it only shows the title.
    std::function<bool()> emEntrada;
    // True while nothing may be saved (update denied, or the title only shown).
    std::function<bool()> salvarBloqueado;
    // True when the user's right to alter titles is denied.
    std::function<bool()> alteracaoNegada;
    // The screen's save (refused silently while the title is only shown); a failed save raises,
    // which stops the action.
    std::function<void()> grava;
    // The title saved without a transaction of its own (post, apply, clear the cache) and put back
    // into edit; on error back into edit, and the error raised.
    std::function<void()> gravaSemTransacao;
    // The configuration's plano_contas_unificado as read at the last showing: 1 unified chart.
    std::function<int()> planoContasUnificado;
    // The title's changes given up: a held unlink undone and the row cancelled.
    std::function<void()> descarta;
    // The data source the title's controls bind to.
    std::function<ui::DataSource*()> fonte;
    // The screen, as the parent of the dialogs a tab opens and the owner of its data sources.
    QWidget* dono = nullptr;

    // The title row; raises when no title is open.
    db::Query& titulo() const;
    // A field of the title row; raises when no title is open.
    db::Field& campo(std::string_view nome) const;
    // The title's SEQUENCIAL_TITULO_PAGAR; 0 for a title not yet numbered.
    std::int64_t chave() const;
};

}  // namespace payables
