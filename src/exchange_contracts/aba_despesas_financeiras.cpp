/*
 * Lists a contract's expense rows, lets the user add, change and delete them through a separate
 * editor, and shows the contract's totals above the grid. Q_MovimentoContrato holds the rows and
 * Q_ValidaValorMovimento the totals, which are reopened after each action. monta has to come
 * first, as it builds the widgets and handlers; cria then makes the editor,
 * AbreDespesasFinanceiras loads a contract, and libera takes the editor and queries down. Buttons,
 * menu items and the double click all end in IncluiDespesa, AlteraDespesa or ExcluiDespesa. The
 * editor calls back into this class for the expense total without the row being edited.
 */
#include "aba_despesas_financeiras.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

#include "U_ContratoCambioDetalheMovimento.h"
#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "barra_botoes.h"
#include "forms/C_Grid5Comum.h"
#include "platform/text/trim.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

namespace exchange_contracts {

namespace {

// The joins only add text and currency for display, and the statements below write back the
// movement's own columns. They are inner joins, so a movement whose account, index, CODIGO_EMPENHO
// or CODIGO_HISTORICO has no match does not appear.
const char* const kMovimentoContratoSql = R"(SELECT /*PRG# 7489*/ M.ID_CONTRATO_CAMBIO_MOVIMENTO, M.ID_CONTRATO_CAMBIO,
       M.SEQUENCIAL_CONTA_CORRENTE, M.CODIGO_EMPENHO, M.CODIGO_HISTORICO, M.DATA, M.VALOR, M.TIPO,
       CC.NUMERO_CONTA, CC.NOME NOME_CONTA_CORRENTE, I.CIFRA CIFRA_MOEDA_CONTA,
       E.DESCRICAO DESCRICAO_EMPENHO, H.DESCRICAO DESCRICAO_HISTORICO, H.CODIGO_ESPECIE_MOVIMENTO
  FROM KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO M
  JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE
  JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = CC.CODIGO_INDICE
  JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = M.CODIGO_EMPENHO
  JOIN KORVA_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = M.CODIGO_HISTORICO
 WHERE M.TIPO = :TIPO AND M.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO
 ORDER BY M.DATA, M.ID_CONTRATO_CAMBIO_MOVIMENTO)";

// ID_CONTRATO_CAMBIO is not in the SET list, so a change can never move a row to another contract.
const char* const kMovimentoContratoModifySql = R"(UPDATE /*PRG# 7489*/ KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO SET
  SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE,
  CODIGO_EMPENHO = :CODIGO_EMPENHO,
  CODIGO_HISTORICO = :CODIGO_HISTORICO,
  DATA = :DATA,
  VALOR = :VALOR,
  TIPO = :TIPO
WHERE ID_CONTRATO_CAMBIO_MOVIMENTO = :OLD_ID_CONTRATO_CAMBIO_MOVIMENTO)";

// The key is a bound value, not one made by the statement: Q_MovimentoContratoAfterInsert has to
// fill it before the row is written.
const char* const kMovimentoContratoInsertSql = R"(INSERT /*PRG# 7489*/ INTO KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO
  (ID_CONTRATO_CAMBIO_MOVIMENTO, ID_CONTRATO_CAMBIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPENHO, CODIGO_HISTORICO,
   DATA, VALOR, TIPO)
VALUES
  (:ID_CONTRATO_CAMBIO_MOVIMENTO, :ID_CONTRATO_CAMBIO, :SEQUENCIAL_CONTA_CORRENTE, :CODIGO_EMPENHO, :CODIGO_HISTORICO,
   :DATA, :VALOR, :TIPO))";

const char* const kMovimentoContratoDeleteSql = R"(DELETE /*PRG# 7489*/ FROM KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO
WHERE ID_CONTRATO_CAMBIO_MOVIMENTO = :OLD_ID_CONTRATO_CAMBIO_MOVIMENTO)";

// Rows in another currency than the contract's are divided by its rate; an empty or zero rate
// counts as 1, as in the contract list, so that no row drops out of a sum as a division by zero.
std::string somaEmMoedaDoContrato(const char* tipo) {
    // Builds the sum for one TIPO. Rows of another TIPO give null, which SUM skips, and the outer
    // NVL turns a sum over nothing into 0. With a rate of 5, a row of 300 in the contract's
    // currency and one of 1,000 in another give 300 + 200 = 500. Rounding is done once, on the
    // sum. The type is pasted into the statement as text, so pass only fixed literals such as the
    // two used below.
    return std::string("NVL(ROUND(SUM(CASE WHEN M.TIPO = '") + tipo +
           "' THEN CASE WHEN CC.CODIGO_INDICE = :MOEDA_CONTRATO THEN M.VALOR"
           " ELSE M.VALOR / NVL(NULLIF(:VALOR_CAMBIO, 0), 1) END END), 2), 0)";
}

