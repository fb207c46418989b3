/*
 * Shows how a payables title was paid: a grid of payments and reversals over summary panels per
 * currency, the approval and electronic payment cancellation grids, the exchange closing fields
 * and a printed history. monta builds controls and queries and has to come first.
 * MostraHistoricoPagamento then loads the title: captions and panels, the rows in Q_Baixa, the
 * totals in Q_Resumo, whose currencies come from Q_ConfigKorva, and the rates in Q_Cotacao. The
 * afterOpen handlers set formats and choose the source of the open amount. Printing reads the same
 * open queries and captions, so it follows what was last loaded.
 */
#include "aba_historico_pagamento.h"

#include <QVBoxLayout>
#include <cmath>
#include <optional>
#include <tuple>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "forms/U_Preview.h"
#include "platform/text/format.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/wait_cursor.h"
#include "titulo_historico_regras.h"
#include "titulo_historico_relatorio.h"

namespace payables {

namespace {

// The history: payments (the marker "/*FILTRO*/" ends their conditions), invoice payments,
// invoice payments awaiting approval, reversed payments and their reversals; what is open and
// what was liquidated are the same on every row.
const char* const kBaixaSql = R"(SELECT /*PRG #4044*/ B.*,
       CASE WHEN T.CODIGO_INDICE <> (SELECT CFG.MOEDA_NACIONAL FROM KORVA.CONFIG_KORVA CFG)
            THEN ROUND(T.VALOR - KORVA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE,
                                                                             T.CODIGO_INDICE), 2)
                 * KORVA_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)
            ELSE KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR) END VALOR_ABERTO,
       SUM(CASE WHEN B.SITUACAO = 'Aprovado' THEN B.VALOR_LIQUIDO ELSE 0 END) OVER () VALOR_LIQUIDADO
  FROM (SELECT 0 ESTORNO, 'Aprovado' SITUACAO, PAGAMENTO_TITULO.DATA_PAGAMENTO DATA,
               PAGAMENTO_TITULO.CODIGO_TIPO_BAIXA, PAGAMENTO_TITULO.USUARIO, PAGAMENTO_TITULO.DATA_CRIACAO,
               AG.CODIGO_BANCO, AG.CODIGO_AGENCIA, CC.NUMERO_CONTA,
               '(' || MB.CODIGO_ESPECIE_MOVIMENTO || ') ' || MB.DOCUMENTO DOCUMENTO,
               NVL(PAGAMENTO_TITULO.ACRESCIMO1, 0) + NVL(PAGAMENTO_TITULO.ACRESCIMO2, 0) ACRESCIMOS,
               NVL(PAGAMENTO_TITULO.DESCONTO1, 0) + NVL(PAGAMENTO_TITULO.DESCONTO2, 0) DESCONTOS,
               PAGAMENTO_TITULO.VALOR_LIQUIDO, PAGAMENTO_TITULO.VALOR_BRUTO, TP.DESCONTO_DIARIO,
               DECODE(MB.SITUACAO, 'C', '*', NULL) CONCILIADO, I.CIFRA, PAGAMENTO_TITULO.VALOR_COTACAO,
               PAGAMENTO_TITULO.OBSERVACAO, NULL ORIGEM_LANCAMENTO, NULL DESCRICAO_ORIGEM_LANCAMENTO
          FROM KORVA_FIN.PAGAMENTO_TITULO PAGAMENTO_TITULO
          JOIN KORVA_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = PAGAMENTO_TITULO.SEQUENCIAL_TITULO_PAGAR
          LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB
                 ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = PAGAMENTO_TITULO.SEQUENCIAL_MOVIMENTO_BANCARIO
          LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE
          LEFT JOIN KORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA
          LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = PAGAMENTO_TITULO.MOEDA_PAGAMENTO
         WHERE PAGAMENTO_TITULO.SEQUENCIAL_TITULO_PAGAR = :sequencial
           /*FILTRO*/
        UNION ALL
        SELECT 0, 'Aprovado', PF.DATA_PAGAMENTO, PF.CODIGO_TIPO_BAIXA, PF.USUARIO, PF.DATA_CRIACAO, 0, NULL, NULL,
               CASE WHEN ND.NUMERO_NOTA IS NOT NULL THEN '(DEV-NF: ' || ND.NUMERO_NOTA || ')'
                    ELSE '(' || E.CODIGO_ESPECIE || ') ' || TP.NUMERO_TITULO END,
               NVL(PF.ACRESCIMO1, 0) + NVL(PF.ACRESCIMO2, 0), NVL(PF.DESCONTO1, 0) + NVL(PF.DESCONTO2, 0),
               PF.VALOR_LIQUIDO, PF.VALOR_BRUTO, TP.DESCONTO_DIARIO, NULL,
               (SELECT I.CIFRA FROM KORVA_FIN.INDICE I, KORVA.CONFIG_KORVA CFG
                 WHERE I.CODIGO_INDICE = DECODE(TP.CODIGO_INDICE, CFG.MOEDA_ESTRANGEIRA1, CFG.MOEDA_ESTRANGEIRA1,
                                                CFG.MOEDA_NACIONAL)),
               NULL, NULL, PF.ORIGEM_LANCAMENTO, DECODE(PF.ORIGEM_LANCAMENTO, 'LTR', 'Receber', 'Pagar')
          FROM KORVA_FIN.PAGAMENTO_FATURA PF
          JOIN KORVA_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = PF.SEQUENCIAL_TITULO_PAGAR
          LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = TP.SEQUENCIAL_ESPECIE_TITULO
          LEFT JOIN KORVA_MAT.NOTA_DEVOLUCAO_ABATIMENTO NDA ON NDA.ID_PAGAMENTO_FATURA = PF.ID_PAGAMENTO_FATURA
          LEFT JOIN KORVA_MAT.NOTA_DEVOLUCAO ND ON ND.SEQUENCIAL_NOTA_DEVOLUCAO = NDA.SEQUENCIAL_NOTA_DEVOLUCAO
         WHERE PF.SEQUENCIAL_TITULO_PAGAR = :sequencial
        UNION ALL
        SELECT 0, 'Aguardando Aprovação', W.DATA_PAGAMENTO, W.CODIGO_TIPO_BAIXA, W.USUARIO, W.DATA_CRIACAO, 0, NULL,
               NULL, '(' || E.CODIGO_ESPECIE || ') ' || TP.NUMERO_TITULO,
               NVL(W.ACRESCIMO1, 0) + NVL(W.ACRESCIMO2, 0), NVL(W.DESCONTO1, 0) + NVL(W.DESCONTO2, 0),
               W.VALOR_LIQUIDO, W.VALOR_BRUTO, TP.DESCONTO_DIARIO, NULL,
               (SELECT I.CIFRA FROM KORVA_FIN.INDICE I, KORVA.CONFIG_KORVA CFG
                 WHERE I.CODIGO_INDICE = DECODE(TP.CODIGO_INDICE, CFG.MOEDA_ESTRANGEIRA1, CFG.MOEDA_ESTRANGEIRA1,
                                                CFG.MOEDA_NACIONAL)),
               NULL, NULL, W.ORIGEM_LANCAMENTO, 'Pagar'
          FROM KORVA_GER.PAGAMENTO_FATURA_WF W
          JOIN KORVA_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = W.SEQUENCIAL_TITULO_PAGAR
          LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = TP.SEQUENCIAL_ESPECIE_TITULO
         WHERE W.SEQUENCIAL_TITULO_PAGAR = :sequencial
           AND W.SITUACAO = 'P'
        UNION ALL
        SELECT ESTORNO, 'Aprovado', M.DATA, P.CODIGO_TIPO_BAIXA, M.USUARIO, M.DATA_CRIACAO, AG.CODIGO_BANCO,
               AG.CODIGO_AGENCIA, CC.NUMERO_CONTA, '(' || M.CODIGO_ESPECIE_MOVIMENTO || ') ' || M.DOCUMENTO,
               NVL(P.ACRESCIMO1, 0) + NVL(P.ACRESCIMO2, 0), NVL(P.DESCONTO1, 0) + NVL(P.DESCONTO2, 0),
               P.VALOR_LIQUIDO, P.VALOR_BRUTO, TP.DESCONTO_DIARIO, DECODE(M.SITUACAO, 'C', '*', NULL), I.CIFRA,
               P.VALOR_COTACAO, NULL, NULL, NULL
          FROM (SELECT 0 ESTORNO, EP.ID_ESTORNO_PAGAMENTO, EP.ID_MOVIMENTO_ESTORNADO ID_MOVIMENTO
                  FROM KORVA_FIN.ESTORNO_PAGAMENTO EP
                UNION ALL
                SELECT 1, EP.ID_ESTORNO_PAGAMENTO, EP.ID_MOVIMENTO_GERADO FROM KORVA_FIN.ESTORNO_PAGAMENTO EP) E
          JOIN KORVA_FIN.ESTORNO_PAGAMENTO_TITULO P ON P.ID_ESTORNO_PAGAMENTO = E.ID_ESTORNO_PAGAMENTO
          JOIN KORVA_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR
          JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = E.ID_MOVIMENTO
          LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE
          LEFT JOIN KORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA
          LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = P.MOEDA_PAGAMENTO
         WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial) B,
       KORVA_FIN.TITULO_PAGAR T
 WHERE T.SEQUENCIAL_TITULO_PAGAR = :sequencial
 ORDER BY B.DATA, B.DATA_CRIACAO)";

