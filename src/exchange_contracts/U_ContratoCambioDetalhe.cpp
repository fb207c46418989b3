/*
 * Runs the screen that edits one exchange contract. The constructor builds the controls, binds
 * them by field name to DS_MainTable and hands most tabs to owner objects that reach the contract
 * through tela_. FormShow then attaches the open dataset, which the handlers reach through
 * campo(). Leaving a code field looks the code up and writes its description and dependent fields
 * into the row; bank, account, operation and contract date together pick the financial product.
 * GravaContratoAntes may save the contract before a child action, and VerificaGravacao completes
 * the row, checks it and aborts with a message when a rule refuses it.
 */
#include "U_ContratoCambioDetalhe.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <cmath>
#include <memory>
#include <utility>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "contrato_regras.h"
#include "forms/C_PesquisaGlobal5.h"
#include "platform/text/format.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

namespace {

namespace regras = exchange_contracts::regras;

// The financial product in force for a bank, account and operation on a day: the newest whose
// validity starts on that day or before; :ID_PRODUTO_FINANCEIRO empty or 0 takes any product.
const std::string kProdutoFinanceiroSql = R"(SELECT P.TAXA OUTRAS_TAXAS, P.TAC, P.ID_PRODUTO_FINANCEIRO,
       KORVA_FIN.VALOR_INDICE(PA.PRODUTO_FINANCEIRO_COD_INDICE, TRUNC(:DATA)) / 100 VALOR_INDICE,
       P.TARIFA TARIFA_TITULO, P.DESCRICAO, R.FORMULA_VALIDA, R.NOME_ROTINA
  FROM KORVA_FIN.PRODUTO_FINANCEIRO P
  JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = P.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN KORVA_FIN.PARAMETROS PA ON PA.CODIGO_EMPRESA = CC.CODIGO_EMPRESA
  LEFT JOIN KORVA_FIN.ROTINA_CALCULO R ON R.ID_ROTINA_CALCULO = P.ID_ROTINA_CALCULO
 WHERE P.OPERACAO = )" + regras::sqlProdutoDaOperacao(":OPERACAO") +
                                          R"(
   AND P.CODIGO_BANCO = :CODIGO_BANCO
   AND P.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE
   AND TRUNC(P.INICIO_VIGENCIA) <= TRUNC(:DATA)
   AND (NVL(:ID_PRODUTO_FINANCEIRO, 0) = 0 OR P.ID_PRODUTO_FINANCEIRO = :ID_PRODUTO_FINANCEIRO)
 ORDER BY P.INICIO_VIGENCIA DESC)";

// The cost-object profile of a ledger account number of the company bound as :EMPRESA.
const std::string kContaContabilSql =
    "SELECT X.CODIGO_EMPENHO, X.POSSUI_CENTRO_CUSTO, X.POSSUI_OBJETO_CUSTO, X.CODIGO_OBJETO_CUSTO,\n"
    "       X.CODIGO_CONTA_CONTABIL, X.CONTA, OC.DESCRICAO\n"
    "  FROM (SELECT E.CODIGO_EMPENHO, CT.POSSUI_CENTRO_CUSTO, CT.CODIGO_CONTA_CONTABIL, CT.CONTA,\n"
    "               (SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO O\n"
    "                 WHERE O.CODIGO_CONTA_CONTABIL = CT.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO,\n"
    "               CASE WHEN (SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO O\n"
    "                           WHERE O.CODIGO_CONTA_CONTABIL = CT.CODIGO_CONTA_CONTABIL) = 1\n"
    "                    THEN (SELECT MAX(O.CODIGO_OBJETO_CUSTO) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO O\n"
    "                           WHERE O.CODIGO_CONTA_CONTABIL = CT.CODIGO_CONTA_CONTABIL) END CODIGO_OBJETO_CUSTO\n"
    "          FROM KORVA_GER.EMPENHO E\n"
    "          JOIN KORVA_FIS.CONTA_CONTABIL CT ON CT.CONTA = E.CODIGO_EMPENHO\n"
    "         WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO\n"
    "           AND " +
    regras::sqlEmpresaOuMatriz("CT") +
    ") X\n"
    "  LEFT JOIN KORVA_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = X.CODIGO_OBJETO_CUSTO";

// An account number is looked up within one company and one bank, the bank being reached through
// the account's agency. Both joins are inner ones, so an account whose agency or currency index
// has no row is not found either. The index code and its symbol come along because the bank
// movement captions show the account's own currency, which may differ from the contract's.
const char* const kContaCorrenteSql =
    "SELECT CC.SEQUENCIAL_CONTA_CORRENTE, CC.NOME, CC.CODIGO_INDICE, I.CIFRA\n"
    "  FROM KORVA_FIN.CONTA_CORRENTE CC\n"
    "  JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
    "  JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = CC.CODIGO_INDICE\n"
    " WHERE CC.ATIVA = 'S' AND CC.NUMERO_CONTA = :NUMERO_CONTA\n"
    "   AND CC.CODIGO_EMPRESA = :EMPRESA AND A.CODIGO_BANCO = :CODIGO_BANCO";

// Turns the account number typed by the user into the key and description kept in the row. Unlike
// the profile statement above, it names CT.ATIVA = 1 itself, so an inactive account number gives
// no row here and DBEditCODIGO_CONTA_CONTABILExit refuses it.
const std::string kContaContabilLeituraSql =
    "SELECT CT.CODIGO_CONTA_CONTABIL, CT.DESCRICAO FROM KORVA_FIS.CONTA_CONTABIL CT\n"
    " WHERE CT.CONTA = :CONTA AND CT.ATIVA = 1 AND " +
    regras::sqlEmpresaOuMatriz("CT");

const char* const kHistoricoSql =
    "SELECT DESCRICAO FROM KORVA_FIN.HISTORICO_BANCARIO WHERE CODIGO_HISTORICO_BANCARIO = :CODIGO";

// VALOR is the index value on the database's current day, not on the contract date.
// DBEditMOEDAExit uses it as a proposal for an empty rate.
const char* const kMoedaSql =
    "SELECT I.DESCRICAO, I.CIFRA, KORVA_FIN.VALOR_INDICE(I.CODIGO_INDICE, SYSDATE) VALOR\n"
    "  FROM KORVA_FIN.INDICE I WHERE I.CODIGO_INDICE = :MOEDA";

// A count gives one row even when nothing matches, so the caller reads the first field without
// testing for an empty result. Above zero means that the cost object is active and linked to the
// ledger account.
const char* const kObjetoPermitidoSql =
    "SELECT COUNT(*) FROM KORVA_GER.OBJETO_CUSTO OC\n"
    "  JOIN KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X ON X.CODIGO_OBJETO_CUSTO = OC.CODIGO_OBJETO_CUSTO\n"
    " WHERE OC.ATIVO = 1 AND OC.CODIGO_OBJETO_CUSTO = :OBJETO AND X.CODIGO_CONTA_CONTABIL = :CONTA_CONTABIL";

// Missing input has a neutral value: a null rate counts as 1, a null total or discount as 0. For a
// total of 10,000, a rate of 5.20 and a discount of 1,500 the gross amount is 52,000 and the net
// amount 50,500. DUAL yields exactly one row, so the caller reads the fields without an empty
// check.
const char* const kMovimentoBancarioSql =
    "SELECT NVL(:CAMBIO, 1) * NVL(:TOTAL, 0) VALOR_CONTRATO_CC,\n"
    "       NVL(:CAMBIO, 1) * NVL(:TOTAL, 0) - NVL(:DESAGIO, 0) VALOR_LIQUIDO_CONTRATO_CC FROM DUAL";

// Code fields treat 0 like a blank. Null is tested first, so the number is read from a field that
// has a value.
bool vazioOuZero(const db::Field& f) { return f.isNull() || f.asFloat() == 0; }

text::Variant pesquisa5(const std::string& sql, int coluna, const std::string& ordem, int operador, int campo,
                        const pesquisa::Vinculos& vinculos = {}) {
    // coluna is the position, counted from 1, of the column whose value comes back: 1 for "Código"
    // in PesquisaBanco, 2 for "Conta" in PesquisaContaContabil. Reordering the columns of a search
    // statement means changing this number too, or a description would be written into a code
    // field. vinculos stands last in this helper so that searches without parameters can leave it
    // out.
    return PesquisaGlobal5().Open(sql, vinculos, coluna, ordem, pgWordSearch, operador, campo);
}

// Operators of the generation-5 search, by position.
constexpr int kIniciado = 1;
constexpr int kContendo = 3;

}  // namespace

// A reference, not a copy: this name and the one in AbaInvoicesVinculadas are the same pointer
// object, so the statement has one home. Binding a reference to a static object needs no code at
// startup, so it does not depend on the order in which source files are initialized.
const char* const& TF_ContratoCambioDetalhe::kValoresAplicadosSql =
    exchange_contracts::AbaInvoicesVinculadas::kValoresAplicadosSql;

