#pragma once
// The invoice-link list: a generation-5 list over KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO. The
// contract detail screen creates it hidden for one action on its tab "Invoices Vinculadas",
// restricts its main query to the contract (and to the tab's current link) and runs new, alter
// or delete through its editor; it also has a screen of its own, by company and period.
#include <cstdint>
#include <string>

#include "forms/C_EntryGrid5.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/text/variant.h"

class TF_MovimentoContratoCambioDetalhe;

namespace ui {
class DataSource;
class DBGrid;
class DBLookupComboBox;
class Edit;
}  // namespace ui

namespace exchange_contracts {
// The links with their invoice, contract, order and nota, wrapped in an outer select (alias X)
// that conditions may follow: :CODIGO_EMPRESA (0 for all), :DATA_INICIAL, :DATA_FINAL.
extern const char* const kMovimentoContratoCambioSql;
extern const char* const kMovimentoContratoCambioInsertSql;
extern const char* const kMovimentoContratoCambioModifySql;
extern const char* const kMovimentoContratoCambioDeleteSql;
// The permitted companies, without an entry for all.
extern const char* const kEmpresaMovimentoSql;
// The contract's operation and number as the link screens show it ("ACC - 123").
std::string sqlNumeroContrato(std::string_view alias);
}  // namespace exchange_contracts

class TF_MovimentoContratoCambio : public TF_EntryGrid5 {
public:
    explicit TF_MovimentoContratoCambio(QObject* owner);
    ~TF_MovimentoContratoCambio() override;

    void FormCreate() override;
    void FormDestroy() override;

    // --- components -------------------------------------------------------------------------
    ui::Panel* Panel_Filtro;
    ui::DBLookupComboBox* DBLookupComboBox1;  // the company; choosing searches
    ui::Edit* cxDateEdit1;
    ui::Edit* cxDateEdit2;  // leaving it searches
    ui::DataSource* DS_MainTable;
    ui::DataSource* DS_Empresa;
    ui::DBGrid* cxGrid1DBTableView1;

    db::Query Q_Empresa;
    // The contract's operation, for the invoice balance; "C" until the contract sets it.
    std::string OperacaoContrato = "C";
    // Created with the list, owned by it.
    TF_MovimentoContratoCambioDetalhe* F_MovimentoContratoCambioDetalhe = nullptr;

    // Appends `AND <condition>` to the main query (closed), binding `param` to `value`.
    void Restringe(const std::string& condicao, const std::string& param, const text::Variant& value);
    // Closes the main query and sets its company and period.
    void DefineParametros(std::int64_t empresa, text::DateTime inicial, text::DateTime final_);
    // The company chosen in the box, 0 when none is.
    std::int64_t EmpresaEscolhida() const;
    void EscolheEmpresa(std::int64_t empresa);
    void AbreEmpresas();
    void DefinePeriodo(text::DateTime inicial, text::DateTime final_);

    // --- handlers -----------------------------------------------------------------------------
    void FormShow(QObject* sender) override;
    void B_LocalizaClick(QObject* sender) override;
    virtual void B_NovoClick(QObject* sender);
    void B_AlteraClick(QObject* sender) override;
    void B_ExcluiClick(QObject* sender) override;
    void MainTableAfterOpen(db::Dataset& ds) override;
    void MainTableAfterInsert(db::Dataset& ds);
    void MainTableBeforePost(db::Dataset& ds);
    void MainTableBeforeDelete(db::Dataset& ds);
    // The id of the contract the new links belong to; set by the contract screen.
    std::function<text::Variant()> ContratoAtual;
};
