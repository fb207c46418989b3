/*
 * Builds and drives two tabs of the payable title's detail: the history of occurrences recorded
 * against the title, and its attached documents. monta creates the widgets and gives both queries
 * their statements, and liga then attaches the handlers, so liga must run after monta. Additions
 * and deletions go through separate entry forms, whose work on the rows comes back here through
 * dataset events that fill keys and refuse invalid rows. The title's own dataset is shared with
 * the screen through tela_: it is saved first where a child row needs it, re-read after an
 * occurrence and put back into edit. The rules themselves come from the oc functions, which return
 * a refusal to show or nothing.
 */
#include "aba_ocorrencias_anexos.h"

#include <QFile>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <stdexcept>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "U_Titulo_Pagar_Detalhe_Anexos.h"
#include "U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "U_Titulo_Pagar_Ocorrencia.h"
#include "anexo_copia.h"
#include "anexo_link.h"
#include "ocorrencia_regras.h"
#include "platform/db/errors.h"
#include "platform/text/format.h"
#include "platform/ui/guard.h"
#include "forms/C_DetailComum.h"
#include "platform/ui/messages.h"

namespace payables {

namespace {

namespace oc = payables::ocorrencia;

// The outer join keeps an occurrence that has no logistics row, with ID_OCORRENCIA_LOGISTICA null;
// an inner join would hide it from the history. OBSERVACAO_MOSTRAR is the first 250 characters, so
// a 300-character observation shows 250 in the grid and in the window opened from it, while
// OBSERVACAO stays whole in the row.
const char* const kHistoricoSql = R"(SELECT /*PRG #4044*/ H.*, O.DESCRICAO DESCRICAO_OCORRENCIA, O.CAMPO_MODIFICACAO,
       SUBSTR(H.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR, OL.ID_OCORRENCIA_LOGISTICA
  FROM KORVA_FIN.HISTORICO_OCORRENCIA H, KORVA_FIN.OCORRENCIA_PAGAR O, KORVA_FIN.OCORRENCIA_LOGISTICA OL
 WHERE O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR
   AND OL.ID_HISTORICO_OCORRENCIA(+) = H.ID_HISTORICO_OCORRENCIA
   AND H.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
 ORDER BY H.DATA_CRIACAO, H.SEQUENCIAL_TITULO_PAGAR)";
const char* const kHistoricoInsertSql = R"(INSERT /*PRG #4044*/ INTO KORVA_FIN.HISTORICO_OCORRENCIA
  (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR, DATA, USUARIO, COMPLEMENTO, OBSERVACAO,
   DATA_CRIACAO)
VALUES (:ID_HISTORICO_OCORRENCIA, :ID_OCORRENCIA_PAGAR, :SEQUENCIAL_TITULO_PAGAR, :DATA, :USUARIO, :COMPLEMENTO,
   :OBSERVACAO, :DATA_CRIACAO))";
// DATA_CRIACAO is left out on purpose of this list: the creation time is set once at insert, and
// the delete rule is given it together with the title's latest one.
const char* const kHistoricoModifySql = R"(UPDATE /*PRG #4044*/ KORVA_FIN.HISTORICO_OCORRENCIA
   SET ID_OCORRENCIA_PAGAR = :ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR,
       DATA = :DATA, USUARIO = :USUARIO, COMPLEMENTO = :COMPLEMENTO, OBSERVACAO = :OBSERVACAO
 WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA)";
const char* const kHistoricoDeleteSql =
    "DELETE /*PRG #4044*/ FROM KORVA_FIN.HISTORICO_OCORRENCIA WHERE ID_HISTORICO_OCORRENCIA = "
    ":OLD_ID_HISTORICO_OCORRENCIA";

// ARQUIVO is not selected, so listing the attachments does not load the files' contents; those are
// written by kArquivoSql.
const char* const kAnexosSql = R"(SELECT /*PRG #4044*/ ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO,
       NOME_ARQUIVO
  FROM KORVA_FIN.TITULO_PAGAR_ANEXOS
 WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
 ORDER BY ID_TITULO_PAGAR_ANEXOS)";
const char* const kAnexosInsertSql = R"(INSERT /*PRG #4044*/ INTO KORVA_FIN.TITULO_PAGAR_ANEXOS
  (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO)
VALUES (:ID_TITULO_PAGAR_ANEXOS, :SEQUENCIAL_TITULO_PAGAR, :DESCRICAO, :NOME_ARQUIVO))";
// The key itself is among the columns set, so the row has to be found by its OLD_ value, the one
// it had before the change.
const char* const kAnexosModifySql = R"(UPDATE /*PRG #4044*/ KORVA_FIN.TITULO_PAGAR_ANEXOS
   SET ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR,
       DESCRICAO = :DESCRICAO, NOME_ARQUIVO = :NOME_ARQUIVO
 WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS)";
const char* const kAnexosDeleteSql =
    "DELETE /*PRG #4044*/ FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = "
    ":OLD_ID_TITULO_PAGAR_ANEXOS";
// Matches only a row already in the table: run before the attachment's insert it would update
// nothing and raise no error.
const char* const kArquivoSql =
    "UPDATE /*PRG #4044*/ KORVA_FIN.TITULO_PAGAR_ANEXOS SET ARQUIVO = :ARQUIVO WHERE ID_TITULO_PAGAR_ANEXOS = :ID";

