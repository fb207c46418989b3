/*
 * Lays out the Banrisul page on the frame that PaginaBanco builds: a modality list and one payee
 * panel for the page, then the account, title, barcode-tax and tax sub-pages, filled with controls
 * bound to the data source. The helpers in montagem make most controls, while the PIX and tax
 * handlers look them up later by name, so a control renamed here alone loses its behaviour without
 * any error. Sub-pages are fetched by name with aba, which gives null for a name not in the list
 * passed to the base.
 */
#include "pagina_banrisul.h"

#include "payment_modalities/modalidade/modalidade_pix.h"

namespace modalidade {

using ui::grid_table::Kind;
namespace m = montagem;

// The base gets no panel name, barcode editor or layout choice, so it makes none; the payee panel
// and the title sub-page's barcode controls are made below instead.
PaginaBanrisul::PaginaBanrisul(ui::PageControl* p, ui::DataSource* fonte, const m::ListasBanco& listas)
    : PaginaBanco(p, {"tabBanrisul",
                      "Banrisul",
                      "pgcBanrisulTipoDocumentos",
                      {{"tabBanrisulContaCorrente", "Crédito em Conta Corrente"},
                       {"tabBanrisulTT", "Liquidação de Títulos em Carteira de Cobrança"},
                       {"tabBanrisulContasTributosComCodigoBarras", "Contas e Tributos com Código de Barras"},
                       {"tabBanrisulTributo", "Tributo"}},
                      "",
                      "",
                      {nullptr, nullptr},
                      {}}) {
    cmbBanrisulModalidade = m::modalidadeDaLista(this, fonte, listas, "cmbBanrisulModalidade");
    // The payee serves every sub-page but the tax one, which hides it.
    Favorecido = m::painelDaPagina(this, "PnlBanrisulFavorecido");
    m::campos(Favorecido, fonte,
              m::favorecido(fonte, {.nome = "edtBanrisulFavorecido",
                                    .documento = "edtBanrisulCnpjCpfFavorecido",
                                    .lugarDocumento = {0, 2},
                                    .tipoPessoa = "rgpBanrisulTipoPessoa",
                                    .lugarTipoPessoa = {0, 4},
                                    .tituloTipoPessoa = m::TituloTipoPessoa::Rotulo}));
    m::grade(Favorecido)->setColumnStretch(1, 3);

    ui::TabSheet* cc = aba("tabBanrisulContaCorrente");
    // The bank, agency, account and digit editors carry the names listed in kContaBanrisul and the
    // button the one in kBancoBanrisul, by which ModoContaBanrisul finds them; a name changed here
    // must change there too.
    m::NomesConta conta{"pnlBanrisulContaFornecedor",         "edtBanrisulBancoFornecedor",
                        "btnBanrisulBancoFornecedor",         "",
                        "edtBanrisulAgenciaFornecedor",       "edtBanrisulDigitoAgenciaFornecedor",
                        "edtBanrisulContaCorrenteFornecedor", "edtBanrisulDigitoContaCorrenteFornecedor"};
    m::contaFornecedor(cc, fonte, conta);
    // Labels and stored codes pair up by position: choosing TED writes "018" to CODIGO_COMPENSACAO
    // and PIX writes "009".
    m::campos(m::painel(cc, "pnlBanrisulTransferencia"), fonte,
              {m::celulaRadio("rgpBanrisulCamaraCompensacao", "Câmara de Compensação", "CODIGO_COMPENSACAO", fonte,
                              {"DOC", "TED", "PIX"}, {"700", "018", "009"}, 0, 0, 3, 2),
               {Kind::Label, "", "Tipo Pagamento", 1, 0},
               m::celulaLista("ckb_Banrisul_tipo_do_pagamento", m::Lista::FinalidadeDoc, listas, fonte, 1, 1),
               {Kind::Label, "", "Complemento Tipo Serviço", 2, 0},
               m::celulaLista("cmbBanrisulComplementoTipoServico", m::Lista::Complemento, listas, fonte, 2, 1),
               {Kind::Label, "", "Finalidade TED", 3, 0},
               m::celulaLista("cmbBanrisulFinalidadeTed", m::Lista::FinalidadeTed, listas, fonte, 3, 1)});
    // The key-type choice must keep the shared constant as its name, since the PIX handlers find
    // it by that.
    m::campos(m::painel(cc, "pnlBanrisulPix"), fonte,
              {m::celulaTipoChavePix(kTipoChaveBanrisul, "Tipo PIX", fonte, 0, 0, 3, true),
               m::celulaTipoContaPix("ckb_Banrisul_tipo_conta_pix", fonte, 0, 2, 1),
               {Kind::Label, "", "Chave PIX", 1, 0},
               {Kind::Edit, "edt_Banrisul_chave_pix", "CHAVE_PIX", 1, 1, 3}});

    ui::TabSheet* tt = aba("tabBanrisulTT");
    m::coloca(tt, m::escolhaLeiaute(tt, "rgpBanrisulTipoLayout"));
    m::coloca(tt, new ui::Edit(tt, "edtBanrisulCodBarraTT"));
    m::boleto(tt, fonte, "pnlBanrisulBoleto",
              {"lblBanrisulCodBarras", "btnBanrisulCodBarraLimpa", "edtBanrisulBancoFornecedorTT", "btnBanrisulBancoTT",
               "LblBancoFornBanrisul", "SpeedButton35", "edtBanrisulTipoCodBarraTT", "btnBanrisulTipoCodigoBarra",
               "LblTipoCodigoBarraBanrisul"});
    m::campos(m::painel(tt, "pnlBanrisulTipoPagamentoTT"), fonte,
              {{Kind::Label, "", "Tipo Pagamento", 0, 0},
               m::celulaLista("cmbBanrisulTipoPagamento", m::Lista::FinalidadeDoc, listas, fonte, 0, 1)});

    // Bank 41 must have an entry in the tax table, as the result is dereferenced here. The same
    // table gives LigaPaginasTributos the names to bind, so controls made under those names get
    // their handlers.
    m::contasTributos(aba("tabBanrisulContasTributosComCodigoBarras"), fonte, *PaginaTributosDoBanco(41),
                      "cxDBCheckBox2");

    m::tributoDeLista(aba("tabBanrisulTributo"), fonte, listas,
                      {"Banrisul", "lblBanrisulTributoNumeroReferencia", "edtBanrisulTributoNumeroReferencia",
                       "lblBanrisulTributoCodPagamento", "edtBanrisulTributoCodPagamento",
                       "btnBanrisulTributoCodPagamento", "ettBanrisulTributoCodPagamento", false,
                       "LblExercicioBanrisul", "edtExercicioBanrisul", "cmBanrisulTributoTipoPagamento"});
}

}  // namespace modalidade
