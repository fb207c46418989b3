#pragma once
// The contract detail's tab "Títulos a Pagar": the contract's automatic title and the expense
// titles linked to it, with a tick per row kept in the cache only; new titles and alterations
// through the title screens, links by key, unlinks of the ticked titles and the delete of a
// title. The link rules and statements are titulos_contrato.h's.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/grid.h"
#include "platform/ui/widgets.h"
#include "tela_contrato.h"

class TF_Titulo_Pagar;

namespace exchange_contracts {

class AbaTitulosPagar {
public:
    explicit AbaTitulosPagar(const TelaContrato& tela);
    ~AbaTitulosPagar();
    AbaTitulosPagar(const AbaTitulosPagar&) = delete;
    AbaTitulosPagar& operator=(const AbaTitulosPagar&) = delete;

    // The tab's query, and its controls laid out on `aba`.
    void monta(ui::TabSheet* aba);
    // Before the screen goes.
    void libera();

    // The contract's automatic title and the titles linked to it (:ID_CONTRATO_CAMBIO), with a
    // tick per row (SELECAO) kept in the cache only.
    db::Query Q_TitulosPagarDesagio;
    ui::DataSource* DS_TitulosPagarDesagio = nullptr;
    ui::SpeedButton* btnTitulosPagarDesagioAdicionar = nullptr;
    ui::SpeedButton* btnTitulosPagarDesagioAlterar = nullptr;
    ui::SpeedButton* btnTitulosPagarDesagioExcluir = nullptr;
    ui::Edit* edtTitulosPagarDesagio = nullptr;  // the key of a title to link
    ui::SpeedButton* btnPesqTitulosPagarDesagio = nullptr;
    ui::Button* btnTitulosPagarDesagioAdicionarTitulo = nullptr;  // "&Adiciona": links
    ui::Button* btnTitulosPagarDesagioExcluirTitulo = nullptr;    // "&Exclui": unlinks the ticked titles
    ui::DBGrid* view_TitulosPagarDesagio = nullptr;
    ui::Button* b_SelecionarTodos = nullptr;
    ui::Button* b_DesmarcarTodos = nullptr;
    ui::Button* b_InverterSelecao = nullptr;
    ui::Panel* pnlLegendaTitulosPagar = nullptr;

    // Reopens the tab's titles for the contract, on the title `chave` when it is there.
    void AbreTitulosPagarDesagio(const text::Variant& chave = {});
    void btnTitulosPagarDesagioAdicionarClick(QObject* sender);
    void btnTitulosPagarDesagioAlterarClick(QObject* sender);
    void btnTitulosPagarDesagioExcluirClick(QObject* sender);
    void btnPesqTitulosPagarDesagioClick(QObject* sender);
    void edtTitulosPagarDesagioChange(QObject* sender);
    void edtTitulosPagarDesagioExit(QObject* sender);
    void btnTitulosPagarDesagioAdicionarTituloClick(QObject* sender);
    void btnTitulosPagarDesagioExcluirTituloClick(QObject* sender);
    void b_SelecionarTodosClick(QObject* sender);
    void b_DesmarcarTodosClick(QObject* sender);
    void b_InverterSelecaoClick(QObject* sender);
    void Q_TitulosPagarDesagioBeforePost(db::Dataset& ds);

private:
    void atualizaBotoesTitulos();
    // Runs `acao` on a title list made hidden for it, with the screen as owner, its Q_TituloPagar
    // open on the title `chave` (-1: none); the list is released and the tab read again, on the
    // title `posicao` (which the action may set), however the action ends. A title that does not
    // come back (not permitted to the user) stops the action with a box.
    void comListaTitulos(std::int64_t chave, text::Variant posicao,
                         const std::function<void(TF_Titulo_Pagar&, text::Variant& posicao)>& acao);
    void preparaNovoTitulo(db::Query& titulo, const text::Variant& especie, const std::string& usuario);

    const TelaContrato& tela_;
};

}  // namespace exchange_contracts
