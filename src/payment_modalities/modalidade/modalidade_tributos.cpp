// The tax and utility pages (modality "11") of the five paying banks that have one, bound from the
// tax pages' table to whatever controls the pages hold: the barcode field's exit, the block
// fields' exit, the clear buttons, the layout choices and which fields may be typed in. The
// rules are in arrecadacao_regras.h.
#include <QLineEdit>
#include <utility>

#include "U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "linha_dataset.h"
#include "payment_modalities/regras/arrecadacao_regras.h"
#include "payment_modalities/regras/paginas_tributos.h"
#include "platform/db/errors.h"
#include "platform/ui/messages.h"

namespace {

using modalidade::PaginaTributos;

// In block order: the index paginaDe gives for a block control, 0 to 3, picks both the control's
// name in the page table and its column here, so the two orders must stay the same.
const char* const kColunasBlocos[] = {"LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
                                      "LINHA_DIGITAVEL_BLOCO4"};

// The page a control of the table belongs to, and which block it is (-1 for none).
const PaginaTributos* paginaDe(const QObject* controle, int* bloco = nullptr) {
    if (!controle) return nullptr;
    const QString nome = controle->objectName();
    // The first match in table order wins, so a control name must belong to one page only. The
    // due-date and amount names are not searched; those controls give null here.
    for (const PaginaTributos& p : modalidade::PaginasTributos()) {
        for (int i = 0; i < 4; ++i)
            if (nome == QLatin1String(p.blocos[i])) {
                if (bloco) *bloco = i;
                return &p;
            }
        for (const char* n : {p.codigo, p.limpaCodigo, p.limpaBlocos, p.leiaute})
            if (nome == QLatin1String(n)) {
                if (bloco) *bloco = -1;
                return &p;
            }
    }
    return nullptr;
}

void mostraRecusa(const modalidade::Recusa& r) {
    ui::MessageDlg(QString::fromStdString(r.mensagem),
                   r.caixa == modalidade::Caixa::Aviso ? ui::MsgType::Warning : ui::MsgType::Error, ui::Buttons::Ok);
}

}  // namespace

// Controls are found by name, and a missing one is passed over. Entry and exit handlers work as a
// pair: entry keeps the column's value in antesTributos_, and a refused exit takes it back from
// there through DevolveTributos.
void TF_Titulo_Pagar_Detalhe_Modalidade::LigaPaginasTributos() {
    auto controle = [this](const char* nome) { return ui::control(findChild<QObject*>(nome)); };
    for (const PaginaTributos& p : modalidade::PaginasTributos()) {
        // What the column held on entering the field: the check runs after the field wrote it.
        auto lembra = [this](const char* coluna) {
            return [this, coluna](QObject*) {
                // Emptied first, so that entering a field while the table is closed leaves no
                // value of an earlier field behind.
                antesTributos_.reset();
                if (MainTable && MainTable->active())
                    antesTributos_ = std::make_pair(std::string(coluna), MainTable->fieldByName(coluna).value());
            };
        };
        if (ui::Control* c = controle(p.codigo)) {
            c->OnEnter = lembra("CODIGO_BARRA_BOLETO");
            c->OnExit = [this](QObject* s) { CodBarTributosExit(s); };
        }
        for (int i = 0; i < 4; ++i)
            if (ui::Control* c = controle(p.blocos[i])) {
                c->OnEnter = lembra(kColunasBlocos[i]);
                c->OnExit = [this](QObject* s) { BlocoTributosExit(s); };
            }
        if (ui::Control* c = controle(p.limpaCodigo)) c->OnClick = [this](QObject* s) { LimpaCodBarTributosClick(s); };
        if (ui::Control* c = controle(p.limpaBlocos)) c->OnClick = [this](QObject* s) { LimpaBlocosTributosClick(s); };
        if (ui::Control* c = controle(p.leiaute)) c->OnClick = [this](QObject* s) { LeiauteTributosClick(s); };
    }
}

