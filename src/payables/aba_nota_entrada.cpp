/*
 * Shows the incoming invoices behind a payable title and, for an advance, how much of it has been
 * compensated or refunded and which titles it paid. monta() creates the controls and gives three
 * queries their statements and handlers, but opens none of them. Q_NotaEntrada takes the title's
 * key by itself just before opening, while Q_TipoBaixa and Q_Total need their CHAVE parameter set
 * by whoever opens them. The current invoice row then feeds two modal screens, one for due dates
 * and one for attachments.
 */
#include "aba_nota_entrada.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "U_Datamodule_Library.h"
#include "aba_pecas.h"
#include "U_KORVA.h"
#include "U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "favorecido_regras.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

namespace payables {

namespace {

using aba::formata;
using aba::grade;
using aba::vertical;
namespace fav = favorecido;
using ui::grid_table::Kind;

// The invoices behind the title: the title's own invoice when the invoice has no due dates and the
// title pays no cattle settlement; the invoices of the title's due dates; the invoices of the
// cattle settlements the title pays, each showing the settlement's advance once.
const char* const kNotaEntradaSql =
    R"(SELECT /*PRG #4044*/ N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.ESPECIE, N.SERIE,
       N.DATA_ENTRADA, N.DATA_EMISSAO, C.NUMERO || ' - ' || C.DESCRICAO DESC_CATEGORIA, N.VALOR_TOTAL,
       N.VALOR_TOTAL VALOR_PAGO,
       CASE WHEN T.ORIGEM = 'A' AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA VT
                                                 WHERE VT.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)
            THEN NVL(T.VALOR, 0) ELSE 0 END ADIANTAMENTO,
       SUBSTR(KORVA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(N.SEQUENCIAL_NOTA_ENTRADA), 1, 250) ORDEM_COMPRA
  FROM KORVA_FIN.TITULO_PAGAR T
  JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.ID_CATEGORIA_NOTA_ENTRADA = N.ID_CATEGORIA_NOTA_ENTRADA
 WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V
                    WHERE V.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)
   AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO FP
                    WHERE FP.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)
UNION ALL
SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.ESPECIE, N.SERIE, N.DATA_ENTRADA, N.DATA_EMISSAO,
       C.NUMERO || ' - ' || C.DESCRICAO DESC_CATEGORIA, N.VALOR_TOTAL, V.VALOR_PAGO,
       (SELECT NVL(SUM(VA.VALOR_PAGO), 0) FROM KORVA_MAT.VENCIMENTOS_NOTA VA, KORVA_FIN.TITULO_PAGAR TA
         WHERE VA.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA
           AND TA.SEQUENCIAL_TITULO_PAGAR = VA.SEQUENCIAL_TITULO_PAGAR
           AND TA.ORIGEM = 'A') ADIANTAMENTO,
       SUBSTR(KORVA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(N.SEQUENCIAL_NOTA_ENTRADA), 1, 250) ORDEM_COMPRA
  FROM KORVA_MAT.VENCIMENTOS_NOTA V
  JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = V.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.ID_CATEGORIA_NOTA_ENTRADA = N.ID_CATEGORIA_NOTA_ENTRADA
 WHERE V.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
   AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO FP
                    WHERE FP.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR)
UNION ALL
SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.ESPECIE, N.SERIE, N.DATA_ENTRADA, N.DATA_EMISSAO,
       C.NUMERO || ' - ' || C.DESCRICAO DESC_CATEGORIA, N.VALOR_TOTAL, N.VALOR_TOTAL VALOR_PAGO,
       NVL(A.VALOR_ADIANTAMENTO, 0) ADIANTAMENTO,
       A.ID_ORDEM_COMPRA_GADO || ' - ' || TO_CHAR(A.DATA_ACERTO, 'DD/MM/YYYY') ORDEM_COMPRA
  FROM KORVA_PEC.ACERTO A
  JOIN KORVA_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.ID_ACERTO = A.ID_ACERTO
  JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.ID_CATEGORIA_NOTA_ENTRADA = N.ID_CATEGORIA_NOTA_ENTRADA
 WHERE EXISTS (SELECT 1 FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO FP
                WHERE FP.ID_ACERTO = A.ID_ACERTO AND FP.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR)
 ORDER BY 1)";

