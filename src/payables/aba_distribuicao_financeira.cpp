/*
 * Drives a payable title's cost distribution: it edits the cost rows through a cached query, shows
 * what is left to distribute, and generates rows from an incoming invoice or a distribution table.
 * monta has to run first, because it creates the controls and ties query events and clicks to the
 * methods. An insert fills the key and a proposed value, the before-post check can abort the row,
 * and the after-post asks for the invoice generation, which waits behind a pending flag while a
 * save is under way. The title's query, key and saves are reached through tela_, held by
 * reference, so that object must outlive this one. Both server-side generations commit by
 * themselves, and the cost rows are read again after them.
 */
#include "aba_distribuicao_financeira.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "U_Titulo_Pagar_Detalhe_Custo.h"
#include "custo_regras.h"
#include "forms/C_PesquisaGlobal5.h"
#include "platform/text/format.h"
#include "platform/text/rounding.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

namespace payables {

namespace {

using ui::grid_table::Kind;

// The outer joins keep a row that has no cost object or history, while the inner join on EMPENHO
// leaves out a row without a matching code. The CASE is needed because Oracle concatenates null as
// empty text: a row without a cost object would otherwise show "() ".
const char* const kCustoTituloPagarSql = R"(SELECT /*PRG #4044*/ C.ID_CUSTO_TITULO_PAGAR, C.SEQUENCIAL_TITULO_PAGAR,
       C.CODIGO_OBJETO_CUSTO, C.VALOR, C.CODIGO_EMPENHO, C.ORIGEM, C.OBSERVACAO, C.ID_HISTORICO,
       CASE WHEN C.CODIGO_OBJETO_CUSTO IS NULL THEN NULL
            ELSE '(' || TRIM(O.CODIGO_OBJETO_CUSTO) || ') ' || TRIM(O.DESCRICAO) END DESCRICAO_OBJETO_CUSTO,
       '(' || TRIM(E.CODIGO_EMPENHO) || ') ' || TRIM(E.DESCRICAO) DESCRICAO_EMPENHO,
       H.CODIGO_HISTORICO, H.DESCRICAO DESCRICAO_HISTORICO
  FROM KORVA_FIN.CUSTO_TITULO_PAGAR C
  JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO
  LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO
  LEFT JOIN KORVA_FIS.HISTORICO H ON H.ID_HISTORICO = C.ID_HISTORICO
 WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
 ORDER BY C.CODIGO_OBJETO_CUSTO)";
// An empty value is stored as 0 here, whereas the update below writes VALOR as it stands, null
// included. ORIGEM is read by the select but set by neither statement.
const char* const kCustoInsertSql =
    "INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR, "
    "ID_CUSTO_TITULO_PAGAR, OBSERVACAO, ID_HISTORICO) VALUES (:SEQUENCIAL_TITULO_PAGAR, :CODIGO_OBJETO_CUSTO, "
    ":CODIGO_EMPENHO, NVL(:VALOR, 0), :ID_CUSTO_TITULO_PAGAR, :OBSERVACAO, :ID_HISTORICO)";
// The row is found by the key's current value, not by an OLD_ one as in the delete, so the key
// must not change while a row is edited.
const char* const kCustoModifySql =
    "UPDATE KORVA_FIN.CUSTO_TITULO_PAGAR SET SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, "
    "CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO = :CODIGO_EMPENHO, VALOR = :VALOR, "
    "OBSERVACAO = :OBSERVACAO, ID_HISTORICO = :ID_HISTORICO WHERE ID_CUSTO_TITULO_PAGAR = :ID_CUSTO_TITULO_PAGAR";
const char* const kCustoDeleteSql =
    "DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR";
// No row while the title has no stored cost rows.
const char* const kTotalCustoSql =
    R"(SELECT /*PRG #4044*/ SUM(C.VALOR) VALOR_DISTRIBUIDO, T.VALOR - SUM(C.VALOR) A_DISTRIBUIR
  FROM KORVA_FIN.CUSTO_TITULO_PAGAR C, KORVA_FIN.TITULO_PAGAR T
 WHERE T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR
   AND C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
 GROUP BY T.VALOR)";

const char* const kEspecieRateioSql =
    "SELECT /*PRG #4044*/ OBRIGATORIO_RATEIO_CUSTO_PAGAR FROM KORVA_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = "
    ":CODIGO_ESPECIE";
