// The boleto pages of the payment-modality screen on the demo database: a code split into the
// row by the demo's barcode types, the code fields' checks, the boleto-field grid and what goes
// back from it, and the bank's default barcode type.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>
#include <set>
#include <string>

#include "payment_modalities/modalidade/modalidade_boleto.h"
#include "payment_modalities/regras/boleto_regras.h"
#include "platform/db/errors.h"
#include "platform/ui/testing/scripted.h"
#include "tela_modalidade_fixture.h"

namespace {

using ui::testkit::ScriptedModal;

constexpr std::int64_t kTitulo = 1751;
constexpr std::int64_t kLinha = 31001;

// Boletos worked out by hand (see boleto_regras_test.cpp): Banco do Brasil with the 7-digit
// agreement 1234567, R$ 150,00; Santander, beneficiary 1234567, R$ 987,65.
const std::string kBarraBB = "00191166300000150000000001234567000000432117";
const std::string kLinhaBB = "00190000090123456700400004321170116630000015000";
const std::string kBarraSantander = "03394170000000987659123456700000123456780101";
const std::string kLinhaSantander = "03399123475670000012034567801013417000000098765";

class BoletoNaTela : public TelaModalidadeNaBaseDemo {
protected:
    // The row paid by `banco` with that modality and barcode type, then the screen on it.
    void naTela(int banco, const char* modalidade, const char* tipo, const std::function<void()>& durante) {
        host.exec("UPDATE KORVA_FIN__TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = " + std::to_string(banco) +
                  ", MODALIDADE_PAGAMENTO = '" + modalidade + "', ID_TIPO_CODBAR = " + tipo +
                  ", CODIGO_BANCO_FORNECEDOR = " + std::to_string(banco) +
                  " WHERE ID_TITULO_PAGAR_MODALIDADE = " + std::to_string(kLinha));
        TelaModalidadeNaBaseDemo::naTela(kTitulo, kLinha, durante);
    }
    QLineEdit* codigo(const char* nome) { return modal().findChild<QLineEdit*>(nome); }
    ui::RadioGroup* leiaute(const char* nome) {
        return dynamic_cast<ui::RadioGroup*>(modal().findChild<QWidget*>(nome));
    }
    // The text in the code field and the layout chosen, as the user leaves them.
    QLineEdit* digita(const char* campoNome, const char* leiauteNome, int indice, const std::string& texto) {
        QLineEdit* c = codigo(campoNome);
        EXPECT_NE(c, nullptr) << campoNome;
        leiaute(leiauteNome)->setItemIndexSilently(indice);
        c->setText(QString::fromStdString(texto));
        return c;
    }
    // The code field's Enter handler (the key itself, through the window: modalidade_teclado_test.cpp).
    void enter(QLineEdit* c) {
        int k = ui::VK_RETURN;
        modal().CodigoBoletoKeyDown(c, k, Qt::NoModifier);
    }
    std::vector<std::string> grade(const char* coluna) {
        std::vector<std::string> r;
        db::Query& g = modal().Q_Grid;
        if (!g.active()) return r;
        for (int i = 0; i < g.rowCount(); ++i) r.push_back(g.fieldByName(coluna).valueAt(i).toString());
        return r;
    }
};

TEST_F(BoletoNaTela, TypeableLineSplitsOnLeavingAndBarcodeOnlyOnEnter) {
    naTela(1, "31", "3", [&] {
        // The line: leaving the field splits it by the typeable-line positions of type 3.
        QLineEdit* c = digita("edtCodBarBB", "rgTipoLayoutBB", boleto::kLinhaDigitavel, kLinhaBB);
        modal().CodigoBoletoExit(c);
        EXPECT_EQ(campo("NOSSO_NUMERO"), "12345670000004321");
        EXPECT_EQ(campo("CARTEIRA"), "17");
        EXPECT_EQ(linhas().fieldByName("VALOR_DOCUMENTO").asFloat(), 150);
        EXPECT_EQ(campo("FATOR_VENCIMENTO"), "1663");
        EXPECT_EQ(campo("DIGITO_CODIGO_BARRA"), "1");
        // The grid: the line's pairs by their smallest order, "Nosso Número" once.
        EXPECT_EQ(grade("DESCRICAO_CAMPO"),
                  (std::vector<std::string>{"Banco", "Moeda", "Nosso Número", "Carteira", "Dígito Verificador",
                                            "Fator Vencimento", "Valor"}));
        EXPECT_EQ(grade("VALOR_CAMPO"),
                  (std::vector<std::string>{"1", "9", "12345670000004321", "17", "1", "1663", "150"}));
        // A barcode: leaving checks it and splits nothing; Enter splits it.
        linhas().fieldByName("NOSSO_NUMERO").clear();
        c = digita("edtCodBarBB", "rgTipoLayoutBB", boleto::kCodigoBarra, kBarraBB);
        modal().CodigoBoletoExit(c);
        EXPECT_EQ(campo("NOSSO_NUMERO"), "");
        enter(c);
        EXPECT_EQ(campo("NOSSO_NUMERO"), "12345670000004321");
        EXPECT_EQ(grade("DESCRICAO_CAMPO").front(), "Banco");
        EXPECT_EQ(grade("DESCRICAO_CAMPO").size(), 8u);  // Convênio and its complement: two rows
    });
}

TEST_F(BoletoNaTela, EachBanksDemoTypeSplitsItsBoletoAlikeByBarcodeAndByLine) {
    struct Caso {
        int banco;
        const char* tipo;
        const char* pagfor;  // the paying bank's layout
        const char* campo;
        const char* leiaute;
        std::string barra, linha;
        const char* nossoNumero;
        const char* carteira;
        double valor;
    };
    const Caso casos[] = {
        {1, "3", "CNAB 240", "edtCodBarBB", "rgTipoLayoutBB", kBarraBB, kLinhaBB, "12345670000004321", "17", 150},
        {33, "33001", "CNAB 240", "edtCodBarSantander", "rgTipoLayoutSantander", kBarraSantander, kLinhaSantander,
         "0000012345678", "101", 987.65},
        {341, "33002", "CNAB 240", "edtCodBarItau", "rgTipoLayoutItau", "34191180000001200001091234567800057123457000",
         "34191091233456780005671234570001118000000120000", "12345678", "109", 1200},
        {237, "1", "CNAB 240", "edtCodBarBradesco", "rgTipoLayoutBradesco",
         "23798150000002500751234090001234567800987650", "23791234059000123456778009876505815000000250075",
         "00012345678", "09", 2500.75},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco);
        naTela(c.banco, "01", c.tipo, [&] {
            modal().leiaute_pagfor = c.pagfor;
            for (int leiauteIndice : {boleto::kCodigoBarra, boleto::kLinhaDigitavel}) {
                SCOPED_TRACE(leiauteIndice);
                for (const char* coluna : {"NOSSO_NUMERO", "CARTEIRA", "VALOR_DOCUMENTO", "FATOR_VENCIMENTO"})
                    linhas().fieldByName(coluna).clear();
                QLineEdit* f = digita(c.campo, c.leiaute, leiauteIndice,
                                      leiauteIndice == boleto::kCodigoBarra ? c.barra : c.linha);
                enter(f);
                EXPECT_EQ(campo("NOSSO_NUMERO"), c.nossoNumero);
                EXPECT_EQ(campo("CARTEIRA"), c.carteira);
                EXPECT_DOUBLE_EQ(linhas().fieldByName("VALOR_DOCUMENTO").asFloat(), c.valor);
                EXPECT_EQ(campo("FATOR_VENCIMENTO"), c.linha.substr(33, 4));
                // The grid lists the positions of the layout chosen.
                const std::string tipoLeiaute = std::to_string(leiauteIndice);
                EXPECT_EQ(std::to_string(modal().Q_Grid.recordCount()),
                          sql(std::string("SELECT COUNT(*) FROM (SELECT DISTINCT DESCRICAO, NOME_CAMPO FROM "
                                          "KORVA_FIN__CONFIG_BOLETO WHERE ID_TIPO_CODBAR = ") +
                              c.tipo + " AND TIPO = " + tipoLeiaute + ")"));
            }
        });
    }
}

