// The barcode reader of the payment-modality screen over a pseudo-terminal pair, no hardware: the
// settings row opens the port at every showing and lights the lamps, a reading split across
// writes reaches the paying bank's editor whole, a held port, a regular file and a missing row,
// and the "&Leitor" button's dialog.
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <string>

#include "U_Titulo_Pagar_Detalhe.h"
#include "payables/tests/titulo_fixture.h"
#include "payment_modalities/modalidade/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payment_modalities/modalidade/modalidade_leitor.h"
#include "payment_modalities/modalidade/tela_modalidade.h"
#include "platform/ui/testing/scripted.h"

namespace {

using ui::testkit::ScriptedModal;

constexpr std::int64_t kTitulo = 1752;  // 500.00, no modality row
const char* const kEstacao = "LEITOR01";
const char* const kBoleto = "23793381286000782713695000063305975520000370000";

// Both ends of a pseudo-terminal: the library opens the slave by its path; the test is the reader
// writing to the master.
struct ParPty {
    int mestre = -1, escravo = -1;
    std::string caminho;
    ParPty() {
        char nome[128] = {};
        if (openpty(&mestre, &escravo, nome, nullptr, nullptr) != 0) return;
        termios t{};
        tcgetattr(escravo, &t);
        cfmakeraw(&t);
        tcsetattr(escravo, TCSANOW, &t);
        caminho = nome;
    }
    ~ParPty() {
        if (mestre >= 0) close(mestre);
        if (escravo >= 0) close(escravo);
    }
    void escreve(std::string_view s) const { ASSERT_EQ(write(mestre, s.data(), s.size()), ssize_t(s.size())); }
    termios modo() const {
        termios t{};
        tcgetattr(escravo, &t);
        return t;
    }
};

// Runs the event loop until `feito` holds or `ms` went by.
bool espera(const std::function<bool()>& feito, int ms = 15000) {
    QElapsedTimer t;
    t.start();
    while (!feito() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return feito();
}

class Leitor : public TituloNaBaseDemo {
protected:
    void SetUp() override {
        TituloNaBaseDemo::SetUp();
        qputenv("ClientName", kEstacao);
        InstalaModalidadesPagamento();
        ASSERT_FALSE(pty.caminho.empty());
    }
    void TearDown() override {
        TituloNaBaseDemo::TearDown();
        modalidade::RegistraTelaModalidade({});
        qunsetenv("ClientName");
    }
    void parametro(const std::string& porta, text::Variant velocidade = 9600, text::Variant dados = 8,
                   text::Variant parada = 1, const char* paridade = "Nenhum", const char* fluxo = "Nenhum") {
        host.insert("KORVA_PCP.PARAMETRO_BALANCA", {{"CODIGO_EMPRESA", 1},
                                                    {"ESTACAO", kEstacao},
                                                    {"PORTA_LEITOR", porta},
                                                    {"BITS_SEGUNDOS_LEITOR", velocidade},
                                                    {"BITS_DADOS_LEITOR", dados},
                                                    {"BITS_PARADA_LEITOR", parada},
                                                    {"PARIDADE_LEITOR", paridade},
                                                    {"CONTROLE_FLUXO_LEITOR", fluxo}});
    }
    TF_Titulo_Pagar_Detalhe_Modalidade& modal() { return *F_Titulo_Pagar_Detalhe_Modalidade; }
    QSerialPort& porta() { return *modal().ComPortLeitor; }
    db::Query& linha() { return tela().Q_Titulo_Modalidade; }
    ui::Edit* editor(const char* nome) { return modal().findChild<ui::Edit*>(nome); }
    QString rotulo(const char* nome) { return modal().findChild<ui::Label*>(nome)->text(); }

    // Shows the title and its modality screen on a new row `vezes` times, running `durante` in
    // each showing.
    void naTela(const std::function<void(int)>& durante, int vezes = 1) {
        mostra(kTitulo, [&](TF_Titulo_Pagar_Detalhe& t) {
            for (int i = 0; i < vezes; ++i) {
                ScriptedModal m;
                m.then(
                    [&](ui::Form&) {
                        durante(i);
                        if (!modal().modalFinished()) {
                            if (linha().inEditMode()) linha().cancel();
                            modal().Close();
                            ui::testkit::processEvents();
                        }
                    },
                    "TF_Titulo_Pagar_Detalhe_Modalidade");
                t.SpeedButton1->SetEnabled(true);
                t.SpeedButton1Click(t.SpeedButton1);
                EXPECT_EQ(m.shownCount(), 1);
            }
        });
    }
    // The row's paying bank and modality as the reading sees them.
    void banco(const text::Variant& codigo, const char* modalidade, const char* leiaute) {
        linha().fieldByName("CODIGO_BANCO_MODALIDADE").setValue(codigo);
        linha().fieldByName("MODALIDADE_PAGAMENTO").setValue(std::string(modalidade));
        modal().leiaute_pagfor = leiaute;
    }

    ParPty pty;
};

TEST_F(Leitor, SettingsRowOpensThePortAtEveryShowingAndTheLampsFollow) {
    parametro(pty.caminho, 4800, 7, 2, "Par", "Nenhum");
    naTela(
        [&](int vez) {
            ASSERT_TRUE(porta().isOpen()) << vez;
            EXPECT_EQ(porta().portName().toStdString(), pty.caminho.substr(5));  // Qt names it without /dev/
            EXPECT_EQ(porta().baudRate(), 4800);
            EXPECT_EQ(porta().dataBits(), QSerialPort::Data7);
            EXPECT_EQ(porta().stopBits(), QSerialPort::TwoStop);
            EXPECT_EQ(porta().parity(), QSerialPort::EvenParity);
            EXPECT_EQ(porta().flowControl(), QSerialPort::NoFlowControl);
            // What the terminal itself keeps (a pseudo-terminal always has eight data bits and no
            // parity, whatever it is given).
            const termios t = pty.modo();
            EXPECT_EQ(cfgetispeed(&t), speed_t(B4800));
            EXPECT_TRUE(t.c_cflag & CSTOPB);
            ASSERT_EQ(modal().LampadasLeitor.size(), 16u);
            for (modalidade::Lampada* l : modal().LampadasLeitor) EXPECT_TRUE(l->ligada()) << l->objectName().toStdString();
            for (const char* r : {"lblCodBarBrd", "Label235", "Label263", "Label269", "LblCodBarSicoob",
                                  "LblCodBarCtoSicoob", "lblSafraLeitorCodBarraDesativado"})
                EXPECT_EQ(rotulo(r), "Leitor CodBar ativado") << r;
            // Settings changed between two showings are read again by the next one.
            if (vez == 0)
                host.exec("UPDATE KORVA_PCP__PARAMETRO_BALANCA SET BITS_SEGUNDOS_LEITOR = 115200");
        },
        2);
    EXPECT_TRUE(mensagens->shown().empty());
}

TEST_F(Leitor, ReadingSplitAcrossWritesReachesThePayingBanksEditorWhole) {
    parametro(pty.caminho);
    naTela([&](int) {
        ASSERT_TRUE(porta().isOpen());
        banco(237, "31", "CNAB 240");
        ui::Edit* boleto = editor("edtCodBarBradesco");
        ASSERT_TRUE(boleto);
        pty.escreve(std::string("\x02") + std::string(kBoleto).substr(0, 20));
        EXPECT_FALSE(espera([&] { return !boleto->text().isEmpty(); }, 300));  // no end yet
        pty.escreve(std::string(kBoleto).substr(20) + " \r");
        pty.escreve("\n");
        ASSERT_TRUE(espera([&] { return !boleto->text().isEmpty(); }));
        EXPECT_EQ(boleto->text().toStdString(), kBoleto);
        // Two readings in one write: the second is what stays. Longer than the editor takes from
        // the keyboard, and still whole.
        const std::string longo = std::string(kBoleto) + "0";
        pty.escreve("123\r\n" + longo + "\r\n");
        ASSERT_TRUE(espera([&] { return boleto->text().toStdString() == longo; }));
        // The same bank on its other layout: the PagFor page's editor.
        banco(237, "31", "CNAB 500");
        pty.escreve("111\r\n");
        ASSERT_TRUE(espera([&] { return editor("ed_Codigo_Barra")->text() == "111"; }));
        // Santander with taxes: its tax page has no barcode field yet, so nothing takes it, and
        // its boleto editor keeps what it had.
        banco(33, "11", "");
        editor("edtCodBarSantander")->setTextSilently("antes");
        pty.escreve("222\r\n");
        espera([] { return false; }, 300);
        EXPECT_EQ(editor("edtCodBarSantander")->text(), "antes");
        banco(33, "30", "");
        pty.escreve("333\r\n");
        ASSERT_TRUE(espera([&] { return editor("edtCodBarSantander")->text() == "333"; }));
        EXPECT_TRUE(mensagens->shown().empty());
        // A bank the reader does not serve, or none: the box, and the reading goes nowhere.
        for (const text::Variant& b : {text::Variant(104), text::Variant()}) {
            banco(b, "30", "");
            mensagens->answer(ui::mrOk, "Informe o Banco da Modalidade para Ler o Codbar!");
            pty.escreve("444\r\n");
            ASSERT_TRUE(espera([&] { return !mensagens->shown().empty(); }));
            EXPECT_EQ(mensagens->shown().back().type, ui::MsgType::Error);
            EXPECT_EQ(mensagens->shown().back().text, "Atenção!\rInforme o Banco da Modalidade para Ler o Codbar!");
            mensagens->clear();
        }
        // Without a main table nothing happens at all.
        db::Query* principal = modal().MainTable;
        modal().MainTable = nullptr;
        pty.escreve("555\r\n");
        espera([] { return false; }, 300);
        modal().MainTable = principal;
        EXPECT_TRUE(mensagens->shown().empty());
    });
}

TEST_F(Leitor, ReaderHangingUpClosesThePortAndDarkensTheLamps) {
    parametro(pty.caminho);
    naTela([&](int) {
        ASSERT_TRUE(porta().isOpen());
        EXPECT_EQ(rotulo("LblCodBarSicoob"), "Leitor CodBar ativado");
        close(pty.mestre);
        pty.mestre = -1;
        ASSERT_TRUE(espera([&] { return !porta().isOpen(); }));
        for (modalidade::Lampada* l : modal().LampadasLeitor) EXPECT_FALSE(l->ligada());
        EXPECT_EQ(rotulo("LblCodBarSicoob"), "Leitor CodBar desativado");
    });
    EXPECT_TRUE(mensagens->shown().empty());
}

TEST_F(Leitor, PortHeldByAnotherOpenerFailsEveryShowingWithTheBox) {
    parametro(pty.caminho);
    QSerialPort outro;
    outro.setPortName(QString::fromStdString(pty.caminho));
    ASSERT_TRUE(outro.open(QIODevice::ReadWrite));
    for (int i = 0; i < 2; ++i) mensagens->answer(ui::mrOk, "Problemas ao abrir conexão com o leitor de CodBar!");
    naTela(
        [&](int) {
            EXPECT_FALSE(porta().isOpen());
            EXPECT_EQ(porta().error(), QSerialPort::PermissionError);  // the lock
            EXPECT_EQ(rotulo("Label235"), "Leitor CodBar");             // never lit
        },
        2);
    ASSERT_EQ(mensagens->shown().size(), 2u);
    EXPECT_EQ(mensagens->shown()[0].text,
              "Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no cadastro de "
              "parâmetros ou no botão \"Leitor\" desta Tela!");
    EXPECT_EQ(mensagens->shown()[0].type, ui::MsgType::Error);
}

TEST_F(Leitor, NamesThatAreNoSerialDeviceAreNeverOpened) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("leitor.txt");
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("conteúdo");
    }
    // Qt itself refuses a regular file; the name is refused before it gets there.
    {
        QSerialPort direto;
        direto.setPortName(arquivo);
        EXPECT_FALSE(direto.open(QIODevice::ReadWrite));
    }
    for (const std::string& nome : {arquivo.toStdString(), std::string("leitor.txt"), std::string("/dev/pts/999999")}) {
        SCOPED_TRACE(nome);
        host.exec("DELETE FROM KORVA_PCP__PARAMETRO_BALANCA");
        parametro(nome);
        mensagens->answer(ui::mrOk, "Problemas ao abrir conexão com o leitor de CodBar!");
        naTela([&](int) { EXPECT_FALSE(porta().isOpen()); });
        EXPECT_EQ(mensagens->shown().size(), 1u);
        mensagens->clear();
    }
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("conteúdo"));
}

