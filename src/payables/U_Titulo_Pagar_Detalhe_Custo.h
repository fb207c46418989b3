#pragma once
// The entry screen of one cost row of a title: its value, its budget code (or ledger account with
// the unified chart), its cost object and its accounting history. The title detail screen creates
// it once, owned by the application object, and opens it on its Q_Custo_Titulo_Pagar through the
// base's NovoRegistro and AlteraRegistro; the row's defaults and checks are the detail screen's.
#include <functional>
#include <optional>

#include "custo_regras.h"
#include "forms/C_DetailGrid2.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"

class TF_Titulo_Pagar_Detalhe_Custo : public TF_DetailGrid2 {
public:
    explicit TF_Titulo_Pagar_Detalhe_Custo(QObject* owner);
    ~TF_Titulo_Pagar_Detalhe_Custo() override;

    void FormCreate() override;
    // The title whose cost rows it edits, the title's totals and how they are read again.
    void Liga(std::function<db::Query*()> titulo, db::Query* totais, std::function<void()> abreTotais);

    // --- components -------------------------------------------------------------------------
    ui::DataSource* DS_Custo;        // the edited row: MainTable
    ui::DataSource* DS_Total_Custo;  // the detail screen's totals
    ui::DBEdit* DBText1;             // VALOR_DISTRIBUIDO
    ui::Label* DBText12;             // what is left to distribute
    ui::DBNumEdit* DBEdit1;          // VALOR
    ui::GroupBox* GroupBox1;         // "Destino"
    ui::DBEdit* DBEdit2;             // CODIGO_OBJETO_CUSTO
    ui::SpeedButton* b_objeto;
    ui::Label* Label3;    // "Empenho" or "Conta Contábil"
    ui::DBEdit* DBEdit3;  // CODIGO_EMPENHO
    ui::SpeedButton* b_empenho;
    ui::Label* L_Conta_Contabil;
    ui::DBMemo* DBMemo1;  // OBSERVACAO
    ui::Panel* Panelhistorico;
    ui::DBEdit* DBEdit4;  // CODIGO_HISTORICO
    ui::SpeedButton* btn_historico;

    // The ledger accounts of the row's budget code: the title's company first, then the
    // companies it is a branch of.
    db::Query Q_ContaContabil;
    // 1: the unified chart of ledger accounts (read at each showing).
    int plano_contas_unificado = 0;

    // Reads the account of a budget code and sets the cost object by it (the row goes into edit).
    void verifica_conta_contabil(const text::Variant& codigoEmpenho);
    // The current row of Q_ContaContabil; none when it has none.
    std::optional<payables::custo::ContaContabil> ContaAtual() const;

    // --- searches: the dialog's choice, null when left without one ---------------------------
    text::Variant PesquisaObjeto();
    text::Variant PesquisaEmpenho();
    text::Variant PesquisaHistorico();

    // --- handlers -----------------------------------------------------------------------------
    void FormShow(QObject* sender) override;
    void FormClose(QObject* sender, ui::CloseAction& action) override;
    void B_GravaClick(QObject* sender) override;
    void DBEdit2Exit(QObject* sender);
    void DBEdit3Exit(QObject* sender);
    void DBEdit4Exit(QObject* sender);

private:
    std::function<db::Query*()> titulo_;
    db::Query* totais_ = nullptr;
    std::function<void()> abreTotais_;
    // The title; raises when none is open.
    db::Query& titulo() const;
    text::Variant empresa() const;
    db::Field& campo(std::string_view nome) const;
    bool unificado() const { return plano_contas_unificado == 1; }
    // The cost object's code field and button, locked or free.
    void liberaObjeto(bool livre);
    void mostraContaContabil(const text::Variant& conta);
    void objetoSaida(bool recusa);
};

extern TF_Titulo_Pagar_Detalhe_Custo* F_Titulo_Pagar_Detalhe_Custo;