// The page follows the bank stored in the current row, not the page on display. It is null when
// the table is closed, so callers test it before use.
const PaginaTributos* TF_Titulo_Pagar_Detalhe_Modalidade::PaginaTributosDaLinha() const {
    if (!MainTable || !MainTable->active()) return nullptr;
    return modalidade::PaginaTributosDoBanco(modalidade::LinhaDataset(*MainTable).numero("CODIGO_BANCO_MODALIDADE"));
}

// Sets which of the page's fields may be typed in, from the bank, the mode ("B" or "L"), the
// stored barcode and the issue date. Without a page, or when the rule gives no answer, the fields
// keep the state they had.
void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaEdicaoCodBarra(const std::string& modo) {
    const PaginaTributos* p = PaginaTributosDaLinha();
    if (!p) return;
    const db::Field& emissao = titulo().fieldByName("DATA_EMISSAO");
    const auto e =
        modalidade::AjustaEdicaoCodBarra(p->banco, modo, linha().fieldByName("CODIGO_BARRA_BOLETO").value().toString(),
                                         emissao.isNull() ? 0.0 : emissao.asDateTime().days);
    if (!e) return;
    auto somenteLeitura = [this](const char* nome, bool sim) {
        if (ui::Control* c = ui::control(findChild<QObject*>(nome))) c->SetReadOnly(sim);
    };
    somenteLeitura(p->codigo, e->codigoBarra);
    for (const char* b : p->blocos) somenteLeitura(b, e->blocos);
    somenteLeitura(p->vencimento, e->vencimento);
    somenteLeitura(p->valor, e->valor);
}

// Serves a typed barcode and one made from the blocks alike. A refusal shows its message and
// leaves by exception before anything is written, so the callers catch db::Abort to put the old
// column value back.
void TF_Titulo_Pagar_Detalhe_Modalidade::LeCodBarTributos(const PaginaTributos& p, const std::string& texto) {
    const db::Field& emissao = titulo().fieldByName("DATA_EMISSAO");
    const auto lido = modalidade::LeCodBarFEBRABAN(texto, emissao.isNull() ? 0.0 : emissao.asDateTime().days);
    if (const auto* recusa = std::get_if<modalidade::Recusa>(&lido)) {
        mostraRecusa(*recusa);
        db::silentAbort();
    }
    db::Query& r = linha();
    // Edit mode starts only once the text has been accepted; a refusal opens no edit by itself.
    if (!r.inEditMode()) r.edit();
    modalidade::LinhaDataset l(r);
    const auto& codigo = std::get<modalidade::TCodBarFEBRABAN>(lido);
    const bool travaVencimento = modalidade::GravaCodBarFEBRABAN(l, codigo, p.valorDocumento);
    if (ui::Control* c = ui::control(findChild<QObject*>(p.vencimento))) c->SetReadOnly(travaVencimento);
    // A reference quantity is no amount: the user types it.
    if (ui::Control* c = ui::control(findChild<QObject*>(p.valor))) c->SetReadOnly(!codigo.ValorReferencia);
}

// Puts the column back to its value on entry while the editor goes on showing what the user typed,
// so it can be corrected. Nothing is put back if the remembered value belongs to another column,
// the control is no ui::DBEdit or the row is not being edited.
void TF_Titulo_Pagar_Detalhe_Modalidade::DevolveTributos(const char* coluna, QObject* campo) {
    auto* editor = dynamic_cast<ui::DBEdit*>(campo);
    const auto antes = std::exchange(antesTributos_, std::nullopt);
    if (!antes || antes->first != coluna || !editor || !MainTable || !MainTable->inEditMode()) return;
    // Taken before the column changes, since a bound editor may show the column's new value once
    // it is set.
    const QString digitado = editor->text();
    MainTable->fieldByName(coluna).setValue(antes->second);
    editor->setTextSilently(digitado);
    editor->link().setModified();
    antesTributos_ = antes;  // refused again, it goes back again
}

// An empty barcode field is left without any check. A refusal restores the column and goes on
// upward, so that whatever called the exit sees the abort too.
void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarTributosExit(QObject* sender) {
    int bloco = -1;
    const PaginaTributos* p = paginaDe(sender, &bloco);
    auto* campo = dynamic_cast<QLineEdit*>(sender);
    if (!p || bloco >= 0 || !campo || campo->text().isEmpty()) return;
    try {
        LeCodBarTributos(*p, campo->text().toStdString());
    } catch (const db::Abort&) {
        DevolveTributos("CODIGO_BARRA_BOLETO", sender);
        throw;
    }
    antesTributos_.reset();
}

