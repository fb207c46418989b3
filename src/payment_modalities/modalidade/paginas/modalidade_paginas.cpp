/*
 * Builds the common frame of a bank page from a DefinicaoPagina: the sub-page control, one sheet
 * for each entry, then the optional panels, barcode editor and layout choices. The sheets come
 * first because the rest is placed on them. A bank's own class derives from this and adds its
 * controls afterwards, on the sheets made here.
 */
#include "modalidade_paginas.h"

#include <QVBoxLayout>

namespace modalidade {

namespace {

QVBoxLayout* coluna(QWidget* w) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(4, 4, 4, 4);
    return l;
}

}  // namespace

PaginaBanco::PaginaBanco(ui::PageControl* paginas, const DefinicaoPagina& d)
    : ui::TabSheet(paginas, d.nome, QString::fromUtf8(d.legenda)) {
    QVBoxLayout* l = coluna(this);
    Subpaginas = new ui::PageControl(this, d.controle);
    l->addWidget(Subpaginas, 1);
    for (const Subpagina& s : d.subpaginas) {
        auto* aba = new ui::TabSheet(Subpaginas, s.nome, QString::fromUtf8(s.legenda));
        coluna(aba)->addStretch(1);
        Abas.push_back(aba);
    }
    // The definition must have at least one sub-page, as the first takes the panels and any
    // control whose sub-page name is not found.
    auto* primeira = static_cast<QVBoxLayout*>(Abas.front()->layout());
    if (*d.painelFavorecido) {
        Favorecido = new ui::Panel(Abas.front(), d.painelFavorecido);
        coluna(Favorecido);
        primeira->insertWidget(0, Favorecido);
    }
    if (*d.painelDadosFavorecido) {
        DadosFavorecido = new ui::Panel(Abas.front(), d.painelDadosFavorecido);
        coluna(DadosFavorecido);
        primeira->insertWidget(1, DadosFavorecido);
    }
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
        // Put in at the top after the barcode editor, so the choice stands above it when both
        // share a sub-page.
        static_cast<QVBoxLayout*>(a->layout())->insertWidget(0, rg);
        Leiautes.push_back(rg);
    }
}

ui::TabSheet* PaginaBanco::aba(const QString& nome) const {
    for (ui::TabSheet* a : Abas)
        if (a->objectName() == nome) return a;
    return nullptr;
}


}  // namespace modalidade
