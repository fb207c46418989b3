/*
 * Edits one occurrence row through bound controls and sets up the complement edit according to the
 * type behind the entered code. Liga supplies the rows, which the row handlers reach through
 * linhas(), so it has to run first. A typed code and one picked in the search both end in
 * DBEdit1Exit, which looks the type up, refuses an unknown or unpermitted one, and hands the
 * rule's result to aplica. tipoComplemento_ carries the type from that exit to
 * AdrockMaskEdit1Change, which converts the edit's text for COMPLEMENTO.
 */
#include "U_Titulo_Pagar_Detalhe_Ocorrencia.h"

#include <QGridLayout>

#include "U_KORVA.h"
#include "forms/C_PesquisaGlobal.h"
#include "platform/db/errors.h"
#include "U_Datamodule_Library.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"

TF_Titulo_Pagar_Detalhe_Ocorrencia* F_Titulo_Pagar_Detalhe_Ocorrencia = nullptr;

namespace {

namespace oc = payables::ocorrencia;

// Reads the permission as a column instead of filtering on it, so DBEdit1Exit can tell a code that
// does not exist (no row) from one the user may not use (0).
const char* const kTipoSql =
    "SELECT /*PRG #4044*/ TIPO_COMPLEMENTO, DESCRICAO, CAMPO_MODIFICACAO, COMPLEMENTO, "
    "KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(ID_OCORRENCIA_PAGAR) PERMISSAO_USUARIO "
    "FROM KORVA_FIN.OCORRENCIA_PAGAR WHERE ID_OCORRENCIA_PAGAR = :ID_OCORRENCIA_PAGAR";

// Filters on the permission, so the search does not offer what DBEdit1Exit would refuse. The code
// is the second column, matching ResultField = 2 in b_ocorrenciaClick; change the two together.
const char* const kPesquisaSql = R"(SELECT /*PRG #4044*/ DESCRICAO "Descrição", ID_OCORRENCIA_PAGAR "Código"
  FROM KORVA_FIN.OCORRENCIA_PAGAR
 WHERE UPPER(DESCRICAO) LIKE UPPER(:WordSearch)
   AND KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(ID_OCORRENCIA_PAGAR) = 1
 ORDER BY DESCRICAO)";

QColor corDe(oc::Cor c) {
    switch (c) {
    case oc::Cor::Janela: return ui::clWhite;
    case oc::Cor::FaceBotao: return ui::clBtnFace;
    case oc::Cor::Menu: return ui::clMenu;
    }
    // Reached when no case matches; without it the function would end with no value returned.
    return ui::clWhite;
}

}  // namespace

TF_Titulo_Pagar_Detalhe_Ocorrencia::TF_Titulo_Pagar_Detalhe_Ocorrencia(QObject* owner)
    : TF_DetailGrid2(owner, "TF_Titulo_Pagar_Detalhe_Ocorrencia") {
    setObjectName("F_Titulo_Pagar_Detalhe_Ocorrencia");
    setWindowTitle(QStringLiteral("Detalhes Ocorrências"));
    resize(620, 330);
    auto* painel = new ui::Panel(this, "Panel1");
    auto* g = new QGridLayout(painel);
    g->addWidget(new ui::Label(painel, "Label1", QStringLiteral("Data")), 0, 0);
    DBDateEdit1 = new ui::DBDateEdit(painel, "DBDateEdit1");
    g->addWidget(DBDateEdit1, 0, 1);
    g->addWidget(new ui::Label(painel, "Label2", QStringLiteral("Ocorrência")), 1, 0);
    DBEdit1 = new ui::DBEdit(painel, "DBEdit1");
    g->addWidget(DBEdit1, 1, 1);
    b_ocorrencia = new ui::SpeedButton(painel, "b_ocorrencia", QString());
    g->addWidget(b_ocorrencia, 1, 2);
    DBEdit2 = new ui::DBEdit(painel, "DBEdit2");
    // The description is written by DBEdit1Exit from the code, so it takes neither typing nor
    // focus.
    DBEdit2->SetReadOnly(true);
    DBEdit2->SetColor(ui::clBtnFace);
    DBEdit2->setFocusPolicy(Qt::NoFocus);
    g->addWidget(DBEdit2, 1, 3);
    g->addWidget(new ui::Label(painel, "Label3", QStringLiteral("Complemento")), 2, 0);
    AdrockMaskEdit1 = new ui::Edit(painel, "AdrockMaskEdit1", "TAdrockMaskEdit");
    g->addWidget(AdrockMaskEdit1, 2, 1, 1, 3);
    g->addWidget(new ui::Label(painel, "Label4", QStringLiteral("Observação")), 3, 0, Qt::AlignTop);
    DBMemo1 = new ui::DBMemo(painel, "DBMemo1");
    DBMemo1->MaxLength = 1024;
    g->addWidget(DBMemo1, 3, 1, 1, 3);
    g->setColumnStretch(3, 1);
    g->setRowStretch(3, 1);
    ClientLayout->addWidget(painel, 1);

    b_ocorrencia->OnClick = [this](QObject* s) { b_ocorrenciaClick(s); };
    DBEdit1->OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    DBEdit1->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { DBEdit1KeyDown(s, k, m); };
    AdrockMaskEdit1->OnChange = [this](QObject* s) { AdrockMaskEdit1Change(s); };
}

