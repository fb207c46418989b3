/*
 * Assembles the HSBC page, passing empty names for the payee panels that other pages hand to the
 * base class; the payee goes on the credit sub-page instead. The constructor builds its own top
 * panel, with an editable-style modality list and the amount beside it. It then fills the credit
 * sub-page with payee, account, purpose and INSS panels and the collection sub-page with the
 * shared boleto panel. The controls write to the one data source passed in.
 */
#include "pagina_hsbc.h"

#include <QBoxLayout>
#include <QLineEdit>

#include "pagina_montagem.h"
#include "payment_modalities/regras/listas_modalidade.h"

namespace modalidade {

using ui::grid_table::Kind;
namespace m = montagem;

PaginaHSBC::PaginaHSBC(ui::PageControl* p, ui::DataSource* fonte)
    : PaginaBanco(p, {"TabHSBC",
                      "HSBC",
                      "PageControl3",
                      {{"TabSheet1", "Crédito em Conta Corrente"}, {"TabSheet2", "Cobrança"}},
                      "",
                      "",
                      {"edtCodBarHSBC", "TabSheet2"},
                      {{"rgTipoLayoutHSBC", "TabSheet2"}}}) {
    // The list and the amount above the sub-pages.
    const ListaModalidade& lista = *ListaDoControle("DBComboBox2");
    // Built here rather than by listaModalidade, which makes a list of the non-editable style and
    // has no amount. Keep hands the created controls to DBComboBox2 and DBEdit3, so both members
    // are set once campos returns, and the connect further down relies on that.
    auto* topo = new ui::Panel(this, "pnlFormaLancamento399");
    m::campos(topo, fonte,
              {{Kind::Label, "", "Forma de Lançamento", 0, 0},
               {Kind::Own,
                "DBComboBox2",
                "",
                0,
                1,
                1,
                ui::grid_table::Keep(DBComboBox2),
                {},
                [fonte, &lista](QWidget* pai, const char* n) {
                    // The DropDown style gives the box a line edit, which the setReadOnly call
                    // below needs; a non-editable QComboBox returns null there.
                    auto* cb = new ui::DBComboBox(pai, n, "TDBComboBox", ui::ComboBox::Style::DropDown);
                    for (const EntradaModalidade& e : lista.entradas) cb->addItem(QString::fromStdString(e.texto));
                    cb->bind(fonte, "DESCRICAO_MODALIDADE");
                    cb->setMinimumContentsLength(40);
                    // Nothing typed or pasted: the entries are picked from the list.
                    cb->lineEdit()->setReadOnly(true);
                    return cb;
                }},
               {Kind::Label, "", "Valor", 0, 2},
               {Kind::NumEdit, "DBEdit3", "VALOR", 0, 3, 1, ui::grid_table::Keep(DBEdit3)}});
    static_cast<QBoxLayout*>(layout())->insertWidget(0, topo);
    // An entry that changes nothing leaves the field's own text shown, and nothing to write.
    QObject::connect(DBComboBox2, &QComboBox::activated, DBComboBox2, [cb = DBComboBox2, &lista](int i) {
        if (i >= 0 && i < int(lista.entradas.size()) && lista.entradas[std::size_t(i)].inerte) cb->link().reload();
    });

    ui::TabSheet* credito = aba("TabSheet1");
    ui::Panel* favorecido = m::painel(credito, "pnlFavorecidoHSBC");
    // With no person-type name given, favorecido returns the name and document cells alone. The
    // document's label goes to row 1, column 0 and its edit to column 1, below the name's row.
    m::campos(
        favorecido, fonte,
        m::favorecido(fonte, {.nome = "DBEdit4", .larguraNome = 3, .documento = "DBEdit5", .lugarDocumento = {1, 0}}));
    // Column 1 holds the edits, so they share the spare width with the empty column that campos
    // stretches at the end.
    m::grade(favorecido)->setColumnStretch(1, 1);
    m::campos(m::painel(credito, "pnlContaFornHSBC"), fonte,
              {{Kind::Label, "", "Banco", 0, 0},
               {Kind::Edit, "DBEdit6", "CODIGO_BANCO_FORNECEDOR", 0, 1},
               {Kind::Button, "SpeedButton8", "", 0, 2},
               {Kind::Shown, "DBEdit6Nome", "BANCO_CREDITO", 0, 3, 5},
               {Kind::Label, "", "Agência", 1, 0},
               {Kind::Edit, "DBEdit7", "CODIGO_AGENCIA_FORNECEDOR", 1, 1},
               {Kind::Label, "", "Dígito", 1, 2},
               {Kind::Edit, "DBEdit9", "DIGITO_AGENCIA_FORNECEDOR", 1, 3},
               {Kind::Label, "", "Conta Corrente", 1, 4},
               {Kind::Edit, "DBEdit8", "CONTA_CORRENTE_FORNECEDOR", 1, 5},
               {Kind::Label, "", "Dígito", 1, 6},
               {Kind::Edit, "DBEdit10", "DIGITO_CONTA_FORNECEDOR", 1, 7}});
    if (auto* b = credito->findChild<ui::SpeedButton*>("SpeedButton8")) b->setHint(QStringLiteral("Pesquisa Banco"));
    // TIPO_CONTA stores 1 or 2 here, with 2 for savings, while the PIX panels store 01 to 03 in
    // the same column, with 03 for savings. A stored value is read against the list of the page
    // that wrote it.
    m::campos(
        m::painel(credito, "pnlFinalidadeHSBC"), fonte,
        {m::celulaRadio("AdrockDBRadioGroup6", "Tipo Conta", "TIPO_CONTA", fonte,
                        {QStringLiteral("Conta Corrente"), QStringLiteral("Conta Poupança")}, {"1", "2"}, 0, 0, 2),
         m::celulaRadio("AdrockDBRadioGroup12", "Finalidade", "FINALIDADE_DOC", fonte,
                        {QStringLiteral("Pagamento a Fornecedores"), QStringLiteral("Pagamento de Salários"),
                         QStringLiteral("Pagamentos Diversos"), QStringLiteral("Tributos Federais")},
                        {"20", "30", "98", "95"}, 0, 1, 2)});
    m::campos(m::painel(credito, "pnlCodigoPagamentoHSBC"), fonte,
              {{Kind::Label, "Label17", "Código Pagamento INSS", 0, 0},
               {Kind::Edit, "DBEdit11", "CODIGO_PARAMETRO_PAG_INSS", 0, 1},
               {Kind::Button, "SpeedButton9", "", 0, 2},
               {Kind::Own, "DBText4", "", 0, 3, 1, {}, {}, [fonte](QWidget* pai, const char* n) {
                    // A text bound to the field, not an edit: the description is shown beside the
                    // code and cannot be typed over.
                    auto* t = new ui::DBText(pai, n);
                    t->bind(fonte, "DESCRICAO_PARAMETRO_PAG_INSS");
                    return t;
                }}});

    m::boleto(aba("TabSheet2"), fonte, "pnlBoletoHSBC",
              {"Label20", "SpeedButton12", "DBEdit13", "SpeedButton10", "Label21", "SpeedButton11", "dbtTipoCodBarHSBC",
               "psqTipoCodBarHSBC", "lblTipoCodBarHSBC"});
}

}  // namespace modalidade
