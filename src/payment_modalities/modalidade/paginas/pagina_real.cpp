/*
 * Builds one bank's page of the payment screen entirely in its constructor: the base class
 * receives the sub-page names and captions, and the body then fills each sub-page with panels from
 * the montagem helpers. Every bound control works on the one data source passed in, so sub-pages
 * that bind the same column edit the same value. Sub-pages are fetched again by name, so the
 * strings given to the base and to aba() must match exactly.
 */
#include "pagina_real.h"

#include "pagina_montagem.h"
#include "payment_modalities/regras/listas_modalidade.h"

namespace modalidade {

using ui::grid_table::Kind;
namespace m = montagem;

PaginaReal::PaginaReal(ui::PageControl* p, ui::DataSource* fonte)
    : PaginaBanco(p, {"TabReal",
                      "Banco Real",
                      "pgFormaLancReal",
                      {{"TabCreditoCCReal", "Crédito em Conta Corrente"},
                       {"TabDupBancariaReal", "Duplicata Bancária"},
                       {"TabTributoReal", "Tributos"},
                       {"TabIpvaReal", "IPVA"}},
                      "pnlFavorecidoReal",
                      "pnlDadosFavorecidoReal",
                      {"edtCodBarReal", "TabDupBancariaReal"},
                      {{"rgTipoLayoutReal", "TabDupBancariaReal"}}}) {
    // The result for 356 is dereferenced at once, so the lists must hold an entry for that number.
    dbFormaLancamentoReal = m::listaModalidade(this, fonte, *ListaDoBanco(356));
    rgTipoPessoaReal = m::favorecido(Favorecido, DadosFavorecido, fonte, "Real", "rgTipoPessoaReal");

    ui::TabSheet* cc = aba("TabCreditoCCReal");
    m::contaFornecedor(cc, fonte,
                       {"pnlContaFornReal", "dbeCodBancoFornReal", "psqBancoReal1", "", "dbAgFornReal",
                        "dbDigAgFornReal", "dbCcFornReal", "dbDigCcFornReal"});
    // Captions and stored codes pair by position: choosing "TED", the second item, writes "018" to
    // CODIGO_COMPENSACAO. Reordering one list means reordering the other.
    m::campos(m::painel(cc, "pnlServicoReal"), fonte,
              {m::celulaRadio("rgCamaraCompensacaoReal", "Câmara de Compensação", "CODIGO_COMPENSACAO", fonte,
                              {"DOC", "TED"}, {"700", "018"}, 0, 0, 2),
               m::celulaRadio("rgTipoServicoReal", "Tipo Serviço", "FINALIDADE_DOC", fonte,
                              {QStringLiteral("Pagamento a Fornecedores"), QStringLiteral("Pagamento de Salários"),
                               QStringLiteral("Pagamentos Diversos")},
                              {"20", "30", "98"}, 0, 1, 3)});
    // celulaRadio returns only a cell description; the widget exists once campos has run, so the
    // pointers are looked up by name afterwards. A name that differs from the cell's would leave a
    // null pointer.
    rgCamaraCompensacaoReal = cc->findChild<ui::DBRadioGroup*>("rgCamaraCompensacaoReal");
    rgTipoServicoReal = cc->findChild<ui::DBRadioGroup*>("rgTipoServicoReal");

    ui::TabSheet* dup = aba("TabDupBancariaReal");
    m::boleto(dup, fonte, "pnlBoletoReal",
              {"lblCodBarReal", "SpeedButton16", "dbtCodBancoFornReal", "psqBancoReal", "lblBancoFornReal",
               "SpeedButton15", "dbtTipoCodBarReal", "psqTipoCodBarReal", "lblTipoCodBarReal"});
    // This group shares FINALIDADE_DOC with the credit sub-page but offers only "20" and "98", so
    // a row holding "30" has no matching choice here.
    m::campos(m::painel(dup, "pnlServicoDupReal"), fonte,
              {m::celulaRadio("rgTipoServicoDupReal", "Tipo Serviço", "FINALIDADE_DOC", fonte,
                              {QStringLiteral("Pagamento a Fornecedores"), QStringLiteral("Pagamentos Diversos")},
                              {"20", "98"}, 0, 0, 2),
               {Kind::Own, "ckPagFGTSReal", "", 0, 1, 1, {}, {}, [fonte](QWidget* pai, const char* n) {
                    auto* c = new ui::DBCheckBox(pai, n, QStringLiteral("Pagamento de FGTS"));
                    // Set before bind, so the box already has its checked value when the field is
                    // attached.
                    c->ValueChecked = "1";
                    c->bind(fonte, "PAGAMENTO_FGTS");
                    return c;
                }}});

    ui::TabSheet* tributo = aba("TabTributoReal");
    m::contribuinte(tributo, fonte, "Real", "lblReferenciaTributo", "dbeReferenciaTributo");
    // The true drops the suffix from the exercise panel and label names; passing tributo again
    // puts the FGTS panel on this same sub-page.
    m::tributos(tributo, fonte, "Real", true, tributo);

    ui::TabSheet* ipva = aba("TabIpvaReal");
    // Labels take the even columns and their editors the odd ones, giving two pairs a row: Placa's
    // label sits at 0, 2 and its editor at 0, 3.
    m::campos(m::painel(ipva, "pnlVeiculoReal"), fonte,
              {{Kind::Label, "", "Renavam", 0, 0},
               {Kind::Edit, "dbeRenavamReal", "RENAVAM", 0, 1},
               {Kind::Label, "", "Placa", 0, 2},
               {Kind::Edit, "dbePlacaReal", "PLACA", 0, 3},
               {Kind::Label, "", "UF", 1, 0},
               {Kind::Edit, "dbeUfReal", "UNIDADE_FEDERATIVA", 1, 1},
               {Kind::Label, "", "Município", 1, 2},
               {Kind::Edit, "dbeMunicipioReal", "CODIGO_MUNICIPIO", 1, 3}});
    m::campos(m::painel(ipva, "pnlParcelaIpvaReal"), fonte,
              {{Kind::Label, "", "N° Parcela", 0, 0},
               {Kind::Edit, "dbeParcelaIpvaReal", "NUMERO_PARCELA_NOTIFICACAO", 0, 1}});
}

}  // namespace modalidade