// The titles this advance paid.
const char* const kTipoBaixaSql = R"(SELECT /*PRG #4044*/ P.*, T.NUMERO_TITULO, T.DATA_BAIXA, F.RAZAO_SOCIAL
  FROM KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P
  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR
  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR
 WHERE P.SEQUENCIAL_TITULO_ADIANTAMENTO = :CHAVE
 ORDER BY P.SEQUENCIAL_TITULO_PAGAR)";

// What compensated and refunded an advance title, in one row per title. The kinds: R refunds
// (their advance value the supplier advance's), V the title's due dates, O the advance
// occurrence, N the title's own invoice, P titles paid with the advance, S the advance alone.
// Only an advance (origin A, not rejected) with cost rows of a known budget code that is no travel
// advance has kinds, but the occurrence (any cost row) and the payments (any title). The advance
// value is the title's once any kind but a refund is present.
const char* const kTotalSql = R"(SELECT /*PRG #4044*/ X.VALOR_ADIANTAMENTO, X.T_COMPENSADO, X.T_RESARCIDO,
       X.VALOR_ADIANTAMENTO - X.T_COMPENSADO - X.T_RESARCIDO SALDO
  FROM (SELECT CASE WHEN SUM(CASE WHEN K.TIPO <> 'R' THEN 1 ELSE 0 END) > 0 THEN MAX(T.VALOR)
                    ELSE MAX(K.VALOR_ADIANTAMENTO) END VALOR_ADIANTAMENTO,
               NVL(SUM(K.COMPENSADO), 0) T_COMPENSADO, NVL(SUM(K.RESARCIDO), 0) T_RESARCIDO
          FROM KORVA_FIN.TITULO_PAGAR T,
               (SELECT 'R' TIPO, AF.VALOR_ADIANTAMENTO, 0 COMPENSADO,
                       NVL(R.VALOR, 0) - NVL(KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER,
                                                                                     SYSDATE), 0) RESARCIDO
                  FROM KORVA_FIN.TITULO_PAGAR A
                  JOIN KORVA_FIN.ADIANTAMENTO_FORNECEDOR AF ON AF.ID_ADIANTAMENTO_FORNECEDOR = A.ID_ADIANTAMENTO_FORNECEDOR
                  JOIN KORVA_FIN.ADIANTAMENTO_RESARCIMENTO R ON R.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR
                 WHERE A.SEQUENCIAL_TITULO_PAGAR = :CHAVE
                   AND A.ORIGEM = 'A' AND NVL(A.SITUACAO_APROVACAO, 'N') <> 'R'
                   AND EXISTS (SELECT 1 FROM KORVA_FIN.CUSTO_TITULO_PAGAR CT, KORVA_GER.EMPENHO E
                                WHERE CT.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR
                                  AND E.CODIGO_EMPENHO = CT.CODIGO_EMPENHO)
                   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ADIANTAMENTO_VIAGEM AV
                                    WHERE AV.ID_ADIANTAMENTO_FORNECEDOR = A.ID_ADIANTAMENTO_FORNECEDOR)
                UNION ALL
                SELECT 'V', A.VALOR, NVL(V.VALOR_PAGO, 0), 0
                  FROM KORVA_FIN.TITULO_PAGAR A
                  JOIN KORVA_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR
                 WHERE A.SEQUENCIAL_TITULO_PAGAR = :CHAVE
                   AND A.ORIGEM = 'A' AND NVL(A.SITUACAO_APROVACAO, 'N') <> 'R'
                   AND EXISTS (SELECT 1 FROM KORVA_FIN.CUSTO_TITULO_PAGAR CT, KORVA_GER.EMPENHO E
                                WHERE CT.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR
                                  AND E.CODIGO_EMPENHO = CT.CODIGO_EMPENHO)
                   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ADIANTAMENTO_VIAGEM AV
                                    WHERE AV.ID_ADIANTAMENTO_FORNECEDOR = A.ID_ADIANTAMENTO_FORNECEDOR)
                UNION ALL
                SELECT 'O', A.VALOR,
                       NVL(A.VALOR, 0) - NVL((SELECT SUM(V.VALOR_PAGO) FROM KORVA_MAT.VENCIMENTOS_NOTA V
                                               WHERE V.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR), 0), 0
                  FROM KORVA_FIN.TITULO_PAGAR A
                 WHERE A.SEQUENCIAL_TITULO_PAGAR = :CHAVE
                   AND A.ORIGEM = 'A' AND NVL(A.SITUACAO_APROVACAO, 'N') <> 'R'
                   AND EXISTS (SELECT 1 FROM KORVA_FIN.CUSTO_TITULO_PAGAR CT
                                WHERE CT.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR)
                   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ADIANTAMENTO_VIAGEM AV
                                    WHERE AV.ID_ADIANTAMENTO_FORNECEDOR = A.ID_ADIANTAMENTO_FORNECEDOR)
                   AND EXISTS (SELECT 1 FROM KORVA_FIN.HISTORICO_OCORRENCIA H, KORVA_FIN.PARAMETROS PA
                                WHERE H.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR
                                  AND PA.CODIGO_EMPRESA = A.CODIGO_EMPRESA
                                  AND H.ID_OCORRENCIA_PAGAR = PA.OCORRENCIA_ADIANTAMENTO)
                UNION ALL
                SELECT 'N', A.VALOR, LEAST(NVL(N.VALOR_TOTAL, 0), NVL(A.VALOR, 0)), 0
                  FROM KORVA_FIN.TITULO_PAGAR A
                  JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA
                 WHERE A.SEQUENCIAL_TITULO_PAGAR = :CHAVE
                   AND A.ORIGEM = 'A' AND NVL(A.SITUACAO_APROVACAO, 'N') <> 'R'
                   AND EXISTS (SELECT 1 FROM KORVA_FIN.CUSTO_TITULO_PAGAR CT, KORVA_GER.EMPENHO E
                                WHERE CT.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR
                                  AND E.CODIGO_EMPENHO = CT.CODIGO_EMPENHO)
                   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ADIANTAMENTO_VIAGEM AV
                                    WHERE AV.ID_ADIANTAMENTO_FORNECEDOR = A.ID_ADIANTAMENTO_FORNECEDOR)
                   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V
                                    WHERE V.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR)
                UNION ALL
                SELECT 'P', A.VALOR, NVL(P.VALOR_PAGO, 0), 0
                  FROM KORVA_FIN.TITULO_PAGAR A
                  JOIN KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P
                    ON P.SEQUENCIAL_TITULO_ADIANTAMENTO = A.SEQUENCIAL_TITULO_PAGAR
                 WHERE A.SEQUENCIAL_TITULO_PAGAR = :CHAVE
                UNION ALL
                SELECT 'S', A.VALOR, 0, 0
                  FROM KORVA_FIN.TITULO_PAGAR A
                 WHERE A.SEQUENCIAL_TITULO_PAGAR = :CHAVE
                   AND A.ORIGEM = 'A' AND NVL(A.SITUACAO_APROVACAO, 'N') <> 'R'
                   AND EXISTS (SELECT 1 FROM KORVA_FIN.CUSTO_TITULO_PAGAR CT, KORVA_GER.EMPENHO E
                                WHERE CT.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR
                                  AND E.CODIGO_EMPENHO = CT.CODIGO_EMPENHO)
                   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ADIANTAMENTO_VIAGEM AV
                                    WHERE AV.ID_ADIANTAMENTO_FORNECEDOR = A.ID_ADIANTAMENTO_FORNECEDOR)
                   AND A.SEQUENCIAL_NOTA_ENTRADA IS NULL
                   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V
                                    WHERE V.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR)
                   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.ADIANTAMENTO_RESARCIMENTO R
                                    WHERE R.ID_ADIANTAMENTO_FORNECEDOR = A.ID_ADIANTAMENTO_FORNECEDOR)) K
         WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE
         GROUP BY T.SEQUENCIAL_TITULO_PAGAR) X)";

}  // namespace

