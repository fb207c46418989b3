// The barcode-type fields, the code fields' clear buttons and the layout choices of the boleto
// pages on the demo database: the type's description and the grid it drives, the search and F3,
// on every page of the boleto page table whose controls the screen holds.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <functional>
#include <string>

#include "forms/C_PesquisaGlobal.h"
#include "payment_modalities/modalidade/modalidade_boleto.h"
#include "platform/db/errors.h"
#include "platform/ui/testing/scripted.h"
#include "tela_modalidade_fixture.h"

namespace {

using modalidade::PaginaBoleto;
using ui::testkit::ScriptedModal;

constexpr std::int64_t kTitulo = 1751;
constexpr std::int64_t kLinha = 31001;

class TipoCodBarNaTela : public TelaModalidadeNaBaseDemo {
protected:
    // Each page of the table that the screen holds, the row paid by its bank with a boleto of
    // Banco do Brasil's type 3.
    void emCadaPagina(const std::function<void(const PaginaBoleto&)>& f) {
        int paginas = 0;
        for (const PaginaBoleto& p : modalidade::PaginasBoleto()) {
            SCOPED_TRACE(p.tipo);
            host.exec("UPDATE KORVA_FIN__TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = " +
                      std::to_string(int(p.banco)) +
                      ", MODALIDADE_PAGAMENTO = '31', ID_TIPO_CODBAR = 3, CODIGO_BANCO_FORNECEDOR = 1 "
                      "WHERE ID_TITULO_PAGAR_MODALIDADE = " +
                      std::to_string(kLinha));
            TelaModalidadeNaBaseDemo::naTela(kTitulo, kLinha, [&] {
                if (!w(p.tipo) || !w(p.pesquisaTipo)) return;
                ++paginas;
                modal().leiaute_pagfor = p.cnab240 == 0 ? "PagFor" : "CNAB 240";
                f(p);
            });
        }
        EXPECT_GE(paginas, 6);  // the pages laid out
    }
    QWidget* w(const char* nome) { return modal().findChild<QWidget*>(nome); }
    std::string rotulo(const PaginaBoleto& p) { return ui::control(w(p.rotuloTipo))->Caption().toStdString(); }
    void sai(const char* nome) { ui::control(w(nome))->OnExit(w(nome)); }
    int linhasGrade() { return modal().Q_Grid.active() ? modal().Q_Grid.recordCount() : -1; }
    int pares(const char* tipo, int leiaute = 0) {
        return std::stoi(sql(std::string("SELECT COUNT(*) FROM (SELECT DISTINCT DESCRICAO, NOME_CAMPO FROM "
                                         "KORVA_FIN__CONFIG_BOLETO WHERE ID_TIPO_CODBAR = ") +
                             tipo + " AND TIPO = " + std::to_string(leiaute) + ")"));
    }
};

TEST_F(TipoCodBarNaTela, ExitShowsTheSupplierBanksTypeAndRebuildsTheGridEvenForAnotherBanksType) {
    const std::string tipo3 = "SELECT DESCRICAO FROM KORVA_FIN__TIPO_CODBAR WHERE ID_TIPO_CODBAR = 3";
    emCadaPagina([&](const PaginaBoleto& p) {
        sai(p.tipo);
        EXPECT_EQ(rotulo(p), sql(tipo3));
        EXPECT_EQ(linhasGrade(), pares("3"));
        // Santander's type under a Banco do Brasil supplier: no description, its fields all the same.
        linhas().fieldByName("ID_TIPO_CODBAR").setAsFloat(33001);
        sai(p.tipo);
        EXPECT_EQ(rotulo(p), "");
        EXPECT_EQ(linhasGrade(), pares("33001"));
        // No supplier bank: the warning, the focus to the page's bank field, the exit refused.
        linhas().fieldByName("CODIGO_BANCO_FORNECEDOR").clear();
        mensagens->answer(ui::mrOk, "Informe o banco do fornecedor/pagamento para continuar!");
        EXPECT_THROW(sai(p.tipo), db::Abort);
        EXPECT_EQ(mensagens->shown().back().caption.toStdString(), ".:: Advertência ::.");
    });
}

TEST_F(TipoCodBarNaTela, SearchChoiceRunsTheExitAndACancelledSearchChangesNothing) {
    emCadaPagina([&](const PaginaBoleto& p) {
        sai(p.tipo);
        const std::string antes = rotulo(p);
        const int grade = linhasGrade();
        ScriptedModal m;
        m.then([](ui::Form&) { PesquisaGlobal().B_Cancela->Click(); }, "TF_PesquisaGlobal");
        m.then(
            [&](ui::Form&) {
                TF_PesquisaGlobal& d = PesquisaGlobal();
                // Only the supplier bank's types are offered.
                for (int i = 0; i < d.Query.rowCount(); ++i)
                    EXPECT_EQ(sql("SELECT CODIGO_BANCO FROM KORVA_FIN__TIPO_CODBAR WHERE ID_TIPO_CODBAR = " +
                                  d.Query.field(1).valueAt(i).toString()),
                              "1");
                ASSERT_TRUE(d.Query.locate(d.Query.field(1).name(), text::Variant(3.0)));
                d.B_OK->Click();
            },
            "TF_PesquisaGlobal");
        ui::control(w(p.pesquisaTipo))->Click();
        EXPECT_EQ(campo("ID_TIPO_CODBAR"), "3");
        EXPECT_EQ(rotulo(p), antes);
        EXPECT_EQ(linhasGrade(), grade);
        linhas().fieldByName("ID_TIPO_CODBAR").clear();
        ui::setCaption(w(p.rotuloTipo), "?");
        ui::control(w(p.pesquisaTipo))->Click();
        EXPECT_EQ(campo("ID_TIPO_CODBAR"), "3");
        EXPECT_EQ(rotulo(p), sql("SELECT DESCRICAO FROM KORVA_FIN__TIPO_CODBAR WHERE ID_TIPO_CODBAR = 3"));
        EXPECT_EQ(m.shownCount(), 2);
        EXPECT_EQ(w(p.pesquisaTipo)->toolTip().toStdString(), "Pesquisa Banco");
    });
}

TEST_F(TipoCodBarNaTela, BancoDoBrasilSearchWithoutASupplierBankGoesToTheBankField) {
    emCadaPagina([&](const PaginaBoleto& p) {
        if (!p.pesquisaExigeBanco) return;
        modal().TabBrasil->Subpaginas->setActivePage(modal().TabBrasil->aba("TabDupBancariaBB"));
        modal().activateWindow();
        ui::SetFocus(w(p.tipo));  // the paying bank's exit, which sets the supplier bank, is past
        ui::testkit::processEvents();
        linhas().fieldByName("CODIGO_BANCO_FORNECEDOR").clear();
        // Leaving the type field for the bank field asks for the bank; no dialog opens.
        ScriptedModal m;
        mensagens->answer(ui::mrOk, "Informe o banco do fornecedor/pagamento para continuar!");
        EXPECT_THROW(modal().PesquisaTipoCodBar(p.tipo), db::Abort);
        ui::testkit::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), w(p.bancoTipo));
        EXPECT_EQ(m.shownCount(), 0);
        EXPECT_EQ(mensagens->shown().size(), 1u);
    });
}