// The permission is computed by the database package for one occurrence type, so it is read again
// at each post instead of being kept in memory.
const char* const kTipoSql =
    "SELECT /*PRG #4044*/ DESCRICAO, TIPO_COMPLEMENTO, ATUALIZA_TITULO, "
    "KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(ID_OCORRENCIA_PAGAR) PERMISSAO_USUARIO "
    "FROM KORVA_FIN.OCORRENCIA_PAGAR WHERE ID_OCORRENCIA_PAGAR = :ID_OCORRENCIA_PAGAR";
// Takes the delete right from the employee row of the connected database user, and the permission
// for the given occurrence type in the same read. With no employee row the query returns nothing.
const char* const kDireitosSql =
    "SELECT /*PRG #4044*/  PERMITE_EXCLUIR_OCORRENCIA, "
    "KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(:ID_OCORRENCIA_PAGAR) PERMISSAO_USUARIO "
    "FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = TRIM(USER)";
// MAX without GROUP BY returns one row even when nothing matches, with a null date, so the caller
// must test the value and not just the row count.
const char* const kUltimaInstrucaoSql = R"(SELECT /*PRG #4044*/ MAX(H.DATA_CRIACAO) DATA_CRIACAO
  FROM KORVA_FIN.HISTORICO_OCORRENCIA H, KORVA_FIN.OCORRENCIA_PAGAR O
 WHERE O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR
   AND O.ATUALIZA_TITULO = 1
   AND H.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR)";

// Reads the title again as the database holds it, with its updated value computed for today. The
// inner join on ESPECIE_TITULO means that a title without a species gives no row, which
// RecarregaTituloAposOcorrencia takes as nothing to refresh.
const char* const kReleituraSql = R"(SELECT /*PRG #4043*/ T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_OBJETO_CUSTO,
       T.CODIGO_EMPENHO, T.CODIGO_FORNECEDOR, T.DATA_EMISSAO, T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO, T.VALOR,
       T.NUMERO_TITULO, T.MULTA, T.MORA_DIARIA, T.DESCONTO, T.DATA_DESCONTO, T.DATA_BAIXA, T.VALOR_PAGO,
       T.SEQUENCIAL_ESPECIE_TITULO, T.ORIGEM, T.JUSTIFICATIVA, T.USUARIO_BAIXA, T.ABATIMENTO, T.DESPESAS,
       T.CODIGO_EMPRESA, T.CODIGO_INDICE, T.NUMERO_TITULO_BANCO, T.CODIGO_TIPO_BAIXA, T.NUMERO_RECNO_DATAFLEX,
       T.CODIGO_USUARIO, T.CODIGO_BANCO, T.DESCONTO_DIARIO, T.SEQUENCIAL_NOTA_ENTRADA, T.JUROS_MULTA, T.JUROS_MORA,
       T.FINALIDADE_CHEQUE, T.OBSERVACAO, T.FINALIDADE_TITULO, T.CODIGO_REPRESENTANTE, T.CODIGO_CLIENTE,
       T.PEDIDO_CHEQUE, T.CODIGO_BANCO_FORNECEDOR, T.CODIGO_AGENCIA_FORNECEDOR, T.DIGITO_AGENCIA_FORNECEDOR,
       T.CONTA_CORRENTE_FORNECEDOR, T.DIGITO_CONTA_FORNECEDOR, T.NOSSO_NUMERO, T.ANO_NOSSO_NUMERO, T.STATUS_PAGFOR,
       T.DATA_BAIXA_PAGFOR, T.CARTEIRA, T.VALOR_DOCUMENTO, T.FATOR_VENCIMENTO, T.MODALIDADE_PAGAMENTO, T.CAMPO_LIVRE,
       T.FINALIDADE_DOC, T.DIGITO_CODIGO_BARRA, T.TIPO_DOCUMENTO, T.USUARIO_APROVACAO_PAGTO, T.DATA_APROVACAO_PAGTO,
       T.INSTRUCAO, T.ID_CONTRATO, T.VALOR_JUROS, T.SITUACAO_APROVACAO, T.DOCUMENTO, T.USUARIO_CRIACAO,
       T.CODIGO_EMPRESA_LOCAL, T.TIPO_CONTA, T.USUARIO_REDIRECIONAMENTO, T.DATA_INTEGRACAO, T.DATA_ENVIO,
       T.DATA_CRIACAO, T.RAZAO_SOCIAL_FAVORECIDO, T.TIPO_PESSOA_FAVORECIDO, T.CNPJ_CPF_FAVORECIDO, T.VALOR_CARTEIRA,
       T.EXCLUIR_FLUXO_CAIXA, T.DATA_REDIRECIONAMENTO, T.TAXA_BOLETO, T.TIPO_DESCONTO, T.DATA_FECHAMENTO_CAMBIO,
       T.VALOR_FECHAMENTO_CAMBIO, T.COMPRA_GADO_APROVADA, T.ID_INTEGRACAO_CONTABIL, T.ID_BOLETIM_OCORRENCIA_DEV,
       T.ID_BOLETIM_OCORRENCIA_GNRE, T.SEQUENCIAL_TRIBUTACAO_ENTRADA, T.CODIGO_FAVORECIDO, T.ID_CTE_VIAGEM,
       T.TITULO_ICMS_FRETE, T.ID_ADIANTAMENTO_FORNECEDOR, T.PAGAMENTO_ANTECIPADO_LIBERADO, T.SEQUENCIAL_ROMANEIO,
       T.OBSERVACAO_PAGFOR, E.CODIGO_ESPECIE,
       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) VALOR_LIQUIDO,
       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) VALOR_ATUALIZADO
  FROM KORVA_FIN.TITULO_PAGAR T, KORVA_FIN.ESPECIE_TITULO E
 WHERE E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
   AND T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR)";

