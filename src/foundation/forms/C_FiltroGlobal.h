#pragma once
// The generation-2 filter dialog: the user composes an SQL condition in a memo with operator
// buttons and picks sort fields; the dialog returns a SELECT that wraps the list's initial SQL.
// The condition stays user-edited SQL, but it only ever runs as part of one read-only SELECT.
#include <QListWidget>
#include <QString>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/field_class.h"
#include "platform/db/query.h"
#include "platform/text/variant.h"
#include "platform/ui/form.h"
#include "platform/ui/widgets.h"

namespace db {
class Dataset;
}

// A list of texts (sorted or in the order given).
class ListBox : public QListWidget, public ui::Control {
public:
    explicit ListBox(QWidget* parent, const QString& name = {}, std::string cls = "TListBox");
    QStringList items() const;
    void setItems(const QStringList& items);
    QString selectedText() const;  // "" when none is selected
};

// A condition text the filter will not run; the message is for the user.
class FilterRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace filtroglobal {

// A field name as the filters write it: in double quotes, an embedded quote doubled.
QString QuotedField(const QString& name);
// A text literal: single quotes, an embedded single quote doubled.
QString TextLiteral(const QString& value);
// The literal of a typed value for a field of that class: text quoted, dates as TO_DATE, numbers
// checked (pt-BR comma or dot) and written with a dot. Shows the message and raises the silent
// abort when the value cannot be read.
QString ValorLiteral(db::FieldClass cls, const QString& value);
// Moves the closing quote of each quoted "<field> desc" item of a comma text to before " desc".
QString AjustaClassificacao(QString orderBy);
// The condition of the memo and the caller's extra condition, each in parentheses.
QString MontaCondicao(const QString& memo, const QString& extra);
// The new SELECT over the base SQL; `test` adds the condition that returns no rows.
QString MontaComando(const QString& base, const QString& condition, const QString& orderCommaText, bool test = false);
// Refuses a condition that could do more than filter one SELECT: a second statement, a
// statement that writes, a comment or a parenthesis that escapes the condition. Throws
// FilterRefused with the reason in Portuguese.
void VerificaCriterio(const QString& condition);

}  // namespace filtroglobal

class TF_FiltroGlobal : public ui::Form {
public:
    explicit TF_FiltroGlobal(QObject* owner, std::string className = "TF_FiltroGlobal");

    void FormCreate() override;

    // --- components -------------------------------------------------------------------------
    ui::PageControl* PageControl1;
    ui::TabSheet* TabCriterio;
    ui::TabSheet* TabClassificacao;
    ListBox* ListFieldWhere;
    ui::Memo* MemoWhere;
    ui::SpeedButton* SpeedButton1;  // "&Limpar"
    ui::SpeedButton* SpeedButton2;  // "&Restaurar"
    ui::GroupBox* GroupOperadores;
    ui::SpeedButton* B_Igual;
    ui::SpeedButton* B_AbreParenteses;
    ui::SpeedButton* B_FechaParenteses;
    ui::SpeedButton* B_Diferente;
    ui::SpeedButton* B_IniciadoPor;
    ui::SpeedButton* B_Ou;
    ui::SpeedButton* B_E;
    ui::SpeedButton* B_FinalizadoPor;
    ui::SpeedButton* B_Contendo;
    ui::SpeedButton* B_Periodo;
    ui::SpeedButton* B_MenorIgual;
    ui::SpeedButton* B_Menor;
    ui::SpeedButton* B_MaiorIgual;
    ui::SpeedButton* B_Maior;
    ListBox* ListFieldOrder;
    ListBox* ListFieldOrderSelect;
    ui::Button* B_adiciona;
    ui::Button* B_Remove;
    ui::CheckBox* ckDesc;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    db::Query Query1;

    // --- fields -------------------------------------------------------------------------------
    struct Parametro {
        text::Variant value;
        std::string name;
        db::FieldClass dataType = db::FieldClass::Unknown;
    };
    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;
    db::Query* MTable = nullptr;
    int ParametersCount = 0;
    std::vector<Parametro> ParametersValues;
    QString StrWhere;
    QString ResultCommand;
    // What ResultCommand may read: open it with Query::setReadScope, as the test statement is.
    std::optional<db::ReadScope> ResultScope;

    // Runs the dialog on the list query (silent: only the OK step, whose errors propagate) and
    // returns the new SQL, or the query's SQL unchanged when the user cancelled.
    QString Filtro(db::Query& query, bool silent);

    // --- handlers -----------------------------------------------------------------------------
    void B_OKClick(QObject* sender);
    void B_CancelaClick(QObject* sender);
    void B_adicionaClick(QObject* sender);
    void B_RemoveClick(QObject* sender);
    // The comparison buttons: caption of the input box and the SQL operator.
    void Comparacao(const QString& title, const QString& op);
    // "Iniciado por", "Contendo", "Finalizado por": % after, around or before the value.
    void Semelhante(const QString& title, bool before, bool after);
    void Periodo();
    void Acrescenta(const QString& text);

private:
    // The OK step: builds ResultCommand and tests it; throws on any failure.
    void Executa();
    const db::Field* campoSelecionado() const;
};
