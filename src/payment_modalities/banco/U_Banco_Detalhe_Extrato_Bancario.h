#pragma once
// One statement-history mapping of a bank: the text of the bank's statement, the bank history
// of a credit and of a debit it stands for, how the text is matched and whether the statement
// is updated. Edits the current row of the bank detail's Q_HistConcBanco; a history code must
// name a history of its kind (a credit history in the credit field, a debit one in the debit
// field).
#include "forms/C_DetailGrid2.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/widgets.h"

class TF_Banco_Detalhe_Extrato_Bancario : public TF_DetailGrid2 {
public:
    // mapeamentos: the bank detail's DS_HistConcBanco.
    TF_Banco_Detalhe_Extrato_Bancario(QObject* owner, ui::DataSource* mapeamentos);
    ~TF_Banco_Detalhe_Extrato_Bancario() override;

    ui::DBRadioGroup* rdgFormaBuscaHist;
    ui::Label* Label1;
    ui::DBEdit* DBEdit1;  // HISTORICO_CORRESPONDENTE
    ui::Label* Label2;
    ui::DBEdit* DBEdit2;  // CODIGO_HISTORICO_BANCARIO
    ui::SpeedButton* b_banco;
    ui::DBEdit* DBText1;  // DESC_HIST_CRE, shown only
    ui::Label* Label3;
    ui::DBEdit* DBEdit3;  // CODIGO_HISTORICO_BANCARIO_DEB
    ui::SpeedButton* b_bancoDeb;
    ui::DBEdit* DBText2;          // DESC_HIST_DEB, shown only
    ui::DBCheckBox* DBCheckBox1;  // ATUALIZA_EXTRATO

    void FormShow(QObject* sender) override;
    void B_NovoClick(QObject* sender) override;
    void DBEdit2Exit(QObject* sender);
    void DBEdit3Exit(QObject* sender);

private:
    // The kind of a history: 'C' credit, 'D' debit.
    struct Tipo {
        const char* letra;
        const char* campo;      // the history code of the row
        const char* descricao;  // its description
        const char* mensagem;   // a history of another kind
    };
    static const Tipo kCredito;
    static const Tipo kDebito;
    text::Variant pesquisa(const Tipo& tipo, ui::DBEdit* edit);
    void verifica(const Tipo& tipo, ui::DBEdit* edit);
    ui::DataSource* mapeamentos_;
};

extern TF_Banco_Detalhe_Extrato_Bancario* F_Banco_Detalhe_Extrato_Bancario;
