/*
 * Edits one statement mapping in place, on the current row of the data source it is given, with no
 * copy of its own. The constructor builds the fields and binds them to that row. Credit and debit
 * share one path, told apart by a constant holding the letter, the field names and the message. A
 * code, typed or chosen in the search, goes through the same check, which refuses a history of the
 * other kind and otherwise puts its description into the row.
 */
#include "U_Banco_Detalhe_Extrato_Bancario.h"

#include <QGridLayout>

#include "U_KORVA.h"
#include "forms/C_PesquisaGlobal.h"
#include "platform/db/errors.h"
#include "platform/ui/messages.h"

TF_Banco_Detalhe_Extrato_Bancario* F_Banco_Detalhe_Extrato_Bancario = nullptr;

// Both kinds run through the same code, so the letter, the code field, the description field and
// the message of one entry must belong together. A mixed entry would check one field and fill the
// description of the other.
const TF_Banco_Detalhe_Extrato_Bancario::Tipo TF_Banco_Detalhe_Extrato_Bancario::kCredito{
    "C", "CODIGO_HISTORICO_BANCARIO", "DESC_HIST_CRE", "Histórico Bancário não é do tipo 'Crédito'."};
const TF_Banco_Detalhe_Extrato_Bancario::Tipo TF_Banco_Detalhe_Extrato_Bancario::kDebito{
    "D", "CODIGO_HISTORICO_BANCARIO_DEB", "DESC_HIST_DEB", "Histórico Bancário não é do tipo 'Débito'."};

// The data source is borrowed: it is kept for the search and the checks and not deleted here, so
// it must outlive this screen.
TF_Banco_Detalhe_Extrato_Bancario::TF_Banco_Detalhe_Extrato_Bancario(QObject* owner, ui::DataSource* mapeamentos)
    : TF_DetailGrid2(owner, "TF_Banco_Detalhe_Extrato_Bancario"), mapeamentos_(mapeamentos) {
    setObjectName("F_Banco_Detalhe_Extrato_Bancario");
    setWindowTitle("Banco Extrato Bancário");
    // Wide enough for a history's description in bold ("Liquidação de câmbio de exportação").
    resize(640, 280);

    auto* area = new QWidget(this);
    auto* grade = new QGridLayout(area);
    grade->setContentsMargins(8, 8, 8, 8);
    ClientLayout->addWidget(area);

    rdgFormaBuscaHist = new ui::DBRadioGroup(area, "rdgFormaBuscaHist", "Forma Busca");
    rdgFormaBuscaHist->setItems({"Texto Exato", "Texto Iniciado Por"});
    rdgFormaBuscaHist->setColumns(2);
    // Values pair with the items by position: "Texto Exato" stores 0 and "Texto Iniciado Por"
    // stores 1. Reordering one list without the other would change the meaning of stored rows.
    rdgFormaBuscaHist->setValues({"0", "1"});
    rdgFormaBuscaHist->bind(mapeamentos, "FORMA_BUSCA_HIST_BANCARIO");
    grade->addWidget(rdgFormaBuscaHist, 0, 0, 1, 4);

    Label1 = new ui::Label(area, "Label1", "Descrição");
    DBEdit1 = new ui::DBEdit(area, "DBEdit1");
    DBEdit1->bind(mapeamentos, "HISTORICO_CORRESPONDENTE");
    DBEdit1->setCharCase(ui::Edit::CharCase::Upper);
    grade->addWidget(Label1, 1, 0);
    grade->addWidget(DBEdit1, 1, 1, 1, 3);

    // Builds one row of the grid for a history. The last four parameters are references to the
    // member pointers, which are set here and used by the search bindings further down.
    auto historico = [&](int linha, const char* rotulo, const char* nomeLabel, const char* nomeEdit, const char* campo,
                         const char* nomeBotao, const char* nomeTexto, const char* descricao, ui::Label*& label,
                         ui::DBEdit*& edit, ui::SpeedButton*& botao, ui::DBEdit*& texto) {
        label = new ui::Label(area, nomeLabel, rotulo);
        edit = new ui::DBEdit(area, nomeEdit);
        edit->bind(mapeamentos, campo);
        edit->setMaximumWidth(90);
        botao = new ui::SpeedButton(area, nomeBotao, "...");
        botao->setHint("Pesquisa (F3)");
        // The history's description as a label shows it: navy and bold, never typed into.
        texto = new ui::DBEdit(area, nomeTexto);
        // Bound to a field of the row, not filled by hand, so it shows what the check writes
        // there.
        texto->bind(mapeamentos, descricao);
        texto->SetReadOnly(true);
        texto->SetTabStop(false);
        texto->setFocusPolicy(Qt::NoFocus);
        texto->setFrame(false);
        texto->setStyleSheet("QLineEdit { color: navy; font-weight: bold; background: transparent; }");
        grade->addWidget(label, linha, 0);
        grade->addWidget(edit, linha, 1);
        grade->addWidget(botao, linha, 2);
        grade->addWidget(texto, linha, 3);
    };
    historico(2, "Histórico Bancário Crédito", "Label2", "DBEdit2", "CODIGO_HISTORICO_BANCARIO", "b_banco", "DBText1",
              "DESC_HIST_CRE", Label2, DBEdit2, b_banco, DBText1);
    historico(3, "Histórico Bancário Débito", "Label3", "DBEdit3", "CODIGO_HISTORICO_BANCARIO_DEB", "b_bancoDeb",
              "DBText2", "DESC_HIST_DEB", Label3, DBEdit3, b_bancoDeb, DBText2);

    DBCheckBox1 = new ui::DBCheckBox(area, "DBCheckBox1", "Atualiza Extrato");
    DBCheckBox1->ValueChecked = "1";
    DBCheckBox1->ValueUnchecked = "0";
    DBCheckBox1->bind(mapeamentos, "ATUALIZA_EXTRATO");
    grade->addWidget(DBCheckBox1, 4, 1, 1, 3);
    grade->setColumnStretch(3, 1);
    grade->setRowStretch(5, 1);

    // A choice goes into the row and the field's exit checks it at once; F3 searches.
    auto escolhe = [this](const Tipo& tipo, ui::DBEdit* edit, ui::Notify saida) {
        // The kind is captured by reference, which holds because both are static constants. The
        // row is set before the exit runs, since the check reads the text of the bound edit and
        // not the field.
        return [this, &tipo, edit, saida](const text::Variant& v) {
            mapeamentos_->dataset()->fieldByName(tipo.campo).setValue(v);
            saida(edit);
        };
    };
    // The exit handler is passed twice: inside the choice, for a code picked in the search, and on
    // its own, for a typed one.
    ui::bindCodeSearch(
        *DBEdit2, *b_banco, [this] { return pesquisa(kCredito, DBEdit2); },
        escolhe(kCredito, DBEdit2, [this](QObject* s) { DBEdit2Exit(s); }), [this](QObject* s) { DBEdit2Exit(s); });
    ui::bindCodeSearch(
        *DBEdit3, *b_bancoDeb, [this] { return pesquisa(kDebito, DBEdit3); },
        escolhe(kDebito, DBEdit3, [this](QObject* s) { DBEdit3Exit(s); }), [this](QObject* s) { DBEdit3Exit(s); });
}

