#include "U_ContratoCambio.h"

#include "U_ContratoCambioDetalhe.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QTimer>
#include <initializer_list>
#include <map>
#include <memory>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "contrato_regras.h"
#include "platform/db/errors.h"
#include "platform/text/format.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/grid.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

namespace exchange_contracts {

// The sums per contract are correlated subqueries: each reads only that contract's rows through
// the indexes on ID_CONTRATO_CAMBIO, so the list costs the same per contract however many there
// are. A link counts once however many receipts it has. An empty or zero rate converts nothing
// (counts as 1) rather than failing the search. The inner select is DISTINCT (each row is one
// contract anyway) so that it is computed once: merged into the outer select, every sum would run
// again for each balance that reads it.
namespace {

std::string contratoCambioSql() {
    return R"(SELECT X.*,
       X.VALOR_CONTRATO_CC - X.VALOR_DESAGIO VALOR_LIQUIDO_CONTRATO_CC,
       X.VALOR_TOTAL - X.VALOR_APLICADO - X.VALOR_DESPESA SALDO,
       CASE WHEN X.VALOR_TOTAL - X.VALOR_VINCULADO < 0 THEN 0 ELSE X.VALOR_TOTAL - X.VALOR_VINCULADO END SALDO_VINCULAR,
       CASE WHEN X.VALOR_VINCULADO - X.VALOR_LIQUIDACAO < 0 THEN 0 ELSE X.VALOR_VINCULADO - X.VALOR_LIQUIDACAO END SALDO_LIQUIDAR
  FROM (SELECT DISTINCT C.ID_CONTRATO_CAMBIO, C.CODIGO_EMPRESA, C.NUMERO_CONTRATO,
               )" +
           regras::sqlCodigoOperacao("C.OPERACAO") + R"( OPERACAO,
               C.CODIGO_BANCO, C.MOEDA, C.DATA_CONTRATO, C.VALOR_TOTAL, C.VALOR_CAMBIO,
               C.DATA_ENTREGA_DOCUMENTOS, C.DATA_VALIDADE, C.DATA_ENCERRAMENTO,
               C.SEQUENCIAL_CONTA_CORRENTE, C.CODIGO_CONTA_CONTABIL, C.CODIGO_HISTORICO, C.OBSERVACAO,
               C.DATA_CREDITO, C.CODIGO_OBJETO_CUSTO, C.ID_PRODUTO_FINANCEIRO,
               NVL(C.VALOR_DESAGIO, 0) VALOR_DESAGIO,
               C.SEQUENCIAL_TITULO_PAGAR, C.SEQUENCIAL_MOVIMENTO_BANCARIO,
               CC.NUMERO_CONTA CONTA_CORRENTE, CC.NOME DESC_CONTA_CORRENTE,
               CC.CODIGO_INDICE CODIGO_INDICE_CC, ICC.CIFRA CIFRA_CC,
               CT.CONTA, CT.DESCRICAO DESC_CONTA_CONTABIL, H.DESCRICAO DESC_HISTORICO, B.NOME BANCO,
               I.DESCRICAO INDICE, I.CIFRA, OC.DESCRICAO DESC_OBJETO_CUSTO, PF.DESCRICAO PRODUTO_FINANCEIRO,
               )" +
           regras::sqlLegendaOperacao("C.OPERACAO") + R"( DESCRICAO_OPERACAO,
               NVL((SELECT SUM(M.VALOR) FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M
                     WHERE M.ID_CONTRATO_CAMBIO = C.ID_CONTRATO_CAMBIO), 0) VALOR_APLICADO,
               NVL((SELECT SUM(D.VALOR) FROM KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO D
                     WHERE D.ID_CONTRATO_CAMBIO = C.ID_CONTRATO_CAMBIO AND D.TIPO = 'D'), 0)
                 / NVL(NULLIF(C.VALOR_CAMBIO, 0), 1) VALOR_DESPESA,
               (SELECT SUM(M.VALOR)
                  FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M
                  JOIN KORVA_VEN.INVOICE IV ON IV.ID_INVOICE = M.ID_INVOICE
                  JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = IV.ID_ORDEM_VENDA
                 WHERE M.ID_CONTRATO_CAMBIO = C.ID_CONTRATO_CAMBIO) VALOR_VINCULADO,
               (SELECT SUM(CASE WHEN EXISTS (SELECT 1
                                               FROM KORVA_FIN.RECEBIMENTO_FATURA RF
                                               LEFT JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RT
                                                      ON RT.SEQUENCIAL_TITULO_RECEBER = RF.SEQUENCIAL_TITULO_RECEBER
                                              WHERE RF.ID_MOVIMENTO_CONTRATO_CAMBIO = M.ID_MOVIMENTO_CONTRATO_CAMBIO)
                                THEN M.VALOR ELSE 0 END)
                  FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M
                  JOIN KORVA_VEN.INVOICE IV ON IV.ID_INVOICE = M.ID_INVOICE
                  JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = IV.ID_ORDEM_VENDA
                 WHERE M.ID_CONTRATO_CAMBIO = C.ID_CONTRATO_CAMBIO) VALOR_LIQUIDACAO,
               NVL(C.VALOR_TOTAL, 0) * NVL(C.VALOR_CAMBIO, 1) VALOR_TOTAL_CONVERSAO,
               NVL(C.VALOR_TOTAL, 0) * NVL(C.VALOR_CAMBIO, 1) VALOR_CONTRATO_CC
          FROM KORVA_FIN.CONTRATO_CAMBIO C
          JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = C.CODIGO_BANCO
          JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = C.MOEDA
          LEFT JOIN KORVA_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR
          LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = C.SEQUENCIAL_MOVIMENTO_BANCARIO
          LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = C.SEQUENCIAL_CONTA_CORRENTE
          LEFT JOIN KORVA_FIN.INDICE ICC ON ICC.CODIGO_INDICE = CC.CODIGO_INDICE
          LEFT JOIN KORVA_FIS.CONTA_CONTABIL CT ON CT.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL
          LEFT JOIN KORVA_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = C.CODIGO_HISTORICO
          LEFT JOIN KORVA_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO
          LEFT JOIN KORVA_FIN.PRODUTO_FINANCEIRO PF ON PF.ID_PRODUTO_FINANCEIRO = C.ID_PRODUTO_FINANCEIRO
         WHERE (NVL(:CODIGO_EMPRESA, 0) = 0 OR C.CODIGO_EMPRESA = :CODIGO_EMPRESA)
           AND KORVA.PERMISSAO_EMPRESA(C.CODIGO_EMPRESA) = 1
           AND TRUNC(DECODE(:TIPO, 'V', C.DATA_VALIDADE, C.DATA_CONTRATO)) BETWEEN TRUNC(:DATA_INICIAL) AND TRUNC(:DATA_FINAL)) X)";
}

}  // namespace

