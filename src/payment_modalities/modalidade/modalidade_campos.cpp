// The bank pages' small lookup fields and choices: the INSS payment codes, the GPS code and
// document type, the Citibank branch, the defaults set on leaving a field, the "Cadastrar Bancos"
// buttons, the DOC/TED choices of the Bradesco PagFor page, the FGTS boxes and the Banrisul
// clearing house. Each family is a table of control names, bound to whatever the pages hold.
#include <QLineEdit>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "forms/C_PesquisaGlobal.h"
#include "linha_dataset.h"
#include "payment_modalities/banco/cadastro_bancos.h"
#include "payment_modalities/regras/consultas_regras.h"
#include "platform/db/errors.h"
#include "platform/ui/messages.h"

namespace {

using modalidade::GuardaF3;

// One row ties a code field to its search button. The binding loop needs both controls and skips
// the row when either is absent, so a page that isn't loaded costs nothing.
struct CampoInss {
    const char* campo;
    const char* botao;
    GuardaF3 guarda;
    // Handed on to the rule CodigoPagamentoInss, both when the field is left and after a search;
    // only DBEdit11 sets it.
    bool quieto;
};
// Read twice: once to bind the handlers, and again after a search to find the field's quieto by
// name. Keep the field names unique, or the exit step would run once for each match.
const CampoInss kCamposInss[] = {
    {"DBEdit11", "SpeedButton9", GuardaF3::Nenhuma, true},
    {"dbtCodigoPagamentoItau", "psqCodigoPagamentoItau", GuardaF3::BotaoHabilitadoEVisivel, false},
    {"dbtCodigoPagamentoBradesco", "psqCodigoPagamentoBradesco", GuardaF3::BotaoHabilitadoEVisivel, false},
    {"edtBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento", GuardaF3::BotaoHabilitadoEVisivel, false},
    {"edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento", GuardaF3::BotaoHabilitadoEVisivel, false},
    {"Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob", GuardaF3::BotaoHabilitadoEVisivel, false},
};

// The code must stay the first column, because PesquisaCodigoPagamentoInss asks for result column
// 1. The statement needs :WordSearch, so it is opened with palavra set to true.
const char* const kPesquisaInssSql = R"(SELECT /*PRG #6018 */ codigo "Código", SUBSTR(descricao, 1, 250) "Descrição"
  FROM KORVA_RH.PARAMETRO_PAGAMENTO_INSS
 WHERE UPPER(descricao) LIKE UPPER(:WordSearch)
 ORDER BY codigo)";
const char* const kParametroInssSql = R"(SELECT /*PRG #6018 */ ID_PARAMETRO_PAGAMENTO_INSS, DESCRICAO
  FROM KORVA_RH.PARAMETRO_PAGAMENTO_INSS
 WHERE CODIGO = :CODIGO)";

// Payee-name fields: leaving one names a person when no kind is set.
const char* const kCamposFavorecido[] = {"DBEdit32", "DBEdit4", "edtSofisaFavorecido", "edtBanrisulFavorecido",
                                         "edtSafraFavorecido"};
const char* const kBotoesCadastroBancos[] = {"SpeedButton5",  "SpeedButton11",         "SpeedButton31", "SpeedButton36",
                                             "SpeedButton35", "btnCadastraBancoSafra", "cadBanco",      "SpeedButton15",
                                             "SpeedButton17", "SpeedButton19",         "SpeedButton21", "SpeedButton14",
                                             "SpeedButton25"};
const char* const kCaixasFgts[] = {"ckPagFGTSBB", "ckPagFGTSReal", "CkBPgtoFGTSSicoob", "cxDBCheckBox1",
                                   "cxDBCheckBox2"};

using Regra = std::function<modalidade::Resposta(modalidade::Linha&)>;
// A rule that only changes the row.
Regra semResposta(void (*f)(modalidade::Linha&)) {
    // An empty Resposta makes Responde do nothing: no message, no focus change, no abort.
    return [f](modalidade::Linha& l) {
        f(l);
        return modalidade::Resposta{};
    };
}

// isHidden() reads the widget's own flag, not its ancestors'. A control on a tab that isn't
// showing therefore still counts as visible, where isVisible() would say no.
bool visivel(QWidget* w) { return w && !w->isHidden(); }

}  // namespace