// With no GROUP BY this yields exactly one row even for a title without cost rows: SOMA is then
// null and QTDE 0. Callers therefore read the fields without testing for an empty result, but must
// test SOMA for null.
const char* const kSomaCustoSql =
    "SELECT /*PRG #4044*/ SUM(VALOR) SOMA, COUNT(1) QTDE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE "
    "SEQUENCIAL_TITULO_PAGAR = :CHAVE";
const char* const kValorGravadoSql =
    "SELECT /*PRG #4044*/ VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE";
const char* const kDireitosDistribuicaoSql =
    "SELECT /*PRG #4044*/ PERMITE_EXCLUIR_DISTRIB_FIN, ALTERAR_DISTRIBUICAO FROM KORVA_RH.FUNCIONARIO WHERE "
    "USERNAME = :USUARIO";
const char* const kGravaValorSql =
    "UPDATE /*PRG #4044*/ KORVA_FIN.TITULO_PAGAR SET VALOR = :VALOR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE";
// The block ends in COMMIT, which also commits whatever the session has open. Run in the middle of
// a save, it would make a half-done save permanent; GeraCustoTituloPagar holds it back for that
// reason.
const char* const kGeraCustoNotaSql =
    "BEGIN KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA, "
    ":SEQUENCIAL_TITULO_PAGAR, :DATA_VENCIMENTO); COMMIT; END;";
// This block commits too, so the title is saved before it is run and a later rollback cannot undo
// the included rows.
const char* const kIncluiTabelaSql =
    "BEGIN korva_ger.pkg_tabela_rateio_item.incluir_custo_titulo_pagar(:p_id_tabela_rateio, "
    ":p_sequencial_titulo_pagar); COMMIT; END;";
const char* const kTabelasRateioSql =
    "SELECT /*PRG #4044*/ t.id_tabela_rateio \"Tabela\", t.descricao \"Descrição\" FROM korva_ger.tabela_rateio t";

ui::MsgType caixa(custo::Caixa c) {
    switch (c) {
    case custo::Caixa::Aviso: return ui::MsgType::Warning;
    case custo::Caixa::Erro: return ui::MsgType::Error;
    case custo::Caixa::Informacao: return ui::MsgType::Information;
    }
    // Reached by a value that matches no case above; the message then still appears, as a warning.
    return ui::MsgType::Warning;
}

// Compares the field with the value it had before the pending change: 100 loaded and 120 typed
// gives true, and typing 100 again gives false.
bool valorMudou(const db::Query& t) {
    const db::Field& v = t.fieldByName("VALOR");
    return !(v.value() == v.oldValue());
}

// A missing setting counts as off, and so does text other than exactly "1", such as "S" or "01".
bool configuracaoUm(const char* coluna) {
    const text::Variant v = LeConfiguracao(coluna);
    return !v.isNull() && v.toString() == "1";
}

ui::SpeedButton* botao(QWidget* parent, QHBoxLayout* row, const char* name, const char* caption) {
    auto* b = new ui::SpeedButton(parent, name, QString::fromUtf8(caption));
    row->addWidget(b);
    return b;
}

}  // namespace

AbaDistribuicaoFinanceira::AbaDistribuicaoFinanceira(const TelaTitulo& tela) : tela_(tela) {}

