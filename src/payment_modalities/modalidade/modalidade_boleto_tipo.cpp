// The barcode-type fields of the boleto pages (the type's description, the grid it drives, its
// search and F3), the clear buttons of the code fields and the layout choices, bound from the
// boleto page table to whatever controls the pages hold.
#include <QLineEdit>

#include "U_KORVA.h"
#include "U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "modalidade_boleto.h"
#include "platform/db/errors.h"
#include "platform/ui/messages.h"

namespace {

// PesquisaTipoCodBar binds the supplier's bank here, so only that bank's types are offered; the id
// picked goes into the row's ID_TIPO_CODBAR.
const char* const kPesquisaTipoCodBarSql = R"(SELECT /*PRG #6018 */ descricao "Descrição", id_tipo_codbar "Código"
  FROM KORVA_FIN.TIPO_CODBAR
 WHERE Codigo_Banco = :CODIGO_BANCO
   AND descricao LIKE :WordSearch)";

// Compares the characters of the name, not the pointer, and gives nullptr when no page has such a
// type field. The name itself must not be null.
const modalidade::PaginaBoleto* paginaDoTipo(std::string_view editorTipo) {
    for (const modalidade::PaginaBoleto& p : modalidade::PaginasBoleto())
        if (editorTipo == p.tipo) return &p;
    return nullptr;
}

// The page whose control of that role is `c`.
const modalidade::PaginaBoleto* paginaDe(const QObject* c, const char* modalidade::PaginaBoleto::*papel) {
    if (!c) return nullptr;
    // The role is a pointer to member, so one loop serves both the clear buttons and the layout
    // choices.
    for (const modalidade::PaginaBoleto& p : modalidade::PaginasBoleto())
        if (c->objectName() == QLatin1String(p.*papel)) return &p;
    return nullptr;
}

