// The supplier-bank editors of the bank pages, one family configured by a table: each editor's
// search button and F3 key, and its exit, which writes the bank's name into the row (credit
// editors) or shows it and proposes the bank's default barcode type (collection editors). The
// controls are found by name, so a page binds the members it holds.
#include <QLineEdit>

#include "U_KORVA.h"
#include "U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "linha_dataset.h"
#include "payment_modalities/regras/consultas_regras.h"

namespace {

using modalidade::GuardaF3;
using modalidade::SaidaBanco;

// Picks the exit routine: Credito and Cobranca take the two branches of SaidaBancoFornecedor, and
// Nenhuma hooks up no exit at all.
enum class Saida { Credito, Cobranca, Nenhuma };

// One row ties an editor to its button by component name. Which of the later members matter
// depends on `saida`: a Cobranca row must name both `rotulo` and `tipo`, since the collection
// branch uses them without asking, while `variante` is read for Credito alone.
struct CampoBanco {
    const char* editor;
    const char* botao;
    GuardaF3 guarda;
    Saida saida;
    SaidaBanco variante = SaidaBanco::NomeA;  // credit editors
    const char* rotulo = nullptr;             // collection editors: the bank-name label
    const char* tipo = nullptr;               // and the barcode-type editor
    bool ignoraErro = false;                  // a lookup error keeps the label's text
    bool avisa = false;                       // "Banco não encontrado. Verifique!"
};

constexpr auto kNenhuma = GuardaF3::Nenhuma;
constexpr auto kEditor = GuardaF3::EditorHabilitado;

// clang-format off
const CampoBanco kCampos[] = {
    // credit editors
    {"dbeCodBancoForn",            "psqBancoBB1",                kNenhuma, Saida::Credito, SaidaBanco::CreditoA},
    {"dbeCodBancoFornReal",        "psqBancoReal1",              GuardaF3::BotaoHabilitado, Saida::Credito, SaidaBanco::CreditoB},
    {"dbeCodBancoFornUnb",         "psqBancoUnb1",               kNenhuma, Saida::Credito, SaidaBanco::CreditoB},
    {"dbeCodBancoFornCtb",         "psqBancoCtb1",               kNenhuma, Saida::Credito, SaidaBanco::CreditoB},
    {"dbeCodBancoFornItau",        "psqBancoItau1",              kNenhuma, Saida::Credito, SaidaBanco::CreditoB},
    {"dbeCodBancoFornSantander",   "psqBancoSantander1",         kNenhuma, Saida::Credito, SaidaBanco::CreditoB},
    {"dbeCodBancoFornBradesco",    "psqBancoBradesco",           kNenhuma, Saida::Credito, SaidaBanco::CreditoBAvisa},
    {"edtBanrisulBancoFornecedor", "btnBanrisulBancoFornecedor", kNenhuma, Saida::Credito, SaidaBanco::CreditoC},
    {"edtSafraBancoFornecedor",    "btnSafraBancoFornecedor",    kNenhuma, Saida::Credito, SaidaBanco::CreditoC},
    {"edtSofisaBancoFornecedor",   "btnSofisaBancoFornecedor",   kNenhuma, Saida::Credito, SaidaBanco::CreditoC},
    {"DBEdit19",                   "SpeedButton2",               kNenhuma, Saida::Credito, SaidaBanco::NomeA},
    {"DBEdit115",                  "SpeedButton4",               kNenhuma, Saida::Credito, SaidaBanco::NomeA},
    {"DBEdit6",                    "SpeedButton8",               kNenhuma, Saida::Credito, SaidaBanco::NomeB},
    {"DBEdit156",                  "SpeedButton29",              kNenhuma, Saida::Credito, SaidaBanco::CreditoC},
    // the DOC page's editor has no exit of its own: its search runs the credit editor's
    {"DBEdit26",                   "SpeedButton3",               kNenhuma, Saida::Nenhuma},
    // collection editors
    {"edBanco",                      "B_Banco_Pagfor",     kNenhuma, Saida::Cobranca, {}, "lbbanco",               "dbtTipoCodBar",            true},
    {"dbtCodBancoFornBB",            "psqBancoBB",         kEditor,  Saida::Cobranca, {}, "lblBancoForn",          "dbtTipoCodBarBB",          true},
    {"dbtCodBancoFornReal",          "psqBancoReal",       kEditor,  Saida::Cobranca, {}, "lblBancoFornReal",      "dbtTipoCodBarReal",        true},
    {"dbtCodBancoFornUnb",           "psqBancoUnb",        kEditor,  Saida::Cobranca, {}, "lblBancoFornUnb",       "dbtTipoCodBarUnb",         true},
    {"dbtCodBancoFornCtb",           "psqBancoCtb",        kEditor,  Saida::Cobranca, {}, "lblBancoFornCtb",       "dbtTipoCodBarCtb",         true},
    {"dbtCodBancoFornItau",          "psqBancoItau",       kEditor,  Saida::Cobranca, {}, "lblBancoFornItau",      "dbtTipoCodBarItau",        true},
    {"dbtCodBancoFornSantander",     "psqBancoSantander",  kEditor,  Saida::Cobranca, {}, "lblBancoFornSantander", "dbtTipoCodBarSantander",   true},
    {"dbtCodBancoFornBradesco",      "psqBancoBradesco1",  kEditor,  Saida::Cobranca, {}, "lblBancoFornBradesco",  "dbtTipoCodBarBradesco",    true, true},
    {"edtBanrisulBancoFornecedorTT", "btnBanrisulBancoTT", kNenhuma, Saida::Cobranca, {}, "LblBancoFornBanrisul",  "edtBanrisulTipoCodBarraTT"},
    {"edtSafraBancoFornecedorTT",    "btnSafraBancoTT",    kNenhuma, Saida::Cobranca, {}, "LblBancoFornSafra",     "edtSafraTipoCodBarraTT"},
    {"edtSofisaBancoFornecedorTT",   "btnSofisaBancoTT",   kNenhuma, Saida::Cobranca, {}, "LblBancoFornSofisa",    "edtSofisaTipoCodBarraTT"},
    {"DBEdtCodBancoFornSicoob",      "SpBBancoFornSicoob", kNenhuma, Saida::Cobranca, {}, "LblBancoFornSicoob",    "DBEdTipoCodBarSicoob"},
    {"DBEdit13",                     "SpeedButton10",      kNenhuma, Saida::Cobranca, {}, "Label21",               "dbtTipoCodBarHSBC",        true},
};
// clang-format on

const CampoBanco* campo(std::string_view editor) {
    // The match is exact and case-sensitive. The pointer is into static data and stays valid; null
    // means the name is not in the table.
    for (const CampoBanco& c : kCampos)
        if (editor == c.editor) return &c;
    return nullptr;
}

const char* const kPesquisaBancoFornecedorSql = R"(SELECT /*PRG #6018 */ NOME "Nome", CODIGO_BANCO "Código"
  FROM KORVA_FIN.BANCO
 WHERE UPPER(NOME) LIKE UPPER(:WordSearch)
 ORDER BY NOME)";