// Call it once, before any other method: the control pointers are null until then, and Qt refuses
// a second layout on the same tab sheet.
void AbaDistribuicaoFinanceira::monta(ui::TabSheet* TabSheet2, const Menu& menu) {
    Q_Custo_Titulo_Pagar.setName("Q_Custo_Titulo_Pagar");
    DS_Custo_Titulo_Pagar = new ui::DataSource(tela_.dono, "DS_Custo_Titulo_Pagar", &Q_Custo_Titulo_Pagar);
    Q_Total_Custo.setName("Q_Total_Custo");
    auto* custo = new QVBoxLayout(TabSheet2);
    custo->setContentsMargins(4, 4, 4, 4);
    auto* botoesCusto = new QHBoxLayout;
    b_adiciona = botao(TabSheet2, botoesCusto, "b_adiciona", "A&diciona");
    b_modifica = botao(TabSheet2, botoesCusto, "b_modifica", "M&odifica");
    b_exclui = botao(TabSheet2, botoesCusto, "b_exclui", "E&xclui");
    botoesCusto->addStretch(1);
    custo->addLayout(botoesCusto);
    DBGrid2 = new ui::DBGrid(TabSheet2, "DBGrid2");
    DBGrid2->setDataSource(DS_Custo_Titulo_Pagar);
    DBGrid2->SetReadOnly(true);
    custo->addWidget(DBGrid2, 1);
    // The menu's shortcuts act only while the grid or one of its children has the focus, so they
    // do not fire from the title's other fields.
    menu.menu->setShortcutTarget(DBGrid2, Qt::WidgetWithChildrenShortcut);
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu pointer is copied into the closure because the Menu parameter is a reference that
    // may be gone when the click comes. The point arrives in viewport coordinates and popup wants
    // global ones, hence the mapping.
    QObject::connect(DBGrid2, &QWidget::customContextMenuRequested, menu.menu,
                     [this, m = menu.menu](const QPoint& p) { m->popup(DBGrid2->viewport()->mapToGlobal(p)); });

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new ui::Label(TabSheet2, "Label47", QStringLiteral("A Distribuir")));
    DBText12 = new ui::Label(TabSheet2, "DBText12", {});
    DBText12->setMinimumWidth(120);
    rodape->addWidget(DBText12);
    Panel12 = new ui::Panel(TabSheet2, "Panel12");
    auto* tabela = new QGridLayout(Panel12);
    tabela->setContentsMargins(0, 0, 0, 0);
    using ui::grid_table::fill;
    // This call fills the members Edit2, SpeedButton4 and lblTabelaRateio with the controls it
    // makes, so the code that dereferences them has to come after it.
    fill(*tabela, Panel12, nullptr,
         {
             {Kind::Label, "Label48", "Tabela", 0, 0},
             {Kind::Own, "Edit2", "", 0, 1, 1, Edit2, {}, [](QWidget* p, const char* n) { return new ui::Edit(p, n); }},
             {Kind::Button, "SpeedButton4", "", 0, 2, 1, SpeedButton4},
             {Kind::Label, "lblTabelaRateio", "", 0, 3, 1, lblTabelaRateio},
         });
    SpeedButton5 = new ui::SpeedButton(Panel12, "SpeedButton5", QStringLiteral("Incluir"));
    SpeedButton5->setHint(QStringLiteral("Inclui a Distribuição Financeira da tabela"));
    tabela->addWidget(SpeedButton5, 0, 4);
    tabela->setColumnStretch(3, 1);
    rodape->addWidget(Panel12, 1);
    custo->addLayout(rodape);

    Q_Custo_Titulo_Pagar.setDatabase(DataBase());
    Q_Custo_Titulo_Pagar.setSql(kCustoTituloPagarSql);
    // With cached updates a posted row stays in memory until the updates are applied through the
    // three statements below. Totals read by SQL do not see it before that.
    Q_Custo_Titulo_Pagar.setCachedUpdates(true);
    Upd_Custo_Titulo_Pagar.insertSql().setText(kCustoInsertSql);
    Upd_Custo_Titulo_Pagar.modifySql().setText(kCustoModifySql);
    Upd_Custo_Titulo_Pagar.deleteSql().setText(kCustoDeleteSql);
    Q_Custo_Titulo_Pagar.setUpdateObject(&Upd_Custo_Titulo_Pagar);
    // The handlers are attached before the query is first opened, so that the first opening
    // already formats the value and reads the totals.
    auto& ev = Q_Custo_Titulo_Pagar.events;
    ev.afterOpen = [this](db::Dataset& d) { Q_Custo_Titulo_PagarAfterOpen(d); };
    ev.afterInsert = [this](db::Dataset& d) { Q_Custo_Titulo_PagarAfterInsert(d); };
    ev.beforePost = [this](db::Dataset& d) { Q_Custo_Titulo_PagarBeforePost(d); };
    ev.afterPost = [this](db::Dataset& d) { Q_Custo_Titulo_PagarAfterPost(d); };
    ev.beforeDelete = [this](db::Dataset& d) { Q_Custo_Titulo_PagarBeforeDelete(d); };
    ev.afterScroll = [this](db::Dataset& d) { Q_Custo_Titulo_PagarAfterScroll(d); };
    Q_Total_Custo.setDatabase(DataBase());
    Q_Total_Custo.setSql(kTotalCustoSql);
    Q_Total_Custo.events.afterOpen = [this](db::Dataset& d) { Q_Total_CustoAfterOpen(d); };
    DS_Total_Custo = new ui::DataSource(tela_.dono, "DS_Total_Custo", &Q_Total_Custo);

    using T = AbaDistribuicaoFinanceira;
    // Turns a member function into a click handler. The inner closure copies this and the method
    // pointer, so it stays valid after monta returns, as long as this object lives.
    auto on = [this](void (T::*h)(QObject*)) { return [this, h](QObject* s) { (this->*h)(s); }; };
    b_adiciona->OnClick = on(&T::b_adicionaClick);
    b_modifica->OnClick = on(&T::b_modificaClick);
    b_exclui->OnClick = on(&T::b_excluiClick);
    menu.adiciona->OnClick = on(&T::b_adicionaClick);
    menu.modifica->OnClick = on(&T::b_modificaClick);
    menu.exclui->OnClick = on(&T::b_excluiClick);
    DBGrid2->OnDblClick = on(&T::DBGrid2DblClick);
    SpeedButton4->OnClick = on(&T::SpeedButton4Click);
    SpeedButton5->OnClick = on(&T::SpeedButton5Click);
    ui::bindSearchKey(*Edit2, *SpeedButton4);
    Edit2->OnExit = [this](QObject*) { mostraTabelaRateio(); };
}

