/*
 * Builds the widgets of each bank page from a definition held as data: the page's tab, its control
 * of sub-pages and, on those, the payee panels, the barcode edit and the layout choices. The
 * PaginaBanco constructor does this work, and the bank classes pass it their names and captions.
 * PaginaBradesco then adds edits bound to the data source, which relies on the base part being
 * finished, since it looks up a sub-page and inserts into the page's layout. Control names double
 * as lookup keys, so a renamed one is no longer found under its old name.
 */
#include "modalidade_paginas.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace modalidade {

namespace {

// Passing w to the constructor installs the layout on w, which owns it from then on. Each sub-page
// gets its layout here, and that makes the later casts of layout() to QVBoxLayout valid.
QVBoxLayout* coluna(QWidget* w) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(4, 4, 4, 4);
    return l;
}

// A bound edit with its caption, in a row of its own.
template <class E>
E* campo(QWidget* pai, QGridLayout* g, int linha, const char* nome, const char* legenda, ui::DataSource* fonte,
         const char* coluna) {
    // Caption and edit share grid row `linha`, in columns 0 and 1, so each call on the same grid
    // needs a row number of its own.
    g->addWidget(new ui::Label(pai, QString(), QString::fromUtf8(legenda)), linha, 0);
    auto* e = new E(pai, nome);
    e->bind(fonte, coluna);
    g->addWidget(e, linha, 1);
    return e;
}

}  // namespace

PaginaBanco::PaginaBanco(ui::PageControl* paginas, const DefinicaoPagina& d)
    : ui::TabSheet(paginas, d.nome, QString::fromUtf8(d.legenda)) {
    QVBoxLayout* l = coluna(this);
    Subpaginas = new ui::PageControl(this, d.controle);
    l->addWidget(Subpaginas, 1);
    for (const Subpagina& s : d.subpaginas) {
        auto* aba = new ui::TabSheet(Subpaginas, s.nome, QString::fromUtf8(s.legenda));
        // The stretch is the sub-page's first item, so controls inserted at index 0 later sit at
        // the top and the spare height stays below them.
        coluna(aba)->addStretch(1);
        Abas.push_back(aba);
    }
    // The definition must list at least one sub-page: front() on an empty vector is undefined.
    auto* primeira = static_cast<QVBoxLayout*>(Abas.front()->layout());
    // An empty name means no panel, but the pointer itself is dereferenced and must not be null.
    // The barcode edit below is different: there a null name means none.
    if (*d.painelFavorecido) {
        Favorecido = new ui::Panel(Abas.front(), d.painelFavorecido);
        coluna(Favorecido);
        primeira->insertWidget(0, Favorecido);
    }
    if (*d.painelDadosFavorecido) {
        DadosFavorecido = new ui::Panel(Abas.front(), d.painelDadosFavorecido);
        coluna(DadosFavorecido);
        // Index 1 places it right under the Favorecido panel inserted at 0 and ahead of the
        // stretch.
        primeira->insertWidget(1, DadosFavorecido);
    }
    // A control whose sub-page name matches none goes on the first sub-page instead of being
    // dropped.
    auto emAba = [&](const char* nome) {
        ui::TabSheet* a = aba(nome);
        return a ? a : Abas.front();
    };
    if (d.codigoBarra.nome) {
        ui::TabSheet* a = emAba(d.codigoBarra.subpagina);
        CodigoBarra = new ui::Edit(a, d.codigoBarra.nome);
        static_cast<QVBoxLayout*>(a->layout())->insertWidget(0, CodigoBarra);
    }
    for (const Escolha& e : d.leiautes) {
        ui::TabSheet* a = emAba(e.subpagina);
        auto* rg = new ui::RadioGroup(a, e.nome, QStringLiteral(" Tipo Lay-Out "));
        rg->setItems({QStringLiteral("Código de Barra"), QStringLiteral("Linha Digitável")});
        rg->setColumns(2);
        rg->setItemIndexSilently(0);
        // Going in at 0 after the barcode edit, the choice ends up above it when both are on the
        // same sub-page.
        static_cast<QVBoxLayout*>(a->layout())->insertWidget(0, rg);
        Leiautes.push_back(rg);
    }
}