// Only type M lowers the open value: a contract of 10,000 with 4,000 in M rows and 150 in D rows
// has 6,000 open. An aggregate without GROUP BY returns one row even when there are no movements,
// so the totals then read 0 and the open value is the whole contract. To leave out no row, pass 0
// and not null, since a comparison with null would drop all the rows.
const std::string kValidaValorMovimentoSql =
    "SELECT /*PRG# 7489*/ X.VALOR_MOEDA_CONTRATO, X.VALOR_DESPESA_CONTRATO,\n"
    "       :VALOR_CONTRATO - X.VALOR_MOEDA_CONTRATO VALOR_ABERTO\n"
    "  FROM (SELECT " +
    somaEmMoedaDoContrato("M") + " VALOR_MOEDA_CONTRATO,\n               " + somaEmMoedaDoContrato("D") +
    " VALOR_DESPESA_CONTRATO\n"
    "          FROM KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO M\n"
    "          JOIN KORVA_FIN.CONTA_CORRENTE CC\n"
    "            ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE\n"
    "         WHERE M.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO\n"
    "           AND M.ID_CONTRATO_CAMBIO_MOVIMENTO <> "
    ":ID_CONTRATO_CAMBIO_MOVIMENTO) X";

constexpr const char* kFormatoTotal = ",0.00";

// The enabled item of a grid's menu that a key runs, or none.
QAction* itemDaTecla(const QMenu* menu, int tecla, Qt::KeyboardModifiers mods) {
    // The keypad flag is removed so that a key on the numeric pad matches a shortcut defined
    // without it.
    mods &= ~Qt::KeypadModifier;
    for (QAction* a : menu->actions()) {
        const QKeySequence atalho = a->shortcut();
        // The check for an empty shortcut must stay before atalho[0], which needs at least one key
        // combination. Only the first combination is compared, so a shortcut of several strokes
        // would match on its first one.
        if (a->isEnabled() && !atalho.isEmpty() && ui::virtualKey(atalho[0].key()) == tecla &&
            atalho[0].keyboardModifiers() == mods)
            return a;
    }
    return nullptr;
}

// A grid's own menu goes before the screen's (Insert there adds a row, elsewhere it makes a new
// contract): its keys reach the grid as keys, and the grid runs the item.
class TeclasDoMenu : public QObject {
public:
    // The grid is the parent, so the filter is deleted with it and the caller may drop the
    // pointer.
    TeclasDoMenu(QWidget* grade, QMenu* menu) : QObject(grade), menu_(menu) { grade->installEventFilter(this); }

protected:
    // Qt sends ShortcutOverride to the focused widget before it looks for a matching shortcut.
    // Accepting it makes the key arrive as a normal key press, which the grid's OnKeyDown then
    // turns into the menu item. Keys that no enabled item uses are let through, so the screen's
    // shortcuts still work for them.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride || !menu_) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (!itemDaTecla(menu_, ui::virtualKey(k->key()), k->modifiers())) return false;
        e->accept();
        return true;
    }

private:
    // A guarded pointer, because the filter does not own the menu: it becomes null if the menu is
    // deleted first, and eventFilter tests for that.
    QPointer<QMenu> menu_;
};
constexpr const char* kCaptionDespesa = "Contrato Câmbio - Detalhes Despesa Financeira";
constexpr const char* kCaptionMovimento = "Contrato Câmbio - Detalhes Movimento Bancário";

}  // namespace

// Keeps a reference to the screen's interface and not a copy, so that object must outlive the tab.
AbaDespesasFinanceiras::AbaDespesasFinanceiras(const TelaContrato& tela) : tela_(tela) {}

// Does not delete the editor, since QPointer owns nothing; that is done in libera.
AbaDespesasFinanceiras::~AbaDespesasFinanceiras() = default;

