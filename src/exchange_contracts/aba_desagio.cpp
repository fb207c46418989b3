/*
 * Shows the invoice links of one contract in a read-only grid and replaces the interest computed
 * in SQL with the interest the routine's formula gives. monta ties the grid to Q_Desagio, and
 * AbreDesagio reads the rows for the contract key the screen reports. CalculaDesagio reads them
 * again, copies rows and variable names into plain containers for desagio::CalculaJuros, and
 * writes the results back into the query's cache. The write-back matches results to rows by
 * position alone, so the row order must not change between the copy and the write.
 */
#include "aba_desagio.h"

#include <QLayout>
#include <vector>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "desagio_regras.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

namespace exchange_contracts {

namespace {

// One row per invoice link of the contract and receipt, with what the routine's formula may read;
// juros_moeda and Juros_reais are the query's own interest, which the tab replaces.
const char* const kDesagioSql = R"(SELECT X.*,
       ROUND(X.VALOR * X.PERIODO * X.TAC_DIA / 100, 2) juros_moeda,
       ROUND(ROUND(X.VALOR * X.PERIODO * X.TAC_DIA / 100, 2) * X.VALOR_CAMBIO, 2) Juros_reais
  FROM (SELECT M.ID_MOVIMENTO_CONTRATO_CAMBIO, M.DATA_MOVIMENTO data_vinculada, M.DATA_MOVIMENTO DATA_VINCULACAO,
               OV.NUMERO_REFERENCIA_FRIGORIFICO ORDEM_VENDA, I.NUMERO_INVOICE INVOICE, I.ID_INVOICE,
               M.DATA_LIQUIDACAO,
               CASE WHEN M.DATA_LIQUIDACAO IS NULL THEN 0
                    ELSE NVL(TRUNC(M.DATA_LIQUIDACAO) - TRUNC(C.DATA_CREDITO), 0) END PERIODO,
               CASE WHEN M.DATA_LIQUIDACAO IS NULL THEN 0
                    ELSE NVL(TRUNC(M.DATA_LIQUIDACAO) - TRUNC(C.DATA_CREDITO), 0) END DIAS_ANTECIPACAO,
               P.TAC / 360 TAC_DIA, M.VALOR,
               CASE WHEN C.VALOR_CAMBIO > 0 THEN C.VALOR_CAMBIO
                    WHEN TR.VALOR_FECHAMENTO_CAMBIO > 0 THEN TR.VALOR_FECHAMENTO_CAMBIO
                    ELSE KORVA_FIN.VALOR_INDICE(C.MOEDA, C.DATA_CONTRATO) END VALOR_CAMBIO,
               R.FORMULA, R.FORMULA_VALIDA, R.ID_ROTINA_CALCULO, R.NOME_ROTINA,
               P.INICIO_VIGENCIA, P.PERCENTUAL_CDI, P.SPREAD, P.TARIFA TARIFA_TITULO, P.TAC,
               P.TAXA OUTRAS_TAXAS, P.OUTRAS_TARIFAS,
               C.DATA_CREDITO DATA_LIBERACAO,
               NVL(TRUNC(C.DATA_CREDITO), TRUNC(SYSDATE)) DATA_INDICE,
               (SELECT MI.VALOR FROM KORVA_FIN.MOVIMENTO_INDICE MI
                 WHERE MI.CODIGO_INDICE = PA.PRODUTO_FINANCEIRO_COD_INDICE
                   AND MI.DATA = NVL(TRUNC(C.DATA_CREDITO), TRUNC(SYSDATE))) VALOR_CDI,
               SUM(CASE WHEN RF.ID_RECEBIMENTO_FATURA IS NOT NULL THEN M.VALOR END) OVER () VALOR_LIQUIDACAO,
               RF.ID_RECEBIMENTO_FATURA
          FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M
          JOIN KORVA_VEN.INVOICE I ON I.ID_INVOICE = M.ID_INVOICE
          JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA
          JOIN KORVA_FIN.CONTRATO_CAMBIO C ON C.ID_CONTRATO_CAMBIO = M.ID_CONTRATO_CAMBIO
          JOIN KORVA_FIN.PARAMETROS PA ON PA.CODIGO_EMPRESA = C.CODIGO_EMPRESA
          LEFT JOIN KORVA_FIN.RECEBIMENTO_FATURA RF ON RF.ID_MOVIMENTO_CONTRATO_CAMBIO = M.ID_MOVIMENTO_CONTRATO_CAMBIO
          LEFT JOIN KORVA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = RF.SEQUENCIAL_TITULO_RECEBER
          LEFT JOIN KORVA_FIN.PRODUTO_FINANCEIRO P ON P.ID_PRODUTO_FINANCEIRO = C.ID_PRODUTO_FINANCEIRO
          LEFT JOIN KORVA_FIN.ROTINA_CALCULO R ON R.ID_ROTINA_CALCULO = P.ID_ROTINA_CALCULO
         WHERE M.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO) X
 ORDER BY X.DATA_VINCULACAO, X.ID_MOVIMENTO_CONTRATO_CAMBIO, X.ID_RECEBIMENTO_FATURA)";

const char* const kCamposFormulaSql =
    "SELECT NOME FROM KORVA_FIN.V_VARIAVEIS_CALCULO_CUSTO WHERE OPERACAO = :OPERACAO ORDER BY NOME";

}  // namespace

