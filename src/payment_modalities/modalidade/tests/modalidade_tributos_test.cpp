// The tax and utility pages of the payment-modality screen on the demo database: a collection code
// typed as its barcode or as its four blocks, what reaches the row and when, refused codes and
// blocks that leave the row as it was, where the focus goes, which fields may be typed in, and
// the clear buttons. Every page of the tax pages' table whose controls the screen holds is run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <array>
#include <functional>
#include <string>

#include "U_RotinasBancarias.h"
#include "payment_modalities/regras/arrecadacao_regras.h"
#include "payment_modalities/regras/paginas_tributos.h"
#include "platform/db/errors.h"
#include "tela_modalidade_fixture.h"

namespace {

using modalidade::PaginaTributos;

constexpr std::int64_t kTitulo = 1751;
constexpr std::int64_t kLinha = 31001;
constexpr double kEmissao = 45000;    // 15/03/2023
constexpr double k31Out2024 = 45596;  // the due date of kCodigo

// Codes worked out by hand in arrecadacao_regras_test.cpp. Kind 8 (modulo 11), segment 6, R$
// 987,65, due 31/10/2024; its blocks with their digits.
const std::string kCodigo = "86890000009876512345678202410310000000000123";
const std::array<std::string, 4> kBlocos = {"868900000090", "876512345679", "820241031007", "000000001236"};
// Kind 6 (modulo 10), segment 2, R$ 123,46, due 15/03/2024.
const std::string kOutro = "82690000001234600972024031512345678901234567";
const std::array<std::string, 4> kBlocosOutro = {"826900000017", "234600972025", "403151234560", "789012345672"};

std::string junta(const std::array<std::string, 4>& b) { return b[0] + b[1] + b[2] + b[3]; }

class TributosNaTela : public TelaModalidadeNaBaseDemo {
protected:
    // The row paid by `banco` with modality "11", its code columns empty and its amounts 10.
    void naTela(long long banco, const std::function<void()>& durante, const char* codigoGravado = nullptr) {
        host.exec("UPDATE KORVA_FIN__TITULO_PAGAR SET DATA_EMISSAO = " + std::to_string(kEmissao) +
                  " WHERE SEQUENCIAL_TITULO_PAGAR = " + std::to_string(kTitulo));
        host.exec("UPDATE KORVA_FIN__TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = " + std::to_string(banco) +
                  ", MODALIDADE_PAGAMENTO = '11', DESCRICAO_MODALIDADE = 'Pagamento de Contas e Tributos com Código "
                  "de Barras', VALOR = 10, VALOR_DOCUMENTO = 10, CODIGO_BARRA_BOLETO = " +
                  (codigoGravado ? "'" + std::string(codigoGravado) + "'" : std::string("NULL")) +
                  ", LINHA_DIGITAVEL_BOLETO = NULL, DATA_VENCIMENTO_BOLETO = NULL "
                  "WHERE ID_TITULO_PAGAR_MODALIDADE = " +
                  std::to_string(kLinha));
        TelaModalidadeNaBaseDemo::naTela(kTitulo, kLinha, durante);
    }
    // Each page of the table that the screen holds, with the row paid by its bank.
    void emCadaPagina(const std::function<void(const PaginaTributos&)>& f, const char* codigoGravado = nullptr) {
        int paginas = 0;
        for (const PaginaTributos& p : modalidade::PaginasTributos()) {
            SCOPED_TRACE(p.banco);
            naTela(
                p.banco,
                [&] {
                    if (!modal().findChild<ui::DBEdit*>(p.blocos[3])) return;
                    ++paginas;
                    mensagens->clear();
                    f(p);
                },
                codigoGravado);
        }
        EXPECT_GE(paginas, 1);  // Santander's at least
    }

