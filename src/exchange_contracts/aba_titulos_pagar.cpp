/*
 * Handles the payable titles of one exchange contract in two ways: through the title screens,
 * which create, alter and delete a title, and by key, which links an existing title to the
 * contract or unlinks the ticked ones. Both read and refresh the same query through
 * AbreTitulosPagarDesagio, which also sets which buttons can be used. monta comes before the other
 * methods, since it creates the controls and the data source they use. comListaTitulos is the
 * common frame of the title screens: it makes the list form, runs the caller's step on it and
 * rereads the tab afterwards. The steps that change a title save the contract first.
 */
#include "aba_titulos_pagar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <initializer_list>
#include <optional>
#include <vector>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "U_Titulo_Pagar.h"
#include "U_Titulo_Pagar_Detalhe.h"
#include "barra_botoes.h"
#include "forms/C_DetailComum.h"
#include "forms/C_Grid5Comum.h"
#include "forms/C_PesquisaGlobal5.h"
#include "platform/text/case.h"
#include "platform/text/format.h"
#include "platform/text/trim.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "titulos_contrato.h"

namespace exchange_contracts {

namespace {

namespace titulos = exchange_contracts::titulos;

// The legend's colour, in which every cell of the automatic title is written.
const QColor kCorAutomatico{0, 0, 128};
constexpr int kIniciado = 1;

// Looks at the dataset's current row, so the caller must know there is one.
bool automatico(const db::Dataset& ds) { return ds.fieldByName("AUTOMATICO").asInteger() == 1; }

}  // namespace

// Holds a reference only: the TelaContrato must outlive this object.
AbaTitulosPagar::AbaTitulosPagar(const TelaContrato& tela) : tela_(tela) {}

AbaTitulosPagar::~AbaTitulosPagar() = default;

// Stacks three parts in the tab, the key line, the grid with its buttons, and the selection line
// with the legend, and connects the handlers last, once the controls exist.
void AbaTitulosPagar::monta(ui::TabSheet* tsTitulosPagar) {
    using ui::Glyph;
    using ui::grid_table::fill;
    using ui::grid_table::Kind;
    // The cast is unchecked: the tab must already have a QVBoxLayout.
    auto* aba = static_cast<QVBoxLayout*>(tsTitulosPagar->layout());

    Q_TitulosPagarDesagio.setName("Q_TitulosPagarDesagio");
    Q_TitulosPagarDesagio.setSql(titulos::kTitulosPagarDesagioSql);
    // Only the ticks change, and they stay in the cache: nothing is written back.
    Q_TitulosPagarDesagio.setCachedUpdates(true);
    // The columns take the same format as the footer sums set further down, so that a value and
    // its total read alike.
    for (const char* valor : {"VALOR", "VALOR_ABERTO", "VALOR_JUROS", "VALOR_ATUALIZADO", "VALOR_LIQUIDADO"}) {
        db::FieldDef def(valor, db::FieldClass::Float);
        def.displayFormat = titulos::kFormatoValor;
        Q_TitulosPagarDesagio.declareField(def);
    }
    Q_TitulosPagarDesagio.declareField("DATA_VENCIMENTO", db::FieldClass::DateTime);
    // A tick reaches the cache through a post, which makes this the place to turn back one set on
    // an automatic title.
    Q_TitulosPagarDesagio.events.beforePost = [this](db::Dataset& d) { Q_TitulosPagarDesagioBeforePost(d); };
    DS_TitulosPagarDesagio = new ui::DataSource(tela_.dono, "DS_TitulosPagarDesagio", &Q_TitulosPagarDesagio);

    // Turns a member function into a handler. The inner lambda copies `this` and the member
    // pointer, so it stays valid after monta has returned.
    auto on = [this](void (AbaTitulosPagar::*h)(QObject*)) { return [this, h](QObject* s) { (this->*h)(s); }; };

    // Top: the key of a title to link, its search, link and unlink.
    auto* topo = new QGridLayout;
    // Makes the widget for the Kind::Own cell below, where the plain kinds would not give the
    // fixed width.
    auto chave = [](QWidget* pai, const char* nome) -> QWidget* {
        auto* e = new ui::Edit(pai, nome);
        e->setFixedWidth(110);
        return e;
    };
    fill(*topo, tsTitulosPagar, nullptr,
         {
             {Kind::Label, "lblTitulosPagarDesagio", "Título Pagar", 0, 0},
             {Kind::Own, "edtTitulosPagarDesagio", "", 0, 1, 1, edtTitulosPagarDesagio, {}, chave},
             barra::figura("btnPesqTitulosPagarDesagio", Glyph::Find, nullptr, 0, 2, btnPesqTitulosPagarDesagio),
             barra::botao("btnTitulosPagarDesagioAdicionarTitulo", "&Adiciona", 0, 3,
                          btnTitulosPagarDesagioAdicionarTitulo),
             barra::botao("btnTitulosPagarDesagioExcluirTitulo", "&Exclui", 0, 4, btnTitulosPagarDesagioExcluirTitulo),
         });
    topo->setColumnStretch(5, 1);
    aba->addLayout(topo);

    // Left: new, alter and delete; beside them the grid.
    auto* meio = new QHBoxLayout;
    auto* esquerda = new QGridLayout;
    fill(*esquerda, tsTitulosPagar, nullptr,
         {
             barra::figura("btnTitulosPagarDesagioAdicionar", Glyph::New,
                           "Inclui Título a Pagar  de Contratos de Câmbio", 0, 0, btnTitulosPagarDesagioAdicionar),
             barra::figura("btnTitulosPagarDesagioAlterar", Glyph::Edit, "Altera Título a Pagar de Contratos de Câmbio",
                           1, 0, btnTitulosPagarDesagioAlterar),
             barra::figura("btnTitulosPagarDesagioExcluir", Glyph::Delete,
                           "Exclui Título a Pagar de Contratos de Câmbio", 2, 0, btnTitulosPagarDesagioExcluir),
         });
    esquerda->setRowStretch(3, 1);
    meio->addLayout(esquerda);

    view_TitulosPagarDesagio = new ui::DBGrid(tsTitulosPagar, "view_TitulosPagarDesagio", "TcxGridDBBandedTableView");
    view_TitulosPagarDesagio->setDataSource(DS_TitulosPagarDesagio);
    ui::GridColumn selecao{"SELECAO", " ", 28};
    selecao.checkBox = true;
    // The order counts: the tick has to stay first and AUTOMATICO last, because the loop that
    // makes columns read-only starts at 1 and the hidden column is taken with back().
    std::vector<ui::GridColumn> colunas{
        selecao,
        {"CHAVE", "Chave", 60},
        {"CODIGO_ESPECIE", "Espécie", 65},
        {"NUMERO_TITULO", "Título", 95},
        {"CODIGO_FORNECEDOR", "Fornecedor", 85},
        {"DESCRICAO_TITULO", "Favorecido", 145},
        {"DESCRICAO_INDICE", "Moeda", 95},
        {"VALOR", "Valor", 95},
        {"VALOR_ABERTO", "Valor Aberto", 100},
        {"VALOR_ATUALIZADO", "Valor Atualizado", 110},
        {"VALOR_LIQUIDADO", "Valor Liquidado", 105},
        {"SITUACAO", "Situação", 90},
        {"AUTOMATICO", "Automático"},
    };
    // The tick is the only column that takes an edit.
    for (std::size_t i = 1; i < colunas.size(); ++i) colunas[i].readOnly = true;
    // Hidden but still needed, as the cell style below reads AUTOMATICO to choose the text colour.
    colunas.back().visible = false;
    view_TitulosPagarDesagio->setColumns(std::move(colunas));
    view_TitulosPagarDesagio->setBands({{"Título", 0, 12}});
    for (const char* soma : {"VALOR", "VALOR_ABERTO", "VALOR_ATUALIZADO", "VALOR_LIQUIDADO"})
        view_TitulosPagarDesagio->setFooterSum(soma, titulos::kFormatoValor);
    // Asks the cell's context and not automatico(), which looks at the dataset's current row and
    // would give the whole grid one colour.
    view_TitulosPagarDesagio->setCellStyle([](const ui::CellContext& c) {
        ui::CellStyle s;
        if (c.value("AUTOMATICO").toInt64() == 1) s.textColor = kCorAutomatico;
        return s;
    });
    meio->addWidget(view_TitulosPagarDesagio, 1);
    aba->addLayout(meio, 1);

    // Bottom: the selection buttons and the legend.
    auto* baixo = new QGridLayout;
    // The legend's square uses the same constant as the cells, so the two colours cannot drift
    // apart.
    auto legenda = [](QWidget* pai, const char* nome) -> QWidget* {
        auto* p = new ui::Panel(pai, nome);
        p->SetColor(kCorAutomatico);
        p->setFixedSize(18, 18);
        return p;
    };
    fill(*baixo, tsTitulosPagar, nullptr,
         {
             barra::botao("b_SelecionarTodos", "Selecionar Todos", 0, 0, b_SelecionarTodos),
             barra::botao("b_DesmarcarTodos", "Desmarcar Todos", 0, 1, b_DesmarcarTodos),
             barra::botao("b_InverterSelecao", "Inverter Seleção", 0, 2, b_InverterSelecao),
             {Kind::Own, "pnlLegendaTitulosPagar", "", 0, 4, 1, pnlLegendaTitulosPagar, {}, legenda},
             {Kind::Label, "lblLegendaTitulosPagar", "Título criado automaticamente para Contratos ACC e ACE", 0, 5},
         });
    // Column 3 is left empty and stretched, which sets the legend apart on the right.
    baixo->setColumnStretch(3, 1);
    aba->addLayout(baixo);

    // Nothing to link or unlink before the titles are read.
    btnTitulosPagarDesagioAdicionarTitulo->SetEnabled(false);
    btnTitulosPagarDesagioExcluirTitulo->SetEnabled(false);

    btnTitulosPagarDesagioAdicionar->OnClick = on(&AbaTitulosPagar::btnTitulosPagarDesagioAdicionarClick);
    btnTitulosPagarDesagioAlterar->OnClick = on(&AbaTitulosPagar::btnTitulosPagarDesagioAlterarClick);
    btnTitulosPagarDesagioExcluir->OnClick = on(&AbaTitulosPagar::btnTitulosPagarDesagioExcluirClick);
    // A double click does not go through the button and its enabled state, so the handler tests
    // for an open query with rows itself.
    view_TitulosPagarDesagio->OnDblClick = on(&AbaTitulosPagar::btnTitulosPagarDesagioAlterarClick);
    btnPesqTitulosPagarDesagio->OnClick = on(&AbaTitulosPagar::btnPesqTitulosPagarDesagioClick);
    ui::bindSearchKey(*edtTitulosPagarDesagio, *btnPesqTitulosPagarDesagio);
    edtTitulosPagarDesagio->OnChange = on(&AbaTitulosPagar::edtTitulosPagarDesagioChange);
    // Enter leaves the field (the screen's Enter rule), which runs the same exit.
    edtTitulosPagarDesagio->OnExit = on(&AbaTitulosPagar::edtTitulosPagarDesagioExit);
    btnTitulosPagarDesagioAdicionarTitulo->OnClick = on(&AbaTitulosPagar::btnTitulosPagarDesagioAdicionarTituloClick);
    btnTitulosPagarDesagioExcluirTitulo->OnClick = on(&AbaTitulosPagar::btnTitulosPagarDesagioExcluirTituloClick);
    b_SelecionarTodos->OnClick = on(&AbaTitulosPagar::b_SelecionarTodosClick);
    b_DesmarcarTodos->OnClick = on(&AbaTitulosPagar::b_DesmarcarTodosClick);
    b_InverterSelecao->OnClick = on(&AbaTitulosPagar::b_InverterSelecaoClick);
}

// The source is detached first, then the events go, since they hold `this`, and the query is
// closed with nothing left listening.
void AbaTitulosPagar::libera() {
    DS_TitulosPagarDesagio->setDataset(nullptr);
    Q_TitulosPagarDesagio.events = {};
    Q_TitulosPagarDesagio.close();
}

// Rereads the titles and goes to the one with `chave`, or stays where the opening lands when the
// key is null or not found. The unposted or merely cached ticks of the previous reading are lost
// with it.
void AbaTitulosPagar::AbreTitulosPagarDesagio(const text::Variant& chave) {
    if (!Q_TitulosPagarDesagio.database()) Q_TitulosPagarDesagio.setDatabase(DataBase());
    // Keeps the grid from following the close, the opening and the search one by one. The
    // ScopeExit turns the controls on again even when the opening throws; otherwise the grid would
    // stay frozen.
    Q_TitulosPagarDesagio.disableControls();
    const ui::ScopeExit fim{[this] { Q_TitulosPagarDesagio.enableControls(); }};
    Q_TitulosPagarDesagio.close();
    Q_TitulosPagarDesagio.paramByName("ID_CONTRATO_CAMBIO").setValue(tela_.campo("ID_CONTRATO_CAMBIO").value());
    Q_TitulosPagarDesagio.open();
    if (!chave.isNull()) Q_TitulosPagarDesagio.locate("CHAVE", chave);
    // Last, because the buttons depend on whether this reading found rows.
    atualizaBotoesTitulos();
}

void AbaTitulosPagar::atualizaBotoesTitulos() {
    // A contract only shown keeps the view-only look: nothing here writes then.
    const bool linhas = Q_TitulosPagarDesagio.active() && !Q_TitulosPagarDesagio.isEmpty() && !tela_.salvarBloqueado();
    // Only the buttons that need a row are set here. btnTitulosPagarDesagioAdicionarTitulo is left
    // alone, as its state follows the key typed at the top.
    btnTitulosPagarDesagioExcluirTitulo->SetEnabled(linhas);
    btnTitulosPagarDesagioAlterar->SetEnabled(linhas);
    btnTitulosPagarDesagioExcluir->SetEnabled(linhas);
}

// Does not stop the post: it sets the tick back to 0 and lets the row through. With AUTOMATICO 1,
// a SELECAO of 1 is stored as 0 and the user is warned, while a null or 0 passes without a
// message.
void AbaTitulosPagar::Q_TitulosPagarDesagioBeforePost(db::Dataset& ds) {
    db::Field& selecao = ds.fieldByName("SELECAO");
    if (!automatico(ds) || selecao.isNull() || selecao.asInteger() != 1) return;
    // Set back before the message, so the row already holds its final value while the dialog is
    // open.
    selecao.setAsInteger(0);
    ui::MessageDlg(QString::fromUtf8(titulos::kAutomaticoNaoSelecionavel), ui::MsgType::Warning, ui::Buttons::Ok);
}

// ------------------------------------------------------------------ through the title screens

void AbaTitulosPagar::comListaTitulos(std::int64_t chave, text::Variant posicao,
                                      const std::function<void(TF_Titulo_Pagar&, text::Variant&)>& acao) {
    // `chave` is the title to load and `posicao` the one the tab returns to. The clean-up holds
    // `posicao` by reference and acao receives the same variable, so a step can change where the
    // tab lands. The pointer is declared before the clean-up, which finds it null if the form
    // could not be made.
    QPointer<TF_Titulo_Pagar> lista;
    const ui::ScopeExit fim{[&] {
        // Guarded apart from the reread below, so that trouble in destroying the form does not
        // leave the tab showing old rows.
        ui::guard([&] {
            if (lista) ui::destroy(lista.data());
        });
        ui::guard([&] { AbreTitulosPagarDesagio(posicao); });
    }};
    lista = ui::create<TF_Titulo_Pagar>(tela_.dono);
    db::Query& q = lista->Q_TituloPagar;
    lista->SQL_INICIAL_Filtro = QString::fromStdString(q.sql().text());
    lista->Q_Empresa.close();
    lista->Q_Empresa.open();
    // Closed before the parameters change, so that the opening below reads with the new ones.
    q.close();
    q.paramByName("CHAVE").setAsInteger(chave);
    q.paramByName("EMPRESA").setAsInteger(0);
    q.paramByName("USUARIO").setAsString(UsuarioBanco());
    for (const char* estado : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q.paramByName(estado).setAsString("S");
    q.open();
    // Another company's title, or one the user does not see, is not shown empty.
    if (chave > 0 && q.isEmpty()) {
        // Reached only with a real key. The add passes -1, for which an empty result is no error,
        // and goes on to its step. Returning here skips acao, but the form is still destroyed and
        // the tab reread.
        ui::MessageDlg(QString::fromUtf8(titulos::kTituloNaoPermitido), ui::MsgType::Information, ui::Buttons::Ok);
        return;
    }
    acao(*lista, posicao);
}

void AbaTitulosPagar::btnTitulosPagarDesagioAdicionarClick(QObject*) {
    if (!tela_.aberto() || grid5::readDenials(*DataBase()).noInsert) return;
    // Saved first because the new title will carry this contract's ID_CONTRATO_CAMBIO.
    tela_.gravaAntes(regras::AcaoFilha::IncluiTitulo);

    // Trimmed and in upper case for the comparisons with the USUARIO column, here and in
    // preparaNovoTitulo.
    const std::string usuario = text::upperText(text::trim(UsuarioBanco()));
    const text::Variant especie =
        BuscaValor("KORVA_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_ESPECIE", "TIT");
    // Counts the user's permissions for the species and needs at least one. When the species TIT
    // is not found, the && stops before the count, so no lookup is made with a null key.
    const bool permitida =
        !especie.isNull() && BuscaValor("KORVA_FIN.ESPECIE_TITULO_USUARIO", "COUNT(1)", "ID_ESPECIE_TITULO", especie,
                                        "USUARIO = :USUARIO", {{"USUARIO", usuario}})
                                     .toInt64() > 0;
    if (!permitida) {
        ui::MessageDlg(QString::fromUtf8(titulos::kEspecieNaoPermitida), ui::MsgType::Warning, ui::Buttons::Ok);
        return;
    }

    // Starts with key -1 and an empty position: there is no title to load yet, and if the insert
    // throws, the tab is reread without looking for one.
    comListaTitulos(-1, {}, [&](TF_Titulo_Pagar& lista, text::Variant& posicao) {
        db::Query& t = lista.Q_TituloPagar;
        t.insert();
        // Taken right after the insert, when the dataset's defaults have given the key, so the tab
        // ends on the new title. If the user gives up, the key is not found and nothing is
        // selected by it.
        posicao = t.fieldByName("SEQUENCIAL_TITULO_PAGAR").value();
        // Has to run before ShowModal, so that the screen opens with the contract's values in
        // place.
        preparaNovoTitulo(t, especie, usuario);
        TF_Titulo_Pagar_Detalhe& d = *lista.Detalhe;
        d.AtivaOuDesativa = true;
        d.RG_Origem->SetReadOnly(true);
        d.RG_Origem->SetEnabled(false);
        d.DBEdit2->SetEnabled(false);
        d.b_Fornecedor->SetEnabled(false);
        // A further title started inside the screen would not pass through preparaNovoTitulo and
        // would lack the contract's values, so both controls for it are shut.
        d.Novo1->SetEnabled(false);
        d.B_Novo->SetEnabled(false);
        d.B_Novo->setFixedWidth(0);
        d.B_Novo->SetCaption({});
        d.b_parcela->SetEnabled(false);
        d.b_parcela->setVisible(false);
        d.ShowModal();
        // A row still in edit after the screen closes was not saved; it is dropped before the list
        // form is destroyed.
        if (t.inEditMode()) t.cancel();
    });
}

// The values a title created for the contract starts with, after the dataset's defaults.
void AbaTitulosPagar::preparaNovoTitulo(db::Query& t, const text::Variant& especie, const std::string& usuario) {
    auto f = [&t](const char* nome) -> db::Field& { return t.fieldByName(nome); };
    // One company, the contract's, fills both the title's company and its local company, each with
    // the same name.
    const text::Variant empresa = tela_.campo("CODIGO_EMPRESA").value();
    const text::Variant nomeEmpresa = BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", empresa);
    f("CODIGO_EMPRESA").setValue(empresa);
    f("RAZAO_SOCIAL_EMPRESA").setValue(nomeEmpresa);
    f("CODIGO_EMPRESA_LOCAL").setValue(empresa);
    f("RAZAO_SOCIAL_LOCAL").setValue(nomeEmpresa);
    // The server's time is read once, so the three dates agree. The issue date keeps the time of
    // day and the due dates drop it: 5 May at 14:30 gives an issue of 5 May 14:30 and a due date
    // of 5 May.
    const text::DateTime emissao = DataHoraServidor();
    f("DATA_EMISSAO").setAsDateTime(emissao);
    f("DATA_VENCIMENTO").setAsDateTime(text::dateOf(emissao));
    f("DATA_VENCIMENTO_ORIGINAL").setAsDateTime(text::dateOf(emissao));
    f("ORIGEM").setAsString("T");
    // The number is worked out from the contract's key and number, both already stored, as
    // gravaAntes ran before.
    f("NUMERO_TITULO")
        .setAsString(titulos::ProximoNumeroTitulo(tela_.campo("ID_CONTRATO_CAMBIO").value(),
                                                  tela_.campo("NUMERO_CONTRATO").asString()));
    f("ID_CONTRATO_CAMBIO").setValue(tela_.campo("ID_CONTRATO_CAMBIO").value());
    f("CONTRATO_CAMBIO").setAsInteger(1);
    f("VALOR").setAsFloat(0);
    f("CODIGO_ESPECIE").setAsString("TIT");
    f("SEQUENCIAL_ESPECIE_TITULO").setValue(especie);
    // The description is looked up together with the user's permission, so `usuario` must be in
    // the same trimmed, upper-case form that the caller tested.
    f("DESCRICAO_ESPECIE_TITULO")
        .setValue(BuscaValor("KORVA_FIN.ESPECIE_TITULO E, KORVA_FIN.ESPECIE_TITULO_USUARIO U", "E.DESCRICAO",
                             "E.SEQUENCIAL_ESPECIE_TITULO", especie,
                             "U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :USUARIO",
                             {{"USUARIO", usuario}}));
    // Proposes the supplier that belongs to the contract's bank account. When none above 0 is
    // found, code and name are both left as the dataset's defaults have them, so that they do not
    // disagree.
    if (const std::int64_t fornecedor = titulos::FornecedorBanco(tela_.campo("SEQUENCIAL_CONTA_CORRENTE").value());
        fornecedor > 0) {
        f("CODIGO_FORNECEDOR").setAsInteger(fornecedor);
        f("RAZAO_SOCIAL_FORNECEDOR")
            .setValue(BuscaValor("KORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", fornecedor));
    }
}

void AbaTitulosPagar::btnTitulosPagarDesagioAlterarClick(QObject*) {
    if (!tela_.aberto() || !Q_TitulosPagarDesagio.active() || Q_TitulosPagarDesagio.isEmpty()) return;
    tela_.gravaAntes(regras::AcaoFilha::AlteraTitulo);
    // Copied out of the row because it is used twice below, as the title to load and as the place
    // the tab returns to.
    const text::Variant chave = Q_TitulosPagarDesagio.fieldByName("CHAVE").value();
    // The automatic title, or any title for a user who may not change one, is only shown.
    const bool somenteLeitura = automatico(Q_TitulosPagarDesagio) || grid5::readDenials(*DataBase()).noUpdate;

    comListaTitulos(chave.toInt64(), chave, [&](TF_Titulo_Pagar& lista, text::Variant&) {
        TF_Titulo_Pagar_Detalhe& d = *lista.Detalhe;
        // Everything that could add or save is shut first; B_Grava alone is turned on again
        // further down, and only when the title may be changed.
        for (ui::Control* c : std::initializer_list<ui::Control*>{d.B_Novo, d.b_parcela, d.B_Grava}) {
            c->SetEnabled(false);
            c->widget()->setVisible(false);
        }
        // The shortcut goes as well as the item, so no key can start a new title from here.
        d.Novo1->setVisible(false);
        d.Novo1->SetEnabled(false);
        d.Novo1->setShortcut({});
        // Stays off in both cases: when changes are allowed, saving goes through B_Grava.
        d.Grava1->setVisible(false);
        d.Grava1->SetEnabled(false);
        d.Panel1->SetEnabled(false);

        // From here the one flag drives the rest, so that the controls, the save button and the
        // colour of DBEdit7 agree on whether the title can be edited.
        d.AtivaOuDesativa = !somenteLeitura;
        HabilitaControles(d.Panel1, !somenteLeitura);
        HabilitaControles(d.TabSheet1, !somenteLeitura);
        d.B_Grava->SetEnabled(!somenteLeitura);
        d.B_Grava->setVisible(!somenteLeitura);
        d.DBEdit7->SetColor(somenteLeitura ? ui::clBtnFace : ui::clWhite);
        d.ShowModal();
    });
}

void AbaTitulosPagar::btnTitulosPagarDesagioExcluirClick(QObject*) {
    if (!tela_.aberto() || !Q_TitulosPagarDesagio.active() || Q_TitulosPagarDesagio.isEmpty()) return;
    // An automatic title is refused, then the user's right is checked, then the question is asked,
    // and only a yes reaches gravaAntes; up to that point the contract is not saved.
    if (automatico(Q_TitulosPagarDesagio)) {
        ui::MessageDlg(QString::fromUtf8(titulos::kAutomaticoNaoExcluivel), ui::MsgType::Error, ui::Buttons::Ok);
        return;
    }
    if (grid5::readDenials(*DataBase()).noDelete) return;
    if (ui::MessageDlg("Deseja excluir registro?", ui::MsgType::Confirmation, ui::Buttons::YesNo) != ui::mrYes) return;
    tela_.gravaAntes(regras::AcaoFilha::ExcluiTitulo);
    const text::Variant chave = Q_TitulosPagarDesagio.fieldByName("CHAVE").value();

    // Through the title's dataset: its checks before a delete, one transaction.
    comListaTitulos(chave.toInt64(), chave, [](TF_Titulo_Pagar& lista, text::Variant&) {
        detailbase::deleteCurrentRow(lista.Q_TituloPagar, lista.Detalhe->OnCommit);
    });
}

// ------------------------------------------------------------------ linking a title by its key

void AbaTitulosPagar::btnPesqTitulosPagarDesagioClick(QObject*) {
    // The search is limited to the contract's company, the same one the availability test below
    // uses.
    const text::Variant v =
        PesquisaGlobal5().Open(titulos::kPesquisaTitulosSql, {{"EMPRESA", tela_.campo("CODIGO_EMPRESA").value()}}, 5,
                               "Número", pgWordSearch, kIniciado, 1);
    // A search left without a choice empties the field, and the link button goes off with it.
    if (v.isNull()) {
        edtTitulosPagarDesagio->setTextSilently({});
        btnTitulosPagarDesagioAdicionarTitulo->SetEnabled(false);
        return;
    }
    // Written without running the change handler, which is why the button is set explicitly on the
    // next line.
    edtTitulosPagarDesagio->setTextSilently(QString::fromStdString(v.toString()));
    // The title found gets the same test as a typed key, so being listed is not enough to turn the
    // button on.
    btnTitulosPagarDesagioAdicionarTitulo->SetEnabled(
        titulos::TituloDisponivelParaVinculo(v.toString(), tela_.campo("CODIGO_EMPRESA").value()));
}

void AbaTitulosPagar::edtTitulosPagarDesagioChange(QObject*) {
    // Only turns the button off. Whether a key can be linked is tested on leaving the field and
    // not at each keystroke.
    if (edtTitulosPagarDesagio->text().isEmpty()) btnTitulosPagarDesagioAdicionarTitulo->SetEnabled(false);
}

void AbaTitulosPagar::edtTitulosPagarDesagioExit(QObject*) {
    const std::string digitado = edtTitulosPagarDesagio->text().toStdString();
    // Blank text counts as empty, and the && below then skips the availability test.
    const bool vazio = text::trim(digitado).empty();
    btnTitulosPagarDesagioAdicionarTitulo->SetEnabled(
        !vazio && titulos::TituloDisponivelParaVinculo(digitado, tela_.campo("CODIGO_EMPRESA").value()));
}

void AbaTitulosPagar::btnTitulosPagarDesagioAdicionarTituloClick(QObject*) {
    // A contract only shown takes no link.
    if (!tela_.aberto() || tela_.salvarBloqueado()) return;
    tela_.gravaAntes(regras::AcaoFilha::VinculaTitulo);
    // Text that is not a key gives no candidate, and so does a failed reading; recusaVinculo
    // judges both. The title is read again here because it may have changed since the button was
    // enabled.
    const auto chave = titulos::chaveDigitada(edtTitulosPagarDesagio->text().toStdString());
    const auto candidato = chave ? titulos::LeCandidato(*chave, tela_.campo("CODIGO_EMPRESA").value())
                                 : std::optional<titulos::Candidato>();
    // An engaged result carries the message and the kind of box to show. The typed key stays in
    // the field, so that the user can correct it.
    if (const auto recusa = titulos::recusaVinculo(candidato)) {
        ui::MessageDlg(QString::fromStdString(recusa->mensagem),
                       recusa->caixa == titulos::Caixa::Erro ? ui::MsgType::Error : ui::MsgType::Warning,
                       ui::Buttons::Ok);
        return;
    }
    // Uses *chave without a test of its own, so it relies on recusaVinculo refusing when there is
    // no candidate.
    titulos::VinculaTitulo(*chave, tela_.campo("ID_CONTRATO_CAMBIO").value());
    edtTitulosPagarDesagio->setTextSilently({});
    btnTitulosPagarDesagioAdicionarTitulo->SetEnabled(false);
    // Rereads the tab on the title just linked.
    AbreTitulosPagarDesagio(*chave);
}

// ------------------------------------------------------------------ selection and unlinking

void AbaTitulosPagar::btnTitulosPagarDesagioExcluirTituloClick(QObject*) {
    if (!tela_.aberto() || tela_.salvarBloqueado() || !Q_TitulosPagarDesagio.active()) return;
    const int selecionados = titulos::ContaTitulosSelecionados(Q_TitulosPagarDesagio);
    if (selecionados == 0) {
        ui::MessageDlg(QString::fromUtf8(titulos::kNenhumSelecionado), ui::MsgType::Warning, ui::Buttons::Ok);
        return;
    }
    // Automatic titles lose their tick in Q_TitulosPagarDesagioBeforePost, and this checks the
    // selection once more before anything is written. One automatic title among five ticked
    // refuses all five, with the titles named in the message.
    if (const std::string automaticos = titulos::ListaTitulosAutomaticosSelecionados(Q_TitulosPagarDesagio);
        !automaticos.empty()) {
        ui::MessageDlg(QString::fromStdString(titulos::recusaAutomaticos(automaticos)), ui::MsgType::Error,
                       ui::Buttons::Ok);
        return;
    }
    // The question gives the number counted above; any answer but yes ends before the contract is
    // saved.
    if (ui::MessageDlg(QString::fromStdString(titulos::perguntaDesvinculo(selecionados)), ui::MsgType::Confirmation,
                       ui::Buttons::YesNo) != ui::mrYes)
        return;
    // The ticked keys are gathered only after this save, from ticks that live in the cached query,
    // so the save must not reread that query.
    tela_.gravaAntes(regras::AcaoFilha::DesvinculaTitulo);
    // Each title on its own, at once; a failure leaves the ones before it unlinked.
    const ui::ScopeExit fim{[this] {
        edtTitulosPagarDesagio->setTextSilently({});
        btnTitulosPagarDesagioAdicionarTitulo->SetEnabled(false);
        ui::guard([this] { AbreTitulosPagarDesagio(); });
    }};
    // The list of keys is built once, before the first title is unlinked. An exception ends the
    // loop, and the clean-up above then rereads the tab, which shows the titles that remain
    // linked.
    for (const text::Variant& chave : titulos::ChavesSelecionadas(Q_TitulosPagarDesagio))
        titulos::DesvinculaTitulo(chave);
}

// The last argument is the value given to the tick, 1 or 0. The ticks left by these buttons are
// what btnTitulosPagarDesagioExcluirTituloClick counts and unlinks.
void AbaTitulosPagar::b_SelecionarTodosClick(QObject*) { titulos::MarcarTitulos(Q_TitulosPagarDesagio, 1); }
void AbaTitulosPagar::b_DesmarcarTodosClick(QObject*) { titulos::MarcarTitulos(Q_TitulosPagarDesagio, 0); }
void AbaTitulosPagar::b_InverterSelecaoClick(QObject*) { titulos::InverterSelecaoTitulos(Q_TitulosPagarDesagio); }

}  // namespace exchange_contracts