TEST_F(BoletoNaTela, FailedCheckKeepsTheUserInTheFieldAndSplitsNothing) {
    naTela(409, "31", "3", [&] {
        std::string errado = kBarraBB;
        errado[4] = '2';
        QLineEdit* c = digita("edtCodBarUnb", "rgTipoLayoutUnb", boleto::kCodigoBarra, errado);
        modal().TabUnibanco->Subpaginas->setActivePage(modal().TabUnibanco->aba("TabDupBancariaUnb"));
        modal().activateWindow();
        c->setFocus();
        ui::testkit::processEvents();
        ASSERT_TRUE(c->hasFocus());
        mensagens->answer(ui::mrOk, "Atenção! Código de Barra Incorreto!");
        EXPECT_THROW(ui::SetFocus(modal().DBEdit2), db::Abort);  // the leave is refused
        ui::testkit::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), c);
        EXPECT_EQ(mensagens->texts(), QStringList{QString::fromStdString(boleto::MensagemBarraIncorreta())});
        // A line with a wrong digit, "Linha Digitável" chosen: refused with its message, not split.
        std::string linha = kLinhaBB;
        linha[44] = '1';
        c = digita("edtCodBarUnb", "rgTipoLayoutUnb", boleto::kLinhaDigitavel, linha);
        mensagens->answer(ui::mrOk, "Dac´s da Linha Digitável não conferem!");
        EXPECT_THROW(modal().CodigoBoletoExit(c), db::Abort);
        EXPECT_EQ(campo("NOSSO_NUMERO"), "");
        // Another modality is not checked, but the line is split all the same.
        linhas().fieldByName("MODALIDADE_PAGAMENTO").setValue("01");
        c = digita("edtCodBarUnb", "rgTipoLayoutUnb", boleto::kLinhaDigitavel, kLinhaBB);
        modal().CodigoBoletoExit(c);
        EXPECT_EQ(campo("NOSSO_NUMERO"), "12345670000004321");
    });
}