    ui::DBEdit* e(const char* nome) {
        auto* c = modal().findChild<ui::DBEdit*>(nome);
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    // The page shown with its sub-page, the layout chosen as a click chooses it.
    void mostra(const PaginaTributos& p, int leiaute) {
        for (QWidget* w = modal().findChild<QWidget*>(p.subpagina); w; w = w->parentWidget())
            if (auto* t = dynamic_cast<ui::TabSheet*>(w)) {
                t->setTabVisible(true);
                t->pageControl()->setActivePage(t);
            }
        modal().activateWindow();
        auto* rg = dynamic_cast<ui::RadioGroup*>(modal().findChild<QWidget*>(p.leiaute));
        ASSERT_NE(rg, nullptr);
        rg->setItemIndexSilently(leiaute);
        rg->OnClick(rg);
        ui::testkit::processEvents();
    }
    // The user enters the field, types the text and leaves it (the field writes its column first).
    void digita(const char* nome, const std::string& texto) {
        ui::DBEdit* c = e(nome);
        if (c->OnEnter) c->OnEnter(c);
        c->setText(QString::fromStdString(texto));
        c->link().setModified();
        c->updateRecord();
        c->OnExit(c);
    }
    double dia(const char* c) {
        const db::Field& f = linhas().fieldByName(c);
        return f.isNull() ? 0 : f.asDateTime().days;
    }
    bool somenteLeitura(const char* nome) { return e(nome)->isReadOnly(); }
};

TEST_F(TributosNaTela, BlocksWriteNothingUntilTheFourthCompletesTheCodeThenEverythingAtOnce) {
    emCadaPagina([&](const PaginaTributos& p) {
        mostra(p, 1);
        EXPECT_TRUE(somenteLeitura(p.codigo));
        for (const char* b : p.blocos) EXPECT_FALSE(somenteLeitura(b));
        EXPECT_TRUE(somenteLeitura(p.valor));
        for (int i = 0; i < 3; ++i) {
            digita(p.blocos[i], kBlocos[i]);
            EXPECT_EQ(campo(i == 0   ? "LINHA_DIGITAVEL_BLOCO1"
                            : i == 1 ? "LINHA_DIGITAVEL_BLOCO2"
                                     : "LINHA_DIGITAVEL_BLOCO3"),
                      kBlocos[i]);
            EXPECT_EQ(campo("CODIGO_BARRA_BOLETO"), "");
            EXPECT_EQ(campo("LINHA_DIGITAVEL_BOLETO"), "");
            EXPECT_EQ(campo("VALOR"), "10");
            EXPECT_EQ(dia("DATA_VENCIMENTO_BOLETO"), 0);
        }
        digita(p.blocos[3], kBlocos[3]);
        EXPECT_EQ(campo("CODIGO_BARRA_BOLETO"), kCodigo);
        EXPECT_EQ(campo("LINHA_DIGITAVEL_BOLETO"), junta(kBlocos));
        EXPECT_EQ(campo("LINHA_DIGITAVEL_BLOCO4"), kBlocos[3]);
        EXPECT_DOUBLE_EQ(linhas().fieldByName("VALOR").asFloat(), 987.65);
        // Only Santander's amount goes to the document's value too.
        EXPECT_DOUBLE_EQ(linhas().fieldByName("VALOR_DOCUMENTO").asFloat(), p.valorDocumento ? 987.65 : 10);
        EXPECT_EQ(dia("DATA_VENCIMENTO_BOLETO"), k31Out2024);
        EXPECT_TRUE(somenteLeitura(p.vencimento));

        // Typed as a barcode: the blocks, the line and the amount follow; a code whose date lies
        // before the title's emission leaves the due date as it was, and its field open.
        mostra(p, 0);
        EXPECT_FALSE(somenteLeitura(p.codigo));
        modal().Linhas.Titulo.LinhaTitulo()->fieldByName("DATA_EMISSAO").setValue(text::DateTime{k31Out2024 - 200});
        digita(p.codigo, kOutro);  // due 15/03/2024, before the emission
        EXPECT_EQ(campo("CODIGO_BARRA_BOLETO"), kOutro);
        EXPECT_EQ(campo("LINHA_DIGITAVEL_BOLETO"), junta(kBlocosOutro));
        EXPECT_EQ(campo("LINHA_DIGITAVEL_BLOCO2"), kBlocosOutro[1]);
        EXPECT_DOUBLE_EQ(linhas().fieldByName("VALOR").asFloat(), 123.46);
        EXPECT_EQ(dia("DATA_VENCIMENTO_BOLETO"), k31Out2024);
        EXPECT_FALSE(somenteLeitura(p.vencimento));
        EXPECT_TRUE(somenteLeitura(p.valor));

        // Kind 9 carries a reference quantity, no amount: the amounts stay and the field opens.
        linhas().fieldByName("VALOR").setAsFloat(50);
        linhas().fieldByName("VALOR_DOCUMENTO").setAsFloat(50);
        digita(p.codigo, "85950000000015001232025010100000000000000042");
        EXPECT_EQ(campo("VALOR"), "50");
        EXPECT_EQ(campo("VALOR_DOCUMENTO"), "50");
        EXPECT_FALSE(somenteLeitura(p.valor));
    });
}

TEST_F(TributosNaTela, RefusedCodeOrBlockLeavesTheRowAsItWasAndTheTypedTextInItsField) {
    emCadaPagina([&](const PaginaTributos& p) {
        mostra(p, 0);
        digita(p.codigo, kCodigo);
        auto linhaIntacta = [&] {
            EXPECT_EQ(campo("CODIGO_BARRA_BOLETO"), kCodigo);
            EXPECT_EQ(campo("LINHA_DIGITAVEL_BOLETO"), junta(kBlocos));
            EXPECT_EQ(campo("LINHA_DIGITAVEL_BLOCO2"), kBlocos[1]);
            EXPECT_DOUBLE_EQ(linhas().fieldByName("VALOR").asFloat(), 987.65);
        };
        std::string ponto = kOutro, digito = kOutro;
        ponto[10] = '.';
        digito[3] = '0';
        const struct {
            std::string codigo;
            const char* mensagem;
        } codigos[] = {
            {kOutro.substr(0, 43), modalidade::kMsgQuantidadeDigitosCodBar},
            {kOutro + "1", modalidade::kMsgQuantidadeDigitosCodBar},
            {ponto, modalidade::kMsgQuantidadeDigitosCodBar},
            {"00191166300000150000000001234567000000432117", modalidade::kMsgNaoEhContasTributos},  // a boleto
            {digito, modalidade::kMsgDVCodBar},
        };
        for (const auto& c : codigos) {
            SCOPED_TRACE(c.codigo);
            mensagens->answer(ui::mrOk, QString::fromUtf8(c.mensagem));
            EXPECT_THROW(digita(p.codigo, c.codigo), db::Abort);
            linhaIntacta();
            EXPECT_EQ(e(p.codigo)->text().toStdString(), c.codigo);
        }
        EXPECT_EQ(mensagens->texts().size(), 5) << mensagens->texts().join(" / ").toStdString();

        // Blocks: each refusal leaves its column; four good blocks of a code with a wrong general
        // digit write no barcode. The refused code typed above goes first: the user could not
        // have left that field with it, and a refusal that moves the focus there would run its
        // exit again.
        e(p.codigo)->setTextSilently(QString());
        mostra(p, 1);
        const struct {
            std::string bloco;
            const char* mensagem;
        } blocos[] = {
            {kBlocosOutro[1].substr(0, 11), modalidade::kMsgBloco12Digitos},
            {kBlocosOutro[1].substr(0, 11) + "X", modalidade::kMsgBloco12Digitos},
            {kBlocos[1].substr(0, 11) + "0", modalidade::kMsgDVBloco},
        };
        for (const auto& b : blocos) {
            SCOPED_TRACE(b.bloco);
            // A page that sends the focus elsewhere after a wrong digit is left through a real
            // focus change in the test of the focus targets; called straight, its exit would run
            // again on that move.
            if (b.mensagem == modalidade::kMsgDVBloco &&
                p.focoApos[static_cast<int>(modalidade::PassoBloco::Digito)] != modalidade::FocoBloco::BlocoDeixado)
                continue;
            mensagens->answer(ui::mrOk, QString::fromUtf8(b.mensagem));
            EXPECT_THROW(digita(p.blocos[1], b.bloco), db::Abort);
            linhaIntacta();
        }
        // A good block 1 of the code with a wrong general digit completes, with the three blocks
        // the fields hold, a code that is refused: no barcode written, block 1 as it was.
        std::string errado = kCodigo.substr(0, 11);
        errado[3] = '0';
        errado += std::to_string(CalculaDVModulo(errado, 11));
        mensagens->answer(ui::mrOk, QString::fromUtf8(modalidade::kMsgDVCodBar));
        EXPECT_THROW(digita(p.blocos[0], errado), db::Abort);
        EXPECT_EQ(campo("LINHA_DIGITAVEL_BLOCO1"), kBlocos[0]);
        EXPECT_EQ(e(p.blocos[0])->text().toStdString(), errado);
        EXPECT_EQ(campo("CODIGO_BARRA_BOLETO"), kCodigo);
        EXPECT_EQ(campo("LINHA_DIGITAVEL_BOLETO"), junta(kBlocos));
        EXPECT_DOUBLE_EQ(linhas().fieldByName("VALOR").asFloat(), 987.65);
    });
}

TEST_F(TributosNaTela, RefusedBlockSendsTheFocusWhereItsPageSays) {
    emCadaPagina([&](const PaginaTributos& p) {
        mostra(p, 1);
        auto foco = [&](modalidade::PassoBloco passo) -> QWidget* {
            switch (p.focoApos[static_cast<int>(passo)]) {
            case modalidade::FocoBloco::BlocoDeixado: return e(p.blocos[1]);
            case modalidade::FocoBloco::CodigoBarra: return e(p.codigo);
            case modalidade::FocoBloco::Bloco1: return e(p.blocos[0]);
            }
            return nullptr;
        };
        // The user in block 2 leaves it for the paying bank's field.
        auto deixaBloco2 = [&](const std::string& bloco1, const std::string& bloco2, const char* mensagem) {
            e(p.blocos[0])->setTextSilently(QString::fromStdString(bloco1));
            ui::SetFocus(e(p.blocos[1]));
            ui::testkit::processEvents();
            e(p.blocos[1])->setText(QString::fromStdString(bloco2));
            e(p.blocos[1])->link().setModified();
            mensagens->answer(ui::mrOk, QString::fromUtf8(mensagem));
            EXPECT_THROW(ui::SetFocus(modal().DBEdit2), db::Abort);
            ui::testkit::processEvents();
        };
        deixaBloco2("", kBlocos[1], modalidade::kMsgBloco1Primeiro);
        EXPECT_EQ(QApplication::focusWidget(), foco(modalidade::PassoBloco::Bloco1));
        EXPECT_EQ(campo("LINHA_DIGITAVEL_BLOCO2"), "");
        deixaBloco2(kBlocos[0], kBlocos[1].substr(0, 11) + "1", modalidade::kMsgDVBloco);
        EXPECT_EQ(QApplication::focusWidget(), foco(modalidade::PassoBloco::Digito));
        EXPECT_EQ(campo("LINHA_DIGITAVEL_BLOCO2"), "");
        deixaBloco2(kBlocos[0], "1234", modalidade::kMsgBloco12Digitos);
        EXPECT_EQ(QApplication::focusWidget(), e(p.blocos[1]));
        EXPECT_EQ(mensagens->texts().size(), 3);
    });
}

TEST_F(TributosNaTela, EditingFollowsTheModeTheStoredCodesDateAndItsValueKind) {
    // A stored code with a due date after the emission locks the due date in both modes.
    emCadaPagina(
        [&](const PaginaTributos& p) {
            for (const char* modo : {"L", "B"}) {
                SCOPED_TRACE(modo);
                modal().AjustaEdicaoCodBarra(modo);
                const bool linha = std::string(modo) == "L";
                EXPECT_EQ(somenteLeitura(p.codigo), linha);
                for (const char* b : p.blocos) EXPECT_EQ(somenteLeitura(b), !linha);
                EXPECT_TRUE(somenteLeitura(p.vencimento));
                EXPECT_TRUE(somenteLeitura(p.valor));
            }
        },
        kCodigo.c_str());
    // Kind 9 (due 01/01/2025) carries a reference quantity: the amount is the user's to type. A
    // code without a usable date leaves the due date open.
    const struct {
        const char* codigo;
        bool vencimento, valor;
    } casos[] = {{"85950000000015001232025010100000000000000042", true, false},
                 {"85810000009876512345678202410310000000000123", false, true}};
    for (const auto& c : casos)
        emCadaPagina(
            [&](const PaginaTributos& p) {
                modal().AjustaEdicaoCodBarra("L");
                EXPECT_EQ(somenteLeitura(p.vencimento), c.vencimento);
                EXPECT_EQ(somenteLeitura(p.valor), c.valor);
            },
            c.codigo);
}

TEST_F(TributosNaTela, ClearButtonsEmptyTheirPagesFieldsAndTheirColumns) {
    emCadaPagina([&](const PaginaTributos& p) {
        mostra(p, 0);
        digita(p.codigo, kCodigo);
        ui::control(modal().findChild<QObject*>(p.limpaCodigo))->Click();
        ui::testkit::processEvents();
        EXPECT_EQ(campo("CODIGO_BARRA_BOLETO"), "");
        EXPECT_EQ(e(p.codigo)->text(), "");
        EXPECT_EQ(QApplication::focusWidget(), e(p.codigo));
        EXPECT_EQ(campo("LINHA_DIGITAVEL_BOLETO"), junta(kBlocos));  // the blocks are the other button's
        ui::control(modal().findChild<QObject*>(p.limpaBlocos))->Click();
        for (const char* b : p.blocos) EXPECT_EQ(e(b)->text(), "");
        for (const char* c : {"LINHA_DIGITAVEL_BOLETO", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO4"})
            EXPECT_EQ(campo(c), "") << c;
        EXPECT_DOUBLE_EQ(linhas().fieldByName("VALOR").asFloat(), 987.65);
    });
}

TEST_F(TributosNaTela, CodeTypedOnEveryPageSavesWithThePaymentDateItsBankRequires) {
    // A title of the code's value paid by this row alone, so that only the page's own checks remain.
    host.exec("UPDATE KORVA_FIN__TITULO_PAGAR SET VALOR = 987.65 WHERE SEQUENCIAL_TITULO_PAGAR = " +
              std::to_string(kTitulo));
    host.exec("DELETE FROM KORVA_FIN__TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = " +
              std::to_string(kTitulo) + " AND ID_TITULO_PAGAR_MODALIDADE <> " + std::to_string(kLinha));
    emCadaPagina([&](const PaginaTributos& p) {
        mostra(p, 0);
        digita(p.codigo, kCodigo);
        if (*p.pagamento) {
            // The banks that refuse a row without it give the user its field.
            ui::DBEdit* pagamento = e(p.pagamento);
            pagamento->setText("05/11/2024");
            pagamento->link().setModified();
            pagamento->updateRecord();
            EXPECT_EQ(dia("DATA_PAGAMENTO_BOLETO"), k31Out2024 + 5);
        }
        linhas().fieldByName("VALOR_DOCUMENTO").setAsFloat(987.65);  // only Santander's code fills it
        modal().B_Grava->Click();
        EXPECT_EQ(linhas().state(), db::DatasetState::Browse);
        EXPECT_TRUE(mensagens->shown().empty());
        EXPECT_EQ(sql("SELECT CODIGO_BARRA_BOLETO FROM KORVA_FIN__TITULO_PAGAR_MODALIDADE WHERE "
                      "ID_TITULO_PAGAR_MODALIDADE = " +
                      std::to_string(kLinha)),
                  kCodigo);
    });
}

TEST_F(TributosNaTela, ReadingIntoTheBarcodeFieldIsReadWhenTheFieldIsLeft) {
    naTela(33, [&] {
        const PaginaTributos& p = *modalidade::PaginaTributosDoBanco(33);
        mostra(p, 0);
        modal().ComDataPacketLeitorPacket(nullptr, kCodigo + "\r\n");
        ui::DBEdit* c = e(p.codigo);
        EXPECT_EQ(c->text().toStdString(), kCodigo);
        EXPECT_EQ(campo("CODIGO_BARRA_BOLETO"), "");  // nothing before the field is left
        if (c->OnEnter) c->OnEnter(c);
        c->updateRecord();
        c->OnExit(c);
        EXPECT_EQ(campo("CODIGO_BARRA_BOLETO"), kCodigo);
        EXPECT_EQ(campo("LINHA_DIGITAVEL_BOLETO"), junta(kBlocos));
        EXPECT_DOUBLE_EQ(linhas().fieldByName("VALOR_DOCUMENTO").asFloat(), 987.65);
    });
}

TEST(PaginasTributos, EachTaxPageOnceWithItsFocusTargets) {
    using F = modalidade::FocoBloco;
    for (const PaginaTributos& p : modalidade::PaginasTributos()) {
        SCOPED_TRACE(p.banco);
        EXPECT_EQ(modalidade::PaginaTributosDoBanco(p.banco), &p);
        EXPECT_EQ(p.valorDocumento, p.banco == 33);
        EXPECT_EQ(p.focoApos[0], F::BlocoDeixado);
    }
    EXPECT_EQ(modalidade::PaginaTributosDoBanco(1), nullptr);
    EXPECT_EQ(modalidade::PaginaTributosDoBanco(std::nullopt), nullptr);
}

}  // namespace
