/*
 * Builds the Unibanco page: the base class creates three sub-pages and the payee panels from their
 * names, and the body fills them with controls bound to one data source. Clearing and service
 * codes are fixed lists paired by position with their captions, while the modality list is looked
 * up by bank number. On the tax sub-page the panels are added one after another, so the order of
 * the calls there matters.
 */
#include "pagina_unibanco.h"

#include "pagina_montagem.h"
#include "payment_modalities/regras/listas_modalidade.h"

namespace modalidade {

using ui::grid_table::Kind;
namespace m = montagem;

PaginaUnibanco::PaginaUnibanco(ui::PageControl* p, ui::DataSource* fonte)
    : PaginaBanco(p, {"TabUnibanco",
                      "Unibanco",
                      "pgFormaLancUnb",
                      {{"TabCreditoCCUnb", "Crédito em Conta Corrente"},
                       {"TabDupBancariaUnb", "Duplicata Bancária"},
                       {"TabTributoUnb", "Tributos"}},
                      "pnlFavorecidoUnb",
                      "pnlDadosFavorecidoUnb",
                      {"edtCodBarUnb", "TabDupBancariaUnb"},
                      {{"rgTipoLayoutUnb", "TabDupBancariaUnb"}}}) {
    // Dereferenced at once, so the rules must hold a list for bank 409.
    dbFormaLancamentoUnb = m::listaModalidade(this, fonte, *ListaDoBanco(409));
    m::favorecido(Favorecido, DadosFavorecido, fonte, "Unb", "rgTipoPessoaUnb");

    ui::TabSheet* cc = aba("TabCreditoCCUnb");
    m::contaFornecedor(cc, fonte,
                       {"pnlContaFornUnb", "dbeCodBancoFornUnb", "psqBancoUnb1", "", "dbAgFornUnb", "dbDigAgFornUnb",
                        "dbCcFornUnb", "dbDigCcFornUnb"});
    // The service codes skip "5" and "6": the fifth caption, Ordem de Pagamento, stores "7". The
    // same "7" means TED in the clearing group, which is no conflict because the two groups write
    // different columns.
    m::campos(m::painel(cc, "pnlServicoUnb"), fonte,
              {m::celulaRadio("rgCamaraCompensacaoUnb", "Câmara de Compensação", "CODIGO_COMPENSACAO", fonte,
                              {"DOC", "TED", "TED Especial"}, {"5", "7", "8"}, 0, 0, 3),
               m::celulaRadio("rgTipoServicoUnb", "Tipo Serviço", "FINALIDADE_DOC", fonte,
                              {QStringLiteral("Pagamento Salários"), QStringLiteral("Pagamento de Fornecedores"),
                               QStringLiteral("Pagamento de Terceiros"), QStringLiteral("Seviços"),
                               QStringLiteral("Ordem de Pagamento"), QStringLiteral("Cheque Administrativo")},
                              {"1", "2", "3", "4", "7", "8"}, 1, 0, 3)});

    m::boleto(aba("TabDupBancariaUnb"), fonte, "pnlBoletoUnb",
              {"lblCodBarUnb", "SpeedButton18", "dbtCodBancoFornUnb", "psqBancoUnb", "lblBancoFornUnb", "SpeedButton17",
               "dbtTipoCodBarUnb", "psqTipoCodBarUnb", "lblTipoCodBarUnb"});

    ui::TabSheet* tributo = aba("TabTributoUnb");
    m::contribuinte(tributo, fonte, "Unb", "lblReferenciaTributoUnb", "dbeReferenciaTributoUnb");
    // The search button is bound to no column.
    m::campos(m::painel(tributo, "pnlCodPagGPSUnb"), fonte,
              {{Kind::Label, "", "Pesquisa Código GPS", 0, 0}, {Kind::Button, "psqCodPagGPSUnb", "", 0, 1}});
    // The tax sub-page fills both sub-page arguments, as this bank has no separate one for
    // bar-coded accounts.
    m::tributos(tributo, fonte, "Unb", false, tributo);
    // The document type is typed or searched for here, not picked from a fixed group as on the
    // Safra page.
    m::campos(m::painel(tributo, "pnlTipoDocumentoTribUnb"), fonte,
              {{Kind::Label, "", "Tipo Documento", 0, 0},
               {Kind::Edit, "dbeTipoDocUnb", "TIPO_DOCUMENTO", 0, 1},
               {Kind::Button, "psqTipoDocUnb", "", 0, 2}});
}

}  // namespace modalidade