// Turns the rules' own box kind into the UI's message type, which keeps the rules free of UI
// types.
ui::MsgType caixa(oc::Caixa c) {
    switch (c) {
    case oc::Caixa::Erro: return ui::MsgType::Error;
    case oc::Caixa::Aviso: return ui::MsgType::Warning;
    case oc::Caixa::Informacao: return ui::MsgType::Information;
    }
    // Reached only by a value outside the enumerators; it falls back to the most severe box.
    return ui::MsgType::Error;
}

void mostra(const oc::Recusa& r) { ui::MessageDlg(QString::fromStdString(r.texto), caixa(r.caixa), ui::Buttons::Ok); }

// Keeps a null date apart from a real one: null becomes an empty optional, not day zero, which
// would compare as a very old date.
std::optional<double> dia(const db::Field& f) {
    if (f.isNull()) return std::nullopt;
    return text::toDateTime(f.value()).days;
}

// Reopens a query for the title, when its page gave it a statement.
void reabreTitulo(db::Query& q, const char* parametro, std::int64_t chave) {
    if (q.sql().text().empty()) return;
    q.close();
    q.paramByName(parametro).setAsInteger(chave);
    q.open();
}

// Puts the cursor back on the code after a refused post. The form is a global that may not exist,
// and the field may be unable to take focus, so both are tested first.
void focaCodigo() {
    if (F_Titulo_Pagar_Detalhe_Ocorrencia && ui::CanFocus(F_Titulo_Pagar_Detalhe_Ocorrencia->DBEdit1))
        ui::SetFocus(F_Titulo_Pagar_Detalhe_Ocorrencia->DBEdit1);
}

// The captions are UTF-8 literals, hence fromUtf8: accented text would be garbled by a Latin-1
// conversion. A null hint leaves the button without one.
ui::SpeedButton* botao(QWidget* parent, QHBoxLayout* row, const char* name, const char* caption, const char* hint) {
    auto* b = new ui::SpeedButton(parent, name, QString::fromUtf8(caption));
    if (hint) b->setHint(QString::fromUtf8(hint));
    row->addWidget(b);
    return b;
}

// Short form of a grid column for the lists in monta; a width left out stays -1 and is handed to
// the grid as it is.
struct Coluna {
    const char* campo;
    const char* titulo;
    int largura = -1;
};

// Every column comes out read-only, because rows are changed through the entry forms and not in
// the grid cells.
std::vector<ui::GridColumn> colunas(std::initializer_list<Coluna> lista) {
    std::vector<ui::GridColumn> out;
    for (const Coluna& k : lista) {
        ui::GridColumn c;
        c.field = k.campo;
        c.caption = QString::fromUtf8(k.titulo);
        c.width = k.largura;
        c.readOnly = true;
        out.push_back(c);
    }
    return out;
}

}  // namespace

AbaOcorrenciasAnexos::AbaOcorrenciasAnexos(const TelaTitulo& tela) : tela_(tela) {}