// Runs without a database: it lays out the widgets, sets the statements and connects the handlers.
// The handlers keep a plain pointer to this object, so it must live as long as the widgets can
// still call them.
void AbaDespesasFinanceiras::monta(const Tela& tela) {
    using ui::grid_table::fill;
    using ui::grid_table::Kind;
    // Kept for Q_MovimentoContratoAfterInsert, which has to know whether this tab is the one on
    // show.
    paginas_ = tela.paginas;
    aba_ = tela.aba;
    ui::TabSheet* tsDespesasFinanceiras = tela.aba;
    ui::DataSource* DS_MainTable = tela.contrato;
    ui::PopupMenu* PopupMenu2 = tela.menu;
    DS_MovimentoContrato = new ui::DataSource(tela_.dono, "DS_MovimentoContrato", &Q_MovimentoContrato);
    DS_ValidaValorMovimento = new ui::DataSource(tela_.dono, "DS_ValidaValorMovimento", &Q_ValidaValorMovimento);

    // The cast is unchecked, so the tab must arrive with a QVBoxLayout already set.
    auto* aba = static_cast<QVBoxLayout*>(tsDespesasFinanceiras->layout());
    auto* totais = new QGridLayout;
    // The contract value comes from the contract's own row and the other three from the totals
    // query, hence two calls that fill one layout: captions in row 0, values in row 1.
    fill(*totais, tsDespesasFinanceiras, DS_MainTable,
         {
             {Kind::Label, "lblValorContrato", "Valor Contrato", 0, 0, 1, lblValorContrato},
             {Kind::ShownNum, "edtValorContrato", "VALOR_TOTAL", 1, 0, 1, edtValorContrato},
         });
    fill(*totais, tsDespesasFinanceiras, DS_ValidaValorMovimento,
         {
             {Kind::Label, "lblValorMovimentoBancario", "Valor Movimento Bancário", 0, 1, 1, lblValorMovimentoBancario},
             {Kind::ShownNum, "edtValorMovimentoBancario", "VALOR_MOEDA_CONTRATO", 1, 1, 1, edtValorMovimentoBancario},
             {Kind::Label, "lblValorDespesasFinanceiras", "Valor Despesas Financeiras", 0, 2, 1,
              lblValorDespesasFinanceiras},
             {Kind::ShownNum, "edtValorDespesasFinanceiras", "VALOR_DESPESA_CONTRATO", 1, 2, 1,
              edtValorDespesasFinanceiras},
             {Kind::Label, "lblValorAberto", "Valor Aberto", 0, 3, 1, lblValorAberto},
             {Kind::ShownNum, "edtValorAberto", "VALOR_ABERTO", 1, 3, 1, edtValorAberto},
         });
    aba->addLayout(totais);

    auto* botoes = new QGridLayout;
    fill(*botoes, tsDespesasFinanceiras, nullptr,
         {
             barra::rapido("b_AdicionaDespesa", "Adiciona", 0, 0, b_AdicionaDespesa),
             barra::rapido("b_AlteraDespesa", "Altera", 0, 1, b_AlteraDespesa),
             barra::rapido("b_ExcluirDespesa", "Exclui", 0, 2, b_ExcluirDespesa),
         });
    // The empty fourth column takes the spare width and keeps the three buttons together at the
    // left.
    botoes->setColumnStretch(3, 1);
    aba->addLayout(botoes);

    grdDespesasFinanceiras = new ui::DBGrid(tsDespesasFinanceiras, "grdDespesasFinanceiras");
    grdDespesasFinanceiras->setDataSource(DS_MovimentoContrato);
    grdDespesasFinanceiras->setColumns({
        ui::GridColumn{"NUMERO_CONTA", "Conta Corrente"},
        ui::GridColumn{"DATA", "Data"},
        ui::GridColumn{"DESCRICAO_HISTORICO", "Histórico", 280},
        // Wide enough for a sum of millions with its currency: "(R$) 1.470.621,51".
        ui::GridColumn{"VALOR", "Valor", 130, {}, kFormatoTotal},
    });
    grdDespesasFinanceiras->SetReadOnly(true);
    grdDespesasFinanceiras->setFooterSum("VALOR");
    aba->addWidget(grdDespesasFinanceiras, 1);
    // The base's child-grid menu: its shortcuts work while the grid has the focus.
    PopupMenu2->setShortcutTarget(grdDespesasFinanceiras, Qt::WidgetWithChildrenShortcut);
    grdDespesasFinanceiras->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the click in viewport coordinates, so the point is mapped from the
    // viewport; mapping it from the grid would shift the menu by the header and frame.
    QObject::connect(
        grdDespesasFinanceiras, &QWidget::customContextMenuRequested, PopupMenu2,
        [this, PopupMenu2](const QPoint& p) { PopupMenu2->popup(grdDespesasFinanceiras->viewport()->mapToGlobal(p)); });
    new TeclasDoMenu(grdDespesasFinanceiras, PopupMenu2);
    // Second half of the path begun in TeclasDoMenu. The key is set to 0 before the item runs, so
    // that the grid does not handle the same key as well.
    grdDespesasFinanceiras->OnKeyDown = [PopupMenu2](QObject*, int& tecla, Qt::KeyboardModifiers mods) {
        if (QAction* item = itemDaTecla(PopupMenu2, tecla, mods)) {
            tecla = 0;
            item->trigger();
        }
    };

    Q_MovimentoContrato.setName("Q_MovimentoContrato");
    Q_MovimentoContrato.setSql(kMovimentoContratoSql);
    // Posted rows stay in the cache until they are applied, and Upd_MovimentoContrato supplies the
    // statements for that.
    Q_MovimentoContrato.setCachedUpdates(true);
    Upd_MovimentoContrato.modifySql().setText(kMovimentoContratoModifySql);
    Upd_MovimentoContrato.insertSql().setText(kMovimentoContratoInsertSql);
    Upd_MovimentoContrato.deleteSql().setText(kMovimentoContratoDeleteSql);
    Q_MovimentoContrato.setUpdateObject(&Upd_MovimentoContrato);
    Q_MovimentoContrato.events.afterInsert = [this](db::Dataset& d) { Q_MovimentoContratoAfterInsert(d); };
    // The check before a post belongs to the editor. The pointer is tested because the editor
    // exists only between cria and libera.
    Q_MovimentoContrato.events.beforePost = [this](db::Dataset& d) {
        if (F_ContratoCambioDetalheMovimento) F_ContratoCambioDetalheMovimento->Q_MovimentoContratoBeforePost(d);
    };
    // A post can change the row's account and with it the currency symbol, so the footer is
    // formatted again.
    Q_MovimentoContrato.events.afterPost = [this](db::Dataset&) { FormataRodapeDespesas(); };

    Q_ValidaValorMovimento.setName("Q_ValidaValorMovimento");
    Q_ValidaValorMovimento.setSql(kValidaValorMovimentoSql);
    for (const char* total : {"VALOR_MOEDA_CONTRATO", "VALOR_DESPESA_CONTRATO", "VALOR_ABERTO"}) {
        db::FieldDef def(total, db::FieldClass::Float);
        def.displayFormat = kFormatoTotal;
        Q_ValidaValorMovimento.declareField(def);
    }

    // Turns a member function into a click handler. The inner lambda copies both this and the
    // member pointer, so the handlers stay valid after monta returns and the helper is gone.
    auto on = [this](void (AbaDespesasFinanceiras::*h)(QObject*)) { return [this, h](QObject* s) { (this->*h)(s); }; };
    b_AdicionaDespesa->OnClick = on(&AbaDespesasFinanceiras::b_AdicionaDespesaClick);
    b_AlteraDespesa->OnClick = on(&AbaDespesasFinanceiras::b_AlteraDespesaClick);
    b_ExcluirDespesa->OnClick = on(&AbaDespesasFinanceiras::b_ExcluirDespesaClick);
    tela.adiciona->OnClick = on(&AbaDespesasFinanceiras::Adiciona1Click);
    tela.modifica->OnClick = on(&AbaDespesasFinanceiras::Modifica1Click);
    tela.exclui->OnClick = on(&AbaDespesasFinanceiras::Exclui1Click);
    grdDespesasFinanceiras->OnDblClick = on(&AbaDespesasFinanceiras::grdDespesasFinanceirasDblClick);
}

