/*
 * Lists the links between invoices and exchange contracts by company and period, and hands new,
 * alter and delete to a detail editor that works on the same query. A search reads the two dates
 * and the company row, sets them as parameters and reopens MainTable, whose rows the grid shows
 * read-only. Changes are cached and written through the insert, update and delete statements
 * defined here, while the dataset events fill new rows, pass posts to the editor's checks and
 * refuse to delete settled links. Q_Empresa's current row is the chosen company, so the company
 * box and that query must move together.
 */
#include "U_MovimentoContratoCambio.h"

#include <QGridLayout>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "U_MovimentoContratoCambioDetalhe.h"
#include "contrato_regras.h"
#include "platform/db/errors.h"
#include "platform/text/format.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/grid.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "vinculo_editor_regras.h"

namespace exchange_contracts {

// Returns an SQL expression, not a statement; `alias` must name a contract table or subquery that
// has OPERACAO and NUMERO_CONTRATO.
std::string sqlNumeroContrato(std::string_view alias) {
    return regras::sqlLegendaOperacao(std::string(alias) + ".OPERACAO") + " || ' - ' || " + std::string(alias) +
           ".NUMERO_CONTRATO";
}

namespace {

// The outer select ends in "WHERE 1 = 1" so that Restringe can append "AND ..." and name the
// result columns, computed ones included. A movement without a date is placed by its creation
// date. Both sides of the period test are truncated to the day, so a movement at 15:40 on the last
// day is still listed.
std::string movimentoSql() {
    // The nota and its currency are outer joins: an open link has no nota yet. The default rate
    // reaches the contract from the movement's own columns, so that a save can read it again
    // over the stored movement alone.
    return R"(SELECT X.*
  FROM (SELECT M.ID_MOVIMENTO_CONTRATO_CAMBIO, M.ID_CONTRATO_CAMBIO, M.ID_INVOICE, M.CODIGO_EMPRESA,
               M.DATA_CRIACAO, M.USUARIO_CRIACAO, M.DATA_MOVIMENTO, M.VALOR, M.ADIANTAMENTO, M.OBSERVACAO,
               M.DATA_LIQUIDACAO,
               NVL(M.TAXA_CONVERSAO, (SELECT MI.VALOR FROM KORVA_FIN.MOVIMENTO_INDICE MI
                                        JOIN KORVA_FIN.CONTRATO_CAMBIO CM ON CM.MOEDA = MI.CODIGO_INDICE
                                       WHERE CM.ID_CONTRATO_CAMBIO = M.ID_CONTRATO_CAMBIO
                                         AND MI.DATA = TRUNC(M.DATA_LIQUIDACAO))) TAXA_CONVERSAO,
               M.SEQUENCIAL_NOTA_SAIDA, I.NUMERO_INVOICE, IC.CIFRA, IC.CODIGO_INDICE,
               )" +
           sqlNumeroContrato("C") + R"( NUMERO_CONTRATO,
               OV.NUMERO_REFERENCIA_FRIGORIFICO ORDEM_VENDA, NS.NUMERO_NOTA NOTA_SAIDA,
               CASE WHEN NS.SEQUENCIAL_NOTA_SAIDA IS NULL THEN NULL
                    ELSE 'NF: ' || NS.NUMERO_NOTA || ' Serie: ' || NS.SERIE || ' Valor: ' || NI.CIFRA || ' ' ||
                         TO_CHAR(NS.VALOR_TOTAL, 'fm9G999G999G999D99') END DESC_NOTA_SAIDA,
               '(' || OV.CODIGO_EMPRESA || ') ' || E.RAZAO_SOCIAL EMPRESA_INVOICE_ORDEM,
               OV.CODIGO_EMPRESA CODIGO_EMPRESA_INVOICE
          FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M
          JOIN KORVA_VEN.INVOICE I ON I.ID_INVOICE = M.ID_INVOICE
          JOIN KORVA_FIN.CONTRATO_CAMBIO C ON C.ID_CONTRATO_CAMBIO = M.ID_CONTRATO_CAMBIO
          LEFT JOIN KORVA_FIN.INDICE IC ON IC.CODIGO_INDICE = C.MOEDA
          JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA
          LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = M.SEQUENCIAL_NOTA_SAIDA
          LEFT JOIN KORVA_FIN.INDICE NI ON NI.CODIGO_INDICE = NS.CODIGO_INDICE
          LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = OV.CODIGO_EMPRESA
         WHERE (NVL(:CODIGO_EMPRESA, 0) = 0 OR M.CODIGO_EMPRESA = :CODIGO_EMPRESA)
           AND TRUNC(NVL(M.DATA_MOVIMENTO, M.DATA_CRIACAO)) BETWEEN TRUNC(:DATA_INICIAL) AND TRUNC(:DATA_FINAL)) X
 WHERE 1 = 1)";
}

}  // namespace

