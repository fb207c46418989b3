#pragma once
// The payable-title list: owns the title dataset and the title detail screen. Shown on its own it
// searches titles by company, by one column with an operator and by state, colours them by due
// date, hands them to the detail screen to create, alter or delete, and prints them as a listing.
// The contract flows create it without showing it, only to reach its dataset and detail screen:
// whatever depends on showing (the first search, the receipt button, v_origem "T") then does not
// happen, and those callers open Q_Empresa themselves.
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <cstdint>
#include <string>

#include "U_Titulo_Pagar_DataPagamento.h"
#include "U_Titulo_Pagar_Detalhe.h"
#include "forms/C_EntryGrid2.h"
#include "platform/db/query.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/grid.h"
#include "platform/ui/widgets.h"
#include "titulo_dados.h"
#include "titulo_lista_regras.h"
#include "titulo_listagem.h"

// The statement of Q_Empresa: the permitted companies and the row 0 "<Todas>".
extern const char* const kTituloEmpresaSql;
// The statement of Q_BloqueiaAlteracaoTitulo.
extern const char* const kBloqueiaAlteracaoTituloSql;

class TF_Titulo_Pagar : public TF_EntryGrid2, public payables::ListaTitulo {
public:
    explicit TF_Titulo_Pagar(QObject* owner);
    ~TF_Titulo_Pagar() override;

    void FormCreate() override;
    void FormDestroy() override;

    // This list's detail screen (also F_Titulo_Pagar_Detalhe).
    QPointer<TF_Titulo_Pagar_Detalhe> Detalhe;
    // The payment-date dialog of the receipts (also F_Titulo_Pagar_DataPagamento).
    QPointer<TF_Titulo_Pagar_DataPagamento> DataPagamento;

    // --- data ---------------------------------------------------------------------------------
    payables::TituloPagarDados Dados;
    db::Query& Q_TituloPagar;
    db::Query Q_Empresa;
    ui::DataSource* DS_Empresa;
    db::Query Q_BloqueiaAlteracaoTitulo;

    // --- components -------------------------------------------------------------------------
    ui::SpeedButton* B_Recibo;
    ui::Label* Label1;
    ui::DBLookupComboBox* Combo_Empresa;
    ui::Label* Label2;
    ui::ComboBox* ComboBox1;  // the column
    ui::Label* Label3;
    ui::ComboBox* ComboBox2;  // the operator
    ui::Label* Label4;
    ui::Edit* Word_Search;
    ui::RadioGroup* RadioGroup1;  // case: Maiúsculas, Minúsculas, Idêntico
    ui::Button* B_Pesquisa;
    ui::CheckBox* CheckBox1;  // Abertos
    ui::CheckBox* CheckBox2;  // Liquidados
    ui::CheckBox* CheckBox3;  // Vencidos
    ui::CheckBox* CheckBox4;  // PagFor
    ui::DBGrid* DBGrid1;
    // The PagFor column's pictures: no return pending, a return pending.
    QIcon ImagemSemRetorno;
    QIcon ImagemComRetorno;

    // --- fields -------------------------------------------------------------------------------
    std::string sql_titulo_pagar;
    std::string v_origem_ = "O";
    // Set once the screen has been shown; never read from the widget.
    bool Mostrada = false;

    // --- ListaTitulo --------------------------------------------------------------------------
    payables::regras::Pesquisa PedidoPesquisa() const override;
    std::string v_origem() const override { return v_origem_; }
    std::int64_t EmpresaEscolhida() const override;

    // The report check boxes' states, taken by B_PrintClick.
    payables::lista::Estados CaixasRelatorio;
    // What the listing prints (header, rows, totals, footer), laid out.
    report::Document PreparaRelatorio();

    // --- handlers -----------------------------------------------------------------------------
    void FormShow(QObject* sender) override;
    void FormKeyPress(QObject* sender, QChar& key) override;
    void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void B_NovoClick(QObject* sender);
    void B_AlteraClick(QObject* sender) override;
    void B_ExcluiClick(QObject* sender) override;
    void B_PrintClick(QObject* sender) override;
    void B_ReciboClick(QObject* sender);
    void B_PesquisaClick(QObject* sender);
    void Combo_EmpresaCloseUp(QObject* sender);
    void ComboBox1Change(QObject* sender);
    void CheckBox2Click(QObject* sender);
    void CheckBox4Click(QObject* sender);
    void DBGrid1MouseUp(QObject* sender);

private:
    payables::lista::Estados estados() const;
    void aplicaPedido(const payables::lista::Pedido& p);
    bool eventFilter(QObject* watched, QEvent* event) override;
    int ultimoRetornoPagfor_ = 0;
    QImage logo_;
    bool logoCarregado_ = false;
};

extern TF_Titulo_Pagar* F_Titulo_Pagar;
