#pragma once
// One field row of a barcode type: which column of the modality row receives which slice (its
// first position and length) of the barcode or of the typeable line. Edits the current row of
// the barcode-type screen's Q_Config_Boleto; the column must be one of the modality row's that
// a field row may fill, checked when its edit is left (a message only) and before the row is
// posted (refused).
#include "forms/C_DetailGrid2.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/widgets.h"

class TF_Config_Boleto : public TF_DetailGrid2 {
public:
    // campos: the barcode-type screen's DS_Config_Boleto.
    TF_Config_Boleto(QObject* owner, ui::DataSource* campos);
    ~TF_Config_Boleto() override;

    ui::Label* Label1;
    ui::DBEdit* DBEdit1;  // ORDEM
    ui::Label* Label2;
    ui::DBEdit* DBEdit2;  // NOME_CAMPO
    ui::SpeedButton* B_Campo;
    ui::Label* Label3;
    ui::DBEdit* DBEdit3;  // DESCRICAO
    ui::Label* Label4;
    ui::DBEdit* DBEdit4;  // POSICAO
    ui::Label* Label5;
    ui::DBEdit* DBEdit5;            // TAMANHO
    ui::DBRadioGroup* RadioGroup1;  // TIPO

    void FormShow(QObject* sender) override;
    void DBEdit2Exit(QObject* sender);
    void B_CampoClick(QObject* sender);
    // The check before a field row is posted: refused with the message when the column may not
    // be named (an empty one included).
    void Q_Config_BoletoBeforePost(db::Dataset& ds);

private:
    ui::DataSource* campos_;
    std::string avisado_;  // the name last refused since the edit was entered
};

extern TF_Config_Boleto* F_Config_Boleto;
