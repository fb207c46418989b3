/*
 * Lets the user give a payables title its payee, accepting only payees for whom the title's
 * supplier keeps an account. Leaving the code edit and picking from the search both end in
 * edtFavorecidoExit, which looks the account up, writes it into the title's dataset and has
 * MostraDocumentoFavorecido set the document's caption and mask. The dataset belongs to the screen
 * behind tela_; changes are made in its edit mode and are not posted here. monta has to run first,
 * since it creates the controls and prepares Q_Aux.
 */
#include "aba_favorecido.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "U_Datamodule_Library.h"
#include "aba_pecas.h"
#include "U_KORVA.h"
#include "favorecido_regras.h"
#include "forms/C_PesquisaGlobal5.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/messages.h"

namespace payables {

namespace {

using aba::vertical;
using aba::paginaVazia;
namespace fav = favorecido;
using ui::grid_table::Kind;

constexpr int kContendo = 3;

// The payee accounts that the title's supplier keeps: the payee's row, its account and bank.
const char* const kContaFavorecidoSql = R"(SELECT /*PRG #4044*/ F.ID_ENTIDADE, F.RAZAO_SOCIAL, F.CGC, F.TIPO_PESSOA,
       CCE.CODIGO_BANCO, CCE.CODIGO_AGENCIA AGENCIA, CCE.DIGITO_AGENCIA, CCE.CONTA_CORRENTE CONTA, CCE.DIGITO_CONTA,
       B.NOME NOME_BANCO, CCE.TIPO_PESSOA TIPO_PESSOA_FAVORECIDO
  FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE, KORVA_MAT.FORNECEDOR F, KORVA_MAT.FORNECEDOR F2, KORVA_FIN.BANCO B
 WHERE CCE.CODIGO_BANCO = B.CODIGO_BANCO
   AND CCE.ID_ENTIDADE_FAVORECIDO = F.ID_ENTIDADE
   AND CCE.ID_ENTIDADE = F2.ID_ENTIDADE
   AND F2.CODIGO_FORNECEDOR = :FORNECEDOR
   AND F.CODIGO_FORNECEDOR = :FAVORECIDO
 ORDER BY CCE.ID_CONTA_CORRENTE_ENTIDADE)";

// Joined like kContaFavorecidoSql but without the payee condition, so a code offered by the search
// is one that the check in edtFavorecidoExit finds. Keep the joins of the two in step.
const char* const kPesquisaFavorecidoSql = R"(SELECT F.CODIGO_FORNECEDOR "Código", F.RAZAO_SOCIAL "Razão Social",
       CCE.CONTA_CORRENTE || '-' || CCE.DIGITO_CONTA "Conta", CCE.CODIGO_AGENCIA || '-' || CCE.DIGITO_AGENCIA "Agência",
       F.CGC "CNPJ"
  FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE, KORVA_MAT.FORNECEDOR F, KORVA_MAT.FORNECEDOR F2, KORVA_FIN.BANCO B
 WHERE CCE.CODIGO_BANCO = B.CODIGO_BANCO
   AND CCE.ID_ENTIDADE_FAVORECIDO = F.ID_ENTIDADE
   AND CCE.ID_ENTIDADE = F2.ID_ENTIDADE
   AND F2.CODIGO_FORNECEDOR = :FORNECEDOR)";

// DECODE has no default here, so a person type other than J or F gives a null mask.
const char* const kAuxSql =
    "SELECT DECODE(:TIPO_ENTIDADE, 'J', C.MASCARA_CNPJ, 'F', C.MASCARA_CPF) MASCARA FROM KORVA.CONFIG_KORVA C";

}  // namespace

// Only the reference is kept, so the screen has to outlive this object.
AbaFavorecido::AbaFavorecido(const TelaTitulo& tela) : tela_(tela) {}

void AbaFavorecido::monta(ui::TabSheet* tbFavorecido, ui::DataSource* source) {
    using ui::grid_table::fill;

    // "Favorecido": the payee, its document and its account.
    QVBoxLayout* favorecido = paginaVazia(tbFavorecido);
    auto* painel = new QWidget(tbFavorecido);
    auto* g = new QGridLayout(painel);
    g->setContentsMargins(0, 0, 0, 0);
    // The entries that end in a member pointer hand the new control back through it, so the
    // handlers can be attached only after this call.
    fill(*g, painel, source,
         {
             {Kind::Label, "Label47", "Favorecido", 0, 0},
             {Kind::Edit, "edtFavorecido", "CODIGO_FAVORECIDO", 0, 1, 1, edtFavorecido},
             {Kind::Button, "btnFavorecido", "", 0, 2, 1, btnFavorecido, Qt::AlignLeft},
             {Kind::Shown, "DBEdit25", "RAZAO_FAVORECIDO", 0, 3, 3},
             {Kind::Label, "lblCNPJ", "CNPJ", 1, 0, 1, lblCNPJ},
             {Kind::Shown, "edtCGCFavorecido", "CGC_FAVORECIDO", 1, 1, 2, edtCGCFavorecido},
             {Kind::Label, "Label48", "Banco", 2, 0},
             {Kind::Shown, "DBEdit26", "BANCO_FAV", 2, 1, 3},
             {Kind::Label, "Label49", "Agência", 3, 0},
             {Kind::Shown, "DBEdit27", "CODIGO_AGENCIA_FAV", 3, 1, 2},
             {Kind::Label, "Label50", "Conta", 3, 3},
             {Kind::Shown, "DBEdit29", "CONTA_CORRENTE_FAV", 3, 4, 1},
         });
    // Only the payee's name, which starts in column 3 and spans 3, reaches column 5, so spare
    // width goes to the name.
    g->setColumnStretch(5, 1);
    favorecido->addWidget(painel);
    favorecido->addStretch(1);
    edtFavorecido->OnExit = [this](QObject* s) { edtFavorecidoExit(s); };
    edtFavorecido->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { edtFavorecidoKeyDown(s, k, m); };
    btnFavorecido->OnClick = [this](QObject* s) { btnFavorecidoClick(s); };
    Q_Aux.setDatabase(DataBase());
    Q_Aux.setName("Q_Aux");
    Q_Aux.setSql(kAuxSql);
}

