/*
 * Runs the screen where the payment modality row of one payable title is edited, with a page for
 * each supported paying bank. The paying bank's code drives it: leaving that field reloads the
 * PagFor layout, MostraTabBanco picks the page, and AjustaTelaModalidade arranges the controls and
 * then has the payee filled. A modality list writes its choice into the row first and then asks
 * for the same layout pass. Row and title come from the LinhasModalidade passed in, and FormShow
 * points MainTable at the row. Handlers share leiaute_pagfor, bancoDaPagina_ and NovoCodBanco
 * between calls.
 */
#include "U_Titulo_Pagar_Detalhe_Modalidade.h"

#include <QEvent>
#include <QGridLayout>
#include <QSerialPort>
#include <set>
#include <stdexcept>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "aplica_leiaute.h"
#include "forms/C_PesquisaGlobal.h"
#include "linha_dataset.h"
#include "modalidade_boleto.h"
#include "modalidade_pix.h"
#include "payment_modalities/banco/cadastro_bancos.h"
#include "payment_modalities/regras/modalidade_leiaute.h"
#include "payment_modalities/regras/modalidade_regras.h"
#include "platform/db/errors.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

// Set when the factory registered at the end builds a screen, and reset by the destructor if it
// still points at the screen being destroyed.
TF_Titulo_Pagar_Detalhe_Modalidade* F_Titulo_Pagar_Detalhe_Modalidade = nullptr;

namespace {

// Lists only banks with REMESSA_PAGAMENTO_ELETRONICO filled, the same condition DBEdit2Exit
// applies when it looks up the code, so a bank picked here also passes that filter.
const char* const kPesquisaBancoSql = R"(SELECT /*PRG #6018 */ Nome "Nome", Codigo_Banco "Código"
  FROM KORVA_FIN.BANCO
 WHERE REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL
   AND UPPER(Nome) LIKE UPPER(:WordSearch)
 ORDER BY Nome)";

// The supplier's default bank for the title: the stored row's, else the supplier's, else that of
// its entity's first active account (the smallest key).
const char* const kBancoFornecedorSql = R"(SELECT /*PRG #6018 */
       NVL((SELECT M.CODIGO_BANCO_FORNECEDOR FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M
             WHERE M.ID_TITULO_PAGAR_MODALIDADE = :ID_TITULO_PAGAR_MODALIDADE),
           NVL(F.CODIGO_BANCO, CC.CODIGO_BANCO)) CODIGO_BANCO
  FROM KORVA_FIN.TITULO_PAGAR T
  JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR
  LEFT JOIN KORVA_FIN.CONTA_CORRENTE_ENTIDADE CC ON CC.ID_CONTA_CORRENTE_ENTIDADE =
       (SELECT MIN(C2.ID_CONTA_CORRENTE_ENTIDADE) FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE C2
         WHERE C2.ID_ENTIDADE = F.ID_ENTIDADE AND C2.ATIVA = 1)
 WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR)";

const char* const kEmpresaLocalSql =
    "SELECT /*PRG #6018 */ CGC, RAZAO_SOCIAL, TIPO_PESSOA FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = "
    ":codigo_empresa";
// This list and the three after it are bound to a single bank, so their rows go stale when the
// paying bank changes. MostraTabBanco therefore calls AbreConsultasBanco again for the banks whose
// pages use them.
const char* const kModalidadePagForSql =
    "SELECT /*PRG #6018 */ modalidade_pagamento, descricao_modalidade, codigo_banco, tipo, eviar_observacao "
    "FROM korva_fin.v_descricao_modalidade_pagto WHERE codigo_banco = :CODIGO_BANCO ORDER BY descricao_modalidade";
const char* const kFinalidadeDocSql =
    "SELECT /*PRG #6018 */ finalidade_doc, descricao_finalidade_doc, codigo_banco "
    "FROM korva_fin.v_finalidade_doc_pagto WHERE codigo_banco = :CODIGO_BANCO";
const char* const kCompTipoServicoSql =
    "SELECT /*PRG #6018 */ comp_tipo_servico, descricao_comp_tipo_servico, codigo_banco "
    "FROM korva_fin.v_comp_tipo_servico_pagto WHERE codigo_banco = :CODIGO_BANCO";
const char* const kFinalidadeTedSql =
    "SELECT /*PRG #6018 */ finalidade_ted, descricao_finalidade_ted, codigo_banco "
    "FROM korva_fin.v_finalidade_ted_pagto WHERE codigo_banco = :CODIGO_BANCO";

// The supplier-bank search buttons the showing disables for a title with a payee of its own.
const char* const kBotoesBancoFornecedor[] = {"SpeedButton29",      "SpeedButton2",    "SpeedButton8", "psqBancoBB1",
                                              "psqBancoReal1",      "psqBancoUnb1",    "psqBancoCtb1", "psqBancoItau1",
                                              "psqBancoSantander1", "psqBancoBradesco"};
// FormShow makes each DBEdit bound to one of these columns read-only when the title has its own
// payee. The match is by column, so it reaches editors on all the bank pages, but the names must
// be spelled exactly as the controls bind them, in upper case.
const std::set<std::string> kColunasFavorecido{
    "CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR",
    "RAZAO_SOCIAL_FAVORECIDO", "CONTA_CORRENTE_FORNECEDOR", "CNPJ_CPF_FAVORECIDO"};

// The paying bank as the field holds it: null, or the same number (however it is stored).
bool mesmoBanco(const text::Variant& a, const text::Variant& b) {
    // Two nulls count as the same bank, while a null and a number never do. DBEdit2Exit relies on
    // this to recognise an empty field that was left unchanged.
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    // The numeric comparison covers codes of different storage types, such as 33 held as text
    // against 33 held as a number.
    return a == b || a.toDouble() == b.toDouble();
}

// The column a data-aware control shows; empty for any other control.
std::string colunaDoControle(QWidget* w) {
    // Each control type is tested by its own cast. A data-aware type missing from this chain
    // yields an empty column, and FocaCampo can then find no counterpart for it on the page shown.
    if (auto* c = dynamic_cast<ui::DBEdit*>(w)) return c->link().dataField();
    if (auto* c = dynamic_cast<ui::DBMemo*>(w)) return c->link().dataField();
    if (auto* c = dynamic_cast<ui::DBComboBox*>(w)) return c->link().dataField();
    if (auto* c = dynamic_cast<ui::DBLookupComboBox*>(w)) return c->link().dataField();
    if (auto* c = dynamic_cast<ui::DBRadioGroup*>(w)) return c->link().dataField();
    if (auto* c = dynamic_cast<ui::DBCheckBox*>(w)) return c->link().dataField();
    if (auto* c = dynamic_cast<ui::DBSpinEdit*>(w)) return c->link().dataField();
    return {};
}

