/*
 * Edits the bank row of the list screen and, on tabs, the lists that depend on that bank. The
 * constructor binds the edits to the list's data source and builds the tabs; each showing reopens
 * the dependent lists for the current bank code. A change to statement histories or financial
 * products first passes the permission check, and an addition also saves a pending bank row,
 * because the new rows take their bank code from it. Products are written to the database as soon
 * as they are posted or deleted, and the cheque dialogs work on the same bank row.
 */
#include "U_Banco_Detalhe.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <string>
#include <utility>

#include "U_Banco.h"
#include "U_Banco_Detalhe_Extrato_Bancario.h"
#include "U_Datamodule_Library.h"
#include "U_Detalhe_Banco_Cheque_Ano.h"
#include "U_Detalhe_Banco_Cheque_Data.h"
#include "U_Detalhe_Banco_Cheque_Extenso.h"
#include "U_Detalhe_Banco_Cheque_Extenso2.h"
#include "U_Detalhe_Banco_Cheque_Nominal.h"
#include "U_Detalhe_Banco_Cheque_Valores.h"
#include "U_Detalhe_Banco_Cheque_Vencimento.h"
#include "U_KORVA.h"
#include "banco_dados.h"
#include "forms/C_PesquisaGlobal5.h"
#include "payment_modalities/codbar/U_TipoCodBar.h"
#include "payment_modalities/regras/banco_regras.h"
#include "platform/db/errors.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

TF_Banco_Detalhe* F_Banco_Detalhe = nullptr;

namespace {

namespace grid_table = ui::grid_table;
using grid_table::Keep;
using grid_table::Kind;

constexpr int kContendo = 3;

// A part of the drawn cheque: a flat button that opens the part's layout dialog.
ui::Button* botaoCheque(QWidget* folha, const char* nome, const char* texto) {
    auto* b = new ui::Button(folha, nome, QString::fromUtf8(texto));
    b->setFlat(true);
    b->setStyleSheet("text-align: left; padding: 2px 6px;");
    return b;
}

// Describes one cheque part as a cell that makes its own widget, with an empty column name since a
// button is bound to no field. The lambda keeps only the pointer in texto, so the text has to live
// until the cell is filled; the callers pass literals.
grid_table::Cell parteCheque(const char* nome, const char* texto, int linha, int coluna, int largura, Keep guarda,
                             Qt::Alignment alinhamento = {}) {
    return {Kind::Own,
            nome,
            "",
            linha,
            coluna,
            largura,
            std::move(guarda),
            alinhamento,
            [texto](QWidget* folha, const char* n) { return botaoCheque(folha, n, texto); }};
}

// The query is closed before its parameter changes, so the open that follows reads the rows of the
// new bank and not those of the previous one.
void abreCom(db::Query& q, const text::Variant& codigo) {
    q.close();
    q.paramByName("CODIGO_BANCO").setValue(codigo);
    q.open();
}

// The cheque dialog of each part, created for one showing with the detail as its owner.
template <class Dialogo>
void mostraCheque(TF_Banco_Detalhe* detalhe, ui::DataSource* banco) {
    auto* d = ui::create<Dialogo>(detalhe, banco);
    // Destroys the dialog when ShowModal returns and also when it throws, so repeated openings do
    // not pile up dialogs under the detail, which owns them. The lambda copies the pointer, as d
    // is local.
    ui::ScopeExit libera{[d] { ui::destroy(d); }};
    d->ShowModal();
}

}  // namespace

