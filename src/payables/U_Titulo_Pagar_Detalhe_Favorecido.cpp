// The title detail's pages "Favorecido" (the payee and the payee's account of the supplier),
// "Nota Entrada" (the incoming invoices behind the title; for an advance title, what compensated
// it, with its totals), "Conversão", "Títulos de Adiantamento" and "Hist. Cancelamento Baixa",
// with the due-date and attachment viewers of an invoice. The decisions are in favorecido_regras.h.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "U_Titulo_Pagar.h"
#include "U_Titulo_Pagar_Detalhe.h"
#include "U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "favorecido_regras.h"
#include "forms/C_PesquisaGlobal5.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

namespace {

namespace fav = payables::favorecido;
using ui::grid_table::Kind;

constexpr int kContendo = 3;
// The navy of the original palette.
const QColor kNavy{0, 0, 128};

// The payee accounts that the title's supplier keeps: the payee's row, its account and bank.
const char* const kContaFavorecidoSql = R"(SELECT /*PRG #4044*/ F.ID_ENTIDADE, F.RAZAO_SOCIAL, F.CGC, F.TIPO_PESSOA,
       CCE.CODIGO_BANCO, CCE.CODIGO_AGENCIA AGENCIA, CCE.DIGITO_AGENCIA, CCE.CONTA_CORRENTE CONTA, CCE.DIGITO_CONTA,
       B.NOME NOME_BANCO, CCE.TIPO_PESSOA TIPO_PESSOA_FAVORECIDO
  FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE, KORVA_MAT.FORNECEDOR F, KORVA_MAT.FORNECEDOR F2, KORVA_FIN.BANCO B
 WHERE CCE.CODIGO_BANCO = B.CODIGO_BANCO
   AND CCE.ID_ENTIDADE_FAVORECIDO = F.ID_ENTIDADE
   AND CCE.ID_ENTIDADE = F2.ID_ENTIDADE
   AND F2.CODIGO_FORNECEDOR = :FORNECEDOR
   AND F.CODIGO_FORNECEDOR = :FAVORECIDO
 ORDER BY CCE.ID_CONTA_CORRENTE_ENTIDADE)";

// Lists the payees of the supplier's accounts, one row per account, so a payee with two accounts
// shows twice with different "Conta" and "Agência". The joins are those of kContaFavorecidoSql
// without the payee filter: a code chosen here for a supplier is one that edtFavorecidoExit finds
// again for the same supplier. Change the joins of both together, or the search could offer a
// payee that the check then refuses.
const char* const kPesquisaFavorecidoSql = R"(SELECT F.CODIGO_FORNECEDOR "Código", F.RAZAO_SOCIAL "Razão Social",
       CCE.CONTA_CORRENTE || '-' || CCE.DIGITO_CONTA "Conta", CCE.CODIGO_AGENCIA || '-' || CCE.DIGITO_AGENCIA "Agência",
       F.CGC "CNPJ"
  FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE, KORVA_MAT.FORNECEDOR F, KORVA_MAT.FORNECEDOR F2, KORVA_FIN.BANCO B
 WHERE CCE.CODIGO_BANCO = B.CODIGO_BANCO
   AND CCE.ID_ENTIDADE_FAVORECIDO = F.ID_ENTIDADE
   AND CCE.ID_ENTIDADE = F2.ID_ENTIDADE
   AND F2.CODIGO_FORNECEDOR = :FORNECEDOR)";

// Gives the document mask by the kind of person: 'J' the CNPJ mask, 'F' the CPF mask. DECODE has
// no default here, so another kind yields NULL.
const char* const kAuxSql =
    "SELECT DECODE(:TIPO_ENTIDADE, 'J', C.MASCARA_CNPJ, 'F', C.MASCARA_CPF) MASCARA FROM KORVA.CONFIG_KORVA C";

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

// The titles of one conversion, as origins (the value the item took) and as destinations (the
// title's value, once each).
const char* const kConversaoOrigemSql = R"(SELECT /*PRG #4044*/ T.SEQUENCIAL_TITULO_PAGAR CHAVE, T.CODIGO_FORNECEDOR,
       T.DATA_EMISSAO, T.DATA_VENCIMENTO, I.VALOR, T.CODIGO_EMPRESA_LOCAL, T.CODIGO_EMPRESA, T.NUMERO_TITULO,
       C.SEQUENCIAL_CONVERSAO, C.DATA_CONVERSAO, E.CODIGO_ESPECIE
  FROM KORVA_FIN.ITEM_CONVERSAO_PAGAR I
  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = I.SEQUENCIAL_TITULO_ORIGEM
  JOIN KORVA_FIN.CONVERSAO_TITULO_PAGAR C
    ON C.SEQUENCIAL_CONVERSAO = I.SEQUENCIAL_CONVERSAO AND C.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
 WHERE I.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO
 ORDER BY T.SEQUENCIAL_TITULO_PAGAR)";

