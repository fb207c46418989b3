#include "forms/C_DetailGrid5.h"

#include <QVBoxLayout>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "forms/C_Grid5Comum.h"
#include "forms/C_Grid5ToolBar.h"
#include "platform/db/transaction.h"
#include "platform/ui/enter_rule.h"
#include "platform/ui/glyphs.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

TF_DetailGrid5::TF_DetailGrid5(QObject* owner, std::string className) : ui::Form(owner, std::move(className)) {
    setObjectName("F_DetailGrid5");
    setWindowTitle("F_DetailGrid5");
    setBorderStyle(BorderStyle::Single);
    position = Position::ScreenCenter;
    KeyPreview = true;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const grid5::ToolBarPanel bar = grid5::makeToolBarPanel(this);
    Panel_ToolBar = bar.Panel_ToolBar;
    Panel_TopToolBar = bar.Panel_TopToolBar;
    Bevel_Panel = bar.Bevel_Panel;
    ToolBar1 = bar.ToolBar1;
    layout->addWidget(Panel_ToolBar);

    B_Novo = bar.button("B_Novo", "&Novo", "Gravar e inserir um registro", ui::Glyph::New);
    B_Grava = bar.button("B_Grava", "&Grava", "Gravar e fechar a tela", ui::Glyph::Save);
    ToolBar1->addSeparator("ToolButton1");
    B_Sair = bar.button("B_Sair", "&Sair", "Fechar a janela", ui::Glyph::Exit);

    PopupMenu1 = new ui::PopupMenu(this, "PopupMenu1");
    Novo1 = PopupMenu1->addItem("Novo1", "&Novo", QKeySequence(Qt::Key_Insert));
    Grava1 = PopupMenu1->addItem("Grava1", "&Grava", QKeySequence(Qt::CTRL | Qt::Key_S));
    PopupMenu1->addSeparatorItem();
    Sair1 = PopupMenu1->addItem("Sair1", "&Sair", QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu1);

    PopupMenu2 = new ui::PopupMenu(this, "PopupMenu2");
    Adiciona1 = PopupMenu2->addItem("Adiciona1", "&Adiciona", QKeySequence(Qt::Key_Insert));
    Modifica1 = PopupMenu2->addItem("Modifica1", "&Modifica", QKeySequence(Qt::Key_Return));
    Exclui1 = PopupMenu2->addItem("Exclui1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete));

    ClientLayout = new QVBoxLayout;
    ClientLayout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(ClientLayout, 1);

    siLang_F_DetailGrid5 = new ui::Translator(this, "siLang_F_DetailGrid5");
    for (const char* c : {"B_Novo", "Novo1"}) siLang_F_DetailGrid5->addCaption(c, {"&Novo", "&Nuevo", "&New"});
    for (const char* c : {"B_Sair", "Sair1"}) siLang_F_DetailGrid5->addCaption(c, {"&Sair", "&Salir", "E&xit"});
    siLang_F_DetailGrid5->addCaption("Adiciona1", {"&Adiciona", "&Añade", "&Adds"});
    siLang_F_DetailGrid5->addCaption("Exclui1", {"&Exclui", "&Borra", "&Delete"});
    siLang_F_DetailGrid5->addString("IDS_0",
                                    {"Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"});
    siLang_F_DetailGrid5->addString(
        "IDS_1", {"Dados alterados. Deseja gravar o registro?", "Desea gravar el registro?", "Do you save record?"});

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

TF_DetailGrid5::~TF_DetailGrid5() = default;

void TF_DetailGrid5::FormCreate() {
    OnCommit = [](int) {};
    FirstTabField = activeControl();
    siLang_F_DetailGrid5->apply();
}

// ------------------------------------------------------------------ entry operations

void TF_DetailGrid5::readDenials() {
    const auto d = grid5::readDenials(*DataBase());
    NO_Insert = d.noInsert;
    NO_Update = d.noUpdate;
    NO_Delete = d.noDelete;
}

void TF_DetailGrid5::NovoRegistro(db::Query& query) {
    MainTable = &query;
    readDenials();
    restoreViewOnly(*this);
    viewOnly_ = false;
    consult_ = false;
    Novo();
    detailbase::showModalEditing(*this, MainTable);
}

void TF_DetailGrid5::AlteraRegistro(db::Query& query) {
    MainTable = &query;
    readDenials();
    giveShowHandlerBack(*this);
    SaveObjectsNow = NO_Update;
    viewOnly_ = NO_Update;
    consult_ = false;
    Altera();
    detailbase::showModalEditing(*this, MainTable);
}

void TF_DetailGrid5::ExcluiRegistro(db::Query& query, bool ask, int answer) {
    readDenials();
    if (NO_Delete) db::silentAbort();
    if (ask) answer = ui::MessageDlg(text("IDS_0"), ui::MsgType::Confirmation, ui::Buttons::YesNo);
    if (answer != ui::mrYes) return;
    MainTable = &query;
    detailbase::deleteCurrentRow(*MainTable, OnCommit);
}

void TF_DetailGrid5::ConsultaRegistro(db::Query& query) {
    MainTable = &query;
    ui::Control* guarded[] = {B_Grava, B_Novo, Grava1, Novo1};
    bool states[4];
    for (int i = 0; i < 4; ++i) {
        states[i] = guarded[i]->Enabled();
        guarded[i]->SetEnabled(false);
    }
    consult_ = true;
    ui::ScopeExit done{[&] {
        for (int i = 0; i < 4; ++i) guarded[i]->SetEnabled(states[i]);
        consult_ = false;
    }};
    detailbase::showModalEditing(*this, MainTable);
}

void TF_DetailGrid5::Novo() {
    if (NO_Insert) db::silentAbort();
    MainTable->insert();
}

void TF_DetailGrid5::Altera() { MainTable->edit(); }

void TF_DetailGrid5::Grava() {
    if (SalvarBloqueado()) db::silentAbort();
    db::saveRecord(*MainTable, [this] {
        if (OnCommit) OnCommit(0);
    });
}

void TF_DetailGrid5::Cancela() { MainTable->cancelUpdates(); }

void TF_DetailGrid5::ExecutaOnExit() { detailbase::completeFieldExit(*this, detailbase::FocusBack::Always); }

// ------------------------------------------------------------------ handlers

void TF_DetailGrid5::B_NovoClick(QObject*) {
    if (NO_Insert) db::silentAbort();
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow) OnShow(this);
}

void TF_DetailGrid5::B_GravaClick(QObject*) {
    ExecutaOnExit();
    Grava();
    Close();
}

void TF_DetailGrid5::B_SairClick(QObject*) { Close(); }

void TF_DetailGrid5::FormShow(QObject*) {
    if (FirstTabField && ui::CanFocus(FirstTabField)) ui::SetFocus(FirstTabField);
}

void TF_DetailGrid5::FormActivate(QObject*) {
    if (SaveObjectsNow) enterViewOnly(*this, B_Sair, Sair1);
}

void TF_DetailGrid5::FormClose(QObject*, ui::CloseAction& action) {
    if (!MainTable || NO_Update || consult_) return;
    if (MainTable->inEditMode()) ExecutaOnExit();
    if (!detailbase::hasUnsavedChanges(*MainTable)) return;
    detailbase::askOnClose(
        text("IDS_1"), action, [this] { Grava(); }, [this] { Cancela(); });
}

void TF_DetailGrid5::FormKeyPress(QObject*, QChar& key) {
    ui::applyEnterRule(*this, key, ui::EnterRule::GridColumnMemoKeeps);
}

void TF_DetailGrid5::CliqueTitulo(db::Query& query, const std::string& fieldName) {
    grid5::sortQuery(query, fieldName, grid5::SortStyle::Detail);
}