TEST_F(BoletoNaTela, WithoutASupplierBankLeavingTheCodeWarnsWhateverTheModality) {
    // Sicoob's own boleto, worked out in boleto_sicoob_setup.sql; split by type 33003 whatever the
    // page, since the grid and the split do not look at the bank.
    const std::string barra = "75696133200000500001306901012345600001502001";
    const std::string linha = "75691306980101234560700015020019613320000050000";
    std::string errada = linha;
    errada[13] = '7';  // the second field's digit no longer matches
    const char* const kDac = "Dac´s da Linha Digitável não conferem!";
    struct Caso {
        int banco;
        const char* modalidade;  // "" stays null in the row
        int leiaute;
        std::string codigo;
        bool alcancavel;     // the modality lays the boleto sub-page out: the user can be in the field
        const char* recusa;  // once the bank is in, the check's message (nullptr: it passes)
    };
    // clang-format off
    const Caso casos[] = {
        {756, "30", boleto::kLinhaDigitavel, linha, true, nullptr},
        {756, "31", boleto::kCodigoBarra, barra, true, nullptr},
        {756, "31", boleto::kLinhaDigitavel, errada, true, kDac},  // the bank is asked for first
        // Modalities that lay another sub-page out: the exit asks all the same.
        {756, "01", boleto::kLinhaDigitavel, linha, false, nullptr},
        {756, "3", boleto::kLinhaDigitavel, errada, false, nullptr},  // inside "30, 31", no code of it
        {756, "", boleto::kLinhaDigitavel, linha, false, nullptr},
        {422, "COB", boleto::kLinhaDigitavel, linha, true, nullptr},
        {637, "31", boleto::kCodigoBarra, barra, true, nullptr},
        {41, "30", boleto::kLinhaDigitavel, errada, true, kDac},
    };
    // clang-format on
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.banco) + " '" + c.modalidade + "' " + c.codigo);
        const modalidade::PaginaBoleto* p = modalidade::PaginaBoletoDoBanco(c.banco, "");
        ASSERT_TRUE(p && *p->bancoFornecedor);
        naTela(c.banco, c.modalidade, "33003", [&] {
            const std::size_t antes = mensagens->shown().size();
            QLineEdit* f = digita(p->codigo, p->leiaute, c.leiaute, c.codigo);
            QWidget* banco = modal().findChild<QWidget*>(p->bancoFornecedor);
            ASSERT_NE(banco, nullptr);
            if (c.alcancavel) {
                // The user in the code field (the paying bank's exit, which sets the supplier bank,
                // is past), then the supplier bank emptied.
                for (QWidget* x = f; x; x = x->parentWidget())
                    if (auto* t = dynamic_cast<ui::TabSheet*>(x)) t->pageControl()->setActivePage(t);
                modal().activateWindow();
                ui::SetFocus(f);
                ui::testkit::processEvents();
                ASSERT_TRUE(f->hasFocus());
            }
            linhas().fieldByName("CODIGO_BANCO_FORNECEDOR").clear();
            mensagens->answer(ui::mrOk, "Informe o banco do fornecedor/pagamento para continuar!");
            if (c.alcancavel) {
                EXPECT_THROW(ui::SetFocus(modal().DBEdit2), db::Abort);  // the leave refused
                ui::testkit::processEvents();
                EXPECT_EQ(QApplication::focusWidget(), banco);
            } else {
                EXPECT_THROW(modal().CodigoBoletoExit(f), db::Abort);
            }
            ASSERT_EQ(mensagens->shown().size(), antes + 1);  // the bank asked for, the code not checked
            EXPECT_EQ(mensagens->shown().back().caption.toStdString(), ".:: Advertência ::.");
            EXPECT_EQ(campo("NOSSO_NUMERO"), "");
            // With the bank the same exit goes on: the check, then a line is split, a barcode
            // waits for Enter.
            linhas().fieldByName("CODIGO_BANCO_FORNECEDOR").setAsFloat(c.banco);
            if (c.recusa) {
                mensagens->answer(ui::mrOk, c.recusa);
                EXPECT_THROW(modal().CodigoBoletoExit(f), db::Abort);
                EXPECT_EQ(campo("NOSSO_NUMERO"), "");
            } else {
                EXPECT_NO_THROW(modal().CodigoBoletoExit(f));
                EXPECT_EQ(campo("NOSSO_NUMERO"), c.leiaute == boleto::kLinhaDigitavel ? "00001502" : "");
            }
            // No code, no bank: nothing to ask for.
            const std::size_t depois = mensagens->shown().size();
            linhas().fieldByName("CODIGO_BANCO_FORNECEDOR").clear();
            f->clear();
            EXPECT_NO_THROW(modal().CodigoBoletoExit(f));
            EXPECT_EQ(mensagens->shown().size(), depois);
        });
    }
}