// Must run once before liga, which uses the widgets created here without testing them. The data
// sources hold pointers to the query members of this object, so it must outlive their use.
void AbaOcorrenciasAnexos::monta(ui::TabSheet* TabSheet5, ui::TabSheet* tabAnexos) {
    Q_HistoricoOcorrencia.setName("Q_HistoricoOcorrencia");
    DS_HistoricoOcorrencia = new ui::DataSource(tela_.dono, "DS_HistoricoOcorrencia", &Q_HistoricoOcorrencia);
    Q_TituloPagarAnexos.setName("Q_TituloPagarAnexos");
    DS_TituloPagarAnexos = new ui::DataSource(tela_.dono, "DS_TituloPagarAnexos", &Q_TituloPagarAnexos);

    // "Ocorrências": the history, read-only; the observation opens from the description.
    auto* ocorrencias = new QVBoxLayout(TabSheet5);
    ocorrencias->setContentsMargins(4, 4, 4, 4);
    auto* botoesOcorrencia = new QHBoxLayout;
    b_add_ocorrencia = botao(TabSheet5, botoesOcorrencia, "b_add_ocorrencia", "Adiciona", nullptr);
    b_del_ocorrencia = botao(TabSheet5, botoesOcorrencia, "b_del_ocorrencia", "Exclui", nullptr);
    botoesOcorrencia->addStretch(1);
    ocorrencias->addLayout(botoesOcorrencia);
    DBGrid4 = new ui::DBGrid(TabSheet5, "DBGrid4");
    DBGrid4->setDataSource(DS_HistoricoOcorrencia);
    // The order matters: DBGrid4CellClick recognises "Descrição" by its index 4, and the width set
    // below is for index 1, "Data". Inserting a column ahead of them means changing those numbers
    // too.
    DBGrid4->setColumns(colunas({{"ID_HISTORICO_OCORRENCIA", "Id"},
                                 {"DATA", "Data"},
                                 {"USUARIO", "Usuário"},
                                 {"ID_OCORRENCIA_PAGAR", "Ocorrência"},
                                 {"DESCRICAO_OCORRENCIA", "Descrição", 240},
                                 {"COMPLEMENTO", "Complemento"},
                                 {"OBSERVACAO_MOSTRAR", "Observação"}}));
    DBGrid4->SetReadOnly(true);
    // The occurrence's day and time read whole.
    DBGrid4->setColumnWidth(1, DBGrid4->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 12);
    ocorrencias->addWidget(DBGrid4, 1);
    PopupMenu4 = new ui::PopupMenu(DBGrid4, "PopupMenu4");
    // Both tabs use Insert and Ctrl+Delete, so each menu's shortcuts are bound to its own grid and
    // its children; with a window-wide scope the same keys would be ambiguous between the two
    // menus.
    PopupMenu4->setShortcutTarget(DBGrid4, Qt::WidgetWithChildrenShortcut);
    AdicionaOcorrencia1 = PopupMenu4->addItem("AdicionaOcorrencia1", "Adiciona", QKeySequence(Qt::Key_Insert));
    ExcluiOcorrencia1 = PopupMenu4->addItem("ExcluiOcorrencia1", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete));

    // "Anexos": the documents, with the file name as a link.
    auto* anexos = new QVBoxLayout(tabAnexos);
    anexos->setContentsMargins(4, 4, 4, 4);
    auto* botoesAnexo = new QHBoxLayout;
    B_AdicionaAnexos = botao(tabAnexos, botoesAnexo, "B_AdicionaAnexos", "&Adiciona", "Adiciona Anexo");
    B_ModificaAnexos = botao(tabAnexos, botoesAnexo, "B_ModificaAnexos", "&Modifica", "Modifica Anexo");
    B_ExcluiAnexos = botao(tabAnexos, botoesAnexo, "B_ExcluiAnexos", "E&xclui", "Exclui Anexo");
    botoesAnexo->addStretch(1);
    anexos->addLayout(botoesAnexo);
    cxGridAnexos = new ui::DBGrid(tabAnexos, "cxGridAnexos", "TcxGrid");
    cxGridAnexos->setDataSource(DS_TituloPagarAnexos);
    cxGridAnexos->setColumns(colunas({{"DESCRICAO", "Descrição"}, {"NOME_ARQUIVO", "Arquivo"}}));
    cxGridAnexos->SetReadOnly(true);
    anexos->addWidget(cxGridAnexos, 1);
    PopupMenu5 = new ui::PopupMenu(cxGridAnexos, "PopupMenu5");
    PopupMenu5->setShortcutTarget(cxGridAnexos, Qt::WidgetWithChildrenShortcut);
    AdicionaAnexo1 = PopupMenu5->addItem("AdicionaAnexo1", "&Adiciona", QKeySequence(Qt::Key_Insert));
    ModificaAnexo1 = PopupMenu5->addItem("ModificaAnexo1", "&Modifica", QKeySequence(Qt::ALT | Qt::Key_Return));
    ExcluiAnexo1 = PopupMenu5->addItem("ExcluiAnexo1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete));

    // The rows.
    for (auto [q, u, sql, ins, mod, del] : std::initializer_list<
             std::tuple<db::Query*, db::UpdateSql*, const char*, const char*, const char*, const char*>>{
             {&Q_HistoricoOcorrencia, &Upd_HistoricoOcorrencia, kHistoricoSql, kHistoricoInsertSql, kHistoricoModifySql,
              kHistoricoDeleteSql},
             {&Q_TituloPagarAnexos, &UPD_TituloPagarAnexos, kAnexosSql, kAnexosInsertSql, kAnexosModifySql,
              kAnexosDeleteSql}}) {
        q->setDatabase(DataBase());
        q->setSql(sql);
        // With cached updates a posted row waits in memory until the updates are applied, and only
        // then do the insert, modify and delete statements below run. This is what lets the row go
        // to the database along with the entry form's save.
        q->setCachedUpdates(true);
        u->insertSql().setText(ins);
        u->modifySql().setText(mod);
        u->deleteSql().setText(del);
        q->setUpdateObject(u);
    }
}