// Goes in at the marker of kBaixaSql's first branch, so it drops only direct payments that carry a
// modality; invoice payments, those awaiting approval and reversals stay. It names the table by
// the alias pagamento_titulo, so that alias has to survive any change to the branch.
const char* const kFiltroModalidade = "AND pagamento_titulo.id_titulo_pagar_modalidade is null";

// The first and the second currency other than the national one that the title was paid in, in
// the order of their bank movements.
const char* const kConfigKorvaSql = R"(SELECT /*PRG #4044*/ C.CONTA_MOEDA_INTERNACIONAL,
       (SELECT P.MOEDA_PAGAMENTO FROM KORVA_FIN.PAGAMENTO_TITULO P
         WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial AND P.MOEDA_PAGAMENTO <> C.MOEDA_NACIONAL
         GROUP BY P.MOEDA_PAGAMENTO ORDER BY MIN(P.SEQUENCIAL_MOVIMENTO_BANCARIO) FETCH FIRST 1 ROWS ONLY) MOEDA_INTERNACIONAL1,
       (SELECT P.MOEDA_PAGAMENTO FROM KORVA_FIN.PAGAMENTO_TITULO P
         WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial AND P.MOEDA_PAGAMENTO <> C.MOEDA_NACIONAL
         GROUP BY P.MOEDA_PAGAMENTO ORDER BY MIN(P.SEQUENCIAL_MOVIMENTO_BANCARIO) OFFSET 1 ROWS FETCH NEXT 1 ROWS ONLY)
       MOEDA_INTERNACIONAL2
  FROM KORVA.CONFIG_KORVA C)";

// What was liquidated, per currency: payments by the currency they were paid in, invoice
// payments in the title's currency when it is the first foreign one, else in the national one.
const char* const kResumoSql = R"(SELECT /*PRG #4044*/
       X.PN + X.FN VALOR_LIQUIDADO_N,
       CASE WHEN X.CONTA = 0 AND X.PE1 + X.FE1 <> 0 THEN X.PE1 + X.FE1 ELSE X.PI1 END VALOR_LIQUIDADO1_E,
       CASE WHEN X.CONTA = 0 AND X.PE2 <> 0 THEN X.PE2 ELSE X.PI2 END VALOR_LIQUIDADO2_E
  FROM (SELECT NVL(C.CONTA_MOEDA_INTERNACIONAL, 0) CONTA,
               NVL((SELECT SUM(P.VALOR_LIQUIDO) FROM KORVA_FIN.PAGAMENTO_TITULO P
                     WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
                       AND P.MOEDA_PAGAMENTO = C.MOEDA_NACIONAL), 0) PN,
               NVL((SELECT SUM(P.VALOR_LIQUIDO) FROM KORVA_FIN.PAGAMENTO_TITULO P
                     WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
                       AND P.MOEDA_PAGAMENTO = C.MOEDA_ESTRANGEIRA1), 0) PE1,
               NVL((SELECT SUM(P.VALOR_LIQUIDO) FROM KORVA_FIN.PAGAMENTO_TITULO P
                     WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
                       AND P.MOEDA_PAGAMENTO = C.MOEDA_ESTRANGEIRA2), 0) PE2,
               NVL((SELECT SUM(P.VALOR_LIQUIDO) FROM KORVA_FIN.PAGAMENTO_TITULO P
                     WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
                       AND P.MOEDA_PAGAMENTO = :moeda_internacional1), 0) PI1,
               NVL((SELECT SUM(P.VALOR_LIQUIDO) FROM KORVA_FIN.PAGAMENTO_TITULO P
                     WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
                       AND P.MOEDA_PAGAMENTO = :moeda_internacional2), 0) PI2,
               CASE WHEN T.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1 THEN 0 ELSE F.VALOR END FN,
               CASE WHEN T.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1 THEN F.VALOR ELSE 0 END FE1
          FROM KORVA_FIN.TITULO_PAGAR T, KORVA.CONFIG_KORVA C,
               (SELECT NVL(SUM(PF.VALOR_LIQUIDO), 0) VALOR FROM KORVA_FIN.PAGAMENTO_FATURA PF
                 WHERE PF.SEQUENCIAL_TITULO_PAGAR = :sequencial) F
         WHERE T.SEQUENCIAL_TITULO_PAGAR = :sequencial) X)";

// The day's exchange values: a contract title keeps its own rate.
const char* const kCotacaoSql =
    "SELECT /*PRG #4044*/ DECODE(:ORIGEM, 'T', :VALOR, KORVA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE)) VALOR_CAMBIO, "
    "KORVA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) COTACAO_HOJE FROM DUAL";

// The amount is worked out by the database from the stored title, as of the database's own day, so
// edits not yet saved do not count in it.
const char* const kValorAtualizadoSql =
    "SELECT /*PRG #4044*/ KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) "
    "VALOR_ATUALIZADO FROM KORVA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL";

// The first row is made from the title itself, with the fixed id 1, so that the creation opens the
// list. The sort is by position, first the id and then the date, so a column put in front of
// either would change the order. An approval type outside the four known letters, null included,
// reads "Pendente".
const char* const kHistoricoAprovacaoSql = R"(SELECT /*PRG #4044*/ 1 ID_TITULO_PAGAR_APROVACAO, 'C' TIPO,
       'Criação' DESCRICAO, T.USUARIO_CRIACAO USUARIO, T.DATA_CRIACAO DATA
  FROM KORVA_FIN.TITULO_PAGAR T
 WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE
