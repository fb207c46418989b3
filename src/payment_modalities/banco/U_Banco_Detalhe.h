#pragma once
// The bank detail: edits the bank row of the register (its list's Q_Banco) in a header and five
// pages (electronic payment, the cheque layout, barcode types, statement mappings, financial
// products). The bank's code and name are locked once an account of the bank has a boleto
// homologation. Statement mappings go through their own screen and are saved there; products
// are written at once. Each of those writes first saves a bank that is being inserted or edited.
//
// While the screen is view-only nothing here writes: the barcode-type, mapping and product
// actions and their save of the bank refuse, additions also while insert is denied and deletions while delete is
// denied (the bases' silent abort).
#include <QPointer>

#include "forms/C_DetailGrid2.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/grid.h"
#include "platform/ui/widgets.h"

class TF_Banco;
class TF_Banco_Detalhe_Extrato_Bancario;

class TF_Banco_Detalhe : public TF_DetailGrid2 {
public:
    TF_Banco_Detalhe(QObject* owner, TF_Banco& lista);
    ~TF_Banco_Detalhe() override;

    void FormCreate() override;
    void FormDestroy() override;

    // The register whose bank row this screen edits.
    TF_Banco& Lista;

    // --- header -------------------------------------------------------------------------------
    ui::Panel* Panel_Cabecalho;
    ui::DBEdit* DBEdit1;          // CODIGO_BANCO
    ui::DBEdit* DBEdit2;          // NOME
    ui::DBEdit* DBEdit3;          // HOME_PAGE
    ui::DBCheckBox* DBCheckBox1;  // BANCO_CORRESPONDENTE
    ui::PageControl* PageControl1;

    // --- "Pagamento Eletrônico" ---------------------------------------------------------------
    ui::TabSheet* ts_PagamentoEletronico;
    ui::DBEdit* DBEdit4;          // REMESSA_PAGAMENTO_ELETRONICO
    ui::DBEdit* DBEdit5;          // RETORNO_PAGAMENTO_ELETRONICO
    ui::DBComboBox* DBComboBox1;  // LEIAUTE_PAGFOR
    ui::DBEdit* edtCodigoISPB;
    ui::DBEdit* DBEdit6;  // VERSAO_LEIAUTE_ARQUIVO_PAGFOR
    ui::DBEdit* DBEdit7;  // DENSIDADE_GRAVACAO_PAGFOR
    ui::DBEdit* DBEdit8;  // NUMERO_INICIAL_REMESSA_PAGFOR

    // --- "Cheque" -----------------------------------------------------------------------------
    ui::TabSheet* ts_Cheque;
    ui::Button* b_valor;
    ui::Button* b_extenso1;
    ui::Button* b_extenso2;
    ui::Button* b_nominal;
    ui::Button* b_cidade;
    ui::Button* b_ano;
    ui::Button* btVencimento;
    ui::DBEdit* DBEdit9;   // QUANTIDADE_CHEQUES
    ui::DBEdit* DBEdit10;  // QUANTIDADE_LINHAS
    ui::DBEdit* DBEdit11;  // LARGURA
    ui::DBEdit* DBEdit12;  // DIGITO_IMPRESSORA_CHEQUE

    // --- "Tipos de Códigos de Barra" ----------------------------------------------------------
    ui::TabSheet* ts_TipoCodBar;
    db::Query Q_TipoCodBar;
    db::UpdateSql Upd_TipoCodBar;
    ui::DataSource* DS_TipoCodBar;
    ui::DBGrid* DBGrid1;
    ui::Button* bt_AdicionaTpCodBar;
    ui::Button* bt_ModificaTpCodBar;
    ui::Button* bt_ExcluirTpCodBar;
    ui::Button* b_copiaTpCodBar;
    ui::PopupMenu* PopupMenu4;
    ui::MenuItem* Adiciona2;
    ui::MenuItem* Modifica2;
    ui::MenuItem* Exclui2;
    ui::MenuItem* Cpia1;
    // Another type of the bank than the given one is its default.
    bool ExisteTipoCodBarPadrao(const text::Variant& codigoBanco, const text::Variant& idTipoCodBar);
    void bt_AdicionaTpCodBarClick(QObject* sender);
    void bt_ModificaTpCodBarClick(QObject* sender);
    void bt_ExcluirTpCodBarClick(QObject* sender);
    void b_copiaTpCodBarClick(QObject* sender);
    void DBGrid1DblClick(QObject* sender);
    void Q_TipoCodBarAfterInsert(db::Dataset& ds);
    void Q_TipoCodBarBeforePost(db::Dataset& ds);

