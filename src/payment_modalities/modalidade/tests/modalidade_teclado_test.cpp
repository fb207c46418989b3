// The payment-modality screen driven by the keyboard and the mouse, on the demo database: Enter in
// a boleto page's code field splits what was typed; an amount refused at the save leaves the page
// of the row's bank shown, its own amount field focused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "U_KORVA.h"
#include "platform/ui/testing/scripted.h"
#include "tela_modalidade_fixture.h"

namespace {

constexpr std::int64_t kTitulo = 1751;
constexpr std::int64_t kLinha = 31001;

class TecladoNaTela : public TelaModalidadeNaBaseDemo {
protected:
    // The row paid by `banco` (the supplier at the same bank), then the screen on it.
    void naTela(int banco, const char* modalidade, const char* tipo, const std::function<void()>& durante) {
        host.exec("UPDATE KORVA_FIN__TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = " + std::to_string(banco) +
                  ", MODALIDADE_PAGAMENTO = '" + modalidade + "', ID_TIPO_CODBAR = " + tipo +
                  ", CODIGO_BANCO_FORNECEDOR = " + std::to_string(banco) +
                  " WHERE ID_TITULO_PAGAR_MODALIDADE = " + std::to_string(kLinha));
        TelaModalidadeNaBaseDemo::naTela(kTitulo, kLinha, [&] {
            modal().activateWindow();
            QApplication::setActiveWindow(&modal());
            ASSERT_TRUE(QTest::qWaitForWindowActive(&modal()));
            durante();
        });
    }
    QWidget* w(const char* nome) { return modal().findChild<QWidget*>(nome); }
};

TEST_F(TecladoNaTela, EnterInTheCodeFieldSplitsWhatWasTypedAndMovesOn) {
    struct Caso {
        int banco;
        const char* modalidade;
        const char* tipo;
        const char* campo;
        const char* barra;
        const char* bancoDoBoleto;
        const char* nossoNumero;
    };
    const Caso casos[] = {
        {33, "31", "33001", "edtCodBarSantander", "03394170000000987659123456700000123456780101", "33",
         "0000012345678"},
        {756, "30", "33003", "EdtCodBarraSicoob", "75696133200000500001306901012345600001502001", "756", "00001502"},
        {1, "31", "3", "edtCodBarBB", "00191166300000150000000001234567000000432117", "1", "12345670000004321"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        naTela(c.banco, c.modalidade, c.tipo, [&] {
            auto* codigo = modal().findChild<QLineEdit*>(c.campo);
            ASSERT_NE(codigo, nullptr);
            FocaControle(codigo);
            ui::testkit::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), codigo);
            QTest::keyClicks(codigo, c.barra);
            EXPECT_EQ(campo("CODIGO_BANCO"), "");
            QTest::keyClick(codigo, Qt::Key_Return);
            ui::testkit::processEvents();
            EXPECT_EQ(campo("CODIGO_BANCO"), c.bancoDoBoleto);
            EXPECT_EQ(campo("NOSSO_NUMERO"), c.nossoNumero);
            // The grid shows the pieces; the Enter rule then moved on, the field's checks passed.
            ASSERT_TRUE(modal().Q_Grid.active());
            EXPECT_EQ(modal().Q_Grid.fieldByName("DESCRICAO_CAMPO").valueAt(0).toString(), "Banco");
            EXPECT_EQ(modal().Q_Grid.fieldByName("VALOR_CAMPO").valueAt(0).toString(), c.bancoDoBoleto);
            EXPECT_NE(QApplication::focusWidget(), codigo);
            EXPECT_TRUE(mensagens->shown().empty());
        });
    }
}

// The amount check names the Bradesco PagFor page's amount field; on every other bank's page the
// page stays and the focus goes to that page's own amount field, or stays where it was.
TEST_F(TecladoNaTela, AmountRefusedAtTheSaveKeepsTheBanksPageAndFocusesItsOwnAmount) {
    struct Caso {
        int banco;
        const char* leiaute;  // the bank's PagFor layout
        const char* pagina;
        const char* valor;  // the page's own amount field; "" for a page without one
    };
    const Caso casos[] = {
        {237, "CNAB 500", "TabBradesco", "DBEdit1"},
        {399, "CNAB 240", "TabHSBC", "DBEdit3"},
        {237, "CNAB 240", "TabBradescoCNAB240", ""},
        {1, "CNAB 240", "TabBrasil", ""},
        {33, "CNAB 240", "TabSantander", ""},
        {41, "CNAB 240", "tabBanrisul", ""},
        {341, "CNAB 240", "TabItau", ""},
        {356, "CNAB 240", "TabReal", ""},
        {409, "CNAB 240", "TabUnibanco", ""},
        {422, "CNAB 240", "tabSafra", ""},
        {637, "CNAB 240", "tabSofisa", ""},
        {745, "CNAB 240", "TabCitibank", ""},
        {756, "CNAB 240", "TbSSicoob", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pagina);
        host.exec(std::string("UPDATE KORVA_FIN__BANCO SET LEIAUTE_PAGFOR = '") + c.leiaute +
                  "' WHERE CODIGO_BANCO = " + std::to_string(c.banco));
        naTela(c.banco, "01", "NULL", [&] {
            auto* pagina = dynamic_cast<ui::TabSheet*>(w(c.pagina));
            ASSERT_NE(pagina, nullptr);
            ASSERT_EQ(modal().PageControl1->activePage(), pagina);
            QWidget* antes = QApplication::focusWidget();
            linhas().fieldByName("VALOR").setAsFloat(1e7);
            mensagens->answer(ui::mrOk, "O valor a pagar não pode ser maior que o valor do título!");
            QTest::mouseClick(modal().B_Grava, Qt::LeftButton);
            ui::testkit::processEvents();
            EXPECT_EQ(mensagens->shown().size(), 1u);
            EXPECT_FALSE(modal().modalFinished());
            EXPECT_EQ(modal().PageControl1->activePage(), pagina);
            EXPECT_TRUE(pagina->isVisible());
            QWidget* foco = QApplication::focusWidget();
            ASSERT_NE(foco, nullptr);
            EXPECT_TRUE(foco->isVisible()) << foco->objectName().toStdString();
            if (*c.valor) EXPECT_EQ(foco, w(c.valor));
            else EXPECT_EQ(foco, antes);
            mensagens->clear();
        });
    }
}

}  // namespace