// DISTINCT is needed because a destination fed by several items has one item row for each: three
// origins converted into one title would list it three times. It works because no column of the
// item is selected, the value being the title's own. The origins query selects I.VALOR and so
// keeps its item rows apart. Adding an item column here would bring the repeated rows back.
const char* const kConversaoDestinoSql = R"(SELECT /*PRG #4044*/ DISTINCT T.SEQUENCIAL_TITULO_PAGAR CHAVE,
       T.CODIGO_FORNECEDOR, T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.VALOR, T.CODIGO_EMPRESA_LOCAL, T.CODIGO_EMPRESA,
       T.NUMERO_TITULO, C.SEQUENCIAL_CONVERSAO, C.DATA_CONVERSAO, E.CODIGO_ESPECIE
  FROM KORVA_FIN.ITEM_CONVERSAO_PAGAR I
  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = I.SEQUENCIAL_TITULO_DESTINO
  JOIN KORVA_FIN.CONVERSAO_TITULO_PAGAR C
    ON C.SEQUENCIAL_CONVERSAO = I.SEQUENCIAL_CONVERSAO AND C.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
 WHERE I.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO
 ORDER BY T.SEQUENCIAL_TITULO_PAGAR)";

// The advance titles that paid this title, and what was taken from each.
const char* const kTitulosAdiantamentoSql = R"(SELECT /*PRG #4044*/ A.SEQUENCIAL_TITULO_PAGAR, A.NUMERO_TITULO, A.VALOR,
       A.DATA_BAIXA, A.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, P.VALOR_PAGO, SUM(P.VALOR_PAGO) OVER () TOTAL_PAGO
  FROM KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P
  JOIN KORVA_FIN.TITULO_PAGAR A ON A.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_ADIANTAMENTO
  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = A.CODIGO_FORNECEDOR
 WHERE P.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
 ORDER BY A.SEQUENCIAL_TITULO_PAGAR)";

// The document id is matched together with TIPO 'P', so a row of another type with the same id
// stays out. The latest cancellation comes first. The parameter is SEQUENCIAL_TITULO, not
// SEQUENCIAL_TITULO_PAGAR or CHAVE as in the other queries of the pages, and whoever opens the
// query must bind it by that name.
const char* const kHistoricoCancelamentoSql = R"(SELECT /*PRG #4044*/ H.DATA_CRIACAO, H.USUARIO, H.DATA, H.VALOR
  FROM KORVA_FIN.HISTORICO_CANCELAMENTO_LIQUIDA H
 WHERE H.TIPO = 'P'
   AND H.ID_DOCUMENTO = :SEQUENCIAL_TITULO
 ORDER BY H.DATA_CRIACAO DESC)";

// Called from the afterOpen handlers below to set how amounts are shown. A name that the dataset
// lacks is skipped, so a column dropped from a query loses its format without stopping the open; a
// misspelt name passes just as silently.
void formata(db::Dataset& ds, std::initializer_list<const char*> campos, const char* formato) {
    for (const char* c : campos)
        if (db::Field* f = ds.findField(c)) f->setDisplayFormat(formato);
}

// Builds a grid for viewing only and leaves its placing to the caller, which adds it to a layout.
// The columns come by value because they are changed here and then moved into the grid.
ui::DBGrid* grade(QWidget* parent, const char* nome, ui::DataSource* fonte, std::vector<ui::GridColumn> colunas) {
    auto* g = new ui::DBGrid(parent, nome);
    g->setDataSource(fonte);
    // Read-only is set on the columns as well as on the grid, so the column lists of the callers
    // need not say it.
    for (ui::GridColumn& c : colunas) c.readOnly = true;
    g->setColumns(std::move(colunas));
    g->SetReadOnly(true);
    return g;
}

// The layout installs itself on the widget through its constructor, and a Qt widget takes one
// layout only. Call it on a widget that has none yet, such as the group boxes below; for a page
// that may already have one, use paginaVazia.
QVBoxLayout* vertical(QWidget* w) {
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(4, 4, 4, 4);
    return v;
}

// The page layout montaAbas gave, emptied of its placeholder stretch.
QVBoxLayout* paginaVazia(ui::TabSheet* t) {
    // takeAt gives the item to the caller, so the loop below deletes what it takes. Deleting a
    // layout item does not delete a widget it holds: the widget would stay on the page with no
    // layout to place it. Hence the page may hold only spacers when this is called, and its
    // controls are added afterwards.
    auto* v = qobject_cast<QVBoxLayout*>(t->layout());
    // A page without a layout gets a new one with the same margins as the group boxes.
    if (!v) return vertical(t);
    while (QLayoutItem* item = v->takeAt(0)) delete item;
    return v;
}