// Made once, before any screen exists: the operation codes and captions come from the rules.
const char* const kContratoCambioSql = [] {
    static const std::string sql = contratoCambioSql();
    return sql.c_str();
}();

const char* const kContratoCambioModifySql = R"(UPDATE /*PRG# 7488*/ KORVA_FIN.CONTRATO_CAMBIO SET
  CODIGO_BANCO = :CODIGO_BANCO,
  MOEDA = :MOEDA,
  OPERACAO = :OPERACAO,
  DATA_CONTRATO = :DATA_CONTRATO,
  VALOR_TOTAL = :VALOR_TOTAL,
  VALOR_CAMBIO = :VALOR_CAMBIO,
  DATA_ENTREGA_DOCUMENTOS = :DATA_ENTREGA_DOCUMENTOS,
  DATA_VALIDADE = :DATA_VALIDADE,
  DATA_ENCERRAMENTO = :DATA_ENCERRAMENTO,
  CODIGO_EMPRESA = :CODIGO_EMPRESA,
  NUMERO_CONTRATO = :NUMERO_CONTRATO,
  SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE,
  CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL,
  CODIGO_HISTORICO = :CODIGO_HISTORICO,
  OBSERVACAO = :OBSERVACAO,
  DATA_CREDITO = :DATA_CREDITO,
  CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,
  ID_PRODUTO_FINANCEIRO = :ID_PRODUTO_FINANCEIRO,
  VALOR_DESAGIO = :VALOR_DESAGIO