// Attaches the handlers to what monta created. The lambdas capture this, so the object must stay
// at its address for as long as the widgets and queries can raise events.
void AbaOcorrenciasAnexos::liga() {
    b_add_ocorrencia->OnClick = [this](QObject* s) { b_add_ocorrenciaClick(s); };
    b_del_ocorrencia->OnClick = [this](QObject* s) { b_del_ocorrenciaClick(s); };
    // The menu item goes through the button and repeats its enabled test, so the shortcut cannot
    // do what the disabled button would not.
    AdicionaOcorrencia1->OnClick = [this](QObject*) {
        if (b_add_ocorrencia->isEnabled()) b_add_ocorrencia->Click();
    };
    ExcluiOcorrencia1->OnClick = [this](QObject*) {
        if (b_del_ocorrencia->isEnabled()) b_del_ocorrencia->Click();
    };
    // The grid is also the connection's context object, so the connection ends when the grid is
    // destroyed.
    QObject::connect(DBGrid4, &QAbstractItemView::clicked, DBGrid4,
                     [this](const QModelIndex& i) { ui::guard([&] { DBGrid4CellClick(i.column()); }); });
    Q_HistoricoOcorrencia.events.afterInsert = [this](db::Dataset& d) { Q_HistoricoOcorrenciaAfterInsert(d); };
    Q_HistoricoOcorrencia.events.beforePost = [this](db::Dataset& d) { Q_HistoricoOcorrenciaBeforePost(d); };
    Q_HistoricoOcorrencia.events.beforeDelete = [this](db::Dataset& d) { Q_HistoricoOcorrenciaBeforeDelete(d); };

    B_AdicionaAnexos->OnClick = [this](QObject* s) { B_AdicionaAnexosClick(s); };
    B_ModificaAnexos->OnClick = [this](QObject* s) { B_ModificaAnexosClick(s); };
    B_ExcluiAnexos->OnClick = [this](QObject* s) { B_ExcluiAnexosClick(s); };
    // The attachment items call the handlers directly; each handler starts by testing its button's
    // enabled state, so the menu, the shortcut and the double click meet the same check.
    AdicionaAnexo1->OnClick = [this](QObject* s) { B_AdicionaAnexosClick(s); };
    ModificaAnexo1->OnClick = [this](QObject* s) { B_ModificaAnexosClick(s); };
    ExcluiAnexo1->OnClick = [this](QObject* s) { B_ExcluiAnexosClick(s); };
    cxGridAnexos->OnDblClick = [this](QObject* s) { cxGridAnexosDBTVDblClick(s); };
    payables::ligaColunaArquivo(cxGridAnexos, "NOME_ARQUIVO",
                                [this] { cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(cxGridAnexos); });
    Q_TituloPagarAnexos.events.afterOpen = [this](db::Dataset& d) { Q_TituloPagarAnexosAfterOpen(d); };
    Q_TituloPagarAnexos.events.afterInsert = [this](db::Dataset& d) { Q_TituloPagarAnexosAfterInsert(d); };
    Q_TituloPagarAnexos.events.beforePost = [this](db::Dataset& d) { Q_TituloPagarAnexosBeforePost(d); };
    Q_TituloPagarAnexos.events.afterPost = [this](db::Dataset& d) { Q_TituloPagarAnexosAfterPost(d); };

    // The entry forms are globals and may be absent; without them the tab still shows its rows.
    if (F_Titulo_Pagar_Detalhe_Ocorrencia)
        F_Titulo_Pagar_Detalhe_Ocorrencia->Liga(DS_HistoricoOcorrencia, [this] { return tela_.linha(); });
    if (F_Titulo_Pagar_Detalhe_Anexos) {
        F_Titulo_Pagar_Detalhe_Anexos->Liga(DS_TituloPagarAnexos);
        // The file's bytes go with the attachment's own save, in its transaction.
        F_Titulo_Pagar_Detalhe_Anexos->OnCommit = [this](int operacao) {
            if (operacao == 0) gravaArquivoAnexo();
        };
    }
}

// ------------------------------------------------------------------ occurrences

bool AbaOcorrenciasAnexos::gravaParaOcorrencia(bool inclusao) {
    db::Query& t = tela_.titulo();
    // The read-only display asks nothing and saves nothing.
    if (!tela_.emEntrada()) return true;
    // A title counts as paid as soon as it has a payment date, whatever the amount.
    const bool pago = !t.fieldByName("DATA_BAIXA").isNull();
    if (pago && t.inEditMode() && detailbase::hasUnsavedChanges(t)) {
        // A paid title is not saved on its own; its changes are not re-read over in silence.
        const int r = ui::MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                     ui::MsgType::Confirmation, ui::Buttons::YesNoCancel);
        // Cancel is the only answer that stops the occurrence. Yes saves the title and No drops
        // its changes; in both cases nothing is left pending for the later re-read to overwrite.
        if (r == ui::mrCancel) return false;
        if (r == ui::mrYes) {
            tela_.grava();
            t.edit();
        } else {
            tela_.descarta();
        }
        return true;
    }
    // A title still being inserted is saved only when an occurrence is added, because the
    // occurrence needs its title stored. An unpaid title in edit is saved for both adding and
    // deleting. A stored paid title without changes falls through and is not saved.
    if ((inclusao && t.state() == db::DatasetState::Insert) || (!pago && t.state() == db::DatasetState::Edit)) {
        // Saving leaves the edit state, so edit is called again to keep the screen open for entry.
        tela_.grava();
        t.edit();
    }
    return true;
}

// The parameter is set while the query is closed and takes the current key, which may have just
// come into being when a new title was saved.
void AbaOcorrenciasAnexos::reabreOcorrencias() {
    Q_HistoricoOcorrencia.close();
    Q_HistoricoOcorrencia.paramByName("SEQUENCIAL_TITULO_PAGAR").setAsInteger(tela_.chave());
    Q_HistoricoOcorrencia.open();
}