// One list for both conversion grids, built anew at each call because grade takes it over. The
// origin and destination queries must therefore keep the same column names. CHAVE is also what the
// cell style compares with the open title, so it cannot be dropped from either query.
std::vector<ui::GridColumn> colunasConversao() {
    return {{"CHAVE", "Chave", 60},
            {"CODIGO_FORNECEDOR", "Fornecedor", 75},
            // The current title's row is bold: its dates need the room.
            {"DATA_EMISSAO", "Emissão", 90},
            {"DATA_VENCIMENTO", "Vencimento", 90},
            {"VALOR", "Valor", 90},
            {"CODIGO_EMPRESA_LOCAL", "Local", 50},
            {"CODIGO_EMPRESA", "Empresa", 60},
            {"NUMERO_TITULO", "Número Título", 120},
            {"SEQUENCIAL_CONVERSAO", "Conversão", 70},
            {"DATA_CONVERSAO", "Data", 90},
            {"CODIGO_ESPECIE", "Esp", 40}};
}

}  // namespace

// Builds the controls of the pages and ties queries, data sources, grids and handlers together; no
// query is opened here. The tab sheets, the group boxes gbNotaEntrada and gbTipoBaixa and the
// panel p_Total must exist before the call. It is meant for one call per form, since it creates
// controls and data sources each time. The payee page works on the title through the source given;
// the other pages have queries of their own.
void TF_Titulo_Pagar_Detalhe::montaFavorecido(ui::DataSource* source) {
    using ui::grid_table::fill;

    // "Favorecido": the payee, its document and its account.
    QVBoxLayout* favorecido = paginaVazia(tbFavorecido);
    auto* painel = new QWidget(tbFavorecido);
    auto* g = new QGridLayout(painel);
    g->setContentsMargins(0, 0, 0, 0);
    // Each entry gives the kind, the name, the caption or field, then the grid row, column and
    // column span. The entries that also name a member are for controls used by pointer: the
    // handlers below are set on edtFavorecido and btnFavorecido, so they must come after this
    // call.
    fill(*g, painel, source,
         {
             {Kind::Label, "Label47", "Favorecido", 0, 0},
             {Kind::Edit, "edtFavorecido", "CODIGO_FAVORECIDO", 0, 1, 1, edtFavorecido},
             {Kind::Button, "btnFavorecido", "", 0, 2, 1, btnFavorecido, Qt::AlignLeft},
             {Kind::Shown, "DBEdit25", "RAZAO_FAVORECIDO", 0, 3, 3},
             {Kind::Label, "lblCNPJ", "CNPJ", 1, 0, 1, lblCNPJ},
             {Kind::Shown, "edtCGCFavorecido", "CGC_FAVORECIDO", 1, 1, 2, edtCGCFavorecido},
             {Kind::Label, "Label48", "Banco", 2, 0},
             {Kind::Shown, "DBEdit26", "BANCO_FAV", 2, 1, 3},
             {Kind::Label, "Label49", "Agência", 3, 0},
             {Kind::Shown, "DBEdit27", "CODIGO_AGENCIA_FAV", 3, 1, 2},
             {Kind::Label, "Label50", "Conta", 3, 3},
             {Kind::Shown, "DBEdit29", "CONTA_CORRENTE_FAV", 3, 4, 1},
         });
    // Column 5 is reached only by the payee's name, which starts in column 3 and spans three (3, 4
    // and 5). Giving it the spare width widens the name and leaves the code, agency and account
    // fields as they are.
    g->setColumnStretch(5, 1);
    favorecido->addWidget(painel);
    favorecido->addStretch(1);
    // Leaving the payee's code is what checks it and fills in the account; the search button ends
    // in the same handler.
    edtFavorecido->OnExit = [this](QObject* s) { edtFavorecidoExit(s); };
    edtFavorecido->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { edtFavorecidoKeyDown(s, k, m); };
    btnFavorecido->OnClick = [this](QObject* s) { btnFavorecidoClick(s); };
    // The SQL is set once; MostraDocumentoFavorecido only binds the kind of person and opens the
    // query again.
    Q_Aux.setDatabase(DataBase());
    Q_Aux.setName("Q_Aux");
    Q_Aux.setSql(kAuxSql);

    // "Nota Entrada": the invoices with their two viewers; the totals and the titles paid of an
    // advance title.
    Q_NotaEntrada.setSql(kNotaEntradaSql);
    // The title's key is bound as the query opens, so whoever opens or reopens it need not pass
    // the key and gets the invoices of the title current at that moment.
    Q_NotaEntrada.events.beforeOpen = [this](db::Dataset& d) { Q_NotaEntradaBeforeOpen(d); };
    Q_NotaEntrada.events.afterOpen = [this](db::Dataset& d) { Q_NotaEntradaAfterOpen(d); };
    Q_NotaEntrada.events.afterScroll = [this](db::Dataset& d) { Q_NotaEntradaAfterScroll(d); };
    DS_NotaEntrada = new ui::DataSource(this, "DS_NotaEntrada", &Q_NotaEntrada);
    QVBoxLayout* notas = vertical(gbNotaEntrada);
    auto* botoes = new QHBoxLayout;
    SpeedButton6 = new ui::SpeedButton(gbNotaEntrada, "SpeedButton6", QStringLiteral("&Vencimentos"));
    B_AnexosNotaEntrada = new ui::SpeedButton(gbNotaEntrada, "B_AnexosNotaEntrada", QStringLiteral(" &Anexos"));
    botoes->addWidget(SpeedButton6);
    botoes->addWidget(B_AnexosNotaEntrada);
    botoes->addStretch(1);
    notas->addLayout(botoes);
    // "Valor Total" is the invoice's and "Valor Pago" this title's share of it, when the row comes
    // from a due date: an invoice of 900.00 in three due dates of 300.00 shows 900.00 and 300.00
    // here. Two due dates of one invoice on the same title give two rows. For the title's own
    // invoice and for cattle settlements both columns hold the invoice's total.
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
    // The shortcut is bound to the page and its children, so Alt+V works from any control on it
    // that has the focus and not just from the grid that owns the menu.
    PopupMenuNotaEntrada->setShortcutTarget(TabSheet6, Qt::WidgetWithChildrenShortcut);
    Vencimentos1 = PopupMenuNotaEntrada->addItem("Vencimentos1", "&Vencimentos", QKeySequence(Qt::ALT | Qt::Key_V));
    Vencimentos1->OnClick = [this](QObject*) {
        // The menu item acts through the button, so both share one handler and one enabled state:
        // with SpeedButton6 disabled the item and its shortcut do nothing.
        if (SpeedButton6->isEnabled()) SpeedButton6->Click();
    };
    SpeedButton6->OnClick = [this](QObject* s) { SpeedButton6Click(s); };
    B_AnexosNotaEntrada->OnClick = [this](QObject* s) { B_AnexosNotaEntradaClick(s); };
    // Starts disabled because no invoice has been read yet. Q_NotaEntrada's afterOpen and
    // afterScroll handlers set it from then on.
    B_AnexosNotaEntrada->SetEnabled(false);

    Q_Total.setDatabase(DataBase());
    // The title is joined to its kinds, so a title without a kind gives no row at all and the
    // totals stay blank. Kind S exists for this: it adds nothing to the sums but gives an advance
    // not yet used its row, with the full value as balance. With refunds alone the value comes
    // from the supplier's advance, otherwise from the title.
    Q_Total.setSql(kTotalSql);
    Q_Total.events.afterOpen = [this](db::Dataset& d) { Q_TotalAfterOpen(d); };
    // The approval history, opened after the totals, gives them their formats again.
    Q_HistoricoAprovacao.events.afterOpen = [this](db::Dataset& d) { Q_TotalAfterOpen(d); };
    DS_Total = new ui::DataSource(this, "DS_Total", &Q_Total);
    auto* total = new QGridLayout(p_Total);
    total->setContentsMargins(4, 2, 4, 2);
    // The query works the balance out, not the screen. Take an advance of 1,000.00 without the
    // advance occurrence, with due dates of 400.00 and 200.00 and a refund of 200.00 of which
    // 50.00 is still open: compensated is 600.00, refunded 200.00 - 50.00 = 150.00, and the
    // balance 1,000.00 - 600.00 - 150.00 = 250.00.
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

    // Binds by CHAVE, the advance title's key, as the totals do; the rows are the titles paid with
    // it. Q_TitulosAdiantamento reads the same payment table from the other side, from the title
    // paid to the advances.
    Q_TipoBaixa.setSql(kTipoBaixaSql);
    Q_TipoBaixa.events.afterOpen = [this](db::Dataset& d) { Q_TipoBaixaAfterOpen(d); };
    DS_TipoBaixa = new ui::DataSource(this, "DS_TipoBaixa", &Q_TipoBaixa);
    dbgTipoBaixa = grade(gbTipoBaixa, "dbgTipoBaixa", DS_TipoBaixa,
                         {{"SEQUENCIAL_TITULO_PAGAR", "Chave", 60},
                          {"NUMERO_TITULO", "Número", 120},
                          {"RAZAO_SOCIAL", "Fornecedor", 240},
                          {"DATA_BAIXA", "Data Baixa", 85},
                          {"VALOR_PAGO", "Valor Pago", 95}});
    vertical(gbTipoBaixa)->addWidget(dbgTipoBaixa, 1);

    // "Conversão": the origins and destinations of the title's conversion, the title standing out.
    Q_ConversaoOrigem.setSql(kConversaoOrigemSql);
    Q_ConversaoDestino.setSql(kConversaoDestinoSql);
    // One handler serves both queries, as it formats the dataset it is given.
    Q_ConversaoOrigem.events.afterOpen = [this](db::Dataset& d) { Q_ConversaoAfterOpen(d); };
    Q_ConversaoDestino.events.afterOpen = [this](db::Dataset& d) { Q_ConversaoAfterOpen(d); };
    DS_ConversaoOrigem = new ui::DataSource(this, "DS_ConversaoOrigem", &Q_ConversaoOrigem);
    DS_ConversaoDestino = new ui::DataSource(this, "DS_ConversaoDestino", &Q_ConversaoDestino);
    QVBoxLayout* conversao = paginaVazia(tbs_Conversao);
    auto* cabecalho = new QWidget(tbs_Conversao);
    auto* c = new QGridLayout(cabecalho);
    c->setContentsMargins(0, 0, 0, 0);
    // The heading reads the destinations. All rows share one conversion, so its number and date
    // stay the same, but "Valor" is the value of the destination title the grid stands on and
    // changes as the user moves in dbg_Destino; it is not a total.
    fill(*c, cabecalho, DS_ConversaoDestino,
         {
             {Kind::Label, "Label55", "Conversão", 0, 0},
             {Kind::Shown, "DBText34", "SEQUENCIAL_CONVERSAO", 0, 1},
             {Kind::Label, "Label56", "Data", 0, 2},
             {Kind::Shown, "DBText35", "DATA_CONVERSAO", 0, 3},
             {Kind::Label, "Label57", "Valor", 0, 4},
             {Kind::Shown, "DBText36", "VALOR", 0, 5},
         });
    c->setColumnStretch(6, 1);
    conversao->addWidget(cabecalho);
    auto* gbOrigem = new ui::GroupBox(tbs_Conversao, "gbOrigem", QStringLiteral("Origem"));
    dbg_Origem = grade(gbOrigem, "dbg_Origem", DS_ConversaoOrigem, colunasConversao());
    vertical(gbOrigem)->addWidget(dbg_Origem, 1);
    conversao->addWidget(gbOrigem, 1);
    auto* gbDestino = new ui::GroupBox(tbs_Conversao, "gbDestino", QStringLiteral("Destino"));
    dbg_Destino = grade(gbDestino, "dbg_Destino", DS_ConversaoDestino, colunasConversao());
    vertical(gbDestino)->addWidget(dbg_Destino, 1);
    conversao->addWidget(gbDestino, 1);
    // The style function outlives the loop, so it takes the grid pointer by value. A reference to
    // the loop variable would dangle once the loop ends.
    for (ui::DBGrid* grid : {dbg_Origem, dbg_Destino})
        grid->setCellStyle([this, grid](const ui::CellContext& cell) {
            ui::CellStyle s;
            // A selected row counts as such only while its own grid has the focus, so the two
            // grids never both show one. The key is asked for at each cell rather than kept, so
            // the marked row follows the title the screen is on.
            switch (fav::estiloConversao(cell.selected && grid->hasFocus(), cell.value("CHAVE"), chave())) {
            case fav::EstiloConversao::Selecionada: s.textColor = Qt::white; break;
            // Color and weight both mark the title being viewed, which can stand among the origins
            // or the destinations of its conversion.
            case fav::EstiloConversao::TituloAtual:
                s.textColor = kNavy;
                s.bold = true;
                break;
            case fav::EstiloConversao::Comum: s.textColor = Qt::black; break;
            }
            return s;
        });

    // "Títulos de Adiantamento": the advances that paid this title.
    Q_TitulosAdiantamento.setSql(kTitulosAdiantamentoSql);
    Q_TitulosAdiantamento.events.afterOpen = [this](db::Dataset& d) { Q_TitulosAdiantamentoAfterOpen(d); };
    DS_TitulosAdiantamento = new ui::DataSource(this, "DS_TitulosAdiantamento", &Q_TitulosAdiantamento);
    QVBoxLayout* adiantamentos = paginaVazia(tabTitulosAdiantamento);
    dbgTitulosAdiantamento = grade(tabTitulosAdiantamento, "dbgTitulosAdiantamento", DS_TitulosAdiantamento,
                                   {{"SEQUENCIAL_TITULO_PAGAR", "Chave", 60},
                                    {"NUMERO_TITULO", "Número Título", 120},
                                    {"VALOR", "Valor", 95},
                                    {"DATA_BAIXA", "Data Baixa", 85},
                                    {"CODIGO_FORNECEDOR", "Fornecedor", 75},
                                    {"RAZAO_SOCIAL", "Razão Social", 240},
                                    {"VALOR_PAGO", "Valor Pago", 95}});
    adiantamentos->addWidget(dbgTitulosAdiantamento, 1);
    auto* rodape = new QWidget(tabTitulosAdiantamento);
    auto* r = new QGridLayout(rodape);
    r->setContentsMargins(0, 0, 0, 0);
    // TOTAL_PAGO is a window sum over the whole result and is the same in each row: advances that
    // gave 300.00 and 200.00 both carry 500.00. The footer therefore does not change as the user
    // moves in the grid, and needs no second query. Without advances there is no row, and no total
    // either.
    fill(*r, rodape, DS_TitulosAdiantamento,
         {
             {Kind::Label, "Label58", "Total Pago", 0, 1, 1, {}, Qt::AlignRight},
             {Kind::Shown, "DBText37", "TOTAL_PAGO", 0, 2},
         });
    // The empty first column takes the spare width, which keeps the total at the right edge under
    // the grid.
    r->setColumnStretch(0, 1);
    adiantamentos->addWidget(rodape);

    // "Hist. Cancelamento Baixa"
    Q_HistoricoCancelamento.setSql(kHistoricoCancelamentoSql);
    Q_HistoricoCancelamento.events.afterOpen = [this](db::Dataset& d) { Q_HistoricoCancelamentoAfterOpen(d); };
    DS_HistoricoCancelamento = new ui::DataSource(this, "DS_HistoricoCancelamento", &Q_HistoricoCancelamento);
    dbgHistoricoCancelamento = grade(tbHistoricoCancelamentoBaixa, "dbgHistoricoCancelamento", DS_HistoricoCancelamento,
                                     {{"DATA_CRIACAO", "Cancelamento", 130},
                                      {"USUARIO", "Usuário", 110},
                                      {"DATA", "Baixa", 85},
                                      {"VALOR", "Valor", 95}});
    // The page is emptied before its grid is added. A second paginaVazia on the same page would
    // take the grid out of the layout again.
    paginaVazia(tbHistoricoCancelamentoBaixa)->addWidget(dbgHistoricoCancelamento, 1);
}

