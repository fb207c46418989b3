/*
 * Applies the rules for Pix keys to pairs of controls, a key-type choice and a key editor.
 * LigaChavesPix finds the pairs by name and hooks each editor once. From then on an event filter
 * handles pasting and the length limit, the key-press handler judges single characters, and the
 * exit handler checks the whole key and stores its final form. Each step reads the key type from
 * the choice control at that moment, so no copy of it can go stale. Replaced text goes through
 * trocaTexto, which asks a bound row to enter edit mode first. On the Banrisul page the choice
 * also decides whether the account fields can be edited.
 */
#include "modalidade_pix.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

#include "U_KORVA.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/messages.h"
#include "platform/ui/widgets.h"

namespace modalidade {

namespace {

// Dynamic property that marks an editor as already hooked.
const char* const kLigado = "korva_chave_pix";

std::string s(const QString& t) { return t.toStdString(); }
QString q(const std::string& t) { return QString::fromStdString(t); }

QString textoDe(const QWidget* editor) {
    if (auto* e = qobject_cast<const QLineEdit*>(editor)) return e->text();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(editor)) return m->toPlainText();
    return {};
}

// The selection of an editor (the caret twice without one), in UTF-16 positions.
std::pair<int, int> selecao(const QWidget* editor) {
    if (auto* e = qobject_cast<const QLineEdit*>(editor)) {
        // QLineEdit gives -1 as the selection start when nothing is selected, so the caret
        // position stands in for both ends.
        if (!e->hasSelectedText()) return {e->cursorPosition(), e->cursorPosition()};
        return {e->selectionStart(), e->selectionEnd()};
    }
    if (auto* m = qobject_cast<const QPlainTextEdit*>(editor)) {
        const QTextCursor c = m->textCursor();
        return {c.selectionStart(), c.selectionEnd()};
    }
    return {0, 0};
}

// A data-aware editor puts its row into edit before the user's change; false when it cannot.
bool comecaEdicao(QWidget* editor) {
    // A data-aware editor with no field behind it has no row to put into edit, so it may change
    // freely.
    if (auto* e = dynamic_cast<ui::DBEdit*>(editor)) return !e->link().field() || e->link().beginEdit();
    if (auto* m = dynamic_cast<ui::DBMemo*>(editor)) return !m->link().field() || m->link().beginEdit();
    return true;
}

// Replaces the editor's text as the user's own edit (a data-aware editor hands it to its field),
// the caret at `caret`.
void trocaTexto(QWidget* editor, const QString& texto, int caret) {
    if (!comecaEdicao(editor)) return;
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        // Selecting and inserting counts as an edit and can be undone; setText would clear the
        // undo history and the modified flag.
        e->selectAll();
        e->insert(texto);
        e->setCursorPosition(caret);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(editor)) {
        QTextCursor c = m->textCursor();
        c.select(QTextCursor::Document);
        c.insertText(texto);
        c.setPosition(caret);
        m->setTextCursor(c);
    }
}

// Code points before a UTF-16 position.
std::size_t caracteresAte(const QString& t, int pos) { return std::size_t(t.left(pos).toUcs4().size()); }

// The key editor's typing and pasting within its key type's rules; a stored text past the limit
// stays whole.
class FiltroChave : public QObject {
public:
    // The editor is the filter's parent, so the filter is deleted with it.
    FiltroChave(QWidget* editor, QWidget* escolha) : QObject(editor), editor_(editor), escolha_(escolha) {
        editor->installEventFilter(this);
        // In a QPlainTextEdit, mouse and context-menu events arrive at the viewport while keys
        // arrive at the editor, so both are watched.
        if (auto* m = qobject_cast<QPlainTextEdit*>(editor)) m->viewport()->installEventFilter(this);
        // A key is typed or pasted, not dropped.
        editor->setAcceptDrops(false);
    }

    TipoChave tipo() const { return TipoChaveDe(escolha_); }