// The order is fixed: save the title, make sure the list is open for the new row, run the entry
// form, re-read the title, since the occurrence may have changed it in the database, and only then
// return to edit and reload the list.
void AbaOcorrenciasAnexos::b_add_ocorrenciaClick(QObject*) {
    if (!gravaParaOcorrencia(true)) return;
    if (!Q_HistoricoOcorrencia.active()) reabreOcorrencias();
    F_Titulo_Pagar_Detalhe_Ocorrencia->NovoRegistro(Q_HistoricoOcorrencia);
    RecarregaTituloAposOcorrencia();
    tela_.titulo().edit();
    reabreOcorrencias();
}

// The user's rights are tested before gravaParaOcorrencia, so that a refused deletion neither
// saves the title nor asks about its changes. A closed or empty list ends it at once.
void AbaOcorrenciasAnexos::b_del_ocorrenciaClick(QObject*) {
    db::Query& h = Q_HistoricoOcorrencia;
    if (!h.active() || h.isEmpty()) return;
    // Starts from the type's defaults; when the employee row is missing, or its flag is null, the
    // affected members keep them and recusaDireitos decides on those.
    oc::Direitos d;
    d.usuario = UsuarioBanco();
    if (auto q = AbreConsulta(kDireitosSql, {{"ID_OCORRENCIA_PAGAR", h.fieldByName("ID_OCORRENCIA_PAGAR").value()}});
        !q->isEmpty()) {
        const db::Field& f = q->fieldByName("PERMITE_EXCLUIR_OCORRENCIA");
        if (!f.isNull()) d.permiteExcluir = f.asFloat();
        d.permissao = static_cast<int>(q->fieldByName("PERMISSAO_USUARIO").asFloat());
    }
    if (auto r = oc::recusaDireitos(d)) return mostra(*r);
    if (!gravaParaOcorrencia(false)) return;
    const db::Field& logistica = h.fieldByName("ID_OCORRENCIA_LOGISTICA");
    // A null logistics id is passed as an empty optional, so the rule can tell "not linked" from
    // an id of 0.
    if (auto r = oc::recusaLogistica(logistica.isNull() ? std::nullopt : std::optional(logistica.asFloat())))
        return mostra(*r);
    F_Titulo_Pagar_Detalhe_Ocorrencia->ExcluiRegistro(h);
    // Deleting an occurrence can change the title in the database just as adding one can, so the
    // title is read again here too.
    RecarregaTituloAposOcorrencia();
    tela_.titulo().edit();
}

// Fills what the user does not type. The key is taken from the sequence at insert time, so an
// insert that is then cancelled leaves a gap in the numbers.
void AbaOcorrenciasAnexos::Q_HistoricoOcorrenciaAfterInsert(db::Dataset& d) {
    // The server's clock is read once, so both dates come from the same instant whatever the
    // workstation's clock says. The day is cut after rounding: if 23:59:59.7 rounds up to
    // midnight, DATA and DATA_CRIACAO both fall on the next day.
    const text::DateTime agora = text::roundToSecond(DataHoraServidor());
    d.fieldByName("ID_HISTORICO_OCORRENCIA").setAsInteger(ProximoValorSequencia("korva_fin.sq_historico_ocorrencia"));
    d.fieldByName("SEQUENCIAL_TITULO_PAGAR").setAsInteger(tela_.chave());
    d.fieldByName("USUARIO").setAsString(UsuarioBanco());
    d.fieldByName("DATA").setValue(text::dateOf(agora));
    d.fieldByName("DATA_CRIACAO").setValue(agora);
}

// Last check before an occurrence is accepted: the code must exist, then the rules judge
// permission and complement. Each refusal shows its message, returns the focus to the code and
// aborts the post, leaving the row in the form to be corrected.
void AbaOcorrenciasAnexos::Q_HistoricoOcorrenciaBeforePost(db::Dataset& d) {
    const db::Field& codigo = d.fieldByName("ID_OCORRENCIA_PAGAR");
    std::unique_ptr<db::Query> tipo;
    if (!codigo.isNull()) tipo = AbreConsulta(kTipoSql, {{"ID_OCORRENCIA_PAGAR", codigo.value()}});
    // One test covers a code left blank, for which no query is made, and a code that finds no
    // type.
    if (!tipo || tipo->isEmpty()) {
        ui::MessageDlg(QString::fromUtf8(oc::kOcorrenciaInexistente.data()), ui::MsgType::Warning, ui::Buttons::Ok);
        focaCodigo();
        // The lines below dereference tipo, which may be null here, so they rely on silentAbort
        // leaving by exception.
        db::silentAbort();
    }
    oc::Lancamento l;
    l.tipoExiste = true;
    l.descricao = tipo->fieldByName("DESCRICAO").asString();
    l.permissao = static_cast<int>(tipo->fieldByName("PERMISSAO_USUARIO").asFloat());
    l.tipoComplemento = tipo->fieldByName("TIPO_COMPLEMENTO").asString();
    l.complemento = d.fieldByName("COMPLEMENTO").asString();
    l.usuario = UsuarioBanco();
    if (auto r = oc::recusaLancamento(l)) {
        mostra(*r);
        focaCodigo();
        db::silentAbort();
    }
    // The complement is put into its stored form only after it has passed the rules, and the field
    // is written only if the text differs.
    const std::string gravado = oc::complementoGravado(l.tipoComplemento, l.complemento);
    if (gravado != l.complemento) d.fieldByName("COMPLEMENTO").setAsString(gravado);
}