void AbaDespesasFinanceiras::cria() {
    // There may be no connection yet; the methods that open the queries then set it themselves.
    if (db::Database* d = DataBase()) {
        Q_MovimentoContrato.setDatabase(d);
        Q_ValidaValorMovimento.setDatabase(d);
    }
    // The editor gets functions and not values, so it reads the contract's row and settings as
    // they are when it asks.
    F_ContratoCambioDetalheMovimento = ui::create<TF_ContratoCambioDetalheMovimento>(
        tela_.dono,
        ContratoDoMovimento{[this] { return tela_.linha(); }, [this] { return tela_.planoContasUnificado(); },
                            [this](const text::Variant& idMovimento) {
                                // Gives the expense total without the row being edited: with
                                // expenses of 100 and 50, asking for the row of 50 returns 100. It
                                // reopens the same query the tab's totals are bound to, so they
                                // leave that row out too until AtualizaTotalMovimento runs. That
                                // is why each action ends with that call.
                                AbreValidaValorMovimento(idMovimento);
                                return Q_ValidaValorMovimento.fieldByName("VALOR_DESPESA_CONTRATO").asFloat();
                            }});
}

void AbaDespesasFinanceiras::libera() {
    // The editor goes first: it reads these queries.
    if (F_ContratoCambioDetalheMovimento) ui::destroy(F_ContratoCambioDetalheMovimento);
    // The handlers are dropped before the close, so no dataset event can call back into this
    // object from here on.
    Q_MovimentoContrato.events = {};
    Q_MovimentoContrato.close();
    Q_ValidaValorMovimento.close();
}

