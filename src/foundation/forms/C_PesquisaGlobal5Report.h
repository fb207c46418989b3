#pragma once
// The generation-5 search dialog for report parameters: it returns a list of texts, one row's or
// every marked row's (the caller's SELECT then starts with the mark column SEL), and filters on an
// active/inactive flag column. The caller fills parametrosPesquisa before Open; the record goes
// back to its defaults after every opening, so the next caller starts from them.
// The marks live only in the dialog's rows (cached updates that never reach the database) and go
// with every new search. The flag column is a column of the result: the one named in
// nomeCampoAtivo, or else one named ATIVO.
#include <optional>
#include <string>

#include "forms/C_PesquisaGlobal5.h"
#include "platform/db/update_sql.h"
#include "platform/text/string_list.h"
#include "platform/ui/grid.h"

struct TParametrosPesquisa {
    std::string Sql;
    int ResultField = 1;      // 1-based among the data columns (SEL not counted)
    int DefaultField = 2;     // 1-based in the search panel's field list
    int DefaultOperator = 3;  // 1-based in the operator list ("Contendo")
    std::string nomeCampoAtivo;
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;

    void Reset() { *this = TParametrosPesquisa{}; }
};

class TF_PesquisaGlobal5Report : public TF_PesquisaGlobal5 {
public:
    explicit TF_PesquisaGlobal5Report(QObject* owner, std::string className = "TF_PesquisaGlobal5Report");
    ~TF_PesquisaGlobal5Report() override;

    // Columns of the view, in order: the mark, nine data columns, the active flag.
    static constexpr int kColunaSelecionado = 0;
    static constexpr int kColunasDados = 9;
    static constexpr int kColunaAtivo = 10;

    TParametrosPesquisa parametrosPesquisa;
    db::UpdateSql UpdateSQL1;  // no statements: the marks are never written
    ui::Panel* pnlAtivo;
    ui::CheckBox* chkAtivos;
    ui::CheckBox* chkInativos;
    ui::Panel* pnlMultiplasSelecao;
    ui::Button* b_SelecionarTodos;
    ui::Button* b_DesmarcarTodos;
    ui::Button* b_InverterSelecao;
    ui::Panel* cxGrid1;
    ui::DBGrid* cxGrid1DBTableView1;

    void FormCreate() override;

    // The chosen rows' values of the result column as texts; nothing when the user cancelled or
    // the opening failed (the error has then gone to the error handler).
    std::optional<text::StringList> Open();
    // The same with values for the parameters of the caller's SELECT, kept through every search.
    std::optional<text::StringList> Open(const Vinculos& binds);

    void FormShow(QObject* sender);
    void FormCloseQuery(QObject* sender, bool& canClose);
    void B_LocalizaClick(QObject* sender);
    void chkAtivosClick(QObject* sender);
    void chkInativosClick(QObject* sender);
    void cxGrid1DBTableView1DblClick(QObject* sender);
    ui::CellStyle cxGrid1DBTableView1CustomDrawCell(const ui::CellContext& cell) const;
    void b_SelecionarTodosClick(QObject* sender);
    void b_DesmarcarTodosClick(QObject* sender);
    void b_InverterSelecaoClick(QObject* sender);

private:
    std::optional<text::StringList> OpenWith(const Vinculos& binds);
    // Puts the caller's SELECT back under the markers; the rows, and their marks, go.
    void AbreConsultaBase();
    void PreparaGrade(bool multipla);
    void AjustaColunas();
    text::StringList Resultado();
    // Sets SEL on every row from what it holds, then back to the row that was current.
    template <class F>
    void MarcaTodas(F novaMarca);

    std::string sqlChamador_;
    std::string campoAtivo_;  // the flag column as the result names it
    bool multipla_ = false;
    bool largurasProprias_ = false;
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
// The library-wide dialog, made by the load step or on first use.
TF_PesquisaGlobal5Report& PesquisaGlobal5Report();