// ------------------------------------------------------------------ payee

void TF_Titulo_Pagar_Detalhe::MostraDocumentoFavorecido(const std::string& tipoPessoa) {
    // Fits the caption and the mask of the payee's document to the kind of person. The title's
    // query must hold the payee's data by now, since the refresh at the end makes the edits read
    // their fields again.
    lblCNPJ->SetCaption(QString::fromStdString(fav::legendaDocumento(tipoPessoa)));
    // Closed first so that the query runs again with the new kind; the parameter has no effect on
    // rows already read.
    Q_Aux.close();
    Q_Aux.paramByName("TIPO_ENTIDADE").setAsString(tipoPessoa);
    Q_Aux.open();
    // Without a configuration row the mask is empty, which leaves the document unmasked instead of
    // under the mask of the previous payee.
    const std::string mascara = Q_Aux.isEmpty() ? std::string() : Q_Aux.fieldByName("MASCARA").asString();
    db::Query& t = titulo();
    db::Field* f = t.findField("CGC_FAVORECIDO");
    // With the mask already right, or no such field in the title, the refresh is spared: it would
    // make all controls on the title read again for nothing.
    if (!f || f->editMask() == mascara) return;
    f->setEditMask(mascara);
    // The edits read their fields again, the document's under its new mask.
    t.disableControls();
    t.enableControls();
}