    void cola(const QString& colado) {
        const QString texto = textoDe(editor_);
        const auto [inicio, fim] = selecao(editor_);
        // Qt's positions count UTF-16 units and ColaChave takes characters, so a character outside
        // the basic plane must count once, not twice.
        const QString novo = q(ColaChave(tipo(), s(texto), caracteresAte(texto, inicio), caracteresAte(texto, fim),
                                         s(colado)));
        // A paste that changes nothing stops here, before the row would be put into edit.
        if (novo == texto) return;
        // Puts the caret after what was really inserted. With 10 characters, 2 to 5 selected and a
        // result of 12, 7 old ones remain, so 5 came in and the caret goes to 2 + 5 = 7.
        trocaTexto(editor_, novo, inicio + int(novo.size() - (texto.size() - (fim - inicio))));
    }

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        switch (ev->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(ev);
            if (k->matches(QKeySequence::Paste)) {
                if (!somenteLeitura()) cola(QApplication::clipboard()->text());
                // Consumed even when the editor is read-only, so the widget's own paste does not
                // run.
                return true;
            }
            // Arrows, Backspace and Ctrl or Alt shortcuts add no character and pass untouched.
            if (!ui::typesCharacter(k->text()) || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return false;
            const QString texto = textoDe(editor_);
            const auto [inicio, fim] = selecao(editor_);
            // Selected text is about to be replaced, so it does not count. If the limit were 11, a
            // full editor would swallow the key, but with 3 characters selected only 8 count and
            // the key passes.
            return texto.size() - (fim - inicio) >= LimiteChave(tipo());
        }
        case QEvent::ContextMenu: {
            auto* c = static_cast<QContextMenuEvent*>(ev);
            QMenu* menu = nullptr;
            if (auto* e = qobject_cast<QLineEdit*>(editor_)) menu = e->createStandardContextMenu();
            else if (auto* m = qobject_cast<QPlainTextEdit*>(editor_)) menu = m->createStandardContextMenu();
            if (!menu) return false;
            if (auto* colar = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
                // Qt's own paste is cut from the menu entry first; otherwise the text would go in
                // twice, once without the rules.
                QObject::disconnect(colar, &QAction::triggered, nullptr, nullptr);
                connect(colar, &QAction::triggered, this, [this] { cola(QApplication::clipboard()->text()); });
            }
            // The menu runs its own event loop, during which the editor may be destroyed and take
            // the menu with it. The guarded pointer is then null and the delete does nothing.
            QPointer<QMenu> vivo(menu);
            menu->exec(c->globalPos());
            delete vivo.data();
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            // The selection's middle-button paste goes through the same rule.
            auto* m = static_cast<QMouseEvent*>(ev);
            if (m->button() != Qt::MiddleButton) return false;
            if (ev->type() == QEvent::MouseButtonRelease && !somenteLeitura() &&
                QApplication::clipboard()->supportsSelection())
                cola(QApplication::clipboard()->text(QClipboard::Selection));
            // Press and release are both consumed, so the editor does not add its own paste; ours
            // happens on release.
            return true;
        }
        default: return false;
        }
    }

private:
    bool somenteLeitura() const {
        if (auto* e = qobject_cast<QLineEdit*>(editor_)) return e->isReadOnly();
        if (auto* m = qobject_cast<QPlainTextEdit*>(editor_)) return m->isReadOnly();
        return true;
    }
    QPointer<QWidget> editor_;
    QPointer<QWidget> escolha_;
};

// A handler of ours after the one the control already has.
void depois(ui::Notify& slot, ui::Notify nosso) {
    // The current handler is copied into the new one before being replaced, so repeated calls
    // build a chain that runs oldest first.
    slot = [antes = slot, nosso = std::move(nosso)](QObject* sender) {
        if (antes) antes(sender);
        nosso(sender);
    };
}

void ligaPagina(QWidget* escolha, QWidget* editor, bool esvazia) {
    ui::Control* tipo = ui::control(escolha);
    ui::Control* chave = ui::control(editor);
    new FiltroChave(editor, escolha);
    // The handlers may run after one of these widgets is gone, so they hold guarded pointers and
    // not plain ones.
    QPointer<QWidget> ed(editor), es(escolha);

    // A user's change of the key type (a row shown or a layout's choice runs nothing here).
    if (esvazia)
        depois(tipo->OnChange, [ed](QObject*) {
            // An editor that is already empty is skipped, which avoids putting the row into edit
            // for nothing.
            if (ed && !textoDe(ed).isEmpty()) trocaTexto(ed, QString(), 0);
        });

    // Digits only for a phone or a CPF/CNPJ; "+55" before a phone's first digit at its second.
    auto antes = chave->OnKeyPress;
    chave->OnKeyPress = [antes, ed, es](QObject* sender, QChar& tecla) {
        if (antes) antes(sender, tecla);
        // A null key was already refused by the earlier handler and stays refused.
        if (tecla.isNull() || !ed) return;
        const QString texto = textoDe(ed);
        const TeclaChave t = PressionaTeclaChave(TipoChaveDe(es), s(texto), tecla.unicode());
        if (!t.aceita) {
            tecla = QChar();
            return;
        }
        // Only the text before the key is replaced, with the caret at its end; the key itself is
        // then typed normally. A phone holding "5" becomes "+555", and typing 1 gives "+5551".
        if (t.textoAntes) trocaTexto(ed, q(*t.textoAntes), int(q(*t.textoAntes).size()));
    };

    // Leaving the key: refused with its box, or stored in upper case.
    auto saida = chave->OnExit;
    chave->OnExit = [saida, ed, es](QObject* sender) {
        if (ed) {
            const QString texto = textoDe(ed);
            const SaidaChave r = SaiChave(TipoChaveDe(es), s(texto));
            if (r.recusa) {
                ui::MessageDlg(q(r.recusa->mensagem), ui::MsgType::Error, ui::Buttons::Ok);
                // Ends the exit here, so nothing is stored and the earlier exit handler does not
                // run.
                db::silentAbort();
            }
            const QString guardada = q(r.chave);
            // A key already in its final form is not written again, so just passing through the
            // editor changes nothing.
            if (guardada != texto) {
                // The field took the text before this check: the stored key is written there.
                db::Field* f = nullptr;
                if (auto* e = dynamic_cast<ui::DBEdit*>(ed.data())) f = e->link().field();
                else if (auto* m = dynamic_cast<ui::DBMemo*>(ed.data())) f = m->link().field();
                // A bound field is written only while its row is in edit mode; an editor without a
                // field gets the text directly.
                if (f && f->dataset().inEditMode()) f->setValue(r.chave);
                else if (!f) trocaTexto(ed, guardada, int(guardada.size()));
            }
        }
        // The earlier exit handler runs last, once the final key has been written.
        if (saida) saida(sender);
    };
}

}  // namespace