// Controls are looked up by name and missing ones are skipped, so the pages must exist before this
// runs. Order matters: plain assignments to OnExit replace the handler, while the payee document
// loop wraps whatever is already there, so an exit bound after that loop would drop the document
// rule.
void TF_Titulo_Pagar_Detalhe_Modalidade::LigaCamposConsulta() {
    auto controle = [this](const char* nome) { return ui::control(findChild<QObject*>(nome)); };
    auto regraNaSaida = [&](const char* nome, Regra r) {
        // The rule is captured by value because the handler outlives this method and its locals.
        if (ui::Control* c = controle(nome)) c->OnExit = [this, r](QObject*) { NaLinha(r); };
    };
    for (const CampoInss& c : kCamposInss) {
        ui::Control* campo = controle(c.campo);
        ui::Control* botao = controle(c.botao);
        if (!campo || !botao) continue;
        campo->OnExit = [this, quieto = c.quieto](QObject*) { CodigoPagamentoInssExit(quieto); };
        botao->OnClick = [this, nome = c.campo](QObject*) { PesquisaCodigoPagamentoInss(nome); };
        // The guard is evaluated through live pointers to both controls, so it sees their enabled
        // and visible state at the time of the call, not at binding.
        ui::bindSearchKey(*campo, *botao, [campo, botao, g = c.guarda] {
            return modalidade::F3Pesquisa(g, campo->Enabled(), botao->Enabled(), visivel(botao->widget()));
        });
    }
    // The GPS code and document type share one constant list.
    struct Lista {
        const char* campo;
        const char* botao;
        // Points to the statement instead of copying it. It is dereferenced on the click, so the
        // string must live as long as the form.
        const std::string* sql;
        int coluna;
        const char* destino;
        GuardaF3 guarda;
    };
    // The first two rows open the same statement and differ in the column taken: column 1 goes to
    // CODIGO_RECEITA_TRIBUTO, column 3 to TIPO_DOCUMENTO. Reordering that statement's columns
    // means changing these numbers.
    const Lista listas[] = {
        {"dbeCodReceitaUnb", "psqCodPagGPSUnb", &SQL_TipoDocUnb, 1, "CODIGO_RECEITA_TRIBUTO", GuardaF3::BotaoVisivel},
        {"dbeTipoDocUnb", "psqTipoDocUnb", &SQL_TipoDocUnb, 3, "TIPO_DOCUMENTO", GuardaF3::BotaoVisivel},
        {"dbeFilialCitiBank", "psqFilialCitiBank", &SQL_FilialCitiBank, 1, "CODIGO_FILIAL", GuardaF3::Nenhuma},
    };
    for (const Lista& l : listas) {
        ui::Control* campo = controle(l.campo);
        ui::Control* botao = controle(l.botao);
        // Only the button is required here. Without the field the click still searches, and just
        // the search key is left unbound.
        if (!botao) continue;
        // The row is copied into the handler, since the local array is gone by the time of a
        // click.
        botao->OnClick = [this, l](QObject*) { PesquisaListaConstante(l.campo, *l.sql, l.coluna, l.destino); };
        if (campo)
            ui::bindSearchKey(*campo, *botao, [campo, botao, g = l.guarda] {
                return modalidade::F3Pesquisa(g, campo->Enabled(), botao->Enabled(), visivel(botao->widget()));
            });
    }
    if (ui::Control* c = controle("dbeFilialCitiBank")) c->OnExit = [this](QObject* s) { dbeFilialCitiBankExit(s); };

    for (const char* nome : kCamposFavorecido) regraNaSaida(nome, semResposta(modalidade::SaidaFavorecido));
    regraNaSaida("DBEdit5", semResposta(modalidade::FinalidadeDocPadrao));
    // Every page's payee document: a new row's person type follows it (after the field's own exit).
    for (QWidget* w : findChildren<QWidget*>()) {
        auto* e = dynamic_cast<ui::DBEdit*>(w);
        // Matched by bound column instead of control name, so a payee document field added to a
        // page is covered without touching a table.
        if (!e || e->link().dataField() != "CNPJ_CPF_FAVORECIDO") continue;
        // The earlier handler is saved and runs first. If it throws, the person type rule isn't
        // reached.
        e->OnExit = [this, antes = e->OnExit](QObject* s) {
            if (antes) antes(s);
            NaLinha([this](modalidade::Linha& l) {
                modalidade::SaidaDocumentoFavorecido(l, MainTable->state() == db::DatasetState::Insert);
                return modalidade::Resposta{};
            });
        };
    }
    regraNaSaida("AdrockDBRadioGroup6", semResposta(modalidade::FinalidadeDocPadrao));
    regraNaSaida("AdrockDBDateTimeEdit4", modalidade::SaidaHoraConsultaSaldo);
    regraNaSaida("AdrockRadioGroup2", [this](modalidade::Linha& l) {
        // Visibility is read on exit because AdrockRadioGroup2Click shows or hides
        // AdrockRadioGroup3 as the choice changes.
        return modalidade::SaidaTipoDocTed(l, visivel(findChild<QWidget*>("AdrockRadioGroup3")));
    });
    regraNaSaida("AdrockRadioGroup3", modalidade::SaidaFinalidadeDoc);
    regraNaSaida("cxDBRadioGroup10", [this](modalidade::Linha& l) {
        return modalidade::SaidaTipoContaDda(l, visivel(findChild<QWidget*>("cxDBRadioGroup18")));
    });
    if (ui::Control* c = controle("AdrockRadioGroup2")) c->OnClick = [this](QObject* s) { AdrockRadioGroup2Click(s); };
    for (const char* nome : {"rgpBanrisulCamaraCompensacao", "rgpSafraCamaraCompensacao"})
        if (ui::Control* c = controle(nome)) c->OnClick = [this](QObject* s) { rgpBanrisulCamaraCompensacaoClick(s); };
    for (const char* nome : kBotoesCadastroBancos)
        if (ui::Control* c = controle(nome)) c->OnClick = [](QObject*) { CadastrarBancos(); };
    // A box changed by the user lays the page out once; one set from code runs nothing.
    for (const char* nome : kCaixasFgts)
        if (ui::Control* c = controle(nome))
            c->OnChange = [this](QObject*) {
                if (!MainTable || !MainTable->active()) return;
                modalidade::LinhaDataset linha(*MainTable);
                // Read once before the rule runs, so both flags describe the same state. When the
                // row is only being browsed, both are false.
                const db::DatasetState e = MainTable->state();
                if (modalidade::MudaPagamentoFgts(linha, e == db::DatasetState::Insert, e == db::DatasetState::Edit))
                    AjustaTelaModalidade();
            };
}