// Collects the facts about the row for recusaExclusao and aborts the deletion on a refusal.
// Running in the dataset's event, it applies to any deletion made through this dataset and not
// just to the button's.
void AbaOcorrenciasAnexos::Q_HistoricoOcorrenciaBeforeDelete(db::Dataset& d) {
    oc::Exclusao e;
    e.temNotaEntrada = !d.fieldByName("SEQUENCIAL_NOTA_ENTRADA").isNull();
    e.origem = d.fieldByName("ORIGEM").asString();
    e.observacao = d.fieldByName("OBSERVACAO").asString();
    e.criacao = dia(d.fieldByName("DATA_CRIACAO"));
    auto tipo = AbreConsulta(kTipoSql, {{"ID_OCORRENCIA_PAGAR", d.fieldByName("ID_OCORRENCIA_PAGAR").value()}});
    // A type that is no longer found counts as one that does not update the title.
    e.atualizaTitulo = !tipo->isEmpty() && tipo->fieldByName("ATUALIZA_TITULO").asFloat() == 1;
    if (e.atualizaTitulo) {
        // The latest creation time is needed only for a type that updates the title. The maximum
        // includes this row: with such occurrences created at 10:00 and 11:00, deleting the first
        // passes 10:00 and 11:00, and deleting the second passes 11:00 twice.
        auto u = AbreConsulta(kUltimaInstrucaoSql, {{"SEQUENCIAL_TITULO_PAGAR", text::Variant(tela_.chave())}});
        if (!u->isEmpty()) e.ultimaCriacao = dia(u->fieldByName("DATA_CRIACAO"));
    }
    if (auto r = oc::recusaExclusao(e)) {
        mostra(*r);
        db::silentAbort();
    }
}

void AbaOcorrenciasAnexos::DBGrid4CellClick(int coluna) {
    // The fifth column, "Descrição".
    if (coluna != 4 || !Q_HistoricoOcorrencia.active() || Q_HistoricoOcorrencia.isEmpty()) return;
    const std::string observacao = Q_HistoricoOcorrencia.fieldByName("OBSERVACAO_MOSTRAR").asString();
    if (observacao.empty()) return;
    auto* f = ui::create<TF_Titulo_Pagar_Ocorrencia>(tela_.dono);
    // Destroys the window on every way out, including an exception from ShowModal.
    ui::ScopeExit libera{[f] { ui::destroy(f); }};
    f->mObservacao->setTextSilently(QString::fromStdString(observacao));
    f->ShowModal();
}

// Brings the title's row up to date with what the occurrence changed in the database. The read
// comes before anything is touched, so if it fails or finds no row, the dataset keeps its state
// and values.
void AbaOcorrenciasAnexos::RecarregaTituloAposOcorrencia() {
    db::Query& t = tela_.titulo();
    const std::int64_t k = tela_.chave();
    // Also after a failed read.
    ui::ScopeExit depois{[&] {
        if (aposReleitura) aposReleitura();
    }};
    auto r = AbreConsulta(kReleituraSql, {{"SEQUENCIAL_TITULO_PAGAR", text::Variant(k)}});
    if (r->isEmpty()) return;
    // The values the database holds now become the row's stored values: nothing is written.
    std::vector<std::pair<std::string, text::Variant>> valores;
    // Only fields that the title's dataset also has are carried over, and calculated ones are
    // skipped because their values are derived and not stored.
    for (const db::Field* f : r->fields()) {
        const db::Field* alvo = t.findField(f->name());
        if (alvo && !alvo->isCalculated()) valores.emplace_back(f->name(), f->value());
    }
    // The cancel has to come first: it puts back the values from before the edit, which would
    // otherwise undo the refresh. Pending changes were already saved or dropped by
    // gravaParaOcorrencia.
    if (t.inEditMode()) t.cancel();
    t.refreshCurrentRow(valores);
}

// ------------------------------------------------------------------ attachments

void AbaOcorrenciasAnexos::reabreAnexos() {
    Q_TituloPagarAnexos.close();
    Q_TituloPagarAnexos.paramByName("SEQUENCIAL_TITULO_PAGAR").setAsInteger(tela_.chave());
    Q_TituloPagarAnexos.open();
}

// Calls the open handler directly to set the other buttons, which also works with the query
// closed: they are then disabled.
void AbaOcorrenciasAnexos::tabAnexosShow(QObject*) {
    B_AdicionaAnexos->SetEnabled(true);
    AdicionaAnexo1->SetEnabled(true);
    Q_TituloPagarAnexosAfterOpen(Q_TituloPagarAnexos);
}

// Changing and deleting need a row, so their buttons and menu items follow whether the list is
// open and has one. The handlers test the same buttons, which makes this the place where an empty
// list is kept out.
void AbaOcorrenciasAnexos::Q_TituloPagarAnexosAfterOpen(db::Dataset& d) {
    const bool tem = d.active() && !d.isEmpty();
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{B_ModificaAnexos, B_ExcluiAnexos, ModificaAnexo1, ExcluiAnexo1})
        c->SetEnabled(tem);
}