// Handed to the rules as their bank lookup. A null from the database becomes nullopt, so the rules
// can tell a missing name from an empty one.
std::optional<std::string> nomeDoBanco(long long codigo) {
    const text::Variant nome = BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", text::Variant(double(codigo)));
    if (nome.isNull()) return std::nullopt;
    return nome.toString();
}

}  // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::LigaBancosFornecedor() {
    // Walks the whole table whatever page is in use, so the controls must already exist when this
    // runs; a row whose editor or button is absent is skipped without a message.
    for (const CampoBanco& c : kCampos) {
        ui::Control* editor = ui::control(findChild<QObject*>(c.editor));
        ui::Control* botao = ui::control(findChild<QObject*>(c.botao));
        if (!editor || !botao) continue;
        // Copied into a string so that the handlers own the name they pass on, whatever becomes of
        // the loop's variables.
        const std::string nome = c.editor;
        botao->OnClick = [this, nome](QObject*) { PesquisaBancoFornecedor(nome); };
        // The guard is asked when the search key is used, with the state the two controls have
        // then, so a layout plan may enable or disable them later without binding again. The
        // captured pointers need both controls to live as long as the binding.
        ui::bindSearchKey(*editor, *botao, [editor, botao, g = c.guarda] {
            return modalidade::F3Pesquisa(g, editor->Enabled(), botao->Enabled(), botao->widget()->isVisible());
        });
        if (c.saida != Saida::Nenhuma) editor->OnExit = [this, nome](QObject*) { SaidaBancoFornecedor(nome); };
    }
}

