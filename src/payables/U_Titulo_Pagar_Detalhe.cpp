#include "U_Titulo_Pagar_Detalhe.h"

#include "platform/ui/glyphs.h"

TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe = nullptr;

TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(QObject* owner, ui::DataSource* source)
    : TF_DetailGrid2(owner, "TF_Titulo_Pagar_Detalhe") {
    setObjectName("F_Titulo_Pagar_Detalhe");
    setWindowTitle(QStringLiteral("Título a Pagar"));
    b_parcela = new ui::SpeedButton(this, "b_parcela", QStringLiteral("&Parcelas"));
    ToolBar1->addButton(b_parcela);
    auto edit = [&](const char* name, const char* field) {
        auto* e = new ui::DBEdit(this, name);
        e->bind(source, field);
        ClientLayout->addWidget(e);
        return e;
    };
    DBEdit1 = edit("DBEdit1", "SEQUENCIAL_TITULO_PAGAR");
    DBEdit1->SetReadOnly(true);
    DBEdit2 = edit("DBEdit2", "NUMERO_TITULO");
    DBEdit3 = edit("DBEdit3", "CODIGO_FORNECEDOR");
    DBEdit4 = edit("DBEdit4", "VALOR");
    Q_Total.setName("Q_Total");
}

TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe() {
    if (F_Titulo_Pagar_Detalhe == this) F_Titulo_Pagar_Detalhe = nullptr;
}

void TF_Titulo_Pagar_Detalhe::FormCreate() {
    TF_DetailGrid2::FormCreate();
    FirstTabField = DBEdit2;
}
