/*
 * Builds the Sofisa page, with five sub-pages for account credit, boletos, bar-coded accounts,
 * taxes and PIX. The base class creates the sub-pages from the names given to it; the body then
 * adds the modality lookup and the payee panel to the page and fills the sub-pages one after
 * another, fetching them by name. Purposes come from the lists passed by the caller, but the PIX
 * payment types are fixed here as two parallel lists. The bound controls share one data source, so
 * the sub-pages are different views of the same row.
 */
#include "pagina_sofisa.h"

namespace modalidade {

using ui::grid_table::Kind;
namespace m = montagem;

namespace {

// Seventeen captions, matched by position with kValoresPagamentoPix; a new type needs an entry at
// the same index in both lists.
const QStringList kTiposPagamentoPix{QStringLiteral(" Crédito em Conta"),
                                     QStringLiteral("Pagamento de Aluguel/Condomínio"),
                                     QStringLiteral("Pagamento de Duplicata/Títulos"),
                                     QStringLiteral("Pagamento de Dividendos"),
                                     QStringLiteral("Pagamento de Mensalidade Escolar"),
                                     QStringLiteral("Pagamento de Salários"),
                                     QStringLiteral("Pagamento a Fornecedores"),
                                     QStringLiteral("Operações de Câmbios/Fundos/Bolsa de Valores"),
                                     QStringLiteral("Repasse de Arrecadação/Pagamento de Tributos"),
                                     QStringLiteral("Transferência Internacional em Real"),
                                     QStringLiteral("DOC para Poupança"),
                                     QStringLiteral("DOC para Depósito Judicial"),
                                     QStringLiteral("Outros"),
                                     QStringLiteral("Pagamento de bolsa auxílio"),
                                     QStringLiteral("Remuneração à cooperado"),
                                     QStringLiteral("Pagamento de honorários"),
                                     QStringLiteral("Pagamento de prebenda (Remuneração a padres e sacerdotes)")};
// The codes jump from "13" to "16", so they cannot be computed from the item's index. The
// thirteenth caption, Outros, stores "13", the fourteenth, Pagamento de bolsa auxílio, stores
// "16", and the last one stores "19".
const QStringList kValoresPagamentoPix{"01", "02", "03", "04", "05", "06", "07", "08", "09",
                                       "10", "11", "12", "13", "16", "17", "18", "19"};

}  // namespace

// No payee panel, code field or layout group is named to the base; the ones this page has are
// created in the body.
PaginaSofisa::PaginaSofisa(ui::PageControl* p, ui::DataSource* fonte, const m::ListasBanco& listas)
    : PaginaBanco(p, {"tabSofisa",
                      "Sofisa",
                      "pgcSofisaTipoDocumentos",
                      {{"tabSofisaContaCorrente", "Crédito em Conta Corrente"},
                       {"tabSofisaTT", "Liquidação de Títulos em Carteira de Cobrança"},
                       {"tabSofisaContasTributosComCodigoBarras", "Contas e Tributos com Código de Barras"},
                       {"tabSofisaTributo", "Tributo"},
                       {"tabSofisaPIX", "PIX"}},
                      "",
                      "",
                      {nullptr, nullptr},
                      {}}) {
    cmbSofisaModalidade = m::modalidadeDaLista(this, fonte, listas, "cmbSofisaModalidade");
    // One panel holds the whole payee in row 0, with the document starting at column 2 and the
    // person type at column 4.
    Favorecido = m::painelDaPagina(this, "pnlSofisaFavorecido");
    m::campos(Favorecido, fonte,
              m::favorecido(fonte, {.nome = "edtSofisaFavorecido",
                                    .documento = "edtSofisaCnpjCpfFavorecido",
                                    .lugarDocumento = {0, 2},
                                    .tipoPessoa = "rgpSofisaTipoPessoa",
                                    .lugarTipoPessoa = {0, 4},
                                    .tituloTipoPessoa = m::TituloTipoPessoa::Rotulo}));
    // Gives the name's column a larger share of the spare width, as payee names run long.
    m::grade(Favorecido)->setColumnStretch(1, 3);

    ui::TabSheet* cc = aba("tabSofisaContaCorrente");
    m::contaFornecedor(cc, fonte,
                       {"pnlSofisaContaFornecedor", "edtSofisaBancoFornecedor", "btnSofisaBancoFornecedor", "",
                        "edtSofisaAgenciaFornecedor", "edtSofisaDigitoAgenciaFornecedor",
                        "edtSofisaContaCorrenteFornecedor", "edtSofisaDigitoContaCorrenteFornecedor"});
    // DOC stores "700" and TED "018" in CODIGO_COMPENSACAO. The payment type, service complement
    // and TED purpose below are lookups, so their choices follow the caller's lists and need no
    // change here.
    m::campos(m::painel(cc, "pnlSofisaTransferencia"), fonte,
              {m::celulaRadio("rgpSofisaCamaraCompensacao", "Câmara de Compensação", "CODIGO_COMPENSACAO", fonte,
                              {"DOC", "TED"}, {"700", "018"}, 0, 0, 2, 2),
               {Kind::Label, "", "Tipo Pagamento", 1, 0},
               m::celulaLista("DBLookupComboBox6", m::Lista::FinalidadeDoc, listas, fonte, 1, 1),
               {Kind::Label, "", "Complemento Tipo Serviço", 2, 0},
               m::celulaLista("DBLookupComboBox7", m::Lista::Complemento, listas, fonte, 2, 1),
               {Kind::Label, "", "Finalidade TED", 3, 0},
               m::celulaLista("DBLookupComboBox8", m::Lista::FinalidadeTed, listas, fonte, 3, 1)});

    ui::TabSheet* tt = aba("tabSofisaTT");
    m::coloca(tt, m::escolhaLeiaute(tt, "rgpSofisaTipoLayout"));
    // This edit is created without a data source, unlike the fields of the boleto panel under it,
    // so its text is not written to the row by itself.
    m::coloca(tt, new ui::Edit(tt, "edtSofisaCodBarraTT"));
    m::boleto(tt, fonte, "pnlSofisaBoleto",
              {"lblSofisaCodBarras", "btnSofisaCodBarraLimpa", "edtSofisaBancoFornecedorTT", "btnSofisaBancoTT",
               "LblBancoFornSofisa", "SpeedButton36", "edtSofisaTipoCodBarraTT", "btnSofisaTipoCodigoBarra",
               "LblTipoCodigoBarraSofisa"});
    // Offers the same list as the payment type of the account-credit sub-page.
    m::campos(m::painel(tt, "pnlSofisaTipoPagamentoTT"), fonte,
              {{Kind::Label, "", "Tipo Pagamento", 0, 0},
               m::celulaLista("DBLookupComboBox9", m::Lista::FinalidadeDoc, listas, fonte, 0, 1)});

    // The tax settings are looked up by bank number and dereferenced at once, so the rules must
    // hold an entry for 637.
    m::contasTributos(aba("tabSofisaContasTributosComCodigoBarras"), fonte, *PaginaTributosDoBanco(637),
                      "cxDBCheckBox1");

    // The control names are taken by position, so their order here is part of the call and must
    // not be rearranged.
    m::tributoDeLista(
        aba("tabSofisaTributo"), fonte, listas,
        {"Sofisa", "lblSofisaTributoNumeroReferencia", "edtSofisaTributoNumeroReferencia",
         "lblSofisaTributoCodPagamento", "edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento",
         "ettSofisaTributoCodPagamento", false, "LblExercicioSofisa", "edtExercicioSofisa", "DBLookupComboBox10"});

    ui::TabSheet* pix = aba("tabSofisaPIX");
    // The caption and value lists go in together, captions first; the payment type shown and the
    // code stored both depend on the two having equal length.
    m::painelPix(pix, fonte,
                 {"pnlSofisaPix", "ckb_Sofisa_tipo_chave_pix", "cxDBRadioGroup34", "edt_Sofisa_chave_pix", false,
                  "edt_sofisa_pix_qrcode", "ckb_sofisa_tipo_do_pagamento", "Tipo Pagamento", kTiposPagamentoPix,
                  kValoresPagamentoPix, 2});
    // The field is made inside painelPix and found again by its exact name, in which "sofisa" is
    // lower case, unlike in the key's name. Its height is capped at 22 pixels; without a match the
    // cap is skipped and the page is still built.
    if (auto* memo = pix->findChild<QWidget*>("edt_sofisa_pix_qrcode")) memo->setMaximumHeight(22);
}

}  // namespace modalidade
