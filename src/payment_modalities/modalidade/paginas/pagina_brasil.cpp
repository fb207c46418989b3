/*
 * Assembles the Banco do Brasil page: the base class is given three sub-pages, and the constructor
 * puts the modality list on top and fills the sheets through the montagem helpers. The credit and
 * boleto sub-pages both write their service type to FINALIDADE_DOC, where 20 and 98 mean the same
 * in both groups and 30, salaries, is offered on the credit one alone.
 */
#include "pagina_brasil.h"

#include "pagina_montagem.h"
#include "payment_modalities/regras/listas_modalidade.h"

namespace modalidade {

using ui::grid_table::Kind;
namespace m = montagem;

PaginaBrasil::PaginaBrasil(ui::PageControl* p, ui::DataSource* fonte)
    : PaginaBanco(p, {"TabBrasil",
                      "Banco do Brasil",
                      "pgFormaLancBB",
                      {{"TabCreditoCCBB", "Crédito em Conta Corrente"},
                       {"TabDupBancariaBB", "Duplicata Bancária"},
                       {"TabTributoBB", "Tributos"}},
                      "pnlFavorecidoBB",
                      "pnlDadosFavorecidoBB",
                      {"edtCodBarBB", "TabDupBancariaBB"},
                      {{"rgTipoLayoutBB", "TabDupBancariaBB"}}}) {
    // The entry of bank 1 is dereferenced unchecked, so it must exist in the lists.
    dbFormaLancamento = m::listaModalidade(this, fonte, *ListaDoBanco(1));
    rgTipoPessoaBB = m::favorecido(Favorecido, DadosFavorecido, fonte, "BB", "rgTipoPessoaBB");

    ui::TabSheet* cc = aba("TabCreditoCCBB");
    m::contaFornecedor(cc, fonte,
                       {"pnlContaFornBB", "dbeCodBancoForn", "psqBancoBB1", "", "dbAgFornBB", "dbDigAgFornBB",
                        "dbCcFornBB", "dbDigCcFornBB"});
    m::campos(m::painel(cc, "pnlTipoServPagBB"), fonte,
              {m::celulaRadio("rgTipoServicoBB", "Tipo Serviço", "FINALIDADE_DOC", fonte,
                              {QStringLiteral("Pagamento de Salários"), QStringLiteral("Pagamento a Fornecedores"),
                               QStringLiteral("Pagamentos Diversos")},
                              {"30", "20", "98"}, 0, 0, 3)});

    ui::TabSheet* dup = aba("TabDupBancariaBB");
    m::boleto(dup, fonte, "pnlBoletoBB",
              {"lblCodBarBB", "btnApagaCodBarBB", "dbtCodBancoFornBB", "psqBancoBB", "lblBancoForn", "cadBanco",
               "dbtTipoCodBarBB", "psqTipoCodBarBB", "lblTipoCodBarBB"});
    m::campos(m::painel(dup, "pnlServicoDupBB"), fonte,
              {m::celulaRadio("rgTipoServicoDupBB", "Tipo Serviço", "FINALIDADE_DOC", fonte,
                              {QStringLiteral("Pagamento a Fornecedores"), QStringLiteral("Pagamentos Diversos")},
                              {"20", "98"}, 0, 0, 2),
               {Kind::Own, "ckPagFGTSBB", "", 0, 1, 1, {}, {}, [fonte](QWidget* pai, const char* n) {
                    auto* c = new ui::DBCheckBox(pai, n, QStringLiteral("Pagamento de FGTS"));
                    // Set before bind, so that the link to PAGAMENTO_FGTS already has 1 as the
                    // checked value. The cell's own field name is empty because this function does
                    // the binding.
                    c->ValueChecked = "1";
                    c->bind(fonte, "PAGAMENTO_FGTS");
                    return c;
                }}});

    ui::TabSheet* tributo = aba("TabTributoBB");
    m::contribuinte(tributo, fonte, "BB", "", nullptr);
    // The sheet is passed again as the place of the FGTS panel, which tributos adds after its grid
    // and so below it.
    m::tributos(tributo, fonte, "BB", false, tributo);
}

}  // namespace modalidade