// Runs a handler each time a widget is shown.
class AoMostrar : public QObject {
public:
    // The watched widget becomes the parent of this object, so Qt deletes the filter together with
    // the widget. That is why the constructor below can create these objects without keeping their
    // pointers.
    AoMostrar(QWidget* w, std::function<void()> f) : QObject(w), f_(std::move(f)) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) ui::guard([this] { f_(); });
        // Returning false lets the event go on to the widget; true would swallow it, and this
        // filter sees all the widget's events, not just Show.
        return false;
    }

private:
    std::function<void()> f_;
};

// The font is copied, changed and set again because QWidget hands it out only as a constant
// reference. A null widget is ignored.
void fontePlana(QWidget* w) {
    if (!w) return;
    QFont f = w->font();
    f.setBold(false);
    w->setFont(f);
}

// A number is never empty, not even 0. FormShow therefore keeps a 0 already in a new row and
// replaces only nulls and empty texts with the supplier's data.
bool vazio(const text::Variant& v) { return v.isNull() || (!v.isNumber() && v.toString().empty()); }

using LinhaDaTela = modalidade::LinhaDataset;

// What a modality choice reads outside the row, from the database and the title.
class ConsultasDaTela : public modalidade::ConsultasModalidade {
public:
    // Keeps references to both datasets and no copies, so the object must not outlive them.
    // EscolheDaLista builds one on the stack for each choice.
    ConsultasDaTela(db::Query& linha, db::Query& titulo) : linha_(linha), titulo_(titulo) {}
    // The supplier's code is read from the title at each call, so the answer follows the title row
    // as it stands at that moment.
    text::Variant campoFornecedor(const std::string& coluna) override {
        return ::BuscaValor("KORVA_MAT.Fornecedor", coluna, "Codigo_Fornecedor",
                            titulo_.fieldByName("CODIGO_FORNECEDOR").value());
    }
    // Two different answers are possible when there is no bank: no row found gives nullopt, while
    // a row whose bank column is null gives a null value. A caller that treats them alike loses
    // that distinction.
    std::optional<text::Variant> bancoFornecedorSalvo() override {
        // Both keys bound as text; the query object goes with this scope, also on an error.
        const std::unique_ptr<db::Query> q =
            ::AbreConsulta(modalidade::kBancoFornecedorSantanderSql,
                           {{"titulo", text::Variant(linha_.fieldByName("SEQUENCIAL_TITULO_PAGAR").value().toString())},
                            {"titulo_modalidade",
                             text::Variant(linha_.fieldByName("ID_TITULO_PAGAR_MODALIDADE").value().toString())}});
        if (q->isEmpty()) return std::nullopt;
        return q->fieldByName("CODIGO_BANCO_FORNECEDOR").value();
    }
    text::Variant nomeBanco(const text::Variant& banco) override {
        return ::BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", banco);
    }
    std::string observacaoTitulo() override { return titulo_.fieldByName("OBSERVACAO_PAGFOR").value().toString(); }

private:
    db::Query& linha_;
    db::Query& titulo_;
};

}  // namespace