// No database is touched here: the queries only get their names, statements and fields, and each
// one takes its connection when it is first opened.
AbaDesagio::AbaDesagio(const TelaContrato& tela) : tela_(tela) {
    Q_Desagio.setName("Q_Desagio");
    Q_Desagio.setSql(kDesagioSql);
    Q_Desagio.setCachedUpdates(true);
    Q_Desagio.setUpdateObject(&Upd_Desagio);
    Q_CamposFormula.setName("Q_CamposFormula");
    Q_CamposFormula.setSql(kCamposFormulaSql);
    // Declared under the names the database reports, so the interest keeps its class and format
    // even when the query gives none, and the index's day stays a date for the warning.
    for (const char* juros : {"JUROS_MOEDA", "JUROS_REAIS"}) {
        db::FieldDef def(juros, db::FieldClass::Float);
        def.displayFormat = "##,###,##0.00";
        Q_Desagio.declareField(def);
    }
    Q_Desagio.declareField("DATA_INDICE", db::FieldClass::DateTime);
}

// Closes the queries while Upd_Desagio still exists. Members are destroyed in reverse order of
// declaration, so the update object goes before the query that points to it.
AbaDesagio::~AbaDesagio() {
    Q_Desagio.close();
    Q_CamposFormula.close();
}

void AbaDesagio::monta(ui::TabSheet* tsDesagio) {
    DS_Desagio = new ui::DataSource(tela_.dono, "DS_Desagio");
    DS_Desagio->setDataset(&Q_Desagio);
    grdDesagio = new ui::DBGrid(tsDesagio, "grdDesagio");
    grdDesagio->setDataSource(DS_Desagio);
    // These names differ in case from the declared JUROS_MOEDA and JUROS_REAIS, so the grid relies
    // on field names matching whatever their case.
    grdDesagio->setColumns({
        {"data_vinculada", "Data Vinculada"},
        {"ORDEM_VENDA", "Ordem Venda"},
        {"INVOICE", "Invoice"},
        {"DATA_LIQUIDACAO", "Data Liquidação", 110},
        {"PERIODO", "Período"},
        {"juros_moeda", "Juros"},
        {"Juros_reais", "Juros (R$)"},
    });
    // The user cannot type here, but CalculaDesagio still can change the rows, because it edits
    // the dataset and not the grid.
    grdDesagio->SetReadOnly(true);
    tsDesagio->layout()->addWidget(grdDesagio);
}

void AbaDesagio::DefineArquivoDesagio() {
    // Cleared first, so that a lookup that fails cannot leave the path of an earlier showing in
    // place.
    xls.setFileName({});
    // A temporary folder refused (not the user's own) leaves no file name: nothing is written.
    ui::guard([this] { xls.setFileName(DiretorioTemporario() + exchange_contracts::desagio::kArquivo); });
}