WHERE ID_CONTRATO_CAMBIO = :OLD_ID_CONTRATO_CAMBIO)";

const char* const kContratoCambioInsertSql = R"(INSERT /*PRG# 7488*/ INTO KORVA_FIN.CONTRATO_CAMBIO
  (ID_CONTRATO_CAMBIO, CODIGO_BANCO, MOEDA, OPERACAO, DATA_CONTRATO, VALOR_TOTAL, VALOR_CAMBIO,
   DATA_ENTREGA_DOCUMENTOS, DATA_VALIDADE, DATA_ENCERRAMENTO, CODIGO_EMPRESA, NUMERO_CONTRATO,
   SEQUENCIAL_CONTA_CORRENTE, CODIGO_CONTA_CONTABIL, CODIGO_HISTORICO, OBSERVACAO, DATA_CREDITO,
   CODIGO_OBJETO_CUSTO, ID_PRODUTO_FINANCEIRO, VALOR_DESAGIO)
VALUES
  (:ID_CONTRATO_CAMBIO, :CODIGO_BANCO, :MOEDA, :OPERACAO, :DATA_CONTRATO, :VALOR_TOTAL, :VALOR_CAMBIO,
   :DATA_ENTREGA_DOCUMENTOS, :DATA_VALIDADE, :DATA_ENCERRAMENTO, :CODIGO_EMPRESA, :NUMERO_CONTRATO,
   :SEQUENCIAL_CONTA_CORRENTE, :CODIGO_CONTA_CONTABIL, :CODIGO_HISTORICO, :OBSERVACAO, :DATA_CREDITO,
   :CODIGO_OBJETO_CUSTO, :ID_PRODUTO_FINANCEIRO, :VALOR_DESAGIO))";

const char* const kContratoCambioDeleteSql = R"(DELETE /*PRG# 7488*/ FROM KORVA_FIN.CONTRATO_CAMBIO
WHERE ID_CONTRATO_CAMBIO = :OLD_ID_CONTRATO_CAMBIO)";

const char* const kEmpresaSql = R"(SELECT '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL,
       E.CODIGO_EMPRESA, E.UF
  FROM KORVA_FIS.EMPRESA E
 WHERE KORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
UNION ALL
SELECT '(00) ' || '<Todas> ' RAZAO_SOCIAL, 0 CODIGO_EMPRESA, NULL UF
  FROM DUAL
 ORDER BY 1)";

const char* const kMascaraSql = R"(SELECT MASCARA_CONTRATO_CAMBIO
  FROM KORVA_VEN.PARAMETRO_EXPORTACAO
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)";

void setUpMainTable(db::Query& mainTable, db::UpdateSql& update) {
    mainTable.setName("MainTable");
    mainTable.setSql(kContratoCambioSql);
    update.modifySql().setText(kContratoCambioModifySql);
    update.insertSql().setText(kContratoCambioInsertSql);
    update.deleteSql().setText(kContratoCambioDeleteSql);
    mainTable.setUpdateObject(&update);
    mainTable.setCachedUpdates(true);
}

void setUpEmpresa(db::Query& qEmpresa) {
    qEmpresa.setName("Q_Empresa");
    qEmpresa.setSql(kEmpresaSql);
}