// Names are compared whole and with case; nullptr means that the page has no such sub-page.
ui::TabSheet* PaginaBanco::aba(const QString& nome) const {
    for (ui::TabSheet* a : Abas)
        if (a->objectName() == nome) return a;
    return nullptr;
}

PaginaBradesco::PaginaBradesco(ui::PageControl* p, ui::DataSource* fonte)
    : PaginaBanco(p, {"TabBradesco",
                      "Bradesco",
                      "PageControl2",
                      {{"TabSheet_cc", "Crédito em Conta Corrente"},
                       {"TabSheet_doc", "DOC - Documento de Ordem de Crédito"},
                       {"TabSheet_terceiro", "Título de Terceiro"},
                       {"TabSheet_ChequeOp", "Cheque OP"},
                       {"TabDDA", "Rastreamento de Títulos (DDA)"}},
                      "",
                      "",
                      {"ed_Codigo_Barra", "TabSheet_terceiro"},
                      {{"rg_Linha_Barra", "TabSheet_terceiro"}}}) {
    // The amount and the modality list above the sub-pages; the supplier's bank on the credit page.
    auto* topo = new ui::Panel(this, "Panel_Bradesco");
    auto* g = new QGridLayout(topo);
    DBEdit1 = campo<ui::DBNumEdit>(topo, g, 0, "DBEdit1", "Valor", fonte, "VALOR");
    DBComboBox1 =
        campo<ui::DBComboBox>(topo, g, 1, "DBComboBox1", "Forma de Lançamento", fonte, "DESCRICAO_MODALIDADE");
    g->setColumnStretch(1, 1);
    // Index 0 of the page's own layout is above the sub-page control, so these edits stay in view
    // whichever sub-page is active.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, topo);
    // The result is used untested, so TabSheet_cc must stay among the sub-pages passed to the base
    // above.
    ui::TabSheet* cc = aba("TabSheet_cc");
    auto* banco = new ui::Panel(cc, "Panel_BancoFornecedor");
    auto* gb = new QGridLayout(banco);
    DBEdit19 = campo<ui::DBEdit>(banco, gb, 0, "DBEdit19", "Banco do Fornecedor", fonte, "CODIGO_BANCO_FORNECEDOR");
    static_cast<QVBoxLayout*>(cc->layout())->insertWidget(0, banco);
}

PaginaHSBC::PaginaHSBC(ui::PageControl* p)
    : PaginaBanco(p, {"TabHSBC",
                      "HSBC",
                      "PageControl3",
                      {{"TabSheet1", "Crédito em Conta Corrente"}, {"TabSheet2", "Cobrança"}},
                      "",
                      "",
                      {"edtCodBarHSBC", "TabSheet2"},
                      {{"rgTipoLayoutHSBC", "TabSheet2"}}}) {}

// Leiautes follows the order of the definition: index 0 is the choice on TabDupBancariaBradesco,
// index 1 the one on TabContasTributosComCodigoBarras. The single barcode edit is on the first of
// these.
PaginaBradescoCNAB240::PaginaBradescoCNAB240(ui::PageControl* p)
    : PaginaBanco(p, {"TabBradescoCNAB240",
                      "Bradesco",
                      "pgFormaLancBradesco",
                      {{"TabCreditoCCBradesco", "Crédito em Conta Corrente"},
                       {"TabDupBancariaBradesco", "Duplicata Bancária"},
                       {"TabTributoBradesco", "Tributos"},
                       {"TabIpvaBradeco", "IPVA"},
                       {"TabContasTributosComCodigoBarras", "Contas e Tributos com Código de Barras"},
                       {"TabPix", "PIX"}},
                      "pnlFavorecidoBradesco",
                      "pnlDadosFavorecidoBradesco",
                      {"edtCodBarBradesco", "TabDupBancariaBradesco"},
                      {{"rgTipoLayoutBradesco", "TabDupBancariaBradesco"},
                       {"rgTipoLayoutBradescoCtaTriComCodigoBarra", "TabContasTributosComCodigoBarras"}}}) {}

}  // namespace modalidade