UNION ALL
SELECT A.ID_TITULO_PAGAR_APROVACAO, A.TIPO,
       DECODE(A.TIPO, 'V', 'Visto', 'A', 'Aprovação', 'R', 'Redirecionada', 'N', 'Não Aprovado', 'Pendente'),
       A.USUARIO, A.DATA
  FROM KORVA_FIN.TITULO_PAGAR_APROVACAO A
 WHERE A.SEQUENCIAL_TITULO_PAGAR = :CHAVE
 ORDER BY 1, 5)";

// Both joins are inner ones: a cancellation whose payment or modality has no row is not listed.
// DECODE has no default, so an unknown RETORNO shows blank. The newest cancellation comes first.
const char* const kHistoricoCancelamentoPagForSql = R"(SELECT /*PRG #4044*/ H.SEQUENCIAL_PAGAMENTO CHAVE,
       PE.NUMERO_PAGAMENTO, PE.DATA_PAGAMENTO, M.DESCRICAO_MODALIDADE MODALIDADE,
       DECODE(PE.RETORNO, 'E', 'Enviado', 'O', 'OK', 'R', 'Rejeitado', 'F', 'Finalizado') RETORNO,
       PE.DATA_BAIXA, H.USUARIO, H.DATA
  FROM KORVA_FIN.HISTORICO_CANCELAMENTO_PAGFOR H
  JOIN KORVA_FIN.PAGAMENTO_ELETRONICO PE ON PE.SEQUENCIAL_PAGAMENTO = H.SEQUENCIAL_PAGAMENTO
  JOIN KORVA_FIN.TITULO_PAGAR_MODALIDADE M ON M.ID_TITULO_PAGAR_MODALIDADE = H.ID_TITULO_PAGAR_MODALIDADE
 WHERE H.SEQUENCIAL_TITULO_PAGAR = :CHAVE
 ORDER BY H.DATA DESC)";

const char* const kCifraSql = "SELECT /*PRG #4044*/ CIFRA FROM KORVA_FIN.INDICE WHERE CODIGO_INDICE = :CODIGO";
const char* const kCotacaoIndiceSql = "SELECT /*PRG #4044*/ KORVA_FIN.VALOR_INDICE(:INDICE, :DATA) VALOR FROM DUAL";

const char* const kFormatoValor = "##,###,##0.00";

// The server's date, cut to the day.
text::Variant hojeServidor() { return text::DateTime{std::floor(DataHoraServidor().days)}; }

// Null and empty text become the same, so two currency codes can be compared without a null test:
// two nulls are equal, and a null differs from any real code.
std::string texto(const text::Variant& v) { return v.isNull() ? std::string() : v.toString(); }

// Makes a data-bound edit look like plain text: read only, out of the focus order, right-aligned
// and without a frame. It stays a DBEdit, which MostraHistoricoPagamento relies on when it
// searches the summary panel for DBEdits and reloads them.
ui::DBEdit* mostra(QWidget* parent, const char* nome, ui::DataSource* fonte, const char* campo, QRect onde) {
    auto* e = new ui::DBEdit(parent, nome);
    e->bind(fonte, campo);
    e->SetReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    e->setFrame(false);
    e->setGeometry(onde);
    return e;
}

// The label belongs to its parent widget, so callers may drop the returned pointer when the
// caption never changes.
ui::Label* rotulo(QWidget* parent, const char* nome, const char* legenda, QRect onde) {
    auto* l = new ui::Label(parent, nome, QString::fromUtf8(legenda));
    l->setGeometry(onde);
    return l;
}

// Null counts as 0, which suits sums and amounts. Where a missing value means something else, as
// in CotacaoIndice, the field has to be tested before it is read.
double numero(const db::Field& f) { return f.isNull() ? 0 : f.asFloat(); }

// Takes a pointer so that the result of findField can be passed straight in: a field that is
// missing and one that is null both give no date. The day count is not cut to whole days here,
// unlike in hojeServidor.
std::optional<double> dia(const db::Field* f) {
    if (!f || f->isNull()) return std::nullopt;
    return f->asDateTime().days;
}

}  // namespace

// Only the reference is kept, so the screen has to outlive this object. The controls stay null
// until monta runs.
AbaHistoricoPagamento::AbaHistoricoPagamento(const TelaTitulo& tela) : tela_(tela) {}