// The order of the steps matters. tela_ gets its callbacks before a tab owner is used,
// DS_MainTable exists before controls are bound to it, the tab sheets exist before they are
// filled, and each owner's monta runs before its controls are copied to the screen's own pointers.
// No contract is attached yet, so nothing here may read the row through campo().
TF_ContratoCambioDetalhe::TF_ContratoCambioDetalhe(QObject* owner) : TF_DetailGrid5(owner, "TF_ContratoCambioDetalhe") {
    // What the tabs' owners see of the screen, before they make anything.
    tela_.linha = [this]() -> db::Dataset* { return DS_MainTable->dataset() ? DS_MainTable->dataset() : MainTable; };
    // Asked at the time of the call, like the other callbacks here: MainTable can change after
    // construction, and a value copied now would go stale.
    tela_.aberto = [this] { return MainTable != nullptr; };
    tela_.salvarBloqueado = [this] { return SalvarBloqueado(); };
    // Lets a tab have the contract itself saved before it changes child rows; whether a save takes
    // place is decided in GravaContratoAntes.
    tela_.gravaAntes = [this](regras::AcaoFilha acao) { GravaContratoAntes(acao); };
    // The setting is read in FormShow, long after this line, so the owners get a function that
    // returns the current value and not the number as it stands during construction.
    tela_.planoContasUnificado = [this] { return plano_contas_unificado; };
    tela_.dono = this;

    setObjectName("F_ContratoCambioDetalhe");
    setWindowTitle("Detalhes do Contrato de Câmbio");
    // Wide enough for every column of the payable titles with their sums.
    resize(1180, 560);

    DS_MainTable = new ui::DataSource(this, "DS_MainTable");
    using ui::grid_table::fill;
    using ui::grid_table::Kind;

    // --- header
    Panel_Cabecalho = new ui::Panel(this, "Panel_Cabecalho");
    auto* h = new QGridLayout(Panel_Cabecalho);
    h->setContentsMargins(4, 4, 4, 4);
    // Each entry gives the kind, the object name, the field or caption, then row, column and span
    // in the grid, and last the member that receives the control. A misspelt field name compiles,
    // since binding goes by text.
    fill(*h, Panel_Cabecalho, DS_MainTable,
         {
             {Kind::Label, "Label1", "Código", 0, 0},
             {Kind::Shown, "DBEditID_CONTRATO_CAMBIO", "ID_CONTRATO_CAMBIO", 0, 1, 1, DBEditID_CONTRATO_CAMBIO},
             {Kind::Label, "Label2", "Empresa", 0, 3},
             {Kind::Label, "lblNomeEmpresa", "", 0, 4, 2, lblNomeEmpresa},
             {Kind::Label, "Label3", "Banco", 1, 0},
             {Kind::Edit, "DBEditCODIGO_BANCO", "CODIGO_BANCO", 1, 1, 1, DBEditCODIGO_BANCO},
             {Kind::Button, "SpeedButton1", "", 1, 2, 1, SpeedButton1},
             {Kind::Shown, "DBEditBANCO", "BANCO", 1, 3, 3, DBEditBANCO},
             {Kind::Label, "Label4", "Número Contrato", 2, 0},
             {Kind::Edit, "DBEdit1", "NUMERO_CONTRATO", 2, 1, 2, DBEdit1},
         });
    cxDBRadioGroupOPERACAO = new ui::DBRadioGroup(Panel_Cabecalho, "cxDBRadioGroupOPERACAO", "Operação");
    cxDBRadioGroupOPERACAO->setColumns(3);
    QStringList legendas, codigos;
    // Captions and stored codes are two parallel lists filled from the same table in the same
    // pass, so the button at a position stands for the code at that position. Adding to one list
    // alone would shift the codes written to OPERACAO.
    for (const regras::Operacao& o : regras::kOperacoes) {
        legendas << QString::fromUtf8(o.legenda);
        codigos << QString::fromUtf8(o.codigo);
    }
    cxDBRadioGroupOPERACAO->setItems(legendas);
    cxDBRadioGroupOPERACAO->setValues(codigos);
    cxDBRadioGroupOPERACAO->bind(DS_MainTable, "OPERACAO");
    h->addWidget(cxDBRadioGroupOPERACAO, 2, 3, 1, 3);
    // The header is filled in two calls with the radio group made in between. Qt moves the focus
    // through widgets in the order of their creation unless told otherwise, so the account follows
    // the operation.
    fill(*h, Panel_Cabecalho, DS_MainTable,
         {
             {Kind::Label, "Label5", "Conta Corrente", 3, 0},
             {Kind::Edit, "DBEditCONTA_CORRENTE", "CONTA_CORRENTE", 3, 1, 1, DBEditCONTA_CORRENTE},
             {Kind::Button, "SpeedButton3", "", 3, 2, 1, SpeedButton3},
             {Kind::Shown, "DBEditDESC_CONTA_CORRENTE", "DESC_CONTA_CORRENTE", 3, 3, 3, DBEditDESC_CONTA_CORRENTE},
         });
    h->setColumnStretch(5, 1);
    ClientLayout->addWidget(Panel_Cabecalho);

    // --- tabs, in their order
    PageControl1 = new ui::PageControl(this, "PageControl1");
    tsGeral = new ui::TabSheet(PageControl1, "tsGeral", "Geral");
    tsLiberacaoCredito = new ui::TabSheet(PageControl1, "tsLiberacaoCredito", "Liberação Crédito");
    tsDespesasFinanceiras = new ui::TabSheet(PageControl1, "tsDespesasFinanceiras", "Despesas Financeiras");
    tsInvoicesVinculadas = new ui::TabSheet(PageControl1, "tsInvoicesVinculadas", "Invoices Vinculadas");
    tsDesagio = new ui::TabSheet(PageControl1, "tsDesagio", "Deságio");
    tsOrdensPagamento = new ui::TabSheet(PageControl1, "tsOrdensPagamento", "Ordens Pagamento");
    tsTitulosPagar = new ui::TabSheet(PageControl1, "tsTitulosPagar", "Títulos a Pagar");
    ClientLayout->addWidget(PageControl1, 1);
    // A Qt widget takes one layout. These four tabs get a plain vertical one here; "Geral" and
    // "Liberação Crédito" get grids below, and the invoices tab is left to invoices_.monta, so
    // none of those three may be added to this list.
    for (ui::TabSheet* t : {tsDespesasFinanceiras, tsDesagio, tsOrdensPagamento, tsTitulosPagar}) new QVBoxLayout(t);

    // "Geral"
    auto* g = new QGridLayout(tsGeral);
    fill(*g, tsGeral, DS_MainTable,
         {
             {Kind::Label, "Label6", "Data Contrato", 0, 0},
             {Kind::DateEdit, "DBDateEditDATA_CONTRATO", "DATA_CONTRATO", 0, 1, 1, DBDateEditDATA_CONTRATO},
             {Kind::Label, "Label7", "Valor Contrato", 0, 2},
             {Kind::NumEdit, "DBEditVALOR_TOTAL", "VALOR_TOTAL", 0, 3, 1, DBEditVALOR_TOTAL},
             {Kind::Label, "Label8", "Cotação", 0, 4},
             {Kind::NumEdit, "DBEditVALOR_CAMBIO", "VALOR_CAMBIO", 0, 5, 1, DBEditVALOR_CAMBIO},
             {Kind::Label, "Label9", "Vencimento", 1, 0},
             {Kind::DateEdit, "DBDateEditDATA_VALIDADE", "DATA_VALIDADE", 1, 1, 1, DBDateEditDATA_VALIDADE},
             {Kind::Label, "Label10", "Encerramento", 1, 2},
             {Kind::DateEdit, "DBDateEditDATA_ENCERRAMENTO", "DATA_ENCERRAMENTO", 1, 3, 1, DBDateEditDATA_ENCERRAMENTO},
             {Kind::Label, "Label11", "Data Entrega Docs", 1, 4},
             {Kind::DateEdit, "DBDateEditDATA_ENTREGA_DOCUMENTOS", "DATA_ENTREGA_DOCUMENTOS", 1, 5, 1,
              DBDateEditDATA_ENTREGA_DOCUMENTOS},
             {Kind::Label, "Label12", "Moeda", 2, 0},
             {Kind::Edit, "DBEditMOEDA", "MOEDA", 2, 1, 1, DBEditMOEDA},
             {Kind::Button, "SpeedButton2", "", 2, 2, 1, SpeedButton2, Qt::AlignLeft},
             {Kind::Shown, "DBEditINDICE", "INDICE", 2, 3, 1, DBEditINDICE},
             {Kind::Label, "Label13", "Valor R$", 2, 4},
             {Kind::NumEdit, "DBEditVALOR_TOTAL_CONVERSAO", "VALOR_TOTAL_CONVERSAO", 2, 5, 1,
              DBEditVALOR_TOTAL_CONVERSAO},
             {Kind::Label, "Label14", "Produto Financeiro", 3, 0},
             {Kind::NumEdit, "NumEditProdutoFinanceiro", "ID_PRODUTO_FINANCEIRO", 3, 1, 1, NumEditProdutoFinanceiro},
             {Kind::Button, "BtnBuscaProdutoFinanceiro", "", 3, 2, 1, BtnBuscaProdutoFinanceiro, Qt::AlignLeft},
             {Kind::Shown, "DBEditPRODUTO_FINANCEIRO", "PRODUTO_FINANCEIRO", 3, 3, 3, DBEditPRODUTO_FINANCEIRO},
             {Kind::Label, "Label15", "Observação", 4, 0, 1, {}, Qt::AlignTop},
             {Kind::Memo, "DBMemoOBSERVACAO", "OBSERVACAO", 4, 1, 5, DBMemoOBSERVACAO},
         });
    g->setRowStretch(4, 1);

    // "Liberação Crédito"
    auto* l = new QGridLayout(tsLiberacaoCredito);
    // The edit named DBEditCODIGO_CONTA_CONTABIL is bound to CONTA, the number the user types. The
    // key CODIGO_CONTA_CONTABIL has no control on this tab: the field's exit handler fills it.
    // Label18 is kept in a member because FormShow changes its caption with the chart setting.
    fill(*l, tsLiberacaoCredito, DS_MainTable,
         {
             {Kind::Label, "Label18", "Conta Contábil", 0, 0, 1, Label18},
             {Kind::Edit, "DBEditCODIGO_CONTA_CONTABIL", "CONTA", 0, 1, 1, DBEditCODIGO_CONTA_CONTABIL},
             {Kind::Button, "SpeedButton4", "", 0, 2, 1, SpeedButton4},
             {Kind::Shown, "DBEditDESC_CONTA_CONTABIL", "DESC_CONTA_CONTABIL", 0, 3, 1, DBEditDESC_CONTA_CONTABIL},
             {Kind::Label, "Label19", "Histórico", 1, 0},
             {Kind::Edit, "DBEditCODIGO_HISTORICO", "CODIGO_HISTORICO", 1, 1, 1, DBEditCODIGO_HISTORICO},
             {Kind::Button, "SpeedButton5", "", 1, 2, 1, SpeedButton5},
             {Kind::Shown, "DBEditDESC_HISTORICO", "DESC_HISTORICO", 1, 3, 1, DBEditDESC_HISTORICO},
             {Kind::Label, "Label20", "Data Liberação", 2, 0},
             {Kind::DateEdit, "cxDBDateEdit1", "DATA_CREDITO", 2, 1, 1, cxDBDateEdit1},
             {Kind::Label, "Label21", "Objeto Custo", 3, 0},
             {Kind::Edit, "DBEditCODIGO_OBJETO_CUSTO", "CODIGO_OBJETO_CUSTO", 3, 1, 1, DBEditCODIGO_OBJETO_CUSTO},
             {Kind::Button, "b_objeto_custo", "", 3, 2, 1, b_objeto_custo},
             {Kind::Shown, "DBEditDESC_OBJETO_CUSTO", "DESC_OBJETO_CUSTO", 3, 3, 1, DBEditDESC_OBJETO_CUSTO},
         });
    GroupBoxMovimentoBancario = new ui::GroupBox(tsLiberacaoCredito, "GroupBoxMovimentoBancario", "Movimento Bancário");
    auto* m = new QGridLayout(GroupBoxMovimentoBancario);
    // Gross and net amount are display fields calculated by atualizaValoresMovimentoBancario, and
    // the discount between them is the one input. The three labels are kept so that
    // atribuirCifraMovimentoBancario can add the account's currency symbol.
    fill(*m, GroupBoxMovimentoBancario, DS_MainTable,
         {
             {Kind::Label, "lblValorContratoCC", "Valor Contrato", 0, 0, 1, lblValorContratoCC},
             {Kind::Label, "lblValorDesagio", "Valor Deságio na Operação", 0, 1, 1, lblValorDesagio},
             {Kind::Label, "lblValorLiquido", "Valor Líquido", 0, 2, 1, lblValorLiquido},
             {Kind::ShownNum, "DBEditVALOR_CONTRATO_CC", "VALOR_CONTRATO_CC", 1, 0, 1, DBEditVALOR_CONTRATO_CC},
             {Kind::NumEdit, "edtValorDesagioMovimentoBancario", "VALOR_DESAGIO", 1, 1, 1,
              edtValorDesagioMovimentoBancario},
             {Kind::ShownNum, "DBEditVALOR_LIQUIDO_CONTRATO_CC", "VALOR_LIQUIDO_CONTRATO_CC", 1, 2, 1,
              DBEditVALOR_LIQUIDO_CONTRATO_CC},
         });
    l->addWidget(GroupBoxMovimentoBancario, 4, 0, 1, 4);
    l->setColumnStretch(3, 1);
    l->setRowStretch(5, 1);

    // Each tab's owner lays its tab out; its components go under the screen's names too.
    invoices_.monta(tsInvoicesVinculadas);
    // The screen's pointers are copied from the owner after monta, which makes the controls. Both
    // names then refer to the same control, so a control that an owner replaced later would leave
    // the screen's copy pointing at the old one.
    DS_ValoresAplicados = invoices_.DS_ValoresAplicados;
    lblTotalVinculado = invoices_.lblTotalVinculado;
    lblDespesasFinanceiras = invoices_.lblDespesasFinanceiras;
    lblSaldoVincular = invoices_.lblSaldoVincular;
    lblSaldoLiquidar = invoices_.lblSaldoLiquidar;
    edtTotalVinculado = invoices_.edtTotalVinculado;
    edtDespesasFinanceiras = invoices_.edtDespesasFinanceiras;
    edtSaldoVincular = invoices_.edtSaldoVincular;
    edtSaldoLiquidar = invoices_.edtSaldoLiquidar;
    BarraInvoicesVinculadas = invoices_.BarraInvoicesVinculadas;
    grdInvoicesVinculadas = invoices_.grdInvoicesVinculadas;
    btnInserirValoresAplicados = invoices_.btnInserirValoresAplicados;
    btnAlterarValoresAplicados = invoices_.btnAlterarValoresAplicados;
    btnExcluirValoresAplicados = invoices_.btnExcluirValoresAplicados;

    // "Valor R$" is never typed into.
    DBEditVALOR_TOTAL_CONVERSAO->SetEnabled(false);
    DBEditVALOR_TOTAL_CONVERSAO->SetColor(ui::clMenu);

    // The queries get name and statement here but no database. FormCreate assigns it, and
    // abreProduto and verifica_conta_contabil assign it later if none was available then.
    Q_ContaContabil.setName("Q_ContaContabil");
    Q_ContaContabil.setSql(kContaContabilSql);
    Q_ProdutoFinanceiro.setName("Q_ProdutoFinanceiro");
    Q_ProdutoFinanceiro.setSql(kProdutoFinanceiroSql);

    // --- handlers
    auto on = [this](void (TF_ContratoCambioDetalhe::*h)(QObject*)) {
        // The member pointer is captured by value because it is a parameter of the outer lambda,
        // gone by the time an event fires. The screen is captured as a bare pointer, so the
        // callbacks are valid as long as the form lives.
        return [this, h](QObject* s) { (this->*h)(s); };
    };
    // Assigned after the tabs were added, so that adding them could not run the handler, which
    // reads contract data, before a contract is attached.
    PageControl1->OnChange = on(&TF_ContratoCambioDetalhe::PageControl1Change);
    cxDBRadioGroupOPERACAO->OnClick = on(&TF_ContratoCambioDetalhe::cxDBRadioGroupOPERACAOClick);
    BtnBuscaProdutoFinanceiro->OnClick = on(&TF_ContratoCambioDetalhe::BtnBuscaProdutoFinanceiroClick);
    NumEditProdutoFinanceiro->OnExit = on(&TF_ContratoCambioDetalhe::NumEditProdutoFinanceiroExit);
    // The contract date has two handlers with separate jobs: a change moves the typed date into
    // the row, and leaving the field looks for the product in force on that date. The second
    // relies on the first, since the product query takes the date from the row and not from the
    // control.
    DBDateEditDATA_CONTRATO->OnChange = on(&TF_ContratoCambioDetalhe::DBDateEditDATA_CONTRATOChange);
    DBDateEditDATA_CONTRATO->OnExit = on(&TF_ContratoCambioDetalhe::DBDateEditDATA_CONTRATOExit);
    DBEditVALOR_TOTAL->OnExit = on(&TF_ContratoCambioDetalhe::DBEditVALOR_TOTALExit);
    DBEditVALOR_CAMBIO->OnExit = on(&TF_ContratoCambioDetalhe::DBEditVALOR_CAMBIOExit);
    edtValorDesagioMovimentoBancario->OnExit = on(&TF_ContratoCambioDetalhe::edtValorDesagioMovimentoBancarioExit);

    // The code fields with a search button: the button's choice runs the field's exit, and F3 in
    // the field presses the button.
    using T = TF_ContratoCambioDetalhe;
    ligaBusca(SpeedButton1, DBEditCODIGO_BANCO, "CODIGO_BANCO", &T::PesquisaBanco, &T::DBEditCODIGO_BANCOExit);
    ligaBusca(SpeedButton2, DBEditMOEDA, "MOEDA", &T::PesquisaMoeda, &T::DBEditMOEDAExit);
    ligaBusca(SpeedButton3, DBEditCONTA_CORRENTE, "CONTA_CORRENTE", &T::PesquisaContaCorrente,
              &T::DBEditCONTA_CORRENTEExit, &T::ContaCorrenteSemEscolha);
    ligaBusca(SpeedButton4, DBEditCODIGO_CONTA_CONTABIL, "CONTA", &T::PesquisaContaContabil,
              &T::DBEditCODIGO_CONTA_CONTABILExit);
    ligaBusca(SpeedButton5, DBEditCODIGO_HISTORICO, "CODIGO_HISTORICO", &T::PesquisaHistorico,
              &T::DBEditCODIGO_HISTORICOExit);
    ligaBusca(b_objeto_custo, DBEditCODIGO_OBJETO_CUSTO, "CODIGO_OBJETO_CUSTO", &T::PesquisaObjetoCusto,
              &T::DBEditCODIGO_OBJETO_CUSTOExit);
    // The product field is not wired through ligaBusca. Its button has a click handler of its own,
    // because the search needs bank, account and contract date first and writes code and
    // description itself; here it gets just the search key.
    ui::bindSearchKey(*NumEditProdutoFinanceiro, *BtnBuscaProdutoFinanceiro);
    desagio_.monta(tsDesagio);
    DS_Desagio = desagio_.DS_Desagio;
    grdDesagio = desagio_.grdDesagio;
    ordens_.monta(tsOrdensPagamento);
    btnAdicionaOrdemPagamento = ordens_.btnAdicionaOrdemPagamento;
    btnAlteraOrdemPagamento = ordens_.btnAlteraOrdemPagamento;
    btnExcluiOrdemPagamento = ordens_.btnExcluiOrdemPagamento;
    DS_OrdensPagamento = ordens_.DS_OrdensPagamento;
    grdOrdensPagamento = ordens_.grdOrdensPagamento;
    despesas_.monta({PageControl1, tsDespesasFinanceiras, DS_MainTable, PopupMenu2, Adiciona1, Modifica1, Exclui1});
    lblValorContrato = despesas_.lblValorContrato;
    lblValorMovimentoBancario = despesas_.lblValorMovimentoBancario;
    lblValorDespesasFinanceiras = despesas_.lblValorDespesasFinanceiras;
    lblValorAberto = despesas_.lblValorAberto;
    edtValorContrato = despesas_.edtValorContrato;
    edtValorMovimentoBancario = despesas_.edtValorMovimentoBancario;
    edtValorDespesasFinanceiras = despesas_.edtValorDespesasFinanceiras;
    edtValorAberto = despesas_.edtValorAberto;
    b_AdicionaDespesa = despesas_.b_AdicionaDespesa;
    b_AlteraDespesa = despesas_.b_AlteraDespesa;
    b_ExcluirDespesa = despesas_.b_ExcluirDespesa;
    grdDespesasFinanceiras = despesas_.grdDespesasFinanceiras;
    DS_MovimentoContrato = despesas_.DS_MovimentoContrato;
    DS_ValidaValorMovimento = despesas_.DS_ValidaValorMovimento;
    titulos_.monta(tsTitulosPagar);
    DS_TitulosPagarDesagio = titulos_.DS_TitulosPagarDesagio;
    btnTitulosPagarDesagioAdicionar = titulos_.btnTitulosPagarDesagioAdicionar;
    btnTitulosPagarDesagioAlterar = titulos_.btnTitulosPagarDesagioAlterar;
    btnTitulosPagarDesagioExcluir = titulos_.btnTitulosPagarDesagioExcluir;
    edtTitulosPagarDesagio = titulos_.edtTitulosPagarDesagio;
    btnPesqTitulosPagarDesagio = titulos_.btnPesqTitulosPagarDesagio;
    btnTitulosPagarDesagioAdicionarTitulo = titulos_.btnTitulosPagarDesagioAdicionarTitulo;
    btnTitulosPagarDesagioExcluirTitulo = titulos_.btnTitulosPagarDesagioExcluirTitulo;
    view_TitulosPagarDesagio = titulos_.view_TitulosPagarDesagio;
    b_SelecionarTodos = titulos_.b_SelecionarTodos;
    b_DesmarcarTodos = titulos_.b_DesmarcarTodos;
    b_InverterSelecao = titulos_.b_InverterSelecao;
    pnlLegendaTitulosPagar = titulos_.pnlLegendaTitulosPagar;
}

