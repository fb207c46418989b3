// The choice lists of Banrisul, Safra, Sofisa and Sicoob on the modality screen over the demo
// database: each list holds the paying bank's rows only, a list that cannot be opened reaches the
// error handler and leaves the lists after it as they were, and the clearing run on the screen's
// row changes only the row's cache.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "payment_modalities/modalidade/linha_consulta.h"
#include "platform/ui/guard.h"
#include "platform/ui/testing/scripted.h"
#include "tela_modalidade_fixture.h"

namespace {

using text::Variant;
using ui::testkit::ScriptedModal;

constexpr std::int64_t kBanrisul = 1851, kSofisa = 1852, kSicoob = 1853, kSafra = 1854;

class ConsultasBanco : public TelaModalidadeNaBaseDemo {
protected:
    double conta(const std::string& sql) { return host.value(sql).toDouble(); }

    struct Lista {
        db::Query* q;
        const char* tabela;
    };
    std::vector<Lista> listas() {
        return {{&modal().Q_ModalidadePagFor, "KORVA_FIN__MODALIDADE_PAGAMENTO_BANCO"},
                {&modal().Q_FinalidadeDocPagto, "KORVA_FIN__FINALIDADE_DOC_BANCO"},
                {&modal().Q_CompTipoServicoPagto, "KORVA_FIN__COMP_TIPO_SERVICO_BANCO"},
                {&modal().Q_FinalidadeTedPagto, "KORVA_FIN__FINALIDADE_TED_BANCO"}};
    }
    // The list open with exactly the bank's rows of its table.
    void listaDoBanco(const Lista& l, int banco) {
        SCOPED_TRACE(std::string(l.tabela) + " " + std::to_string(banco));
        ASSERT_TRUE(l.q->active());
        EXPECT_EQ(l.q->recordCount(), conta(std::string("SELECT COUNT(*) FROM ") + l.tabela +
                                            " WHERE CODIGO_BANCO = " + std::to_string(banco)));
        for (l.q->first(); !l.q->eof(); l.q->next()) EXPECT_EQ(l.q->fieldByName("CODIGO_BANCO").asFloat(), banco);
    }
    void trocaBanco(int banco) {
        linhas().fieldByName("CODIGO_BANCO_MODALIDADE").setAsFloat(banco);
        modal().DBEdit2Exit(modal().DBEdit2);
    }
};

TEST_F(ConsultasBanco, EachListHoldsThePayingBanksRowsOnly) {
    struct Caso {
        std::int64_t titulo, linha;
        int banco;
        int outro;  // the paying bank changed to, on the same showing
    };
    for (const Caso& c : {Caso{kBanrisul, 36001, 41, 637}, Caso{kSofisa, 36011, 637, 756},
                          Caso{kSicoob, 36021, 756, 422}, Caso{kSafra, 36031, 422, 41}}) {
        naTela(c.titulo, c.linha, [&] {
            for (const Lista& l : listas()) listaDoBanco(l, c.banco);
            trocaBanco(c.outro);
            for (const Lista& l : listas()) listaDoBanco(l, c.outro);
        });
    }
    // The modality list by description, with the host's column as it is spelt.
    naTela(kBanrisul, 36001, [&] {
        db::Query& q = modal().Q_ModalidadePagFor;
        ASSERT_GT(q.recordCount(), 10);
        std::string anterior;
        for (q.first(); !q.eof(); q.next()) {
            const std::string d = q.fieldByName("DESCRICAO_MODALIDADE").asString();
            EXPECT_LE(anterior, d);
            anterior = d;
        }
        ASSERT_TRUE(q.locate("MODALIDADE_PAGAMENTO", Variant("45")));
        EXPECT_EQ(q.fieldByName("DESCRICAO_MODALIDADE").asString(), "Transferências via PIX");
        EXPECT_EQ(q.fieldByName("TIPO").asString(), "P");
        EXPECT_EQ(q.fieldByName("EVIAR_OBSERVACAO").asString(), "S");
        // The defaults' codes are there to be shown.
        EXPECT_TRUE(modal().Q_FinalidadeDocPagto.locate("FINALIDADE_DOC", Variant("20")));
        EXPECT_TRUE(modal().Q_FinalidadeDocPagto.locate("FINALIDADE_DOC", Variant("3")));
        EXPECT_TRUE(modal().Q_CompTipoServicoPagto.locate("COMP_TIPO_SERVICO", Variant("01")));
        EXPECT_TRUE(modal().Q_FinalidadeTedPagto.locate("FINALIDADE_TED", Variant("5")));
    });
}

TEST_F(ConsultasBanco, ListThatCannotOpenReachesTheErrorHandlerAndLeavesTheListsAfterIt) {
    // Also over the closing, whose field exit opens the lists again.
    ui::testkit::ErrorRecorder erros;
    naTela(kBanrisul, 36001, [&] {
        for (const Lista& l : listas()) listaDoBanco(l, 41);
        host.exec("DROP VIEW KORVA_FIN__V_COMP_TIPO_SERVICO_PAGTO");
        linhas().fieldByName("CODIGO_BANCO_MODALIDADE").setAsFloat(637);
        EXPECT_FALSE(ui::guard([&] { modal().DBEdit2Exit(modal().DBEdit2); }));
        ASSERT_EQ(erros.errors().size(), 1u);
        EXPECT_NE(erros.errors().front().find("V_COMP_TIPO_SERVICO_PAGTO"), std::string::npos);
        const auto l = listas();
        listaDoBanco(l[0], 637);
        listaDoBanco(l[1], 637);
        EXPECT_FALSE(l[2].q->active());
        listaDoBanco(l[3], 41);
    });
}

TEST_F(ConsultasBanco, ClearingOnTheScreensRowChangesOnlyItsCache) {
    const std::string linhasDoTitulo =
        "SELECT COUNT(*) FROM KORVA_FIN__TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = 1851";
    const double antes = conta(linhasDoTitulo);
    struct Caso {
        int banco;
        const char* codigos[8];
    };
    const Caso casos[] = {{41, {"01", "03", "10", "45", "30", "16", "17", "11"}},
                          {422, {"CC", "CHQ", "CAB", "COB"}},
                          {637, {"03", "50", "31", "16", "27", "45", "47", "04"}},
                          {756, {"05", "41", "30", "16", "18"}}};
    naTela(kBanrisul, 0, [&] {
        ASSERT_EQ(linhas().state(), db::DatasetState::Insert);
        modalidade::LinhaConsulta linha(linhas());
        for (const Caso& c : casos) {
            std::string lembrada;
            for (const char* codigo : c.codigos) {
                if (!codigo) break;
                SCOPED_TRACE(std::to_string(c.banco) + " " + codigo);
                linhas().fieldByName("MODALIDADE_PAGAMENTO").setValue(codigo);
                // Every column the clearing names is a column of the row.
                EXPECT_NO_THROW(modalidade::LimpaCampos(c.banco, linha, lembrada, {}));
            }
        }
        // The Safra codes left their three-letter document type.
        EXPECT_EQ(linhas().fieldByName("TIPO_DOCUMENTO").asString(), "OUT");
        EXPECT_EQ(linha.estado(), modalidade::EstadoLinha::Insercao);
    });
    EXPECT_EQ(conta(linhasDoTitulo), antes);
}

}  // namespace
