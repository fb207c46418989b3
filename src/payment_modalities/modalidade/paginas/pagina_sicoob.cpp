/*
 * Builds the Sicoob page from the names given to the base class, then fills its four sub-pages:
 * account credit, boleto, bar-coded accounts and taxes. The modality list and the purpose lists
 * are lookups fed by the lists the caller passes in, while the clearing house is a fixed choice.
 * The payee is split over two panels so that one can be hidden without the other. The layout
 * groups are created in the body and must be registered in Leiautes by hand, since the base
 * receives none.
 */
#include "pagina_sicoob.h"

namespace modalidade {

using ui::grid_table::Kind;
namespace m = montagem;

PaginaSicoob::PaginaSicoob(ui::PageControl* p, ui::DataSource* fonte, const m::ListasBanco& listas)
    : PaginaBanco(p, {"TbSSicoob",
                      "SICOOB",
                      "PgCSicoob",
                      {{"TbSCreditoCCSicoob", "Crédito em Conta Corrente"},
                       {"TbSDupBancariaSicoob", "Liquidação de Títulos em Carteira de Cobrança"},
                       {"TbSContasTributosComCodigoBarrasSicoob", "Contas e Tributos com Código de Barras"},
                       {"TbSTributoSicoob", "Tributo "}},
                      "",
                      "",
                      {nullptr, nullptr},
                      {}}) {
    DBLkC_ModalidadeSicoob = m::modalidadeDaLista(this, fonte, listas, "DBLkC_ModalidadeSicoob");
    // The payee's name, and its document with its person type, which the tax sub-page hides.
    ui::Panel* favorecido = m::painelDaPagina(this, "PnlFavorecidoSicoob");
    Favorecido = favorecido;
    // Only the name is set; the document and person-type names stay at their defaults here and are
    // given to the second panel instead.
    m::campos(favorecido, fonte, m::favorecido(fonte, {.nome = "DBEdtRazaoFavorecidoSicoob"}));
    m::grade(favorecido)->setColumnStretch(1, 3);
    DadosFavorecido = m::painelDaPagina(this, "PnlFavorecidoCPF_CNPJSicoob");
    m::campos(DadosFavorecido, fonte,
              m::favorecido(fonte, {.documento = "DBEdtCnpjCpfFavorecidoSicoob",
                                    .lugarDocumento = {0, 2},
                                    .tipoPessoa = "RdGTipoPessoaFavorecidoSicoob",
                                    .tituloTipoPessoa = m::TituloTipoPessoa::Rotulo}));

    ui::TabSheet* cc = aba("TbSCreditoCCSicoob");
    m::contaFornecedor(cc, fonte,
                       {"PnlContaFornecedorSicoob", "DBEdit156", "SpeedButton29", "", "DBEdtAgenciaFornSicoob",
                        "DBEdtDigAgenciaFornSicoob", "DBEdtContaFornSicoob", "DBEdtDigContaFornSicoob"});
    // DOC stores "700" and TED "018". The three lookups sit below in column 1, each beside its
    // label in column 0.
    m::campos(m::painel(cc, "PnlTransferenciaSicoob"), fonte,
              {m::celulaRadio("cxDBRadioGroup28", "Câmara de Compensação", "CODIGO_COMPENSACAO", fonte, {"DOC", "TED"},
                              {"700", "018"}, 0, 0, 2, 2),
               {Kind::Label, "", "Tipo Pagamento", 1, 0},
               m::celulaLista("DBLookupComboBox1", m::Lista::FinalidadeDoc, listas, fonte, 1, 1),
               {Kind::Label, "", "Complemento Tipo Serviço", 2, 0},
               m::celulaLista("DBLookupComboBox2", m::Lista::Complemento, listas, fonte, 2, 1),
               {Kind::Label, "", "Finalidade TED", 3, 0},
               m::celulaLista("DBLookupComboBox3", m::Lista::FinalidadeTed, listas, fonte, 3, 1)});

    // The two layout choices go back to their first item at each showing.
    ui::TabSheet* dup = aba("TbSDupBancariaSicoob");
    ui::RadioGroup* leiaute = m::escolhaLeiaute(dup, "RdGTipoLayoutSicoob");
    m::coloca(dup, leiaute);
    // A group left out of Leiautes would not be among those put back to their first item.
    Leiautes.push_back(leiaute);
    m::coloca(dup, new ui::Edit(dup, "EdtCodBarraSicoob"));
    m::boleto(
        dup, fonte, "PnlBoletoSicoob",
        {"Label296", "SpBCodigoBarraSicoob", "DBEdtCodBancoFornSicoob", "SpBBancoFornSicoob", "LblBancoFornSicoob",
         "SpeedButton31", "DBEdTipoCodBarSicoob", "SpBTipoCodigoBarraSicoob", "LblTipoCodigoBarraSicoob"});
    // Uses the same purpose list as the account-credit sub-page, under a widget name of its own.
    m::campos(m::painel(dup, "PnlTipoPagamentoDupSicoob"), fonte,
              {{Kind::Label, "", "Tipo Pagamento", 0, 0},
               m::celulaLista("DBLookupComboBox4", m::Lista::FinalidadeDoc, listas, fonte, 0, 1)});

    ui::TabSheet* contas = aba("TbSContasTributosComCodigoBarrasSicoob");
    // The settings for bank 756 are dereferenced at once, so they must exist.
    m::contasTributos(contas, fonte, *PaginaTributosDoBanco(756), "CkBPgtoFGTSSicoob");
    // This group is created inside contasTributos, so the lookup has to follow that call. The name
    // must match exactly, as findChild returns null otherwise and that null would be stored.
    Leiautes.push_back(contas->findChild<ui::RadioGroup*>("RdGTipoLayoutTributosSicoob"));

    // The names are read by position: an entry added or swapped in the middle would give the
    // following controls the wrong names.
    m::tributoDeLista(
        aba("TbSTributoSicoob"), fonte, listas,
        {"Sicoob", "Label310", "DBEdit189", "Label320", "Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob",
         "DBText25", true, "LblExercicioSicoob", "DBEditExercicioSicoob", "DBLookupComboBox5"});
}

}  // namespace modalidade