// tituloColunaCusto is copied into the column here; after changing it, call this again or the grid
// keeps the old heading.
void AbaDistribuicaoFinanceira::mostraColunasCusto() {
    DBGrid2->setColumns({
        ui::GridColumn{"DESCRICAO_OBJETO_CUSTO", QStringLiteral("Objeto Custo"), 220},
        ui::GridColumn{"VALOR", QStringLiteral("Valor")},
        ui::GridColumn{"DESCRICAO_EMPENHO", QString::fromStdString(tituloColunaCusto), 260},
        ui::GridColumn{"DESCRICAO_HISTORICO", QStringLiteral("Histórico"), 200},
        ui::GridColumn{"OBSERVACAO", QStringLiteral("Observação"), 200},
    });
}

// The close comes first so that the open runs the select with the title's present key. The key
// travels as a double, which is exact for whole numbers up to 2^53.
void AbaDistribuicaoFinanceira::AbreCustos() {
    Q_Custo_Titulo_Pagar.close();
    Q_Custo_Titulo_Pagar.paramByName("SEQUENCIAL_TITULO_PAGAR").setValue(static_cast<double>(tela_.chave()));
    Q_Custo_Titulo_Pagar.open();
}

void AbaDistribuicaoFinanceira::AbreTotalCusto() {
    Q_Total_Custo.close();
    Q_Total_Custo.paramByName("SEQUENCIAL_TITULO_PAGAR").setValue(static_cast<double>(tela_.chave()));
    Q_Total_Custo.open();
}

void AbaDistribuicaoFinanceira::Q_Custo_Titulo_PagarAfterOpen(db::Dataset& ds) {
    ds.fieldByName("VALOR").setDisplayFormat("##,###,##0.00");
}

void AbaDistribuicaoFinanceira::Q_Custo_Titulo_PagarAfterInsert(db::Dataset& ds) {
    // A new row that cannot take its key is taken away again.
    try {
        // The key is taken now rather than by the insert statement, because the update and delete
        // statements find the row by it.
        ds.fieldByName("ID_CUSTO_TITULO_PAGAR").setAsInteger(ProximoValorSequencia("KORVA_FIN.SQ_CUSTO_TITULO_PAGAR"));
        ds.fieldByName("SEQUENCIAL_TITULO_PAGAR").setAsInteger(tela_.chave());
        AbreTotalCusto();
        // The totals were just read again, so the proposal starts from the stored rows. For a
        // title of 1000 with 600 stored, valorProposto receives 400 and 1000; with no stored rows
        // it receives no remainder and 1000.
        ds.fieldByName("VALOR").setValue(custo::valorProposto(
            Q_Total_Custo.isEmpty() ? std::nullopt : std::optional(Q_Total_Custo.fieldByName("A_DISTRIBUIR").value()),
            tela_.titulo().fieldByName("VALOR").value()));
    } catch (...) {
        ds.cancel();
        throw;
    }
}

// Moving to another row reads the totals again, so the remainder on screen follows rows stored
// since the last reading.
void AbaDistribuicaoFinanceira::Q_Custo_Titulo_PagarAfterScroll(db::Dataset&) { AbreTotalCusto(); }

