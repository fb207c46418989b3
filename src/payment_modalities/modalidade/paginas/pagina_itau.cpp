/*
 * Assembles the Itaú page: the modality list, then the service type, then five sub-pages for
 * credit, boleto, taxes, vehicle tax and PIX. The montagem helpers make most panels, and the
 * constructor adds what is particular to this page, such as the payer and drawer fields of a
 * boleto. The service type appears above the sub-pages, on the boleto sheet, in the tax grid and
 * on the PIX sheet, and these controls share FINALIDADE_DOC, so a change in one is a change of the
 * same stored code.
 */
#include "pagina_itau.h"

#include <QBoxLayout>

#include "pagina_montagem.h"
#include "payment_modalities/regras/listas_modalidade.h"

namespace modalidade {

using ui::grid_table::Kind;
namespace m = montagem;

namespace {

// Texts of the service type, paired by index with kValoresServicos and used both above the
// sub-pages and on the PIX one. An item added or moved needs the same change in the codes, or
// later items would store the code of a neighbour.
const QStringList kServicos{QStringLiteral("Dividendos"),
                            QStringLiteral("Debêntures "),
                            QStringLiteral("Fornecedores"),
                            QStringLiteral("Tributos"),
                            QStringLiteral("Salários"),
                            QStringLiteral("Fundos De Investimentos"),
                            QStringLiteral("Sinistros De Seguros"),
                            QStringLiteral("Despesas Viajante Em Trânsito"),
                            QStringLiteral("Representantes Autorizados"),
                            QStringLiteral("Benefícios"),
                            QStringLiteral("Diversos")};
// The codes have gaps, so a code cannot be worked out from the position: index 2, suppliers,
// stores 20, index 3, taxes, stores 22, and index 10, the last, stores 98.
const QStringList kValoresServicos{"10", "15", "20", "22", "30", "40", "50", "60", "80", "90", "98"};

}  // namespace

PaginaItau::PaginaItau(ui::PageControl* p, ui::DataSource* fonte)
    : PaginaBanco(p, {"TabItau",
                      "Itaú",
                      "pgFormaLancItau",
                      {{"TabCreditoCCItau", "Crédito em Conta Corrente"},
                       {"TabDupBancariaItau", "Duplicata Bancária"},
                       {"TabTributoItau", "Tributos"},
                       {"TabIpvaItau", "IPVA"},
                       {"tbPIX", "Pix"}},
                      "pnlFavorecidoItau",
                      "pnlDadosFavorecidoItau",
                      {"edtCodBarItau", "TabDupBancariaItau"},
                      {{"rgTipoLayoutItau", "TabDupBancariaItau"}}}) {
    // Puts its panel at index 0 of the page's layout. The entry of bank 341 is dereferenced
    // unchecked and must exist.
    dbFormaLancamentoItau = m::listaModalidade(this, fonte, *ListaDoBanco(341));
    m::favorecido(Favorecido, DadosFavorecido, fonte, "Itau", "rgTipoPessoaItau");
    // The service type serves every sub-page but the PIX one: it sits under the list.
    auto* servico = new ui::Panel(this, "pnlTipoServicoItau");
    m::campos(servico, fonte,
              {m::celulaRadio("rgTipoServicoItau", "Tipo Serviço", "FINALIDADE_DOC", fonte, kServicos, kValoresServicos,
                              0, 0, 4)});
    // Index 1 is right below the list because listaModalidade has already taken index 0; called
    // before it, this panel would be pushed further down.
    static_cast<QBoxLayout*>(layout())->insertWidget(1, servico);

    ui::TabSheet* cc = aba("TabCreditoCCItau");
    m::NomesConta conta{"pnlContaFornItau", "dbeCodBancoFornItau", "psqBancoItau1", "",
                        "dbAgFornItau",     "dbDigAgFornItau",     "dbCcFornItau",  "dbDigCcFornItau"};
    // The four label names follow the order contaFornecedor reads: agency, its digit, account, its
    // digit.
    conta.rotulos[0] = "lblAgFornItau";
    conta.rotulos[1] = "lblDigAgFornItau";
    conta.rotulos[2] = "lblContaFornItau";
    conta.rotulos[3] = "lblDigContaFornItau";
    m::contaFornecedor(cc, fonte, conta);

    ui::TabSheet* dup = aba("TabDupBancariaItau");
    ui::Panel* boleto =
        m::boleto(dup, fonte, "pnlBoletoItau",
                  {"lblCodBarItau", "SpeedButton22", "dbtCodBancoFornItau", "psqBancoItau", "lblBancoFornItau",
                   "SpeedButton21", "dbtTipoCodBarItau", "psqTipoCodBarItau", "lblTipoCodBarItau"});
    ui::Panel* servicoDup = m::painel(dup, "pnlServicoDupItau");
    // A shorter choice over the same column. Its codes 20, 98 and 22 stand for the same services
    // as in kServicos, so a value picked here has its match in the group above the sub-pages.
    m::campos(servicoDup, fonte,
              {m::celulaRadio("rgTipoServicoDupItau", "Tipo Serviço", "FINALIDADE_DOC", fonte,
                              {QStringLiteral("Pagamento Fornecedores"), QStringLiteral("Pagamentos Diversos"),
                               QStringLiteral("Tributos")},
                              {"20", "98", "22"}, 0, 0, 3)});
    // Beside the bank and type rows, so that the payer panels leave the grid its room.
    m::grade(boleto)->addWidget(servicoDup, 0, 7, 2, 1);
    // Kept in a public member so that code outside the constructor can reach the panel as a whole.
    pnlPagadorItau = m::painel(dup, "pnlPagadorItau");
    m::campos(pnlPagadorItau, fonte,
              {{Kind::Label, "", "Pagador", 0, 0},
               {Kind::Edit, "dbeRazaoPagadorItau", "RAZAO_SOCIAL_PAGADOR", 0, 1},
               {Kind::Label, "", "Tipo Pessoa", 0, 2},
               {Kind::Edit, "dbeTipoPessoaPagadorItau", "TIPO_PESSOA_PAGADOR", 0, 3},
               {Kind::Label, "", "CNPJ / CPF", 0, 4},
               {Kind::Edit, "dbeCnpjPagadorItau", "CNPJ_CPF_PAGADOR", 0, 5},
               {Kind::Label, "", "Sacador", 1, 0},
               {Kind::Edit, "dbeRazaoSacadorItau", "RAZAO_SOCIAL_SACADOR", 1, 1},
               {Kind::Label, "", "Tipo Pessoa", 1, 2},
               {Kind::Edit, "dbeTipoPessoaSacadorItau", "TIPO_PESSOA_SACADOR", 1, 3},
               {Kind::Label, "", "CNPJ / CPF", 1, 4},
               {Kind::Edit, "dbeCnpjSacadorItau", "CNPJ_CPF_SACADOR", 1, 5}});
    // The name column gets three times the stretch of the empty column that campos leaves at the
    // end, so long company names gain most of the spare width.
    m::grade(pnlPagadorItau)->setColumnStretch(1, 3);

    ui::TabSheet* tributo = aba("TabTributoItau");
    // No reference field in the taxpayer panel; NUMERO_REFERENCIA_TRIBUTO is edited in the tax
    // grid below.
    m::contribuinte(tributo, fonte, "Itau", "", nullptr);
    // The fee, the reference and the INSS payment code after the seven tax panels.
    QGridLayout* g = m::tributos(tributo, fonte, "Itau", false, nullptr);
    // Adds a panel to the grid that tributos returned, with the grid's own frame as parent. The
    // seven panels there end at row 3, column 0, so the calls below continue at (3, 1), (4, 0) and
    // (4, 1); a cell already in use would make two panels overlap.
    auto painel = [&](const char* nome, int linha, int coluna, int largura = 1) {
        auto* p = new ui::Panel(g->parentWidget(), nome);
        g->addWidget(p, linha, coluna, 1, largura);
        return p;
    };
    m::campos(
        painel("pnlHonorarioItau", 3, 1), fonte,
        {{Kind::Label, "", "Valor Honorário", 0, 0}, {Kind::NumEdit, "dbeHonorarioItau", "VALOR_HONORARIO", 0, 1}});
    m::campos(painel("pnlNumReferenciaItau", 4, 0), fonte,
              {{Kind::Label, "", "N° Referência", 0, 0},
               {Kind::Edit, "dbeNumReferenciaItau", "NUMERO_REFERENCIA_TRIBUTO", 0, 1}});
    m::campos(painel("pnlCodigoPagamento", 4, 1), fonte,
              {{Kind::Label, "", "Código Pagamento INSS", 0, 0},
               {Kind::Edit, "dbtCodigoPagamentoItau", "CODIGO_PARAMETRO_PAG_INSS", 0, 1},
               {Kind::Button, "psqCodigoPagamentoItau", "", 0, 2},
               {Kind::Shown, "dbtDescricaoPagamentoItau", "DESCRICAO_PARAMETRO_PAG_INSS", 0, 3}});

    m::campos(m::painel(aba("TabIpvaItau"), "pnlVeiculoItau"), fonte,
              {{Kind::Label, "", "Renavam", 0, 0},
               {Kind::Edit, "dbeRenavamItau", "RENAVAM", 0, 1},
               {Kind::Label, "", "Placa", 0, 2},
               {Kind::Edit, "dbePlacaItau", "PLACA", 0, 3},
               {Kind::Label, "", "UF", 1, 0},
               {Kind::Edit, "dbeUfItau", "UNIDADE_FEDERATIVA", 1, 1},
               {Kind::Label, "", "Município", 1, 2},
               {Kind::Edit, "dbeMunicipioItau", "CODIGO_MUNICIPIO", 1, 3}});

    ui::TabSheet* pix = aba("tbPIX");
    // The same texts and codes as the group above the sub-pages, in four columns, so the eleven
    // items take three rows.
    m::painelPix(pix, fonte,
                 {"pnlPixItau", "cxTipoChave", "rgTipoConta", "memoChave", true, "memoQRCode", "cxDBRG_itau_pix",
                  "Tipo Serviço", kServicos, kValoresServicos, 4});
    for (const char* nome : {"memoChave", "memoQRCode"})
        if (auto* memo = pix->findChild<QWidget*>(nome)) memo->setMaximumHeight(30);
}

}  // namespace modalidade