// Built once during static initialisation. The static string keeps the characters alive for the
// pointer, but an initialiser in another source file that runs earlier would still read a null
// pointer.
const char* const kMovimentoContratoCambioSql = [] {
    static const std::string sql = movimentoSql();
    return sql.c_str();
}();

// Creation date, creation user and OBSERVACAO are read by the select but not written here.
// CODIGO_EMPRESA is written here and not by the update, so editing a link does not change its
// company.
const char* const kMovimentoContratoCambioInsertSql = R"(INSERT /*PROG# 7548*/ INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO
  (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, ID_INVOICE, CODIGO_EMPRESA, DATA_MOVIMENTO, VALOR,
   ADIANTAMENTO, DATA_LIQUIDACAO, TAXA_CONVERSAO, SEQUENCIAL_NOTA_SAIDA)
VALUES
  (:ID_MOVIMENTO_CONTRATO_CAMBIO, :ID_CONTRATO_CAMBIO, :ID_INVOICE, :CODIGO_EMPRESA, :DATA_MOVIMENTO, :VALOR,
   :ADIANTAMENTO, :DATA_LIQUIDACAO, :TAXA_CONVERSAO, :SEQUENCIAL_NOTA_SAIDA))";

// The OLD_ parameter carries the key as it was read, so the stored row is found even if the key
// field was changed in the cache.
const char* const kMovimentoContratoCambioModifySql = R"(UPDATE /*PROG# 7548*/ KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO SET
  ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO,
  ID_INVOICE = :ID_INVOICE,
  DATA_MOVIMENTO = :DATA_MOVIMENTO,
  VALOR = :VALOR,
  ADIANTAMENTO = :ADIANTAMENTO,
  DATA_LIQUIDACAO = :DATA_LIQUIDACAO,
  TAXA_CONVERSAO = :TAXA_CONVERSAO,
  SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA
WHERE ID_MOVIMENTO_CONTRATO_CAMBIO = :OLD_ID_MOVIMENTO_CONTRATO_CAMBIO)";

const char* const kMovimentoContratoCambioDeleteSql = R"(DELETE /*PROG# 7548*/ FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO
WHERE ID_MOVIMENTO_CONTRATO_CAMBIO = :OLD_ID_MOVIMENTO_CONTRATO_CAMBIO)";

// Sorts on the displayed text. The code is padded to two digits, so company 2 comes before company
// 10 instead of after it.
const char* const kEmpresaMovimentoSql =
    R"(SELECT '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL,
       E.CODIGO_EMPRESA
  FROM KORVA_FIS.EMPRESA E
 WHERE KORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
 ORDER BY 1)";

}  // namespace exchange_contracts

namespace {

using namespace exchange_contracts;

// Source literals hold accented letters as UTF-8, as in "Câmbio", and must be converted as such.
QString q(const char* s) { return QString::fromUtf8(s); }

// Has the parent-and-name form that the grid table expects of a builder for its own controls. The
// "1" in the mask keeps the slashes in the text, which dataDe then parses as a date.
ui::Edit* dateEdit(QWidget* parent, const char* name) {
    auto* e = new ui::Edit(parent, name, "TcxDateEdit");
    e->setEditMask("!99/99/9999;1;_");
    e->setFixedWidth(90);
    return e;
}

// Returns the day without a time. Empty or invalid text shows the message, puts the focus back on
// the field and aborts, so the caller never goes on with a made-up date.
text::DateTime dataDe(ui::Edit* edit) {
    text::DateTime d;
    if (!text::tryStrToDate(edit->text().trimmed().toStdString(), d)) {
        ui::MessageDlg(q("Informe uma data válida!"), ui::MsgType::Information, ui::Buttons::Ok);
        ui::guard([&] { ui::SetFocus(edit); });
        db::silentAbort();
    }
    return text::dateOf(d);
}

// The company box moves Q_Empresa to the chosen row and searches.
class EmpresaBox : public ui::DBLookupComboBox {
public:
    EmpresaBox(QWidget* parent, const char* name, db::Query& list, std::function<void()> picked)
        : ui::DBLookupComboBox(parent, name), list_(list), picked_(std::move(picked)) {}

protected:
    void userPicked(int index) override {
        // The query row moves before the callback runs, because the search takes the company from
        // that row and would otherwise use the previous one. This relies on the box listing the
        // companies in the query's row order. An index outside the list leaves the row where it
        // is.
        if (list_.active() && index >= 0 && index < list_.rowCount()) ui::guard([&] { list_.setCurrentRow(index); });
        ui::ComboBox::userPicked(index);
        if (picked_) picked_();
    }

private:
    db::Query& list_;
    std::function<void()> picked_;
};

}  // namespace

