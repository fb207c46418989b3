#include "U_Titulo_Pagar_Detalhe_Anexos.h"

#include <QFileInfo>
#include <QGridLayout>

TF_Titulo_Pagar_Detalhe_Anexos* F_Titulo_Pagar_Detalhe_Anexos = nullptr;

TF_Titulo_Pagar_Detalhe_Anexos::TF_Titulo_Pagar_Detalhe_Anexos(QObject* owner)
    : TF_DetailGrid5(owner, "TF_Titulo_Pagar_Detalhe_Anexos") {
    setObjectName("F_Titulo_Pagar_Detalhe_Anexos");
    setWindowTitle(QStringLiteral("Título Pagar Detalhe Anexos"));
    resize(560, 260);
    auto* painel = new ui::Panel(this, "Panel1");
    auto* g = new QGridLayout(painel);
    g->addWidget(new ui::Label(painel, "Label1", QStringLiteral("Arquivo")), 0, 0);
    edtArquivo = new ui::DBEdit(painel, "edtArquivo");
    edtArquivo->SetReadOnly(true);
    edtArquivo->SetColor(ui::clMenu);
    g->addWidget(edtArquivo, 0, 1);
    B_Anexo = new ui::SpeedButton(painel, "B_Anexo", QStringLiteral("..."));
    g->addWidget(B_Anexo, 0, 2);
    g->addWidget(new ui::Label(painel, "Label2", QStringLiteral("Descrição")), 1, 0, Qt::AlignTop);
    DBMemo1 = new ui::DBMemo(painel, "DBMemo1");
    DBMemo1->MaxLength = 250;
    g->addWidget(DBMemo1, 1, 1, 1, 2);
    g->setColumnStretch(1, 1);
    g->setRowStretch(1, 1);
    ClientLayout->addWidget(painel, 1);
    OpenDialogAnexo = new ui::OpenDialog(this, "OpenDialogAnexo");
    OpenDialogAnexo->Filter = QStringLiteral("*.*");

    B_Anexo->OnClick = [this](QObject* s) { B_AnexoClick(s); };
    edtArquivo->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { edtArquivoKeyDown(s, k, m); };
}

TF_Titulo_Pagar_Detalhe_Anexos::~TF_Titulo_Pagar_Detalhe_Anexos() {
    if (F_Titulo_Pagar_Detalhe_Anexos == this) F_Titulo_Pagar_Detalhe_Anexos = nullptr;
}

void TF_Titulo_Pagar_Detalhe_Anexos::Liga(ui::DataSource* anexos) {
    fonte_ = anexos;
    edtArquivo->bind(anexos, "NOME_ARQUIVO");
    DBMemo1->bind(anexos, "DESCRICAO");
}

void TF_Titulo_Pagar_Detalhe_Anexos::Grava() {
    TF_DetailGrid5::Grava();
    arquivoAnexado.clear();
}

void TF_Titulo_Pagar_Detalhe_Anexos::FormShow(QObject* sender) {
    arquivoAnexado.clear();
    FirstTabField = edtArquivo;
    TF_DetailGrid5::FormShow(sender);
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_NovoClick(QObject* sender) {
    if (ui::CanFocus(edtArquivo)) ui::SetFocus(edtArquivo);
    TF_DetailGrid5::B_NovoClick(sender);
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_AnexoClick(QObject*) {
    if (!OpenDialogAnexo->Execute()) return;
    arquivoAnexado = OpenDialogAnexo->FileName;
    if (ui::CanFocus(DBMemo1)) ui::SetFocus(DBMemo1);
    db::Dataset* q = fonte_ ? fonte_->dataset() : nullptr;
    if (!q || !q->active()) return;
    if (!q->inEditMode()) q->edit();
    q->fieldByName("NOME_ARQUIVO").setAsString(QFileInfo(arquivoAnexado).fileName().toStdString());
}

void TF_Titulo_Pagar_Detalhe_Anexos::edtArquivoKeyDown(QObject*, int& key, Qt::KeyboardModifiers) {
    if (key == ui::VK_F3 && B_Anexo->isEnabled()) B_Anexo->Click();
}
