#pragma once
// The contract list: its main query (the contract dataset every contract screen edits), the
// statements that write it back, and the company list of its filter.
#include <cstdint>

#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/text/variant.h"

#include "forms/C_EntryGrid5.h"

namespace exchange_contracts {

// Parameters :CODIGO_EMPRESA (empty or 0: every permitted company), :TIPO ("V" by maturity,
// anything else by emission), :DATA_INICIAL and :DATA_FINAL (both days included).
extern const char* const kContratoCambioSql;
// :FIELD new values, :OLD_ID_CONTRATO_CAMBIO the key as read.
extern const char* const kContratoCambioModifySql;
extern const char* const kContratoCambioInsertSql;
extern const char* const kContratoCambioDeleteSql;
// The permitted companies as "(" code ") " name, plus the row for all companies (code 0).
extern const char* const kEmpresaSql;
// The contract-number mask of the company :CODIGO_EMPRESA.
extern const char* const kMascaraSql;

// MainTable: the statement, the update object (not owned) and cached updates. Only while inactive.
void setUpMainTable(db::Query& mainTable, db::UpdateSql& update);
void setUpEmpresa(db::Query& qEmpresa);

enum class TipoPeriodo { Emissao, Vencimento };

// Closes MainTable and sets the search's parameters; opening is left to the caller.
void setSearchParams(db::Query& mainTable, std::int64_t codigoEmpresa, text::DateTime dataInicial,
                     text::DateTime dataFinal, TipoPeriodo tipo);

}  // namespace exchange_contracts

class TF_ContratoCambioDetalhe;

namespace ui {
class DataSource;
class DBGrid;
class DBLookupComboBox;
}  // namespace ui

// The contract list: the screen the host's call opens. Lists the contracts of one company or of
// every permitted company over a period of emission or maturity dates and hands the current one
// to the detail screen.
class TF_ContratoCambio : public TF_EntryGrid5 {
public:
    explicit TF_ContratoCambio(QObject* owner);
    ~TF_ContratoCambio() override;

    void FormCreate() override;
    void FormDestroy() override;

    // --- components -------------------------------------------------------------------------
    ui::Panel* Panel_Filtro;
    ui::Label* lblEmpresa;
    // Lists Q_Empresa; choosing an entry makes it Q_Empresa's current row, closing the list searches.
    ui::DBLookupComboBox* DBLookupComboBox1;
    ui::Label* lblPeriodo;
    ui::Edit* edtDataInicial;
    ui::Label* lblAte;
    ui::Edit* edtDataFinal;
    ui::ComboBox* cbxTipoPeriodo;  // "Emissão" (0) or "Vencimento" (1)
    ui::DataSource* DS_MainTable;
    ui::DataSource* DS_Empresa;
    ui::DBGrid* grdContratoCambioDBTV;

    // The permitted companies; its current row is the company chosen in the company box.
    db::Query Q_Empresa;
    // Created with the list and kept for its lifetime.
    TF_ContratoCambioDetalhe* F_ContratoCambioDetalhe = nullptr;

    // --- handlers -----------------------------------------------------------------------------
    void FormShow(QObject* sender) override;
    virtual void B_NovoClick(QObject* sender);
    void B_AlteraClick(QObject* sender) override;
    void B_ExcluiClick(QObject* sender) override;
    void B_LocalizaClick(QObject* sender) override;
    void B_PrintClick(QObject* sender) override;
    virtual void grdContratoCambioDBTVDblClick(QObject* sender);
    virtual void DBLookupComboBox1CloseUp(QObject* sender);
    void MainTableAfterOpen(db::Dataset& ds) override;
    virtual void MainTableBeforeInsert(db::Dataset& ds);
    virtual void MainTableAfterInsert(db::Dataset& ds);
    virtual void MainTableBeforePost(db::Dataset& ds);

    // The code of the company chosen in the box: 0 for all companies or when none is chosen.
    std::int64_t EmpresaEscolhida() const;
};

extern TF_ContratoCambio* F_ContratoCambio;
