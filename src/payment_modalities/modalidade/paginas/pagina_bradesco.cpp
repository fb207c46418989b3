/*
 * Builds the Bradesco page: a top panel with the amount, the modality list and the payee, above
 * sub-pages for account credit, DOC and TED, other banks' boletos, cheque or payment order, and
 * DDA tracking. The sub-pages are filled with controls bound to one data source, and several of
 * them bind the same column, so a value set on one belongs to the others too. The base constructor
 * has already made the sheets, the barcode editor and the layout choice when this constructor's
 * body runs. Controls are looked up by name only once their panel has been filled.
 */
#include "pagina_bradesco.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <utility>
#include <vector>

#include "pagina_montagem.h"
#include "payment_modalities/regras/listas_modalidade.h"

namespace modalidade {

using ui::grid_table::Cell;
using ui::grid_table::Kind;
namespace m = montagem;

namespace {

// Pairs by position with kValoresDocumento: the fourth label, for a duplicata, stores "04". A
// label added to one list needs its value at the same place in the other.
const QStringList kTiposDocumento{QStringLiteral("01- Nota Fiscal / Fatura"), QStringLiteral("02 - Fatura"),
                                  QStringLiteral("03 - Nota Fiscal"), QStringLiteral("04 - Duplicata"),
                                  QStringLiteral("05 - Outros")};
const QStringList kValoresDocumento{"01", "02", "03", "04", "05"};
const QStringList kTiposConta{QStringLiteral("Conta Corrente Individual"),
                              QStringLiteral("Conta Poupança Individual"),
                              QStringLiteral("Cota Depósito judicial/Dep. consignação Individual"),
                              QStringLiteral("Conta Corrente Conjunta"),
                              QStringLiteral("Conta Poupança Conjunta"),
                              QStringLiteral("Conta depósito judicial/Dep. consignação conjunta")};
// Pairs by position with kTiposConta, though the codes are not consecutive: the individual
// accounts are "01" to "03" and the joint ones "11" to "13", so the fourth label, index 3, stores
// "11".
const QStringList kValoresConta{"01", "02", "03", "11", "12", "13"};

// The balance-enquiry time with its label, both named by the sub-page.
void hora(std::vector<Cell>& celulas, const char* rotulo, const char* editor, ui::DataSource* fonte, int linha,
          int coluna = 0) {
    celulas.push_back({Kind::Label, rotulo, "Hora Consulta Saldo", linha, coluna});
    // The cell brings its own factory, which returns the editor already bound to its column. The
    // data source pointer is captured by value because this function has returned by the time the
    // grid calls the factory. The editor goes one column right of its label: with coluna 1, the
    // label is in column 1 and the editor in column 2.
    celulas.push_back({Kind::Own, editor, "", linha, coluna + 1, 1, {}, {}, [fonte](QWidget* pai, const char* n) {
                           auto* e = new ui::DBTimeEdit(pai, n);
                           e->bind(fonte, "HORA_CONSULTA_SALDO");
                           e->setMaximumWidth(80);
                           return e;
                       }});
}

// Fills the panel's grid one cell at a time, in list order. The stretch goes to columnCount(), the
// first index past the used columns: with columns 0 to 2 in use it is column 3, which stays empty
// and takes the spare width, keeping the controls together on the left.
void preenche(QWidget* painel, ui::DataSource* fonte, const std::vector<Cell>& celulas) {
    QGridLayout* g = m::grade(painel);
    for (const Cell& c : celulas) ui::grid_table::fill(*g, painel, fonte, {c});
    g->setColumnStretch(g->columnCount(), 1);
}

}  // namespace

// The barcode editor and the layout choice are left to the base, which puts both on
// TabSheet_terceiro. The empty panel names make it build no payee panels, as the payee goes in the
// top panel here.
PaginaBradesco::PaginaBradesco(ui::PageControl* p, ui::DataSource* fonte)
    : PaginaBanco(p, {"TabBradesco",
                      "Bradesco",
                      "PageControl2",
                      {{"TabSheet_cc", "Crédito em Conta Corrente"},
                       {"TabSheet_doc", "DOC - Documento de Ordem de Crédito"},
                       {"TabSheet_terceiro", "Título de Terceiro"},
                       {"TabSheet_ChequeOp", "Cheque OP"},
                       {"TabDDA", "Rastreamento de Títulos (DDA)"}},
                      "",
                      "",
                      {"ed_Codigo_Barra", "TabSheet_terceiro"},
                      {{"rg_Linha_Barra", "TabSheet_terceiro"}}}) {
    // The amount, the modality list and the payee above the sub-pages.
    auto* topo = new ui::Panel(this, "Panel_Bradesco");
    // Null until m::campos below fills the grid and makes the combo, so it can be copied to
    // DBComboBox1 only after that call.
    ui::DBComboBox* lista = nullptr;
    std::vector<ui::grid_table::Cell> celulas{
        {Kind::Label, "", "Valor", 0, 0},
        {Kind::NumEdit, "DBEdit1", "VALOR", 0, 1, 1, ui::grid_table::Keep(DBEdit1)},
        {Kind::Label, "", "Forma de Lançamento", 0, 2},
        {Kind::Own, "DBComboBox1", "", 0, 3, 3, ui::grid_table::Keep(lista), {}, [fonte](QWidget* pai, const char* n) {
             // Editable, so a stored text shows as it is; what it takes is only the mouse's pick.
             auto* cb = new ui::DBComboBox(pai, n, "TDBComboBox", ui::ComboBox::Style::DropDown);
             for (const EntradaModalidade& e : ListaPagFor().entradas) cb->addItem(QString::fromStdString(e.texto));
             cb->lineEdit()->setReadOnly(true);
             cb->setMinimumContentsLength(36);
             cb->bind(fonte, "DESCRICAO_MODALIDADE");
             return cb;
         }}};
    // The payee's cells share the top grid, in row 1 under the amount and the modality, with the
    // name over three columns. They come from a temporary list, so each can be moved out of it.
    for (ui::grid_table::Cell& c : m::favorecido(fonte, {.nome = "DBEdit32",
                                                        .lugarNome = {1, 0},
                                                        .larguraNome = 3,
                                                        .documento = "dbCnpjFavorecidoBrd",
                                                        .lugarDocumento = {1, 5},
                                                        .tipoPessoa = "rgTipoPessoaBrd",
                                                        .lugarTipoPessoa = {1, 4},
                                                        .tituloTipoPessoa = m::TituloTipoPessoa::Nenhum}))
        celulas.push_back(std::move(c));
    m::campos(topo, fonte, celulas);
    DBComboBox1 = lista;
    m::grade(topo)->setColumnStretch(3, 1);
    // Goes in at position 0 because the base has already put the sub-page control in the layout;
    // appended, the panel would stand below it.
    static_cast<QBoxLayout*>(layout())->insertWidget(0, topo);

    // Credit in account: the supplier's bank and account, the document type, the account type and
    // the balance-enquiry time of a real-time credit.
    ui::TabSheet* cc = aba("TabSheet_cc");
    m::NomesConta conta{"Panel_BancoFornecedor", "DBEdit19",       "SpeedButton2", "",
                        "dbAgFornBrd",           "dbDigAgFornBrd", "dbCcFornBrd",  "dbDigCcFornBrd"};
    m::contaFornecedor(cc, fonte, conta);
    DBEdit19 = cc->findChild<ui::DBEdit*>("DBEdit19");
    {
        // The account type here stores "1" or "2" in TIPO_CONTA, while the DOC and DDA sub-pages
        // store the two-digit codes of kValoresConta in the same column, so the form of the value
        // depends on the sub-page that wrote it.
        std::vector<Cell> c{
            {Kind::Label, "Label45", "Tipo Documento", 0, 0},
            m::celulaRadio("AdrockRadioGroup5", "", "TIPO_DOCUMENTO", fonte, kTiposDocumento, kValoresDocumento, 0, 1,
                           3, 3),
            m::celulaRadio("rgTipoContaCC", "Tipo Conta", "TIPO_CONTA", fonte,
                           {QStringLiteral("Conta Corrente"), QStringLiteral("Conta Poupança")}, {"1", "2"}, 1, 1, 2)};
        hora(c, "Label3", "AdrockDBDateTimeEdit1", fonte, 2);
        preenche(m::painel(cc, "pnlDocumentoBrd"), fonte, c);
    }

    // DOC and TED: the supplier's bank (its search runs the credit editor's exit) and account, the
    // type, the two purpose groups (one shown at a time), the account type and the balance time.
    ui::TabSheet* doc = aba("TabSheet_doc");
    // In one row: the page is as tall as the screen allows. Its search puts the bank's name into
    // the row through the credit editor's exit.
    ui::Panel* contaDoc = m::painel(doc, "Panel_BancoFornecedorDoc");
    m::campos(contaDoc, fonte,
              {{Kind::Label, "", "Banco", 0, 0},
               {Kind::Edit, "DBEdit26", "CODIGO_BANCO_FORNECEDOR", 0, 1},
               {Kind::Button, "SpeedButton3", "", 0, 2},
               {Kind::Label, "", "Agência", 0, 3},
               {Kind::Edit, "dbAgFornBrdDoc", "CODIGO_AGENCIA_FORNECEDOR", 0, 4},
               {Kind::Label, "", "Dígito", 0, 5},
               {Kind::Edit, "dbDigAgFornBrdDoc", "DIGITO_AGENCIA_FORNECEDOR", 0, 6},
               {Kind::Label, "", "Conta Corrente", 0, 7},
               {Kind::Edit, "dbCcFornBrdDoc", "CONTA_CORRENTE_FORNECEDOR", 0, 8},
               {Kind::Label, "", "Dígito", 0, 9},
               {Kind::Edit, "dbDigCcFornBrdDoc", "DIGITO_CONTA_FORNECEDOR", 0, 10}});
    if (auto* b = contaDoc->findChild<ui::SpeedButton*>("SpeedButton3")) b->setHint(QStringLiteral("Pesquisa Banco"));
    {
        // One group a row, so that the sub-page is no wider than the others.
        std::vector<Cell> c{
            m::celulaRadio("AdrockRadioGroup2", "Tipo DOC/TED", "CAMPO_LIVRE", fonte,
                           {QStringLiteral("C (Outra Titularidade)"), QStringLiteral("D (Mesma Titularidade)")},
                           {"C", "D"}, 0, 0, 2, 1),
            m::celulaRadio("AdrockDBRadioGroup1", "Tipo Conta", "TIPO_CONTA", fonte, kTiposConta, kValoresConta, 1, 0,
                           2, 4),
            m::celulaRadio(
                "AdrockRadioGroup3", "Finalidade", "FINALIDADE_DOC", fonte,
                {QStringLiteral("Crédito em Conta Corrente"), QStringLiteral("Pagamento de Aluguel/Condomínios"),
                 QStringLiteral("Pagamento de Duplicatas/Títulos"), QStringLiteral("Pagamento de Dividendos"),
                 QStringLiteral("Pagamento de Mensalidades Escolares"), QStringLiteral("Pagamento de Salários"),
                 QStringLiteral("Pagamento de Fornec/Honor."),
                 QStringLiteral("Operações de Câmbio/Fundos/Bolsa Valores"),
                 QStringLiteral("Repasse Arrec./Pagto Tributos"), QStringLiteral("Transferência Internac. em Reais"),
                 QStringLiteral("DOC/TED para Poupança"), QStringLiteral("DOC/TED para Depósito Judicial"),
                 QStringLiteral("Pensão Alimentícia"), QStringLiteral("Restituição de Imposto de Renda"),
                 QStringLiteral("Outros")},
                {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "99"}, 2, 0, 3, 4),
            // The same cell: the type shows one of the two.
            m::celulaRadio("AdrockRadioGroup4", "Finalidade", "FINALIDADE_DOC", fonte,
                           {QStringLiteral("Crédito em Conta Corrente"), QStringLiteral("DOC para Depósito Judicial")},
                           {"1", "12"}, 2, 0, 2, 4)};
        hora(c, "Label2", "AdrockDBDateTimeEdit4", fonte, 0, 1);
        ui::Panel* docTed = m::painel(doc, "pnlDocTedBrd");
        m::grade(docTed)->setVerticalSpacing(0);
        // Spacing is cut here and in the group panel to save height, as the groups stand one above
        // another.
        doc->layout()->setSpacing(2);
        preenche(docTed, fonte, c);
        // Both purpose groups are bound to FINALIDADE_DOC and share a cell, so one must start
        // hidden or they would be drawn over each other. Their codes agree: "12" is the judicial
        // deposit in the long list and in the short one.
        if (auto* dois = doc->findChild<QWidget*>("AdrockRadioGroup4")) dois->setVisible(false);
    }

    // Another bank's boleto: its bank, barcode type and code-field buttons.
    m::boleto(aba("TabSheet_terceiro"), fonte, "pnlBoletoBrd",
              {"lb_Linha_Barra", "SpeedButton1", "edBanco", "B_Banco_Pagfor", "lbbanco", "SpeedButton5",
               "dbtTipoCodBar", "psqTipoCodBar", "lblTipoCodBar"});

    // Cheque or payment order: the instruction.
    m::campos(m::painel(aba("TabSheet_ChequeOp"), "pnlChequeOpBrd"), fonte,
              {{Kind::Label, "", "Instrução", 0, 0}, {Kind::Edit, "Edit1", "INSTRUCAO", 0, 1, 3}});

    // DDA tracking: the supplier's bank, the account and document types, and the title's details
    // that only a boleto of another bank carries.
    ui::TabSheet* dda = aba("TabDDA");
    ui::Panel* bancoDda = m::painel(dda, "Panel_BancoFornecedorDDA");
    m::campos(bancoDda, fonte,
              {{Kind::Label, "", "Banco", 0, 0},
               {Kind::Edit, "DBEdit115", "CODIGO_BANCO_FORNECEDOR", 0, 1},
               {Kind::Button, "SpeedButton4", "", 0, 2},
               {Kind::Shown, "DBEdit115Nome", "BANCO_CREDITO", 0, 3}});
    m::grade(bancoDda)->setColumnStretch(3, 1);
    // The same label and value lists as on the other sub-pages, bound to the same columns:
    // TIPO_CONTA as for DOC and TED, TIPO_DOCUMENTO as for the account credit.
    m::campos(
        m::painel(dda, "pnlTiposDDA"), fonte,
        {m::celulaRadio("cxDBRadioGroup10", "Tipo Conta", "TIPO_CONTA", fonte, kTiposConta, kValoresConta, 0, 0, 2),
         m::celulaRadio("cxDBRadioGroup18", "Tipo Documento", "TIPO_DOCUMENTO", fonte, kTiposDocumento,
                        kValoresDocumento, 1, 0, 3)});
    if (auto* b = bancoDda->findChild<ui::SpeedButton*>("SpeedButton4")) b->setHint(QStringLiteral("Pesquisa Banco"));
    // CAMPO_LIVRE has a plain editor here, but it is also the column in which the DOC/TED type
    // stores "C" or "D", so the two sub-pages work on one and the same value.
    m::campos(m::painel(dda, "Panel14"), fonte,
              {{Kind::Label, "", "Moeda", 0, 0},
               {Kind::Edit, "dbeMoedaDDA", "MOEDA", 0, 1},
               {Kind::Label, "", "Campo Livre", 0, 2},
               {Kind::Edit, "dbeCampoLivreDDA", "CAMPO_LIVRE", 0, 3},
               {Kind::Label, "", "Dígito Código Barra", 0, 4},
               {Kind::Edit, "dbeDigitoCodBarDDA", "DIGITO_CODIGO_BARRA", 0, 5},
               {Kind::Label, "", "Reconhecimento Dívida", 1, 0},
               {Kind::Edit, "dbeReconhecimentoDividaDDA", "RECONHECIMENTO_DIVIDA", 1, 1},
               {Kind::Label, "", "Código Motivo Alegação", 1, 2},
               {Kind::Edit, "dbeMotivoAlegacaoDDA", "CODIGO_MOTIVO_ALEGACAO", 1, 3}});
}

}  // namespace modalidade