AbaNotaEntrada::AbaNotaEntrada(const TelaTitulo& tela) : tela_(tela) {}

// Must run before a query is opened, since the open handlers touch controls created here. The
// handlers capture this, so the tab object has to outlive the controls and queries that hold them.
void AbaNotaEntrada::monta(ui::TabSheet* TabSheet6) {
    using ui::grid_table::fill;
    Q_NotaEntrada.setDatabase(DataBase());
    Q_NotaEntrada.setName("Q_NotaEntrada");
    Q_TipoBaixa.setDatabase(DataBase());
    Q_TipoBaixa.setName("Q_TipoBaixa");
    Q_Total.setName("Q_Total");
    // The invoices, then the totals and the write-off kinds of a compensation.
    QVBoxLayout* nota = vertical(TabSheet6);
    gbNotaEntrada = new ui::GroupBox(TabSheet6, "gbNotaEntrada", QStringLiteral("Notas de Entrada"));
    // Both group boxes have stretch 1 and share the spare height equally; the totals panel between
    // them has none and keeps to the height it needs.
    nota->addWidget(gbNotaEntrada, 1);
    p_Total = new ui::Panel(TabSheet6, "p_Total");
    nota->addWidget(p_Total);
    gbTipoBaixa = new ui::GroupBox(TabSheet6, "gbTipoBaixa", QStringLiteral("Tipo de Baixa"));
    nota->addWidget(gbTipoBaixa, 1);

    // "Nota Entrada": the invoices with their two viewers; the totals and the titles paid of an
    // advance title.
    Q_NotaEntrada.setSql(kNotaEntradaSql);
    // The statement joins three sources that never show the same invoice twice by overlap. The
    // first needs an invoice without due dates, the second starts from a due date, and both are
    // shut out when the title appears in ACERTO_FORMA_PAGAMENTO, which the third requires. The
    // second gives one row per due date, so an invoice with two due dates on this title is listed
    // twice; UNION ALL keeps both even when their values are equal. The third tests the payment
    // form with EXISTS, so several payment forms of one settlement do not multiply its invoices.
    Q_NotaEntrada.events.beforeOpen = [this](db::Dataset& d) { Q_NotaEntradaBeforeOpen(d); };
    // ADIANTAMENTO differs by source: the title's own value for an advance without due dates, the
    // sum paid by advance titles over the invoice's due dates, or the settlement's advance. The
    // last two repeat on each row of the same invoice or settlement, so the column cannot simply
    // be added up: a settlement with an advance of 500.00 and three invoices shows 500.00 three
    // times.
    Q_NotaEntrada.events.afterOpen = [this](db::Dataset& d) { Q_NotaEntradaAfterOpen(d); };
    Q_NotaEntrada.events.afterScroll = [this](db::Dataset& d) { Q_NotaEntradaAfterScroll(d); };
    // The data source belongs to the screen's owner, not to the tab sheet, and is the link through
    // which the grid follows the query's current row.
    DS_NotaEntrada = new ui::DataSource(tela_.dono, "DS_NotaEntrada", &Q_NotaEntrada);
    QVBoxLayout* notas = vertical(gbNotaEntrada);
    auto* botoes = new QHBoxLayout;
    SpeedButton6 = new ui::SpeedButton(gbNotaEntrada, "SpeedButton6", QStringLiteral("&Vencimentos"));
    B_AnexosNotaEntrada = new ui::SpeedButton(gbNotaEntrada, "B_AnexosNotaEntrada", QStringLiteral(" &Anexos"));
    botoes->addWidget(SpeedButton6);
    botoes->addWidget(B_AnexosNotaEntrada);
    botoes->addStretch(1);
    notas->addLayout(botoes);
    // The column names must match the aliases of the statement's first SELECT, which name the
    // result of the whole union. SEQUENCIAL_NOTA_ENTRADA is not shown, yet both buttons read it
    // from the current row, so it has to stay in the statement.
    dbgNotaEntrada = grade(gbNotaEntrada, "dbgNotaEntrada", DS_NotaEntrada,
                           {{"NOTA_ENTRADA", "Nota Entrada", 90},
                            {"ESPECIE", "Espécie", 55},
                            {"SERIE", "Série", 45},
                            {"DATA_ENTRADA", "Data Entrada", 95},
                            {"DATA_EMISSAO", "Data Emissão", 95},
                            {"DESC_CATEGORIA", "Categoria", 200},
                            {"VALOR_TOTAL", "Valor Total", 95},
                            {"VALOR_PAGO", "Valor Pago", 95},
                            {"ADIANTAMENTO", "Valor Adiantamento", 130},
                            {"ORDEM_COMPRA", "Ordem Compra", 200}});
    notas->addWidget(dbgNotaEntrada, 1);
    PopupMenuNotaEntrada = new ui::PopupMenu(dbgNotaEntrada, "PopupMenuNotaEntrada");
    // The shortcut target is the whole tab sheet rather than the grid, so Alt+V also works while
    // the focus is on another control of the tab.
    PopupMenuNotaEntrada->setShortcutTarget(TabSheet6, Qt::WidgetWithChildrenShortcut);
    Vencimentos1 = PopupMenuNotaEntrada->addItem("Vencimentos1", "&Vencimentos", QKeySequence(Qt::ALT | Qt::Key_V));
    Vencimentos1->OnClick = [this](QObject*) {
        if (SpeedButton6->isEnabled()) SpeedButton6->Click();
    };
    SpeedButton6->OnClick = [this](QObject* s) { SpeedButton6Click(s); };
    B_AnexosNotaEntrada->OnClick = [this](QObject* s) { B_AnexosNotaEntradaClick(s); };
    // Stays disabled until an opening finds at least one invoice; the open and scroll handlers
    // take over from there.
    B_AnexosNotaEntrada->SetEnabled(false);

    // The totals are built from one row per event, collected in K and summed. UNION ALL matters
    // here: two due dates of 250.00 would otherwise collapse into one and compensate 250.00
    // instead of 500.00. The advance value is taken with MAX because the title's value repeats on
    // each joined row. The column names of K come from its first branch, the refunds, so another
    // branch must keep the same order of columns. NVL on SITUACAO_APROVACAO keeps titles with a
    // null approval, which a bare comparison with 'R' would drop.
    Q_Total.setDatabase(DataBase());
    // An advance of 1000.00 with due dates of 300.00 and 200.00, and a refund of 250.00 of which
    // 150.00 is still open, gives 500.00 compensated, 100.00 refunded and a balance of 400.00.
    // With the advance occurrence, kind O adds what the due dates leave: 300.00 in due dates
    // brings 700.00 more and the balance reaches 0. Kind N is capped by LEAST, so an invoice of
    // 1500.00 compensates at most the 1000.00 of the title.
    Q_Total.setSql(kTotalSql);
    // Kind S carries zeros and exists to yield a row: an untouched advance of 1000.00 shows a
    // balance of 1000.00. A title without any kind joins to nothing, and because of the GROUP BY
    // the result is then empty rather than a row of zeros.
    Q_Total.events.afterOpen = [this](db::Dataset& d) { Q_TotalAfterOpen(d); };
    DS_Total = new ui::DataSource(tela_.dono, "DS_Total", &Q_Total);
    auto* total = new QGridLayout(p_Total);
    total->setContentsMargins(4, 2, 4, 2);
    // Captions and values alternate along row 0, in columns 0 to 7. The field names are the
    // aliases of the outer SELECT, where SALDO is the advance value less the compensated and
    // refunded amounts.
    fill(*total, p_Total, DS_Total,
         {
             {Kind::Label, "Label51", "Valor Título", 0, 0},
             {Kind::Shown, "DBText30", "VALOR_ADIANTAMENTO", 0, 1},
             {Kind::Label, "Label52", "Compensado", 0, 2},
             {Kind::Shown, "DBText31", "T_COMPENSADO", 0, 3},
             {Kind::Label, "Label53", "Ressarcido", 0, 4},
             {Kind::Shown, "DBText32", "T_RESARCIDO", 0, 5},
             {Kind::Label, "Label54", "Saldo", 0, 6},
             {Kind::Shown, "DBText33", "SALDO", 0, 7},
         });

    // Looks from the advance towards the titles it settled: CHAVE is compared with
    // SEQUENCIAL_TITULO_ADIANTAMENTO, and the number, write-off date and supplier belong to the
    // paid title. The supplier is an outer join, so a payment is still listed when no supplier
    // matches.
    Q_TipoBaixa.setSql(kTipoBaixaSql);
    Q_TipoBaixa.events.afterOpen = [this](db::Dataset& d) { Q_TipoBaixaAfterOpen(d); };
    DS_TipoBaixa = new ui::DataSource(tela_.dono, "DS_TipoBaixa", &Q_TipoBaixa);
    // Chave and Valor Pago come from the payment row through P.*, so VALOR_PAGO is the part paid
    // with this advance, not the full value of the paid title.
    dbgTipoBaixa = grade(gbTipoBaixa, "dbgTipoBaixa", DS_TipoBaixa,
                         {{"SEQUENCIAL_TITULO_PAGAR", "Chave", 60},
                          {"NUMERO_TITULO", "Número", 120},
                          {"RAZAO_SOCIAL", "Fornecedor", 240},
                          {"DATA_BAIXA", "Data Baixa", 85},
                          {"VALOR_PAGO", "Valor Pago", 95}});
    vertical(gbTipoBaixa)->addWidget(dbgTipoBaixa, 1);
}

