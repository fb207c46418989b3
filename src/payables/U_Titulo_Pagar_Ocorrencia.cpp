/*
 * Shows a long text in a read-only memo filling the client area. The constructor builds the memo
 * and FormCreate empties it, so text set before FormCreate is lost; the caller sets it afterwards.
 */
#include "U_Titulo_Pagar_Ocorrencia.h"

#include <QVBoxLayout>

TF_Titulo_Pagar_Ocorrencia::TF_Titulo_Pagar_Ocorrencia(QObject* owner)
    : TF_Single_Form5(owner, "TF_Titulo_Pagar_Ocorrencia") {
    setObjectName("F_Titulo_Pagar_Ocorrencia");
    setWindowTitle(QStringLiteral("Observação"));
    resize(520, 300);
    ToolBar1->addButton(B_Sair);
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    mObservacao = new ui::Memo(clientArea(), "mObservacao");
    mObservacao->SetReadOnly(true);
    layout->addWidget(mObservacao, 1);
}

void TF_Titulo_Pagar_Ocorrencia::FormCreate() {
    TF_Single_Form5::FormCreate();
    mObservacao->setTextSilently({});
}