// Checks the payee's code against the accounts that the supplier keeps and copies the account
// found into the title. It runs on leaving the edit and is also called by btnFavorecidoClick after
// a search. It ends in one of three ways: nothing to check, refused with a message and an abort,
// or the payee's fields written.
void TF_Titulo_Pagar_Detalhe::edtFavorecidoExit(QObject*) {
    db::Query& t = titulo();
    if (!t.active()) return;
    const text::Variant codigo = t.fieldByName("CODIGO_FAVORECIDO").value();
    // Without a payee the leave is allowed and the title is not touched.
    if (fav::semFavorecido(codigo)) return;
    // Both codes are needed, because the account belongs to the pair: a payee valid for one
    // supplier may have no account under another. When the supplier keeps several accounts for the
    // payee, the first row is used, the one with the lowest ID_CONTA_CORRENTE_ENTIDADE: of
    // accounts 12 and 30, account 12.
    const auto conta = AbreConsulta(
        kContaFavorecidoSql, {{"FORNECEDOR", t.fieldByName("CODIGO_FORNECEDOR").value()}, {"FAVORECIDO", codigo}});
    if (conta->isEmpty()) {
        // The fields are cleared only if the title is already being edited, so a refused code in a
        // title merely viewed does not start an edit. The message and the abort come in both
        // cases.
        if (t.inEditMode())
            for (const std::string& c : fav::camposLimposSemConta()) t.fieldByName(c).clear();
        ui::MessageDlg(QString::fromUtf8(fav::kFavorecidoInvalido.data()), ui::MsgType::Warning, ui::Buttons::Ok);
        // The refused leave keeps the focus here.
        db::silentAbort();
    }
    // Reached only with an account row, since the refusal above does not return. The row is copied
    // into plain text so that the rules in favorecido_regras.h decide what goes into the title
    // without knowing the query.
    fav::ContaFavorecido c;
    c.razaoSocial = conta->fieldByName("RAZAO_SOCIAL").asString();
    c.cgc = conta->fieldByName("CGC").asString();
    c.codigoBanco = conta->fieldByName("CODIGO_BANCO").asString();
    c.nomeBanco = conta->fieldByName("NOME_BANCO").asString();
    c.agencia = conta->fieldByName("AGENCIA").asString();
    c.digitoAgencia = conta->fieldByName("DIGITO_AGENCIA").asString();
    c.conta = conta->fieldByName("CONTA").asString();
    c.digitoConta = conta->fieldByName("DIGITO_CONTA").asString();
    // This kind of person is the one stored with the account, not the F.TIPO_PESSOA that the query
    // also returns from the payee's own row. It selects both the caption and the mask of the
    // document.
    c.tipoPessoaFavorecido = conta->fieldByName("TIPO_PESSOA_FAVORECIDO").asString();
    // The fields can be written only in edit mode. A valid payee therefore puts the title into
    // edit on leaving the field, even if the code was not changed.
    if (!t.inEditMode()) t.edit();
    // The rules name the title's fields and their values; a field that the title's query does not
    // carry is passed over.
    for (const auto& [campo, valor] : fav::atribuicoesFavorecido(c))
        if (db::Field* f = t.findField(campo)) f->setAsString(valor);
    // Comes last, so that the refresh it may cause shows the values just written, the document
    // under its new mask.
    MostraDocumentoFavorecido(c.tipoPessoaFavorecido);
}