void setSearchParams(db::Query& mainTable, std::int64_t codigoEmpresa, text::DateTime dataInicial,
                     text::DateTime dataFinal, TipoPeriodo tipo) {
    mainTable.close();
    mainTable.paramByName("CODIGO_EMPRESA").setAsInteger(codigoEmpresa);
    mainTable.paramByName("DATA_INICIAL").setAsDate(dataInicial);
    mainTable.paramByName("DATA_FINAL").setAsDate(dataFinal);
    mainTable.paramByName("TIPO").setAsString(tipo == TipoPeriodo::Vencimento ? "V" : "E");
}

}  // namespace exchange_contracts

namespace {

using namespace exchange_contracts;

const char* const kFormatoValor = "##,###,##0.00";
const char* const kFormatoTaxa = "##,###,##0.0000";
const char* const kCamposValor[] = {"VALOR_TOTAL",
                                    "VALOR_APLICADO",
                                    "VALOR_DESPESA",
                                    "SALDO",
                                    "VALOR_TOTAL_CONVERSAO",
                                    "SALDO_VINCULAR",
                                    "SALDO_LIQUIDAR",
                                    "VALOR_LIQUIDACAO",
                                    "VALOR_DESAGIO",
                                    "VALOR_CONTRATO_CC",
                                    "VALOR_LIQUIDO_CONTRATO_CC"};

QString q(const char* s) { return QString::fromUtf8(s); }

// The company box lists Q_Empresa without writing into any dataset: choosing an entry moves
// Q_Empresa to that row, and closing the list (with or without a choice) tells the screen.
class EmpresaLookup : public ui::DBLookupComboBox {
public:
    EmpresaLookup(QWidget* parent, const char* name, db::Query& list, std::function<void()> closeUp)
        : ui::DBLookupComboBox(parent, name), list_(list), closeUp_(std::move(closeUp)) {}

    void showPopup() override {
        picked_ = false;
        pending_ = false;
        open_ = true;
        ui::ComboBox::showPopup();
    }
    // Qt closes the list before it reports the item clicked: the search waits for the choice,
    // or runs on its own when the list was left without one.
    void hidePopup() override {
        ui::ComboBox::hidePopup();
        if (!open_) return;
        open_ = false;
        if (picked_) {
            closeUp();
            return;
        }
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            if (pending_) closeUp();
        });
    }

protected:
    void keyPressEvent(QKeyEvent* e) override { ui::ComboBox::keyPressEvent(e); }
    void userPicked(int index) override {
        if (list_.active() && index >= 0 && index < list_.rowCount()) ui::guard([&] { list_.setCurrentRow(index); });
        picked_ = true;
        ui::ComboBox::userPicked(index);
        if (pending_) closeUp();
    }

private:
    void closeUp() {
        pending_ = false;
        picked_ = false;
        if (closeUp_) closeUp_();
    }
    db::Query& list_;
    std::function<void()> closeUp_;
    bool open_ = false;  // the list was opened and not closed yet
    bool picked_ = false;
    bool pending_ = false;
};

ui::Edit* dateEdit(QWidget* parent, const char* name) {
    auto* e = new ui::Edit(parent, name, "TcxDateEdit");
    e->setEditMask("!99/99/9999;1;_");
    e->setFixedWidth(90);
    return e;
}

// The date of a period edit; a blank or impossible date is refused with the focus on the edit.
text::DateTime dataDoPeriodo(ui::Edit* edit, const char* message) {
    text::DateTime d;
    if (!text::tryStrToDate(edit->text().trimmed().toStdString(), d)) {
        ui::MessageDlg(q(message), ui::MsgType::Information, ui::Buttons::Ok);
        ui::guard([&] { ui::SetFocus(edit); });
        db::silentAbort();
    }
    return text::dateOf(d);
}

}  // namespace

TF_ContratoCambio* F_ContratoCambio = nullptr;