TEST_F(TipoCodBarNaTela, F3PressesTheSearchAsEachPagesGuardSays) {
    emCadaPagina([&](const PaginaBoleto& p) {
        QWidget* tipo = w(p.tipo);
        QWidget* botao = w(p.pesquisaTipo);
        const struct {
            bool tipoHabilitado, botaoHabilitado, botaoVisivel;
        } casos[] = {{true, true, true}, {false, true, true}, {true, false, true}, {true, true, false}};
        for (const auto& c : casos) {
            SCOPED_TRACE(std::to_string(c.tipoHabilitado) + std::to_string(c.botaoHabilitado) +
                         std::to_string(c.botaoVisivel));
            const bool pesquisa =
                p.f3 && modalidade::F3Pesquisa(*p.f3, c.tipoHabilitado, c.botaoHabilitado, c.botaoVisivel);
            ScriptedModal m;
            if (pesquisa) m.then([](ui::Form&) { PesquisaGlobal().B_Cancela->Click(); }, "TF_PesquisaGlobal");
            tipo->setEnabled(c.tipoHabilitado);
            botao->setEnabled(c.botaoHabilitado);
            botao->setHidden(!c.botaoVisivel);
            int f3 = ui::VK_F3;
            if (ui::control(tipo)->OnKeyDown) ui::control(tipo)->OnKeyDown(tipo, f3, {});
            EXPECT_EQ(m.shownCount(), pesquisa ? 1 : 0);
        }
        tipo->setEnabled(true);
        botao->setEnabled(true);
        botao->setHidden(false);
    });
}