// Sets up the query first, then the controls that show it, and attaches the handlers last, when
// the controls they use exist.
TF_MovimentoContratoCambio::TF_MovimentoContratoCambio(QObject* owner)
    : TF_EntryGrid5(owner, "TF_MovimentoContratoCambio") {
    setObjectName("F_MovimentoContratoCambio");
    setWindowTitle(q("Movimento de Contratos de Câmbio"));
    resize(900, 500);

    MainTable.setName("MainTable");
    MainTable.setSql(kMovimentoContratoCambioSql);
    UPD_MainTable.insertSql().setText(kMovimentoContratoCambioInsertSql);
    UPD_MainTable.modifySql().setText(kMovimentoContratoCambioModifySql);
    UPD_MainTable.deleteSql().setText(kMovimentoContratoCambioDeleteSql);
    MainTable.setUpdateObject(&UPD_MainTable);
    // Posted rows stay in the cache until they are applied; the update object then supplies the
    // statement for each kind of change.
    MainTable.setCachedUpdates(true);
    // Declared: a date or rate that a row holds empty would otherwise take a typed value as text.
    for (const char* data : {"DATA_CRIACAO", "DATA_MOVIMENTO", "DATA_LIQUIDACAO"})
        MainTable.declareField(data, db::FieldClass::DateTime);
    for (const char* numero : {"VALOR", "TAXA_CONVERSAO"}) MainTable.declareField(numero, db::FieldClass::Float);
    if (MainTable.database()) Q_Empresa.setDatabase(MainTable.database());
    Q_Empresa.setName("Q_Empresa");
    Q_Empresa.setSql(kEmpresaMovimentoSql);

    DS_MainTable = new ui::DataSource(this, "DS_MainTable", &MainTable);
    DS_Empresa = new ui::DataSource(this, "DS_Empresa", &Q_Empresa);

    Panel_Filtro = new ui::Panel(this, "Panel_Filtro");
    auto* filtro = new QGridLayout(Panel_Filtro);
    auto empresas = [this](QWidget* parent, const char* name) -> QWidget* {
        // Choosing a company searches at once through the callback, with no need to press the
        // search button.
        auto* box =
            new EmpresaBox(parent, name, Q_Empresa, [this] { ui::guard([this] { B_LocalizaClick(B_Localiza); }); });
        box->setList(DS_Empresa, "CODIGO_EMPRESA", "RAZAO_SOCIAL");
        box->setMinimumWidth(320);
        return box;
    };
    using ui::grid_table::Kind;
    ui::grid_table::fill(*filtro, Panel_Filtro, nullptr,
                         {
                             {Kind::Label, "lblEmpresa", "Empresa:", 0, 0},
                             {Kind::Own, "DBLookupComboBox1", "", 0, 1, 1, DBLookupComboBox1, {}, empresas},
                             {Kind::Label, "lblMovimento", "Movimento", 0, 2},
                             {Kind::Own, "cxDateEdit1", "", 0, 3, 1, cxDateEdit1, {}, dateEdit},
                             {Kind::Label, "lblAte", "a", 0, 4},
                             {Kind::Own, "cxDateEdit2", "", 0, 5, 1, cxDateEdit2, {}, dateEdit},
                         });
    filtro->setColumnStretch(6, 1);
    ClientLayout->addWidget(Panel_Filtro);

    cxGrid1DBTableView1 = new ui::DBGrid(this, "cxGrid1DBTableView1", "TcxGridDBTableView");
    cxGrid1DBTableView1->setDataSource(DS_MainTable);
    cxGrid1DBTableView1->setColumns({
        {"DATA_MOVIMENTO", q("Data Movimento"), 100},
        {"NUMERO_CONTRATO", q("Contrato Cambio"), 140},
        {"ORDEM_VENDA", q("Ordem de Venda"), 110},
        {"NUMERO_INVOICE", q("Invoice"), 110},
        {"CIFRA", q("Moeda"), 60},
        {"VALOR", q("Valor"), 110},
    });
    cxGrid1DBTableView1->setFooterSum("VALOR", ",0.00");
    // Rows are changed through the detail editor, not in the grid cells.
    cxGrid1DBTableView1->SetReadOnly(true);
    ClientLayout->addWidget(cxGrid1DBTableView1, 1);
    B_Print->setVisible(false);

    B_Novo->OnClick = [this](QObject* s) { B_NovoClick(s); };
    // A double click follows the alter button, so it does nothing while that button is disabled.
    cxGrid1DBTableView1->OnDblClick = [this](QObject* s) {
        if (B_Altera->Enabled()) B_AlteraClick(s);
    };
    // Only the end date searches when left; after changing just the start date the user still has
    // to leave the end date, choose a company or press the button.
    cxDateEdit2->OnExit = [this](QObject*) { B_LocalizaClick(B_Localiza); };
    MainTable.events.afterInsert = [this](db::Dataset& d) { MainTableAfterInsert(d); };
    MainTable.events.beforePost = [this](db::Dataset& d) { MainTableBeforePost(d); };
    MainTable.events.beforeDelete = [this](db::Dataset& d) { MainTableBeforeDelete(d); };
}