// The body of a destructor runs before the members and the base are destroyed, so the owners
// release what they hold while the screen behind tela_ and its datasets can still be reached.
TF_ContratoCambioDetalhe::~TF_ContratoCambioDetalhe() {
    titulos_.libera();
    ordens_.libera();
    despesas_.libera();
    invoices_.libera();
    Q_ContaContabil.close();
    Q_ProdutoFinanceiro.close();
}

void TF_ContratoCambioDetalhe::FormCreate() {
    TF_DetailGrid5::FormCreate();
    // The bank is disabled while a contract is altered and cannot take the focus then, which is
    // why FormShow falls back to the contract number.
    FirstTabField = DBEditCODIGO_BANCO;
    if (db::Database* d = DataBase()) {
        Q_ContaContabil.setDatabase(d);
        Q_ProdutoFinanceiro.setDatabase(d);
    }
    ordens_.cria();
    despesas_.cria();
}

// ------------------------------------------------------------------ row access

db::Field& TF_ContratoCambioDetalhe::campo(std::string_view name) const {
    // The dataset of the data source comes first and MainTable is the fallback, so a field can be
    // read before FormShow has attached the contract. With neither, an exception is raised instead
    // of returning a reference to nothing; callers need no null check, but must expect the throw.
    // tela_.linha makes the same choice for the tabs.
    db::Dataset* ds = DS_MainTable->dataset() ? DS_MainTable->dataset() : MainTable;
    if (!ds) throw db::DatasetError("O contrato não está aberto");
    return ds->fieldByName(name);
}

