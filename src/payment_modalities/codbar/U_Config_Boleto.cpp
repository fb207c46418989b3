/*
 * Builds the screen that edits one field row and keeps watch over the column name typed there. All
 * controls are bound to the data source handed in, so typing, the search and the checks work on
 * the same current row. The search writes its choice into NOME_CAMPO; leaving DBEdit2 then warns
 * about a bad name or may pass a good one on to DESCRICAO. The before-post check applies the same
 * name rule again and stops the post.
 */
#include "U_Config_Boleto.h"

#include <QGridLayout>

#include "codbar_dados.h"
#include "forms/C_PesquisaGlobal.h"
#include "payment_modalities/regras/codbar_regras.h"
#include "platform/db/errors.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/messages.h"

TF_Config_Boleto* F_Config_Boleto = nullptr;

namespace {
const char* const kNomeCampoInvalido = "Nome de Campo Inválido!";
}

TF_Config_Boleto::TF_Config_Boleto(QObject* owner, ui::DataSource* campos)
    : TF_DetailGrid2(owner, "TF_Config_Boleto"), campos_(campos) {
    setObjectName("F_Config_Boleto");
    setWindowTitle("Detalhes Pagamento Eletrônico");
    resize(520, 260);

    using ui::grid_table::Kind;
    auto* area = new QWidget(this);
    auto* grade = new QGridLayout(area);
    grade->setContentsMargins(8, 8, 8, 8);
    // Each entry gives the kind, the object name, the caption or bound column, then row, column
    // and column span, and last the member that receives the control: DBEdit3 sits in row 2,
    // column 1, across 2 columns. The member pointers are set here, so the lines that use them
    // must come after.
    ui::grid_table::fill(*grade, area, campos,
                         {
                             {Kind::Label, "Label1", "Ordem", 0, 0, 1, Label1},
                             {Kind::Edit, "DBEdit1", "ORDEM", 0, 1, 1, DBEdit1},
                             {Kind::Label, "Label2", "Campo", 1, 0, 1, Label2},
                             {Kind::Edit, "DBEdit2", "NOME_CAMPO", 1, 1, 1, DBEdit2},
                             {Kind::Button, "B_Campo", "", 1, 2, 1, B_Campo, Qt::AlignLeft},
                             {Kind::Label, "Label3", "Descrição", 2, 0, 1, Label3},
                             {Kind::Edit, "DBEdit3", "DESCRICAO", 2, 1, 2, DBEdit3},
                             {Kind::Label, "Label4", "Posição", 3, 0, 1, Label4},
                             {Kind::Edit, "DBEdit4", "POSICAO", 3, 1, 1, DBEdit4},
                             {Kind::Label, "Label5", "Tamanho", 4, 0, 1, Label5},
                             {Kind::Edit, "DBEdit5", "TAMANHO", 4, 1, 1, DBEdit5},
                         });
    DBEdit1->setMaximumWidth(80);
    DBEdit4->setMaximumWidth(80);
    DBEdit5->setMaximumWidth(80);
    B_Campo->setHint("Pesquisa Proprietário");
    RadioGroup1 = new ui::DBRadioGroup(area, "RadioGroup1", " Tipo ");
    RadioGroup1->setItems({"Código Barra", "Linha Digitável"});
    RadioGroup1->setColumns(2);
    // Paired with the items by position: "Código Barra" stores 0 in TIPO and "Linha Digitável"
    // stores 1. Change both lists together.
    RadioGroup1->setValues({"0", "1"});
    RadioGroup1->bind(campos, "TIPO");
    grade->addWidget(RadioGroup1, 5, 0, 1, 3);
    grade->setColumnStretch(1, 1);
    grade->setRowStretch(6, 1);
    ClientLayout->addWidget(area);

    // A choice goes into the row; the check runs when the edit is left. F3 searches.
    B_Campo->OnClick = [this](QObject* s) { B_CampoClick(s); };
    DBEdit2->OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    // Forgetting the refused name on entry makes the same bad name give its message again on the
    // next visit.
    DBEdit2->OnEnter = [this](QObject*) { avisado_.clear(); };
    ui::bindSearchKey(*DBEdit2, *B_Campo);
}

TF_Config_Boleto::~TF_Config_Boleto() = default;

void TF_Config_Boleto::FormShow(QObject* sender) {
    // Set before the base FormShow runs, so that it is already in place there.
    FirstTabField = DBEdit2;
    TF_DetailGrid2::FormShow(sender);
}

void TF_Config_Boleto::DBEdit2Exit(QObject*) {
    db::Dataset& linha = *campos_->dataset();
    const std::string nome = linha.fieldByName("NOME_CAMPO").asString();
    if (nome.empty()) return;
    if (!codbar::nomeCampoValido(nome)) {
        // Only said here, once for each leave (a leave whose box let the focus change go on may
        // run the exit again); the row cannot be posted with it.
        if (avisado_ == nome) return;
        // Noted before the box opens, because the exit may run again while the box is up; that
        // second run finds the same name and returns.
        avisado_ = nome;
        ui::MessageDlg(kNomeCampoInvalido, ui::MsgType::Error, ui::Buttons::Ok);
        return;
    }
    avisado_.clear();
    const bool inserindo = linha.state() == db::DatasetState::Insert;
    // The rule gets both the insert state and the present description, so it can decide whether
    // the name may be written over it.
    if (codbar::descricaoTomaNomeCampo(inserindo, linha.fieldByName("DESCRICAO").value()))
        linha.fieldByName("DESCRICAO").setAsString(nome);
}

void TF_Config_Boleto::B_CampoClick(QObject*) {
    // Putting the focus on the name edit first means that leaving it after the choice runs
    // DBEdit2Exit on the chosen name.
    if (ui::CanFocus(DBEdit2)) ui::SetFocus(DBEdit2);
    TF_PesquisaGlobal& p = PesquisaGlobal();
    p.Query.setSql(codbar::sqlPesquisaCampo());
    p.ResultField = 1;
    p.WordSearch = false;
    const text::Variant escolhido = p.Open();
    // Without a choice the row is left as it was and is not even put in edit.
    if (escolhido.isNull()) return;
    db::Dataset& linha = *campos_->dataset();
    if (!linha.inEditMode()) linha.edit();
    linha.fieldByName("NOME_CAMPO").setValue(escolhido);
}

// Does not look at avisado_, so every refused post shows the message, even if leaving the edit
// already did. The abort is silent because the box has told the user.
void TF_Config_Boleto::Q_Config_BoletoBeforePost(db::Dataset& ds) {
    if (!codbar::nomeCampoValido(ds.fieldByName("NOME_CAMPO").asString())) {
        ui::MessageDlg(kNomeCampoInvalido, ui::MsgType::Error, ui::Buttons::Ok);
        db::silentAbort();
    }
}