// Currency, rate and contract value are taken from the screen's contract row at the moment of the
// call, so the totals have to be reopened when one of them changes.
void AbaDespesasFinanceiras::AbreValidaValorMovimento(const text::Variant& idMovimento) {
    Q_ValidaValorMovimento.close();
    if (!Q_ValidaValorMovimento.database()) Q_ValidaValorMovimento.setDatabase(DataBase());
    Q_ValidaValorMovimento.paramByName("MOEDA_CONTRATO").setValue(tela_.campo("MOEDA").value());
    Q_ValidaValorMovimento.paramByName("VALOR_CAMBIO").setValue(tela_.campo("VALOR_CAMBIO").value());
    Q_ValidaValorMovimento.paramByName("ID_CONTRATO_CAMBIO").setValue(tela_.chave());
    Q_ValidaValorMovimento.paramByName("VALOR_CONTRATO").setValue(tela_.campo("VALOR_TOTAL").value());
    Q_ValidaValorMovimento.paramByName("ID_CONTRATO_CAMBIO_MOVIMENTO").setValue(idMovimento);
    Q_ValidaValorMovimento.open();
}

void AbaDespesasFinanceiras::AtualizaTotalMovimento() { AbreValidaValorMovimento(0); }

// The expenses' sum in the footer is shown in the current row's account currency.
void AbaDespesasFinanceiras::FormataRodapeDespesas() {
    // The symbol is trimmed so that padding does not show: "R$ " gives the format "(R$) ,0.00".
    // Without rows there is no current account to read, and the symbol stays empty.
    const std::string cifra =
        Q_MovimentoContrato.isEmpty()
            ? std::string()
            : std::string(text::trim(Q_MovimentoContrato.fieldByName("CIFRA_MOEDA_CONTA").asString()));
    grdDespesasFinanceiras->setFooterFormat("VALOR", "(" + cifra + ") ,0.00");
}

void AbaDespesasFinanceiras::AbreDespesasFinanceiras() {
    Q_MovimentoContrato.close();
    if (!Q_MovimentoContrato.database()) Q_MovimentoContrato.setDatabase(DataBase());
    // Limits the grid and its footer sum to expenses; bank movements only count in the totals
    // above.
    Q_MovimentoContrato.paramByName("TIPO").setValue("D");
    Q_MovimentoContrato.paramByName("ID_CONTRATO_CAMBIO").setValue(tela_.chave());
    Q_MovimentoContrato.open();
    FormataRodapeDespesas();

    // The captions use the contract's currency, because the totals query converts to it. The
    // footer adds the rows as they are stored, so its symbol can differ from this one.
    const QString cifra = QString::fromStdString(tela_.campo("CIFRA").asString());
    lblValorContrato->setText("Valor Contrato (" + cifra + ")");
    lblValorMovimentoBancario->setText(QString("Valor Movimento Bancário (") + cifra + ")");
    lblValorDespesasFinanceiras->setText("Valor Despesas Financeiras (" + cifra + ")");
    lblValorAberto->setText("Valor Aberto (" + cifra + ")");
    AtualizaTotalMovimento();
}

