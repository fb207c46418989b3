#pragma once
// Pick-a-row dialogs that receive the whole SELECT in Open, wrap it to add their own condition
// and order, and let the user search one column with an operator and a case mode. Generation 2
// here; generation 5 (C_PesquisaGlobal5) shares the search and differs in its toolbar, its
// default sort, the hidden ROWID and closing by itself when a search finds one row.
// Every typed value is a bind parameter; the column and the operator must be in the dialog's lists.
// A caller whose SELECT has parameters of its own gives their values to Open: they stay bound
// through every search and title sort of that opening.
#include <string>

#include "U_KORVA.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaSql.h"
#include "platform/ui/widgets.h"

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// What the two generations share.
class TF_PesquisaGlobalComum : public ui::Form {
public:
    TF_PesquisaGlobalComum(QObject* owner, std::string className, pesquisa::Generation g);
    ~TF_PesquisaGlobalComum() override;

    db::Query Query;
    ui::DataSource* DataSource1;
    ui::DBGrid* DBGrid1;
    ui::Panel* Panel1;
    ui::ComboBox* ComboBox1;  // the query's column names
    ui::ComboBox* ComboBox2;  // the operators
    ui::Edit* Word_Search;
    pesquisa::RadioButton* RadioMaiuscula;
    pesquisa::RadioButton* RadioMinuscula;
    pesquisa::RadioButton* RadioIdentico;
    ui::Panel* Panel_ToolBar;
    ui::ToolBar* ToolBar;  // ToolBar1 in generation 2, ToolBar2 in generation 5
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::SpeedButton* B_Tabela;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Pesquisar1;
    ui::MenuItem* OK1;
    ui::MenuItem* Cancela1;
    ui::PopupMenu* PopupMenu2;
    ui::MenuItem* Localizar1;
    int Tag = 0;

    void B_OKClick(QObject* sender);
    void B_CancelaClick(QObject* sender);
    void DBGrid1TitleClick(int column);
    void Word_SearchKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    // The search: the condition on the chosen column replaces the previous one.
    void Pesquisa();

protected:
    // The search button of the generation.
    virtual ui::Control* SearchButton() const = 0;
    // Runs the steps common to both Opens; sortColumn is empty in generation 2. Every parameter
    // of the statement starts unbound, then takes its value from binds (by name, case-insensitive).
    // Throws db::DatasetError for a name the statement does not have, std::invalid_argument
    // when the statement or binds use the dialog's own pesquisa::kValueParam.
    text::Variant OpenWith(const std::string& sql, const Vinculos& binds, int resultColumn,
                           const std::string& sortColumn, pgStyle style, int defaultOperator, int defaultField);
    virtual void AfterSearch() {}
    virtual void StyleChosen(pgStyle) {}
    // The caller's values for the statement now in Query (OpenWith's rule above).
    void VinculaParametros(const Vinculos& binds);
    // The condition for the column, operator, case mode and text the panel holds, on the open
    // Query's fields.
    pesquisa::Condition CondicaoPesquisa() const;

private:
    pesquisa::Generation gen_;
};

class TF_PesquisaGlobal2 : public TF_PesquisaGlobalComum {
public:
    explicit TF_PesquisaGlobal2(QObject* owner, std::string className = "TF_PesquisaGlobal2");
    ~TF_PesquisaGlobal2() override;

    ui::ToolBar* ToolBar1;
    ui::Button* B_Pesquisa;

    text::Variant Open(const std::string& sql, int resultColumn, pgStyle style, int defaultOperator, int defaultField);
    // The same with values for the parameters of the caller's SELECT.
    text::Variant Open(const std::string& sql, const Vinculos& binds, int resultColumn, pgStyle style,
                       int defaultOperator, int defaultField);

    void B_PesquisaClick(QObject* sender);
    void FormShow(QObject* sender);
    void DBGrid1KeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);

protected:
    ui::Control* SearchButton() const override { return B_Pesquisa; }
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
// The library-wide dialog, made by the load step or on first use (see PesquisaGlobal()).
TF_PesquisaGlobal2& PesquisaGlobal2();