// The pages and the exchange panel come from the caller and receive their layouts here. A Qt
// widget takes one layout only, so this is to be called once per set of pages. The data sources
// are made before the grids and edits that are bound to them.
void AbaHistoricoPagamento::monta(const Paginas& paginas, ui::DataSource* titulo) {
    fonteTitulo_ = titulo;
    pnlFechamentoCambio = paginas.fechamentoCambio;
    ui::TabSheet* TabSheet3 = paginas.historico;
    ui::TabSheet* TabSheet7 = paginas.cancelamentoPagFor;
    ui::TabSheet* tbsHistoricoAprovacao = paginas.aprovacao;
    using ui::grid_table::Kind;

    // The exchange closing, on the tab "Documento".
    auto* fc = new QGridLayout(pnlFechamentoCambio);
    fc->setContentsMargins(0, 0, 0, 0);
    ui::grid_table::fill(*fc, pnlFechamentoCambio, titulo,
                         {
                             {Kind::Label, "Label47", "Data Fechamento Câmbio", 0, 0},
                             {Kind::DateEdit, "cxDBDateEdit1", "DATA_FECHAMENTO_CAMBIO", 0, 1, 1, cxDBDateEdit1},
                             {Kind::Label, "Label48", "Valor Fechamento Câmbio", 0, 2},
                             {Kind::NumEdit, "DBEdit3", "VALOR_FECHAMENTO_CAMBIO", 0, 3, 1, DBEdit3},
                         });
    // Column 4 lies past the last cell, so it swallows the spare width and the four cells stay
    // together at the left.
    fc->setColumnStretch(4, 1);

    // The queries.
    Q_Baixa.setDatabase(DataBase());
    Q_Baixa.setName("Q_Baixa");
    Q_Baixa.setSql(kBaixaSql);
    // Runs on each opening, the filtered one of FiltraBaixasPorModalidade included. The handler
    // uses DBText11, which is created further down, so the query may not be opened before the
    // panels exist.
    Q_Baixa.events.afterOpen = [this](db::Dataset& ds) { Q_BaixaAfterOpen(ds); };
    DSQ_Baixa = new ui::DataSource(tela_.dono, "DSQ_Baixa", &Q_Baixa);
    Q_ConfigKorva.setDatabase(DataBase());
    Q_ConfigKorva.setName("Q_ConfigKorva");
    Q_ConfigKorva.setSql(kConfigKorvaSql);
    Q_Resumo.setDatabase(DataBase());
    Q_Resumo.setName("Q_Resumo");
    Q_Resumo.setSql(kResumoSql);
    // Its handler reloads DBText9, DBText10 and DBText13, so this query too has to stay closed
    // until the panels are built.
    Q_Resumo.events.afterOpen = [this](db::Dataset& ds) { Q_ResumoAfterOpen(ds); };
    DS_Resumo = new ui::DataSource(tela_.dono, "DS_Resumo", &Q_Resumo);
    Q_Cotacao.setDatabase(DataBase());
    Q_Cotacao.setName("Q_Cotacao");
    Q_Cotacao.setSql(kCotacaoSql);
    Q_ValorAtualizado.setDatabase(DataBase());
    Q_ValorAtualizado.setName("Q_ValorAtualizado");
    Q_ValorAtualizado.setSql(kValorAtualizadoSql);
    for (auto [q, nome] : std::initializer_list<std::pair<db::Query*, const char*>>{
             {&Q_HistoricoAprovacao, "Q_HistoricoAprovacao"},
             {&Q_HistoricoCancelamentoPagFor, "Q_HistoricoCancelamentoPagFor"}}) {
        q->setDatabase(DataBase());
        q->setName(nome);
    }
    // In both texts the title goes in as :CHAVE, not as :sequencial like in the payment queries.
    Q_HistoricoAprovacao.setSql(kHistoricoAprovacaoSql);
    Q_HistoricoCancelamentoPagFor.setSql(kHistoricoCancelamentoPagForSql);
    DS_HistoricoAprovacao = new ui::DataSource(tela_.dono, "DS_HistoricoAprovacao", &Q_HistoricoAprovacao);
    DS_HistoricoCancelamentoPagFor =
        new ui::DataSource(tela_.dono, "DS_HistoricoCancelamentoPagFor", &Q_HistoricoCancelamentoPagFor);

    // "Histórico Pagamento": the grid over the summary panels.
    auto* pagina = new QVBoxLayout(TabSheet3);
    pagina->setContentsMargins(4, 4, 4, 4);
    DBGrid1 = new ui::DBGrid(TabSheet3, "DBGrid1");
    DBGrid1->setDataSource(DSQ_Baixa);
    // ESTORNO, VALOR_ABERTO and VALOR_LIQUIDADO are fetched but get no column: the first only
    // steers the row's colour, the other two repeat the same amount on each row. CONCILIADO holds
    // an asterisk when the bank movement's situation is C, and nothing otherwise.
    DBGrid1->setColumns({{"CONCILIADO", "Conc.", 36, Qt::AlignHCenter},
                         {"DATA", "Data", 80},
                         {"CODIGO_TIPO_BAIXA", "Tipo", 40},
                         {"CIFRA", "Moeda", 48},
                         {"VALOR_BRUTO", "Bruto", 90},
                         {"ACRESCIMOS", "Acréscimos", 80},
                         {"DESCONTOS", "Descontos", 80},
                         {"VALOR_LIQUIDO", "Líquido", 90},
                         {"VALOR_COTACAO", "Cotação", 70},
                         {"CODIGO_BANCO", "Banco", 50},
                         {"CODIGO_AGENCIA", "Agência", 60},
                         {"NUMERO_CONTA", "Conta", 90},
                         {"SITUACAO", "Situação", 150},
                         {"DOCUMENTO", "Documento", 150},
                         {"OBSERVACAO", "Observações", 150},
                         {"USUARIO", "Usuário", 90},
                         {"DATA_CRIACAO", "Data Criação", 130},
                         {"DESCRICAO_ORIGEM_LANCAMENTO", "Origem", 70}});
    DBGrid1->SetReadOnly(true);
    // The colour is decided by corHistorico from two facts: whether the cell is selected while the
    // grid has the focus, and the row's ESTORNO, which is 1 for the movement that a reversal
    // generated and 0 for other rows. A null ESTORNO is read as 0. Padrao leaves the style
    // untouched, so the grid's own colour remains.
    DBGrid1->setCellStyle([this](const ui::CellContext& c) {
        ui::CellStyle s;
        const text::Variant& estorno = c.value("ESTORNO");
        switch (historico::corHistorico(c.selected && DBGrid1->hasFocus(), estorno.isNull() ? 0 : estorno.toDouble())) {
        case historico::CorLinha::Branco: s.textColor = Qt::white; break;
        case historico::CorLinha::Vermelho: s.textColor = Qt::red; break;
        case historico::CorLinha::Preto: s.textColor = Qt::black; break;
        case historico::CorLinha::Padrao: break;
        }
        return s;
    });
    pagina->addWidget(DBGrid1, 1);
    PopupMenu6 = new ui::PopupMenu(DBGrid1, "PopupMenu6");
    // With the whole tab as target, Ctrl+P works wherever the focus is inside the page, not just
    // in the grid.
    PopupMenu6->setShortcutTarget(TabSheet3, Qt::WidgetWithChildrenShortcut);
    MenuItem6 = PopupMenu6->addItem("MenuItem6", "Imprime", QKeySequence(Qt::CTRL | Qt::Key_P));
    // The menu item goes through the button, so it obeys the same enabled state. The button is
    // created later in this method; that works because the handler reads the member when it is
    // clicked, not now.
    MenuItem6->OnClick = [this](QObject*) {
        if (b_imprimir->isEnabled()) b_imprimir->Click();
    };

    // The summary panels, placed as AjustaPaineisMoeda arranges them.
    pnlResumoHistorico = new ui::Panel(TabSheet3, "pnlResumoHistorico");
    // The height is fixed and the grid has the stretch, so a taller window gives its room to the
    // rows. The panels inside are 146 high and fit the 150.
    pnlResumoHistorico->setFixedHeight(150);
    pagina->addWidget(pnlResumoHistorico);

    pLegenda = new ui::Panel(pnlResumoHistorico, "pLegenda");
    pLegenda->setGeometry(0, 0, 180, 146);
    rotulo(pLegenda, "lbLegenda", "Legenda", QRect(8, 2, 160, 16));
    rotulo(pLegenda, "lbLiquidacao", "Liquidação", QRect(8, historico::kTopoResumo, 160, 16));
    ui::Label* estorno = rotulo(pLegenda, "lbEstorno", "Estorno",
                                QRect(8, historico::kTopoResumo + historico::kAlturaLinhaResumo, 160, 16));
    // The same red as the one the grid's cell style uses for Vermelho, so the legend and the rows
    // agree.
    estorno->setStyleSheet(QStringLiteral("color: red"));

    pMoedaNacional = new ui::Panel(pnlResumoHistorico, "pMoedaNacional");
    // These starting places overlap: 185 + 608 = 793 reaches past the left edge of pCotacao at
    // 602. AjustaPaineisMoeda settles which panels show, where they stand, how wide they are and
    // which lies in front. The print button starts at 820, right of both 793 and the foreign
    // panel's end at 680 + 130 = 810.
    pMoedaNacional->setGeometry(185, 0, 608, 146);
    lbMoedaNacional = rotulo(pMoedaNacional, "lbMoedaNacional", historico::kMoedaNacional, QRect(8, 2, 260, 16));
    const int xv = 170, wv = 120;
    // Creates one summary line, a caption and its value, and stores both through the references in
    // the members. Both are placed at height 0; their real heights come from topoLinhasResumo once
    // all six lines exist.
    auto linha = [&](ui::Label*& l, const char* nomeLabel, const char* legenda, ui::DBEdit*& v, const char* nomeValor,
                     ui::DataSource* fonte, const char* campo) {
        l = rotulo(pMoedaNacional, nomeLabel, legenda, QRect(8, 0, 160, 16));
        v = mostra(pMoedaNacional, nomeValor, fonte, campo, QRect(xv, 0, wv, 16));
    };
    linha(lbOriginal, "lbOriginal", "Original", DBText7, "DBText7", titulo, "VALOR_TITULO");
    linha(lbAtualizado, "lbAtualizado", "Atualizado", DBText8, "DBText8", titulo, "VALOR_ATUALIZADO");
    linha(LbNacional, "LbNacional", historico::kLiquidado, DBText9, "DBText9", DS_Resumo, "VALOR_LIQUIDADO_N");
    linha(LbEstrangeira1, "LbEstrangeira1", historico::kLiquidado, DBText10, "DBText10", DS_Resumo,
          "VALOR_LIQUIDADO1_E");
    linha(LbEstrangeira2, "LbEstrangeira2", historico::kLiquidado, DBText13, "DBText13", DS_Resumo,
          "VALOR_LIQUIDADO2_E");
    // This binding is only the start: Q_BaixaAfterOpen moves it to the history's open amount when
    // there are rows.
    linha(lbEmAberto, "lbEmAberto", "Em Aberto", DBText11, "DBText11", titulo, "VALOR_ATUALIZADO");

    pCotacao = new ui::Panel(pnlResumoHistorico, "pCotacao");
    pCotacao->setGeometry(602, 0, 78, 146);
    rotulo(pCotacao, "lbCotacao", "Cotação", QRect(4, 2, 70, 16));
    mostra(pCotacao, "DBText17", titulo, "VALOR_CAMBIO", QRect(2, historico::kTopoResumo, 74, 16));
    mostra(pCotacao, "DBText18", titulo, "COTACAO_HOJE",
           QRect(2, historico::kTopoResumo + historico::kAlturaLinhaResumo, 74, 16));

    pMoedaEstrangeira = new ui::Panel(pnlResumoHistorico, "pMoedaEstrangeira");
    pMoedaEstrangeira->setGeometry(680, 0, 130, 146);
    lbMoedaEstrangeira = rotulo(pMoedaEstrangeira, "lbMoedaEstrangeira", "", QRect(4, 2, 120, 16));
    const struct {
        const char* nome;
        const char* campo;
    } estrangeira[] = {
        {"DBText14", "VALOR_TOTAL"}, {"DBText15", "VALOR_ATUALIZADO_DOLAR"}, {"DBText16", "VALOR_LIQUIDO_DOLAR"}};
    // The three values go down in steps of one line height: kTopoResumo, then one height lower,
    // then two.
    int topo = historico::kTopoResumo;
    for (const auto& e : estrangeira) {
        mostra(pMoedaEstrangeira, e.nome, titulo, e.campo, QRect(2, topo, 124, 16));
        topo += historico::kAlturaLinhaResumo;
    }

    b_imprimir = new ui::SpeedButton(pnlResumoHistorico, "b_imprimir", QStringLiteral("Im&prime"));
    b_imprimir->setHint(QStringLiteral("Imprime Histórico Pagamento"));
    b_imprimir->setGeometry(820, 4, 90, 28);
    b_imprimir->OnClick = [this](QObject* s) { b_imprimirClick(s); };
    // Stays off until MostraHistoricoPagamento has found rows to print.
    b_imprimir->SetEnabled(false);

    // Places the lines as if all three settled amounts were shown. MostraHistoricoPagamento later
    // moves only the lines whose height depends on what is hidden, so this call has to give each
    // line its first place.
    const historico::LinhasResumo topos = historico::topoLinhasResumo(true, true, true);
    for (auto [l, v, y] : {std::tuple{lbOriginal, DBText7, topos.original},
                           {lbAtualizado, DBText8, topos.atualizado},
                           {LbNacional, DBText9, topos.nacional},
                           {LbEstrangeira1, DBText10, topos.estrangeira1},
                           {LbEstrangeira2, DBText13, topos.estrangeira2},
                           {lbEmAberto, DBText11, topos.emAberto}}) {
        l->move(8, y);
        v->move(xv, y);
    }
    // Starts in the arrangement for a title in the national currency, until a title is loaded and
    // its own currency decides.
    AjustaPaineisMoeda(false);

    // The two histories of their own tabs.
    DBGridCancelamentoPagFor = new ui::DBGrid(TabSheet7, "DBGridCancelamentoPagFor");
    DBGridCancelamentoPagFor->setDataSource(DS_HistoricoCancelamentoPagFor);
    DBGridCancelamentoPagFor->setColumns({{"CHAVE", "Chave", 60},
                                          {"NUMERO_PAGAMENTO", "Número Pagamento", 120},
                                          {"DATA_PAGAMENTO", "Data Pagamento", 100},
                                          {"MODALIDADE", "Modalidade", 160},
                                          {"RETORNO", "Retorno", 90},
                                          {"DATA_BAIXA", "Data Baixa", 100},
                                          {"USUARIO", "Usuário", 90},
                                          {"DATA", "Data", 130}});
    DBGridCancelamentoPagFor->SetReadOnly(true);
    auto* cancelamento = new QVBoxLayout(TabSheet7);
    cancelamento->setContentsMargins(4, 4, 4, 4);
    cancelamento->addWidget(DBGridCancelamentoPagFor);
    DBGridHistoricoAprovacao = new ui::DBGrid(tbsHistoricoAprovacao, "DBGridHistoricoAprovacao");
    DBGridHistoricoAprovacao->setDataSource(DS_HistoricoAprovacao);
    DBGridHistoricoAprovacao->setColumns(
        {{"DESCRICAO", "Tipo", 140}, {"USUARIO", "Usuário", 120}, {"DATA", "Data", 140}});
    DBGridHistoricoAprovacao->SetReadOnly(true);
    auto* aprovacao = new QVBoxLayout(tbsHistoricoAprovacao);
    aprovacao->setContentsMargins(4, 4, 4, 4);
    aprovacao->addWidget(DBGridHistoricoAprovacao);
}