void AbaOcorrenciasAnexos::B_AdicionaAnexosClick(QObject*) {
    if (!B_AdicionaAnexos->isEnabled()) return;
    db::Query& t = tela_.titulo();
    // Unlike changing an attachment, adding one requires the title to be in insert or edit.
    if (!t.inEditMode()) return;
    // The attachment needs its title's key.
    if (t.state() == db::DatasetState::Insert) {
        tela_.grava();
        t.edit();
    }
    // Checked after the save above, so that a list opened here uses the key of the title just
    // stored.
    if (!Q_TituloPagarAnexos.active()) reabreAnexos();
    F_Titulo_Pagar_Detalhe_Anexos->NovoRegistro(Q_TituloPagarAnexos);
    // Puts the title back into edit whatever state the attachment's save left it in; the reload
    // then shows the list as the database has it.
    t.edit();
    reabreAnexos();
}

// Also reached by double click and by the menu; the enabled test stops it when there is no row to
// change.
void AbaOcorrenciasAnexos::B_ModificaAnexosClick(QObject*) {
    if (!B_ModificaAnexos->isEnabled()) return;
    db::Query& t = tela_.titulo();
    if (t.state() == db::DatasetState::Insert) {
        tela_.grava();
        t.edit();
    }
    F_Titulo_Pagar_Detalhe_Anexos->AlteraRegistro(Q_TituloPagarAnexos);
}

void AbaOcorrenciasAnexos::B_ExcluiAnexosClick(QObject*) {
    if (!B_ExcluiAnexos->isEnabled()) return;
    F_Titulo_Pagar_Detalhe_Anexos->ExcluiRegistro(Q_TituloPagarAnexos, true, ui::mrNone);
    // Besides refreshing the rows, the reload raises afterOpen, which disables changing and
    // deleting once the last attachment is gone.
    reabreAnexos();
}

void AbaOcorrenciasAnexos::cxGridAnexosDBTVDblClick(QObject* sender) { B_ModificaAnexosClick(sender); }

// Gives the new row its key at once, because gravaArquivoAnexo later finds the row by that key to
// store the file.
void AbaOcorrenciasAnexos::Q_TituloPagarAnexosAfterInsert(db::Dataset& d) {
    d.fieldByName("ID_TITULO_PAGAR_ANEXOS").setAsInteger(ProximoValorSequencia("KORVA_FIN.SQ_TITULO_PAGAR_ANEXOS"));
    d.fieldByName("SEQUENCIAL_TITULO_PAGAR").setAsInteger(tela_.chave());
}

// Refuses the row before it enters the cache, so the entry form's save does not meet an attachment
// whose name or description breaks the rules.
void AbaOcorrenciasAnexos::Q_TituloPagarAnexosBeforePost(db::Dataset& d) {
    if (auto r = oc::recusaAnexo(d.fieldByName("NOME_ARQUIVO").asString(), d.fieldByName("DESCRICAO").asString())) {
        mostra(*r);
        db::silentAbort();
    }
}

// The row goes to the database with the entry screen's save, and its file right after it, in the
// same transaction (gravaArquivoAnexo), so that a row is never saved without the file it names.
void AbaOcorrenciasAnexos::Q_TituloPagarAnexosAfterPost(db::Dataset&) {}

// Called from the attachment form's OnCommit, once the row is in the database and before the
// transaction ends. The dataset must still be on the saved row, since its key says where the bytes
// go.
void AbaOcorrenciasAnexos::gravaArquivoAnexo() {
    TF_Titulo_Pagar_Detalhe_Anexos* f = F_Titulo_Pagar_Detalhe_Anexos;
    // With no file chosen the update is skipped, so changing just the description keeps the
    // content already stored.
    if (!f || f->arquivoAnexado.isEmpty()) return;
    QFile arquivo(f->arquivoAnexado);
    // An unreadable file raises an exception instead of returning, so the save under way cannot
    // end as if the file had been stored.
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error("Não foi possível ler o arquivo '" + f->arquivoAnexado.toStdString() +
                                 "': " + arquivo.errorString().toStdString());
    // The whole file is held in memory, and then copied into the blob, so a large attachment needs
    // about twice its size for a moment.
    const QByteArray conteudo = arquivo.readAll();
    db::Query q(DataBase());
    q.setSql(kArquivoSql);
    q.paramByName("ARQUIVO").setValue(text::Variant(text::Blob(conteudo.begin(), conteudo.end())));
    q.paramByName("ID").setValue(Q_TituloPagarAnexos.fieldByName("ID_TITULO_PAGAR_ANEXOS").value());
    q.execSql();
}

// Opens the stored document of the current row, found by its key and not by the file name shown in
// the link, since two attachments may have the same name.
void AbaOcorrenciasAnexos::cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(QObject*) {
    if (!Q_TituloPagarAnexos.active() || Q_TituloPagarAnexos.isEmpty()) return;
    payables::abreAnexoGravado(payables::OrigemAnexo::Titulo,
                               Q_TituloPagarAnexos.fieldByName("ID_TITULO_PAGAR_ANEXOS").value());
}

}  // namespace payables