TF_MovimentoContratoCambio::~TF_MovimentoContratoCambio() {
    // The handlers capture this screen, so they are removed before the close, which could
    // otherwise call into an object being destroyed.
    MainTable.events = {};
    MainTable.close();
    Q_Empresa.close();
}

void TF_MovimentoContratoCambio::FormCreate() {
    TF_EntryGrid5::FormCreate();
    // The new, alter and delete handlers use this pointer without a test, so the editor has to
    // exist before they can run.
    F_MovimentoContratoCambioDetalhe = ui::create<TF_MovimentoContratoCambioDetalhe>(this);
}

void TF_MovimentoContratoCambio::FormDestroy() {
    TF_EntryGrid5::FormDestroy();
    F_MovimentoContratoCambioDetalhe = nullptr;  // owned by this screen
}

// The condition lands after the outer WHERE, so it must name columns of X, such as
// ID_CONTRATO_CAMBIO, and not the inner aliases. It stays in the text for later searches too. The
// query is left closed for the caller to open.
void TF_MovimentoContratoCambio::Restringe(const std::string& condicao, const std::string& param,
                                           const text::Variant& value) {
    MainTable.close();
    // The statement's parameters are read again from the text: keep the values set so far.
    std::vector<std::pair<std::string, text::Variant>> valores;
    for (const char* p : {"CODIGO_EMPRESA", "DATA_INICIAL", "DATA_FINAL"})
        valores.emplace_back(p, MainTable.paramByName(p).value());
    MainTable.setSql(MainTable.sql().text() + "\n   AND " + condicao);
    for (const auto& [p, v] : valores) MainTable.paramByName(p).setValue(v);
    MainTable.paramByName(param).setValue(value);
}

// A company of 0 switches the company test off in the SQL. Times are cut from both dates, and the
// query is left closed so that the caller decides when to open it.
void TF_MovimentoContratoCambio::DefineParametros(std::int64_t empresa, text::DateTime inicial, text::DateTime final_) {
    MainTable.close();
    MainTable.paramByName("CODIGO_EMPRESA").setAsInteger(empresa);
    MainTable.paramByName("DATA_INICIAL").setAsDate(text::dateOf(inicial));
    MainTable.paramByName("DATA_FINAL").setAsDate(text::dateOf(final_));
}

// A closed list, no current row and a null code all give 0, which the main query reads as every
// company.
std::int64_t TF_MovimentoContratoCambio::EmpresaEscolhida() const {
    if (!Q_Empresa.active() || Q_Empresa.currentRow() < 0) return 0;
    const db::Field& codigo = Q_Empresa.fieldByName("CODIGO_EMPRESA");
    return codigo.isNull() ? 0 : codigo.asInteger();
}

void TF_MovimentoContratoCambio::AbreEmpresas() {
    Q_Empresa.close();
    Q_Empresa.open();
}

// Moves the query row first and then shows that row's position in the box. The box is set
// silently, so this does not start a search of its own.
void TF_MovimentoContratoCambio::EscolheEmpresa(std::int64_t empresa) {
    if (!Q_Empresa.active()) AbreEmpresas();
    Q_Empresa.locate("CODIGO_EMPRESA", text::Variant(empresa));
    DBLookupComboBox1->setItemIndexSilently(Q_Empresa.currentRow());
}

// Writes the dates as text that dataDe reads back, without setting off the fields' change
// handling.
void TF_MovimentoContratoCambio::DefinePeriodo(text::DateTime inicial, text::DateTime final_) {
    cxDateEdit1->setTextSilently(q(text::dateToStr(text::dateOf(inicial)).c_str()));
    cxDateEdit2->setTextSilently(q(text::dateToStr(text::dateOf(final_)).c_str()));
}