// Lista is a reference to the screen that creates this one, and its DS_Banco must already exist,
// since nearly every edit here binds to it. The tabs are built before the handlers are attached:
// the cheque buttons that get an OnClick at the end are created by montaCheque.
TF_Banco_Detalhe::TF_Banco_Detalhe(QObject* owner, TF_Banco& lista)
    : TF_DetailGrid2(owner, "TF_Banco_Detalhe"), Lista(lista) {
    setObjectName("F_Banco_Detalhe");
    setWindowTitle("Detalhes do Banco");
    resize(860, 540);
    ui::DataSource* banco = Lista.DS_Banco;

    Panel_Cabecalho = new ui::Panel(this, "Panel_Cabecalho");
    auto* cab = new QGridLayout(Panel_Cabecalho);
    // Filling the grid creates the widgets and leaves them in the members wrapped in Keep, which
    // is why DBEdit1 can be used right after this call.
    grid_table::fill(
        *cab, Panel_Cabecalho, banco,
        {{Kind::Label, "Label1", "Banco", 0, 0},
         {Kind::Edit, "DBEdit1", "CODIGO_BANCO", 0, 1, 1, Keep(DBEdit1)},
         {Kind::Label, "Label2", "Nome", 0, 2},
         {Kind::Edit, "DBEdit2", "NOME", 0, 3, 1, Keep(DBEdit2)},
         {Kind::Label, "Label3", "Página Web", 1, 0},
         {Kind::Edit, "DBEdit3", "HOME_PAGE", 1, 1, 3, Keep(DBEdit3)},
         {Kind::Own, "DBCheckBox1", "", 2, 1, 3, Keep(DBCheckBox1), {}, [banco](QWidget* pai, const char* nome) {
              // The column stores 1 for checked and 0 for unchecked, so both values are given to
              // the box before it is bound.
              auto* c = new ui::DBCheckBox(pai, nome, "Banco Correspondente");
              c->ValueChecked = "1";
              c->ValueUnchecked = "0";
              c->bind(banco, "BANCO_CORRESPONDENTE");
              return c;
          }}});
    DBEdit1->setMaximumWidth(80);
    cab->setColumnStretch(3, 1);
    ClientLayout->addWidget(Panel_Cabecalho);

    PageControl1 = new ui::PageControl(this, "PageControl1");
    ClientLayout->addWidget(PageControl1, 1);

    montaPagamentoEletronico();
    montaCheque();
    montaTipoCodBar();
    montaExtratoBancario();
    montaProdutosFinanceiros();

    // The page shown at first; afterwards the one last shown stays.
    PageControl1->setActivePage(ts_ExtratoBancario);

    DBEdit1->OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    // The numbers are the cases of AbreCheque and have to change together with them. Number 6, the
    // due date, has no case of its own and is served by the default branch.
    b_valor->OnClick = [this](QObject*) { AbreCheque(0); };
    b_extenso1->OnClick = [this](QObject*) { AbreCheque(1); };
    b_extenso2->OnClick = [this](QObject*) { AbreCheque(2); };
    b_nominal->OnClick = [this](QObject*) { AbreCheque(3); };
    b_cidade->OnClick = [this](QObject*) { AbreCheque(4); };
    b_ano->OnClick = [this](QObject*) { AbreCheque(5); };
    btVencimento->OnClick = [this](QObject*) { AbreCheque(6); };
}

void TF_Banco_Detalhe::montaPagamentoEletronico() {
    ts_PagamentoEletronico = new ui::TabSheet(PageControl1, "ts_PagamentoEletronico", "Pagamento Eletrônico");
    ui::DataSource* banco = Lista.DS_Banco;
    auto* g = new QGridLayout(ts_PagamentoEletronico);
    grid_table::fill(*g, ts_PagamentoEletronico, banco,
                     {{Kind::Label, "Label4", "Gera Remessa", 0, 0},
                      {Kind::Edit, "DBEdit4", "REMESSA_PAGAMENTO_ELETRONICO", 0, 1, 3, Keep(DBEdit4)},
                      {Kind::Label, "Label5", "Processa Retorno", 1, 0},
                      {Kind::Edit, "DBEdit5", "RETORNO_PAGAMENTO_ELETRONICO", 1, 1, 3, Keep(DBEdit5)},
                      {Kind::Label, "Label6", "Leiaute", 2, 0},
                      {Kind::Own,
                       "DBComboBox1",
                       "",
                       2,
                       1,
                       1,
                       Keep(DBComboBox1),
                       {},
                       [banco](QWidget* pai, const char* nome) {
                           // A drop-down list takes no free text, so the user can pick only a
                           // layout that banco::leiautes() returns.
                           auto* c = new ui::DBComboBox(pai, nome, "TDBComboBox", ui::ComboBox::Style::DropDownList);
                           for (const std::string& l : banco::leiautes()) c->addItem(QString::fromStdString(l));
                           c->bind(banco, "LEIAUTE_PAGFOR");
                           return c;
                       }},
                      {Kind::Label, "Label7", "Codigo ISPB", 2, 2},
                      {Kind::Edit, "edtCodigoISPB", "CODIGO_ISPB", 2, 3, 1, Keep(edtCodigoISPB)},
                      {Kind::Label, "Label8", "Versão Layout Arquivo", 3, 0},
                      {Kind::Edit, "DBEdit6", "VERSAO_LEIAUTE_ARQUIVO_PAGFOR", 3, 1, 1, Keep(DBEdit6)},
                      {Kind::Label, "Label9", "Densidade Gravação Remessa", 3, 2},
                      {Kind::Edit, "DBEdit7", "DENSIDADE_GRAVACAO_PAGFOR", 3, 3, 1, Keep(DBEdit7)},
                      {Kind::Label, "Label10", "Número Inícial Remessa", 4, 0},
                      {Kind::Edit, "DBEdit8", "NUMERO_INICIAL_REMESSA_PAGFOR", 4, 1, 1, Keep(DBEdit8)}});
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(5, 1);

    for (ui::DBEdit* e : {DBEdit4, DBEdit5, DBEdit6, DBEdit7}) e->setCharCase(ui::Edit::CharCase::Lower);
    // What is typed here is adjusted once more when the bank row is posted, by Q_BancoBeforePost
    // of the list screen.
    DBEdit8->setCharCase(ui::Edit::CharCase::Upper);
    DBEdit6->setMaxLength(3);
    DBEdit7->setMaxLength(5);
    DBEdit8->setMaxLength(5);
    // Digits only, at most 8: a rule on the whole text, so a paste cannot bring letters in.
    edtCodigoISPB->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), edtCodigoISPB));
}