// ------------------------------------------------------------------ the net value

double AbaHistoricoPagamento::CalculaValorLiquidoLocal() {
    // Collects the values from the title's current fields, unsaved edits included, and leaves the
    // arithmetic to valorLiquidoLocal; no query is run. Null amounts go in as 0, while null dates
    // go in as no date, so the rule can tell a missing date from a real one.
    db::Query& t = tela_.titulo();
    historico::ValoresTitulo v;
    // A title counts as settled as soon as it has a settlement date, whatever amounts it carries.
    v.baixado = !t.fieldByName("DATA_BAIXA").isNull();
    v.valor = numero(t.fieldByName("VALOR"));
    v.abatimento = numero(t.fieldByName("ABATIMENTO"));
    v.multa = numero(t.fieldByName("MULTA"));
    v.moraDiaria = numero(t.fieldByName("MORA_DIARIA"));
    v.valorJuros = numero(t.fieldByName("VALOR_JUROS"));
    v.desconto = numero(t.fieldByName("DESCONTO"));
    v.descontoDiario = numero(t.fieldByName("DESCONTO_DIARIO"));
    v.taxaBoleto = numero(t.fieldByName("TAXA_BOLETO"));
    // These two dates are looked up with findField, so a title query without them simply gives no
    // date.
    v.vencimentoOriginal = dia(t.findField("DATA_VENCIMENTO_ORIGINAL"));
    v.dataDesconto = dia(t.findField("DATA_DESCONTO"));
    v.tipoDesconto = t.fieldByName("DESC_TIPO_DESCONTO").asString();
    return historico::valorLiquidoLocal(v, text::today().days);
}