TEST_F(Leitor, WithoutASettingsRowNothingOpensAndNothingIsSaid) {
    // A row of another workstation and one of another company.
    host.insert("KORVA_PCP.PARAMETRO_BALANCA", {{"CODIGO_EMPRESA", 1}, {"ESTACAO", "OUTRA"}, {"PORTA_LEITOR", pty.caminho}});
    host.insert("KORVA_PCP.PARAMETRO_BALANCA", {{"CODIGO_EMPRESA", 2}, {"ESTACAO", kEstacao}, {"PORTA_LEITOR", pty.caminho}});
    naTela([&](int) {
        EXPECT_FALSE(porta().isOpen());
        EXPECT_EQ(rotulo("lblCodBarBrd"), "Leitor CodBar desativado");
        EXPECT_EQ(rotulo("Label235"), "Leitor CodBar");
    });
    EXPECT_TRUE(mensagens->shown().empty());
}

TEST_F(Leitor, LeitorButtonReopensWithTheDialogsSettingsAndStoresNothing) {
    parametro(pty.caminho, 9600, 8, 1.5, "Nenhum", "Nenhum");
    naTela([&](int) {
        ASSERT_TRUE(porta().isOpen());
        // One and a half stop bits are asked of the port, which takes them; the terminal has no
        // such mode, and the line gets one.
        EXPECT_EQ(porta().stopBits(), QSerialPort::OneAndHalfStop);
        EXPECT_FALSE(pty.modo().c_cflag & CSTOPB);
        ScriptedModal dialogo;
        dialogo.then(
            [&](ui::Form& f) {
                auto& d = static_cast<modalidade::TF_ConfiguracaoLeitor&>(f);
                // The port was closed for the dialog.
                EXPECT_FALSE(porta().isOpen());
                EXPECT_EQ(rotulo("Label235"), "Leitor CodBar desativado");
                EXPECT_EQ(d.cbPorta->currentText().toStdString(), pty.caminho);
                EXPECT_EQ(d.cbVelocidade->currentText(), "9600");
                EXPECT_EQ(d.cbBitsParada->currentText(), "1,5");
                d.cbVelocidade->setTextSilently("19200");
                d.cbParidade->setItemIndexSilently(2);
                d.B_OK->Click();
            },
            "TF_ConfiguracaoLeitor");
        // Cancelled: opened again as it was.
        dialogo.then([&](ui::Form& f) { static_cast<modalidade::TF_ConfiguracaoLeitor&>(f).B_Cancela->Click(); },
                     "TF_ConfiguracaoLeitor");
        modal().B_Leitor->Click();
        ASSERT_TRUE(porta().isOpen());
        EXPECT_EQ(porta().baudRate(), 19200);
        EXPECT_EQ(porta().parity(), QSerialPort::OddParity);
        EXPECT_EQ(rotulo("Label235"), "Leitor CodBar ativado");
        modal().B_Leitor->Click();
        EXPECT_TRUE(porta().isOpen());
        EXPECT_EQ(porta().baudRate(), 19200);
        EXPECT_EQ(dialogo.shownCount(), 2);
    });
    EXPECT_EQ(host.value("SELECT BITS_SEGUNDOS_LEITOR || '|' || PARIDADE_LEITOR FROM KORVA_PCP__PARAMETRO_BALANCA")
                  .toString(),
              "9600|Nenhum");
    EXPECT_TRUE(mensagens->shown().empty());
}

}  // namespace