void TF_Banco_Detalhe::montaCheque() {
    // A drawn cheque whose parts open their layout dialogs, and the printer's counts below it.
    ts_Cheque = new ui::TabSheet(PageControl1, "ts_Cheque", "Cheque");
    auto* v = new QVBoxLayout(ts_Cheque);
    auto* folha = new ui::Panel(ts_Cheque, "Panel_Cheque", "TPanel");
    folha->setBevelOuter(ui::Panel::Bevel::Raised);
    folha->setStyleSheet("#Panel_Cheque { background: #fbf8ee; }");
    auto* c = new QGridLayout(folha);
    // The drawing gets no data source because its parts are only labels and buttons. The counts
    // further down are real bank columns and are filled from the list's data source in a separate
    // grid.
    grid_table::fill(
        *c, folha, nullptr,
        {parteCheque("b_valor", "&R$ 1.234,78", 0, 3, 1, Keep(b_valor), Qt::AlignRight),
         {Kind::Label, "Label11", "Pague por este cheque", 1, 0},
         parteCheque("b_extenso1", "(&Hum mil, Duzentos e trinta e quatro reais e Setenta e ", 1, 1, 3,
                     Keep(b_extenso1)),
         parteCheque("b_extenso2", "&Oito Centavos)*************************************", 2, 0, 4, Keep(b_extenso2)),
         {Kind::Label, "Label12", "Nominal a", 3, 0},
         parteCheque("b_nominal", "No&me da Empresa", 3, 1, 3, Keep(b_nominal))});
    // Place and date sit together at the right of their row.
    auto* data = new QHBoxLayout;
    data->addStretch(1);
    // These two buttons share one cell range, so they are made directly instead of through
    // parteCheque. The assignment inside the call sets the members, which the constructor needs
    // when it attaches their clicks.
    data->addWidget(b_cidade = botaoCheque(folha, "b_cidade", "C&idade, Dia de Mês "));
    data->addWidget(b_ano = botaoCheque(folha, "b_ano", "&Ano"));
    c->addLayout(data, 4, 0, 1, 4);
    // A second fill on the same grid, for the rows below the place and date. The signature line
    // has neither a name nor a Keep, since nothing refers to it later.
    grid_table::fill(*c, folha, nullptr,
                     {parteCheque("btVencimento", "&Vencimento", 5, 0, 1, Keep(btVencimento)),
                      {Kind::Own,
                       "",
                       "",
                       5,
                       3,
                       1,
                       {},
                       Qt::AlignBottom,
                       [](QWidget* pai, const char*) {
                           auto* assinatura = new QFrame(pai);
                           assinatura->setFrameShape(QFrame::HLine);
                           assinatura->setMinimumWidth(200);
                           return assinatura;
                       }},
                      {Kind::Label, "Label13", "Assinatura", 6, 3, 1, {}, Qt::AlignHCenter}});
    c->setColumnStretch(2, 1);
    v->addWidget(folha);

    auto* g = new QGridLayout;
    grid_table::fill(*g, ts_Cheque, Lista.DS_Banco,
                     {{Kind::Label, "Label14", "Quantidade Cheques", 0, 0},
                      {Kind::Edit, "DBEdit9", "QUANTIDADE_CHEQUES", 0, 1, 1, Keep(DBEdit9)},
                      {Kind::Label, "Label15", "Quantidade Linhas", 0, 2},
                      {Kind::Edit, "DBEdit10", "QUANTIDADE_LINHAS", 0, 3, 1, Keep(DBEdit10)},
                      {Kind::Label, "Label16", "Largura", 1, 0},
                      {Kind::Edit, "DBEdit11", "LARGURA", 1, 1, 1, Keep(DBEdit11)},
                      {Kind::Label, "Label17", "Digito Impressora", 1, 2},
                      {Kind::Edit, "DBEdit12", "DIGITO_IMPRESSORA_CHEQUE", 1, 3, 1, Keep(DBEdit12)}});
    v->addLayout(g);
    v->addStretch(1);
}