bool TF_ContratoCambioDetalhe::emEdicao() const {
    // A closed contract counts as not being edited, where campo() would throw. Exit handlers start
    // with this test so that a field losing the focus after a save or a close returns quietly and
    // does not write to the row.
    db::Dataset* ds = DS_MainTable->dataset() ? DS_MainTable->dataset() : MainTable;
    return ds && ds->inEditMode();
}

void TF_ContratoCambioDetalhe::garanteEdicao() {
    // Reaches the dataset through its key field, which reuses campo()'s choice of dataset and its
    // exception when no contract is open. A row already being entered or altered is left as it is,
    // so pending values stay untouched.
    if (!emEdicao()) campo("ID_CONTRATO_CAMBIO").dataset().edit();
}

// ------------------------------------------------------------------ showing

void TF_ContratoCambioDetalhe::FormShow(QObject* sender) {
    // Attached before all else, because the steps below read the row through campo(), and the
    // controls show nothing without it.
    DS_MainTable->setDataset(MainTable);
    // NomeEmpresa is a callback that may be unset; the company name is blank then.
    lblNomeEmpresa->setText(NomeEmpresa ? NomeEmpresa() : QString());
    // Unlocked (or locked) before the showing focuses the first field: after an alteration the
    // bank is still locked, and a new contract must start on it.
    const bool alterando = MainTable && MainTable->state() == db::DatasetState::Edit;
    bloqueiaCampos(alterando);
    TF_DetailGrid5::FormShow(sender);
    DefineArquivoDesagio();

    AbreValoresAplicados();
    atribuirCifraMoeda();
    atribuirCifraMovimentoBancario();
    AbreDesagio();
    PageControl1->setActivePage(tsGeral);

    // Read anew at each showing, and before the profile check and the searches that branch on it.
    // The value 1 turns on the unified chart rules; PesquisaObjetoCusto also tells 0 from other
    // values, so the number must not be reduced to a yes or no.
    plano_contas_unificado = static_cast<int>(text::toFloat(LeConfiguracao("PLANO_CONTAS_UNIFICADO")));
    Label18->setText(plano_contas_unificado == 1 ? "Conta Contábil" : "Empenho");

    // Whether the cost object may be typed is a state of the controls and is not stored in the
    // row, so for an existing contract it is derived again from its account. The call can also
    // fill in or clear the cost object, as verifica_conta_contabil describes.
    if (alterando && plano_contas_unificado == 1) verifica_conta_contabil(campo("CONTA").value());

    // Called directly because showing a contract is not a click. A contract without a product gets
    // its proposal here.
    cxDBRadioGroupOPERACAOClick(cxDBRadioGroupOPERACAO);
    // The bank is locked while altering: the number is the first field then.
    if (!activeControl() || !ui::CanFocus(activeControl())) ui::guard([this] { ui::SetFocus(DBEdit1); });
}