// The company list must be open before one is chosen, and the filters must be filled before the
// single search at the end. The period runs from 30 days back to the server's date: on 31 March it
// starts on 1 March, 31 days counting both ends.
void TF_MovimentoContratoCambio::FormShow(QObject* sender) {
    TF_EntryGrid5::FormShow(sender);
    AbreEmpresas();
    EscolheEmpresa(EmpresaAtual());
    const text::DateTime hoje = text::dateOf(DataHoraServidor());
    DefinePeriodo(text::DateTime{hoje.days - 30}, hoje);
    B_LocalizaClick(B_Localiza);
}

void TF_MovimentoContratoCambio::B_LocalizaClick(QObject* sender) {
    TF_EntryGrid5::B_LocalizaClick(sender);
    // Both dates are checked before DefineParametros closes the query, so a bad date stops the
    // search before the parameters change.
    const text::DateTime inicial = dataDe(cxDateEdit1);
    const text::DateTime final_ = dataDe(cxDateEdit2);
    DefineParametros(EmpresaEscolhida(), inicial, final_);
    MainTable.open();
}

// The editor receives the list's own MainTable, so the events set in the constructor also apply to
// rows it inserts, posts or deletes.
void TF_MovimentoContratoCambio::B_NovoClick(QObject*) { F_MovimentoContratoCambioDetalhe->NovoRegistro(MainTable); }

void TF_MovimentoContratoCambio::B_AlteraClick(QObject* sender) {
    TF_EntryGrid5::B_AlteraClick(sender);
    F_MovimentoContratoCambioDetalhe->AlteraRegistro(MainTable);
}

void TF_MovimentoContratoCambio::B_ExcluiClick(QObject* sender) {
    TF_EntryGrid5::B_ExcluiClick(sender);
    F_MovimentoContratoCambioDetalhe->ExcluiRegistro(MainTable, true, ui::mrNone);
}

void TF_MovimentoContratoCambio::MainTableAfterOpen(db::Dataset& ds) {
    TF_EntryGrid5::MainTableAfterOpen(ds);
    // Formats change only how the values are shown: four decimals for the rate, two for the
    // amount. They are set on each opening.
    ds.fieldByName("TAXA_CONVERSAO").setDisplayFormat(",0.0000");
    ds.fieldByName("VALOR").setDisplayFormat("##,###,##0.00");
}

// Fills the defaults of a new link as soon as it is inserted, so the key is known before the
// editor posts it. Reading the sequence and the server date can fail, which is why the whole block
// is guarded.
void TF_MovimentoContratoCambio::MainTableAfterInsert(db::Dataset& ds) {
    try {
        ds.fieldByName("ID_MOVIMENTO_CONTRATO_CAMBIO")
            .setAsInteger(ProximoValorSequencia("KORVA_FIN.SQ_MOVIMENTO_CONTRATO_CAMBIO"));
        ds.fieldByName("CODIGO_EMPRESA").setAsInteger(EmpresaEscolhida());
        ds.fieldByName("DATA_MOVIMENTO").setAsDateTime(text::dateOf(DataHoraServidor()));
        ds.fieldByName("ADIANTAMENTO").setAsInteger(0);
        ds.fieldByName("VALOR").setAsFloat(0);
        // Without a contract screen the callback is empty, and calling an empty std::function
        // throws; the test leaves the contract null instead.
        ds.fieldByName("ID_CONTRATO_CAMBIO").setValue(ContratoAtual ? ContratoAtual() : text::Variant());
    } catch (...) {
        // Nothing half-made stays in the cache to be saved later.
        ds.cancel();
        throw;
    }
}

// The checks live in the editor. FormDestroy clears its pointer, and a post after that passes
// through here without them.
void TF_MovimentoContratoCambio::MainTableBeforePost(db::Dataset& ds) {
    if (F_MovimentoContratoCambioDetalhe) F_MovimentoContratoCambioDetalhe->MainTableBeforePost(ds);
}

// A link with a liquidation date is settled and may not be deleted; the abort stops the delete
// before the row leaves the dataset.
void TF_MovimentoContratoCambio::MainTableBeforeDelete(db::Dataset& ds) {
    if (!ds.fieldByName("DATA_LIQUIDACAO").isNull()) {
        ui::MessageDlg(q(vinculo::kJaLiquidado), ui::MsgType::Error, ui::Buttons::Ok);
        db::silentAbort();
    }
}