void AbaHistoricoPagamento::Calcula_Valor_Liquido() {
    // Refreshes two amounts from different sources: VALOR_ATUALIZADO comes from the database's
    // function on the stored title, VALOR_LIQUIDO from the fields as they stand now. The query is
    // reopened each time, but the fields are written only while the title is being edited, so
    // looking at a title never changes it here.
    db::Query& t = tela_.titulo();
    Q_ValorAtualizado.close();
    // The 64-bit key travels as a double, which is exact for whole numbers up to 2 to the power of
    // 53.
    Q_ValorAtualizado.paramByName("SEQUENCIAL").setValue(static_cast<double>(tela_.chave()));
    Q_ValorAtualizado.open();
    if (!t.inEditMode()) return;
    // No row and a null value both become 0.
    t.fieldByName("VALOR_ATUALIZADO")
        .setAsFloat(Q_ValorAtualizado.isEmpty() ? 0 : numero(Q_ValorAtualizado.fieldByName("VALOR_ATUALIZADO")));
    t.fieldByName("VALOR_LIQUIDO").setAsFloat(CalculaValorLiquidoLocal());
}

// ------------------------------------------------------------------ the history

void AbaHistoricoPagamento::abreBaixa() {
    // Each caller has closed the query and set its SQL before coming here. The parameters are
    // given anew on each opening, so a replaced text gets its values too.
    Q_Baixa.paramByName("sequencial").setValue(static_cast<double>(tela_.chave()));
    // The day matters for a title that is not in the national currency: its open amount is the
    // rounded remainder times the index value of that day. With 1000 owed, 400 settled and an
    // index value of 5, VALOR_ABERTO is 600 * 5 = 3000.
    Q_Baixa.paramByName("HOJE").setValue(hojeServidor());
    Q_Baixa.open();
}

// Returns the gross total of the history without the payments that carry a modality, reversals
// taken off. Q_Baixa is left open with the filtered text, so whoever still needs the full history
// has to restore it, as BaixasSemModalidade does.
double AbaHistoricoPagamento::FiltraBaixasPorModalidade() {
    Q_Baixa.close();
    // Starts again from the unfiltered text, because the filter can only go in where the marker
    // still stands. A text in sql_baixa takes the place of the built-in one and needs the marker
    // as well.
    Q_Baixa.setSql(sql_baixa.empty() ? std::string(kBaixaSql) : sql_baixa);
    SubstituiNoSQL(Q_Baixa, "/*FILTRO*/", kFiltroModalidade);
    abreBaixa();
    // Leaves before controls are disabled and a bookmark is taken, neither of which an empty
    // result needs.
    if (Q_Baixa.isEmpty()) return 0;
    // The grid follows none of the walk; the row the user was on comes back.
    Q_Baixa.disableControls();
    // The controls come back on each way out, also when reading a row throws.
    ui::ScopeExit reativa{[this] { Q_Baixa.enableControls(); }};
    const db::Bookmark atual = Q_Baixa.bookmark();
    double soma = 0;
    for (Q_Baixa.first(); !Q_Baixa.eof(); Q_Baixa.next()) {
        const double bruto = numero(Q_Baixa.fieldByName("VALOR_BRUTO"));
        // A reversed payment gives two rows with the same gross amount, one with ESTORNO 0 and one
        // with ESTORNO 1, which cancel out. With a standing payment of 100 and a reversed one of
        // 40, the sum runs 100 + 40 - 40 = 100.
        soma += numero(Q_Baixa.fieldByName("ESTORNO")) == 0 ? bruto : -bruto;
    }
    Q_Baixa.gotoBookmark(atual);
    return soma;
}

double AbaHistoricoPagamento::BaixasSemModalidade() {
    // The text is noted before the filter replaces it. Without sql_baixa, the text to go back to
    // is the one the query holds at this moment.
    const std::string historico = sql_baixa.empty() ? Q_Baixa.sql().text() : sql_baixa;
    const double semModalidade = FiltraBaixasPorModalidade();
    // The history as it was, unfiltered.
    if (!historico.empty()) {
        // The reopening also runs Q_BaixaAfterOpen again, which sets DBText11 right: the filtered
        // result may have been empty where the full history is not.
        Q_Baixa.close();
        Q_Baixa.setSql(historico);
        abreBaixa();
    }
    return semModalidade;
}

void AbaHistoricoPagamento::Q_BaixaAfterOpen(db::Dataset& ds) {
    // Formats belong to the fields of the open result, so they are set after each opening. A
    // column that a text in sql_baixa does not deliver is passed over.
    for (const char* c : {"ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO", "VALOR_BRUTO", "DESCONTO_DIARIO", "VALOR_ABERTO",
                          "VALOR_COTACAO"})
        if (db::Field* f = ds.findField(c)) f->setDisplayFormat(kFormatoValor);
    if (db::Field* f = ds.findField("VALOR_LIQUIDADO")) f->setDisplayFormat(kFormatoValor);
    // What is open: the history's while it has rows, the title's updated value without any.
    if (ds.isEmpty()) {
        // The open amount is a column of the history's rows, so a title without any payment has no
        // row to read it from. fonteTitulo_ is kept from monta for this case.
        DBText11->bind(fonteTitulo_, "VALOR_ATUALIZADO");
    } else {
        DBText11->bind(DSQ_Baixa, "VALOR_ABERTO");
    }
}

void AbaHistoricoPagamento::Q_ResumoAfterOpen(db::Dataset& ds) {
    // The three totals have their own source, so they are formatted here and not with the
    // history's columns.
    for (const char* c : {"VALOR_LIQUIDADO_N", "VALOR_LIQUIDADO1_E", "VALOR_LIQUIDADO2_E"})
        if (db::Field* f = ds.findField(c)) f->setDisplayFormat(",0.00");
    // The values were shown as the rows came, before their formats.
    for (ui::DBEdit* e : {DBText9, DBText10, DBText13}) e->link().reload();
}

// Gives empty text when the code is unknown. A null code ends the same way, since an SQL
// comparison with null matches no row, so callers need not test for it.
std::string AbaHistoricoPagamento::BuscaCifraMoeda(const text::Variant& codigo) {
    auto q = AbreConsulta(kCifraSql, {{"CODIGO", codigo}});
    return q->isEmpty() ? std::string() : q->fieldByName("CIFRA").asString();
}

// Asks for the index value of the server's day. Only a missing or null value is replaced by 1,
// which leaves an amount unchanged when multiplied; a stored 0 is returned as 0.
double AbaHistoricoPagamento::CotacaoIndice(const text::Variant& codigo) {
    auto q = AbreConsulta(kCotacaoIndiceSql, {{"INDICE", codigo}, {"DATA", hojeServidor()}});
    // No row, or no value for the day: shown at par.
    if (q->isEmpty() || q->fieldByName("VALOR").isNull()) return 1;
    return q->fieldByName("VALOR").asFloat();
}