// Searches among the payees of the title's supplier, writes the choice into the title and runs the
// same check as a typed code.
void TF_Titulo_Pagar_Detalhe::btnFavorecidoClick(QObject*) {
    db::Query& t = titulo();
    // The search is limited to one supplier, so a missing or empty supplier code stops here with a
    // message. A closed title query counts as no supplier, and its fields are not read.
    const text::Variant fornecedor = t.active() ? t.fieldByName("CODIGO_FORNECEDOR").value() : text::Variant();
    if (fornecedor.isNull() || fornecedor.toString().empty()) {
        ui::MessageDlg(QString::fromUtf8(fav::kInformeFornecedor.data()), ui::MsgType::Error, ui::Buttons::Ok);
        return;
    }
    // The focus goes to the payee's edit before the dialog opens, so the user is back on that
    // field afterwards, whether the choice is taken, given up or refused. CanFocus keeps this from
    // being tried on an edit that cannot take the focus.
    if (ui::CanFocus(edtFavorecido)) ui::SetFocus(edtFavorecido);
    const text::Variant escolhido =
        PesquisaGlobal5().Open(kPesquisaFavorecidoSql, {{"FORNECEDOR", fornecedor}}, 1, "", pgWordSearch, kContendo, 2);
    // Leaving the dialog without a choice changes nothing. The edit starts only after this test,
    // so a search given up does not put the title into edit.
    if (escolhido.isNull()) return;
    if (!t.inEditMode()) t.edit();
    t.fieldByName("CODIGO_FAVORECIDO").setValue(escolhido);
    // Writing the field by code does not leave the edit, so the check is called directly. Without
    // it the title would hold the new code with the name, document and account of the previous
    // payee.
    edtFavorecidoExit(edtFavorecido);
}