// ------------------------------------------------------------------ payee

void AbaFavorecido::MostraDocumentoFavorecido(const std::string& tipoPessoa) {
    lblCNPJ->SetCaption(QString::fromStdString(fav::legendaDocumento(tipoPessoa)));
    Q_Aux.close();
    Q_Aux.paramByName("TIPO_ENTIDADE").setAsString(tipoPessoa);
    Q_Aux.open();
    // Without a configuration row the mask is empty and the document is shown unformatted.
    const std::string mascara = Q_Aux.isEmpty() ? std::string() : Q_Aux.fieldByName("MASCARA").asString();
    db::Query& t = tela_.titulo();
    db::Field* f = t.findField("CGC_FAVORECIDO");
    // A title query without the field, or one that already has this mask, needs no refresh of its
    // controls.
    if (!f || f->editMask() == mascara) return;
    f->setEditMask(mascara);
    // The edits read their fields again, the document's under its new mask.
    t.disableControls();
    t.enableControls();
}

void AbaFavorecido::edtFavorecidoExit(QObject*) {
    db::Query& t = tela_.titulo();
    if (!t.active()) return;
    const text::Variant codigo = t.fieldByName("CODIGO_FAVORECIDO").value();
    // No payee is a valid answer: the leave goes through without a query, and the other payee
    // fields are not touched here.
    if (fav::semFavorecido(codigo)) return;
    const auto conta = AbreConsulta(
        kContaFavorecidoSql, {{"FORNECEDOR", t.fieldByName("CODIGO_FORNECEDOR").value()}, {"FAVORECIDO", codigo}});
    if (conta->isEmpty()) {
        // Fields are cleared only when an edit is already under way; a refused code starts none.
        if (t.inEditMode())
            for (const std::string& c : fav::camposLimposSemConta()) t.fieldByName(c).clear();
        ui::MessageDlg(QString::fromUtf8(fav::kFavorecidoInvalido.data()), ui::MsgType::Warning, ui::Buttons::Ok);
        // The refused leave keeps the focus here.
        db::silentAbort();
    }
    // Reached only with a row, because silentAbort is counted on not to return. When the payee has
    // several accounts, the first row is taken, the one with the lowest
    // ID_CONTA_CORRENTE_ENTIDADE.
    fav::ContaFavorecido c;
    c.razaoSocial = conta->fieldByName("RAZAO_SOCIAL").asString();
    c.cgc = conta->fieldByName("CGC").asString();
    c.codigoBanco = conta->fieldByName("CODIGO_BANCO").asString();
    c.nomeBanco = conta->fieldByName("NOME_BANCO").asString();
    c.agencia = conta->fieldByName("AGENCIA").asString();
    c.digitoAgencia = conta->fieldByName("DIGITO_AGENCIA").asString();
    c.conta = conta->fieldByName("CONTA").asString();
    c.digitoConta = conta->fieldByName("DIGITO_CONTA").asString();
    c.tipoPessoaFavorecido = conta->fieldByName("TIPO_PESSOA_FAVORECIDO").asString();
    if (!t.inEditMode()) t.edit();
    // Fields that the title's query does not have are passed over.
    for (const auto& [campo, valor] : fav::atribuicoesFavorecido(c))
        if (db::Field* f = t.findField(campo)) f->setAsString(valor);
    // The person type comes from the account's row, not from the payee's own supplier record.
    MostraDocumentoFavorecido(c.tipoPessoaFavorecido);
}

void AbaFavorecido::btnFavorecidoClick(QObject*) {
    db::Query& t = tela_.titulo();
    // A closed title query is treated like a missing supplier, so one message serves both.
    const text::Variant fornecedor = t.active() ? t.fieldByName("CODIGO_FORNECEDOR").value() : text::Variant();
    if (fornecedor.isNull() || fornecedor.toString().empty()) {
        ui::MessageDlg(QString::fromUtf8(fav::kInformeFornecedor.data()), ui::MsgType::Error, ui::Buttons::Ok);
        return;
    }
    if (ui::CanFocus(edtFavorecido)) ui::SetFocus(edtFavorecido);
    const text::Variant escolhido =
        PesquisaGlobal5().Open(kPesquisaFavorecidoSql, {{"FORNECEDOR", fornecedor}}, 1, "", pgWordSearch, kContendo, 2);
    if (escolhido.isNull()) return;
    if (!t.inEditMode()) t.edit();
    t.fieldByName("CODIGO_FAVORECIDO").setValue(escolhido);
    // Setting the field in code raises no exit event, so the check and the filling are called
    // directly.
    edtFavorecidoExit(edtFavorecido);
}

void AbaFavorecido::edtFavorecidoKeyDown(QObject*, int& key, Qt::KeyboardModifiers) {
    // F3 goes through the button, so disabling the button switches the key off too.
    if (key == ui::VK_F3 && btnFavorecido->isEnabled()) btnFavorecido->Click();
}

}  // namespace payables