// The locked fields fix the bank, account, operation, product, currency, rate and credit date of a
// stored contract; number, total and the other dates stay open. The loop sets both states, since
// the form may show a new contract after an altered one. VerificaGravacao passes the enabled state
// of DBEditCONTA_CORRENTE on to the saving rules, so taking that field off this list also changes
// what is checked.
void TF_ContratoCambioDetalhe::bloqueiaCampos(bool alterando) {
    ui::Control* travados[] = {cxDBRadioGroupOPERACAO,    DBEditCODIGO_BANCO, SpeedButton1, NumEditProdutoFinanceiro,
                               BtnBuscaProdutoFinanceiro, DBEditMOEDA,        SpeedButton2, DBEditVALOR_CAMBIO,
                               DBEditCONTA_CORRENTE,      SpeedButton3,       cxDBDateEdit1};
    for (ui::Control* c : travados) {
        c->SetEnabled(!alterando);
        c->SetColor(alterando ? ui::clMenu : ui::clWhite);
    }
    DBEditVALOR_TOTAL_CONVERSAO->SetEnabled(false);
    DBEditVALOR_TOTAL_CONVERSAO->SetColor(ui::clMenu);
}

// Each tab listed here is refreshed when it comes to the front, so it picks up what was changed
// elsewhere in the meantime. After a new rate on "Geral", for example, the bank movement amounts
// are worked out again on entering "Liberação Crédito". "Geral" needs no branch, because its
// controls are bound straight to the row.
void TF_ContratoCambioDetalhe::PageControl1Change(QObject*) {
    if (PageControl1->activePage() == tsLiberacaoCredito) atualizaValoresMovimentoBancario();
    if (PageControl1->activePage() == tsInvoicesVinculadas) AbreValoresAplicados();
    if (PageControl1->activePage() == tsDesagio) CalculaDesagio();
    if (PageControl1->activePage() == tsOrdensPagamento) AbreOrdensPagamento();
    if (PageControl1->activePage() == tsDespesasFinanceiras) AbreDespesasFinanceiras();
    if (PageControl1->activePage() == tsTitulosPagar) AbreTitulosPagarDesagio();
}

void TF_ContratoCambioDetalhe::cxDBRadioGroupOPERACAOClick(QObject*) {
    tsLiberacaoCredito->setTabVisible(true);
    alimentaInformacoesProduto();
}

// ------------------------------------------------------------------ financial product

void TF_ContratoCambioDetalhe::abreProduto(const text::Variant& idProduto) {
    const db::Field& data = campo("DATA_CONTRATO");
    // Closed first so that the new parameters apply to a fresh run. The query is left open for the
    // caller, which reads the first row: the newest validity, thanks to the descending order.
    Q_ProdutoFinanceiro.close();
    if (!Q_ProdutoFinanceiro.database()) Q_ProdutoFinanceiro.setDatabase(DataBase());
    // The time of day is dropped and an empty date is passed as null. In SQL a comparison with
    // null is not true, so a contract without date, bank or account finds no product instead of an
    // arbitrary one.
    Q_ProdutoFinanceiro.paramByName("DATA").setValue(data.isNull() ? text::Variant()
                                                                   : text::Variant(text::dateOf(data.asDateTime())));
    Q_ProdutoFinanceiro.paramByName("SEQUENCIAL_CONTA_CORRENTE").setValue(campo("SEQUENCIAL_CONTA_CORRENTE").value());
    Q_ProdutoFinanceiro.paramByName("CODIGO_BANCO").setValue(campo("CODIGO_BANCO").value());
    // The contract's own operation code is passed unchanged, because the statement translates it
    // into the product's operation. BtnBuscaProdutoFinanceiroClick does that translation before
    // binding; doing both would translate twice.
    Q_ProdutoFinanceiro.paramByName("OPERACAO").setValue(campo("OPERACAO").value());
    Q_ProdutoFinanceiro.paramByName("ID_PRODUTO_FINANCEIRO").setValue(idProduto);
    Q_ProdutoFinanceiro.open();
}

void TF_ContratoCambioDetalhe::alimentaInformacoesProduto() {
    // A product already in the row is kept, so a choice made by the user is not replaced by the
    // automatic one. Without one, the newest validity that has begun is taken: for a contract of
    // 10 March and validities from 1 January, 1 March and 15 March it is the one from 1 March.
    // With no match both fields are cleared. Past this return the row is put into edit if it was
    // not already.
    if (campo("ID_PRODUTO_FINANCEIRO").asFloat() > 0) return;
    abreProduto(0);
    garanteEdicao();
    if (!Q_ProdutoFinanceiro.isEmpty()) {
        campo("ID_PRODUTO_FINANCEIRO").setValue(Q_ProdutoFinanceiro.fieldByName("ID_PRODUTO_FINANCEIRO").value());
        campo("PRODUTO_FINANCEIRO").setValue(Q_ProdutoFinanceiro.fieldByName("DESCRICAO").value());
    } else {
        campo("ID_PRODUTO_FINANCEIRO").clear();
        campo("PRODUTO_FINANCEIRO").clear();
    }
}

void TF_ContratoCambioDetalhe::LimpaCamposProdutoFinanceiro() {
    // Does nothing outside an edit, so callers need not test first. Code and description are
    // cleared together, or the screen would show the name of a product that the row no longer has.
    if (!emEdicao()) return;
    campo("ID_PRODUTO_FINANCEIRO").clear();
    campo("PRODUTO_FINANCEIRO").clear();
}

bool TF_ContratoCambioDetalhe::ValidaPrenchimentoCamposProdutoFinanceiro() {
    // Returns false in every case, so a check can show its message, move the focus and leave in
    // one return statement. The checks stop at the first missing value, in the order bank,
    // account, date.
    auto falha = [](const char* mensagem, QWidget* controle) {
        ui::MessageDlg(QString::fromUtf8(mensagem), ui::MsgType::Warning, ui::Buttons::Ok);
        if (ui::CanFocus(controle)) ui::guard([controle] { ui::SetFocus(controle); });
        return false;
    };
    if (vazioOuZero(campo("CODIGO_BANCO")))
        return falha("O Banco não foi informado. Por favor Verifique!", DBEditCODIGO_BANCO);
    // Tests the account's key and not the typed number. A number that has not been resolved by
    // DBEditCONTA_CORRENTEExit still counts as missing, since the product query compares the key.
    if (vazioOuZero(campo("SEQUENCIAL_CONTA_CORRENTE")))
        return falha("A Conta Corrente não foi informada. Por favor Verifique!", DBEditCONTA_CORRENTE);
    if (campo("DATA_CONTRATO").isNull())
        return falha("A Data do Contrato não foi informada. Por favor Verifique!", DBDateEditDATA_CONTRATO);
    return true;
}

void TF_ContratoCambioDetalhe::NumEditProdutoFinanceiroExit(QObject*) {
    if (!emEdicao()) return;  // the row was saved or left: nothing to look up
    const db::Field& produto = campo("ID_PRODUTO_FINANCEIRO");
    // An emptied field, zero or a negative code means no product: the description goes too, and no
    // message is shown.
    if (produto.isNull() || produto.asFloat() <= 0) {
        LimpaCamposProdutoFinanceiro();
        return;
    }
    if (!ValidaPrenchimentoCamposProdutoFinanceiro()) return;
    // The typed product is looked up under the same bank, account, operation and date as the
    // automatic choice. A code that exists but belongs to another account, or starts after the
    // contract date, is therefore reported as not found and cleared.
    abreProduto(produto.value());
    if (!Q_ProdutoFinanceiro.isEmpty()) {
        if (emEdicao()) campo("PRODUTO_FINANCEIRO").setValue(Q_ProdutoFinanceiro.fieldByName("DESCRICAO").value());
        return;
    }
    ui::MessageDlg(
        "Produto Financeiro não encontrado para esse Banco, Conta Corrente e Data Validade. Por favor Verifique!",
        ui::MsgType::Warning, ui::Buttons::Ok);
    LimpaCamposProdutoFinanceiro();
    if (ui::CanFocus(NumEditProdutoFinanceiro)) ui::guard([this] { ui::SetFocus(NumEditProdutoFinanceiro); });
}

