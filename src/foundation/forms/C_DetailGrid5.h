#pragma once
// Base of the generation-5 detail screens: edits one row of a query that the calling screen
// owns. The caller hands its query to NovoRegistro, AlteraRegistro, ExcluiRegistro or
// ConsultaRegistro; the base reads the denials, puts the row into insert or edit, shows the
// screen modally and cancels what is left unsaved when it closes.
//
// Rights are enforced where the data changes: Novo (and so B_Novo, Novo1, NovoRegistro)
// refuses while insert is denied, Grava refuses while the screen is view-only or only shows
// the row, ExcluiRegistro refuses while delete is denied. A refusal is a silent abort.
#include <QPointer>
#include <QVBoxLayout>
#include <functional>
#include <string>
#include <vector>

#include "U_KORVA.h"
#include "forms/C_DetailComum.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/language.h"
#include "platform/ui/widgets.h"

namespace ui {
class DBGrid;
}

class TF_DetailGrid5 : public ui::Form, public detailbase::ViewOnlyStore {
public:
    explicit TF_DetailGrid5(QObject* owner, std::string className = "TF_DetailGrid5");
    ~TF_DetailGrid5() override;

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
    ui::Translator* siLang_F_DetailGrid5;
    // Derived screens place their controls in this layout, below the toolbar.
    QVBoxLayout* ClientLayout;

    // --- fields -------------------------------------------------------------------------------
    db::Query* MainTable = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    QPointer<QWidget> FirstTabField;
    // Runs inside every save (0) and delete (1) transaction, after the updates are applied and
    // before the commit.
    std::function<void(int)> OnCommit;
    // The view-only store: SavedObjects, SavedObjectsCount, SaveObjectsNow (detailbase::ViewOnlyStore).

    // --- entry operations ---------------------------------------------------------------------
    void NovoRegistro(db::Query& query);
    void AlteraRegistro(db::Query& query);
    // Only the answer mrYes deletes.
    void ExcluiRegistro(db::Query& query, bool ask, int answer);
    void ConsultaRegistro(db::Query& query);

    virtual void Novo();
    virtual void Altera();
    virtual void Grava();
    virtual void Cancela();
    // Completes the focused field's exit processing (before a save).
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
    // Title sort of a data grid over a query.
    void CliqueTitulo(db::Query& query, const std::string& fieldName);

protected:
    QString text(const char* key) const { return siLang_F_DetailGrid5->string(key); }

private:
    void readDenials();

    bool viewOnly_ = false;
    bool consult_ = false;
};