// Common path for the exit rules: without an active dataset the rule doesn't run; otherwise its
// answer goes to Responde. The row adapter lives only for this call, so a rule must not keep a
// reference to it.
void TF_Titulo_Pagar_Detalhe_Modalidade::NaLinha(const std::function<modalidade::Resposta(modalidade::Linha&)>& regra) {
    if (!MainTable || !MainTable->active()) return;
    modalidade::LinhaDataset linha(*MainTable);
    Responde(regra(linha));
}

// The abort comes last because it leaves by exception: the message and the focus change have to
// happen before it. A refusal without cancela only informs the user, and the caller carries on.
void TF_Titulo_Pagar_Detalhe_Modalidade::Responde(const modalidade::Resposta& r) {
    if (r.recusa) ui::MessageDlg(QString::fromStdString(r.recusa->mensagem), ui::MsgType::Error, ui::Buttons::Ok);
    if (!r.foco.empty())
        if (QWidget* w = findChild<QWidget*>(QString::fromStdString(r.foco)); w && ui::CanFocus(w)) ui::SetFocus(w);
    if (r.cancela) db::silentAbort();
}

// The rule receives the lookup as a callback and decides whether to query. Its result becomes the
// refusal part of the answer, with cancela false and no focus target, so a refused code shows a
// message but never aborts through Responde.
void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoPagamentoInssExit(bool quieto) {
    NaLinha([&](modalidade::Linha& l) {
        const auto busca = [this](long long codigo) -> std::optional<modalidade::ParametroInss> {
            auto q = AbreConsulta(kParametroInssSql, {{"CODIGO", text::Variant(std::int64_t(codigo))}});
            // An unknown code reaches the rule as nullopt, distinct from a parameter with an empty
            // description.
            if (q->isEmpty()) return std::nullopt;
            return modalidade::ParametroInss{q->fieldByName("ID_PARAMETRO_PAGAMENTO_INSS").asFloat(),
                                             q->fieldByName("DESCRICAO").asString()};
        };
        return modalidade::Resposta{modalidade::CodigoPagamentoInss(l, busca, quieto), false, ""};
    });
}

