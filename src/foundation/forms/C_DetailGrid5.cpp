/*
 * Lets the user edit, view or delete one row of a query that the caller owns, with captions and
 * questions in the chosen language. Grava only checks the block and stores the row, so whoever
 * calls it runs ExecutaOnExit first to bring the text of the focused field into the row. The two
 * button handlers do this themselves, and FormClose does it before it looks for unsaved changes.
 * ExcluiRegistro and ConsultaRegistro set MainTable, which saving and closing then work on.
 */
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

TF_DetailGrid5::TF_DetailGrid5(QObject* owner, std::string className)
    : TF_DetailBase(owner, std::move(className), "F_DetailGrid5",
                    {70, 26, "Gravar e inserir um registro", "Gravar e fechar a tela", "Fechar a janela", true,
                     QKeySequence(Qt::Key_Return)}) {
    setBorderStyle(BorderStyle::Single);
    siLang_F_DetailGrid5 = new ui::Translator(this, "siLang_F_DetailGrid5");
    // The button and its menu item share one set of captions, in the order Portuguese, Spanish,
    // English.
    for (const char* c : {"B_Novo", "Novo1"}) siLang_F_DetailGrid5->addCaption(c, {"&Novo", "&Nuevo", "&New"});
    for (const char* c : {"B_Sair", "Sair1"}) siLang_F_DetailGrid5->addCaption(c, {"&Sair", "&Salir", "E&xit"});
    siLang_F_DetailGrid5->addCaption("Adiciona1", {"&Adiciona", "&Añade", "&Adds"});
    siLang_F_DetailGrid5->addCaption("Exclui1", {"&Exclui", "&Borra", "&Delete"});
    // The keys IDS_0 and IDS_1 are looked up through text() when a question is asked, so they must
    // stay the same in both places.
    siLang_F_DetailGrid5->addString("IDS_0",
                                    {"Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"});
    siLang_F_DetailGrid5->addString(
        "IDS_1", {"Dados alterados. Deseja gravar o registro?", "Desea gravar el registro?", "Do you save record?"});
}

TF_DetailGrid5::~TF_DetailGrid5() = default;

void TF_DetailGrid5::FormCreate() {
    OnCommit = [](int) {};
    // Whatever control is active at this moment becomes the one FormShow focuses; a screen that
    // starts elsewhere sets FirstTabField later.
    FirstTabField = activeControl();
    siLang_F_DetailGrid5->apply();
}

// ------------------------------------------------------------------ entry operations

void TF_DetailGrid5::ExcluiRegistro(db::Query& query, bool ask, int answer) {
    readDenials();
    if (NO_Delete) db::silentAbort();
    // With ask true the answer passed in is overwritten. With ask false it decides alone: mrYes
    // deletes without a question, mrNo leaves the row.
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
        // The earlier states are kept because a button may already be off: a B_Novo disabled
        // before the call is still disabled after it, while an enabled B_Grava comes back enabled.
        states[i] = guarded[i]->Enabled();
        guarded[i]->SetEnabled(false);
    }
    consult_ = true;
    // Runs on an exception from the modal showing too, so the screen is not left locked or marked
    // as view-only.
    ui::ScopeExit done{[&] {
        for (int i = 0; i < 4; ++i) guarded[i]->SetEnabled(states[i]);
        consult_ = false;
    }};
    detailbase::showModalEditing(*this, MainTable);
}

void TF_DetailGrid5::Grava() {
    // No exit processing happens here; a caller that skips ExecutaOnExit may save the row without
    // the text last typed.
    if (SalvarBloqueado()) db::silentAbort();
    db::saveRecord(*MainTable, [this] {
        if (OnCommit) OnCommit(0);
    });
}

void TF_DetailGrid5::ExecutaOnExit() { detailbase::completeFieldExit(*this, detailbase::FocusBack::Always); }

// ------------------------------------------------------------------ handlers

void TF_DetailGrid5::B_NovoClick(QObject*) {
    if (NO_Insert) db::silentAbort();
    // Must precede Grava, as the focused edit writes its text into its field only when it loses
    // the focus.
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

void TF_DetailGrid5::FormShow(QObject*) {
    if (FirstTabField && ui::CanFocus(FirstTabField)) ui::SetFocus(FirstTabField);
}

void TF_DetailGrid5::FormClose(QObject*, ui::CloseAction& action) {
    // Nothing is asked without a query, with updates denied, or while the row is only shown.
    if (!MainTable || NO_Update || consult_) return;
    if (MainTable->inEditMode()) ExecutaOnExit();
    if (!detailbase::hasUnsavedChanges(*MainTable)) return;
    // The exit processing has already run above where the row was in edit, so Yes can call Grava
    // directly.
    detailbase::askOnClose(
        text("IDS_1"), action, [this] { Grava(); }, [this] { Cancela(); });
}

// Only picks the Detail sort style; the query sorted is the one handed in, which need not be
// MainTable.
void TF_DetailGrid5::CliqueTitulo(db::Query& query, const std::string& fieldName) {
    grid5::sortQuery(query, fieldName, grid5::SortStyle::Detail);
}
