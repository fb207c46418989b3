#pragma once
// One barcode type of a bank: its description, whether it is the bank's default, and its field
// rows grouped by kind (barcode, typeable line). Edits the current row of the bank detail's
// Q_TipoCodBar; the field rows go through their own screen, each saved there at once, after a
// type never saved has been saved so that its rows have its id.
//
// While the screen is view-only no field row is added, altered or deleted; additions also
// refuse while insert is denied and deletions while delete is denied.
#include "forms/C_DetailGrid2.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/grouped_grid.h"
#include "platform/ui/widgets.h"

class TF_Config_Boleto;

class TF_TipoCodBar : public TF_DetailGrid2 {
public:
    // tipos: the bank detail's DS_TipoCodBar.
    TF_TipoCodBar(QObject* owner, ui::DataSource* tipos);
    ~TF_TipoCodBar() override;

    void FormCreate() override;
    void FormDestroy() override;

    ui::Label* Label1;
    ui::DBEdit* DBEdit1;  // ID_TIPO_CODBAR, shown only
    ui::Label* Label2;
    ui::DBEdit* dbDescricaoTipo;  // DESCRICAO
    ui::DBCheckBox* Chk_Padrao;   // CODIGO_BARRA_PADRAO

    db::Query Q_Config_Boleto;
    db::UpdateSql Upd_Config_Boleto;
    ui::DataSource* DS_Config_Boleto;
    ui::DBGroupedGrid* DBGrid1;
    ui::Button* bt_Adiciona;
    ui::Button* bt_Modifica;
    ui::Button* bt_Excluir;

    // The field-row screen, owned by this screen.
    TF_Config_Boleto* Config_Boleto = nullptr;

    void FormShow(QObject* sender) override;
    // "Adiciona", "Modifica" and "Exclui" of the field rows, by the button clicked.
    void ChamaCadastroConfigBoleto(QObject* sender);
    void Q_Config_BoletoAfterInsert(db::Dataset& ds);

private:
    void reabreCampos();
    text::Variant idTipo() const;
    ui::DataSource* tipos_;
};

extern TF_TipoCodBar* F_TipoCodBar;