// A search over a statement with its result column; the choice is written into the row.
text::Variant TF_Titulo_Pagar_Detalhe_Modalidade::Pesquisa(const char* campo, const std::string& sql, int coluna,
                                                           bool palavra, const Vinculos& vinculos) {
    if (QWidget* w = findChild<QWidget*>(campo); w && ui::CanFocus(w)) ui::SetFocus(w);
    TF_PesquisaGlobal& p = PesquisaGlobal();
    p.Query.close();
    p.Query.setDatabase(DataBase());
    p.Query.setSql(sql);
    // Values are bound after setSql, since the parameter names belong to the new statement.
    for (const auto& [nome, valor] : vinculos) p.Query.paramByName(nome).setValue(valor);
    p.ResultField = coluna;
    p.WordSearch = palavra;
    const text::Variant escolhido = p.Open();
    // A null choice leaves the row's state untouched. A non-null return promises callers that
    // MainTable exists and has been put in edit mode, which is why they write to its fields
    // without checking.
    if (escolhido.isNull() || !MainTable) return {};
    if (!MainTable->inEditMode()) MainTable->edit();
    return escolhido;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaCodigoPagamentoInss(const char* campo) {
    const text::Variant v = Pesquisa(campo, kPesquisaInssSql, 1, true);
    if (v.isNull()) return;
    MainTable->fieldByName("CODIGO_PARAMETRO_PAG_INSS").setAsFloat(v.toDouble());
    // Writing the code from here doesn't go through the field's exit, so that step is run by hand
    // with the field's own quieto. The comparison is by text, not by pointer.
    for (const CampoInss& c : kCamposInss)
        if (std::string_view(c.campo) == campo) CodigoPagamentoInssExit(c.quieto);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaListaConstante(const char* campo, const std::string& sql, int coluna,
                                                                const char* destino) {
    const text::Variant v = Pesquisa(campo, sql, coluna, false);
    if (!v.isNull()) MainTable->fieldByName(destino).setAsString(v.toString());
}

// The label is set on every path. A null code, an inactive dataset or a code that isn't found
// leaves the text empty, so the previous branch's name never lingers.
void TF_Titulo_Pagar_Detalhe_Modalidade::dbeFilialCitiBankExit(QObject*) {
    auto* rotulo = findChild<QObject*>("lblFilialCitiBank");
    QString filial;
    if (MainTable && MainTable->active() && !MainTable->fieldByName("CODIGO_FILIAL").isNull()) {
        // Wraps the search statement as a subquery, so its column aliases "Filial" and "Código"
        // are relied on here and must be kept.
        auto q = AbreConsulta("SELECT \"Filial\" FROM (" + SQL_FilialCitiBank + ") WHERE \"Código\" = :CODIGO",
                              {{"CODIGO", MainTable->fieldByName("CODIGO_FILIAL").value()}});
        if (!q->isEmpty()) filial = QString::fromStdString(q->fields().front()->asString());
    }
    ui::setCaption(rotulo, filial);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockRadioGroup2Click(QObject*) {
    auto* tipo = dynamic_cast<ui::RadioGroup*>(findChild<QObject*>("AdrockRadioGroup2"));
    // Index 1 shows AdrockRadioGroup4 and hides AdrockRadioGroup3. Any other index, including -1
    // for no choice, does the reverse.
    const bool mesma = tipo && tipo->itemIndex() == 1;
    if (QWidget* w = findChild<QWidget*>("AdrockRadioGroup3")) w->setVisible(!mesma);
    if (QWidget* w = findChild<QWidget*>("AdrockRadioGroup4")) w->setVisible(mesma);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::rgpBanrisulCamaraCompensacaoClick(QObject*) {
    auto* grupo = dynamic_cast<ui::RadioGroup*>(findChild<QObject*>("rgpBanrisulCamaraCompensacao"));
    if (!grupo || !MainTable || !MainTable->active()) return;
    modalidade::LinhaDataset linha(*MainTable);
    // The rule gets the group's state and the edit mode and answers with an optional refusal and
    // an optional PIX switch. An unset switch leaves the PIX controls as they are; a set one
    // enables or disables them by its value.
    const modalidade::CliqueCompensacao c = modalidade::CliqueCamaraCompensacaoBanrisul(
        linha, grupo->Enabled(), grupo->itemIndex(), MainTable->inEditMode());
    // A refused click leaves the panel as the choice it puts back had it.
    if (c.pixHabilitado && !c.recusa) {
        for (const char* nome : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"})
            if (QWidget* w = findChild<QWidget*>(nome)) w->setEnabled(*c.pixHabilitado);
        // The key field is switched through AlteraModoEdicao, not setEnabled like the three
        // controls above.
        if (QWidget* chave = findChild<QWidget*>("edt_Banrisul_chave_pix")) AlteraModoEdicao(chave, *c.pixHabilitado);
    }
    if (c.recusa) {
        ui::MessageBox(QString::fromStdString(c.recusa->mensagem), QStringLiteral(".:: Opção Não Disponível ::."),
                       ui::MsgType::Information, ui::Buttons::Ok);
        // The group puts its choice and its column back.
        db::silentAbort();
    }
}