// Checks a block on leaving it, but only with the layout choice on its second item, the typed
// line. The rule sees this block and all four texts; it may refuse, give a complete barcode, or
// give neither, and then the exit just passes.
void TF_Titulo_Pagar_Detalhe_Modalidade::BlocoTributosExit(QObject* sender) {
    int indice = -1;
    const PaginaTributos* p = paginaDe(sender, &indice);
    auto* campo = dynamic_cast<QLineEdit*>(sender);
    if (!p || indice < 0 || !campo) return;
    auto* leiaute = dynamic_cast<ui::RadioGroup*>(findChild<QObject*>(p->leiaute));
    if (!leiaute || leiaute->itemIndex() != 1) return;
    std::array<std::string, 4> blocos;
    for (int i = 0; i < 4; ++i)
        if (auto* b = findChild<QLineEdit*>(p->blocos[i])) blocos[i] = b->text().toStdString();
    const modalidade::SaidaBloco s = modalidade::SaiBlocoLinhaDigitavel(blocos[indice], blocos);
    if (s.recusa) {
        mostraRecusa(*s.recusa);
        DevolveTributos(kColunasBlocos[indice], sender);
        const char* foco = p->blocos[indice];
        // The focus target starts as the block being left; the bank and the failed step decide
        // whether it becomes the barcode field or the first block instead.
        switch (modalidade::FocoAposRecusaBloco(p->banco, s.passo)) {
        case modalidade::FocoBloco::BlocoDeixado: break;
        case modalidade::FocoBloco::CodigoBarra: foco = p->codigo; break;
        case modalidade::FocoBloco::Bloco1: foco = p->blocos[0]; break;
        }
        if (QWidget* w = findChild<QWidget*>(foco); w && ui::CanFocus(w)) ui::SetFocus(w);
        db::silentAbort();
    }
    // The four blocks make the barcode, read as if it had been typed: refused, nothing is written.
    if (s.codigoBarra) {
        try {
            LeCodBarTributos(*p, *s.codigoBarra);
        } catch (const db::Abort&) {
            DevolveTributos(kColunasBlocos[indice], sender);
            throw;
        }
    }
    antesTributos_.reset();
}

// The column is cleared only when the row is already in edit mode, as the click opens no edit of
// its own; the field on screen is emptied in either case.
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCodBarTributosClick(QObject* sender) {
    const PaginaTributos* p = paginaDe(sender);
    if (!p) return;
    auto* campo = findChild<ui::Edit*>(p->codigo);
    if (MainTable && MainTable->active() && MainTable->inEditMode())
        MainTable->fieldByName("CODIGO_BARRA_BOLETO").clear();
    if (campo) {
        campo->setTextSilently(QString());
        if (ui::CanFocus(campo)) ui::SetFocus(campo);
    }
}

// Leaves the barcode column and the focus as they are.
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaBlocosTributosClick(QObject* sender) {
    const PaginaTributos* p = paginaDe(sender);
    if (!p) return;
    // The emptied block fields give their columns up with the line they made.
    if (MainTable && MainTable->active() && MainTable->inEditMode()) {
        for (const char* c : kColunasBlocos) MainTable->fieldByName(c).clear();
        MainTable->fieldByName("LINHA_DIGITAVEL_BOLETO").clear();
    }
    for (const char* b : p->blocos)
        if (auto* campo = findChild<ui::Edit*>(b)) campo->setTextSilently(QString());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LeiauteTributosClick(QObject* sender) {
    auto* leiaute = dynamic_cast<ui::RadioGroup*>(sender);
    if (!leiaute) return;
    // Index 0, the barcode item, gives "B"; any other index gives "L", as 1 does for the typed
    // line.
    AjustaEdicaoCodBarra(leiaute->itemIndex() != 0 ? "L" : "B");
}