void TF_ContratoCambioDetalhe::BtnBuscaProdutoFinanceiroClick(QObject*) {
    if (!ValidaPrenchimentoCamposProdutoFinanceiro()) return;
    // An empty ATIVO counts as active. The conditions are added to this text one by one, each
    // together with its entry in vinculos; a condition without its binding, or the reverse, would
    // leave statement and parameters out of step.
    std::string sql =
        "SELECT ID_PRODUTO_FINANCEIRO \"Código\", DESCRICAO \"Descrição\" FROM KORVA_FIN.PRODUTO_FINANCEIRO\n"
        " WHERE NVL(ATIVO, 1) = 1 AND OPERACAO = :OPERACAO";
    pesquisa::Vinculos vinculos{{"OPERACAO", regras::produtoDaOperacao(campo("OPERACAO").asString())}};
    if (campo("CODIGO_BANCO").asFloat() > 0) {
        sql += "\n   AND CODIGO_BANCO = :CODIGO_BANCO";
        vinculos.emplace_back("CODIGO_BANCO", campo("CODIGO_BANCO").value());
    }
    if (campo("SEQUENCIAL_CONTA_CORRENTE").asFloat() > 0) {
        sql += "\n   AND SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE";
        vinculos.emplace_back("SEQUENCIAL_CONTA_CORRENTE", campo("SEQUENCIAL_CONTA_CORRENTE").value());
    }
    // The same days the automatic choice and the typed product accept: validity starting on
    // the contract date or before.
    if (!campo("DATA_CONTRATO").isNull()) {
        sql += "\n   AND TRUNC(INICIO_VIGENCIA) <= TRUNC(:DATA)";
        vinculos.emplace_back("DATA", text::dateOf(campo("DATA_CONTRATO").asDateTime()));
    }
    const text::Variant v = pesquisa5(sql, 1, "Descrição", kContendo, 2, vinculos);
    // A null result means that the search was left without a choice, and the row keeps the product
    // it had. The edit is tested again because the row may have left it while the search was open.
    if (v.isNull() || !emEdicao()) return;
    campo("ID_PRODUTO_FINANCEIRO").setValue(v);
    // The search returns the value of one column, the code, so the description is read separately
    // by that key.
    campo("PRODUTO_FINANCEIRO")
        .setValue(BuscaValor("KORVA_FIN.PRODUTO_FINANCEIRO", "Descricao", "ID_PRODUTO_FINANCEIRO", v));
}

// ------------------------------------------------------------------ field lookups

void TF_ContratoCambioDetalhe::ligaBusca(ui::SpeedButton* botao, ui::DBEdit* codigo, const char* field,
                                         text::Variant (TF_ContratoCambioDetalhe::*pesquisa)(),
                                         void (TF_ContratoCambioDetalhe::*saida)(QObject*),
                                         void (TF_ContratoCambioDetalhe::*semEscolha)()) {
    // The callbacks outlive this call, so they copy the pointers they need. field is copied as a
    // pointer, not as text: pass a string literal or something that lives as long as the screen.
    // semEscolha is the one optional handler and is turned into an empty function when it is
    // missing, because calling through a null member pointer is undefined.
    ui::bindCodeSearch(
        *codigo, *botao, [=, this] { return (this->*pesquisa)(); },
        [=, this](const text::Variant& v) {
            // The chosen code goes into the row and then through the field's exit handler, so it
            // is checked and completed exactly like a typed one. The exit handlers return at once
            // outside an edit, hence the edit must be started first.
            garanteEdicao();
            campo(field).setValue(v);
            (this->*saida)(codigo);
        },
        [=, this](QObject* sender) { (this->*saida)(sender); },
        semEscolha ? std::function<void()>([=, this] { (this->*semEscolha)(); }) : std::function<void()>());
}

text::Variant TF_ContratoCambioDetalhe::PesquisaBanco() {
    return pesquisa5("SELECT CODIGO_BANCO \"Código\", NOME \"Nome\" FROM KORVA_FIN.BANCO", 1, "Nome", kContendo, 2);
}

