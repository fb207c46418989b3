#pragma once
// The bank register: the list of KORVA_FIN.BANCO. Its Q_Banco holds the bank row that every bank
// screen edits (the bank detail, the cheque-layout dialogs, the statement mappings and products
// take the bank from it), so the row's layout, its update statements and a new bank's values
// live here. Banks are created, altered and deleted through the bank detail screen it owns.
#include <QPointer>

#include "forms/C_EntryGrid2.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/ui/datasource.h"
#include "platform/ui/grid.h"

class TF_Banco_Detalhe;

class TF_Banco : public TF_EntryGrid2 {
public:
    explicit TF_Banco(QObject* owner);
    ~TF_Banco() override;

    void FormCreate() override;
    void FormDestroy() override;

    db::Query Q_Banco;
    db::UpdateSql UpdateSQL1;
    ui::DataSource* DS_Banco;
    ui::DBGrid* DBGrid1;
    // This list's detail screen (also F_Banco_Detalhe).
    QPointer<TF_Banco_Detalhe> Detalhe;

    virtual void B_NovoClick(QObject* sender);
    void B_AlteraClick(QObject* sender) override;
    void B_ExcluiClick(QObject* sender) override;
    void B_PrintClick(QObject* sender) override;
    void DBGrid1DblClick(QObject* sender);
    void Q_BancoAfterInsert(db::Dataset& ds);
    void Q_BancoBeforePost(db::Dataset& ds);
};

// The register while it is open; null otherwise.
extern TF_Banco* F_Banco;
