#include "forms/C_DetailGrid2.h"

#include <QVBoxLayout>

#include "U_Datamodule_Library.h"
#include "forms/C_Grid5Comum.h"
#include "forms/C_Grid5ToolBar.h"
#include "platform/db/transaction.h"
#include "platform/ui/enter_rule.h"
#include "platform/ui/glyphs.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

namespace {

// This generation asks in Portuguese whatever the host's language.
const char* const kPerguntaExclui = "Deseja excluir registro?";
const char* const kPerguntaGrava = "Dados alterados. Deseja gravar o registro?";

}  // namespace

TF_DetailGrid2::TF_DetailGrid2(QObject* owner, std::string className) : ui::Form(owner, std::move(className)) {
    setObjectName("F_DetailGrid2");
    setWindowTitle("F_DetailGrid2");
    position = Position::ScreenCenter;
    KeyPreview = true;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const grid5::ToolBarPanel bar = grid5::makeToolBarPanel(this, 67, 26);
    Panel_ToolBar = bar.Panel_ToolBar;
    Panel_TopToolBar = bar.Panel_TopToolBar;
    Bevel_Panel = bar.Bevel_Panel;
    ToolBar1 = bar.ToolBar1;
    layout->addWidget(Panel_ToolBar);

    B_Novo = bar.button("B_Novo", "&Novo", "Grava e insere um novo registro", ui::Glyph::New);
    B_Grava = bar.button("B_Grava", "&Grava", "Grava e fecha a tela", ui::Glyph::Save);
    B_Sair = bar.button("B_Sair", "&Sair", "Fechar a tela", ui::Glyph::Exit);

    PopupMenu1 = new ui::PopupMenu(this, "PopupMenu1");
    Novo1 = PopupMenu1->addItem("Novo1", "&Novo", QKeySequence(Qt::Key_Insert));
    Grava1 = PopupMenu1->addItem("Grava1", "&Grava", QKeySequence(Qt::CTRL | Qt::Key_S));
    PopupMenu1->addSeparatorItem();
    Sair1 = PopupMenu1->addItem("Sair1", "&Sair", QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu1);

    PopupMenu2 = new ui::PopupMenu(this, "PopupMenu2");
    Adiciona1 = PopupMenu2->addItem("Adiciona1", "&Adiciona", QKeySequence(Qt::Key_Insert));
    Modifica1 = PopupMenu2->addItem("Modifica1", "&Modifica", QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = PopupMenu2->addItem("Exclui1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete));

    ClientLayout = new QVBoxLayout;
    ClientLayout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(ClientLayout, 1);

    siLang_F_DetailGrid2 = new ui::Translator(this, "siLang_F_DetailGrid2");
    siLang_F_DetailGrid2->addCaption("Novo1", {"&Novo", "&Nuevo", "&New"});
    siLang_F_DetailGrid2->addCaption("Sair1", {"&Sair", "&Salir", "E&xit"});
    siLang_F_DetailGrid2->addCaption("Adiciona1", {"&Adiciona", "&Añade", "&Adds"});
    siLang_F_DetailGrid2->addCaption("Exclui1", {"&Exclui", "&Borra", "&Delete"});

    B_Novo->OnClick = [this](QObject* s) { B_NovoClick(s); };
    B_Grava->OnClick = [this](QObject* s) { B_GravaClick(s); };
    B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };
    Novo1->OnClick = [this](QObject*) { B_Novo->Click(); };
    Grava1->OnClick = [this](QObject*) { B_Grava->Click(); };
    Sair1->OnClick = [this](QObject*) { B_Sair->Click(); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnActivate = [this](QObject* s) { FormActivate(s); };
    OnClose = [this](QObject* s, ui::CloseAction& a) { FormClose(s, a); };
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
}

TF_DetailGrid2::~TF_DetailGrid2() = default;

void TF_DetailGrid2::FormCreate() {
    OnCommit = [](int) {};
    siLang_F_DetailGrid2->apply();
}

// ------------------------------------------------------------------ entry operations

void TF_DetailGrid2::readDenials() {
    const auto d = grid5::readDenials(*DataBase());
    NO_Insert = d.noInsert;
    NO_Update = d.noUpdate;
    NO_Delete = d.noDelete;
}

void TF_DetailGrid2::NovoRegistro(db::Query& query) {
    restoreViewOnly(*this);
    MainTable = &query;
    readDenials();
    viewOnly_ = false;
    consult_ = false;
    Novo();
    detailbase::showModalEditing(*this, MainTable);
}

void TF_DetailGrid2::AlteraRegistro(db::Query& query) {
    MainTable = &query;
    readDenials();
    giveShowHandlerBack(*this);
    SaveObjectsNow = NO_Update;
    viewOnly_ = NO_Update;
    consult_ = false;
    Altera();
    detailbase::showModalEditing(*this, MainTable);
}

void TF_DetailGrid2::ExcluiRegistro(db::Query& query) {
    readDenials();
    if (NO_Delete) db::silentAbort();
    if (ui::MessageDlg(kPerguntaExclui, ui::MsgType::Confirmation, ui::Buttons::YesNo) != ui::mrYes) return;
    MainTable = &query;
    detailbase::deleteCurrentRow(*MainTable, OnCommit);
}

void TF_DetailGrid2::ConsultaRegistro(db::Query& query) {
    MainTable = &query;
    ui::Control* guarded[] = {B_Grava, B_Novo, Grava1, Novo1};
    for (ui::Control* c : guarded) c->SetEnabled(false);
    consult_ = true;
    ui::ScopeExit done{[&] {
        // Enabled whatever they were before: the refusals in Novo and Grava keep that harmless.
        for (ui::Control* c : guarded) c->SetEnabled(true);
        consult_ = false;
    }};
    detailbase::showModalEditing(*this, MainTable);
}

void TF_DetailGrid2::Novo() {
    if (NO_Insert) db::silentAbort();
    MainTable->insert();
}

void TF_DetailGrid2::Altera() { MainTable->edit(); }

void TF_DetailGrid2::Grava() {
    if (SalvarBloqueado()) db::silentAbort();
    ExecutaOnExit();
    GravaTransacao();
}

void TF_DetailGrid2::GravaTransacao() {
    if (SalvarBloqueado()) db::silentAbort();
    db::saveRecord(*MainTable, [this] {
        if (OnCommit) OnCommit(0);
    });
    if (OnAfterSave) OnAfterSave();
}

void TF_DetailGrid2::Cancela() { MainTable->cancelUpdates(); }

void TF_DetailGrid2::ExecutaOnExit() { detailbase::completeFieldExit(*this, detailbase::FocusBack::DataEditOnly); }

// ------------------------------------------------------------------ handlers

void TF_DetailGrid2::B_NovoClick(QObject*) {
    if (NO_Insert) db::silentAbort();
    Grava();
    Novo();
    if (OnShow) OnShow(this);
}

void TF_DetailGrid2::B_GravaClick(QObject*) {
    Grava();
    Close();
}

void TF_DetailGrid2::B_SairClick(QObject*) { Close(); }

void TF_DetailGrid2::FormShow(QObject*) {
    // A focus that cannot be given (or none set) is no error here.
    try {
        if (FirstTabField && FirstTabField->isEnabled() && ui::CanFocus(FirstTabField)) ui::SetFocus(FirstTabField);
    } catch (...) {}
}

void TF_DetailGrid2::FormActivate(QObject*) {
    if (SaveObjectsNow) enterViewOnly(*this, B_Sair, Sair1);
}

void TF_DetailGrid2::FormClose(QObject*, ui::CloseAction& action) {
    if (!MainTable || NO_Update || consult_) return;
    // The text typed into the focused field counts for the question.
    if (MainTable->inEditMode()) ExecutaOnExit();
    if (!detailbase::hasUnsavedChanges(*MainTable)) return;
    detailbase::askOnClose(
        kPerguntaGrava, action, [this] { Grava(); }, [this] { Cancela(); });
}

void TF_DetailGrid2::FormKeyPress(QObject*, QChar& key) {
    ui::applyEnterRule(*this, key, ui::EnterRule::GridColumnMemoKeeps);
}