TF_ContratoCambio::TF_ContratoCambio(QObject* owner) : TF_EntryGrid5(owner, "TF_ContratoCambio") {
    setObjectName("F_ContratoCambio");
    setWindowTitle("Contratos de Câmbio");
    resize(1280, 600);
    exchange_contracts::setUpMainTable(MainTable, UPD_MainTable);
    if (MainTable.database()) Q_Empresa.setDatabase(MainTable.database());
    exchange_contracts::setUpEmpresa(Q_Empresa);

    DS_MainTable = new ui::DataSource(this, "DS_MainTable", &MainTable);
    DS_Empresa = new ui::DataSource(this, "DS_Empresa", &Q_Empresa);

    Panel_Filtro = new ui::Panel(this, "Panel_Filtro");
    auto* filtro = new QGridLayout(Panel_Filtro);
    filtro->setContentsMargins(6, 4, 6, 4);
    auto empresas = [this](QWidget* parent, const char* name) -> QWidget* {
        auto* box = new EmpresaLookup(parent, name, Q_Empresa,
                                      [this] { ui::guard([this] { DBLookupComboBox1CloseUp(DBLookupComboBox1); }); });
        box->setList(DS_Empresa, "CODIGO_EMPRESA", "RAZAO_SOCIAL");
        box->setMinimumWidth(320);
        return box;
    };
    auto tiposPeriodo = [](QWidget* parent, const char* name) -> QWidget* {
        auto* box = new ui::ComboBox(parent, name, "TcxComboBox");
        box->addItems({q("Emissão"), q("Vencimento")});
        box->setItemIndexSilently(0);
        return box;
    };
    using ui::grid_table::Kind;
    ui::grid_table::fill(*filtro, Panel_Filtro, nullptr,
                         {
                             {Kind::Label, "lblEmpresa", "Empresa:", 0, 0, 1, lblEmpresa},
                             {Kind::Own, "DBLookupComboBox1", "", 0, 1, 1, DBLookupComboBox1, {}, empresas},
                             {Kind::Label, "lblPeriodo", "Período:", 0, 2, 1, lblPeriodo},
                             {Kind::Own, "edtDataInicial", "", 0, 3, 1, edtDataInicial, {}, dateEdit},
                             {Kind::Label, "lblAte", "a", 0, 4, 1, lblAte},
                             {Kind::Own, "edtDataFinal", "", 0, 5, 1, edtDataFinal, {}, dateEdit},
                             {Kind::Own, "cbxTipoPeriodo", "", 0, 6, 1, cbxTipoPeriodo, {}, tiposPeriodo},
                         });
    filtro->setColumnStretch(7, 1);
    ClientLayout->addWidget(Panel_Filtro);

    grdContratoCambioDBTV = new ui::DBGrid(this, "grdContratoCambioDBTV", "TcxGridDBTableView");
    grdContratoCambioDBTV->setDataSource(DS_MainTable);
    grdContratoCambioDBTV->setColumns({
        {"CODIGO_EMPRESA", q("Empresa"), 60},
        {"NUMERO_CONTRATO", q("Nro. Contrato"), 110},
        {"DATA_CONTRATO", q("Emissão"), 80},
        {"DATA_ENTREGA_DOCUMENTOS", q("Entrega Docs"), 90},
        {"DATA_VALIDADE", q("Vencimento"), 85},
        {"BANCO", q("Banco"), 200},
        {"DESCRICAO_OPERACAO", q("Operação"), 70},
        {"VALOR_TOTAL", q("Valor Contrato"), 110},
        {"VALOR_APLICADO", q("Invoices Vinculadas"), 130},
        {"SALDO_VINCULAR", q("Saldo a Vincular"), 115},
        {"VALOR_LIQUIDACAO", q("Valor Liquidado"), 110},
        {"SALDO_LIQUIDAR", q("Saldo a Liquidar"), 110},
        {"VALOR_DESPESA", q("Despesas"), 90},
        {"INDICE", q("Moeda"), 130},
        {"CODIGO_BANCO", q("Código Banco"), 90},
        {"CONTA_CORRENTE", q("Conta Corrente"), 110},
        {"ID_CONTRATO_CAMBIO", q("Cód. Contrato"), 90},
        {"PRODUTO_FINANCEIRO", q("Produto Financeiro"), 200},
    });
    grdContratoCambioDBTV->SetReadOnly(true);
    ClientLayout->addWidget(grdContratoCambioDBTV, 1);

    B_Novo->OnClick = [this](QObject* s) { B_NovoClick(s); };
    grdContratoCambioDBTV->OnDblClick = [this](QObject* s) { grdContratoCambioDBTVDblClick(s); };
    LigaCliqueTituloCxGrid(*grdContratoCambioDBTV, MainTable);
    MainTable.events.beforeInsert = [this](db::Dataset& d) { MainTableBeforeInsert(d); };
    MainTable.events.afterInsert = [this](db::Dataset& d) { MainTableAfterInsert(d); };
    MainTable.events.beforePost = [this](db::Dataset& d) { MainTableBeforePost(d); };
}