const std::vector<ControlesPix>& PaginasPix() {
    // The flag says whether changing the key type empties the key; only the first pair does so.
    static const std::vector<ControlesPix> paginas{
        {"cxTipoChave", "memoChave", true},
        {"cxDBRG_tipo_chave_pix", "DBM_chave_pix", false},
        {"ckb_Sofisa_tipo_chave_pix", "edt_Sofisa_chave_pix", false},
        {kTipoChaveBanrisul, "edt_Banrisul_chave_pix", false},
    };
    return paginas;
}

// The item's position decides the type, so radio groups and combo boxes must list the types in the
// same order. A null or other widget gives Nenhum.
TipoChave TipoChaveDe(const QWidget* escolha) {
    if (auto* r = dynamic_cast<const ui::RadioGroup*>(escolha)) return TipoChaveDoItem(r->itemIndex());
    if (auto* c = qobject_cast<const QComboBox*>(escolha)) return TipoChaveDoItem(c->currentIndex());
    return TipoChave::Nenhum;
}

// Can be called again when more pages exist: pairs not found are skipped, and the result counts
// only those hooked in this call.
int LigaChavesPix(QWidget* raiz) {
    int ligadas = 0;
    for (const ControlesPix& p : PaginasPix()) {
        auto* escolha = raiz->findChild<QWidget*>(QString::fromLatin1(p.tipoChave));
        auto* editor = raiz->findChild<QWidget*>(QString::fromLatin1(p.chave));
        if (!escolha || !editor || !ui::control(escolha) || !ui::control(editor)) continue;
        if (!qobject_cast<QLineEdit*>(editor) && !qobject_cast<QPlainTextEdit*>(editor)) continue;
        // Hooking an editor twice would chain its handlers and run each rule twice.
        if (editor->property(kLigado).toBool()) continue;
        editor->setProperty(kLigado, true);
        ligaPagina(escolha, editor, p.esvaziaNaTroca);
        // Compared through string_view, so the characters are compared and not the pointers.
        if (p.tipoChave == std::string_view(kTipoChaveBanrisul))
            depois(ui::control(escolha)->OnClick, [r = QPointer<QWidget>(raiz)](QObject*) {
                if (r) ModoContaBanrisul(r);
            });
        ++ligadas;
    }
    return ligadas;
}

void ModoContaBanrisul(QWidget* raiz) {
    auto* escolha = raiz->findChild<QWidget*>(QString::fromLatin1(kTipoChaveBanrisul));
    if (!escolha) return;
    ui::Control* c = ui::control(escolha);
    // Follows both the choice control's enabled state and the chosen key type; LigaChavesPix
    // arranges for this to run again on each click of the choice.
    const bool editavel = ContaBanrisulEditavel(c ? c->Enabled() : escolha->isEnabled(), TipoChaveDe(escolha));
    for (const char* nome : kContaBanrisul)
        if (auto* w = raiz->findChild<QWidget*>(QString::fromLatin1(nome))) AlteraModoEdicao(w, editavel);
    // The bank control is enabled or disabled as a whole, while the account fields change through
    // AlteraModoEdicao.
    if (auto* b = raiz->findChild<QWidget*>(QString::fromLatin1(kBancoBanrisul)))
        if (ui::Control* bc = ui::control(b)) bc->SetEnabled(editavel);
}

}  // namespace modalidade
