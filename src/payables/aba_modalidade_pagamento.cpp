/*
 * Builds a tab that lists a title's payment rows and keeps the title's VALOR_CARTEIRA in step with
 * them. monta() lays out buttons, grid and menu; the button handlers pass the work to Modalidades
 * and then have the rows read again. Once rows are open, control comes back through
 * LinhasAbertas(), where modalidade::AberturaLinhas decides on the wallet value, the add button
 * and the payee's controls. That path uses the std::function members, so they must be assigned
 * before the rows are first opened: calling an empty one throws std::bad_function_call.
 */
#include "aba_modalidade_pagamento.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "payment_modalities/regras/modalidade_regras.h"
#include "platform/db/query.h"
#include "platform/ui/guard.h"
#include "titulo_detalhe_regras.h"

namespace payables {

namespace {

// A missing column and a null both count as 0, so the totals can be subtracted without further
// checks.
double numero(const db::Dataset& d, const char* coluna) {
    const db::Field* f = d.findField(coluna);
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

ui::SpeedButton* botao(QWidget* parent, QHBoxLayout* row, const char* name, const char* caption) {
    auto* b = new ui::SpeedButton(parent, name, QString::fromUtf8(caption));
    row->addWidget(b);
    return b;
}

}  // namespace

// Modalidades is declared ahead of tela_ in the class and is therefore constructed first, whatever
// the order written here. It may keep the reference to this object, but must not ask it for the
// title during its own construction.
AbaModalidadePagamento::AbaModalidadePagamento(const TelaTitulo& tela, QObject* dono)
    : Modalidades(dono, *this), tela_(tela) {}

void AbaModalidadePagamento::monta(ui::TabSheet* TabSheet4) {
    // The modality rows and their three buttons, also on the grid's menu.
    auto* pagina = new QVBoxLayout(TabSheet4);
    pagina->setContentsMargins(4, 4, 4, 4);
    auto* botoes = new QHBoxLayout;
    SpeedButton1 = botao(TabSheet4, botoes, "SpeedButton1", "Ad&iciona");
    SpeedButton2 = botao(TabSheet4, botoes, "SpeedButton2", "&Modifica");
    SpeedButton3 = botao(TabSheet4, botoes, "SpeedButton3", "Excl&ui");
    botoes->addStretch(1);
    pagina->addLayout(botoes);
    DBGrid3 = new ui::DBGrid(TabSheet4, "DBGrid3");
    DBGrid3->setDataSource(Modalidades.DS_Titulo_Modalidade);
    // The row as the modality screen shows it, in its order: the bank of the modality, the payment,
    // the payee and the payee's account. The keys stay out of sight.
    DBGrid3->setColumns({
        ui::GridColumn{"CODIGO_BANCO_MODALIDADE", QStringLiteral("Banco"), 50},
        ui::GridColumn{"BANCO_MODALIDADE", QStringLiteral("Nome do Banco"), 200},
        ui::GridColumn{"DESCRICAO_MODALIDADE", QStringLiteral("Modalidade"), 160},
        ui::GridColumn{"VALOR", QStringLiteral("Valor"), 100},
        ui::GridColumn{"DATA_VENCIMENTO_BOLETO", QStringLiteral("Vencimento"), 80},
        ui::GridColumn{"RAZAO_SOCIAL_FAVORECIDO", QStringLiteral("Favorecido"), 220},
        ui::GridColumn{"CNPJ_CPF_FAVORECIDO", QStringLiteral("CNPJ/CPF Favorecido"), 130},
        ui::GridColumn{"BANCO_CREDITO", QStringLiteral("Banco Favorecido"), 200},
        ui::GridColumn{"CODIGO_AGENCIA_FORNECEDOR", QStringLiteral("Agência"), 60},
        ui::GridColumn{"CONTA_CORRENTE_FORNECEDOR", QStringLiteral("Conta Corrente"), 100},
        ui::GridColumn{"CODIGO_BARRA_BOLETO", QStringLiteral("Código de Barras"), 320},
    });
    pagina->addWidget(DBGrid3, 1);
    PopupMenu3 = new ui::PopupMenu(DBGrid3, "PopupMenu3");
    // The keys are tied to the grid and its children, so Return or Insert elsewhere on the screen
    // keeps its own meaning.
    PopupMenu3->setShortcutTarget(DBGrid3, Qt::WidgetWithChildrenShortcut);
    PopupMenu3->addItem("Adiciona2", "Ad&iciona", QKeySequence(Qt::Key_Insert))->OnClick = [this](QObject*) {
        SpeedButton1->Click();
    };
    PopupMenu3->addItem("Modifica2", "&Modifica", QKeySequence(Qt::Key_Return))->OnClick = [this](QObject*) {
        SpeedButton2->Click();
    };
    PopupMenu3->addItem("Exclui2", "Excl&ui", QKeySequence(Qt::CTRL | Qt::Key_Delete))->OnClick = [this](QObject*) {
        SpeedButton3->Click();
    };
    SpeedButton1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](QObject* s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](QObject* s) { SpeedButton3Click(s); };
    DBGrid3->OnDblClick = [this](QObject* s) { DBGrid3DblClick(s); };
}

void AbaModalidadePagamento::liga() { Modalidades.Liga(); }

void AbaModalidadePagamento::libera() { Modalidades.Libera(); }

// The flag is lowered for this one reading, which relies on the rows being opened before Reabre()
// returns. The scope exit sets it to true again even if the opening throws, so later readings may
// save.
void AbaModalidadePagamento::reabreModalidades(bool gravaCarteira) {
    gravaCarteira_ = gravaCarteira;
    ui::ScopeExit volta{[this] { gravaCarteira_ = true; }};
    Modalidades.Reabre();
}

db::Query* AbaModalidadePagamento::LinhaTitulo() const { return tela_.linha(); }

ui::DataSource* AbaModalidadePagamento::FonteTitulo() const { return tela_.fonte(); }

std::int64_t AbaModalidadePagamento::ChaveTitulo() const { return tela_.chave(); }

void AbaModalidadePagamento::LinhasAbertas(db::Dataset& ds) { Q_Titulo_ModalidadeAfterOpen(ds); }

void AbaModalidadePagamento::Q_Titulo_ModalidadeAfterOpen(db::Dataset& ds) {
    db::Query& t = tela_.titulo();
    const double liquido = valorLiquidoLocal();
    const double semModalidade = baixasSemModalidade();
    const bool temLinhas = !ds.isEmpty();
    if (temLinhas) ds.first();
    // The totals are taken from the first row, hence the first() above: 1000.00 posted with 200.00
    // rejected gives 800.00. Without rows the amount is 0.
    const double lancado = temLinhas ? numero(ds, "VALOR_TOTAL_LANCADO") - numero(ds, "VALOR_TOTAL_REJEITADO") : 0.0;
    // A title only shown, or a user who may not change it, writes nothing by reading its rows.
    const bool grava = gravaCarteira_ && detalhe::gravacaoPermitida(tela_.emEntrada()) && !tela_.alteracaoNegada() &&
                       !tela_.salvarBloqueado();
    const modalidade::Abertura a = modalidade::AberturaLinhas(liquido, semModalidade, temLinhas, lancado,
                                                              !t.fieldByName("DATA_BAIXA").isNull(), grava);
    SpeedButton1->SetEnabled(a.adicionaHabilitado);
    // The title must be in edit mode before the field is set and the net value recalculated. A
    // title in Edit is then saved and put back in edit so the user can carry on; a new one in
    // Insert keeps the value in its unsaved row.
    if (a.gravacao != modalidade::Abertura::Gravacao::Nenhuma) {
        t.edit();
        t.fieldByName("VALOR_CARTEIRA").setAsFloat(a.valorCarteira);
        calculaValorLiquido();
        if (t.state() == db::DatasetState::Edit) {
            tela_.grava();
            t.edit();
        }
    }
    habilitaFavorecido(a.favorecidoHabilitado);
}

// ------------------------------------------------------------------ the tab's buttons

void AbaModalidadePagamento::SpeedButton1Click(QObject*) {
    db::Query& t = tela_.titulo();
    if (SpeedButton1->isEnabled()) {
        // Pending changes are saved before the modality screen opens, so the row is added to a
        // title already stored.
        if (t.inEditMode() && detalhe::gravacaoPermitida(tela_.emEntrada())) {
            tela_.grava();
            t.edit();
        }
        Modalidades.Adiciona();
    }
    // Reached even with the button disabled: the title ends in edit mode and the rows are read
    // again.
    if (!t.inEditMode()) t.edit();
    reabreModalidades();
}

void AbaModalidadePagamento::SpeedButton2Click(QObject*) {
    db::Query& t = tela_.titulo();
    // Unlike the add button, this saves a title in Insert but leaves the pending changes of one in
    // Edit unsaved.
    if (t.state() == db::DatasetState::Insert && detalhe::gravacaoPermitida(tela_.emEntrada())) {
        tela_.grava();
        t.edit();
    }
    Modalidades.Altera();
    reabreModalidades();
}

void AbaModalidadePagamento::SpeedButton3Click(QObject*) {
    if (SpeedButton3->isEnabled()) Modalidades.Exclui();
    reabreModalidades();
}

void AbaModalidadePagamento::DBGrid3DblClick(QObject*) {
    // The button's handler has no check of its own, so the double click tests the enabled state
    // here.
    if (SpeedButton2->isEnabled()) SpeedButton2->Click();
}

}  // namespace payables
