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
#include "forms/C_DetailBase.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/language.h"
#include "platform/ui/widgets.h"

namespace ui {
class DBGrid;
}

class TF_DetailGrid5 : public TF_DetailBase {
public:
    explicit TF_DetailGrid5(QObject* owner, std::string className = "TF_DetailGrid5");
    ~TF_DetailGrid5() override;

    void FormCreate() override;

    // The toolbar, the menus, the client area and the row: see TF_DetailBase.

    ui::Translator* siLang_F_DetailGrid5;

    // --- entry operations ---------------------------------------------------------------------
    // Only the answer mrYes deletes.
    void ExcluiRegistro(db::Query& query, bool ask, int answer);
    void ConsultaRegistro(db::Query& query);

    void Grava() override;
    // Completes the focused field's exit processing (before a save).
    void ExecutaOnExit();

    // --- handlers -----------------------------------------------------------------------------
    void B_NovoClick(QObject* sender) override;
    void B_GravaClick(QObject* sender) override;
    void FormShow(QObject* sender) override;
    void FormClose(QObject* sender, ui::CloseAction& action) override;
    // Title sort of a data grid over a query.
    void CliqueTitulo(db::Query& query, const std::string& fieldName);

protected:
    QString text(const char* key) const { return siLang_F_DetailGrid5->string(key); }
};