TF_Titulo_Pagar_Detalhe_Ocorrencia::~TF_Titulo_Pagar_Detalhe_Ocorrencia() {
    // Another instance may have been put in the global since; only a pointer to this one is
    // cleared.
    if (F_Titulo_Pagar_Detalhe_Ocorrencia == this) F_Titulo_Pagar_Detalhe_Ocorrencia = nullptr;
}

// The title is kept as a function and called at each exit of the code, so its numbers come from
// whichever query is current then. The data source is held as a plain pointer and must outlive its
// use here.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::Liga(ui::DataSource* ocorrencias, std::function<db::Query*()> titulo) {
    fonte_ = ocorrencias;
    titulo_ = std::move(titulo);
    DBDateEdit1->bind(ocorrencias, "DATA");
    DBEdit1->bind(ocorrencias, "ID_OCORRENCIA_PAGAR");
    DBEdit2->bind(ocorrencias, "DESCRICAO_OCORRENCIA");
    DBMemo1->bind(ocorrencias, "OBSERVACAO");
}

// Null before Liga, and also when the source's dataset is not a db::Query; callers must test the
// result.
db::Query* TF_Titulo_Pagar_Detalhe_Ocorrencia::linhas() const {
    return fonte_ ? dynamic_cast<db::Query*>(fonte_->dataset()) : nullptr;
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::FormShow(QObject* sender) {
    FirstTabField = DBDateEdit1;
    TF_DetailGrid2::FormShow(sender);
    db::Query* q = linhas();
    // A row already in edit mode gets the server's date at each showing, an alteration included; a
    // row only being browsed keeps its own. The field is disabled next, so the user cannot change
    // it here.
    if (q && q->inEditMode()) q->fieldByName("DATA").setValue(text::dateOf(DataHoraServidor()));
    DBDateEdit1->SetEnabled(false);
    // Emptied without touching the row: an alteration keeps its complement until one is typed.
    tipoComplemento_.clear();
    // Mask, lock and colour may remain from the previous row. Until the code field is next left,
    // typed text is converted with an empty type.
    AdrockMaskEdit1->setEditMask({});
    AdrockMaskEdit1->setTextSilently({});
    AdrockMaskEdit1->SetEnabled(true);
    AdrockMaskEdit1->SetColor(ui::clWhite);
    if (ui::CanFocus(DBEdit1)) ui::SetFocus(DBEdit1);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::B_NovoClick(QObject* sender) {
    if (ui::CanFocus(DBEdit1)) ui::SetFocus(DBEdit1);
    TF_DetailGrid2::B_NovoClick(sender);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::b_ocorrenciaClick(QObject*) {
    // Moving the focus first lets the control being left run its exit before the search opens.
    if (ui::CanFocus(DBEdit1)) ui::SetFocus(DBEdit1);
    TF_PesquisaGlobal& p = PesquisaGlobal();
    p.Query.close();
    p.Query.setDatabase(DataBase());
    p.Query.setSql(kPesquisaSql);
    p.ResultField = 2;
    p.WordSearch = true;
    const text::Variant escolhido = p.Open();
    db::Query* q = linhas();
    // A null result means nothing was chosen, and the row stays as it was, not even put into edit
    // mode.
    if (escolhido.isNull() || !q) return;
    if (!q->inEditMode()) q->edit();
    q->fieldByName("ID_OCORRENCIA_PAGAR").setValue(escolhido);
    // Setting the field in code is not an exit of the control, so the lookup is run by hand and a
    // picked code passes the same checks as a typed one.
    DBEdit1Exit(DBEdit1);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::DBEdit1KeyDown(QObject*, int& key, Qt::KeyboardModifiers) {
    if (key == ui::VK_F3 && b_ocorrencia->isEnabled()) b_ocorrencia->Click();
}

// Each part of c is optional, and an absent one leaves its control alone. The mask goes in before
// the text so that the text is set under the new mask.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::aplica(const oc::Complemento& c) {
    db::Query* q = linhas();
    if (c.mascara) AdrockMaskEdit1->setEditMask(QString::fromStdString(*c.mascara));
    if (c.habilitado) AdrockMaskEdit1->SetEnabled(*c.habilitado);
    if (c.cor) AdrockMaskEdit1->SetColor(corDe(*c.cor));
    if (c.texto) AdrockMaskEdit1->setText(QString::fromStdString(*c.texto));
    // What the edit now holds reaches the row as typed text does (code changes run no handler).
    if (c.mascara || c.texto) AdrockMaskEdit1Change(AdrockMaskEdit1);
    // Must come last: it replaces what AdrockMaskEdit1Change has just written. With texto "12" and
    // linha "7", the edit shows 12 but COMPLEMENTO ends as 7.
    if (c.linha && q && q->inEditMode()) q->fieldByName("COMPLEMENTO").setAsString(*c.linha);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::DBEdit1Exit(QObject*) {
    db::Query* q = linhas();
    if (!q || !q->active()) return;
    const db::Field& codigo = q->fieldByName("ID_OCORRENCIA_PAGAR");
    if (codigo.isNull()) return;  // nothing chosen yet: the post asks for it
    auto t = AbreConsulta(kTipoSql, {{"ID_OCORRENCIA_PAGAR", codigo.value()}});
    if (t->isEmpty()) {
        // Cleared so that the previous code's description does not stand beside an unknown code,
        // which itself stays in the row for correction.
        if (q->inEditMode()) q->fieldByName("DESCRICAO_OCORRENCIA").clear();
        ui::MessageDlg(QString::fromUtf8(oc::kOcorrenciaInexistente.data()), ui::MsgType::Warning, ui::Buttons::Ok);
        if (ui::CanFocus(DBEdit1)) ui::SetFocus(DBEdit1);
        db::silentAbort();
    }
    const std::string descricao = t->fieldByName("DESCRICAO").asString();
    if (t->fieldByName("PERMISSAO_USUARIO").asFloat() == 0) {
        // Only the permission refusal is wanted here. Its result is dereferenced directly, so
        // recusaLancamento must return a refusal whenever permissao is 0.
        oc::Lancamento l;
        l.tipoExiste = true;
        l.permissao = 0;
        l.descricao = descricao;
        l.usuario = UsuarioBanco();
        ui::MessageDlg(QString::fromStdString(oc::recusaLancamento(l)->texto), ui::MsgType::Error, ui::Buttons::Ok);
        if (ui::CanFocus(DBEdit1)) ui::SetFocus(DBEdit1);
        db::silentAbort();
    }
    oc::Tipo tipo;
    tipo.tipoComplemento = t->fieldByName("TIPO_COMPLEMENTO").asString();
    tipo.campoModificacao = t->fieldByName("CAMPO_MODIFICACAO").asString();
    tipo.complemento = t->fieldByName("COMPLEMENTO").asFloat() == 1;
    // Stored before aplica runs, since aplica may call AdrockMaskEdit1Change, which would
    // otherwise convert the new text by the previous occurrence's type.
    tipoComplemento_ = tipo.tipoComplemento;
    std::string numero, numeroBanco;
    // This t is the title's query and hides the type's query inside the block. With no open title
    // both numbers stay empty and the rule still runs.
    if (db::Query* t = titulo_ ? titulo_() : nullptr; t && t->active()) {
        numero = t->fieldByName("NUMERO_TITULO").asString();
        numeroBanco = t->fieldByName("NUMERO_TITULO_BANCO").asString();
    }
    // Needed before aplica, which skips linha on a row that is not in edit mode.
    if (!q->inEditMode()) q->edit();
    aplica(oc::regraComplemento(tipo, numero, numeroBanco));
    q->fieldByName("DESCRICAO_OCORRENCIA").setAsString(descricao);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::AdrockMaskEdit1Change(QObject*) {
    db::Query* q = linhas();
    if (!q || !q->active()) return;
    // Typing a complement on a browsed row starts its alteration.
    if (!q->inEditMode()) q->edit();
    q->fieldByName("COMPLEMENTO")
        .setAsString(oc::complementoDoEdit(tipoComplemento_, AdrockMaskEdit1->storedText().toStdString()));
}
