/*
 * Assembles the Citibank page, which has two sub-pages, account credit and boleto, and no tax or
 * PIX part. The montagem helpers create the controls and bind them to the data source; the branch
 * panel is the piece this page adds itself.
 */
#include "pagina_citibank.h"

#include "pagina_montagem.h"
#include "payment_modalities/regras/listas_modalidade.h"

namespace modalidade {

using ui::grid_table::Kind;
namespace m = montagem;

PaginaCitibank::PaginaCitibank(ui::PageControl* p, ui::DataSource* fonte)
    : PaginaBanco(p, {"TabCitibank",
                      "CitiBank",
                      "pgFormaLancCtb",
                      {{"TabCreditoCCCtb", "Crédito em Conta Corrente"}, {"TabDupBancariaCtb", "Duplicata Bancária"}},
                      "pnlFavorecidoCtb",
                      "pnlDadosFavorecidoCtb",
                      {"edtCodBarCtb", "TabDupBancariaCtb"},
                      {{"rgTipoLayoutCtb", "TabDupBancariaCtb"}}}) {
    // The entry of bank 745 is dereferenced unchecked, so it must exist in the lists.
    dbFormaLancamentoCtb = m::listaModalidade(this, fonte, *ListaDoBanco(745));
    m::favorecido(Favorecido, DadosFavorecido, fonte, "Ctb", "rgTipoPessoaCtb");

    ui::TabSheet* cc = aba("TabCreditoCCCtb");
    m::contaFornecedor(cc, fonte,
                       {"pnlContaFornCtb", "dbeCodBancoFornCtb", "psqBancoCtb1", "", "dbAgFornCtb", "dbDigAgFornCtb",
                        "dbCcFornCtb", "dbDigCcFornCtb"});
    // The branch code is bound to CODIGO_FILIAL, while the label after the search button is bound
    // to no field and starts without text.
    m::campos(m::painel(cc, "pnlFilialCCCtb"), fonte,
              {{Kind::Label, "", "Filial", 0, 0},
               {Kind::Edit, "dbeFilialCitiBank", "CODIGO_FILIAL", 0, 1},
               {Kind::Button, "psqFilialCitiBank", "", 0, 2},
               {Kind::Label, "lblFilialCitiBank", "", 0, 3}});

    m::boleto(aba("TabDupBancariaCtb"), fonte, "pnlBoletoCtb",
              {"lblCodBarCtb", "SpeedButton20", "dbtCodBancoFornCtb", "psqBancoCtb", "lblBancoFornCtb", "SpeedButton19",
               "dbtTipoCodBarCtb", "psqTipoCodBarCtb", "lblTipoCodBarCtb"});
}

}  // namespace modalidade