void AbaDistribuicaoFinanceira::Q_Total_CustoAfterOpen(db::Dataset& ds) {
    const std::string mascara = tela_.titulo().findField("MASCARA") ? tela_.titulo().fieldByName("MASCARA").asString() : "";
    for (const char* c : {"VALOR_DISTRIBUIDO", "A_DISTRIBUIR"}) ds.fieldByName(c).setDisplayFormat(mascara);
    // An empty total means that no cost row is stored, so the whole title is still to distribute.
    // A title of 500 shows 500, and 300 once a row of 200 is stored.
    const db::Field& valor = ds.isEmpty() ? tela_.titulo().fieldByName("VALOR") : ds.fieldByName("A_DISTRIBUIR");
    // A null amount gives an empty label rather than zero. Without a mask in the title's query the
    // text falls back to two decimals.
    const QString texto = QString::fromStdString(
        valor.isNull() ? std::string()
                       : text::formatFloat(mascara.empty() ? "##,###,##0.00" : mascara, valor.asFloat()));
    DBText12->setText(texto);
    // The entry screen shows the same remainder; it may not exist yet, so its pointer is tested.
    if (F_Titulo_Pagar_Detalhe_Custo) F_Titulo_Pagar_Detalhe_Custo->DBText12->setText(texto);
}

// Takes the values from the title's current record, edits not yet saved included, so the rules
// judge what the user sees. The title counts as settled once DATA_BAIXA is filled.
custo::Titulo AbaDistribuicaoFinanceira::tituloCusto() const {
    db::Query& t = tela_.titulo();
    custo::Titulo c;
    c.chave = t.fieldByName("SEQUENCIAL_TITULO_PAGAR").value();
    c.empresa = t.fieldByName("CODIGO_EMPRESA").value();
    c.empresaLocal = t.fieldByName("CODIGO_EMPRESA_LOCAL").value();
    c.nota = t.fieldByName("SEQUENCIAL_NOTA_ENTRADA").value();
    c.fornecedor = t.fieldByName("CODIGO_FORNECEDOR").value();
    c.dataVencimento = t.fieldByName("DATA_VENCIMENTO").value();
    c.dataEmissao = t.fieldByName("DATA_EMISSAO").value();
    c.numero = t.fieldByName("NUMERO_TITULO").asString();
    c.origem = t.fieldByName("ORIGEM").asString();
    c.baixado = !t.fieldByName("DATA_BAIXA").isNull();
    return c;
}

void AbaDistribuicaoFinanceira::Q_Custo_Titulo_PagarBeforePost(db::Dataset& ds) {
    // A save of this row starts with nothing waiting from an earlier one.
    geracaoPendente_ = false;
    custo::Contexto c;
    c.unificado = tela_.planoContasUnificado() != 0;
    c.metodoC = LeConfiguracao("CALCULO_FATURAMENTO").toString() == "METODO_C";
    c.usuario = UsuarioBanco();
    // While the entry screen exists, its chart and account take part in the check. The callback
    // must run verifica_conta_contabil before ContaAtual, since the account is read after that
    // check. It holds a bare pointer to the screen, so the context must not be kept beyond this
    // call.
    if (TF_Titulo_Pagar_Detalhe_Custo* e = F_Titulo_Pagar_Detalhe_Custo) {
        c.unificadoEntrada = e->plano_contas_unificado == 1;
        c.conta = e->ContaAtual();
        c.verificaConta = [e](const text::Variant& empenho) {
            e->verifica_conta_contabil(empenho);
            return e->ContaAtual();
        };
    }
    const std::optional<custo::Recusa> r = custo::verificaLinha(ds, tituloCusto(), c);
    if (!r) return;
    ui::MessageDlg(QString::fromStdString(r->mensagem), caixa(r->caixa), ui::Buttons::Ok);
    // The abort stops the post without a second message, the refusal having just been shown.
    db::silentAbort();
}

void AbaDistribuicaoFinanceira::Q_Custo_Titulo_PagarAfterPost(db::Dataset&) { GeraCustoTituloPagar(); }

void AbaDistribuicaoFinanceira::Q_Custo_Titulo_PagarBeforeDelete(db::Dataset&) {
    // The check depends on the title alone, not on the row being deleted.
    if (const std::optional<custo::Recusa> r = custo::verificaExclusao(tituloCusto())) {
        ui::MessageDlg(QString::fromStdString(r->mensagem), caixa(r->caixa), ui::Buttons::Ok);
        db::silentAbort();
    }
}