    // --- "Extrato Bancário" -------------------------------------------------------------------
    ui::TabSheet* ts_ExtratoBancario;
    db::Query Q_HistConcBanco;
    db::UpdateSql Upd_HistConcBanco;
    ui::DataSource* DS_HistConcBanco;
    ui::DBGrid* DBGrid3;
    ui::Button* b_adiciona;
    ui::Button* b_modifica;
    ui::Button* b_exclui;
    ui::PopupMenu* PopupMenu3;
    ui::MenuItem* MenuItem1;
    ui::MenuItem* MenuItem2;
    ui::MenuItem* MenuItem3;

    // --- "Produtos Financeiros" ---------------------------------------------------------------
    ui::TabSheet* ts_ProdutosFinanceiros;
    db::Query Q_ProdutoFinanceiro;
    db::UpdateSql Upd_BancoProdutoFinanceiro;
    ui::DataSource* DS_ProdutosFinanceiros;
    ui::DBGrid* DBGrid2;
    ui::SpeedButton* SpeedButton2;  // "Adiciona"
    ui::SpeedButton* SpeedButton4;  // "Exclui"

    // --- methods ------------------------------------------------------------------------------
    bool BancoComHomologacao(const text::Variant& codigoBanco);
    // Code and name editable (window colour) or read-only in menu colour; "Banco Correspondente"
    // enabled only when editable.
    void HabilitaEdicaoBanco(bool habilita);
    // The bank row's code (null while a new bank has none).
    text::Variant CodigoBanco() const;

    // --- handlers -----------------------------------------------------------------------------
    void FormShow(QObject* sender) override;
    // Takes name and web page from the bank of the code, only when the code changed.
    void DBEdit1Exit(QObject* sender);
    void AbreCheque(int qual);
    void DBGrid1TitleClik(int column);
    void DBGrid3TitleClick(int column);
    void b_adicionaClick(QObject* sender);
    void b_modificaClick(QObject* sender);
    void b_excluiClick(QObject* sender);
    void DBGrid3DblClick(QObject* sender);
    void Q_HistConcBancoAfterInsert(db::Dataset& ds);
    void Q_HistConcBancoBeforePost(db::Dataset& ds);
    void SpeedButton2Click(QObject* sender);
    void SpeedButton4Click(QObject* sender);
    void Q_ProdutoFinanceiroAfterInsert(db::Dataset& ds);
    void Q_ProdutoFinanceiroAfterPost(db::Dataset& ds);
    void Q_ProdutoFinanceiroAfterDelete(db::Dataset& ds);

private:
    // Refuses a write while the screen is view-only, and an addition (a deletion) while insert
    // (delete) is denied.
    enum class Escrita { Adiciona, Modifica, Exclui };
    void verificaPermissao(Escrita escrita) const;
    // Saves a bank being inserted or edited and puts it back into edit.
    void gravaBancoAntes();
    // A list's cached change written and committed at once; on failure it is dropped from the
    // cache and the error goes on.
    static void aplicaJa(db::Query& q);
    void reabreListas();
    // The pages, each laid out with its queries and handlers.
    void montaPagamentoEletronico();
    void montaCheque();
    // The page of the barcode types (banco_detalhe_codbar.cpp).
    void montaTipoCodBar();
    void montaExtratoBancario();
    void montaProdutosFinanceiros();
    // The code the name and web page were last taken for: the row's at the showing, then each
    // code the exit looked up.
    text::Variant codigoDoNome_;
};

extern TF_Banco_Detalhe* F_Banco_Detalhe;