TF_ContratoCambio::~TF_ContratoCambio() {
    if (F_ContratoCambio == this) F_ContratoCambio = nullptr;
    MainTable.events = {};
    MainTable.close();
    Q_Empresa.close();
}

void TF_ContratoCambio::FormCreate() {
    TF_EntryGrid5::FormCreate();
    F_ContratoCambioDetalhe = ui::create<TF_ContratoCambioDetalhe>(this);
    // The detail's header names the company chosen here.
    F_ContratoCambioDetalhe->NomeEmpresa = [this] {
        if (!Q_Empresa.active() || Q_Empresa.currentRow() < 0) return QString();
        return QString::fromStdString(Q_Empresa.fieldByName("RAZAO_SOCIAL").asString());
    };
}

void TF_ContratoCambio::FormDestroy() {
    TF_EntryGrid5::FormDestroy();
    F_ContratoCambioDetalhe = nullptr;  // owned by this screen, freed with it
}

std::int64_t TF_ContratoCambio::EmpresaEscolhida() const {
    if (!Q_Empresa.active() || Q_Empresa.currentRow() < 0) return 0;
    const db::Field& codigo = Q_Empresa.fieldByName("CODIGO_EMPRESA");
    return codigo.isNull() ? 0 : codigo.asInteger();
}

void TF_ContratoCambio::FormShow(QObject* sender) {
    TF_EntryGrid5::FormShow(sender);
    Q_Empresa.close();
    Q_Empresa.open();
    Q_Empresa.locate("CODIGO_EMPRESA", text::Variant(EmpresaAtual()));
    // A company the user may not see leaves the box on the first entry, which is what the search uses.
    DBLookupComboBox1->setItemIndexSilently(Q_Empresa.currentRow());
    const text::DateTime hoje = text::dateOf(DataHoraServidor());
    edtDataInicial->setTextSilently(q(text::dateToStr(text::DateTime{hoje.days - 30}).c_str()));
    edtDataFinal->setTextSilently(q(text::dateToStr(hoje).c_str()));
    B_LocalizaClick(B_Localiza);
}

void TF_ContratoCambio::B_LocalizaClick(QObject* sender) {
    TF_EntryGrid5::B_LocalizaClick(sender);
    const TipoPeriodo tipo = cbxTipoPeriodo->currentIndex() == 1 ? TipoPeriodo::Vencimento : TipoPeriodo::Emissao;
    const text::DateTime inicial = dataDoPeriodo(edtDataInicial, "Informe uma data inicial válida!");
    const text::DateTime final_ = dataDoPeriodo(edtDataFinal, "Informe uma data final válida!");
    setSearchParams(MainTable, EmpresaEscolhida(), inicial, final_, tipo);
    MainTable.open();
}

void TF_ContratoCambio::DBLookupComboBox1CloseUp(QObject*) { B_LocalizaClick(B_Localiza); }

void TF_ContratoCambio::B_NovoClick(QObject*) { F_ContratoCambioDetalhe->NovoRegistro(MainTable); }

void TF_ContratoCambio::B_AlteraClick(QObject* sender) {
    TF_EntryGrid5::B_AlteraClick(sender);
    F_ContratoCambioDetalhe->AlteraRegistro(MainTable);
}