TEST_F(BoletoNaTela, SantanderLineStoresItsBarcode) {
    naTela(33, "31", "33001", [&] {
        QLineEdit* c = digita("edtCodBarSantander", "rgTipoLayoutSantander", boleto::kLinhaDigitavel, kLinhaSantander);
        modal().CodigoBoletoExit(c);
        EXPECT_EQ(campo("CODIGO_BARRA_BOLETO"), kBarraSantander);
        EXPECT_EQ(campo("NOSSO_NUMERO"), "0000012345678");
        EXPECT_EQ(campo("CARTEIRA"), "101");
        EXPECT_DOUBLE_EQ(linhas().fieldByName("VALOR_DOCUMENTO").asFloat(), 987.65);
        // A barcode as it is.
        linhas().fieldByName("CODIGO_BARRA_BOLETO").clear();
        c = digita("edtCodBarSantander", "rgTipoLayoutSantander", boleto::kCodigoBarra, kBarraSantander);
        modal().CodigoBoletoExit(c);
        EXPECT_EQ(campo("CODIGO_BARRA_BOLETO"), kBarraSantander);
    });
}

TEST_F(BoletoNaTela, CodeFieldTakesFortySevenTypedCharactersButKeepsALongerReading) {
    naTela(1, "31", "3", [&] {
        QLineEdit* c = codigo("edtCodBarBB");
        c->setFocus();
        ui::testkit::processEvents();
        for (int i = 0; i < 50; ++i) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
            QApplication::sendEvent(c, &press);
        }
        EXPECT_EQ(c->text().size(), 47);
        // A reading put in by code stays whole, and its check refuses it.
        const QString leitura = QString::fromStdString(kLinhaBB) + QStringLiteral("123");
        c->setText(leitura);
        EXPECT_EQ(c->text(), leitura);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QApplication::sendEvent(c, &press);
        EXPECT_EQ(c->text(), leitura);  // nothing more typed into it
        leiaute("rgTipoLayoutBB")->setItemIndexSilently(boleto::kLinhaDigitavel);
        mensagens->answer(ui::mrOk, "Quantidade de dígitos da Linha Digitável Incorreta!");
        EXPECT_THROW(modal().CodigoBoletoExit(c), db::Abort);
        EXPECT_EQ(campo("NOSSO_NUMERO"), "");
    });
}

