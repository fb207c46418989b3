#pragma once
// What the detail bases of both generations (TF_DetailGrid2, TF_DetailGrid5) have in common as
// a screen: the toolbar with B_Novo, B_Grava and B_Sair, the form's menu and the child grids'
// menu, the client area below them, the edited row and the user's denials, and the handlers
// wired to the virtual members each generation defines. The generations differ in the
// toolbar's hints, the save and close flow and the delete question.
#include <QKeySequence>
#include <QPointer>
#include <QVBoxLayout>
#include <functional>
#include <string>

#include "forms/C_DetailComum.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/widgets.h"

class TF_DetailBase : public ui::Form, public detailbase::ViewOnlyStore {
public:
    ~TF_DetailBase() override;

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
    // Derived screens place their controls in this layout, below the toolbar.
    QVBoxLayout* ClientLayout;

    // --- fields -------------------------------------------------------------------------------
    db::Query* MainTable = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Focused on showing.
    QPointer<QWidget> FirstTabField;
    // Runs inside every save (0) and delete (1) transaction, after the updates are applied and
    // before the commit.
    std::function<void(int)> OnCommit;
    // The view-only store: SavedObjects, SavedObjectsCount, SaveObjectsNow (detailbase::ViewOnlyStore).

    // --- entry operations ---------------------------------------------------------------------
    void NovoRegistro(db::Query& query);
    void AlteraRegistro(db::Query& query);

    virtual void Novo();
    virtual void Altera();
    virtual void Grava() = 0;
    virtual void Cancela();

    // True while nothing may be saved (update denied, or the row is only shown).
    bool SalvarBloqueado() const { return viewOnly_ || consult_; }

    // --- handlers -----------------------------------------------------------------------------
    virtual void B_NovoClick(QObject* sender) = 0;
    virtual void B_GravaClick(QObject* sender) = 0;
    virtual void B_SairClick(QObject* sender);
    virtual void FormShow(QObject* sender) = 0;
    virtual void FormActivate(QObject* sender);
    virtual void FormClose(QObject* sender, ui::CloseAction& action) = 0;
    virtual void FormKeyPress(QObject* sender, QChar& key);

protected:
    // How a generation's toolbar and menus look.
    struct Barra {
        int larguraBotao;
        int alturaBotao;
        const char* dicaNovo;
        const char* dicaGrava;
        const char* dicaSair;
        bool separadorAntesDeSair;
        QKeySequence teclaModifica;
    };
    // Lays out the toolbar, the menus and the client area and wires their handlers; `nome` is
    // the screen's object name and caption until the derived screen gives its own.
    TF_DetailBase(QObject* owner, std::string className, const char* nome, const Barra& barra);

    void readDenials();

    bool viewOnly_ = false;
    bool consult_ = false;
};