void TF_ContratoCambio::B_ExcluiClick(QObject* sender) {
    TF_EntryGrid5::B_ExcluiClick(sender);
    F_ContratoCambioDetalhe->ExcluiRegistro(MainTable, true, ui::mrNone);
}

// Only while the alter button may be used: on an empty list an alteration would insert a row.
void TF_ContratoCambio::grdContratoCambioDBTVDblClick(QObject* sender) {
    if (B_Altera->Enabled()) B_AlteraClick(sender);
}

void TF_ContratoCambio::B_PrintClick(QObject* sender) {
    cxGridTV = grdContratoCambioDBTV;
    TF_EntryGrid5::B_PrintClick(sender);
}

void TF_ContratoCambio::MainTableAfterOpen(db::Dataset& ds) {
    TF_EntryGrid5::MainTableAfterOpen(ds);
    // Each company's contract numbers keep their company's mask, also when the list holds several
    // companies (the first row's mask would corrupt the others' numbers when retyped); ";0": the
    // mask's literals are not stored with the number.
    auto mascaras = std::make_shared<std::map<std::int64_t, std::string>>();
    db::Field& empresa = ds.fieldByName("CODIGO_EMPRESA");
    db::Query mascara(DataBase());
    mascara.setSql(kMascaraSql);
    for (int r = 0; r < ds.rowCount(); ++r) {
        const std::int64_t codigo = empresa.valueAt(r).toInt64();
        if (mascaras->count(codigo)) continue;
        mascara.close();
        mascara.paramByName("CODIGO_EMPRESA").setValue(empresa.valueAt(r));
        mascara.open();
        const QString texto =
            mascara.isEmpty()
                ? QString()
                : QString::fromStdString(mascara.fieldByName("MASCARA_CONTRATO_CAMBIO").asString()).trimmed();
        (*mascaras)[codigo] = texto.isEmpty() ? std::string() : texto.toStdString() + ";0";
    }
    db::Field& numero = ds.fieldByName("NUMERO_CONTRATO");
    numero.setEditMask(ds.currentRow() >= 0 ? (*mascaras)[empresa.value().toInt64()] : std::string());
    numero.setRowEditMask([&empresa, mascaras](int row) {
        auto it = mascaras->find(empresa.valueAt(row).toInt64());
        return it == mascaras->end() ? std::string() : it->second;
    });
    for (const char* campo : kCamposValor) ds.fieldByName(campo).setDisplayFormat(kFormatoValor);
    ds.fieldByName("VALOR_CAMBIO").setDisplayFormat(kFormatoTaxa);
}

// A new contract needs one company: with the entry for all companies chosen nothing is inserted.
void TF_ContratoCambio::MainTableBeforeInsert(db::Dataset&) {
    if (const auto recusa = regras::recusaInclusao(EmpresaEscolhida())) {
        ui::MessageDlg(QString::fromStdString(*recusa), ui::MsgType::Information, ui::Buttons::Ok);
        db::silentAbort();
    }
}

// A new row that cannot take its defaults is taken away again, so that nothing half-made stays
// in the list to be saved later.
void TF_ContratoCambio::MainTableAfterInsert(db::Dataset& ds) {
    try {
        const regras::NovoContrato novo =
            regras::novoContrato(ProximoValorSequencia("KORVA_FIN.SQ_CONTRATO_CAMBIO"), EmpresaEscolhida());
        ds.fieldByName("ID_CONTRATO_CAMBIO").setAsInteger(novo.id);
        ds.fieldByName("OPERACAO").setAsString(novo.operacao);
        ds.fieldByName("CODIGO_EMPRESA").setAsInteger(novo.empresa);
    } catch (...) {
        ds.cancel();
        throw;
    }
}

void TF_ContratoCambio::MainTableBeforePost(db::Dataset& ds) { F_ContratoCambioDetalhe->VerificaGravacao(ds); }
