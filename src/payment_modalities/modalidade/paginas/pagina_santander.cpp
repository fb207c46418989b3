/*
 * Builds the Santander page, whose controls draw on two data sources: the payment row for the
 * sub-pages and payee panels, and the title for the observation at the bottom. The base class
 * creates the sub-pages and payee panels from the names given to it, and the body fills them, so
 * the base call has to come first and the names must agree. Clearing, account and service codes
 * are written here as caption and value lists paired by position, while the modality list and the
 * tax page settings are looked up by bank number.
 */
#include "pagina_santander.h"

#include <QBoxLayout>

#include "pagina_montagem.h"
#include "payment_modalities/regras/listas_modalidade.h"

namespace modalidade {

using ui::grid_table::Kind;
namespace m = montagem;

// The code field and the two layout groups are each named together with the sub-page they belong
// to, and that second name must be spelled as in the sub-page list above it.
PaginaSantander::PaginaSantander(ui::PageControl* p, ui::DataSource* fonte, ui::DataSource* titulo)
    : PaginaBanco(p, {"TabSantander",
                      "Santander",
                      "pgFormaLancSantander",
                      {{"TabCreditoCCSantander", "Crédito em Conta Corrente"},
                       {"TabDupBancariaSantander", "Duplicata Bancária"},
                       {"TabTributoSantander", "Tributos"},
                       {"TabIpvaSantander", "IPVA"},
                       {"TabContasTributosComCodigoBarrasSantander", "Contas e Tributos com Código de Barras"}},
                      "pnlFavorecidoSantander",
                      "pnlDadosFavorecidoSantander",
                      {"edtCodBarSantander", "TabDupBancariaSantander"},
                      {{"rgTipoLayoutSantander", "TabDupBancariaSantander"},
                       {"rgTipoLayoutSantanderCtaTriComCodigoBarra", "TabContasTributosComCodigoBarrasSantander"}}}) {
    // The result is dereferenced at once, so the rules must hold a list for bank 33.
    dbFormaLancamentoSantander = m::listaModalidade(this, fonte, *ListaDoBanco(33));
    m::favorecido(Favorecido, DadosFavorecido, fonte, "Santander", "rgTipoPessoaSantander");

    ui::TabSheet* cc = aba("TabCreditoCCSantander");
    m::contaFornecedor(cc, fonte,
                       {"pnlContaFornSantander", "dbeCodBancoFornSantander", "psqBancoSantander1", "",
                        "dbAgFornSantander", "dbDigAgFornSantander", "dbCcFornSantander", "dbDigCcFornSantander"});
    // The account type beside the clearing house.
    auto* linha = new QWidget(cc);
    // The row widget goes into the sub-page as a single item and its horizontal layout sets the
    // two panels side by side. The margins are zero so that the row adds no indent of its own.
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    m::coloca(cc, linha);
    // The loop's p hides the constructor's parameter p; the panels belong to linha and are found
    // again by name below.
    for (auto* p :
         {new ui::Panel(linha, "pnlTipoContaSantander"), new ui::Panel(linha, "pnlCamaraCompensacaoSantander")})
        h->addWidget(p);
    // The stretch takes the spare width, which keeps the two panels together at the left.
    h->addStretch(1);
    m::campos(
        linha->findChild<QWidget*>("pnlTipoContaSantander"), fonte,
        {m::celulaRadio("rgTipoContaSantander", "Tipo Conta", "TIPO_CONTA", fonte,
                        {QStringLiteral("Conta Corrente"), QStringLiteral("Conta Poupança")}, {"1", "2"}, 0, 0, 2)});
    // Captions and codes pair by position: choosing TED, the third item, stores "018" and DOC
    // stores "700".
    m::campos(linha->findChild<QWidget*>("pnlCamaraCompensacaoSantander"), fonte,
              {m::celulaRadio("rgCamaraCompensacaoSantander", "Câmara de Compensação", "CODIGO_COMPENSACAO", fonte,
                              {QStringLiteral("Crédito em Conta"), "DOC", "TED"}, {"000", "700", "018"}, 0, 0, 3)});
    m::campos(m::painel(cc, "pnlTipoServicoSantander"), fonte,
              {m::celulaRadio("rgTipoServicoSantander", "Tipo Serviço", "FINALIDADE_DOC", fonte,
                              {QStringLiteral("Pagamento a Fornecedores"), QStringLiteral("Pagamento de Salários"),
                               QStringLiteral("Pagamentos Diversos")},
                              {"20", "30", "98"}, 0, 0, 3)});

    m::boleto(aba("TabDupBancariaSantander"), fonte, "pnlBoletoSantander",
              {"lblCodBarSantander", "SpeedButton23", "dbtCodBancoFornSantander", "psqBancoSantander",
               "lblBancoFornSantander", "SpeedButton14", "dbtTipoCodBarSantander", "psqTipoCodBarSantander",
               "lblTipoCodBarSantander"});

    ui::TabSheet* tributo = aba("TabTributoSantander");
    m::contribuinte(tributo, fonte, "Santander", "lblReferenciaTributoSantander", "dbeReferenciaTributoSantander");
    ui::TabSheet* contas = aba("TabContasTributosComCodigoBarrasSantander");
    m::codigoArrecadacao(m::painel(contas, "pnlCtaTriComCodigoBarraSantander"), fonte, *PaginaTributosDoBanco(33));
    // The accounts sub-page is passed along with the tax one, so both must be fetched before this
    // call; Unibanco passes its tax sub-page twice instead.
    m::tributos(tributo, fonte, "Santander", false, contas);

    // The last two numbers of a cell are row and column: label and field alternate, two pairs to a
    // row.
    m::campos(m::painel(aba("TabIpvaSantander"), "pnlVeiculoSantander"), fonte,
              {{Kind::Label, "", "Renavam", 0, 0},
               {Kind::Edit, "dbeRenavamSantander", "RENAVAM", 0, 1},
               {Kind::Label, "", "Placa", 0, 2},
               {Kind::Edit, "dbePlacaSantander", "PLACA", 0, 3},
               {Kind::Label, "", "UF", 1, 0},
               {Kind::Edit, "dbeUfSantander", "UNIDADE_FEDERATIVA", 1, 1},
               {Kind::Label, "", "Município", 1, 2},
               {Kind::Edit, "dbeMunicipioSantander", "CODIGO_MUNICIPIO", 1, 3}});

    // The title's observation for electronic payment, under the sub-pages.
    pnlObservacao = new ui::Panel(this, "pnlObservacao");
    m::campos(pnlObservacao, titulo,
              {{Kind::Label, "", "Observação", 0, 0}, {Kind::Memo, "dbmObservacaoPagfor", "OBSERVACAO_PAGFOR", 0, 1}});
    // The memo is made inside campos, so it is looked up by name; under another name or type these
    // two settings would be skipped.
    if (auto* memo = pnlObservacao->findChild<ui::DBMemo*>("dbmObservacaoPagfor")) {
        memo->SetReadOnly(true);
        memo->setMaximumHeight(48);
    }
    // Added to the page's own layout after the base has built the sub-pages, so it stays in view
    // whichever of them is active.
    layout()->addWidget(pnlObservacao);
}

}  // namespace modalidade