TEST_F(TipoCodBarNaTela, LayoutChoiceRenamesItsCodeFieldAndRebuildsTheGrid) {
    ASSERT_NE(pares("3", 1), pares("3", 0));  // the grid tells the layouts apart
    emCadaPagina([&](const PaginaBoleto& p) {
        auto* leiaute = dynamic_cast<ui::RadioGroup*>(w(p.leiaute));
        ASSERT_NE(leiaute, nullptr);
        auto* botao = qobject_cast<QAbstractButton*>(leiaute->button(1));
        ASSERT_NE(botao, nullptr);
        botao->click();
        EXPECT_EQ(ui::control(w(p.rotuloCodigo))->Caption().toStdString(), "Linha Digitável");
        EXPECT_EQ(linhasGrade(), pares("3", 1));
        qobject_cast<QAbstractButton*>(leiaute->button(0))->click();
        EXPECT_EQ(ui::control(w(p.rotuloCodigo))->Caption().toStdString(), "Código de Barra");
        EXPECT_EQ(linhasGrade(), pares("3", 0));
        // A new showing chooses the barcode again on most pages; the label follows what it chose.
        botao->click();
        modal().FormShow(&modal());
        ASSERT_GE(leiaute->itemIndex(), 0);
        EXPECT_EQ(ui::control(w(p.rotuloCodigo))->Caption(), leiaute->items().at(leiaute->itemIndex()));
    });
}

TEST_F(TipoCodBarNaTela, ClearButtonEmptiesItsCodeFieldAndFocusesItLeavingTheRow) {
    emCadaPagina([&](const PaginaBoleto& p) {
        modal().activateWindow();
        linhas().fieldByName("CODIGO_BARRA_BOLETO").setValue("00191166300000150000000001234567000000432117");
        auto* codigo = modal().findChild<QLineEdit*>(p.codigo);
        ASSERT_NE(codigo, nullptr);
        codigo->setText("123");
        // The code field's own sub-page shown, so that the focus can go there.
        for (QWidget* x = codigo; x; x = x->parentWidget())
            if (auto* t = dynamic_cast<ui::TabSheet*>(x)) {
                t->setTabVisible(true);
                t->pageControl()->setActivePage(t);
            }
        ui::testkit::processEvents();
        modal().activateWindow();
        // A page laid out with its code field out of reach (hidden by the modality) only empties it.
        const bool alcancavel = ui::CanFocus(codigo);
        ui::control(w(p.apaga))->Click();
        ui::testkit::processEvents();
        EXPECT_EQ(codigo->text(), "");
        if (alcancavel)
            EXPECT_EQ(QApplication::focusWidget(), codigo)
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
        EXPECT_EQ(campo("CODIGO_BARRA_BOLETO"), "00191166300000150000000001234567000000432117");
    });
}

}  // namespace