// ------------------------------------------------------------------ incoming invoices

void AbaNotaEntrada::Q_NotaEntradaBeforeOpen(db::Dataset&) {
    // Set at each opening, so a reopening after the screen has moved to another title reads that
    // title's invoices. The name occurs in all three parts of the union and is bound once, by
    // name.
    Q_NotaEntrada.paramByName("SEQUENCIAL_TITULO_PAGAR").setAsInteger(tela_.chave());
}

void AbaNotaEntrada::Q_NotaEntradaAfterOpen(db::Dataset& ds) {
    // The format is applied after the opening, when the result's fields are there to take it. The
    // button is set here as well as on scrolling, so an empty result also leaves it disabled.
    formata(ds, {"VALOR_TOTAL", "VALOR_PAGO", "ADIANTAMENTO"}, ",0.00");
    B_AnexosNotaEntrada->SetEnabled(!ds.isEmpty());
}

void AbaNotaEntrada::Q_NotaEntradaAfterScroll(db::Dataset& ds) {
    // Keeps the button in line with the rows while the user moves through the grid; it depends on
    // there being a row, not on whether that invoice has attachments, which is looked up on the
    // click.
    B_AnexosNotaEntrada->SetEnabled(!ds.isEmpty());
}

void AbaNotaEntrada::SpeedButton6Click(QObject*) {
    // The field is read just when the query is open and has a row; otherwise an empty Variant goes
    // to abreVencimentos(), which gets the open state separately and decides whether the screen
    // may be shown.
    const bool aberta = Q_NotaEntrada.active();
    const text::Variant nota = aberta && !Q_NotaEntrada.isEmpty()
                                   ? Q_NotaEntrada.fieldByName("SEQUENCIAL_NOTA_ENTRADA").value()
                                   : text::Variant();
    if (!fav::abreVencimentos(aberta, nota)) return;
    auto* f = ui::create<TF_Titulo_Pagar_Vencimentos_Notas_Entrada>(tela_.dono);
    // Registered right after the creation, so the screen is destroyed on leaving the method, after
    // the modal loop ends or when something below throws.
    ui::ScopeExit libera{[f] { ui::destroy(f); }};
    // The key must be handed over before ShowModal(), which does not return until the screen is
    // closed. It passes through a double, which holds whole numbers exactly up to 2^53, far above
    // nine quadrillion.
    f->pb_Sequencial_Nota_Entrada = static_cast<std::int64_t>(nota.toDouble());
    f->ShowModal();
}