// Decides whether the exchange closing is shown for the title's currency and whether its two
// fields have to be emptied. The decision is made by fechamentoCambio; this method gathers the
// facts and carries the answer out.
void AbaHistoricoPagamento::HabilitaFechamentoCambio() {
    db::Query& t = tela_.titulo();
    // Stays without a value both when the setting is null and when reading it fails, so the rule
    // sees one case, an unknown national currency. Errors other than DatabaseError pass through.
    std::optional<std::string> nacional;
    try {
        const text::Variant v = LeConfiguracao("moeda_nacional");
        if (!v.isNull()) nacional = v.toString();
    } catch (const db::DatabaseError&) {
        // hidden below; the closing stays as it is
    }
    const db::Field& data = t.fieldByName("DATA_FECHAMENTO_CAMBIO");
    const db::Field& valor = t.fieldByName("VALOR_FECHAMENTO_CAMBIO");
    // A closing value of 0 counts as empty, just like null.
    const historico::FechamentoCambio f = historico::fechamentoCambio(
        nacional, t.fieldByName("CODIGO_INDICE").asString(), data.isNull(), valor.isNull() || valor.asFloat() == 0);
    pnlFechamentoCambio->setVisible(f.visivel);
    if (!f.limpa) return;
    // The title is put into edit mode only when there is something to clear; merely showing or
    // hiding the panel leaves its state alone.
    if (!t.inEditMode()) t.edit();
    // The date becomes null and the value 0, which are the states that the tests above count as
    // empty. A second call therefore finds both fields empty.
    t.fieldByName("DATA_FECHAMENTO_CAMBIO").clear();
    t.fieldByName("VALOR_FECHAMENTO_CAMBIO").setAsFloat(0);
}

// Applies the arrangement that the rules give for a national or a foreign title. A left edge or
// width that the rules leave out keeps what monta or the previous call set, so an arrangement has
// to name whatever the other one may have changed.
void AbaHistoricoPagamento::AjustaPaineisMoeda(bool estrangeira) {
    const historico::PaineisMoeda p = historico::ajustaPaineisMoeda(estrangeira);
    auto aplica = [](ui::Panel* w, const historico::Painel& e) {
        w->setVisible(e.visivel);
        if (e.esquerda) w->move(*e.esquerda, w->y());
        if (e.largura) w->resize(*e.largura, w->height());
        // Panels may overlap, so the order of the calls below counts: if two of them ask for the
        // front, the later one ends on top.
        if (e.frente) w->raise();
    };
    aplica(pLegenda, p.legenda);
    aplica(pMoedaNacional, p.nacional);
    aplica(pCotacao, p.cotacao);
    aplica(pMoedaEstrangeira, p.estrangeira);
}

// The short way to fit the panels to the title's currency, without loading the history. The codes
// are compared as text, so a title without a currency matches only a configuration without one.
// The foreign symbol is looked up only for a foreign title; otherwise its caption is left as it
// was.
void AbaHistoricoPagamento::AjustaPaineisDaMoedaDoTitulo() {
    const text::Variant moeda = tela_.titulo().fieldByName("CODIGO_INDICE").value();
    const bool estrangeira = texto(moeda) != texto(LeConfiguracao("MOEDA_NACIONAL"));
    AjustaPaineisMoeda(estrangeira);
    if (estrangeira) lbMoedaEstrangeira->SetCaption(QString::fromStdString(BuscaCifraMoeda(moeda)));
}

// Loads the whole tab for the screen's current title. The order matters: the captions and hidden
// lines of step 1 fix the layout, the rows of step 2 choose the source of the open amount, and the
// currencies read at the start of step 3 are parameters of the totals.
void AbaHistoricoPagamento::MostraHistoricoPagamento() {
    db::Query& t = tela_.titulo();
    const std::int64_t k = tela_.chave();
    const text::Variant moeda = t.fieldByName("CODIGO_INDICE").value();

    // 1. The currency captions.
    historico::ConfiguracaoMoedas c;
    auto config = AbreConsulta(
        "SELECT /*PRG #4044*/ MOEDA_NACIONAL, MOEDA_ESTRANGEIRA1, CONTA_MOEDA_INTERNACIONAL FROM KORVA.CONFIG_KORVA",
        {});
    text::Variant nacional;
    // Without a configuration row the national currency stays null, which texto turns into empty
    // text; a title with any currency code then counts as foreign below.
    if (!config->isEmpty()) {
        c.existe = true;
        nacional = config->fieldByName("MOEDA_NACIONAL").value();
        c.simboloNacional = BuscaCifraMoeda(nacional);
        c.simboloEstrangeira1 = BuscaCifraMoeda(config->fieldByName("MOEDA_ESTRANGEIRA1").value());
        c.contaMoedaInternacional = static_cast<int>(numero(config->fieldByName("CONTA_MOEDA_INTERNACIONAL")));
        Q_ConfigKorva.close();
        Q_ConfigKorva.paramByName("sequencial").setValue(static_cast<double>(k));
        Q_ConfigKorva.open();
        if (!Q_ConfigKorva.isEmpty()) {
            // A title paid in fewer than two foreign currencies gives null for the rest, and the
            // symbol is then left as it was, without a query.
            for (auto [campo, simbolo] : {std::pair{"MOEDA_INTERNACIONAL1", &c.simboloInternacional1},
                                          std::pair{"MOEDA_INTERNACIONAL2", &c.simboloInternacional2}}) {
                const text::Variant m = Q_ConfigKorva.fieldByName(campo).value();
                if (!m.isNull()) *simbolo = BuscaCifraMoeda(m);
            }
        }
    }
    c.tituloEstrangeiro = texto(moeda) != texto(nacional);
    c.cifraTitulo = t.fieldByName("CIFRA").asString();
    // The symbol of the title's currency costs a query, so it is fetched only for a foreign title;
    // CIFRA above comes with the title's own row.
    if (c.tituloEstrangeiro) c.cifraMoedaTitulo = BuscaCifraMoeda(moeda);
    // The rules also get the captions now on screen, which are those left by the last title unless
    // RestauraLegendasHistorico has put the first ones back.
    historico::LegendasAtuais atuais;
    atuais.moedaNacional = lbMoedaNacional->text().toStdString();
    atuais.estrangeira1 = LbEstrangeira1->text().toStdString();
    atuais.estrangeira2 = LbEstrangeira2->text().toStdString();
    const historico::LegendasMoeda l = historico::legendasMoeda(c, atuais);
    // No value means that the caption stays as it is; empty text, by contrast, blanks it.
    auto legenda = [](ui::Label* lb, const std::optional<std::string>& texto) {
        if (texto) lb->SetCaption(QString::fromStdString(*texto));
    };
    legenda(lbMoedaNacional, l.lbMoedaNacional);
    legenda(lbMoedaEstrangeira, l.lbMoedaEstrangeira);
    // Here too no value means no change, so the panels may keep the arrangement that an earlier
    // call gave them.
    if (l.ajustaPaineis) AjustaPaineisMoeda(*l.ajustaPaineis);
    legenda(LbEstrangeira1, l.lbEstrangeira1);
    legenda(LbEstrangeira2, l.lbEstrangeira2);
    // A caption and its amount are shown or hidden together, and only when the rules say so;
    // without an answer both keep their state.
    for (auto [lb, valor, visivel] : {std::tuple{LbEstrangeira1, DBText10, l.estrangeira1Visivel},
                                      std::tuple{LbEstrangeira2, DBText13, l.estrangeira2Visivel}})
        if (visivel) {
            lb->setVisible(*visivel);
            valor->setVisible(*visivel);
        }
    // isHidden reports only an explicit hide, while isVisible is also false for everything on a
    // tab that is not in front. With isVisible, loading a title while another tab is open would
    // lay the lines out as if all three were hidden.
    const historico::LinhasResumo topos =
        historico::topoLinhasResumo(!LbNacional->isHidden(), !LbEstrangeira1->isHidden(), !LbEstrangeira2->isHidden());
    // Only the second foreign line and the open amount move, because they close up when a line
    // above them is hidden. Each caption and its value get the same height and keep their own left
    // edge.
    lbEmAberto->move(lbEmAberto->x(), topos.emAberto);
    DBText11->move(DBText11->x(), topos.emAberto);
    LbEstrangeira2->move(LbEstrangeira2->x(), topos.estrangeira2);
    DBText13->move(DBText13->x(), topos.estrangeira2);

    // 2. The history as designed, for the title; it is printed only when it has rows.
    Q_Baixa.close();
    // Setting the text again also removes a modality filter that FiltraBaixasPorModalidade may
    // have left in the query.
    Q_Baixa.setSql(sql_baixa.empty() ? std::string(kBaixaSql) : sql_baixa);
    abreBaixa();
    b_imprimir->SetEnabled(!Q_Baixa.isEmpty());

    // 3. The totals per currency.
    Q_ConfigKorva.close();
    // Opened again although step 1 may have done so, because step 1 opens it only when the
    // configuration has a row, and the totals need its answer either way.
    Q_ConfigKorva.paramByName("sequencial").setValue(static_cast<double>(k));
    Q_ConfigKorva.open();
    Q_Resumo.close();
    Q_Resumo.paramByName("sequencial").setValue(static_cast<double>(k));
    // One name serves both the parameter and the result column, which leans on fieldByName
    // ignoring case. A null currency matches no payment, and the query turns that missing sum into
    // 0.
    for (const char* m : {"moeda_internacional1", "moeda_internacional2"})
        Q_Resumo.paramByName(m).setValue(Q_ConfigKorva.isEmpty() ? text::Variant()
                                                                 : Q_ConfigKorva.fieldByName(m).value());
    // Take a title in the first foreign currency, with 100 paid in that currency and invoice
    // payments of 50. If CONTA_MOEDA_INTERNACIONAL is null or 0, VALOR_LIQUIDADO1_E is 100 + 50 =
    // 150. With another account value it is the sum for :moeda_internacional1 alone, 100. For a
    // title in any other currency the 50 would count in the national total.
    Q_Resumo.open();

    // 4. The day's exchange values.
    Q_Cotacao.close();
    const std::string origem = t.fieldByName("ORIGEM").asString();
    // An origin that is empty is bound as null. It does not match the T in the query, so
    // VALOR_CAMBIO then comes from the index and not from the title's own rate.
    Q_Cotacao.paramByName("ORIGEM").setValue(origem.empty() ? text::Variant() : text::Variant(origem));
    Q_Cotacao.paramByName("VALOR").setValue(t.fieldByName("VALOR_CAMBIO").value());
    Q_Cotacao.paramByName("HOJE").setValue(t.fieldByName("DATA_EMISSAO").value());
    Q_Cotacao.paramByName("CODIGO_INDICE").setValue(moeda);
    Q_Cotacao.open();
    // The title's values in the panels with the formats its list gave them after they were shown.
    for (ui::DBEdit* e : pnlResumoHistorico->findChildren<ui::DBEdit*>()) e->link().reload();
}