// The order of construction matters. The pages come first, since the handlers connected afterwards
// reach into their lists and groups; the calls named Liga and CriaLeitorCodBar close the sequence.
// The PIX key controls are wired later, in FormCreate.
TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(QObject* owner,
                                                                       modalidade::LinhasModalidade& linhas)
    : TF_DetailGrid2(owner, "TF_Titulo_Pagar_Detalhe_Modalidade"), Linhas(linhas) {
    setObjectName("F_Titulo_Pagar_Detalhe_Modalidade");
    setWindowTitle(QStringLiteral("Modalidade de Pagamento"));
    resize(900, 600);
    // The bank field, its name and all the bank pages are given this one source, so the pages are
    // different views of the same row. A column edited on one page is the same column on the
    // others.
    ui::DataSource* fonte = linhas.DS_Titulo_Modalidade;

    B_AtualizaCadForn = new ui::SpeedButton(this, "B_AtualizaCadForn", QStringLiteral("&Atualizar Fornecedor"));
    B_AtualizaCadForn->setHint(QStringLiteral("Atualizar dados de conta corrente no cadastro do fornecedor"));
    ToolBar1->addButton(B_AtualizaCadForn);
    B_Leitor = new ui::SpeedButton(this, "B_Leitor", QStringLiteral("&Leitor"));
    B_Leitor->setHint(QStringLiteral("Possibilita configurar o Dispositivo Óptico (Leitor CodBar)"));
    ToolBar1->addButton(B_Leitor);

    Panel_Cabecalho = new ui::Panel(this, "Panel_Cabecalho");
    auto* h = new QGridLayout(Panel_Cabecalho);
    h->addWidget(new ui::Label(Panel_Cabecalho, "Label1", QStringLiteral("Banco")), 0, 0);
    DBEdit2 = new ui::DBEdit(Panel_Cabecalho, "DBEdit2");
    DBEdit2->bind(fonte, "CODIGO_BANCO_MODALIDADE");
    h->addWidget(DBEdit2, 0, 1);
    SpeedButton6 = new ui::SpeedButton(Panel_Cabecalho, "SpeedButton6", QStringLiteral("..."));
    SpeedButton6->setHint(QStringLiteral("Pesquisa Banco"));
    h->addWidget(SpeedButton6, 0, 2);
    SpeedButton7 = new ui::SpeedButton(Panel_Cabecalho, "SpeedButton7", QStringLiteral("+"));
    SpeedButton7->setHint(QStringLiteral("Cadastrar Bancos"));
    h->addWidget(SpeedButton7, 0, 3);
    DBText2 = new ui::DBText(Panel_Cabecalho, "DBText2");
    DBText2->bind(fonte, "BANCO_MODALIDADE");
    h->addWidget(DBText2, 0, 4);
    h->setColumnStretch(4, 1);
    ClientLayout->addWidget(Panel_Cabecalho);

    // The per-bank lists, which four of the pages show.
    for (auto [q, ds, nome, sql] :
         std::initializer_list<std::tuple<db::Query*, ui::DataSource**, const char*, const char*>>{
             {&Q_ModalidadePagFor, &DS_ModalidadePagFor, "ModalidadePagFor", kModalidadePagForSql},
             {&Q_FinalidadeDocPagto, &DS_FinalidadeDocPagto, "FinalidadeDocPagto", kFinalidadeDocSql},
             {&Q_CompTipoServicoPagto, &DS_CompTipoServicoPagto, "CompTipoServicoPagto", kCompTipoServicoSql},
             {&Q_FinalidadeTedPagto, &DS_FinalidadeTedPagto, "FinalidadeTedPagto", kFinalidadeTedSql}}) {
        // The loop works through pointers to the members, so the four DS_ members hold a data
        // source only after it has run.
        q->setName(std::string("Q_") + nome);
        q->setDatabase(DataBase());
        q->setSql(sql);
        *ds = new ui::DataSource(this, QString("DS_") + nome, q);
    }
    // Takes the sources the loop above has just stored, so it must stay below the loop. The pages
    // of Sicoob, Sofisa, Banrisul and Safra receive them through it.
    const modalidade::montagem::ListasBanco listas{DS_ModalidadePagFor, DS_FinalidadeDocPagto, DS_CompTipoServicoPagto,
                                                   DS_FinalidadeTedPagto};
    PageControl1 = new ui::PageControl(this, "PageControl1");
    TabBradesco = new modalidade::PaginaBradesco(PageControl1, fonte);
    TabHSBC = new modalidade::PaginaHSBC(PageControl1, fonte);
    TabBrasil = new modalidade::PaginaBrasil(PageControl1, fonte);
    TabReal = new modalidade::PaginaReal(PageControl1, fonte);
    TabUnibanco = new modalidade::PaginaUnibanco(PageControl1, fonte);
    TabCitibank = new modalidade::PaginaCitibank(PageControl1, fonte);
    TabItau = new modalidade::PaginaItau(PageControl1, fonte);
    // Besides the modality row, this page also gets the title's own data source.
    TabSantander = new modalidade::PaginaSantander(PageControl1, fonte, linhas.Titulo.FonteTitulo());
    TabBradescoCNAB240 = new modalidade::PaginaBradescoCNAB240(PageControl1, fonte);
    TbSSicoob = new modalidade::PaginaSicoob(PageControl1, fonte, listas);
    tabSofisa = new modalidade::PaginaSofisa(PageControl1, fonte, listas);
    tabBanrisul = new modalidade::PaginaBanrisul(PageControl1, fonte, listas);
    tabSafra = new modalidade::PaginaSafra(PageControl1, fonte, listas);
    ClientLayout->addWidget(PageControl1, 1);

    Q_Grid.setName("Q_Grid");
    Q_Grid.setDatabase(DataBase());
    Q_Grid.setCachedUpdates(true);
    Q_Grid.setUpdateObject(&Upd_Grid);
    DS_Grid = new ui::DataSource(this, "DS_Grid", &Q_Grid);
    Q_EmpresaLocal.setName("Q_EmpresaLocal");
    Q_EmpresaLocal.setDatabase(DataBase());
    Q_EmpresaLocal.setSql(kEmpresaLocalSql);

    DBEdit2->OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    ui::bindSearchKey(*DBEdit2, *SpeedButton6, [] { return true; });
    SpeedButton6->OnClick = [this](QObject* s) { SpeedButton6Click(s); };
    SpeedButton7->OnClick = [this](QObject* s) { SpeedButton7Click(s); };
    B_AtualizaCadForn->OnClick = [this](QObject* s) { B_AtualizaCadFornClick(s); };
    PageControl1->OnChange = [this](QObject* s) { PageControl1Change(s); };
    TabBrasil->dbFormaLancamento->OnChange = [this](QObject* s) { dbFormaLancamentoChange(s); };
    TabReal->dbFormaLancamentoReal->OnChange = [this](QObject* s) { dbFormaLancamentoRealChange(s); };
    TabUnibanco->dbFormaLancamentoUnb->OnChange = [this](QObject* s) { dbFormaLancamentoUnbChange(s); };
    TabCitibank->dbFormaLancamentoCtb->OnChange = [this](QObject* s) { dbFormaLancamentoCtbChange(s); };
    TabItau->dbFormaLancamentoItau->OnChange = [this](QObject* s) { dbFormaLancamentoItauChange(s); };
    TabSantander->dbFormaLancamentoSantander->OnChange = [this](QObject* s) { dbFormaLancamentoSantanderChange(s); };
    LigaListasBradescoCNAB240EHSBC();
    tabBanrisul->cmbBanrisulModalidade->OnChange = [this](QObject* s) { cmbBanrisulModalidadeChange(s); };
    tabSafra->cmbSafraModalidade->OnChange = [this](QObject* s) { cmbSafraModalidadeChange(s); };
    tabSofisa->cmbSofisaModalidade->OnChange = [this](QObject* s) { cmbSofisaModalidadeChange(s); };
    TbSSicoob->DBLkC_ModalidadeSicoob->OnChange = [this](QObject* s) { DBLkC_ModalidadeSicoobChange(s); };
    Q_Grid.events.beforeInsert = [this](db::Dataset& d) { Q_GridBeforeInsert(d); };
    Q_Grid.events.beforeScroll = [this](db::Dataset& d) { Q_GridBeforeScroll(d); };
    Q_Grid.events.afterScroll = [this](db::Dataset& d) { Q_GridAfterScroll(d); };
    new AoMostrar(TabBrasil, [this] { TabBrasilShow(TabBrasil); });
    new AoMostrar(TabReal, [this] { TabRealShow(TabReal); });
    // A page that has no tab of the given name is passed over. The tabs found all share
    // TabCreditoCCBBShow, whichever bank they belong to.
    for (auto [pagina, aba] : std::initializer_list<std::pair<modalidade::PaginaBanco*, const char*>>{
             {TabBrasil, "TabCreditoCCBB"},
             {TabReal, "TabCreditoCCReal"},
             {TabUnibanco, "TabCreditoCCUnb"},
             {TabItau, "TabCreditoCCItau"},
             {TabSantander, "TabCreditoCCSantander"},
             {TabBradescoCNAB240, "TabCreditoCCBradesco"}})
        if (ui::TabSheet* t = pagina->aba(aba)) new AoMostrar(t, [this, t] { TabCreditoCCBBShow(t); });
    LigaPaginasBoleto();
    LigaTiposCodBar();
    LigaPaginasTributos();
    CriaLeitorCodBar();
    LigaBancosFornecedor();
    LigaCamposConsulta();
    LigaPaginaBradesco();
}