// `editor` must be a name from kCampos, as the buttons pass it, because the row found is used at
// once. Writing the chosen code does not make the editor lose focus, so its exit is run by hand;
// otherwise the bank's name or label could stay that of the former bank.
void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaBancoFornecedor(const std::string& editor) {
    const CampoBanco* c = campo(editor);
    const text::Variant escolhido = Pesquisa(c->editor, kPesquisaBancoFornecedorSql, 2, true);
    // Nothing chosen: the row keeps its bank and no exit runs.
    if (escolhido.isNull()) return;
    MainTable->fieldByName("CODIGO_BANCO_FORNECEDOR").setAsFloat(escolhido.toDouble());
    // The DOC page's editor goes to the else: choosing there runs DBEdit19's exit instead, and
    // only if that editor exists on the screen and holds text.
    if (c->saida != Saida::Nenhuma) {
        SaidaBancoFornecedor(editor);
    } else if (auto* credito = findChild<QLineEdit*>("DBEdit19"); credito && !credito->text().isEmpty()) {
        SaidaBancoFornecedor("DBEdit19");
    }
}

// Reached both by leaving an editor and after a search. Focus can also leave an editor while the
// table is closed, so nothing is done without an active one.
void TF_Titulo_Pagar_Detalhe_Modalidade::SaidaBancoFornecedor(const std::string& editor) {
    const CampoBanco* c = campo(editor);
    if (!c || !MainTable || !MainTable->active()) return;
    modalidade::LinhaDataset linha(*MainTable);
    auto* campoTexto = findChild<QLineEdit*>(c->editor);
    const std::string texto = campoTexto ? campoTexto->text().toStdString() : std::string();
    if (c->saida == Saida::Credito) {
        Responde(modalidade::SaidaBancoCredito(c->variante, linha, texto, nomeDoBanco, c->editor));
        if (editor == "DBEdit115")
            if (QWidget* dda = findChild<QWidget*>("Panel14")) {
                // Read after the exit rules have run on the row. Panel14 shows for a filled code
                // other than 237: 341 shows it, 237 or an empty code hides it.
                const auto banco = linha.numero("CODIGO_BANCO_FORNECEDOR");
                dda->setVisible(banco && *banco != 237);
            }
        return;
    }
    const modalidade::SaidaCobranca s =
        modalidade::SaidaBancoCobranca(linha, nomeDoBanco, c->ignoraErro, c->avisa, c->editor);
    if (s.rotulo) ui::setCaption(findChild<QObject*>(c->rotulo), QString::fromStdString(*s.rotulo));
    Responde(s.resposta);
    // Spaces alone count as empty, so two blanks give false and "237" gives true. `texto` was
    // taken before the rules ran, so it is what the editor held on entry.
    const bool preenchido = texto.find_first_not_of(' ') != std::string::npos;
    modalidade::PropoeTipoCodBarPadrao(linha, preenchido, NovoCodBanco,
                                       [this](long long banco) { return (long long)TipoCodBarPadrao(double(banco)); });
    // Comes last because the type may just have been proposed: its exit has to work on the new
    // one.
    SaidaTipoCodBar(c->tipo);
}
