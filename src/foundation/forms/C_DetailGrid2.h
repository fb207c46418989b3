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
#include "forms/C_DetailComum.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/language.h"
#include "platform/ui/widgets.h"

class TF_DetailGrid2 : public ui::Form, public detailbase::ViewOnlyStore {
public:
    explicit TF_DetailGrid2(QObject* owner, std::string className = "TF_DetailGrid2");
    ~TF_DetailGrid2() override;

    void FormCreate() override;

    // --- components -------------------------------------------------------------------------
    ui::Panel* Panel_ToolBar;
    ui::Panel* Panel_TopToolBar;
    ui::Bevel* Bevel_Panel;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_Novo;
    ui::SpeedButton* B_Grava;
    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Novo1;
    ui::MenuItem* Grava1;
    ui::MenuItem* Sair1;
    ui::PopupMenu* PopupMenu2;  // for the derived screen's child grids; no handlers here
    ui::MenuItem* Adiciona1;
    ui::MenuItem* Modifica1;
    ui::MenuItem* Exclui1;
    // Switches the menu captions only.
    ui::Translator* siLang_F_DetailGrid2;
    // Derived screens place their controls in this layout, below the toolbar.
    QVBoxLayout* ClientLayout;

    // --- fields -------------------------------------------------------------------------------
    db::Query* MainTable = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Focused on showing; the base leaves it unset, a derived screen sets it.
    QPointer<QWidget> FirstTabField;
    // Runs inside every save (0) and delete (1) transaction, after the updates are applied and
    // before the commit.
    std::function<void(int)> OnCommit;
    // Runs once a save (Grava) has applied its rows and, when it opened the transaction,
    // committed it; never after a save that failed. Work that commits on its own goes here.
    std::function<void()> OnAfterSave;
    // The view-only store: SavedObjects, SavedObjectsCount, SaveObjectsNow (detailbase::ViewOnlyStore).
    // Kept for derived screens; the base does not use it.
    QPointer<QWidget> CurrentComponent;

    // --- entry operations ---------------------------------------------------------------------
    void NovoRegistro(db::Query& query);
    void AlteraRegistro(db::Query& query);
    // Asks "Deseja excluir registro?"; only Yes deletes.
    void ExcluiRegistro(db::Query& query);
    // Shows the row with saving and new disabled; afterwards all four are enabled.
    void ConsultaRegistro(db::Query& query);

    virtual void Novo();
    void Altera();
    // The save transaction, after the focused field's exit processing.
    virtual void Grava();
    void Cancela();
    // Completes the focused field's exit processing; the focus goes back only to a data-aware edit.
    void ExecutaOnExit();

    // True while nothing may be saved (update denied, or the row is only shown).
    bool SalvarBloqueado() const { return viewOnly_ || consult_; }

    // --- handlers -----------------------------------------------------------------------------
    virtual void B_NovoClick(QObject* sender);
    virtual void B_GravaClick(QObject* sender);
    virtual void B_SairClick(QObject* sender);
    virtual void FormShow(QObject* sender);
    virtual void FormActivate(QObject* sender);
    virtual void FormClose(QObject* sender, ui::CloseAction& action);
    virtual void FormKeyPress(QObject* sender, QChar& key);

protected:
    // The save transaction of Grava without its exit processing: for a derived Grava that ran
    // the exit before its own checks.
    void GravaTransacao();

private:
    void readDenials();

    bool viewOnly_ = false;
    bool consult_ = false;
};
