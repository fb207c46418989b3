/*
 * Runs the dialog that copies a barcode type to another bank. The destination code is typed or
 * picked in the search, and destino() turns the text into the number that both the name lookup and
 * the OK button use. Leaving the edit only shows the bank's name; OK checks that the bank exists
 * and then runs the copy on Q_ExecCopia. idTipoCodBarOrigem is only read here, so it must be set
 * before OK is pressed.
 */
#include "U_Copia_Config_Boleto.h"

#include <QGridLayout>
#include <QIntValidator>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "codbar_dados.h"
#include "forms/C_PesquisaGlobal.h"
#include "platform/db/errors.h"
#include "platform/ui/messages.h"

namespace {
const char* const kAdvertencia = ".:: Advertência ::.";
}

TF_Copia_Config_Boleto::TF_Copia_Config_Boleto(QObject* owner) : TFilter(owner, "TF_Copia_Config_Boleto") {
    setObjectName("F_Copia_Config_Boleto");
    setWindowTitle("Copiar Configuração do Boleto de um Banco para Outro");
    resize(520, 170);

    auto* grade = new QGridLayout(clientArea());
    Label1 = new ui::Label(clientArea(), "Label1", "Banco Origem");
    L_BancoOrigem = new ui::Label(clientArea(), "L_BancoOrigem", "");
    Label2 = new ui::Label(clientArea(), "Label2", "Tipo CodBar");
    L_TipoCodBarOrigem = new ui::Label(clientArea(), "L_TipoCodBarOrigem", "");
    Label3 = new ui::Label(clientArea(), "Label3", "Banco Destino");
    edtBanco = new ui::Edit(clientArea(), "edtBanco", "TcxCalcEdit");
    // Keeps letters out, but the edit can still be empty, a case that destino() handles.
    edtBanco->setValidator(new QIntValidator(0, 9999, edtBanco));
    edtBanco->setAlignment(Qt::AlignRight);
    edtBanco->setMaximumWidth(80);
    b_banco = new ui::SpeedButton(clientArea(), "b_banco", "...");
    b_banco->setHint("Pesquisa (F3)");
    L_NomeBanco = new ui::Label(clientArea(), "L_NomeBanco", "");
    L_NomeBanco->setStyleSheet("QLabel { color: navy; font-weight: bold; }");
    for (ui::Label* l : {L_BancoOrigem, L_TipoCodBarOrigem}) l->setStyleSheet("QLabel { font-weight: bold; }");
    grade->addWidget(Label1, 0, 0);
    grade->addWidget(L_BancoOrigem, 0, 1, 1, 3);
    grade->addWidget(Label2, 1, 0);
    grade->addWidget(L_TipoCodBarOrigem, 1, 1, 1, 3);
    grade->addWidget(Label3, 2, 0);
    grade->addWidget(edtBanco, 2, 1);
    grade->addWidget(b_banco, 2, 2);
    grade->addWidget(L_NomeBanco, 2, 3);
    grade->setColumnStretch(3, 1);
    grade->setRowStretch(3, 1);

    Q_ExecCopia.setName("Q_ExecCopia");
    Q_ExecCopia.setDatabase(DataBase());

    b_banco->OnClick = [this](QObject* s) { b_bancoClick(s); };
    edtBanco->OnExit = [this](QObject* s) { edtBancoExit(s); };
    ui::bindSearchKey(*edtBanco, *b_banco);
}

TF_Copia_Config_Boleto::~TF_Copia_Config_Boleto() = default;

// Text that is empty or not a number gives 0, which edtBancoExit takes as no bank; " 341 " gives
// 341.
double TF_Copia_Config_Boleto::destino() const {
    bool ok = false;
    const int v = edtBanco->text().trimmed().toInt(&ok);
    return ok ? v : 0;
}

void TF_Copia_Config_Boleto::b_bancoClick(QObject*) {
    TF_PesquisaGlobal& p = PesquisaGlobal();
    p.Query.setSql(codbar::kSqlPesquisaBanco);
    p.ResultField = 2;
    p.WordSearch = true;
    const text::Variant escolhido = p.Open();
    if (escolhido.isNull()) return;
    // Written with no decimals and no exponent, 341.0 becoming "341", because destino() reads the
    // text back as an integer.
    edtBanco->setText(QString::number(escolhido.toDouble(), 'f', 0));
    // Setting the text from code does not leave the edit, so the name lookup is called by hand.
    edtBancoExit(edtBanco);
}

void TF_Copia_Config_Boleto::edtBancoExit(QObject*) {
    const double codigo = destino();
    if (codigo == 0) {
        L_NomeBanco->setText("");
        return;
    }
    // A code that is not found raises no message at this point; that is left to B_OKClick.
    const text::Variant nome = BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", text::Variant(codigo));
    L_NomeBanco->setText(QString::fromStdString(nome.toString()));
}

void TF_Copia_Config_Boleto::B_OKClick(QObject* sender) {
    TFilter::B_OKClick(sender);
    const text::Variant codigo(destino());
    // Looks the code up again instead of relying on the name label. It asks for the code itself,
    // so a null can only mean that the bank does not exist, whereas a name might be null in an
    // existing row.
    if (BuscaValor("KORVA_FIN.BANCO", "CODIGO_BANCO", "CODIGO_BANCO", codigo).isNull()) {
        ui::MessageBox("Banco Destino informado (" + edtBanco->text() + ") não encontrado !\nInforme um Banco válido!",
                       kAdvertencia, ui::MsgType::Warning, ui::Buttons::Ok);
        return;
    }
    try {
        codbar::copiaTipoCodBar(Q_ExecCopia, codigo, text::Variant(idTipoCodBarOrigem));
    } catch (const db::Abort&) {
        throw;
    } catch (const std::exception& e) {
        ui::MessageBox(QString("Problemas ao Copiar Tipo. Processo Cancelado!\n\n") + QString::fromUtf8(e.what()),
                       kAdvertencia, ui::MsgType::Warning, ui::Buttons::Ok);
    }
}