// Until CalculaDesagio runs, the grid shows the query's interest. A link of 100,000.00 settled 30
// days after the credit date, with a TAC of 7.2 (0.02 a day), gives 600.00, and 3,000.00 in reais
// at a rate of 5. A link without a settlement date has a period of 0, hence no interest.
void AbaDesagio::AbreDesagio() {
    if (!Q_Desagio.database()) Q_Desagio.setDatabase(DataBase());
    Q_Desagio.close();
    Q_Desagio.paramByName("ID_CONTRATO_CAMBIO").setValue(tela_.chave());
    Q_Desagio.open();
}

void AbaDesagio::CalculaDesagio() {
    namespace desagio = exchange_contracts::desagio;
    // Reading again drops the interest an earlier opening left in the cache, so the formula starts
    // from the query's own values.
    AbreDesagio();

    if (!Q_CamposFormula.database()) Q_CamposFormula.setDatabase(DataBase());
    Q_CamposFormula.close();
    Q_CamposFormula.paramByName("OPERACAO").setValue(desagio::kOperacaoVariaveis);
    Q_CamposFormula.open();
    // The variable list starts empty and is filled by the loop below, in the name order the
    // statement sets.
    desagio::Planilha planilha{xls, {}, [](std::string_view f) { return TextoEmUmaLinha(f); }};
    for (Q_CamposFormula.first(); !Q_CamposFormula.eof(); Q_CamposFormula.next())
        planilha.variaveis.push_back(Q_CamposFormula.fieldByName("NOME").asString());

    desagio::Linhas linhas;
    // Column names and row values are both taken in the order of fields(), so the value at
    // position n of a row belongs to column n.
    for (const db::Field* f : Q_Desagio.fields()) linhas.colunas.push_back(f->name());
    linhas.valores.reserve(static_cast<std::size_t>(Q_Desagio.rowCount()));
    for (int r = 0; r < Q_Desagio.rowCount(); ++r) {
        std::vector<text::Variant>& valores = linhas.valores.emplace_back();
        valores.reserve(linhas.colunas.size());
        for (const db::Field* f : Q_Desagio.fields()) valores.push_back(f->valueAt(r));
    }

    // The calculation reports through these two callbacks, which keeps the dialogs on this side.
    const desagio::Mensagens mensagens{
        [](const std::string& t) { ui::MessageDlg(QString::fromStdString(t), ui::MsgType::Warning, ui::Buttons::Ok); },
        [](const std::string& t) { ui::MessageDlg(QString::fromStdString(t), ui::MsgType::Error, ui::Buttons::Ok); }};
    const auto juros = desagio::CalculaJuros(planilha, linhas, mensagens);
    // Without a result the rows stay as just read, with the query's interest still in the grid.
    if (!juros) return;

    // Into the cache only: the update object has no statements, and nothing applies it.
    Q_Desagio.disableControls();
    try {
        db::Field& moeda = Q_Desagio.fieldByName("juros_moeda");
        db::Field& reais = Q_Desagio.fieldByName("Juros_reais");
        std::size_t i = 0;
        // Result i belongs to row i. The size check ends the loop when there are fewer results
        // than rows: with 5 rows and 3 results, the last two keep the query's interest.
        for (Q_Desagio.first(); !Q_Desagio.eof() && i < juros->size(); Q_Desagio.next(), ++i) {
            Q_Desagio.edit();
            moeda.setAsFloat((*juros)[i].moeda);
            reais.setAsFloat((*juros)[i].reais);
            Q_Desagio.post();
        }
        // The loop leaves the cursor past the last row it wrote; this puts it back at the top
        // before the grid is refreshed.
        Q_Desagio.first();
    } catch (...) {
        // Needed on this way out too: without it an error in one row would leave the grid cut off
        // from its data.
        Q_Desagio.enableControls();
        throw;
    }
    Q_Desagio.enableControls();
}

}  // namespace exchange_contracts