void TF_ContratoCambioDetalhe::DBEditCODIGO_BANCOExit(QObject*) {
    if (!emEdicao()) return;
    const db::Field& banco = campo("CODIGO_BANCO");
    if (!banco.isNull()) campo("BANCO").setValue(BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", banco.value()));
    // The bank is part of the product query, so a contract that has no product yet may get one
    // now.
    alimentaInformacoesProduto();
}

text::Variant TF_ContratoCambioDetalhe::PesquisaMoeda() {
    return pesquisa5("SELECT CODIGO_INDICE \"Código\", DESCRICAO \"Descrição\" FROM KORVA_FIN.INDICE", 1, "Descrição",
                     kContendo, 2);
}

void TF_ContratoCambioDetalhe::DBEditMOEDAExit(QObject*) {
    if (!emEdicao()) return;
    auto q = AbreConsulta(kMoedaSql, {{"MOEDA", campo("MOEDA").value()}});
    // An unknown currency empties description and symbol without a message and without holding the
    // user in the field, unlike the account and history lookups, which abort.
    const bool achou = !q->isEmpty();
    campo("INDICE").setValue(achou ? q->fieldByName("DESCRICAO").value() : text::Variant());
    campo("CIFRA").setValue(achou ? q->fieldByName("CIFRA").value() : text::Variant());
    // The day's rate fills an empty field and nothing else: with no rate the row may get 5.20 from
    // the index, while a typed 5.10, or even a typed 0, stays.
    if (achou && campo("VALOR_CAMBIO").isNull()) campo("VALOR_CAMBIO").setValue(q->fieldByName("VALOR").value());
    atribuirCifraMoeda();
}

text::Variant TF_ContratoCambioDetalhe::PesquisaContaCorrente() {
    // The value returned is the account number, not the account's key. The exit handler then finds
    // the key from number, company and bank.
    return pesquisa5(
        "SELECT CC.NUMERO_CONTA \"Número Conta\", CC.NOME \"Nome\", A.NOME \"Agência\"\n"
        "  FROM KORVA_FIN.CONTA_CORRENTE CC JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
        " WHERE CC.ATIVA = 'S' AND CC.CODIGO_EMPRESA = :EMPRESA",
        1, "Número Conta", kIniciado, 1, {{"EMPRESA", campo("CODIGO_EMPRESA").value()}});
}

// A search left without a choice takes the account away, and the product that went with it.
void TF_ContratoCambioDetalhe::ContaCorrenteSemEscolha() {
    if (emEdicao()) {
        campo("SEQUENCIAL_CONTA_CORRENTE").clear();
        campo("DESC_CONTA_CORRENTE").clear();
        campo("CONTA_CORRENTE").clear();
        LimpaCamposProdutoFinanceiro();
    }
    alimentaInformacoesProduto();
}

void TF_ContratoCambioDetalhe::DBEditCONTA_CORRENTEExit(QObject*) {
    if (!emEdicao()) return;
    // Leaving the account blank is allowed. Key, name and product go with it, because the product
    // belongs to an account.
    if (campo("CONTA_CORRENTE").isNull()) {
        campo("SEQUENCIAL_CONTA_CORRENTE").clear();
        campo("DESC_CONTA_CORRENTE").clear();
        LimpaCamposProdutoFinanceiro();
        alimentaInformacoesProduto();
        return;
    }
    if (vazioOuZero(campo("CODIGO_BANCO"))) {
        ui::MessageDlg("É Necessário Informar o Banco!", ui::MsgType::Warning, ui::Buttons::Ok);
        if (ui::CanFocus(DBEditCODIGO_BANCO)) ui::guard([this] { ui::SetFocus(DBEditCODIGO_BANCO); });
        // The lines below rely on this call not returning, as the account query needs a bank. The
        // message has been shown already, so the abort itself adds none.
        db::silentAbort();
    }
    auto q = AbreConsulta(kContaCorrenteSql, {{"NUMERO_CONTA", campo("CONTA_CORRENTE").value()},
                                              {"EMPRESA", campo("CODIGO_EMPRESA").value()},
                                              {"CODIGO_BANCO", campo("CODIGO_BANCO").value()}});
    if (q->isEmpty()) {
        ui::MessageDlg("Conta Corrente inexistente ou não está ativa!", ui::MsgType::Information, ui::Buttons::Ok);
        campo("SEQUENCIAL_CONTA_CORRENTE").clear();
        campo("DESC_CONTA_CORRENTE").clear();
        LimpaCamposProdutoFinanceiro();
        db::silentAbort();
    }
    // Reached with an account that was found, so the fields can be read. Its symbol must be in the
    // row before the captions are rebuilt, and its key before the product is looked up, which
    // fixes the order down to the end of the method.
    campo("SEQUENCIAL_CONTA_CORRENTE").setValue(q->fieldByName("SEQUENCIAL_CONTA_CORRENTE").value());
    campo("DESC_CONTA_CORRENTE").setValue(q->fieldByName("NOME").value());
    campo("CIFRA_CC").setValue(q->fieldByName("CIFRA").value());
    campo("CODIGO_INDICE_CC").setValue(q->fieldByName("CODIGO_INDICE").value());
    atribuirCifraMovimentoBancario();
    alimentaInformacoesProduto();
}

text::Variant TF_ContratoCambioDetalhe::PesquisaContaContabil() {
    std::string sql =
        "SELECT NVL(CT.DESCRICAO, '-') \"Descrição\", CT.CONTA \"Conta\"\n"
        "  FROM KORVA_FIS.CONTA_CONTABIL CT JOIN KORVA_GER.EMPENHO E ON CT.CONTA = E.CODIGO_EMPENHO\n"
        " WHERE CT.ATIVA = 1 AND " +
        regras::sqlEmpresaOuMatriz("CT");
    // With the unified chart only accounts without children take postings.
    if (plano_contas_unificado == 1)
        sql += "\n   AND CT.CONTA IN (SELECT C2.CONTA FROM KORVA_FIS.CONTA_CONTABIL C2 WHERE " +
               regras::sqlEmpresaOuMatriz("C2") +
               " AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C2.CODIGO_CONTA_CONTABIL) = 0)";
    // The company is bound once, by name, and serves the outer condition and also the one in the
    // subselect that the unified chart adds.
    return pesquisa5(sql, 2, "Descrição", kIniciado, 1, {{"EMPRESA", campo("CODIGO_EMPRESA").value()}});
}

void TF_ContratoCambioDetalhe::DBEditCODIGO_CONTA_CONTABILExit(QObject*) {
    if (!emEdicao()) return;
    if (campo("CONTA").isNull()) {
        campo("CODIGO_CONTA_CONTABIL").clear();
        campo("DESC_CONTA_CONTABIL").clear();
        return;
    }
    auto q = AbreConsulta(kContaContabilLeituraSql,
                          {{"CONTA", campo("CONTA").value()}, {"EMPRESA", campo("CODIGO_EMPRESA").value()}});
    if (q->isEmpty()) {
        ui::MessageDlg("Conta Contábil inexistente ou não está ativa!", ui::MsgType::Information, ui::Buttons::Ok);
        // Key and description are emptied, but the typed number stays in CONTA so that the user
        // can correct it. Leaving the old key would tie the contract to an account other than the
        // one shown.
        campo("CODIGO_CONTA_CONTABIL").clear();
        campo("DESC_CONTA_CONTABIL").clear();
        db::silentAbort();
    }
    campo("CODIGO_CONTA_CONTABIL").setValue(q->fieldByName("CODIGO_CONTA_CONTABIL").value());
    campo("DESC_CONTA_CONTABIL").setValue(q->fieldByName("DESCRICAO").value());
    // Runs last, when the account has been accepted: it fills, frees or clears the cost object
    // according to that account.
    if (plano_contas_unificado == 1) verifica_conta_contabil(campo("CONTA").value());
}

text::Variant TF_ContratoCambioDetalhe::PesquisaHistorico() {
    return pesquisa5(
        "SELECT DESCRICAO \"Descrição\", CODIGO_HISTORICO_BANCARIO \"Código\" FROM KORVA_FIN.HISTORICO_BANCARIO", 2,
        "Descrição", kIniciado, 1);
}

void TF_ContratoCambioDetalhe::DBEditCODIGO_HISTORICOExit(QObject*) {
    if (!emEdicao()) return;
    if (campo("CODIGO_HISTORICO").isNull()) {
        campo("DESC_HISTORICO").clear();
        return;
    }
    // The typed code is itself the stored value, so just the description is derived. For an
    // unknown code the description is cleared and the abort keeps the lines below from reading an
    // empty result.
    auto q = AbreConsulta(kHistoricoSql, {{"CODIGO", campo("CODIGO_HISTORICO").value()}});
    if (q->isEmpty()) {
        ui::MessageDlg("Histórico Bancário inexistente!", ui::MsgType::Information, ui::Buttons::Ok);
        campo("DESC_HISTORICO").clear();
        db::silentAbort();
    }
    campo("DESC_HISTORICO").setValue(q->fieldByName("DESCRICAO").value());
}

text::Variant TF_ContratoCambioDetalhe::PesquisaObjetoCusto() {
    std::string sql =
        "SELECT OC.DESCRICAO \"Descrição\", OC.CODIGO_OBJETO_CUSTO \"Código\" FROM KORVA_GER.OBJETO_CUSTO OC\n"
        " WHERE OC.ATIVO = 1";
    pesquisa::Vinculos vinculos;
    if (plano_contas_unificado != 0) {
        // Reads the profile of the account now in the row, because the restriction below depends
        // on it. This may already change the cost object in the row before the search window
        // opens.
        verifica_conta_contabil(campo("CONTA").value());
        // With the unified chart an account linked to several cost objects narrows the list to
        // those: one with three links offers at most these three, less the inactive ones. An
        // account without links leaves the list of active objects unrestricted.
        if (plano_contas_unificado == 1 && !Q_ContaContabil.isEmpty() &&
            Q_ContaContabil.fieldByName("POSSUI_OBJETO_CUSTO").asInteger() > 1) {
            sql +=
                "\n   AND OC.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO FROM "
                "KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X"
                " WHERE X.CODIGO_CONTA_CONTABIL = :CONTA_CONTABIL)";
            vinculos.emplace_back("CONTA_CONTABIL", Q_ContaContabil.fieldByName("CODIGO_CONTA_CONTABIL").value());
        }
    } else {
        // With the setting at 0 the allowed cost objects come from EMPENHO_CONTA, by the number in
        // CONTA and the contract's company, and the ledger account's own links are not consulted.
        sql +=
            "\n   AND OC.CODIGO_OBJETO_CUSTO IN (SELECT EC.CODIGO_OBJETO_CUSTO FROM KORVA_GER.EMPENHO_CONTA EC"
            " WHERE EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA)";
        vinculos.emplace_back("EMPENHO", campo("CONTA").value());
        vinculos.emplace_back("EMPRESA", campo("CODIGO_EMPRESA").value());
    }
    return pesquisa5(sql, 2, "Descrição", kContendo, 1, vinculos);
}

void TF_ContratoCambioDetalhe::DBEditCODIGO_OBJETO_CUSTOExit(QObject*) {
    if (!emEdicao()) return;
    // This fetches the description and does not check whether the account allows the object. That
    // question is put to the database by objetoPermitido in VerificaGravacao.
    campo("DESC_OBJETO_CUSTO")
        .setValue(BuscaValor("KORVA_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO",
                             campo("CODIGO_OBJETO_CUSTO").value()));
}

void TF_ContratoCambioDetalhe::verifica_conta_contabil(const text::Variant& codigo_empenho) {
    // Loads the account's profile and sets the cost object from it, in three outcomes. Cost centre
    // flag 1 with exactly one linked object: that object is filled in and locked. Another non-zero
    // case, such as flag 1 with three objects: the user chooses. Flag 0, or no such account: the
    // object is cleared and locked. The query stays open on purpose, since PesquisaObjetoCusto and
    // VerificaGravacao read it afterwards.
    Q_ContaContabil.close();
    if (!Q_ContaContabil.database()) Q_ContaContabil.setDatabase(DataBase());
    Q_ContaContabil.paramByName("CODIGO_EMPENHO").setValue(codigo_empenho);
    Q_ContaContabil.paramByName("EMPRESA").setValue(campo("CODIGO_EMPRESA").value());
    Q_ContaContabil.open();
    // Two of the three outcomes write to the row, so it must be in edit even when the caller only
    // wanted the profile.
    garanteEdicao();

    const bool achou = !Q_ContaContabil.isEmpty();
    const std::int64_t centro = achou ? Q_ContaContabil.fieldByName("POSSUI_CENTRO_CUSTO").asInteger() : 0;
    const std::int64_t objetos = achou ? Q_ContaContabil.fieldByName("POSSUI_OBJETO_CUSTO").asInteger() : 0;
    if (centro == 1 && objetos == 1) {
        campo("CODIGO_OBJETO_CUSTO").setValue(Q_ContaContabil.fieldByName("CODIGO_OBJETO_CUSTO").value());
        campo("DESC_OBJETO_CUSTO").setValue(Q_ContaContabil.fieldByName("DESCRICAO").value());
        b_objeto_custo->SetEnabled(false);
        DBEditCODIGO_OBJETO_CUSTO->SetReadOnly(true);
        return;
    }
    if (centro != 0) {
        b_objeto_custo->SetEnabled(true);
        DBEditCODIGO_OBJETO_CUSTO->SetReadOnly(false);
        return;
    }
    campo("CODIGO_OBJETO_CUSTO").clear();
    campo("DESC_OBJETO_CUSTO").clear();
    b_objeto_custo->SetEnabled(false);
    DBEditCODIGO_OBJETO_CUSTO->SetReadOnly(true);
}

// ------------------------------------------------------------------ amounts and captions

void TF_ContratoCambioDetalhe::CalculaValorConversao() {
    if (!emEdicao()) return;
    double valor = 0;
    // A total of 10,000 at a rate of 5.20 gives 52,000. valor starts at 0 before the guarded
    // reading, and a product too large for a double, which becomes infinity, is stored as 0.
    ui::guard([&] { valor = campo("VALOR_TOTAL").asFloat() * campo("VALOR_CAMBIO").asFloat(); });
    campo("VALOR_TOTAL_CONVERSAO").setAsFloat(std::isfinite(valor) ? valor : 0.0);
}

void TF_ContratoCambioDetalhe::DBEditVALOR_TOTALExit(QObject*) {
    AbreValoresAplicados();
    CalculaValorConversao();
}

void TF_ContratoCambioDetalhe::DBEditVALOR_CAMBIOExit(QObject*) { CalculaValorConversao(); }

void TF_ContratoCambioDetalhe::atualizaValoresMovimentoBancario() {
    // Outside an edit the stored amounts stay on display. In an edit the database does the
    // arithmetic from the row's current rate, total and discount, so these must have been written
    // to the row before the call.
    if (!emEdicao()) return;
    auto q = AbreConsulta(kMovimentoBancarioSql, {{"CAMBIO", campo("VALOR_CAMBIO").value()},
                                                  {"TOTAL", campo("VALOR_TOTAL").value()},
                                                  {"DESAGIO", campo("VALOR_DESAGIO").value()}});
    campo("VALOR_CONTRATO_CC").setValue(q->fieldByName("VALOR_CONTRATO_CC").value());
    campo("VALOR_LIQUIDO_CONTRATO_CC").setValue(q->fieldByName("VALOR_LIQUIDO_CONTRATO_CC").value());
}

void TF_ContratoCambioDetalhe::edtValorDesagioMovimentoBancarioExit(QObject*) {
    if (!MainTable) return;
    const db::Field& desagio = campo("VALOR_DESAGIO");
    // For a stored contract the amounts are worked out again only if the discount differs from the
    // value as read, so merely passing through the field leaves them alone. A new contract has no
    // stored amounts to keep and is calculated each time.
    if (MainTable->state() == db::DatasetState::Insert || !(desagio.value() == desagio.oldValue()))
        atualizaValoresMovimentoBancario();
}

void TF_ContratoCambioDetalhe::atribuirCifraMovimentoBancario() {
    const QString cifra = QString::fromStdString(campo("CIFRA_CC").asString());
    auto caption = [&](const char* base) {
        const QString b = QString::fromUtf8(base);
        // Built from the plain caption at each call, so a change of account replaces the symbol
        // instead of adding a second one. With the symbol US$ the first label reads "Valor
        // Contrato (US$)", and without a symbol "Valor Contrato".
        return cifra.isEmpty() ? b : b + " (" + cifra + ")";
    };
    lblValorContratoCC->setText(caption("Valor Contrato"));
    lblValorDesagio->setText(caption("Valor Deságio na Operação"));
    lblValorLiquido->setText(caption("Valor Líquido"));
}

// ------------------------------------------------------------------ "Data Contrato"

void TF_ContratoCambioDetalhe::DBDateEditDATA_CONTRATOChange(QObject*) {
    // The date goes into the row as soon as it is a whole date (or blank); a half-typed one waits.
    text::DateTime d;
    // A blank date field may still hold separators, so it is recognised by having no digit at all.
    // Text with digits must parse as a date before it reaches the row, otherwise a date in the
    // middle of being typed would be written.
    const std::string digitado = DBDateEditDATA_CONTRATO->text().toStdString();
    if (digitado.find_first_of("0123456789") == std::string::npos || text::tryStrToDate(digitado, d))
        ui::guard([this] { DBDateEditDATA_CONTRATO->updateRecord(); });
}

void TF_ContratoCambioDetalhe::DBDateEditDATA_CONTRATOExit(QObject*) {
    if (emEdicao()) alimentaInformacoesProduto();
}

// ------------------------------------------------------------------ saving

void TF_ContratoCambioDetalhe::recusaGravacao(const regras::Recusa& recusa) {
    ui::MessageDlg(QString::fromStdString(recusa.mensagem),
                   recusa.gravidade == regras::Gravidade::Erro ? ui::MsgType::Error : ui::MsgType::Information,
                   ui::Buttons::Ok);
    // The rules name the tab and the control as text, matched against the object names given in
    // the constructor. Renaming a control there without changing its name in the rules makes the
    // jump to it silently stop working. An empty name gives a null pointer, which both uses below
    // skip.
    auto porNome = [this](const std::string& nome) {
        return nome.empty() ? nullptr : findChild<QWidget*>(QString::fromStdString(nome));
    };
    // The tab comes to the front before the focus is set, because a control on a hidden page
    // cannot take it.
    if (auto* aba = dynamic_cast<ui::TabSheet*>(porNome(recusa.aba))) PageControl1->setActivePage(aba);
    if (QWidget* controle = porNome(recusa.controle); controle && ui::CanFocus(controle))
        ui::guard([controle] { ui::SetFocus(controle); });
    // Ends the save without a second message. Callers rely on it not returning.
    db::silentAbort();
}

void TF_ContratoCambioDetalhe::GravaContratoAntes(regras::AcaoFilha acao) {
    // A contract only shown is never saved: the actions that may run then work on it as stored.
    if (SalvarBloqueado()) return;
    // From here MainTable must be open, as it is dereferenced without a test.
    db::Dataset& contrato = *MainTable;
    // A state other than insert or edit counts as stored. The rules then decide from the action
    // and this state whether to save first and whether to resume editing.
    const regras::EstadoContrato estado =
        contrato.state() == db::DatasetState::Insert ? regras::EstadoContrato::Incluindo
        : contrato.state() == db::DatasetState::Edit ? regras::EstadoContrato::Alterando
                                                     : regras::EstadoContrato::Gravado;
    const regras::GravacaoAntes antes = regras::gravacaoAntes(acao, estado);
    if (!antes.grava) return;
    // Must come before Grava: the exit handlers write derived values such as the account key, and
    // once the row has left edit they return without doing so.
    ExecutaOnExit();
    Grava();
    // Saving ends the edit, so it is reopened when the rules ask for it and the user can go on
    // altering the contract.
    if (antes.voltaEdicao) contrato.edit();
}

void TF_ContratoCambioDetalhe::VerificaGravacao(db::Dataset& contrato) {
    // The fields checked here come from the given dataset, while verifica_conta_contabil reads and
    // writes through campo(). Attaching it makes both work on the same row.
    if (DS_MainTable->dataset() != &contrato) DS_MainTable->setDataset(&contrato);
    auto f = [&](std::string_view name) -> db::Field& { return contrato.fieldByName(name); };
    f("DESCRICAO_OPERACAO").setAsString(regras::legendaOperacao(f("OPERACAO").asString()));

    // The rules get values and functions instead of the screen, so they can ask for what they
    // need. The functions hold references to f and contrato and are valid only during this call.
    regras::Gravacao g;
    g.vazio = [&](std::string_view name) { return f(name).isNull(); };
    // The account is locked while altering, so the rules are told whether the user could enter one
    // at all.
    g.contaCorrenteEditavel = DBEditCONTA_CORRENTE->Enabled();
    g.planoContasUnificado = plano_contas_unificado;
    // The account's profile also fills in (or clears) the cost object it allows.
    g.objetosDaConta = [&]() -> std::int64_t {
        verifica_conta_contabil(f("CONTA").value());
        return Q_ContaContabil.isEmpty() ? 0 : Q_ContaContabil.fieldByName("POSSUI_OBJETO_CUSTO").asInteger();
    };
    g.objetoPermitido = [&] {
        // Uses the account key from the profile that objetosDaConta loads, so that function has to
        // run first and find the account.
        auto q = AbreConsulta(kObjetoPermitidoSql,
                              {{"OBJETO", f("CODIGO_OBJETO_CUSTO").value()},
                               {"CONTA_CONTABIL", Q_ContaContabil.fieldByName("CODIGO_CONTA_CONTABIL").value()}});
        return q->fields().front()->asInteger() > 0;
    };
    // A refusal leaves through the abort inside recusaGravacao, so returning normally from this
    // method means that the rules raised no objection.
    if (const auto recusa = regras::verificaGravacao(g)) recusaGravacao(*recusa);
}