TF_Titulo_Pagar_Detalhe_Modalidade::~TF_Titulo_Pagar_Detalhe_Modalidade() {
    // Closed while the screen's handlers that its signals reach still exist.
    delete ComPortLeitor;
    // The check matters when another screen was created later: the global then points at that one,
    // and destroying this screen must not clear it.
    if (F_Titulo_Pagar_Detalhe_Modalidade == this) F_Titulo_Pagar_Detalhe_Modalidade = nullptr;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FormCreate() {
    TF_DetailGrid2::FormCreate();
    // The PIX key controls the bank pages placed.
    modalidade::LigaChavesPix(this);
    SQL_TipoDocUnb = modalidade::SqlTipoDocUnb();
    SQL_FilialCitiBank = modalidade::SqlFilialCitiBank();
    SQL_Boleto = modalidade::SqlBoleto();
}

// Throws when there is no title, so callers can use the reference without a null check. The title
// is asked for at each call and not cached, so a change of the title's dataset is followed.
db::Query& TF_Titulo_Pagar_Detalhe_Modalidade::titulo() const {
    db::Query* t = Linhas.Titulo.LinhaTitulo();
    if (!t) throw db::DatasetError("A tela de modalidade não tem o título");
    return *t;
}

// Guards only against a missing table, not a closed one. Code that may run with a closed dataset
// tests active() itself, as AjustaTelaModalidade and AjustaFormaLancamentoBB do.
db::Query& TF_Titulo_Pagar_Detalhe_Modalidade::linha() const {
    if (!MainTable) throw db::DatasetError("A tela de modalidade não tem a linha");
    return *MainTable;
}

// ------------------------------------------------------------------ bank pages

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraPaginasBanco(const std::function<bool(ui::TabSheet*)>& mostra) {
    bool alguma = false;
    for (int i = 0; i < PageControl1->count(); ++i) {
        // The static cast is unchecked, so whatever is added to PageControl1 has to be a
        // ui::TabSheet.
        auto* pagina = static_cast<ui::TabSheet*>(static_cast<QTabWidget*>(PageControl1)->widget(i));
        const bool visivel = mostra(pagina);
        // A tab is made visible before it can be activated. Only the first accepted page is
        // activated, so the order in which the constructor created the pages decides between
        // several.
        pagina->setTabVisible(visivel);
        if (visivel && !alguma) {
            PageControl1->setActivePage(pagina);
            alguma = true;
        }
    }
    // A page control keeps showing its current page with every tab hidden: it goes itself.
    PageControl1->setVisible(alguma);
}

// Refusing each page leaves alguma false, so PageControl1 is hidden along with its tabs.
void TF_Titulo_Pagar_Detalhe_Modalidade::EscondePaginasBanco() {
    MostraPaginasBanco([](ui::TabSheet*) { return false; });
}

// Shows the page of the row's paying bank, opens the lists it needs, lays out the modality and
// only then records the bank. leiaute_pagfor must be current beforehand, because bank 237 has two
// pages: with "CNAB 240" it gets TabBradescoCNAB240, with any other layout TabBradesco. A code
// outside the table, a null one or a closed dataset shows no page.
void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco() {
    const db::Query* q = MainTable;
    const db::Field* f = q && q->active() ? q->findField("CODIGO_BANCO_MODALIDADE") : nullptr;
    // -1 stands for a missing bank and equals none of the codes in the table below, so each tab
    // comes out hidden.
    const double banco = f && !f->isNull() ? f->asFloat() : -1;
    const bool cnab240 = leiaute_pagfor == "CNAB 240";
    // The tabs in this order; the first one shown becomes the active page.
    const std::pair<ui::TabSheet*, bool> paginas[] = {{TabBrasil, banco == 1},
                                                      {TabSantander, banco == 33},
                                                      {tabBanrisul, banco == 41},
                                                      {TabBradesco, banco == 237 && !cnab240},
                                                      {TabBradescoCNAB240, banco == 237 && cnab240},
                                                      {TabItau, banco == 341},
                                                      {TabReal, banco == 356},
                                                      {TabHSBC, banco == 399},
                                                      {TabUnibanco, banco == 409},
                                                      {TabCitibank, banco == 745},
                                                      {tabSofisa, banco == 637},
                                                      {TbSSicoob, banco == 756},
                                                      {tabSafra, banco == 422}};
    bool alguma = false;
    for (const auto& [pagina, visivel] : paginas) {
        // The pages are walked in the table's order and not in tab order. As the conditions
        // exclude each other, at most one page is shown for a given bank and layout.
        pagina->setTabVisible(visivel);
        if (visivel && !alguma) {
            PageControl1->setActivePage(pagina);
            alguma = true;
        }
    }
    if (alguma) PageControl1->setVisible(true);
    else EscondePaginasBanco();
    V_ModalidadePagamento.clear();
    // Forgotten before the layout and set again only at the end. If a step in between throws, the
    // value stays empty, and the next leave of the bank field lays the pages out again instead of
    // returning early.
    bancoDaPagina_.reset();
    // These are the four banks whose pages were built with the per-bank lists. The queries are run
    // before AjustaTelaModalidade, so that the layout finds the lists of the new bank.
    if (banco == 41 || banco == 422 || banco == 637 || banco == 756) AbreConsultasBanco();
    AjustaTelaModalidade();
    // A null code is recorded as well, so leaving an empty bank field a second time counts as no
    // change. Without a field, bancoDaPagina_ stays unset.
    if (f) bancoDaPagina_ = f->value();
}

// Knows only the banks whose layout comes from PlanoModalidade. For the others it returns null,
// which sends AjustaTelaModalidade to their own methods; bank 0, used there for a null code, also
// ends up here as null.
modalidade::PaginaBanco* TF_Titulo_Pagar_Detalhe_Modalidade::PaginaDoBanco(double banco) const {
    const std::pair<modalidade::PaginaBanco*, double> paginas[] = {
        {TabBrasil, 1}, {TabSantander, 33}, {TabItau, 341}, {TabReal, 356}, {TabUnibanco, 409}, {TabCitibank, 745}};
    for (const auto& [p, codigo] : paginas)
        if (codigo == banco) return p;
    return nullptr;
}

// ------------------------------------------------------------------ layout by bank and modality

void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaTelaModalidade() {
    // A page change alone can lead here through PageControl1Change, so a screen without an open
    // row has to be tolerated and not treated as an error.
    if (!MainTable || !MainTable->active()) return;
    db::Query& r = *MainTable;
    // Both parts are hidden at the start of each pass so that nothing of the previous modality
    // stays in view. The bank's layout runs afterwards and has the last word.
    if (ui::TabSheet* pix = TabBradescoCNAB240->aba("TabPix")) pix->setTabVisible(false);
    TabSantander->pnlObservacao->setVisible(false);
    const db::Field& b = r.fieldByName("CODIGO_BANCO_MODALIDADE");
    // A null bank becomes 0, which matches none of the branches below; just the payee step at the
    // end is left for it.
    const double banco = b.isNull() ? 0 : b.asFloat();
    if (modalidade::PaginaBanco* pagina = PaginaDoBanco(banco)) {
        modalidade::EntradaLeiaute e;
        e.banco = banco;
        e.leiaute = leiaute_pagfor;
        e.modalidade = r.fieldByName("MODALIDADE_PAGAMENTO").value().toString();
        e.fgts = r.fieldByName("PAGAMENTO_FGTS").value();
        // A payee code of 0 means the title has no payee of its own, the same reading FormShow
        // uses to decide on its locks.
        e.temFavorecido = modalidade::CodigoFavorecido(titulo().fieldByName("CODIGO_FAVORECIDO").value()) != 0;
        // The text shown in the Santander list goes first, and DESCRICAO_MODALIDADE is used only
        // while that list shows nothing. This applies to each bank found by PaginaDoBanco, not
        // just to 33.
        const QString lista = TabSantander->dbFormaLancamentoSantander->currentText();
        e.descricao = lista.isEmpty() ? r.fieldByName("DESCRICAO_MODALIDADE").value().toString() : lista.toStdString();
        const modalidade::PlanoLeiaute plano = modalidade::PlanoModalidade(e);
        // paginaAtiva serves only as a yes or no here: the page brought up is the bank's own, not
        // one looked up by that name.
        if (!plano.paginaAtiva.empty()) PageControl1->setActivePage(pagina);
        AplicaPlano(*pagina, plano);
        // Has to follow AplicaPlano, since the plan may have changed whether TabCreditoCCCtb is
        // visible. The branch exit runs only if the tab is still flagged visible after that.
        if (banco == 745 && modalidade::VisivelPeloProprioFlag(*TabCitibank, "TabCreditoCCCtb"))
            dbeFilialCitiBankExit(TabCitibank->findChild<QWidget*>("dbeFilialCitiBank"));
    } else if (banco == 237) {
        if (leiaute_pagfor == "CNAB 240") AjustaTelaBradescoCNAB240();
        else AjustaTelaBradescoPagFor();
    } else if (banco == 41) {
        AjustaTelaBanrisul();
        LimpaCamposBanrisul();
    } else if (banco == 422) {
        AjustaTelaSafra();
        LimpaCamposSafra();
    } else if (banco == 637) {
        AjustaTelaSofisa();
        LimpaCamposSofisa();
    } else if (banco == 756) {
        AjustaTelaSicoob();
        LimpaCamposSicoob();
    }
    // Runs for each bank, also for one that took no branch above, such as 399. It comes last
    // because the payee defaults ask which controls are visible, and the layout has just decided
    // that.
    AjustaFavorecido();
}

// Carries out a plan in a fixed order: controls, row values, field exits, named actions, and
// finally the boleto grid, barcode editing and PIX key type. Row values are written only while the
// row is being edited or inserted; for a row just being viewed the controls are still arranged,
// but this step leaves the data alone.
void TF_Titulo_Pagar_Detalhe_Modalidade::AplicaPlano(modalidade::PaginaBanco& pagina,
                                                     const modalidade::PlanoLeiaute& plano) {
    db::Query& r = linha();
    modalidade::AplicaLeiaute(pagina, plano);
    if (r.inEditMode())
        for (const auto& [coluna, valor] : plano.valores) r.fieldByName(coluna).setValue(valor);
    // The exits write into the row: only after its values.
    for (const std::string& editor : plano.saidas) SaidaBancoFornecedor(editor);
    // The plan names its actions as text, and only these two are known. Any other name throws, so
    // an action added to the rules needs a branch here before a plan may use it.
    for (const std::string& h : plano.acoes) {
        if (h == "AdrockRadioGroup2Click") AdrockRadioGroup2Click(pagina.findChild<QObject*>("AdrockRadioGroup2"));
        else if (h == "edBancoExit") edBancoExit(pagina.findChild<QObject*>("edBanco"));
        else throw std::logic_error("a página " + pagina.objectName().toStdString() + " não tem o handler " + h);
    }
    if (plano.grade) MontaGridCamposBoleto();
    if (plano.edicaoCodigoBarra) AjustaEdicaoCodBarra(plano.codigoBarraPorLinha ? "L" : "B");
    if (plano.cliqueTipoChavePix) ckb_Banrisul_tipo_chave_pixClick(findChild<QWidget*>(modalidade::kTipoChaveBanrisul));
}

// Gathers what the payee rules need and lets DefaultsFavorecido write into the row. Outside insert
// and edit it does nothing, so merely looking at a row never alters its payee here.
void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaFavorecido() {
    db::Query& r = linha();
    if (!r.inEditMode()) return;
    LinhaDaTela row(r);
    LinhaDaTela doTitulo(titulo());
    modalidade::ContextoFavorecido ctx;
    ctx.inserindo = r.state() == db::DatasetState::Insert;
    const db::Field& b = r.fieldByName("CODIGO_BANCO_MODALIDADE");
    ctx.banco = b.isNull() ? 0 : b.asFloat();
    ctx.leiaute = leiaute_pagfor;
    ctx.visivel = [this](const std::string& nome) { return modalidade::VisivelPeloProprioFlag(*PageControl1, nome); };
    // ctx points at a local object, and its callbacks capture this screen, so it is good only for
    // the call below and must not be stored.
    ctx.titulo = &doTitulo;
    // The company is queried only if the rules ask for it. The query is closed before the
    // parameter changes, so that a second request for another company does not read the earlier
    // result; an unknown company gives nullopt.
    ctx.empresaLocal = [this](const text::Variant& empresa) -> std::optional<modalidade::EmpresaLocal> {
        Q_EmpresaLocal.close();
        Q_EmpresaLocal.paramByName("codigo_empresa").setValue(empresa);
        Q_EmpresaLocal.open();
        if (Q_EmpresaLocal.isEmpty()) return std::nullopt;
        return modalidade::EmpresaLocal{Q_EmpresaLocal.fieldByName("RAZAO_SOCIAL").value(),
                                        Q_EmpresaLocal.fieldByName("TIPO_PESSOA").value(),
                                        Q_EmpresaLocal.fieldByName("CGC").value()};
    };
    modalidade::DefaultsFavorecido(row, ctx);
}

// ------------------------------------------------------------------ the modality lists

void TF_Titulo_Pagar_Detalhe_Modalidade::EscolheDaLista(double banco, const ui::ComboBox& lista) {
    // A bank without a modality list is passed over silently. The page may be null, in which case
    // the choice still reaches the row.
    if (const modalidade::ListaModalidade* l = modalidade::ListaDoBanco(banco))
        EscolheDaLista(*l, PaginaDoBanco(banco), lista);
}

// Applies the list's current index to the row through EscolheModalidade and then shows the
// consequences on screen. It returns nullopt if the row is not in edit mode, which tells the
// caller that nothing was applied. With a null pagina the tab changes are skipped, while row
// changes and messages still take place.
std::optional<modalidade::ResultadoEscolha> TF_Titulo_Pagar_Detalhe_Modalidade::EscolheDaLista(
    const modalidade::ListaModalidade& l, modalidade::PaginaBanco* pagina, const ui::ComboBox& lista) {
    db::Query& r = linha();
    if (!r.inEditMode()) return std::nullopt;
    LinhaDaTela row(r);
    ConsultasDaTela consultas(r, titulo());
    // The row is known to be in edit mode at this point, so every state other than Insert is
    // passed as an edit.
    const modalidade::ResultadoEscolha e = modalidade::EscolheModalidade(
        l, lista.currentIndex(), row,
        r.state() == db::DatasetState::Insert ? modalidade::EstadoLinha::Insercao : modalidade::EstadoLinha::Edicao,
        consultas);
    // Tabs are switched before the message boxes open, so the user reads a message with the new
    // subpage already behind it.
    if (pagina && !e.subpaginaAtiva.empty())
        pagina->Subpaginas->setActivePage(pagina->aba(QString::fromStdString(e.subpaginaAtiva)));
    if (pagina && !e.abaEscondida.empty())
        if (ui::TabSheet* a = pagina->aba(QString::fromStdString(e.abaEscondida))) a->setTabVisible(false);
    // The two messages do not exclude each other; if both flags are set, they appear one after the
    // other.
    if (e.mensagemSantander)
        ui::MessageBox(QString::fromUtf8(modalidade::kMensagemContaSantander),
                       QString::fromUtf8(modalidade::kLegendaContaSantander), ui::MsgType::Information,
                       ui::Buttons::Ok);
    if (e.avisoObservacao)
        ui::MessageDlg(QString::fromUtf8(modalidade::kAvisoObservacaoPagfor), ui::MsgType::Warning, ui::Buttons::Ok);
    return e;
}

// FormShow calls this whatever the paying bank is, so the bank has to be checked here. Without the
// test for 1, the position of the Banco do Brasil list would be applied to another bank's row.
void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaFormaLancamentoBB() {
    const db::Query* q = MainTable;
    if (!q || !q->active()) return;
    const db::Field& b = q->fieldByName("CODIGO_BANCO_MODALIDADE");
    if (b.isNull() || b.asFloat() != 1) return;
    EscolheDaLista(1, *TabBrasil->dbFormaLancamento);
}

// The choice must come before the layout, because AjustaTelaModalidade reads the modality back
// from the row. The handlers of the other lists below keep the same order.
void TF_Titulo_Pagar_Detalhe_Modalidade::dbFormaLancamentoChange(QObject*) {
    AjustaFormaLancamentoBB();
    AjustaTelaModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::dbFormaLancamentoRealChange(QObject*) {
    EscolheDaLista(356, *TabReal->dbFormaLancamentoReal);
    AjustaTelaModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::dbFormaLancamentoUnbChange(QObject*) {
    EscolheDaLista(409, *TabUnibanco->dbFormaLancamentoUnb);
    AjustaTelaModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::dbFormaLancamentoCtbChange(QObject*) {
    EscolheDaLista(745, *TabCitibank->dbFormaLancamentoCtb);
    AjustaTelaModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::dbFormaLancamentoItauChange(QObject*) {
    EscolheDaLista(341, *TabItau->dbFormaLancamentoItau);
    AjustaTelaModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::dbFormaLancamentoSantanderChange(QObject*) {
    EscolheDaLista(33, *TabSantander->dbFormaLancamentoSantander);
    AjustaTelaModalidade();
}

// ------------------------------------------------------------------ showing

void TF_Titulo_Pagar_Detalhe_Modalidade::FormShow(QObject* sender) {
    // The screen edits the title's current modality row.
    FirstTabField = DBEdit2;
    // Must come before the calls that follow: linha() throws while MainTable is null, and the
    // layout methods return without effect.
    MainTable = &Linhas.Q_Titulo_Modalidade;
    B_Novo->SetEnabled(true);
    db::Query& r = linha();
    db::Query& t = titulo();
    // Read once, before the pages and the base class do their part. The later steps for a new row
    // go by this answer and not by the state at that time.
    const bool inserindo = r.state() == db::DatasetState::Insert;
    // The PagFor layout of a row in edit kept, Itaú's payer panel hidden and the paying bank's page
    // shown before the base's showing; the boleto grid starts closed.
    if (r.state() == db::DatasetState::Edit) leiaute_pagfor = r.fieldByName("LEIAUTE_PAGFOR").value().toString();
    TabItau->pnlPagadorItau->setVisible(false);
    // Depends on the layout taken from the row just above: for bank 237 leiaute_pagfor decides
    // which of the two pages appears.
    MostraTabBanco();
    TF_DetailGrid2::FormShow(sender);
    Q_Grid.close();
    // A supplier bank already on the Bradesco page runs its exit, except for modalities 45 and 47.
    const std::string modalidade = r.fieldByName("MODALIDADE_PAGAMENTO").value().toString();
    if (modalidade != "45" && modalidade != "47" && !TabBradesco->DBEdit19->text().isEmpty())
        DBEdit19Exit(TabBradesco->DBEdit19);
    // Every page starts with an empty barcode field on its first layout, the code captions to match.
    for (modalidade::PaginaBanco* p : std::initializer_list<modalidade::PaginaBanco*>{
             TabBradesco, TabHSBC, TabBrasil, TabReal, TabUnibanco, TabCitibank, TabItau, TabSantander,
             TabBradescoCNAB240, TbSSicoob, tabSofisa, tabBanrisul, tabSafra}) {
        // A page without a barcode field has a null CodigoBarra and only gets its layout groups
        // set back to the first item.
        if (p->CodigoBarra) p->CodigoBarra->setTextSilently({});
        for (ui::RadioGroup* rg : p->Leiautes) rg->setItemIndexSilently(0);
    }
    for (const modalidade::PaginaBoleto& p : modalidade::PaginasBoleto()) RotulaCodigoBoleto(p);
    // The Bradesco and HSBC layouts for the showing, the CNAB 240 PIX page hidden, the lists and
    // pages set for the row.
    if (!TabBradesco->isHidden() && leiaute_pagfor != "CNAB 240") MostraLeiautePagForExibicao();
    MostraLeiauteHSBCExibicao();
    if (ui::TabSheet* pix = TabBradescoCNAB240->aba("TabPix")) pix->setTabVisible(false);
    // Same order as in dbFormaLancamentoChange: the list's choice goes into the row first, then
    // the layout is made from the row.
    AjustaFormaLancamentoBB();
    AjustaTelaModalidade();
    // A new row takes the supplier's account, each field on its own: one that cannot be read leaves the others.
    if (inserindo) {
        const text::Variant fornecedor = t.fieldByName("CODIGO_FORNECEDOR").value();
        for (auto [coluna, doFornecedor] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"codigo_banco_fornecedor", "codigo_banco"},
                 {"conta_corrente_fornecedor", "conta_corrente_fornecedor"},
                 {"digito_conta_fornecedor", "digito_conta_corrente"},
                 {"codigo_agencia_fornecedor", "codigo_agencia"},
                 {"digito_agencia_fornecedor", "digito_agencia"}}) {
            db::Field& f = r.fieldByName(coluna);
            // Only empty fields take the supplier's data. The layout pass above has already run
            // the payee defaults, and a value they left in the row is kept.
            if (!vazio(f.value())) continue;
            try {
                f.setValue(BuscaValor("KORVA_MAT.Fornecedor", doFornecedor, "Codigo_Fornecedor", fornecedor));
            } catch (const std::exception&) {}
        }
    }
    // The columns the state, modality and key type leave unused are cleared.
    for (const std::string& c :
         modalidade::ColunasLimpasNaExibicao(inserindo, modalidade, r.fieldByName("TIPO_CHAVE").value().toString()))
        r.fieldByName(c).clear();
    // The supplier's register is updated only for a title without a payee; the barcode reader opens.
    const double favorecido = modalidade::CodigoFavorecido(t.fieldByName("CODIGO_FAVORECIDO").value());
    B_AtualizaCadForn->SetEnabled(favorecido == 0);
    AbreLeitorCodBar();
    // A title with a payee: the payee's fields and the supplier-bank buttons locked, from the last
    // component to the first.
    if (favorecido > 0) {
        const QList<QWidget*> todos = findChildren<QWidget*>();
        for (auto it = todos.crbegin(); it != todos.crend(); ++it) {
            QWidget* w = *it;
            // The buttons are recognised by object name, so one renamed on its page would silently
            // drop out of the lock.
            for (const char* nome : kBotoesBancoFornecedor)
                if (w->objectName() == QLatin1String(nome))
                    if (ui::Control* c = ui::control(w)) c->SetEnabled(false);
            if (auto* e = dynamic_cast<ui::DBEdit*>(w)) {
                if (kColunasFavorecido.count(e->link().dataField())) e->SetReadOnly(true);
                // The colour follows the read-only state and not the column, so editors that are
                // read-only for another reason turn grey too.
                if (e->ReadOnly()) e->SetColor(ui::clBtnFace);
            } else if (auto* g = dynamic_cast<ui::DBRadioGroup*>(w)) {
                if (g->link().dataField() == "TIPO_PESSOA_FAVORECIDO") g->SetReadOnly(true);
            }
        }
    }
    // The row's supplier bank is the one last proposed for: the showing proposes no default type anew.
    const db::Field& fornecedor = r.fieldByName("CODIGO_BANCO_FORNECEDOR");
    // An empty supplier bank is kept as nullopt and not as 0, so having no bank stays distinct
    // from any code.
    NovoCodBanco = fornecedor.isNull() ? std::nullopt : std::optional<long long>(fornecedor.asInteger());
}

// ------------------------------------------------------------------ saving

void TF_Titulo_Pagar_Detalhe_Modalidade::Grava() {
    // A blocked save ends here, before the focused field's exit gets a chance to change the row.
    if (SalvarBloqueado()) db::silentAbort();
    // The focused field's exit first: the rules judge what it leaves, and nothing clears the row
    // after they passed.
    ExecutaOnExit();
    // Brings what the editors still hold into the row, so that the check below reads the values
    // the user sees.
    if (MainTable && MainTable->inEditMode()) MainTable->updateRecord();
    if (MainTable && MainTable->active()) {
        const db::Query& r = *MainTable;
        // The bank is handed over with the other values, so the rule itself decides whether it
        // applies and the call needs no test for the bank. A returned text is the reason for the
        // refusal: it is shown, and the save stops before GravaTransacao.
        if (const auto recusa = modalidade::RecusaBanrisul(r.fieldByName("CODIGO_BANCO_MODALIDADE").value(),
                                                           r.fieldByName("CODIGO_COMPENSACAO").value().toString(),
                                                           r.fieldByName("MODALIDADE_PAGAMENTO").value().toString(),
                                                           r.fieldByName("TIPO_CHAVE").value().toString(),
                                                           r.fieldByName("CHAVE_PIX").value().toString())) {
            ui::MessageBox(QString::fromStdString(*recusa), QStringLiteral(".:: Opção Não Disponível ::."),
                           ui::MsgType::Information, ui::Buttons::Ok);
            db::silentAbort();
        }
    }
    GravaTransacao();
}

// Considers only DBEdit controls, and the name must match the bound column exactly. If none is
// visible and enabled, the focus stays where it was.
void TF_Titulo_Pagar_Detalhe_Modalidade::FocaColuna(const std::string& coluna) {
    // Several pages bind the column: the editor the user sees is the one on the page shown.
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* e = dynamic_cast<ui::DBEdit*>(w);
            e && e->link().dataField() == coluna && e->isVisibleTo(this) && e->isEnabled()) {
            ::FocaControle(e);
            return;
        }
}

// For modality 45 the PIX key's exit handler runs first, with a null sender, so its effect on the
// row is in place before the base class goes on with the save. A closed table skips this and goes
// straight to the base.
void TF_Titulo_Pagar_Detalhe_Modalidade::B_GravaClick(QObject* sender) {
    if (MainTable && MainTable->active() && MainTable->fieldByName("MODALIDADE_PAGAMENTO").value().toString() == "45")
        DBM_chave_pixExit(nullptr);
    TF_DetailGrid2::B_GravaClick(sender);
}

// ------------------------------------------------------------------ focus from the row's checks

void TF_Titulo_Pagar_Detalhe_Modalidade::FocaCampo(const std::string& nome) {
    // The name comes from a check on the row and may match no control on this screen; the request
    // is then dropped without an error.
    QWidget* w = findChild<QWidget*>(QString::fromStdString(nome));
    if (!w) return;
    // On the page shown, as it stands: no page is brought up for it.
    if (ui::CanFocus(w)) {
        ui::SetFocus(w);
        return;
    }
    // The control named is another bank's: the one of the same column on the page shown.
    const std::string coluna = colunaDoControle(w);
    // The empty column has to stop here. colunaDoControle also returns empty for plain controls
    // such as labels, so the search below would take the first focusable one of those as a match.
    if (coluna.empty() || PageControl1->isHidden()) return;
    QWidget* pagina = PageControl1->activePage();
    if (!pagina) return;
    // Only the active page is searched, and the first control that shows the column and can take
    // the focus wins.
    for (QWidget* c : pagina->findChildren<QWidget*>())
        if (colunaDoControle(c) == coluna && ui::CanFocus(c)) {
            ui::SetFocus(c);
            return;
        }
}

// ------------------------------------------------------------------ small handlers

void TF_Titulo_Pagar_Detalhe_Modalidade::PageControl1Change(QObject*) { AjustaTelaModalidade(); }

// Refuses new lines in the boleto grid, so the user can work only on the lines the query brought.
void TF_Titulo_Pagar_Detalhe_Modalidade::Q_GridBeforeInsert(db::Dataset&) { db::silentAbort(); }

// Together with the handler after it, this runs SetaValorCampoBoleto on both sides of a move: once
// for the line being left and once for the line reached.
void TF_Titulo_Pagar_Detalhe_Modalidade::Q_GridBeforeScroll(db::Dataset&) { SetaValorCampoBoleto(false); }

void TF_Titulo_Pagar_Detalhe_Modalidade::Q_GridAfterScroll(db::Dataset&) { SetaValorCampoBoleto(false); }

void TF_Titulo_Pagar_Detalhe_Modalidade::TabBrasilShow(QObject*) { fontePlana(TabBrasil->rgTipoPessoaBB); }

void TF_Titulo_Pagar_Detalhe_Modalidade::TabRealShow(QObject*) { fontePlana(TabReal->rgTipoPessoaReal); }

// Shared by the credit tabs of several banks, yet it changes only two groups on TabReal, whichever
// tab was shown. Repeating it does no harm, as the font simply stays not bold.
void TF_Titulo_Pagar_Detalhe_Modalidade::TabCreditoCCBBShow(QObject*) {
    fontePlana(TabReal->rgCamaraCompensacaoReal);
    fontePlana(TabReal->rgTipoServicoReal);
}

// ------------------------------------------------------------------ the paying bank

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit(QObject*) {
    db::Query& r = linha();
    db::Field& banco = r.fieldByName("CODIGO_BANCO_MODALIDADE");
    // The pages are laid out for this bank already: a leave (the save's included) that changed
    // nothing lays nothing out again, so what the user entered on the page stays.
    if (bancoDaPagina_ && mesmoBanco(*bancoDaPagina_, banco.value())) return;
    // A null or 0 code skips all the lookups and goes straight to MostraTabBanco, which then shows
    // no page. leiaute_pagfor keeps its former value in that case.
    if (!banco.isNull() && banco.asFloat() != 0) {
        if (r.inEditMode()) {
            auto q =
                AbreConsulta(kBancoFornecedorSql,
                             {{"ID_TITULO_PAGAR_MODALIDADE", r.fieldByName("ID_TITULO_PAGAR_MODALIDADE").value()},
                              {"SEQUENCIAL_TITULO_PAGAR", titulo().fieldByName("SEQUENCIAL_TITULO_PAGAR").value()}});
            if (!q->isEmpty()) {
                db::Field& fornecedor = r.fieldByName("CODIGO_BANCO_FORNECEDOR");
                // In an edited row the query's bank replaces the field, while in a new row it only
                // fills an empty one. If the field holds 341 and the query gives 237, an edit ends
                // with 237 and an insert keeps 341.
                const bool toma = r.state() == db::DatasetState::Edit || fornecedor.isNull();
                if (toma && !fornecedor.readOnly()) fornecedor.setValue(q->fieldByName("CODIGO_BANCO").value());
                // The name is looked up for the bank the field holds now, which may differ from
                // the query's when the field was kept or is read-only. BANCO_CREDITO thus matches
                // CODIGO_BANCO_FORNECEDOR.
                const text::Variant nome =
                    fornecedor.isNull() ? text::Variant()
                                        : BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", fornecedor.value());
                r.fieldByName("BANCO_CREDITO").setValue(nome.isNull() ? text::Variant("") : nome);
            }
        }
        // Both lookups of the paying bank add this condition, so a bank that exists but has no
        // electronic remittance gives neither a name nor a layout.
        const char* const eletronico = "REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL";
        const text::Variant nome = BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", banco.value(), eletronico);
        if (r.inEditMode()) r.fieldByName("BANCO_MODALIDADE").setValue(nome);
        // Has to be renewed before MostraTabBanco runs, as the layout decides between the two
        // pages of bank 237 and is also passed to the layout plan and the payee rules.
        leiaute_pagfor =
            BuscaValor("KORVA_FIN.BANCO", "LEIAUTE_PAGFOR", "CODIGO_BANCO", banco.value(), eletronico).toString();
        // A layout that is empty or made only of spaces counts as a bank not found. This covers an
        // unknown code, a bank without electronic remittance and a bank with no layout registered.
        if (leiaute_pagfor.find_first_not_of(' ') == std::string::npos) {
            ui::MessageDlg(QStringLiteral("Banco não Localizado! Por favor, verifique!"), ui::MsgType::Error,
                           ui::Buttons::Ok);
            EscondePaginasBanco();
            // With the bank forgotten, leaving the field again with the same code repeats the
            // lookup and the message. If it were still remembered, going back to the earlier bank
            // would return early and leave the pages hidden.
            bancoDaPagina_.reset();
            db::silentAbort();
        }
    }
    MostraTabBanco();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SpeedButton6Click(QObject*) {
    const text::Variant escolhido = Pesquisa("DBEdit2", kPesquisaBancoSql, 2, true);
    // No choice in the search leaves both the row and the pages as they were.
    if (escolhido.isNull()) return;
    // Writing the field from code is not a leave of DBEdit2, so its exit is called by hand to load
    // the layout and show the new bank's page.
    MainTable->fieldByName("CODIGO_BANCO_MODALIDADE").setValue(escolhido);
    DBEdit2Exit(DBEdit2);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SpeedButton7Click(QObject*) { CadastrarBancos(); }

// ------------------------------------------------------------------ registration

void InstalaModalidadesPagamento() {
    // Registering creates no screen; the lambda builds one at each call, with the application
    // object as owner. The controls are bound to a data source inside linhas, so linhas must live
    // at least as long as the screen.
    modalidade::RegistraTelaModalidade([](modalidade::LinhasModalidade& linhas) -> modalidade::TelaModalidade* {
        auto* tela = ui::create<TF_Titulo_Pagar_Detalhe_Modalidade>(&ui::Application::instance(), linhas);
        F_Titulo_Pagar_Detalhe_Modalidade = tela;
        return tela;
    });
}