bool AbaDistribuicaoFinanceira::VerificaPermissaoDistribuicao(int acao) {
    db::Query& t = tela_.titulo();
    custo::Permissao p;
    // A user with no FUNCIONARIO row leaves p.funcionario unset, which is distinct from an
    // employee who has both rights off; recusaPermissao receives that difference.
    if (auto q = AbreConsulta(kDireitosDistribuicaoSql, {{"USUARIO", text::Variant(UsuarioBanco())}}); !q->isEmpty()) {
        auto ligado = [&](const char* nome) {
            const db::Field& f = q->fieldByName(nome);
            return !f.isNull() && f.asFloat() != 0;
        };
        p.funcionario = custo::Funcionario{ligado("PERMITE_EXCLUIR_DISTRIB_FIN"), ligado("ALTERAR_DISTRIBUICAO")};
    }
    p.aprovacaoPagamento = configuracaoUm("APROVACAO_PAGAMENTO");
    p.situacaoAprovacao = t.fieldByName("SITUACAO_APROVACAO").asString();
    p.origem = t.fieldByName("ORIGEM").asString();
    // The number is cast unchecked, so acao must be 0, 1 or 2. A refusal leaves through the abort
    // and never as false, which is why some callers ignore the result.
    if (const auto r = custo::recusaPermissao(static_cast<custo::Acao>(acao), p)) {
        ui::MessageDlg(QString::fromStdString(*r), ui::MsgType::Information, ui::Buttons::Ok);
        db::silentAbort();
    }
    return true;
}

// Passes at once on the read-only display, without a title, for a zero value, or for a kind of
// title that does not require the distribution. Otherwise stored rows are compared with the title:
// with 300 in the title and rows of 100 and 150, recusaRateio receives 300 and 250. Cached rows
// must be applied before the call, or they are not counted.
bool AbaDistribuicaoFinanceira::Verifica_Rateio() {
    if (!tela_.emEntrada() || !tela_.linha()) return true;
    db::Query& t = tela_.titulo();
    custo::Rateio r;
    r.ativaOuDesativa = tela_.emEntrada();
    r.valor = t.fieldByName("VALOR").asFloat();
    if (r.valor == 0) return true;
    auto especie = AbreConsulta(kEspecieRateioSql, {{"CODIGO_ESPECIE", t.fieldByName("CODIGO_ESPECIE").value()}});
    r.obrigatorio = !especie->isEmpty() && especie->fieldByName("OBRIGATORIO_RATEIO_CUSTO_PAGAR").asFloat() == 1;
    if (!r.obrigatorio) return true;
    auto soma = AbreConsulta(kSomaCustoSql, {{"CHAVE", text::Variant(static_cast<double>(tela_.chave()))}});
    // SUM is null when there are no rows; r.soma then keeps its initial value.
    if (!soma->fieldByName("SOMA").isNull()) r.soma = soma->fieldByName("SOMA").asFloat();
    const std::optional<std::string> recusa = custo::recusaRateio(r);
    if (!recusa) return true;
    if (rateioRecusado) rateioRecusado();
    // A refused title goes back into edit mode before the message, so the user can correct it
    // right after closing the box.
    if (!t.inEditMode()) t.edit();
    ui::MessageDlg(QString::fromStdString(*recusa), ui::MsgType::Error, ui::Buttons::Ok);
    return false;
}

void AbaDistribuicaoFinanceira::GeraCustoTituloPagar() {
    // The flag stops a second generation from starting inside the first, whose steps leave the
    // value's field, save the title and reopen the rows.
    if (gerandoCusto_ || !tela_.linha()) return;
    // Asked for by an after-post: the save that posted has not applied or committed its rows yet.
    db::Database* base = DataBase();
    // One open transaction or one set of unapplied updates, on the title or on its cost rows, is
    // enough to postpone. The request is only remembered; geraCustoPendente has to be called after
    // the save to carry it out.
    if ((base && base->inTransaction()) || tela_.titulo().updatesPending() || Q_Custo_Titulo_Pagar.updatesPending()) {
        geracaoPendente_ = true;
        return;
    }
    geraCusto();
}

void AbaDistribuicaoFinanceira::geraCustoPendente() {
    if (!geracaoPendente_) return;
    // Cleared before the call because the call may postpone again and set it; clearing it
    // afterwards would lose that request.
    geracaoPendente_ = false;
    GeraCustoTituloPagar();
}

