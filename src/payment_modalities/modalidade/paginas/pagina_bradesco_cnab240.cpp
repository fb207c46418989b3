/*
 * Builds the Bradesco CNAB 240 page in one constructor: the base class receives the names and
 * captions of the page and its six sub-pages, then the montagem helpers fill them with controls
 * bound to the data source passed in. The credit, boleto and PIX sub-pages offer service types as
 * radio groups and the tax one takes a typed code; they share the column FINALIDADE_DOC, so the
 * record holds one code whichever sub-page wrote it. Service texts and their codes are kept in
 * parallel lists, matched by position.
 */
#include "pagina_bradesco_cnab240.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPalette>
#include <string_view>

#include "pagina_montagem.h"
#include "payment_modalities/modalidade/modalidade_boleto.h"
#include "payment_modalities/regras/listas_modalidade.h"

namespace modalidade {

using ui::grid_table::Kind;
namespace m = montagem;

// Built on the first call and returned by reference, so it can be used while globals of other
// files are still being initialised. The order is a contract with kValoresServicos: text i is
// stored as code i. An item added or moved here needs the same change there and in servicosPix,
// which cuts this list by position.
const QStringList& ServicosBradesco() {
    // The ninth item is fixed by the layout's rules ("Transferência Internacional em Real", 10);
    // "Repasse de Arrecadação/Pagamento de Tributos" follows the others.
    static const QStringList s{QStringLiteral(" Crédito em Conta"),
                               QStringLiteral("Pagamento de Aluguel/Condomínio"),
                               QStringLiteral("Pagamento de Duplicata/Títulos"),
                               QStringLiteral("Pagamento de Dividendos"),
                               QStringLiteral("Pagamento de Mensalidade Escolar"),
                               QStringLiteral("Pagamento de Salários"),
                               QStringLiteral("Pagamento a Fornecedores"),
                               QStringLiteral("Operações de Câmbios/Fundos/Bolsa de Valores"),
                               QStringLiteral("Transferência Internacional em Real"),
                               QStringLiteral("DOC para Poupança"),
                               QStringLiteral("DOC para Depósito Judicial"),
                               QStringLiteral("Outros"),
                               QStringLiteral("Pagamento de bolsa auxílio"),
                               QStringLiteral("Remuneração à cooperado"),
                               QStringLiteral("Pagamento de honorários"),
                               QStringLiteral("Pagamento de prebenda (Remuneração a padres e sacerdotes)"),
                               QStringLiteral("Repasse de Arrecadação/Pagamento de Tributos")};
    return s;
}

namespace {

// The codes do not ascend to the end: item 8, the international transfer, stores 10, and the last
// one, item 16, the tax transfer, stores 09. Sorting this list would pair the texts with the wrong
// codes.
const QStringList kValoresServicos{"01", "02", "03", "04", "05", "06", "07", "08", "10",
                                   "11", "12", "13", "16", "17", "18", "19", "09"};

// The service types of the PIX sub-page, in the codes' order.
const QStringList& servicosPix() {
    static const QStringList s = [] {
        // Items 0 to 7 stay, the tax transfer moves up to index 8, and mid(8, 8) appends items 8
        // to 15. The length of 8 leaves out item 16, the tax transfer again; without it there
        // would be 18 texts against 17 codes.
        QStringList l = ServicosBradesco().mid(0, 8);
        l << QStringLiteral("Repasse de Arrecadação/Pagamento de Tributos") << ServicosBradesco().mid(8, 8);
        return l;
    }();
    return s;
}
// Index 8 is 09 here and index 9 is 10, so a text keeps the code it has on the credit sub-page
// although its position differs. The two code lists are therefore not interchangeable.
const QStringList kValoresPix{"01", "02", "03", "04", "05", "06", "07", "08", "09",
                              "10", "11", "12", "13", "16", "17", "18", "19"};

}  // namespace

PaginaBradescoCNAB240::PaginaBradescoCNAB240(ui::PageControl* p, ui::DataSource* fonte)
    : PaginaBanco(p, {"TabBradescoCNAB240",
                      "Bradesco",
                      "pgFormaLancBradesco",
                      {{"TabCreditoCCBradesco", "Crédito em Conta Corrente"},
                       {"TabDupBancariaBradesco", "Liquidação de Títulos em Carteira de Cobrança"},
                       {"TabTributoBradesco", "Tributo "},
                       {"TabIpvaBradeco", "Ipva"},
                       {"TabContasTributosComCodigoBarras", "Contas e Tributos com Código de Barras"},
                       {"TabPix", "Pix"}},
                      "pnlFavorecidoBradesco",
                      "pnlDadosFavorecidoBradesco",
                      {"edtCodBarBradesco", "TabDupBancariaBradesco"},
                      {{"rgTipoLayoutBradesco", "TabDupBancariaBradesco"},
                       {"rgTipoLayoutBradescoCtaTriComCodigoBarra", "TabContasTributosComCodigoBarras"}}}) {
    // Looked up by control name, since bank 237 also has a page for its other layouts. The result
    // is dereferenced unchecked, so the control must keep its entry in the lists.
    DBCBFormaLancamentoBradesco = m::listaModalidade(this, fonte, *ListaDoControle("DBCBFormaLancamentoBradesco"));
    m::favorecido(Favorecido, DadosFavorecido, fonte, "Bradesco", "rgTipoPessoaBradesco");
    // The payee panels above the sub-pages: the PIX sub-page, shown alone, keeps the payee's
    // person type and document within reach.
    auto* caixa = static_cast<QBoxLayout*>(layout());
    auto* linha = new QHBoxLayout;
    for (ui::Panel* painel : {Favorecido, DadosFavorecido}) {
        // Qt hides a widget when its parent changes, hence the show() that follows.
        painel->setParent(this);
        linha->addWidget(painel, 1);
        painel->show();
    }
    // Inserting at the index of Subpaginas pushes the sub-pages down by one, which leaves the row
    // directly above them.
    caixa->insertLayout(caixa->indexOf(Subpaginas), linha);

    ui::TabSheet* cc = aba("TabCreditoCCBradesco");
    m::NomesConta conta{"pnlContaFornBradesco", "dbeCodBancoFornBradesco", "psqBancoBradesco", "",
                        "dbAgFornBradesco",     "dbDigAgFornBradesco",     "dbCcFornBradesco", "dbDigCcFornBradesco"};
    // Label names go by position: 0 agency, 1 agency digit, 2 account, 3 account digit, as
    // contaFornecedor reads them.
    conta.rotulos[0] = "lblAgFornBradesco";
    conta.rotulos[1] = "lblDigAgFornBradesco";
    conta.rotulos[2] = "lblContaFornBradesco";
    conta.rotulos[3] = "lblDigContaFornBradesco";
    m::contaFornecedor(cc, fonte, conta);
    m::campos(m::painel(cc, "pnlTipoServicoBradesco"), fonte,
              {m::celulaRadio("rgTipoServicoBradesco", "Tipo Serviço", "FINALIDADE_DOC", fonte, ServicosBradesco(),
                              kValoresServicos, 0, 0, 2)});

    ui::TabSheet* dup = aba("TabDupBancariaBradesco");
    m::boleto(dup, fonte, "pnlBoletoBradesco",
              {"Label230", "SpeedButton26", "dbtCodBancoFornBradesco", "psqBancoBradesco1", "lblBancoFornBradesco",
               "SpeedButton25", "dbtTipoCodBarBradesco", "psqTipoCodBarbradesco", "lblTipoCodBarBradesco"});
    // Codes 20, 98 and 22 go to the same FINALIDADE_DOC as the credit sub-page's choice, whose
    // list contains none of them.
    m::campos(m::painel(dup, "pnlServicoDupBradesco"), fonte,
              {m::celulaRadio("rgTipoServicoDupBradesco", "Tipo Serviço", "FINALIDADE_DOC", fonte,
                              {QStringLiteral("Pagamento Fornecedores"), QStringLiteral("Pagamentos Diversos"),
                               QStringLiteral("Tributos")},
                              {"20", "98", "22"}, 0, 0, 3)});

    // The tax panels, then the fee, the INSS payment code and the reference.
    ui::TabSheet* tributo = aba("TabTributoBradesco");
    // The null name leaves the reference field out of the taxpayer panel; it gets a panel of its
    // own in the tax grid below.
    m::contribuinte(tributo, fonte, "Bradesco", "", nullptr);
    // tributos lays seven panels two to a row, the last at row 3, column 0. The three added here
    // take the next cells, (3, 1), (4, 0) and (4, 1); an eighth panel in tributos would land on
    // (3, 1) too. The null argument means no FGTS panel.
    QGridLayout* g = m::tributos(tributo, fonte, "Bradesco", false, nullptr);
    auto painel = [&](const char* nome, int linha, int coluna) {
        // The parent is the frame that carries the grid, not the sheet, so the panel and its
        // layout belong to the same widget.
        auto* pn = new ui::Panel(g->parentWidget(), nome);
        g->addWidget(pn, linha, coluna);
        return pn;
    };
    m::campos(
        painel("pnlHonorarioBradesco", 3, 1), fonte,
        {{Kind::Label, "", "Valor Honorário", 0, 0}, {Kind::NumEdit, "dbeHonorarioBradesco", "VALOR_HONORARIO", 0, 1}});
    m::campos(painel("pnlNumReferenciaBradesco", 4, 0), fonte,
              {{Kind::Label, "", "N° Referência", 0, 0},
               {Kind::Edit, "dbeNumReferenciaBradesco", "NUMERO_REFERENCIA_TRIBUTO", 0, 1}});
    m::campos(painel("pnlCodigoPagamentoBradesco", 4, 1), fonte,
              {{Kind::Label, "", "Código Pagamento INSS", 0, 0},
               {Kind::Edit, "dbtCodigoPagamentoBradesco", "CODIGO_PARAMETRO_PAG_INSS", 0, 1},
               {Kind::Button, "psqCodigoPagamentoBradesco", "", 0, 2},
               {Kind::Shown, "dbtDescricaoPagamentoBradesco", "DESCRICAO_PARAMETRO_PAG_INSS", 0, 3}});

    m::campos(m::painel(aba("TabIpvaBradeco"), "pnlVeiculoBradesco"), fonte,
              {{Kind::Label, "", "Renavam", 0, 0},
               {Kind::Edit, "dbeRenavamBradesco", "RENAVAM", 0, 1},
               {Kind::Label, "", "Placa", 0, 2},
               {Kind::Edit, "dbePlacaBradesco", "PLACA", 0, 3},
               {Kind::Label, "", "UF", 1, 0},
               {Kind::Edit, "dbeUfBradesco", "UNIDADE_FEDERATIVA", 1, 1},
               {Kind::Label, "", "Município", 1, 2},
               {Kind::Edit, "dbeMunicipioBradesco", "CODIGO_MUNICIPIO", 1, 3}});

    // The collection barcode or its four blocks, the due date and the amount they carry; their
    // handlers are bound by name with the other tax pages'.
    ui::TabSheet* barras = aba("TabContasTributosComCodigoBarras");
    m::codigoArrecadacao(m::painel(barras, "pnlCodBarraBradescoCtaTriComCodigoBarra"), fonte,
                         *PaginaTributosDoBanco(237));

    ui::TabSheet* pix = aba("TabPix");
    // servicosPix goes with kValoresPix: with the credit sub-page's codes, index 8 would store 10
    // for the tax transfer instead of 09.
    m::painelPix(pix, fonte,
                 {"pnlPixBradesco", "cxDBRG_tipo_chave_pix", "cxDBRG_tipo_conta", "DBM_chave_pix", true,
                  "DBM_pix_qrcode", "cxDBRG_tipo_do_pagamento", "Tipo Serviço", servicosPix(), kValoresPix, 2});
    for (const char* nome : {"DBM_chave_pix", "DBM_pix_qrcode"})
        if (auto* memo = pix->findChild<QWidget*>(nome)) memo->setMaximumHeight(30);
    // The two seventeen-item service types, rows packed, so that the page keeps the screen's size.
    for (const char* nome : {"rgTipoServicoBradesco", "cxDBRG_tipo_do_pagamento"})
        if (auto* g = findChild<ui::RadioGroup*>(nome))
            if (auto* grade = qobject_cast<QGridLayout*>(g->layout())) grade->setVerticalSpacing(0);
}

}  // namespace modalidade
