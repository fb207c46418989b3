#pragma once
// Base of the generation-2 detail screens, the twin of TF_DetailGrid5: the same entry
// operations, save and delete transactions, close question and view-only look, but its insert
// and save are the virtual Novo and Grava that a derived screen may override (Grava completes
// the focused field's exit first), deleting always asks, and its questions are Portuguese in
// every language.
//
// Rights are enforced where the data changes: Novo, B_Novo and Novo1 refuse while insert is
// denied, Grava refuses while the screen is view-only or only shows the row, ExcluiRegistro
// refuses while delete is denied. A refusal is a silent abort.
#include <QPointer>
#include <QVBoxLayout>
#include <functional>
#include <string>

#include "U_KORVA.h"
#include "forms/C_DetailBase.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/language.h"
#include "platform/ui/widgets.h"

class TF_DetailGrid2 : public TF_DetailBase {
public:
    explicit TF_DetailGrid2(QObject* owner, std::string className = "TF_DetailGrid2");
    ~TF_DetailGrid2() override;

    void FormCreate() override;

    // The toolbar, the menus, the client area and the row: see TF_DetailBase.

    // Switches the menu captions only.
    ui::Translator* siLang_F_DetailGrid2;
    // Runs once a save (Grava) has applied its rows and, when it opened the transaction,
    // committed it; never after a save that failed. Work that commits on its own goes here.
    std::function<void()> OnAfterSave;
    // Kept for derived screens; the base does not use it.
    QPointer<QWidget> CurrentComponent;

    // --- entry operations ---------------------------------------------------------------------
    // Asks "Deseja excluir registro?"; only Yes deletes.
    void ExcluiRegistro(db::Query& query);
    // Shows the row with saving and new disabled; afterwards all four are enabled.
    void ConsultaRegistro(db::Query& query);

    // The save transaction, after the focused field's exit processing.
    void Grava() override;
    // Completes the focused field's exit processing; the focus goes back only to a data-aware edit.
    void ExecutaOnExit();

    // --- handlers -----------------------------------------------------------------------------
    void B_NovoClick(QObject* sender) override;
    void B_GravaClick(QObject* sender) override;
    void FormShow(QObject* sender) override;
    void FormClose(QObject* sender, ui::CloseAction& action) override;

protected:
    // The save transaction of Grava without its exit processing: for a derived Grava that ran
    // the exit before its own checks.
    void GravaTransacao();
};