void TF_Banco_Detalhe::montaExtratoBancario() {
    ts_ExtratoBancario = new ui::TabSheet(PageControl1, "ts_ExtratoBancario", "Extrato Bancário");
    Q_HistConcBanco.setName("Q_HistConcBanco");
    Q_HistConcBanco.setDatabase(DataBase());
    Q_HistConcBanco.setSql(banco::kSqlHistConcBanco);
    // With cached updates a posted row stays in memory until the updates are applied, and then
    // goes out through the statements of Upd_HistConcBanco. The query is not opened here:
    // reabreListas does that when the screen is shown and the bank is known.
    Q_HistConcBanco.setCachedUpdates(true);
    Q_HistConcBanco.setUpdateObject(&Upd_HistConcBanco);
    Upd_HistConcBanco.insertSql().setText(banco::kSqlInsereHistConcBanco);
    Upd_HistConcBanco.modifySql().setText(banco::kSqlModificaHistConcBanco);
    Upd_HistConcBanco.deleteSql().setText(banco::kSqlExcluiHistConcBanco);
    Q_HistConcBanco.events.afterInsert = [this](db::Dataset& ds) { Q_HistConcBancoAfterInsert(ds); };
    Q_HistConcBanco.events.beforePost = [this](db::Dataset& ds) { Q_HistConcBancoBeforePost(ds); };
    DS_HistConcBanco = new ui::DataSource(this, "DS_HistConcBanco", &Q_HistConcBanco);

    auto* v = new QVBoxLayout(ts_ExtratoBancario);
    DBGrid3 = new ui::DBGrid(ts_ExtratoBancario, "DBGrid3");
    DBGrid3->setDataSource(DS_HistConcBanco);
    DBGrid3->setColumns({{"HISTORICO_CORRESPONDENTE", "Descrição Extrato", 135},
                         {"CODIGO_HISTORICO_BANCARIO", "Histórico Crédito", 105},
                         {"DESC_HIST_CRE", "Descrição", 135},
                         {"CODIGO_HISTORICO_BANCARIO_DEB", "Histórico Débito", 100},
                         {"DESC_HIST_DEB", "Descrição", 135},
                         {"FORMA_BUSCA_HIST_BANCARIO", "Forma Busca", 80},
                         {"ATUALIZA_EXTRATO", "Atualiza Extrato", 100}});
    // Rows are not typed into the grid. They are changed through the buttons, which check the
    // rights and save the bank before the dialog opens.
    DBGrid3->SetReadOnly(true);
    DBGrid3->OnTitleClick = [this](QObject*, int column) { DBGrid3TitleClick(column); };
    DBGrid3->OnDblClick = [this](QObject* s) { DBGrid3DblClick(s); };
    v->addWidget(DBGrid3, 1);
    auto* botoes = new QHBoxLayout;
    b_adiciona = new ui::Button(ts_ExtratoBancario, "b_adiciona", "&Adiciona");
    b_modifica = new ui::Button(ts_ExtratoBancario, "b_modifica", "&Modifica");
    b_exclui = new ui::Button(ts_ExtratoBancario, "b_exclui", "&Exclui");
    for (ui::Button* b : {b_adiciona, b_modifica, b_exclui}) botoes->addWidget(b);
    botoes->addStretch(1);
    v->addLayout(botoes);
    b_adiciona->OnClick = [this](QObject* s) { b_adicionaClick(s); };
    b_modifica->OnClick = [this](QObject* s) { b_modificaClick(s); };
    b_exclui->OnClick = [this](QObject* s) { b_excluiClick(s); };

    PopupMenu3 = new ui::PopupMenu(this, "PopupMenu3");
    MenuItem1 = PopupMenu3->addItem("MenuItem1", "Adiciona", QKeySequence(Qt::Key_Insert));
    MenuItem2 = PopupMenu3->addItem("MenuItem2", "Modifica", QKeySequence(Qt::ALT | Qt::Key_Return));
    MenuItem3 = PopupMenu3->addItem("MenuItem3", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The shortcuts work only while the focus is in the grid or one of its children. Without this
    // scope, Insert or Ctrl+Delete pressed in an edit of the same screen could act on the
    // statement list.
    PopupMenu3->setShortcutTarget(DBGrid3, Qt::WidgetWithChildrenShortcut);
    DBGrid3->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the point in the coordinates of the grid's viewport, not of the whole
    // widget, so it is mapped from there; otherwise the menu would open shifted by the header.
    // PopupMenu3 is the context object, so the connection ends with the menu.
    QObject::connect(DBGrid3, &QWidget::customContextMenuRequested, PopupMenu3,
                     [this](const QPoint& p) { PopupMenu3->popup(DBGrid3->viewport()->mapToGlobal(p)); });
    // The menu items press the buttons instead of repeating their work, so the menu and the
    // shortcuts go through the same permission check and bank save.
    MenuItem1->OnClick = [this](QObject*) { b_adiciona->Click(); };
    MenuItem2->OnClick = [this](QObject*) { b_modifica->Click(); };
    MenuItem3->OnClick = [this](QObject*) { b_exclui->Click(); };
}

void TF_Banco_Detalhe::montaProdutosFinanceiros() {
    ts_ProdutosFinanceiros = new ui::TabSheet(PageControl1, "ts_ProdutosFinanceiros", "Produtos Financeiros");
    Q_ProdutoFinanceiro.setName("Q_ProdutoFinanceiro");
    Q_ProdutoFinanceiro.setDatabase(DataBase());
    Q_ProdutoFinanceiro.setSql(banco::kSqlProdutoFinanceiro);
    Q_ProdutoFinanceiro.setCachedUpdates(true);
    Q_ProdutoFinanceiro.setUpdateObject(&Upd_BancoProdutoFinanceiro);
    Upd_BancoProdutoFinanceiro.insertSql().setText(banco::kSqlInsereBancoProduto);
    Upd_BancoProdutoFinanceiro.modifySql().setText(banco::kSqlModificaBancoProduto);
    Upd_BancoProdutoFinanceiro.deleteSql().setText(banco::kSqlExcluiBancoProduto);
    Q_ProdutoFinanceiro.events.afterInsert = [this](db::Dataset& ds) { Q_ProdutoFinanceiroAfterInsert(ds); };
    // Posting and deleting both end in aplicaJa, so a product does not wait in the cache for a
    // later save. AfterInsert supplies the key and bank code before SpeedButton2Click fills in the
    // product.
    Q_ProdutoFinanceiro.events.afterPost = [this](db::Dataset& ds) { Q_ProdutoFinanceiroAfterPost(ds); };
    Q_ProdutoFinanceiro.events.afterDelete = [this](db::Dataset& ds) { Q_ProdutoFinanceiroAfterDelete(ds); };
    DS_ProdutosFinanceiros = new ui::DataSource(this, "DS_ProdutosFinanceiros", &Q_ProdutoFinanceiro);

    auto* v = new QVBoxLayout(ts_ProdutosFinanceiros);
    auto* barra = new QHBoxLayout;
    SpeedButton2 = new ui::SpeedButton(ts_ProdutosFinanceiros, "SpeedButton2", "Adiciona");
    SpeedButton4 = new ui::SpeedButton(ts_ProdutosFinanceiros, "SpeedButton4", "Exclui");
    barra->addWidget(SpeedButton2);
    barra->addWidget(SpeedButton4);
    barra->addStretch(1);
    v->addLayout(barra);
    DBGrid2 = new ui::DBGrid(ts_ProdutosFinanceiros, "DBGrid2");
    DBGrid2->setDataSource(DS_ProdutosFinanceiros);
    ui::GridColumn codigo{"ID_PRODUTO_FINANCEIRO", "Código", 80};
    codigo.readOnly = true;
    ui::GridColumn descricao{"DESCRICAO", "Descrição", 380};
    descricao.readOnly = true;
    DBGrid2->setColumns({codigo, descricao});
    DBGrid2->SetReadOnly(true);
    v->addWidget(DBGrid2, 1);
    SpeedButton2->OnClick = [this](QObject* s) { SpeedButton2Click(s); };
    SpeedButton4->OnClick = [this](QObject* s) { SpeedButton4Click(s); };
}

TF_Banco_Detalhe::~TF_Banco_Detalhe() = default;

void TF_Banco_Detalhe::FormCreate() {
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormCreate();
    // The dialog works on the data source the constructor made for the statement list. The global
    // set here is the one that b_adicionaClick, b_modificaClick and b_excluiClick use, so it must
    // be set before any of them can run.
    F_Banco_Detalhe_Extrato_Bancario = ui::create<TF_Banco_Detalhe_Extrato_Bancario>(this, DS_HistConcBanco);
    F_TipoCodBar = ui::create<TF_TipoCodBar>(this, DS_TipoCodBar);
}

void TF_Banco_Detalhe::FormDestroy() {
    TF_DetailGrid2::FormDestroy();
    F_Banco_Detalhe_Extrato_Bancario = nullptr;  // owned by this screen, freed with it
    F_TipoCodBar = nullptr;
}

// Returns a null value while the list is closed. Otherwise it is the code of the current row as it
// stands, including one not yet posted, so for a new bank it can be null or change between two
// calls.
text::Variant TF_Banco_Detalhe::CodigoBanco() const {
    if (!Lista.Q_Banco.active()) return {};
    return Lista.Q_Banco.fieldByName("CODIGO_BANCO").value();
}

bool TF_Banco_Detalhe::BancoComHomologacao(const text::Variant& codigoBanco) {
    return banco::BancoComHomologacao(codigoBanco);
}

// Covers the code, the name and the correspondent-bank box; the web page and the fields on the
// tabs are left as they are. Locked edits also take the menu colour, so the user can see the
// difference.
void TF_Banco_Detalhe::HabilitaEdicaoBanco(bool habilita) {
    for (ui::DBEdit* e : {DBEdit1, DBEdit2}) {
        e->SetReadOnly(!habilita);
        e->SetColor(habilita ? ui::clWhite : ui::clMenu);
    }
    DBCheckBox1->SetEnabled(habilita);
}

void TF_Banco_Detalhe::reabreListas() {
    // A bank without a code opens the lists with 0 in place of null. For bank 7 all three queries
    // get 7; for a new row whose code is still null they get 0.
    const text::Variant codigo = CodigoBanco().isNull() ? text::Variant(0) : CodigoBanco();
    abreCom(Q_TipoCodBar, codigo);
    abreCom(Q_ProdutoFinanceiro, codigo);
    abreCom(Q_HistConcBanco, codigo);
}

void TF_Banco_Detalhe::FormShow(QObject* sender) {
    // Remembered before the base shows the screen, so that DBEdit1Exit already compares with this
    // bank if the focus leaves the code during the showing, and not with the bank of an earlier
    // one.
    codigoDoNome_ = CodigoBanco();
    TF_DetailGrid2::FormShow(sender);
    reabreListas();
    const bool inserindo = MainTable && MainTable->state() == db::DatasetState::Insert;
    // A row being inserted can be edited whatever its code. For an existing row,
    // BancoComHomologacao decides: true locks the code, the name and the correspondent-bank box.
    HabilitaEdicaoBanco(inserindo ? true : !BancoComHomologacao(CodigoBanco()));
}

// Fills in the name and web page when the user has really changed the code. Two nulls count as
// equal, a null and a number as different, and two numbers are compared by value: going from 7 to
// 7 changes nothing, while going from 7 to 25 replaces both fields with what the lookups for 25
// return. Outside edit mode nothing happens, as the row could not take the values.
void TF_Banco_Detalhe::DBEdit1Exit(QObject*) {
    if (!MainTable || !MainTable->inEditMode()) return;
    const text::Variant codigo = MainTable->fieldByName("CODIGO_BANCO").value();
    // Leaving the code as it was (a Tab round, the save) keeps what the user typed in the name.
    if (codigo.isNull() ? codigoDoNome_.isNull()
                        : !codigoDoNome_.isNull() && codigo.toDouble() == codigoDoNome_.toDouble())
        return;
    // Both lookups are done before either field is set, so an error in one of them leaves the name
    // and page as they were.
    const text::Variant nome = BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", codigo);
    const text::Variant pagina = BuscaValor("KORVA_FIN.BANCO", "HOME_PAGE", "CODIGO_BANCO", codigo);
    MainTable->fieldByName("NOME").setValue(nome);
    MainTable->fieldByName("HOME_PAGE").setValue(pagina);
    // Updated last: if a lookup or an assignment fails, the old code is still remembered and the
    // next exit tries again.
    codigoDoNome_ = codigo;
}

// Opens the layout dialog for the part number given by the constructor's handlers. Each dialog
// gets the list's data source, so it works on the bank row being edited here and not on a copy.
void TF_Banco_Detalhe::AbreCheque(int qual) {
    ui::DataSource* banco = Lista.DS_Banco;
    switch (qual) {
    case 0: mostraCheque<TF_Detalhe_Banco_Cheque_Valores>(this, banco); break;
    case 1: mostraCheque<TF_Detalhe_Banco_Cheque_Extenso>(this, banco); break;
    case 2: mostraCheque<TF_Detalhe_Banco_Cheque_Extenso2>(this, banco); break;
    case 3: mostraCheque<TF_Detalhe_Banco_Cheque_Nominal>(this, banco); break;
    case 4: mostraCheque<TF_Detalhe_Banco_Cheque_Data>(this, banco); break;
    case 5: mostraCheque<TF_Detalhe_Banco_Cheque_Ano>(this, banco); break;
    default: mostraCheque<TF_Detalhe_Banco_Cheque_Vencimento>(this, banco); break;
    }
}

// Sorting is done by the list screen's OrdenaPorColuna, which receives the grid to sort, so this
// screen has no sorting of its own.
void TF_Banco_Detalhe::DBGrid1TitleClik(int column) { Lista.OrdenaPorColuna(*DBGrid1, column); }
void TF_Banco_Detalhe::DBGrid3TitleClick(int column) { Lista.OrdenaPorColuna(*DBGrid3, column); }

// ------------------------------------------------------------------ writes of the dependent lists

void TF_Banco_Detalhe::verificaPermissao(Escrita escrita) const {
    // The dependent lists count as part of the bank: a blocked save or a missing update right
    // refuses every kind of write. Adding also needs the insert right and excluding the delete
    // right, so with only NO_Insert set, modifying still passes. The abort leaves the calling
    // handler without a message, so callers need no result to test.
    if (SalvarBloqueado() || NO_Update) db::silentAbort();
    if (escrita == Escrita::Adiciona && NO_Insert) db::silentAbort();
    if (escrita == Escrita::Exclui && NO_Delete) db::silentAbort();
}

void TF_Banco_Detalhe::gravaBancoAntes() {
    // Nothing is pending outside edit mode, so there is nothing to save first.
    if (!MainTable || !MainTable->inEditMode()) return;
    Grava();
    // Puts the bank back into edit mode, so the user can go on with it after the dependent change.
    // If Grava throws, this line is not reached and the caller opens no dialog.
    MainTable->edit();
}

void TF_Banco_Detalhe::aplicaJa(db::Query& q) {
    // Sends the cached changes of one list at once. On failure they are dropped and the error goes
    // on to the post or delete whose event called this, so the button's handler stops as well.
    try {
        q.applyUpdates();
    } catch (...) {
        // Nothing of the failed change stays pending, so no later save writes it.
        ui::guard([&] { q.cancelUpdates(); });
        throw;
    }
    // Clears the cache once the database has accepted the changes; without it the next
    // applyUpdates would send the same rows again.
    q.commitUpdates();
}

void TF_Banco_Detalhe::b_adicionaClick(QObject*) {
    // The rights are checked before the bank is saved, so a refused click writes nothing. The bank
    // is saved before the new row is made, because Q_HistConcBancoAfterInsert copies its code into
    // that row.
    verificaPermissao(Escrita::Adiciona);
    gravaBancoAntes();
    F_Banco_Detalhe_Extrato_Bancario->NovoRegistro(Q_HistConcBanco);
}

void TF_Banco_Detalhe::b_modificaClick(QObject*) {
    verificaPermissao(Escrita::Modifica);
    // Altering on an empty list would insert a row past the insert right.
    if (Q_HistConcBanco.isEmpty()) return;
    // Comes after the test for an empty list, so a click with nothing to alter does not save the
    // bank.
    gravaBancoAntes();
    F_Banco_Detalhe_Extrato_Bancario->AlteraRegistro(Q_HistConcBanco);
}

void TF_Banco_Detalhe::b_excluiClick(QObject*) {
    verificaPermissao(Escrita::Exclui);
    // With no row to exclude, the handler ends before the bank is saved or the dialog is called.
    if (Q_HistConcBanco.isEmpty()) return;
    gravaBancoAntes();
    F_Banco_Detalhe_Extrato_Bancario->ExcluiRegistro(Q_HistConcBanco);
}

void TF_Banco_Detalhe::DBGrid3DblClick(QObject*) { b_modifica->Click(); }

void TF_Banco_Detalhe::Q_HistConcBancoAfterInsert(db::Dataset& ds) {
    // The key is drawn when the row is inserted, not when it is posted, so a cancelled insert
    // leaves a gap in the sequence. The values set below are starting values that the user can
    // still change before the post.
    ds.fieldByName("ID_HISTOR_CONCILIACAO_EXTRATO")
        .setAsInteger(ProximoValorSequencia("KORVA_FIN.SQ_HISTOR_CONCILIACAO_EXTRATO"));
    ds.fieldByName("CODIGO_BANCO").setValue(CodigoBanco());
    ds.fieldByName("FORMA_BUSCA_HIST_BANCARIO").setAsInteger(0);
    ds.fieldByName("ATUALIZA_EXTRATO").setAsInteger(1);
}

void TF_Banco_Detalhe::Q_HistConcBancoBeforePost(db::Dataset& ds) {
    // Null and empty text are both refused. The message has to come before the abort, which shows
    // nothing itself and only keeps the row from being posted.
    if (ds.fieldByName("HISTORICO_CORRESPONDENTE").isNull() ||
        ds.fieldByName("HISTORICO_CORRESPONDENTE").asString().empty()) {
        ui::MessageDlg("Campo descrição precisa ser preenchido.", ui::MsgType::Information, ui::Buttons::Ok);
        db::silentAbort();
    }
}

void TF_Banco_Detalhe::SpeedButton2Click(QObject*) {
    verificaPermissao(Escrita::Adiciona);
    gravaBancoAntes();
    // The search receives the bank code as a parameter, which is why the pending bank is saved
    // first. A null result means that no product was chosen.
    const text::Variant escolhido = PesquisaGlobal5().Open(
        banco::kSqlPesquisaProduto, {{"CODIGO_BANCO", CodigoBanco()}}, 1, "", pgWordSearch, kContendo, 2);
    if (escolhido.isNull()) {
        if (Q_ProdutoFinanceiro.state() == db::DatasetState::Insert) Q_ProdutoFinanceiro.cancel();
        return;
    }
    // The row is inserted only after a product has been chosen, so closing the search leaves no
    // half-filled row behind. The insert fires AfterInsert for the key and bank, and the post
    // below fires AfterPost, which writes the row to the database.
    Q_ProdutoFinanceiro.insert();
    try {
        Q_ProdutoFinanceiro.fieldByName("ID_PRODUTO_FINANCEIRO").setValue(escolhido);
        // The description is looked up and set by hand because the list is not reopened after the
        // post, and the grid shows this column.
        Q_ProdutoFinanceiro.fieldByName("DESCRICAO")
            .setValue(BuscaValor("KORVA_FIN.PRODUTO_FINANCEIRO", "DESCRICAO", "ID_PRODUTO_FINANCEIRO", escolhido));
        Q_ProdutoFinanceiro.post();
    } catch (...) {
        // An error can come while the row is still being filled or from the write after the post.
        // Only a row still in insert state has an insert to cancel; for a failed write, aplicaJa
        // has already cancelled the pending updates.
        if (Q_ProdutoFinanceiro.state() == db::DatasetState::Insert) ui::guard([&] { Q_ProdutoFinanceiro.cancel(); });
        throw;
    }
}

void TF_Banco_Detalhe::SpeedButton4Click(QObject*) {
    verificaPermissao(Escrita::Exclui);
    if (!Q_ProdutoFinanceiro.active() || Q_ProdutoFinanceiro.isEmpty()) return;
    if (MainTable && !MainTable->inEditMode()) MainTable->edit();
    if (ui::MessageDlg("Deseja excluir o registro ?", ui::MsgType::Confirmation, ui::Buttons::YesNo) != ui::mrYes)
        return;
    // The delete fires AfterDelete, which sends it to the database at once, so the question above
    // is the last point at which the user can back out.
    Q_ProdutoFinanceiro.deleteRecord();
}

void TF_Banco_Detalhe::Q_ProdutoFinanceiroAfterInsert(db::Dataset& ds) {
    ds.fieldByName("ID_BANCO_PRODUTO_FINANCEIRO")
        .setAsInteger(ProximoValorSequencia("KORVA_FIN.SQ_BANCO_PRODUTO_FINANCEIRO"));
    // Relies on SpeedButton2Click having saved a pending bank before the insert, so that the code
    // copied here belongs to a stored bank.
    ds.fieldByName("CODIGO_BANCO").setValue(CodigoBanco());
}

void TF_Banco_Detalhe::Q_ProdutoFinanceiroAfterPost(db::Dataset&) { aplicaJa(Q_ProdutoFinanceiro); }
void TF_Banco_Detalhe::Q_ProdutoFinanceiroAfterDelete(db::Dataset&) { aplicaJa(Q_ProdutoFinanceiro); }
