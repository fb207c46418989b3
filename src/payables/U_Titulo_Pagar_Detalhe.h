#pragma once
// The payable-title detail screen as the title list needs it now: a generation-2 detail screen on
// the list's Q_TituloPagar with a few bound edits, its AtivaOuDesativa flag, the instalment button
// and the total query. Its own layout, tabs, checks and showing come later; until then the
// dataset's calls into it do nothing.
#include <string>

#include "forms/C_DetailGrid2.h"
#include "platform/db/query.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/widgets.h"
#include "titulo_dados.h"

class TF_Titulo_Pagar_Detalhe : public TF_DetailGrid2, public payables::DetalheTitulo {
public:
    // The controls bind to the list's data source.
    TF_Titulo_Pagar_Detalhe(QObject* owner, ui::DataSource* source);
    ~TF_Titulo_Pagar_Detalhe() override;

    void FormCreate() override;

    // --- components -------------------------------------------------------------------------
    ui::DBEdit* DBEdit1;  // SEQUENCIAL_TITULO_PAGAR
    ui::DBEdit* DBEdit2;  // NUMERO_TITULO
    ui::DBEdit* DBEdit3;  // CODIGO_FORNECEDOR
    ui::DBEdit* DBEdit4;  // VALOR
    ui::SpeedButton* b_parcela;
    // The title's totals; its statement comes with the detail screen's own work.
    db::Query Q_Total;

    // --- fields -------------------------------------------------------------------------------
    // True when the screen opens for entry; false when it only shows the title.
    bool AtivaOuDesativa = true;

    // --- what the dataset's handlers call -----------------------------------------------------
    void HabilitaDBDateEdit1(bool) override {}
    void FocaControle(const std::string&) override {}
    void BloqueiaDBEdit20() override {}
    void HabilitaRG_Origem(bool) override {}
    void HabilitaItemRG_Origem(const std::string&, bool) override {}
    void lblOrdemVendaMostra(const std::string&) override {}
    const db::Dataset* Q_Custo_Titulo_Pagar() const override { return nullptr; }
    void GeraCustoTituloPagar() override {}
    void desabilita_origem_avulso() override {}
};

extern TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe;