// Puts back the captions that MostraHistoricoPagamento may have changed. This is needed between
// titles because its rules start from the captions on screen and may leave one as it is, so a
// currency named for one title could otherwise stay for the next. Visibility, places and the
// foreign panel's caption are not touched.
void AbaHistoricoPagamento::RestauraLegendasHistorico() {
    for (ui::Label* l : {LbNacional, LbEstrangeira1, LbEstrangeira2}) l->SetCaption(historico::kLiquidado);
    lbMoedaNacional->SetCaption(historico::kMoedaNacional);
}

// ------------------------------------------------------------------ the print

report::Document AbaHistoricoPagamento::PreparaHistoricoPagamento() {
    // Builds the report from the data already loaded and runs no history query of its own, so
    // Q_Baixa has to be open with the rows wanted. The title's fields are read as they are at this
    // moment.
    db::Query& t = tela_.titulo();
    if (!logoHistoricoCarregado_) {
        // Marked as loaded before the attempt, so a logo that fails to load is not asked for again
        // at each print. A later success would need a new object.
        logoHistoricoCarregado_ = true;
        try {
            logoHistorico_ = LogotipoEmpresa();
        } catch (...) {
            logoHistorico_ = QImage();  // printed without it
        }
    }
    historico::CabecalhoHistorico c;
    c.empresa = QString::fromStdString(t.fieldByName("RAZAO_SOCIAL_EMPRESA").asString());
    c.numeroTitulo = QString::fromStdString(t.fieldByName("NUMERO_TITULO").asString());
    c.fornecedor = QString::fromStdString(t.fieldByName("RAZAO_SOCIAL_FORNECEDOR").asString());
    c.vencimento = t.fieldByName("DATA_VENCIMENTO").value();
    c.valor = t.fieldByName("VALOR").value();
    c.logo = logoHistorico_;
    historico::ResumoHistorico s;
    s.original = t.fieldByName("VALOR").value();
    s.atualizado = t.fieldByName("VALOR_LIQUIDO").value();
    // When the totals were not loaded, these amounts are left unset instead of being printed as 0.
    if (Q_Resumo.active() && !Q_Resumo.isEmpty()) {
        s.liquidadoNacional = Q_Resumo.fieldByName("VALOR_LIQUIDADO_N").value();
        s.liquidadoEstrangeira = Q_Resumo.fieldByName("VALOR_LIQUIDADO1_E").value();
    }
    // The query puts the same open amount on every row, so it does not matter which row the user
    // is on. Without rows the amount is left unset.
    if (!Q_Baixa.isEmpty()) s.emAberto = Q_Baixa.fieldByName("VALOR_ABERTO").value();
    // A total is left out only when its caption and its value are both hidden. isHidden is used so
    // that a print started while the tab is not in front still has its lines. The captions go
    // along as shown, so the paper names the same currencies as the screen.
    s.linhas = historico::resumoRelatorio(!(LbNacional->isHidden() && DBText9->isHidden()),
                                          !(LbEstrangeira1->isHidden() && DBText10->isHidden()),
                                          LbNacional->text().toStdString(), LbEstrangeira1->text().toStdString());
    return historico::Prepara(Q_Baixa, c, s);
}

void AbaHistoricoPagamento::b_imprimirClick(QObject*) {
    // The button is disabled without rows, but the query may have been closed or refiltered since
    // then, so the state is checked again at the click.
    if (!Q_Baixa.active() || Q_Baixa.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Não há Dados para Imprimir! "), ui::MsgType::Information, ui::Buttons::Ok);
        return;
    }
    // The document is made inside a lambda called on the spot, so the wait cursor lasts only for
    // the preparation and is gone before the preview opens.
    const report::Document doc = [this] {
        ui::WaitCursor espera;
        return PreparaHistoricoPagamento();
    }();
    TF_Preview* preview = ui::create<TF_Preview>(tela_.dono);
    // Destroys the preview on each way out, also when Execute throws. The document is declared
    // earlier and is therefore released after the preview that shows it.
    ui::ScopeExit libera{[preview] { ui::destroy(preview); }};
    preview->Execute(doc, QStringLiteral("Histórico Pagamento"));
}

}  // namespace payables
