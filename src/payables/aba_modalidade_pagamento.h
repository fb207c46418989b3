#pragma once
// The title detail's tab "Modalidade Pagamento": the title's payment-modality rows (the
// payment-modality module's modalidade::LinhasModalidade, which opens the modality screen through
// tela_modalidade.h), what the title makes of them once they are open, and the tab's three
// buttons. The rules of the opening are modalidade_regras.h's.
#include <cstdint>
#include <functional>

#include "payment_modalities/modalidade/linhas_modalidade.h"
#include "platform/ui/grid.h"
#include "platform/ui/widgets.h"
#include "tela_titulo.h"

namespace payables {

class AbaModalidadePagamento : public modalidade::TituloDasLinhas {
public:
    // The rows' data source is `dono`'s, where the tab's grid finds it.
    AbaModalidadePagamento(const TelaTitulo& tela, QObject* dono);
    AbaModalidadePagamento(const AbaModalidadePagamento&) = delete;
    AbaModalidadePagamento& operator=(const AbaModalidadePagamento&) = delete;

    // The tab's buttons, grid and menu on `aba`.
    void monta(ui::TabSheet* aba);
    // With the screen's database: the rows' statements and handlers, then the modality screen.
    void liga();
    // Before the screen goes: the modality screen.
    void libera();

    // What the opening of the rows reads and does on the title's other tabs.
    // The title's net value today (CalculaValorLiquidoLocal).
    std::function<double()> valorLiquidoLocal;
    // The gross amount of the payments not tied to a modality row, the history given back
    // unfiltered afterwards.
    std::function<double()> baixasSemModalidade;
    // The updated and net values read again (Calcula_Valor_Liquido).
    std::function<void()> calculaValorLiquido;
    // The payee's controls enabled or not.
    std::function<void(bool)> habilitaFavorecido;

    ui::DBGrid* DBGrid3 = nullptr;
    ui::SpeedButton* SpeedButton1 = nullptr;  // "Ad&iciona"
    ui::SpeedButton* SpeedButton2 = nullptr;  // "&Modifica"
    ui::SpeedButton* SpeedButton3 = nullptr;  // "Excl&ui"
    ui::PopupMenu* PopupMenu3 = nullptr;
    modalidade::LinhasModalidade Modalidades;

    // The rows and their totals read again for the title; gravaCarteira false: the opening saves
    // no wallet value (the title screen's own showing).
    void reabreModalidades(bool gravaCarteira = true);
    // The rows opened: the wallet value and the payee's controls follow them.
    void Q_Titulo_ModalidadeAfterOpen(db::Dataset& ds);
    void SpeedButton1Click(QObject* sender);
    void SpeedButton2Click(QObject* sender);
    void SpeedButton3Click(QObject* sender);
    void DBGrid3DblClick(QObject* sender);

    // What the rows read of the title.
    db::Query* LinhaTitulo() const override;
    ui::DataSource* FonteTitulo() const override;
    std::int64_t ChaveTitulo() const override;
    void LinhasAbertas(db::Dataset& ds) override;

private:
    const TelaTitulo& tela_;
    bool gravaCarteira_ = true;
};

}  // namespace payables
