/*
 * Carries out a layout plan on a bank page, list by list, and answers whether a component counts
 * as shown. AplicaLeiaute reaches the components by name through helpers that throw when one is
 * missing; nothing is rolled back, so a throw leaves the earlier lists applied. The order matters
 * where lists overlap and the later one has the last word: tabs come before the chosen sub-page,
 * and a group's own enabling before that of its single items.
 */
#include "aplica_leiaute.h"

#include <QLineEdit>
#include <stdexcept>

#include "U_KORVA.h"
#include "modalidade_boleto.h"
#include "platform/ui/control.h"

namespace modalidade {

namespace {

QWidget& acha(PaginaBanco& pagina, const std::string& nome) {
    auto* w = pagina.findChild<QWidget*>(QString::fromStdString(nome));
    if (!w) throw std::logic_error("a página " + pagina.objectName().toStdString() + " não tem " + nome);
    return *w;
}

ui::TabSheet& subpagina(PaginaBanco& pagina, const std::string& nome) {
    ui::TabSheet* t = pagina.aba(QString::fromStdString(nome));
    if (!t) throw std::logic_error("a página " + pagina.objectName().toStdString() + " não tem a sub-página " + nome);
    return *t;
}

}  // namespace

void AplicaLeiaute(PaginaBanco& pagina, const PlanoLeiaute& plano) {
    for (const auto& [nome, visivel] : plano.abas) subpagina(pagina, nome).setTabVisible(visivel);
    // The chosen sub-page is shown even if `abas` has just hidden it, and before it is made
    // active. With an empty name the active sub-page is left alone.
    if (!plano.subpagina.empty()) {
        ui::TabSheet& s = subpagina(pagina, plano.subpagina);
        s.setTabVisible(true);
        pagina.Subpaginas->setActivePage(&s);
    }
    for (const auto& [nome, visivel] : plano.visiveis) acha(pagina, nome).setVisible(visivel);
    for (const auto& [nome, habilitado] : plano.habilitados) {
        QWidget& w = acha(pagina, nome);
        if (ui::Control* c = ui::control(&w)) c->SetEnabled(habilitado);
        else w.setEnabled(habilitado);
    }
    for (const auto& [nome, somente] : plano.leitura) {
        QWidget& w = acha(pagina, nome);
        ui::Control* c = ui::control(&w);
        if (!c) throw std::logic_error(nome + " não é um controle da tela");
        c->SetReadOnly(somente);
        // An editor's look follows: the menu colour read-only, the window colour editable.
        if (qobject_cast<QLineEdit*>(&w)) c->SetColor(somente ? ui::clMenu : ui::clWhite);
    }
    for (const PlanoLeiaute::Item& i : plano.itens) {
        auto* g = dynamic_cast<ui::RadioGroup*>(&acha(pagina, i.grupo));
        QWidget* b = g ? g->button(i.indice) : nullptr;
        if (!b) throw std::logic_error(i.grupo + " não tem o item " + std::to_string(i.indice));
        b->setEnabled(i.habilitado);
    }
    // Groups are repainted in a second pass, after all their items have their state; a group with
    // three items in the plan gets three update() calls, which Qt merges into one paint.
    for (const PlanoLeiaute::Item& i : plano.itens) acha(pagina, i.grupo).update();
    for (const auto& [nome, edicao] : plano.modos) AlteraModoEdicao(&acha(pagina, nome), edicao);
    // A limit on typing only: QLineEdit::setMaxLength would cut a longer stored text.
    for (const auto& [nome, maximo] : plano.comprimentos) {
        auto* e = qobject_cast<QLineEdit*>(&acha(pagina, nome));
        if (!e) throw std::logic_error(nome + " não é um editor de linha");
        LimitaDigitacao(*e, maximo);
    }
    for (const auto& [nome, texto] : plano.legendas) {
        const QString t = QString::fromStdString(texto);
        if (ui::TabSheet* s = pagina.aba(QString::fromStdString(nome))) s->SetCaption(t);
        else ui::setCaption(&acha(pagina, nome), t);
    }
}

bool VisivelPeloProprioFlag(const QWidget& tela, const std::string& nome) {
    const auto* w = tela.findChild<QWidget*>(QString::fromStdString(nome));
    if (!w) return false;
    if (const auto* t = dynamic_cast<const ui::TabSheet*>(w)) {
        const ui::PageControl* p = t->pageControl();
        // A sheet is judged by its tab and not by its own hidden flag; one without a page control
        // gets -1 and counts as not shown.
        const int i = p ? p->indexOf(const_cast<ui::TabSheet*>(t)) : -1;
        return i >= 0 && p->isTabVisible(i);
    }
    return !w->isHidden();
}

}  // namespace modalidade