void TF_Titulo_Pagar_Detalhe::edtFavorecidoKeyDown(QObject*, int& key, Qt::KeyboardModifiers) {
    // F3 opens the same search as the button and respects its state: where the button is disabled,
    // the key does not get round it.
    if (key == ui::VK_F3 && btnFavorecido->isEnabled()) btnFavorecido->Click();
}

// ------------------------------------------------------------------ incoming invoices

void TF_Titulo_Pagar_Detalhe::Q_NotaEntradaBeforeOpen(db::Dataset&) {
    // The parameter stands in all three parts of the union, for the title's own invoice, its due
    // dates and its cattle settlements, and one value serves them all.
    Q_NotaEntrada.paramByName("SEQUENCIAL_TITULO_PAGAR").setAsInteger(chave());
}

void TF_Titulo_Pagar_Detalhe::Q_NotaEntradaAfterOpen(db::Dataset& ds) {
    // The formats are set at each opening, once the query's fields are there to be found.
    formata(ds, {"VALOR_TOTAL", "VALOR_PAGO", "ADIANTAMENTO"}, ",0.00");
    B_AnexosNotaEntrada->SetEnabled(!ds.isEmpty());
}

void TF_Titulo_Pagar_Detalhe::Q_NotaEntradaAfterScroll(db::Dataset& ds) {
    // Repeats the rule of the opening, so the button also follows the rows when the grid moves: it
    // is enabled as long as there is an invoice to show attachments for.
    B_AnexosNotaEntrada->SetEnabled(!ds.isEmpty());
}