TEST_F(BoletoNaTela, CodeTooShortForThePositionsNamesBothLengthsAndLeavesTheRow) {
    naTela(1, "01", "3", [&] {
        linhas().fieldByName("NOSSO_NUMERO").setValue("antes");
        QLineEdit* c = digita("edtCodBarBB", "rgTipoLayoutBB", boleto::kCodigoBarra, kBarraBB.substr(0, 43));
        mensagens->answer(ui::mrOk, "vão até a posição 44 e o código de barras informado possui apenas 43 posições.");
        EXPECT_THROW(enter(c), db::Abort);
        EXPECT_EQ(campo("NOSSO_NUMERO"), "antes");
        EXPECT_EQ(grade("VALOR_CAMPO").size(), 8u);  // rebuilt all the same
    });
}

TEST_F(BoletoNaTela, BadPositionOrPieceLeavesTheRowAsItWasAndStillRebuildsTheGrid) {
    struct Caso {
        const char* nome;
        const char* configuracao;  // one more barcode position of type 3
        std::string codigo;
    };
    const Caso casos[] = {
        {"no such column", "(37001, 3, NULL, 9, 'Nada', 'COLUNA_NENHUMA', 1, 3, 0)", kBarraBB},
        {"the paying bank", "(37001, 3, NULL, 9, 'Banco', 'CODIGO_BANCO_MODALIDADE', 1, 3, 0)", kBarraBB},
        {"a letter in the value", "(37001, 3, NULL, 9, 'Moeda', 'MOEDA', 4, 1, 0)",
         kBarraBB.substr(0, 12) + "X" + kBarraBB.substr(13)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        host.exec("DELETE FROM KORVA_FIN__CONFIG_BOLETO WHERE SEQUENCIAL_CONFIG_BOLETO = 37001");
        host.exec(std::string("INSERT INTO KORVA_FIN__CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, "
                              "CODIGO_BANCO, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) VALUES ") +
                  c.configuracao);
        naTela(1, "01", "3", [&] {
            linhas().fieldByName("NOSSO_NUMERO").setValue("antes");
            linhas().fieldByName("VALOR_DOCUMENTO").setAsFloat(7);
            modal().Q_Grid.close();
            QLineEdit* f = digita("edtCodBarBB", "rgTipoLayoutBB", boleto::kCodigoBarra, c.codigo);
            EXPECT_THROW(modal().SetarCodBarraBoleto(), std::exception);
            EXPECT_EQ(campo("NOSSO_NUMERO"), "antes");
            EXPECT_EQ(linhas().fieldByName("VALOR_DOCUMENTO").asFloat(), 7);
            EXPECT_EQ(campo("CODIGO_BANCO_MODALIDADE"), "1");
            EXPECT_TRUE(modal().Q_Grid.active());
            (void)f;
        });
    }
}

TEST_F(BoletoNaTela, GridGivesBackOnlyWhatTheUserChanged) {
    // A date column in the grid, and the barcode itself for the Santander type.
    host.exec(
        "INSERT INTO KORVA_FIN__CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM, "
        "DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) VALUES "
        "(37001, 33001, NULL, 9, 'Vencimento', 'DATA_VENCIMENTO_BOLETO', 1, 1, 0), "
        "(37002, 33001, NULL, 10, 'Código de Barras', 'CODIGO_BARRA_BOLETO', 1, 44, 0)");
    host.exec(
        "UPDATE KORVA_FIN__TITULO_PAGAR_MODALIDADE SET NOSSO_NUMERO = NULL, CARTEIRA = NULL, MOEDA = NULL, "
        "DATA_VENCIMENTO_BOLETO = NULL, CODIGO_BARRA_BOLETO = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 31001");
    naTela(33, "31", "33001", [&] {
        leiaute("rgTipoLayoutSantander")->setItemIndexSilently(boleto::kCodigoBarra);
        modal().MontaGridCamposBoleto();
        db::Query& g = modal().Q_Grid;
        ASSERT_TRUE(g.locate("NOME_CAMPO", text::Variant("CODIGO_BARRA_BOLETO")));
        EXPECT_EQ(g.fieldByName("VALOR_CAMPO").asString(), " ");
        // The barcode typed since the grid was built stays.
        QLineEdit* c = digita("edtCodBarSantander", "rgTipoLayoutSantander", boleto::kCodigoBarra, kBarraSantander);
        modal().CodigoBoletoExit(c);
        modal().SetaValorCampoBoleto(true);
        EXPECT_EQ(campo("CODIGO_BARRA_BOLETO"), kBarraSantander);
        // Untouched " " and "0" leave their columns null.
        EXPECT_TRUE(linhas().fieldByName("NOSSO_NUMERO").isNull());
        EXPECT_TRUE(linhas().fieldByName("MOEDA").isNull());
        EXPECT_TRUE(linhas().fieldByName("DATA_VENCIMENTO_BOLETO").isNull());
        // Changed: on leaving the value field, on moving in the grid, before the post.
        auto muda = [&](const char* coluna, const char* valor) {
            ASSERT_TRUE(g.locate("NOME_CAMPO", text::Variant(coluna)));
            g.edit();
            g.fieldByName("VALOR_CAMPO").setAsString(valor);
        };
        muda("CARTEIRA", "102");
        dynamic_cast<ui::DBEdit*>(modal().findChild<QWidget*>("dbeCampoBoletoSantander"))->OnExit(nullptr);
        EXPECT_EQ(campo("CARTEIRA"), "102");
        muda("NOSSO_NUMERO", "777");
        g.first();
        EXPECT_EQ(campo("NOSSO_NUMERO"), "777");
        muda("DATA_VENCIMENTO_BOLETO", "17/12/2026");
        muda("MOEDA", "9");  // moving on wrote the date
        EXPECT_EQ(linhas().fieldByName("DATA_VENCIMENTO_BOLETO").asString(), "17/12/2026");
        muda("CARTEIRA", " ");  // a blank clears
        EXPECT_NO_THROW(modal().Grava());
        const std::string onde = " FROM KORVA_FIN__TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = 31001";
        EXPECT_EQ(host.value("SELECT MOEDA" + onde).toDouble(), 9);
        EXPECT_EQ(sql("SELECT coalesce(CARTEIRA, 'null')" + onde), "null");
        EXPECT_EQ(sql("SELECT NOSSO_NUMERO" + onde), "777");
        EXPECT_EQ(sql("SELECT CODIGO_BARRA_BOLETO" + onde), kBarraSantander);
    });
}

TEST_F(BoletoNaTela, BankWithoutABoletoPageAndEmptyCodesChangeNothing) {
    naTela(104, "01", "3", [&] {
        modal().Q_Grid.setSql("SELECT 'a' DESCRICAO_CAMPO, 'b' VALOR_CAMPO, 'c' NOME_CAMPO FROM DUAL");
        modal().Q_Grid.open();
        codigo("edtCodBarBB")->setText(QString::fromStdString(kBarraBB));
        modal().SetarCodBarraBoleto();
        modal().MontaGridCamposBoleto();
        EXPECT_EQ(grade("VALOR_CAMPO"), std::vector<std::string>{"b"});
        EXPECT_EQ(campo("NOSSO_NUMERO"), "");
        // On Banco do Brasil, "!" and an empty field.
        linhas().fieldByName("CODIGO_BANCO_MODALIDADE").setAsFloat(1);
        for (const char* t : {"!", ""}) {
            QLineEdit* c = digita("edtCodBarBB", "rgTipoLayoutBB", boleto::kCodigoBarra, t);
            enter(c);
            modal().CodigoBoletoExit(c);
            EXPECT_EQ(grade("VALOR_CAMPO"), std::vector<std::string>{"b"});
            EXPECT_EQ(campo("NOSSO_NUMERO"), "");
        }
    });
}

TEST_F(BoletoNaTela, BradescoPicksItsPageByTheLayoutAndCitibankTrimsOnEnter) {
    naTela(237, "01", "1", [&] {
        modal().leiaute_pagfor = "CNAB 240";
        EXPECT_STREQ(modal().PaginaBoletoDaLinha()->codigo, "edtCodBarBradesco");
        modal().leiaute_pagfor = "PAGFOR";
        EXPECT_STREQ(modal().PaginaBoletoDaLinha()->codigo, "ed_Codigo_Barra");
        // Bradesco's type 1 takes the bank, the value and its wallet from the barcode.
        QLineEdit* c = digita("ed_Codigo_Barra", "rg_Linha_Barra", boleto::kCodigoBarra,
                              "23798150000002500751234090001234567800987650");
        enter(c);
        EXPECT_EQ(campo("CARTEIRA"), "09");
        EXPECT_EQ(campo("NOSSO_NUMERO"), "00012345678");
        EXPECT_DOUBLE_EQ(linhas().fieldByName("VALOR_DOCUMENTO").asFloat(), 2500.75);
        // Citibank: blanks alone are no code.
        linhas().fieldByName("CODIGO_BANCO_MODALIDADE").setAsFloat(745);
        modal().Q_Grid.close();
        c = digita("edtCodBarCtb", "rgTipoLayoutCtb", boleto::kCodigoBarra, "   ");
        enter(c);
        EXPECT_FALSE(modal().Q_Grid.active());
    });
}

TEST_F(BoletoNaTela, DefaultBarcodeTypeOfABank) {
    naTela(1, "01", "3", [&] {
        EXPECT_EQ(modal().TipoCodBarPadrao(237), 1);
        EXPECT_EQ(modal().TipoCodBarPadrao(1), 3);
        EXPECT_EQ(modal().TipoCodBarPadrao(756), 33003);
        EXPECT_EQ(modal().TipoCodBarPadrao(104), 0);
        host.exec("UPDATE KORVA_FIN__TIPO_CODBAR SET CODIGO_BARRA_PADRAO = 0 WHERE ID_TIPO_CODBAR = 33003");
        EXPECT_EQ(modal().TipoCodBarPadrao(756), 0);
    });
}

TEST(PaginasBoleto, EachPayingBankHasOnePageAndEveryNameOnce) {
    std::set<std::string> nomes;
    for (const modalidade::PaginaBoleto& p : modalidade::PaginasBoleto()) {
        for (const char* n : {p.codigo, p.leiaute, p.campoGrade}) EXPECT_TRUE(nomes.insert(n).second) << n;
        EXPECT_EQ(modalidade::PaginaBoletoDoBanco(p.banco, p.cnab240 == 1 ? "CNAB 240" : "PAGFOR"), &p);
    }
    EXPECT_EQ(modalidade::PaginaBoletoDoBanco(104, "CNAB 240"), nullptr);
}

}  // namespace
