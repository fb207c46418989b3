/*
 * Lets the user edit, view or delete one row of a query that the caller hands in and MainTable
 * then points at. Saving runs in two steps: Grava completes the focused field's exit, so that text
 * still in the editor reaches the row, then GravaTransacao stores it. The two button handlers and
 * the Yes of the close question all save through the virtual Grava, so a derived override takes
 * part in each of them. OnCommit gets 0 for a save and 1 for a delete. A refused operation aborts
 * silently before it touches the data.
 */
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

TF_DetailGrid2::TF_DetailGrid2(QObject* owner, std::string className)
    : TF_DetailBase(owner, std::move(className), "F_DetailGrid2",
                    {67, 26, "Grava e insere um novo registro", "Grava e fecha a tela", "Fechar a tela", false,
                     QKeySequence(Qt::ALT | Qt::Key_Return)}) {
    siLang_F_DetailGrid2 = new ui::Translator(this, "siLang_F_DetailGrid2");
    siLang_F_DetailGrid2->addCaption("Novo1", {"&Novo", "&Nuevo", "&New"});
    siLang_F_DetailGrid2->addCaption("Sair1", {"&Sair", "&Salir", "E&xit"});
    siLang_F_DetailGrid2->addCaption("Adiciona1", {"&Adiciona", "&Añade", "&Adds"});
    siLang_F_DetailGrid2->addCaption("Exclui1", {"&Exclui", "&Borra", "&Delete"});
}

TF_DetailGrid2::~TF_DetailGrid2() = default;

void TF_DetailGrid2::FormCreate() {
    // A do-nothing default, as ExcluiRegistro passes OnCommit on without testing it. It replaces
    // whatever was set before, so a screen assigns its own after FormCreate.
    OnCommit = [](int) {};
    siLang_F_DetailGrid2->apply();
}

// ------------------------------------------------------------------ entry operations

void TF_DetailGrid2::ExcluiRegistro(db::Query& query) {
    // Deleting does not show the screen, so the denials are read here, before the question: a user
    // without the right is not asked at all.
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
    // While this is set FormClose returns at once, so closing a row that is only shown asks
    // nothing.
    consult_ = true;
    ui::ScopeExit done{[&] {
        // Enabled whatever they were before: the refusals in Novo and Grava keep that harmless.
        for (ui::Control* c : guarded) c->SetEnabled(true);
        consult_ = false;
    }};
    detailbase::showModalEditing(*this, MainTable);
}

void TF_DetailGrid2::Grava() {
    // Tested before the exit processing, so that a blocked save does not run the field's exit
    // handler either.
    if (SalvarBloqueado()) db::silentAbort();
    ExecutaOnExit();
    GravaTransacao();
}

void TF_DetailGrid2::GravaTransacao() {
    // Tested again because a derived Grava may call this directly, without passing through the
    // base Grava.
    if (SalvarBloqueado()) db::silentAbort();
    db::saveRecord(*MainTable, [this] {
        if (OnCommit) OnCommit(0);
    });
    // Reached only when saveRecord returned; an exception from it skips this call.
    if (OnAfterSave) OnAfterSave();
}

void TF_DetailGrid2::ExecutaOnExit() { detailbase::completeFieldExit(*this, detailbase::FocusBack::DataEditOnly); }

// ------------------------------------------------------------------ handlers

void TF_DetailGrid2::B_NovoClick(QObject*) {
    // Comes first because the next line saves: without the right to insert, the click must not
    // store the current row on its way to a refused Novo.
    if (NO_Insert) db::silentAbort();
    Grava();
    Novo();
    if (OnShow) OnShow(this);
}

void TF_DetailGrid2::B_GravaClick(QObject*) {
    Grava();
    // A failed or refused Grava throws, so the screen then stays open with the row as typed.
    Close();
}

void TF_DetailGrid2::FormShow(QObject*) {
    // A focus that cannot be given (or none set) is no error here.
    try {
        if (FirstTabField && FirstTabField->isEnabled() && ui::CanFocus(FirstTabField)) ui::SetFocus(FirstTabField);
    } catch (...) {}
}

void TF_DetailGrid2::FormClose(QObject*, ui::CloseAction& action) {
    if (!MainTable || NO_Update || consult_) return;
    // The text typed into the focused field counts for the question.
    if (MainTable->inEditMode()) ExecutaOnExit();
    // Asked only after the exit processing above, which may itself be what changes the row.
    if (!detailbase::hasUnsavedChanges(*MainTable)) return;
    detailbase::askOnClose(
        kPerguntaGrava, action, [this] { Grava(); }, [this] { Cancela(); });
}
