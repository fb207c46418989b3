#include "aba_vinculos_titulo.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "U_Datamodule_Library.h"
#include "aba_pecas.h"
#include "U_KORVA.h"
#include "favorecido_regras.h"
#include "platform/ui/grid_table.h"

namespace payables {

namespace {

using aba::formata;
using aba::grade;
using aba::vertical;
using aba::paginaVazia;
namespace fav = favorecido;
using ui::grid_table::Kind;

// The navy of the original palette.
const QColor kNavy{0, 0, 128};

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

const char* const kHistoricoCancelamentoSql = R"(SELECT /*PRG #4044*/ H.DATA_CRIACAO, H.USUARIO, H.DATA, H.VALOR
  FROM KORVA_FIN.HISTORICO_CANCELAMENTO_LIQUIDA H
 WHERE H.TIPO = 'P'
   AND H.ID_DOCUMENTO = :SEQUENCIAL_TITULO
 ORDER BY H.DATA_CRIACAO DESC)";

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

AbaVinculosTitulo::AbaVinculosTitulo(const TelaTitulo& tela) : tela_(tela) {}

void AbaVinculosTitulo::monta(const Paginas& paginas) {
    using ui::grid_table::fill;
    ui::TabSheet* tbs_Conversao = paginas.conversao;
    ui::TabSheet* tabTitulosAdiantamento = paginas.adiantamentos;
    ui::TabSheet* tbHistoricoCancelamentoBaixa = paginas.cancelamentoBaixa;
    for (auto [q, nome] : std::initializer_list<std::pair<db::Query*, const char*>>{
             {&Q_HistoricoCancelamento, "Q_HistoricoCancelamento"},
             {&Q_ConversaoOrigem, "Q_ConversaoOrigem"},
             {&Q_ConversaoDestino, "Q_ConversaoDestino"},
             {&Q_TitulosAdiantamento, "Q_TitulosAdiantamento"}}) {
        q->setDatabase(DataBase());
        q->setName(nome);
    }

    // "Conversão": the origins and destinations of the title's conversion, the title standing out.
    Q_ConversaoOrigem.setSql(kConversaoOrigemSql);
    Q_ConversaoDestino.setSql(kConversaoDestinoSql);
    Q_ConversaoOrigem.events.afterOpen = [this](db::Dataset& d) { Q_ConversaoAfterOpen(d); };
    Q_ConversaoDestino.events.afterOpen = [this](db::Dataset& d) { Q_ConversaoAfterOpen(d); };
    DS_ConversaoOrigem = new ui::DataSource(tela_.dono, "DS_ConversaoOrigem", &Q_ConversaoOrigem);
    DS_ConversaoDestino = new ui::DataSource(tela_.dono, "DS_ConversaoDestino", &Q_ConversaoDestino);
    QVBoxLayout* conversao = paginaVazia(tbs_Conversao);
    auto* cabecalho = new QWidget(tbs_Conversao);
    auto* c = new QGridLayout(cabecalho);
    c->setContentsMargins(0, 0, 0, 0);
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
    for (ui::DBGrid* grid : {dbg_Origem, dbg_Destino})
        grid->setCellStyle([this, grid](const ui::CellContext& cell) {
            ui::CellStyle s;
            switch (fav::estiloConversao(cell.selected && grid->hasFocus(), cell.value("CHAVE"), tela_.chave())) {
            case fav::EstiloConversao::Selecionada: s.textColor = Qt::white; break;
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
    DS_TitulosAdiantamento = new ui::DataSource(tela_.dono, "DS_TitulosAdiantamento", &Q_TitulosAdiantamento);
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
    fill(*r, rodape, DS_TitulosAdiantamento,
         {
             {Kind::Label, "Label58", "Total Pago", 0, 1, 1, {}, Qt::AlignRight},
             {Kind::Shown, "DBText37", "TOTAL_PAGO", 0, 2},
         });
    r->setColumnStretch(0, 1);
    adiantamentos->addWidget(rodape);

    // "Hist. Cancelamento Baixa"
    Q_HistoricoCancelamento.setSql(kHistoricoCancelamentoSql);
    Q_HistoricoCancelamento.events.afterOpen = [this](db::Dataset& d) { Q_HistoricoCancelamentoAfterOpen(d); };
    DS_HistoricoCancelamento = new ui::DataSource(tela_.dono, "DS_HistoricoCancelamento", &Q_HistoricoCancelamento);
    dbgHistoricoCancelamento = grade(tbHistoricoCancelamentoBaixa, "dbgHistoricoCancelamento", DS_HistoricoCancelamento,
                                     {{"DATA_CRIACAO", "Cancelamento", 130},
                                      {"USUARIO", "Usuário", 110},
                                      {"DATA", "Baixa", 85},
                                      {"VALOR", "Valor", 95}});
    paginaVazia(tbHistoricoCancelamentoBaixa)->addWidget(dbgHistoricoCancelamento, 1);
}

// ------------------------------------------------------------------ conversion, advances, cancellations

void AbaVinculosTitulo::Q_ConversaoAfterOpen(db::Dataset& ds) { formata(ds, {"VALOR"}, ",0.00;-,0.00"); }

void AbaVinculosTitulo::Q_TitulosAdiantamentoAfterOpen(db::Dataset& ds) {
    formata(ds, {"VALOR", "VALOR_PAGO", "TOTAL_PAGO"}, ",0.00;-,0.00");
}

void AbaVinculosTitulo::Q_HistoricoCancelamentoAfterOpen(db::Dataset& ds) {
    formata(ds, {"VALOR"}, "##,###,##0.00");
}

}  // namespace payables
