/*
 * Builds a small dialog whose editors are bound straight to the bank row's data source, so the
 * values typed go to that row and not to a copy. The constructor reads the ChequeParte to choose
 * the two position columns and whether a third row is added. FormShow decides the starting focus
 * and refills the list of year digits. Closing goes through B_SairClick, which takes the focus off
 * the editor before the base handler runs.
 */
#include "banco_cheque.h"

#include <QGridLayout>

#include "platform/ui/classes.h"

// Parte is a copy of the struct, but its texts are still the caller's pointers, so they must
// outlive the dialog, as string literals do.
TF_Detalhe_Banco_Cheque::TF_Detalhe_Banco_Cheque(QObject* owner, ui::DataSource* banco, const ChequeParte& parte)
    : TF_Single_Form(owner, parte.classe), Parte(parte) {
    ui::registerClass(parte.classe, "TF_Single_Form");
    // F_ plus the class name without TF_.
    setObjectName(QString("F_") + QString(parte.classe).mid(3));
    setWindowTitle(parte.caption);
    setBorderStyle(BorderStyle::Dialog);
    position = Position::ScreenCenter;

    // Rows 0 and 1 hold line and column, row 2 the optional extra; the empty row 3 takes the spare
    // height.
    auto* grade = new QGridLayout(clientArea());
    grade->setContentsMargins(12, 12, 12, 12);
    grade->setHorizontalSpacing(8);
    auto spin = [&](const QString& nome, const char* campo) {
        auto* s = new ui::DBSpinEdit(clientArea(), nome);
        s->setRange(kChequeMinimo, kChequeMaximo);
        s->bind(banco, campo);
        return s;
    };
    Label1 = new ui::Label(clientArea(), "Label1", "Linha");
    AdrockDBSpinEdit1 = spin("AdrockDBSpinEdit1", parte.linha);
    Label2 = new ui::Label(clientArea(), "Label2", "Coluna");
    AdrockDBSpinEdit2 = spin("AdrockDBSpinEdit2", parte.coluna);
    grade->addWidget(Label1, 0, 0);
    grade->addWidget(AdrockDBSpinEdit1, 0, 1);
    grade->addWidget(Label2, 1, 0);
    grade->addWidget(AdrockDBSpinEdit2, 1, 1);

    if (parte.extra == ChequeParte::Extra::Ano) {
        Label3 = new ui::Label(clientArea(), "Label3", "Qtd. Caracteres");
        Q_Caracteres.setName("Q_Caracteres");
        Q_Caracteres.declareField("CODIGO", db::FieldClass::Integer);
        Q_Caracteres.declareField("DESCRICAO", db::FieldClass::String, 10);
        DS_Caracteres = new ui::DataSource(this, "DS_Caracteres", &Q_Caracteres);
        DBLookupComboBox1 = new ui::DBLookupComboBox(clientArea(), "DBLookupComboBox1");
        DBLookupComboBox1->setList(DS_Caracteres, "CODIGO", "DESCRICAO");
        DBLookupComboBox1->bind(banco, "ANO_QUANTIDADE_CASAS");
        grade->addWidget(Label3, 2, 0);
        grade->addWidget(DBLookupComboBox1, 2, 1);
        abreCaracteres();
    } else if (parte.extra == ChequeParte::Extra::Vencimento) {
        Label3 = new ui::Label(clientArea(), "Label3", "Descrição");
        DBEdit1 = new ui::DBEdit(clientArea(), "DBEdit1");
        DBEdit1->bind(banco, "DESCRICAO_VENCIMENTO");
        DBEdit1->setMinimumWidth(180);
        grade->addWidget(Label3, 2, 0);
        grade->addWidget(DBEdit1, 2, 1);
    }
    grade->setColumnStretch(1, 1);
    grade->setRowStretch(3, 1);
    resize(parte.extra == ChequeParte::Extra::Nenhum ? 260 : 300,
           parte.extra == ChequeParte::Extra::Nenhum ? 150 : 180);
}

TF_Detalhe_Banco_Cheque::~TF_Detalhe_Banco_Cheque() = default;

// Runs in the constructor and again at each showing of the year dialog. The close and reopen must
// leave the table empty, or 4 and 2 would be listed twice.
void TF_Detalhe_Banco_Cheque::abreCaracteres() {
    Q_Caracteres.close();
    Q_Caracteres.open();
    for (const auto& [codigo, descricao] : {std::pair{4, "4 - AAAA"}, std::pair{2, "2 - AA"}}) {
        Q_Caracteres.append();
        Q_Caracteres.fieldByName("CODIGO").setAsInteger(codigo);
        Q_Caracteres.fieldByName("DESCRICAO").setAsString(descricao);
        Q_Caracteres.post();
    }
    Q_Caracteres.first();
}

void TF_Detalhe_Banco_Cheque::FormShow(QObject* sender) {
    TF_Single_Form::FormShow(sender);
    // The due-date dialog keeps the base's showing.
    if (Parte.extra == ChequeParte::Extra::Vencimento) return;
    if (Parte.extra == ChequeParte::Extra::Ano) abreCaracteres();
    if (ui::CanFocus(AdrockDBSpinEdit1)) ui::SetFocus(AdrockDBSpinEdit1);
}

void TF_Detalhe_Banco_Cheque::B_SairClick(QObject* sender) {
    // Must come before the base handler: a number typed without leaving the spin edit would
    // otherwise not have reached the row yet.
    setActiveControl(nullptr);
    TF_Single_Form::B_SairClick(sender);
}
