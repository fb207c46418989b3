#include "forms/C_DetailBase.h"

#include "U_Datamodule_Library.h"
#include "forms/C_Grid5Comum.h"
#include "forms/C_Grid5ToolBar.h"
#include "platform/db/transaction.h"
#include "platform/ui/enter_rule.h"
#include "platform/ui/glyphs.h"

TF_DetailBase::TF_DetailBase(QObject* owner, std::string className, const char* nome, const Barra& barra)
    : ui::Form(owner, std::move(className)) {
    setObjectName(nome);
    setWindowTitle(nome);
    position = Position::ScreenCenter;
    KeyPreview = true;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const grid5::ToolBarPanel bar = grid5::makeToolBarPanel(this, barra.larguraBotao, barra.alturaBotao);
    Panel_ToolBar = bar.Panel_ToolBar;
    Panel_TopToolBar = bar.Panel_TopToolBar;
    Bevel_Panel = bar.Bevel_Panel;
    ToolBar1 = bar.ToolBar1;
    layout->addWidget(Panel_ToolBar);

    B_Novo = bar.button("B_Novo", "&Novo", barra.dicaNovo, ui::Glyph::New);
    B_Grava = bar.button("B_Grava", "&Grava", barra.dicaGrava, ui::Glyph::Save);
    if (barra.separadorAntesDeSair) ToolBar1->addSeparator("ToolButton1");
    B_Sair = bar.button("B_Sair", "&Sair", barra.dicaSair, ui::Glyph::Exit);

    PopupMenu1 = new ui::PopupMenu(this, "PopupMenu1");
    Novo1 = PopupMenu1->addItem("Novo1", "&Novo", QKeySequence(Qt::Key_Insert));
    Grava1 = PopupMenu1->addItem("Grava1", "&Grava", QKeySequence(Qt::CTRL | Qt::Key_S));
    PopupMenu1->addSeparatorItem();
    Sair1 = PopupMenu1->addItem("Sair1", "&Sair", QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu1);

    PopupMenu2 = new ui::PopupMenu(this, "PopupMenu2");
    Adiciona1 = PopupMenu2->addItem("Adiciona1", "&Adiciona", QKeySequence(Qt::Key_Insert));
    Modifica1 = PopupMenu2->addItem("Modifica1", "&Modifica", barra.teclaModifica);
    Exclui1 = PopupMenu2->addItem("Exclui1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete));

    ClientLayout = new QVBoxLayout;
    ClientLayout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(ClientLayout, 1);

    // The handlers are virtual: each screen's own run, whichever class defines them.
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

TF_DetailBase::~TF_DetailBase() = default;

// ------------------------------------------------------------------ entry operations

void TF_DetailBase::readDenials() {
    const auto d = grid5::readDenials(*DataBase());
    NO_Insert = d.noInsert;
    NO_Update = d.noUpdate;
    NO_Delete = d.noDelete;
}

void TF_DetailBase::NovoRegistro(db::Query& query) {
    MainTable = &query;
    readDenials();
    restoreViewOnly(*this);
    viewOnly_ = false;
    consult_ = false;
    Novo();
    detailbase::showModalEditing(*this, MainTable);
}

void TF_DetailBase::AlteraRegistro(db::Query& query) {
    MainTable = &query;
    readDenials();
    giveShowHandlerBack(*this);
    SaveObjectsNow = NO_Update;
    viewOnly_ = NO_Update;
    consult_ = false;
    Altera();
    detailbase::showModalEditing(*this, MainTable);
}

void TF_DetailBase::Novo() {
    if (NO_Insert) db::silentAbort();
    MainTable->insert();
}

void TF_DetailBase::Altera() { MainTable->edit(); }

void TF_DetailBase::Cancela() { MainTable->cancelUpdates(); }

// ------------------------------------------------------------------ handlers

void TF_DetailBase::B_SairClick(QObject*) { Close(); }

void TF_DetailBase::FormActivate(QObject*) {
    if (SaveObjectsNow) enterViewOnly(*this, B_Sair, Sair1);
}

void TF_DetailBase::FormKeyPress(QObject*, QChar& key) {
    ui::applyEnterRule(*this, key, ui::EnterRule::GridColumnMemoKeeps);
}