void AbaDistribuicaoFinanceira::geraCusto() {
    gerandoCusto_ = true;
    // Resets the flag on the early returns and on exceptions too. If it stayed set,
    // GeraCustoTituloPagar would return at once from then on.
    ui::ScopeExit fim{[this] { gerandoCusto_ = false; }};
    // The value's exit runs before its value is used (unless it is what asks).
    if (deixaValor) deixaValor();
    db::Query& t = tela_.titulo();
    // A title not stored yet has no key for the nota's rows: they come after its save.
    if (t.state() == db::DatasetState::Insert) return;
    const text::Variant k = static_cast<double>(tela_.chave());
    custo::Geracao g;
    g.temNota = !t.fieldByName("SEQUENCIAL_NOTA_ENTRADA").isNull();
    if (!g.temNota) return;
    g.semLinhas = AbreConsulta(kSomaCustoSql, {{"CHAVE", k}})->fieldByName("QTDE").asFloat() == 0;
    auto gravado = AbreConsulta(kValorGravadoSql, {{"CHAVE", k}});
    // A title with no stored value counts as changed. Otherwise the stored and current amounts go
    // through sameAmount: 100 stored and 120 on screen means changed.
    g.valorMudou = gravado->isEmpty() || gravado->fieldByName("VALOR").isNull() ||
                   !text::sameAmount(gravado->fieldByName("VALOR").asFloat(), t.fieldByName("VALOR").asFloat());
    const text::Variant desde = LeConfiguracao("DATA_SISTEMA_CUSTO_NE");
    if (!desde.isNull()) g.dataSistemaCustoNe = text::toFloat(desde);
    if (!t.fieldByName("DATA_EMISSAO").isNull()) g.dataEmissao = t.fieldByName("DATA_EMISSAO").asFloat();
    if (!custo::geraCustoDaNota(g)) return;
    // The read-only display works on the title as stored.
    if (tela_.emEntrada() && t.state() == db::DatasetState::Edit) {
        // The block below receives the keys and the due date but not the value, so an edited value
        // has to be written to the title first. The update goes directly to the table, ahead of
        // the title's own save.
        db::Query u(DataBase());
        u.setSql(kGravaValorSql);
        u.paramByName("VALOR").setValue(t.fieldByName("VALOR").value());
        u.paramByName("CHAVE").setValue(k);
        u.execSql();
        tela_.gravaSemTransacao();
    }
    db::Query bloco(DataBase());
    bloco.setSql(kGeraCustoNotaSql);
    bloco.paramByName("SEQUENCIAL_NOTA_ENTRADA").setValue(t.fieldByName("SEQUENCIAL_NOTA_ENTRADA").value());
    bloco.paramByName("SEQUENCIAL_TITULO_PAGAR").setValue(k);
    bloco.paramByName("DATA_VENCIMENTO").setValue(t.fieldByName("DATA_VENCIMENTO").value());
    bloco.execSql();
    // The server made the rows, so the open query does not hold them until it is read again.
    AbreCustos();
}

void AbaDistribuicaoFinanceira::b_adicionaClick(QObject*) {
    VerificaPermissaoDistribuicao(0);
    db::Query& t = tela_.titulo();
    // A title that is neither being edited nor changed in value only enters edit mode. In the
    // other cases it is saved first, so a new title is stored before cost rows are added to it,
    // and is then put back into edit mode.
    if (!t.inEditMode() && !valorMudou(t)) {
        t.edit();
    } else {
        tela_.gravaSemTransacao();
        t.edit();
    }
    if (F_Titulo_Pagar_Detalhe_Custo) {
        if (!Q_Custo_Titulo_Pagar.active()) AbreCustos();
        F_Titulo_Pagar_Detalhe_Custo->NovoRegistro(Q_Custo_Titulo_Pagar);
    }
    // Entering the row may have ended the title's edit, so the state is tested again.
    if (!t.inEditMode()) t.edit();
    // Called without a test, unlike deixaValor and rateioRecusado: the owner must set it before
    // the button can be used, since an empty std::function throws.
    desabilitaOrigemAvulso();
}

void AbaDistribuicaoFinanceira::b_modificaClick(QObject*) {
    // The button's state is tested here because the menu item and the grid's double click also
    // arrive at this method, without passing through the button.
    if (!VerificaPermissaoDistribuicao(1) || !b_modifica->isEnabled()) return;
    if (!Q_Custo_Titulo_Pagar.active() || Q_Custo_Titulo_Pagar.isEmpty() || !F_Titulo_Pagar_Detalhe_Custo) return;
    db::Query& t = tela_.titulo();
    // A new title or a changed value is saved before the row is altered, because the remainder is
    // computed from the stored title. After 100 becomes 120, the entry screen must count against
    // 120.
    if (t.state() == db::DatasetState::Insert || valorMudou(t)) {
        tela_.gravaSemTransacao();
        Q_Custo_Titulo_Pagar.edit();
    }
    F_Titulo_Pagar_Detalhe_Custo->AlteraRegistro(Q_Custo_Titulo_Pagar);
}

void AbaDistribuicaoFinanceira::DBGrid2DblClick(QObject* sender) { b_modificaClick(sender); }

