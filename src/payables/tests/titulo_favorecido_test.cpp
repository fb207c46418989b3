// The title detail's payee, incoming invoices, compensation totals, conversion, advance titles and
// cancelled settlements on the demo database (its supplier 7351 of company 3 with a company and a
// person payee account), reached through a hidden title list as the contract flows reach it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/db/errors.h"
#include "platform/text/format.h"
#include "platform/ui/testing/look.h"
#include "platform/ui/testing/scripted.h"
#include "titulo_fixture.h"

namespace {

using ui::testkit::ScriptedModal;

// The SQL texts and expected rows below spell several of these keys out as plain numbers (1652,
// 1653, 1658 and 1661 to 1666), so changing a constant means changing those texts too.
constexpr std::int64_t kAvulso = 1652;            // the contract's loose title, no payee
constexpr std::int64_t kVencimentos = 1653;       // due dates of invoices 9151 and 9152
constexpr std::int64_t kNotaPropria = 1655;       // its own invoice 9153
constexpr std::int64_t kGado = 1656;              // a cattle settlement of invoices 9154 and 9155
constexpr std::int64_t kIntocado = 1657;          // an advance nothing compensated
constexpr std::int64_t kRessarcido = 1658;        // refund, due date, an advance value of its own
constexpr std::int64_t kOcorrencia = 1659;        // compensated through the advance occurrence
constexpr std::int64_t kNotaAdiantamento = 1660;  // an advance with its own invoice
constexpr std::int64_t kPagouTitulos = 1661;      // paid 1662 and 1663
// The other side of kPagouTitulos: 1661 put 900,00 into this title, and each of the two shows the
// other one.
constexpr std::int64_t kPagoComAdiantamento = 1662;
constexpr std::int64_t kDestino = 1666;  // converted from 1664 and 1665

class TituloFavorecido : public TituloNaBaseDemo {
protected:
    // Gives the stored value of the title's current row, where linhas gives the display text. An
    // amount compared through this would lack its format.
    std::string campo(const char* nome) { return q().fieldByName(nome).asString(); }
    // Asks for the tab and not for the page widget, because a page that is not the current one is
    // hidden even while its tab is there to be clicked.
    static bool abaVisivel(TF_Titulo_Pagar_Detalhe& t, ui::TabSheet* aba) {
        return t.PageControl1->isTabVisible(t.PageControl1->indexOf(aba));
    }
};

// Turns a query into one string per row, from the display text of the named fields, so a
// comparison checks values, formats and row order at once. It leaves the cursor past the last row:
// a caller that then needs a current row must position the query again. An empty field after the
// first still gets its separator, which is why some expected rows end in " | ". A query without
// rows gives an empty vector.
std::vector<std::string> linhas(db::Query& q, std::initializer_list<const char*> campos) {
    std::vector<std::string> out;
    for (q.first(); !q.eof(); q.next()) {
        std::string l;
        for (const char* c : campos) l += (l.empty() ? "" : " | ") + q.fieldByName(c).text();
        out.push_back(l);
    }
    return out;
}

// Runs the exit handler of the payee code once per case, each on a fresh showing of a title
// without a payee. The handler is called directly so that its db::Abort reaches EXPECT_THROW.
TEST_F(TituloFavorecido, ThePayeeExit) {
    struct Caso {
        const char* nome;
        const char* codigo;
        // Chooses the branch below. A refusal must show the message, throw and leave the five
        // payee fields null, so razao is compared only in the accepted cases.
        bool recusa;
        const char* razao;     // nullptr: unchanged
        const char* legenda;   // nullptr: not looked at
        const char* mascara;   // nullptr: not looked at
        const char* mostrado;  // what the document's edit shows
    };
    // The supplier has payee accounts for 7352 and 7353. Zero and empty count as no payee and pass
    // silently, while 7001 and the supplier's own code 7351 are refused although both are given as
    // real suppliers.
    const Caso casos[] = {
        {"a company payee", "7352", false, "Transportes Rio Claro Ltda.", "CNPJ", "99.999.999/9999-99;0",
         "56.789.234/0001-81"},
        {"a person payee", "7353", false, "João Batista Moreira", "CPF", "999.999.999-99;0", "123.456.789-09"},
        {"zero asks nothing", "0", false, nullptr, nullptr, nullptr, ""},
        {"empty asks nothing", "", false, nullptr, nullptr, nullptr, ""},
        {"a supplier that is no payee account of 7351", "7001", true, "", nullptr, nullptr, ""},
        {"the supplier itself", "7351", true, "", nullptr, nullptr, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The texts are compared as a whole list, so a message left from an earlier case would
        // fail this one.
        mensagens->clear();
        mostra(kAvulso, [&](TF_Titulo_Pagar_Detalhe& t) {
            // A payee shown before, so that a refusal visibly empties it.
            q().fieldByName("RAZAO_FAVORECIDO").setAsString("anterior");
            q().fieldByName("BANCO_FAV").setAsString("1-anterior");
            // The page comes first because an edit on a hidden page does not take the focus until
            // it is shown.
            t.PageControl1->setActivePage(t.tbFavorecido);
            t.edtFavorecido->setFocus();
            ui::testkit::processEvents();
            // Set as text, so that the empty code takes the same path as the numbers.
            q().fieldByName("CODIGO_FAVORECIDO").setAsString(c.codigo);
            if (c.recusa) {
                // Scripted before the call, since the message comes up while the handler is still
                // running.
                mensagens->answer(ui::mrOk);
                EXPECT_THROW(t.edtFavorecidoExit(t.edtFavorecido), db::Abort);
                EXPECT_EQ(mensagens->texts(),
                          QStringList{QStringLiteral("Favorecido inválido, ou não ativo no Sistema!")});
                // Null is required, not just empty text. The name and the bank were filled above,
                // so for these two the check proves that the handler cleared them.
                for (const char* f :
                     {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV", "CONTA_CORRENTE_FAV"})
                    EXPECT_TRUE(q().fieldByName(f).isNull()) << f;
            } else {
                t.edtFavorecidoExit(t.edtFavorecido);
                EXPECT_TRUE(mensagens->texts().isEmpty());
                // For zero and empty the earlier name must survive: the handler leaves the row
                // alone instead of clearing it.
                EXPECT_EQ(campo("RAZAO_FAVORECIDO"), c.razao ? c.razao : "anterior");
            }
            // Caption and mask change only with a payee found.
            if (c.legenda) {
                EXPECT_EQ(t.lblCNPJ->Caption().toStdString(), c.legenda);
            }
            if (c.mascara) {
                EXPECT_EQ(q().fieldByName("CGC_FAVORECIDO").editMask(), c.mascara);
            }
            // Checked in every case: the punctuated document for a payee found, and an empty edit
            // otherwise, as neither a refusal nor a skipped lookup may leave a number on the
            // screen.
            EXPECT_EQ(t.edtCGCFavorecido->text().toStdString(), c.mostrado);
        });
    }
}

// Follows one payee from the typed code through the fields the exit fills to the stored row.
TEST_F(TituloFavorecido, ThePayeesAccountIsWrittenAndSaved) {
    mostra(kAvulso, [&](TF_Titulo_Pagar_Detalhe& t) {
        q().fieldByName("CODIGO_FAVORECIDO").setAsInteger(7353);
        t.edtFavorecidoExit(t.edtFavorecido);
        EXPECT_EQ(campo("BANCO_FAV"), "237-Banco Bradesco S.A.");
        EXPECT_EQ(campo("CODIGO_AGENCIA_FAV"), "0771-3");
        EXPECT_EQ(campo("CONTA_CORRENTE_FAV"), "552201-9");
        EXPECT_EQ(campo("TIPO_PESSOA_FAVORECIDO_CCE"), "F");
        // The branch and the account are also kept in parts: "0771-3" gives "0771" here, and
        // "552201-9" gives the digit "9" below.
        EXPECT_EQ(campo("AGENCIA_FAVORECIDO_CCE"), "0771");
        EXPECT_EQ(campo("DIGITO_CONTA_FAVORECIDO_CCE"), "9");
        t.B_Grava->Click();
        ui::testkit::processEvents();
    });
    // Read from the database after the screen has gone, so it proves the save and not just the
    // dataset's values. Joining with || checks both columns at once: if either were null, the
    // whole result would be null.
    EXPECT_EQ(host.value("SELECT CODIGO_FAVORECIDO || '/' || ID_CONTA_CORRENTE_ENTIDADE FROM KORVA_FIN__TITULO_PAGAR "
                         "WHERE SEQUENCIAL_TITULO_PAGAR = 1652")
                  .toString(),
              "7353/28002");
}

// The payee is written straight into the table, so the exit handler never runs in this case. The
// caption and the mask must come from opening the page on a saved payee.
TEST_F(TituloFavorecido, TheTabShowsTheDocumentOfTheSavedPayee) {
    host.exec(
        "UPDATE KORVA_FIN__TITULO_PAGAR SET CODIGO_FAVORECIDO = 7353, ID_CONTA_CORRENTE_ENTIDADE = 28002 "
        "WHERE SEQUENCIAL_TITULO_PAGAR = 1652");
    mostra(kAvulso, [&](TF_Titulo_Pagar_Detalhe& t) {
        t.PageControl1->setActivePage(t.tbFavorecido);
        // Called explicitly, so the check does not depend on whether setting the active page from
        // code raises the change event.
        t.PageControl1Change(t.PageControl1);
        EXPECT_EQ(t.lblCNPJ->Caption(), QStringLiteral("CPF"));
        EXPECT_EQ(t.edtCGCFavorecido->text(), QStringLiteral("123.456.789-09"));
    });
}

TEST_F(TituloFavorecido, ThePayeeSearchNeedsTheSupplier) {
    mostra(kAvulso, [&](TF_Titulo_Pagar_Detalhe& t) {
        // Only the open row loses its supplier, which is enough: the search must stop at the
        // message before it opens its dialog.
        q().fieldByName("CODIGO_FORNECEDOR").clear();
        mensagens->answer(ui::mrOk);
        ScriptedModal nenhum;  // a dialog shown would find no script and fail
        t.btnFavorecidoClick(t.btnFavorecido);
        EXPECT_EQ(mensagens->texts(), QStringList{QStringLiteral("Informe o Fornecedor!")});
        EXPECT_EQ(nenhum.shownCount(), 0);
    });
}

// Each title reaches its invoices by a different route, yet all come through Q_NotaEntrada with
// the same six columns.
TEST_F(TituloFavorecido, TheInvoicesOfEachSource) {
    struct Caso {
        const char* nome;
        std::int64_t titulo;
        std::vector<std::string> notas;
    };
    // The expected settlement date is counted back from the current day, so a run on the 20th
    // expects the 15th. A fixed date would only match on one day.
    const std::string acerto = text::formatDateTime("dd/mm/yyyy", text::DateTime{text::today().days - 5});
    // The last column varies with the source: one order number, nothing, several orders joined as
    // in "5501, 5502", or for cattle the settlement number with its date. The cattle advance of
    // 1.500,00 stands in full on both rows and is not split between them.
    const Caso casos[] = {
        {"due dates of two invoices",
         kVencimentos,
         {"71510 | 1 - Mercadoria para revenda | 4.000,00 | 500,00 | 0,00 | 5490",
          "71520 | 1 - Mercadoria para revenda | 1.000,00 | 0,00 | 0,00 | "}},
        {"its own invoice, without due dates",
         kNotaPropria,
         {"71530 | 1 - Mercadoria para revenda | 2.500,00 | 2.500,00 | 0,00 | 5501, 5502"}},
        {"a cattle settlement's two invoices, its advance once on each",
         kGado,
         {"71540 | 4 - Gado para abate | 6.000,00 | 6.000,00 | 1.500,00 | 4471 - " + acerto,
          "71550 | 4 - Gado para abate | 4.000,00 | 4.000,00 | 1.500,00 | 4471 - " + acerto}},
        {"an advance's own invoice",
         kNotaAdiantamento,
         {"71570 | 1 - Mercadoria para revenda | 1.500,00 | 1.500,00 | 2.000,00 | "}},
        {"an advance's due date",
         kRessarcido,
         {"71560 | 1 - Mercadoria para revenda | 2.000,00 | 2.000,00 | 2.000,00 | "}},
        {"no invoice", kIntocado, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mostra(c.titulo, [&](TF_Titulo_Pagar_Detalhe& t) {
            EXPECT_EQ(linhas(t.Q_NotaEntrada, {"NOTA_ENTRADA", "DESC_CATEGORIA", "VALOR_TOTAL", "VALOR_PAGO",
                                               "ADIANTAMENTO", "ORDEM_COMPRA"}),
                      c.notas);
            // The button follows the presence of invoices, not of attachments: TheInvoiceViewers
            // clicks it on an invoice that has none and gets a warning.
            EXPECT_EQ(t.B_AnexosNotaEntrada->Enabled(), !c.notas.empty());
        });
    }
}

// In each row the balance is the advance's value less what was compensated and refunded: 5.000,00
// - 2.000,00 - 700,00 = 2.300,00 for the title with a refund and a due date.
TEST_F(TituloFavorecido, TheCompensationTotals) {
    struct Caso {
        const char* nome;
        std::int64_t titulo;
        // Holds one row at most. It is empty for a title that is no advance, where the query must
        // give no row at all and not a row of zeros.
        std::vector<std::string> total;  // "Valor Título | Compensado | Ressarcido | Saldo"
        const char* legenda;
    };
    // Two compensated amounts are derived. The advance of 2.000,00 with an invoice of 1.500,00
    // counts the smaller, leaving 500,00. The one that paid titles counts 900,00 + 1.100,00 =
    // 2.000,00 of its 4.000,00.
    const Caso casos[] = {
        {"untouched: its whole value is the balance", kIntocado, {"3.000,00 | 0,00 | 0,00 | 3.000,00"}, "Compensação"},
        // One row with the title's value, though the supplier advance records 5.200,00.
        {"a refund and a due date", kRessarcido, {"5.000,00 | 2.000,00 | 700,00 | 2.300,00"}, "Compensação"},
        {"the advance occurrence", kOcorrencia, {"1.800,00 | 1.800,00 | 0,00 | 0,00"}, "Compensação"},
        {"its own invoice, the smaller of both",
         kNotaAdiantamento,
         {"2.000,00 | 1.500,00 | 0,00 | 500,00"},
         "Compensação"},
        {"titles paid with it", kPagouTitulos, {"4.000,00 | 2.000,00 | 0,00 | 2.000,00"}, "Compensação"},
        {"no advance", kAvulso, {}, "Nota Entrada"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mostra(c.titulo, [&](TF_Titulo_Pagar_Detalhe& t) {
            EXPECT_EQ(linhas(t.Q_Total, {"VALOR_ADIANTAMENTO", "T_COMPENSADO", "T_RESARCIDO", "SALDO"}), c.total);
            // The same page serves both kinds of title, and its caption changes with the title
            // shown.
            EXPECT_EQ(t.TabSheet6->Caption().toStdString(), c.legenda);
        });
    }
}

TEST_F(TituloFavorecido, TheRefundAloneCountsTheSupplierAdvancesValue) {
    // Without its due date the refund is the only kind: its advance value is the supplier
    // advance's. Against a travel advance nothing counts but the titles paid with it.
    host.exec("DELETE FROM KORVA_MAT__VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = 1658");
    // The advance value moves from the title's 5.000,00 to 5.200,00, so the balance is 5.200,00 -
    // 700,00 = 4.500,00.
    mostra(kRessarcido, [&](TF_Titulo_Pagar_Detalhe& t) {
        EXPECT_EQ(linhas(t.Q_Total, {"VALOR_ADIANTAMENTO", "T_COMPENSADO", "T_RESARCIDO", "SALDO"}),
                  std::vector<std::string>{"5.200,00 | 0,00 | 700,00 | 4.500,00"});
    });
    // This link alone takes the refund out of the count. As no titles were paid with this advance
    // either, the next showing has no row left.
    host.exec(
        "INSERT INTO KORVA_VEN__ADIANTAMENTO_VIAGEM (ID_ADIANTAMENTO_VIAGEM, ID_ADIANTAMENTO_FORNECEDOR) "
        "VALUES (28001, 28001)");
    mostra(kRessarcido, [&](TF_Titulo_Pagar_Detalhe& t) { EXPECT_EQ(t.Q_Total.rowCount(), 0); });
}

TEST_F(TituloFavorecido, TheTitlesAnAdvancePaidAndTheAdvancesThatPaidATitle) {
    mostra(kPagouTitulos, [&](TF_Titulo_Pagar_Detalhe& t) {
        EXPECT_EQ(linhas(t.Q_TipoBaixa, {"SEQUENCIAL_TITULO_PAGAR", "NUMERO_TITULO", "VALOR_PAGO"}),
                  (std::vector<std::string>{"1662 | FV-DESP-62 | 900,00", "1663 | FV-DESP-63 | 1.100,00"}));
        // Asked relative to its page, because plain visibility would be false whenever another
        // page is the current one.
        EXPECT_TRUE(t.gbTipoBaixa->isVisibleTo(t.TabSheet6));
        EXPECT_FALSE(abaVisivel(t, t.tabTitulosAdiantamento));
    });
    mostra(kPagoComAdiantamento, [&](TF_Titulo_Pagar_Detalhe& t) {
        EXPECT_TRUE(abaVisivel(t, t.tabTitulosAdiantamento));
        // The advance is worth 4.000,00, but only its 900,00 for this title is counted, not the
        // 2.000,00 it paid over both titles.
        EXPECT_EQ(linhas(t.Q_TitulosAdiantamento, {"SEQUENCIAL_TITULO_PAGAR", "VALOR", "VALOR_PAGO", "TOTAL_PAGO"}),
                  std::vector<std::string>{"1661 | 4.000,00 | 900,00 | 900,00"});
        EXPECT_FALSE(t.gbTipoBaixa->isVisibleTo(t.TabSheet6));
    });
}

TEST_F(TituloFavorecido, TheConversionPageAndItsGrids) {
    // The literal is cast because all values in the braces must have one type, and kDestino is a
    // 64-bit integer.
    for (std::int64_t titulo : {std::int64_t(1664), kDestino}) {
        SCOPED_TRACE(titulo);
        mostra(titulo, [&](TF_Titulo_Pagar_Detalhe& t) {
            ASSERT_TRUE(abaVisivel(t, t.tbs_Conversao));
            // Both sides of the conversion list the same rows whichever title is open: 600,00 +
            // 800,00 became 1.400,00.
            EXPECT_EQ(linhas(t.Q_ConversaoOrigem, {"CHAVE", "VALOR", "SEQUENCIAL_CONVERSAO"}),
                      (std::vector<std::string>{"1664 | 600,00 | 28001", "1665 | 800,00 | 28001"}));
            EXPECT_EQ(linhas(t.Q_ConversaoDestino, {"CHAVE", "VALOR"}), std::vector<std::string>{"1666 | 1.400,00"});
            t.PageControl1->setActivePage(t.tbs_Conversao);
            ui::testkit::processEvents();
            // The title's own row (the first of its grid) in bold navy, the other grid's plain
            // black; the selected cell of the focused grid white.
            ui::DBGrid* propria = titulo == kDestino ? t.dbg_Destino : t.dbg_Origem;
            ui::DBGrid* outra = titulo == kDestino ? t.dbg_Origem : t.dbg_Destino;
            // Reads the colour the model hands to the view, without looking at pixels. If the
            // model gives no brush, the default one is black, so the black checks accept that as
            // well.
            auto cor = [](ui::DBGrid* g, int linha) {
                return g->model()->index(linha, 1).data(Qt::ForegroundRole).value<QBrush>().color();
            };
            auto negrito = [](ui::DBGrid* g, int linha) {
                return g->model()->index(linha, 1).data(Qt::FontRole).value<QFont>().bold();
            };
            EXPECT_EQ(cor(propria, 0), QColor(0, 0, 128));
            EXPECT_TRUE(negrito(propria, 0));
            EXPECT_EQ(cor(outra, 0), QColor(Qt::black));
            EXPECT_FALSE(negrito(outra, 0));
            // Leaves only the lambda, so the focus checks below run for 1664 alone, whose grid has
            // a second row to compare with.
            if (titulo == kDestino) return;
            // Once, on the first showing, whose window takes the focus offscreen.
            t.activateWindow();
            propria->setFocus();
            ui::testkit::processEvents();
            ASSERT_TRUE(propria->hasFocus());
            // Selects the very cell that cor and negrito read, row 0 in column 1.
            propria->setCurrentIndex(propria->model()->index(0, 1));
            ui::testkit::processEvents();
            // The selection wins over the own-row style: white replaces the navy and the bold is
            // dropped.
            EXPECT_EQ(cor(propria, 0), QColor(Qt::white));
            EXPECT_FALSE(negrito(propria, 0));
            EXPECT_EQ(cor(propria, 1), QColor(Qt::black)) << "an unselected cell of another title";
        });
    }
    mostra(kAvulso, [&](TF_Titulo_Pagar_Detalhe& t) { EXPECT_FALSE(abaVisivel(t, t.tbs_Conversao)); });
}

// The conversion grids' dates, in bold on the title's own row, are read whole.
TEST_F(TituloFavorecido, TheConversionDatesAreReadWhole) {
    for (std::int64_t titulo : {std::int64_t(1664), kDestino}) {
        SCOPED_TRACE(titulo);
        mostra(titulo, [&](TF_Titulo_Pagar_Detalhe& t) {
            // The grids must be on the current page and laid out before their column widths are
            // measured.
            t.PageControl1->setActivePage(t.tbs_Conversao);
            ui::testkit::processEvents();
            for (ui::DBGrid* g : {t.dbg_Origem, t.dbg_Destino}) {
                // A grid without rows would have no date to cut off, and the checks below would
                // prove nothing.
                ASSERT_GT(g->model()->rowCount(), 0);
                EXPECT_TRUE(ui::testkit::CellsFit(g, {"DATA_EMISSAO", "DATA_VENCIMENTO", "DATA_CONVERSAO", "VALOR"}));
                EXPECT_TRUE(ui::testkit::GridFits(g));
            }
        });
    }
}

// Both settlements have the same amount, so the user is what tells the order of the rows here.
TEST_F(TituloFavorecido, TheCancelledSettlementsNewestFirst) {
    mostra(kAvulso, [&](TF_Titulo_Pagar_Detalhe& t) {
        EXPECT_EQ(linhas(t.Q_HistoricoCancelamento, {"USUARIO", "VALOR"}),
                  (std::vector<std::string>{"TESOURARIA | 1.250,00", "KORVA | 1.250,00"}));
    });
}

TEST_F(TituloFavorecido, TheInvoiceViewers) {
    mostra(kVencimentos, [&](TF_Titulo_Pagar_Detalhe& t) {
        // The last part of this case moves on to the second invoice, so it makes no sense to
        // continue without it.
        ASSERT_EQ(t.Q_NotaEntrada.rowCount(), 2);
        t.Q_NotaEntrada.first();
        {
            // Each viewer gets a script of its own in its own block, so the first is gone before
            // the second is made and each count starts from zero.
            ScriptedModal viewer;
            std::vector<std::string> titulos;
            viewer.then(
                [&](ui::Form& f) {
                    auto& v = dynamic_cast<TF_Titulo_Pagar_Vencimentos_Notas_Entrada&>(f);
                    // The rows are copied out while the viewer is still open, and compared only
                    // after it has closed.
                    titulos = linhas(v.Q_VencimentosNotaEntrada, {"CHAVE", "VALOR"});
                    f.Close();
                },
                "TF_Titulo_Pagar_Vencimentos_Notas_Entrada");
            t.Vencimentos1->Click();
            EXPECT_EQ(viewer.shownCount(), 1);
            // The viewer lists every due date of the invoice, including the one that belongs to
            // title 1654 and not to the title on the screen.
            EXPECT_EQ(titulos, (std::vector<std::string>{"1653 | 3.000,00", "1654 | 2.000,00"}));
        }
        {
            ScriptedModal viewer;
            std::vector<std::string> anexos;
            viewer.then(
                [&](ui::Form& f) {
                    anexos = linhas(dynamic_cast<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada&>(f).Q_NotaEntradaAnexos,
                                    {"TIPO", "NOME_ARQUIVO"});
                    f.Close();
                },
                "TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada");
            t.B_AnexosNotaEntrada->Click();
            EXPECT_EQ(viewer.shownCount(), 1);
            EXPECT_EQ(anexos, std::vector<std::string>{"N | danfe-71510.txt"});
        }
        // The second invoice has no attachment: a warning, no viewer.
        t.Q_NotaEntrada.next();
        ScriptedModal nenhum;
        // Only the warning of this last click may be in the list compared below.
        mensagens->clear();
        mensagens->answer(ui::mrOk);
        t.B_AnexosNotaEntrada->Click();
        EXPECT_EQ(nenhum.shownCount(), 0);
        EXPECT_EQ(mensagens->texts(),
                  QStringList{QStringLiteral("ATENÇÃO! A Nota Fiscal selecionada não possue anexos.")});
    });
}

}  // namespace