// Runs for each row inserted in the query, before the editor's fields are filled in. It supplies
// the key, the contract and, on this tab, the type.
void AbaDespesasFinanceiras::Q_MovimentoContratoAfterInsert(db::Dataset& ds) {
    // A new row that cannot take its key is taken away again.
    try {
        ds.fieldByName("ID_CONTRATO_CAMBIO_MOVIMENTO")
            .setAsInteger(ProximoValorSequencia("korva_fin.sq_contrato_cambio_movimento"));
        ds.fieldByName("ID_CONTRATO_CAMBIO").setValue(tela_.chave());
        // The type is preset only while this tab is the active page; on another page it is left
        // unset here.
        if (paginas_ && paginas_->activePage() == aba_) ds.fieldByName("TIPO").setAsString("D");
    } catch (...) {
        // The error is passed on after the cancel, so the caller stops and does not go on to edit
        // a row that no longer exists.
        ds.cancel();
        throw;
    }
}

// Has to run before the editor is opened, as it sets both its title and the flag for its mode. It
// uses the editor without a test, so callers check the pointer first.
void AbaDespesasFinanceiras::preparaEditorDespesa(bool despesa) {
    F_ContratoCambioDetalheMovimento->setWindowTitle(QString::fromUtf8(despesa ? kCaptionDespesa : kCaptionMovimento));
    F_ContratoCambioDetalheMovimento->vDespesasFinanceiras = despesa;
}

// Each action does nothing in the view-only look (its buttons and menu items are disabled then,
// and a double click must not get past that) and stops before the contract is saved when the
// editor would refuse it anyway.
void AbaDespesasFinanceiras::IncluiDespesa(bool despesa) {
    // Adding does not ask for a current row, unlike the other two actions, so it also works on an
    // empty list.
    if (tela_.salvarBloqueado() || !F_ContratoCambioDetalheMovimento) return;
    if (grid5::readDenials(*DataBase()).noInsert) return;
    // Comes before the new row is made, because that row takes the contract's key from the screen
    // as soon as it is inserted.
    tela_.gravaAntes(regras::AcaoFilha::IncluiDespesa);
    // The editor inserts into this query, so it must be open, even when the action is started
    // before the tab has loaded its rows.
    if (!Q_MovimentoContrato.active()) AbreDespesasFinanceiras();
    preparaEditorDespesa(despesa);
    F_ContratoCambioDetalheMovimento->NovoRegistro(Q_MovimentoContrato);
    AtualizaTotalMovimento();
}

void AbaDespesasFinanceiras::AlteraDespesa(bool despesa) {
    // An empty list has no current row to edit. The test comes before gravaAntes, so a double
    // click on an empty grid does not save the contract for nothing.
    if (tela_.salvarBloqueado() || !F_ContratoCambioDetalheMovimento || Q_MovimentoContrato.isEmpty()) return;
    tela_.gravaAntes(regras::AcaoFilha::AlteraDespesa);
    preparaEditorDespesa(despesa);
    F_ContratoCambioDetalheMovimento->AlteraRegistro(Q_MovimentoContrato);
    AtualizaTotalMovimento();
}

void AbaDespesasFinanceiras::ExcluiDespesa() {
    if (tela_.salvarBloqueado() || !F_ContratoCambioDetalheMovimento || Q_MovimentoContrato.isEmpty()) return;
    // The right to delete is read before gravaAntes, so a refused deletion leaves the contract as
    // it was.
    if (grid5::readDenials(*DataBase()).noDelete) return;
    tela_.gravaAntes(regras::AcaoFilha::ExcluiDespesa);
    F_ContratoCambioDetalheMovimento->ExcluiRegistro(Q_MovimentoContrato, true, ui::mrNone);
    // Brings the totals back in line with the rows, including the one the editor's callback may
    // have left out.
    AtualizaTotalMovimento();
}

// The buttons pass true, which gives the editor the expense title and flag; deleting takes no
// mode, so button and menu item do the same there.
void AbaDespesasFinanceiras::b_AdicionaDespesaClick(QObject*) { IncluiDespesa(true); }
void AbaDespesasFinanceiras::b_AlteraDespesaClick(QObject*) { AlteraDespesa(true); }
void AbaDespesasFinanceiras::b_ExcluirDespesaClick(QObject*) { ExcluiDespesa(); }
// The context menu and the double click open the editor in bank-movement mode; the row stays an
// expense.
void AbaDespesasFinanceiras::Adiciona1Click(QObject*) { IncluiDespesa(false); }
void AbaDespesasFinanceiras::Modifica1Click(QObject*) { AlteraDespesa(false); }
void AbaDespesasFinanceiras::Exclui1Click(QObject*) { ExcluiDespesa(); }
void AbaDespesasFinanceiras::grdDespesasFinanceirasDblClick(QObject*) { AlteraDespesa(false); }

}  // namespace exchange_contracts