TF_Banco_Detalhe_Extrato_Bancario::~TF_Banco_Detalhe_Extrato_Bancario() = default;

void TF_Banco_Detalhe_Extrato_Bancario::FormShow(QObject* sender) {
    TF_DetailGrid2::FormShow(sender);
    if (ui::CanFocus(DBEdit1)) ui::SetFocus(DBEdit1);
}

void TF_Banco_Detalhe_Extrato_Bancario::B_NovoClick(QObject* sender) {
    TF_DetailGrid2::B_NovoClick(sender);
    if (ui::CanFocus(DBEdit1)) ui::SetFocus(DBEdit1);
}

// Lists only histories whose movement kind has the letter of the field, so a debit history is not
// offered for the credit field. The letter is joined into the SQL text and must stay a constant,
// while the search word goes in as a parameter.
text::Variant TF_Banco_Detalhe_Extrato_Bancario::pesquisa(const Tipo& tipo, ui::DBEdit* edit) {
    if (ui::CanFocus(edit)) ui::SetFocus(edit);
    TF_PesquisaGlobal& p = PesquisaGlobal();
    p.Query.setSql(std::string("SELECT hb.DESCRICAO \"Descrição\", hb.CODIGO_HISTORICO_BANCARIO \"Código\"\n"
                               "  FROM korva_fin.historico_bancario hb, korva_fin.especie_movimento esp\n"
                               " WHERE esp.codigo_especie_movimento = hb.codigo_especie_movimento\n"
                               "   AND UPPER(hb.DESCRICAO) like :WordSearch\n"
                               "   AND esp.tipo = '") +
                   tipo.letra + "'\n ORDER BY hb.DESCRICAO");
    // The second selected column is the code, so the choice returns what the row stores and not
    // the description.
    p.ResultField = 2;
    p.WordSearch = true;
    return p.Open();
}

// Looks the code up twice to tell two errors apart. A debit history typed in the credit field is
// found by the first lookup but not by the second, which asks for TIPO 'C', so the message is
// about the kind and not about a missing history.
void TF_Banco_Detalhe_Extrato_Bancario::verifica(const Tipo& tipo, ui::DBEdit* edit) {
    db::Dataset& linha = *mapeamentos_->dataset();
    db::Field& descricao = linha.fieldByName(tipo.descricao);
    const QString texto = edit->text().trimmed();
    if (texto.isEmpty()) {
        // An empty code is accepted, and its old description goes with it. The row is written only
        // while in edit mode, so merely leaving the field does not touch a row being viewed.
        if (linha.inEditMode()) descricao.clear();
        return;
    }
    const text::Variant codigo(texto.toStdString());
    const text::Variant existe =
        BuscaValor("KORVA_FIN.HISTORICO_BANCARIO", "DESCRICAO", "CODIGO_HISTORICO_BANCARIO", codigo);
    if (existe.isNull()) {
        ui::MessageDlg("Histórico Bancário Inexistente.", ui::MsgType::Information, ui::Buttons::Ok);
        // Ends the check after its own message, leaving the description in the row as it was.
        db::silentAbort();
    }
    const text::Variant doTipo =
        BuscaValor("KORVA_FIN.HISTORICO_BANCARIO HB, KORVA_FIN.ESPECIE_MOVIMENTO ESP", "HB.DESCRICAO",
                   "HB.CODIGO_HISTORICO_BANCARIO", codigo,
                   "ESP.CODIGO_ESPECIE_MOVIMENTO = HB.CODIGO_ESPECIE_MOVIMENTO AND ESP.TIPO = :TIPO",
                   {{"TIPO", text::Variant(tipo.letra)}});
    if (doTipo.isNull()) {
        ui::MessageDlg(tipo.mensagem, ui::MsgType::Information, ui::Buttons::Ok);
        db::silentAbort();
    }
    if (linha.inEditMode()) descricao.setValue(doTipo);
}

void TF_Banco_Detalhe_Extrato_Bancario::DBEdit2Exit(QObject*) { verifica(kCredito, DBEdit2); }
void TF_Banco_Detalhe_Extrato_Bancario::DBEdit3Exit(QObject*) { verifica(kDebito, DBEdit3); }