void TF_Titulo_Pagar_Detalhe::SpeedButton6Click(QObject*) {
    const bool aberta = Q_NotaEntrada.active();
    // The key is read only from an open query with a row; otherwise it stays null, and
    // abreVencimentos decides on both facts.
    const text::Variant nota = aberta && !Q_NotaEntrada.isEmpty()
                                   ? Q_NotaEntrada.fieldByName("SEQUENCIAL_NOTA_ENTRADA").value()
                                   : text::Variant();
    if (!fav::abreVencimentos(aberta, nota)) return;
    auto* f = ui::create<TF_Titulo_Pagar_Vencimentos_Notas_Entrada>(this);
    // Declared right after the form is created, so the form is destroyed however the handler is
    // left, also when the viewer raises.
    ui::ScopeExit libera{[f] { ui::destroy(f); }};
    // The viewer gets the invoice before ShowModal, which returns only when it is closed. The key
    // passes through a double, which holds whole numbers exactly up to 2^53, about 9 quadrillion.
    f->pb_Sequencial_Nota_Entrada = static_cast<std::int64_t>(nota.toDouble());
    f->ShowModal();
}

void TF_Titulo_Pagar_Detalhe::B_AnexosNotaEntradaClick(QObject*) {
    // The conditions are tested again here and not left to the button's state, because the code
    // below reads the current invoice row and needs the query open with at least one.
    if (!B_AnexosNotaEntrada->isEnabled() || !Q_NotaEntrada.active() || Q_NotaEntrada.isEmpty()) return;
    auto* f = ui::create<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada>(this);
    ui::ScopeExit libera{[f] { ui::destroy(f); }};
    // The attachments are read before the viewer is shown, so that an invoice without any can be
    // answered with a message alone. The query is closed first so that it runs with this invoice's
    // key.
    f->Q_NotaEntradaAnexos.close();
    f->Q_NotaEntradaAnexos.paramByName("SEQUENCIAL_NOTA_ENTRADA")
        .setValue(Q_NotaEntrada.fieldByName("SEQUENCIAL_NOTA_ENTRADA").value());
    f->Q_NotaEntradaAnexos.open();
    // The viewer was created but never shown; the scope guard above destroys it on this return
    // too.
    if (f->Q_NotaEntradaAnexos.isEmpty()) {
        ui::MessageDlg(QString::fromUtf8(fav::kNotaSemAnexos.data()), ui::MsgType::Warning, ui::Buttons::Ok);
        return;
    }
    f->ShowModal();
}

// VALOR_PAGO comes here through P.*, so the format depends on the payment table keeping that
// column name.
void TF_Titulo_Pagar_Detalhe::Q_TipoBaixaAfterOpen(db::Dataset& ds) { formata(ds, {"VALOR_PAGO"}, ",0.00"); }

void TF_Titulo_Pagar_Detalhe::Q_TotalAfterOpen(db::Dataset&) {
    // Works on Q_Total and not on the dataset passed, because the approval history's opening calls
    // it too. The history can open while the totals are closed, hence the test.
    if (Q_Total.active())
        formata(Q_Total, {"SALDO", "VALOR_ADIANTAMENTO", "T_RESARCIDO", "T_COMPENSADO"}, "##,###,##0.00");
}

// ------------------------------------------------------------------ conversion, advances, cancellations

void TF_Titulo_Pagar_Detalhe::Q_ConversaoAfterOpen(db::Dataset& ds) { formata(ds, {"VALOR"}, ",0.00;-,0.00"); }

// TOTAL_PAGO has no grid column; its format is for the footer's field, which should read like the
// amounts above it.
void TF_Titulo_Pagar_Detalhe::Q_TitulosAdiantamentoAfterOpen(db::Dataset& ds) {
    formata(ds, {"VALOR", "VALOR_PAGO", "TOTAL_PAGO"}, ",0.00;-,0.00");
}

// Only the amount is formatted here; the two dates keep the display that their fields have by
// default.
void TF_Titulo_Pagar_Detalhe::Q_HistoricoCancelamentoAfterOpen(db::Dataset& ds) {
    formata(ds, {"VALOR"}, "##,###,##0.00");
}