// isHidden tells whether the widget itself was hidden; isVisible would also be false for a button
// on a tab page that is not in front.
bool visivel(QWidget* w) { return w && !w->isHidden(); }

}  // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::LigaTiposCodBar() {
    auto controle = [this](const char* nome) { return ui::control(findChild<QObject*>(nome)); };
    for (const modalidade::PaginaBoleto& p : modalidade::PaginasBoleto()) {
        if (ui::Control* apaga = controle(p.apaga)) apaga->OnClick = [this](QObject* s) { ApagaCodigoBoletoClick(s); };
        // PagFor's choice has a handler of its own.
        if (p.cnab240 != 0)
            if (ui::Control* leiaute = controle(p.leiaute))
                leiaute->OnClick = [this](QObject* s) { TipoLayoutBoletoClick(s); };
        ui::Control* tipo = controle(p.tipo);
        ui::Control* botao = controle(p.pesquisaTipo);
        // Bound before the search button is tested, so a type field without a button still gets
        // its exit. The captured name is a literal of the static page table and outlives the
        // handler.
        if (tipo) tipo->OnExit = [this, nome = p.tipo](QObject*) { SaidaTipoCodBar(nome, true); };
        if (!botao) continue;
        botao->OnClick = [this, nome = p.tipo](QObject*) { PesquisaTipoCodBar(nome); };
        if (auto* b = dynamic_cast<ui::SpeedButton*>(botao)) b->setHint(QStringLiteral("Pesquisa Banco"));
        // The guard reads the enabled and visible states when it runs, not at binding, so later
        // changes to the controls count. An empty f3, as on the Sicoob page, binds no key.
        if (tipo && p.f3)
            ui::bindSearchKey(*tipo, *botao, [tipo, botao, g = *p.f3] {
                return modalidade::F3Pesquisa(g, tipo->Enabled(), botao->Enabled(), visivel(botao->widget()));
            });
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SaidaTipoCodBar(const char* editorTipo, bool avisaSemBanco) {
    // The null test comes first because a null pointer must not be turned into the string_view
    // that paginaDoTipo takes.
    const modalidade::PaginaBoleto* p = editorTipo ? paginaDoTipo(editorTipo) : nullptr;
    if (!p || !MainTable || !MainTable->active()) return;
    db::Query& r = *MainTable;
    // The type belongs to the supplier's bank: without it there is nothing to look up.
    const db::Field& banco = r.fieldByName("CODIGO_BANCO_FORNECEDOR");
    if (banco.value().toString().empty()) {
        // The quiet way out leaves both the label and the grid as they were.
        if (!avisaSemBanco) return;
        ui::MessageBox(QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"),
                       QStringLiteral(".:: Advertência ::."), ui::MsgType::Warning, ui::Buttons::Ok);
        if (QWidget* w = findChild<QWidget*>(p->bancoTipo); w && ui::CanFocus(w)) ui::SetFocus(w);
        db::silentAbort();
    }
    // A type of another bank is none for the label; the grid below still follows it.
    auto descricao = [&] {
        // An empty type is looked up as 0. The bank is part of the condition: a type registered
        // for bank 341 finds nothing while the row holds bank 33, and the label is emptied.
        const db::Field& tipo = r.fieldByName("ID_TIPO_CODBAR");
        const text::Variant v = BuscaValor(
            "KORVA_FIN.TIPO_CODBAR", "descricao", "Id_Tipo_CodBar", text::Variant(tipo.isNull() ? 0.0 : tipo.asFloat()),
            "Codigo_Banco = :CODIGO_BANCO", {{"CODIGO_BANCO", text::Variant(banco.asFloat())}});
        ui::setCaption(findChild<QObject*>(p->rotuloTipo), QString::fromStdString(v.isNull() ? "" : v.toString()));
    };
    // With reportaErros set, a failed lookup leaves the method before the grid is rebuilt;
    // otherwise the error is swallowed and the rebuild below still happens.
    if (p->reportaErros) {
        descricao();
    } else {
        try {
            descricao();
        } catch (const std::exception&) {
            // The label keeps what it showed.
        }
    }
    // The type's field grid rebuilt.
    MontaGridCamposBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaTipoCodBar(const char* editorTipo) {
    const modalidade::PaginaBoleto* p = paginaDoTipo(editorTipo);
    if (!p || !MainTable || !MainTable->active()) return;
    if (QWidget* w = findChild<QWidget*>(p->tipo); w && ui::CanFocus(w)) ui::SetFocus(w);
    const text::Variant banco = MainTable->fieldByName("CODIGO_BANCO_FORNECEDOR").value();
    // Only the bank 1 page stops here without a bank; the others go on to the search with the
    // empty value.
    if (p->pesquisaExigeBanco && banco.toString().empty()) {
        if (QWidget* w = findChild<QWidget*>(p->bancoTipo); w && ui::CanFocus(w)) ui::SetFocus(w);
        db::silentAbort();
    }
    const text::Variant escolhido = Pesquisa(p->tipo, kPesquisaTipoCodBarSql, 2, true, {{"CODIGO_BANCO", banco}});
    // No choice leaves the row, the label and the grid untouched.
    if (escolhido.isNull()) return;
    MainTable->fieldByName("ID_TIPO_CODBAR").setAsFloat(escolhido.toDouble());
    // Setting the column does not run the field's exit, so it is called here to bring the
    // description and the grid in line with the new type.
    SaidaTipoCodBar(p->tipo);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ApagaCodigoBoletoClick(QObject* sender) {
    const modalidade::PaginaBoleto* p = paginaDe(sender, &modalidade::PaginaBoleto::apaga);
    if (!p) return;
    auto* campo = findChild<ui::Edit*>(p->codigo);
    if (!campo) return;
    // Only the editor is emptied; values that an earlier split wrote into the row stay there.
    campo->setTextSilently(QString());
    if (ui::CanFocus(campo)) ui::SetFocus(campo);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::RotulaCodigoBoleto(const modalidade::PaginaBoleto& p) {
    const auto* leiaute = dynamic_cast<const ui::RadioGroup*>(findChild<QObject*>(p.leiaute));
    const int i = leiaute ? leiaute->itemIndex() : -1;
    // The index is -1 without a layout control, so testing it first also protects the pointer.
    // With two items, 0 and 1 give a caption; anything else keeps the present label.
    if (i >= 0 && i < leiaute->items().size())
        ui::setCaption(findChild<QObject*>(p.rotuloCodigo), leiaute->items().at(i));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoLayoutBoletoClick(QObject* sender) {
    const modalidade::PaginaBoleto* p = paginaDe(sender, &modalidade::PaginaBoleto::leiaute);
    if (!p) return;
    RotulaCodigoBoleto(*p);
    // The field positions depend on the layout, so the grid is read again with the new choice. It
    // follows the page of the row's bank, and the code is not split again here.
    MontaGridCamposBoleto();
}