void AbaNotaEntrada::B_AnexosNotaEntradaClick(QObject*) {
    // The row is checked again besides the button's state, because the key below is read from the
    // current invoice.
    if (!B_AnexosNotaEntrada->isEnabled() || !Q_NotaEntrada.active() || Q_NotaEntrada.isEmpty()) return;
    auto* f = ui::create<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada>(tela_.dono);
    ui::ScopeExit libera{[f] { ui::destroy(f); }};
    // Closed first, so that the new key takes effect with the open() below instead of leaving an
    // earlier result in place.
    f->Q_NotaEntradaAnexos.close();
    f->Q_NotaEntradaAnexos.paramByName("SEQUENCIAL_NOTA_ENTRADA")
        .setValue(Q_NotaEntrada.fieldByName("SEQUENCIAL_NOTA_ENTRADA").value());
    f->Q_NotaEntradaAnexos.open();
    // The attachments are read before the screen is shown, so an invoice without any gets a
    // warning instead of an empty window. The early return still destroys the screen through the
    // scope exit.
    if (f->Q_NotaEntradaAnexos.isEmpty()) {
        ui::MessageDlg(QString::fromUtf8(fav::kNotaSemAnexos.data()), ui::MsgType::Warning, ui::Buttons::Ok);
        return;
    }
    f->ShowModal();
}

void AbaNotaEntrada::Q_TipoBaixaAfterOpen(db::Dataset& ds) { formata(ds, {"VALOR_PAGO"}, ",0.00"); }

void AbaNotaEntrada::Q_TotalAfterOpen(db::Dataset&) {
    // Works on the member rather than on the dataset passed in, hence the check that it is open
    // before its fields are formatted. These four names are the whole result of the statement, so
    // a renamed alias must be changed here and in the panel's list too.
    if (Q_Total.active())
        formata(Q_Total, {"SALDO", "VALOR_ADIANTAMENTO", "T_RESARCIDO", "T_COMPENSADO"}, "##,###,##0.00");
}

}  // namespace payables