void AbaDistribuicaoFinanceira::b_excluiClick(QObject*) {
    VerificaPermissaoDistribuicao(2);
    if (!Q_Custo_Titulo_Pagar.active() || Q_Custo_Titulo_Pagar.isEmpty() || !F_Titulo_Pagar_Detalhe_Custo) return;
    F_Titulo_Pagar_Detalhe_Custo->ExcluiRegistro(Q_Custo_Titulo_Pagar);
    AbreTotalCusto();
    // With no stored rows left, the whole title value is missing; otherwise only a positive
    // remainder is reported. In a title of 500 with rows of 200 and 300, deleting the 300 warns of
    // 300, while a zero or negative remainder gives no warning.
    std::optional<double> faltam;
    if (Q_Total_Custo.isEmpty()) faltam = tela_.titulo().fieldByName("VALOR").asFloat();
    else if (const double a = Q_Total_Custo.fieldByName("A_DISTRIBUIR").asFloat(); a > 0) faltam = a;
    if (faltam)
        ui::MessageDlg(QString::fromStdString(custo::avisoFaltam(*faltam)), ui::MsgType::Warning, ui::Buttons::Ok);
}

// ------------------------------------------------------------------ the distribution table

void AbaDistribuicaoFinanceira::mostraTabelaRateio() {
    std::optional<std::int64_t> codigo;
    try {
        codigo = custo::codigoTabela(Edit2->text().toStdString());
    } catch (const text::ConversionError&) {
        // the label is left empty: the include reports the code when it is used
    }
    // An empty code, an unreadable one and one without a description all end in an empty label, so
    // an old description never stays beside a new code.
    const text::Variant descricao =
        codigo ? BuscaValor("KORVA_GER.TABELA_RATEIO", "DESCRICAO", "ID_TABELA_RATEIO", text::Variant(*codigo))
               : text::Variant();
    lblTabelaRateio->setText(QString::fromStdString(descricao.isNull() ? std::string() : descricao.toString()));
}

void AbaDistribuicaoFinanceira::SpeedButton4Click(QObject*) {
    ui::SetFocus(Edit2);
    const text::Variant v = PesquisaGlobal5().Open(kTabelasRateioSql, 1, "", pgWordSearch, 1, 2);
    // A null result means nothing was chosen; the code and its label stay as they were.
    if (v.isNull()) return;
    Edit2->setText(QString::fromStdString(v.toString()));
    // Called directly because the focus is on Edit2 and its exit handler runs only when the field
    // is left.
    mostraTabelaRateio();
}

void AbaDistribuicaoFinanceira::SpeedButton5Click(QObject*) {
    // Nothing is saved or asked before the code, the user's right and the nota's lock allow it.
    const std::optional<std::int64_t> tabela = custo::codigoTabela(Edit2->text().toStdString());
    if (!tabela) return;
    VerificaPermissaoDistribuicao(0);
    // The rule that forbids deleting cost rows also forbids including a table's rows.
    if (const std::optional<custo::Recusa> r = custo::verificaExclusao(tituloCusto())) {
        ui::MessageDlg(QString::fromStdString(r->mensagem), caixa(r->caixa), ui::Buttons::Ok);
        db::silentAbort();
    }
    db::Query& t = tela_.titulo();
    auto gravado = AbreConsulta(kValorGravadoSql, {{"CHAVE", text::Variant(static_cast<double>(tela_.chave()))}});
    const bool valorDiferente =
        gravado->isEmpty() || !(gravado->fieldByName("VALOR").value() == t.fieldByName("VALOR").value());
    // Saves a new title, one whose value differs from the stored one, or an unsettled one being
    // edited. A settled title in edit mode with its value unchanged goes on without a save.
    if (t.state() == db::DatasetState::Insert || valorDiferente ||
        (t.state() == db::DatasetState::Edit && t.fieldByName("DATA_BAIXA").isNull())) {
        tela_.grava();
        t.edit();
    }
    // Refreshes the label so that the question names the table of the code now in the field.
    mostraTabelaRateio();
    // The title may already have been saved at this point: answering no skips the inclusion but
    // does not undo that save.
    if (ui::MessageDlg(QString::fromStdString(custo::perguntaTabela(lblTabelaRateio->text().toStdString())),
                       ui::MsgType::Confirmation, ui::Buttons::YesNo) != ui::mrYes)
        return;
    db::Query bloco(DataBase());
    bloco.setSql(kIncluiTabelaSql);
    bloco.paramByName("p_id_tabela_rateio").setAsInteger(*tabela);
    bloco.paramByName("p_sequencial_titulo_pagar").setAsInteger(tela_.chave());
    bloco.execSql();
    AbreCustos();
}

}  // namespace payables
