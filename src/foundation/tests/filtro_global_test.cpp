#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <optional>
#include <string>

#include "forms/C_FiltroGlobal.h"
#include "forms/C_FiltroGlobal2.h"
#include "host_database.h"
#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/text/format.h"
#include "platform/ui/testing/scripted.h"

namespace {

using ::testing::HasSubstr;
using namespace ui;

// A list query over the banks, on the in-memory host database.
class FiltroTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::ensureApp();
        database.adopt(&host.connection());
        host.insert("KORVA_FIN.BANCO", {{"CODIGO_BANCO", 1}, {"NOME", "Banco do Brasil"}});
        host.insert("KORVA_FIN.BANCO", {{"CODIGO_BANCO", 33}, {"NOME", "Santander"}});
        host.insert("KORVA_FIN.BANCO", {{"CODIGO_BANCO", 237}, {"NOME", "Bradesco"}});
        host.insert("KORVA_FIN.BANCO", {{"CODIGO_BANCO", 341}, {"NOME", "Itau D'Oeste"}});
        list.setDatabase(&database);
    }
    int rows() { return list.recordCount(); }
    std::string names() {
        std::string out;
        for (list.first(); !list.eof(); list.next()) out += list.fieldByName("NOME").asString() + ";";
        return out;
    }

    testsupport::HostDatabase host;
    db::Database database;
    db::Query list;
};

// ============================================================ the generation-2 dialog

TEST(FiltroGlobalSql, BuildsTheWrappingSelect) {
    struct Case {
        const char* memo;
        const char* extra;
        const char* order;
        const char* sql;
    };
    const Case cases[] = {
        {"", "", "", "SELECT * FROM ( SELECT * FROM T) X"},
        {"  ", " ", "", "SELECT * FROM ( SELECT * FROM T) X"},
        {"A = 1", "", "", "SELECT * FROM ( SELECT * FROM T) X where (A = 1)"},
        {"", "B = 2", "", "SELECT * FROM ( SELECT * FROM T) X where (B = 2)"},
        {"A = 1", "B = 2", "", "SELECT * FROM ( SELECT * FROM T) X where (A = 1) AND (B = 2)"},
        {"", "", "NOME", "SELECT * FROM ( SELECT * FROM T) X/* Clausula ORDER BY */ order by NOME"},
        {"A = 1", "", "NOME,\"VALOR desc\"",
         "SELECT * FROM ( SELECT * FROM T) X where (A = 1)/* Clausula ORDER BY */ order by NOME,\"VALOR\" desc"},
        {"", "", "\"VALOR TOTAL\",\"NOME desc\",\"DATA BASE desc\"",
         "SELECT * FROM ( SELECT * FROM T) X/* Clausula ORDER BY */ order by \"VALOR TOTAL\",\"NOME\" desc,"
         "\"DATA BASE\" desc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(filtroglobal::MontaComando("SELECT * FROM T", filtroglobal::MontaCondicao(c.memo, c.extra), c.order)
                      .toStdString(),
                  c.sql);
    }
    EXPECT_EQ(filtroglobal::MontaComando("S", "", "", true).toStdString(), "SELECT * FROM ( S) X where 1 = 0");
    EXPECT_EQ(filtroglobal::MontaComando("S", "(A)", "N", true).toStdString(),
              "SELECT * FROM ( S) X where (A) and 1 = 0/* Clausula ORDER BY */ order by N");
}

TEST(FiltroGlobalSql, LiteralsByFieldClass) {
    testkit::ensureApp();
    struct Case {
        db::FieldClass cls;
        const char* typed;
        const char* literal;
    };
    const Case cases[] = {
        {db::FieldClass::String, "Itau D'Oeste", "'Itau D''Oeste'"},
        {db::FieldClass::String, "1; DROP", "'1; DROP'"},
        {db::FieldClass::Memo, "x", "'x'"},
        {db::FieldClass::DateTime, "5/3/2024", "TO_DATE('05/03/2024','DD-MM-YYYY')"},
        {db::FieldClass::Date, " 29/02/2024 ", "TO_DATE('29/02/2024','DD-MM-YYYY')"},
        {db::FieldClass::Float, "1.234,5", "1234.5"},
        {db::FieldClass::Float, "-0,25", "-0.25"},
        {db::FieldClass::Float, "0.25", "0.25"},
        {db::FieldClass::Integer, " 237 ", "237"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(filtroglobal::ValorLiteral(c.cls, c.typed).toStdString(), c.literal);
    }
}

TEST(FiltroGlobalSql, UnreadableValuesAreRefusedWithAMessage) {
    testkit::ensureApp();
    struct Case {
        db::FieldClass cls;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {db::FieldClass::Float, "1 OR 1=1", "Valor numérico inválido"},
        {db::FieldClass::Float, "1) OR (1", "Valor numérico inválido"},
        {db::FieldClass::Integer, "abc", "Valor numérico inválido"},
        {db::FieldClass::Date, "31/02/2024", "Data Inválida!\n\rEstilo válido : DD/MM/AAAA"},
        {db::FieldClass::DateTime, "2024-01-01') OR ('1", "Data Inválida!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        testkit::ScriptedMessages msgs;
        msgs.answer(mrOk, c.message);
        EXPECT_THROW(filtroglobal::ValorLiteral(c.cls, c.typed), db::Abort);
        EXPECT_EQ(msgs.shown().size(), 1u);
    }
}

TEST(FiltroGlobalSql, OnlyAConditionOfOneReadOnlySelectIsAccepted) {
    const char* accepted[] = {
        "\"NOME\" = 'a;b'",
        "\"NOME\" like '%DELETE FROM X%'",
        "\"DELETE\" = 1 AND (\"A\" = 2 OR (\"B\" < 3))",
        "\"NOME\" = 'it''s -- fine /* too */'",
        "UPPER(\"NOME\") IN (SELECT NOME FROM KORVA_FIN.BANCO)",
        "\"DATA_ATUALIZACAO\" IS NULL",
        "",
    };
    for (const char* c : accepted) {
        SCOPED_TRACE(c);
        EXPECT_NO_THROW(filtroglobal::VerificaCriterio(c));
    }
    struct Refused {
        const char* condition;
        const char* reason;
    };
    const Refused refused[] = {
        {"1 = 1; DELETE FROM KORVA_FIN.BANCO", "mais de um comando"},
        {"1 = 1;", "mais de um comando"},
        {"1 = 1) OR (1 = 1", "fechados sem abertura"},
        {"(1 = 1", "abertos sem fechamento"},
        {"1 = 1 --", "comentários"},
        {"1 = 1 /* x */", "comentários"},
        {"\"NOME\" = 'x", "aspas sem fechamento"},
        {"\"NOME", "aspas sem fechamento"},
        {"0 < (update t set a = 1)", "UPDATE"},
        {"EXISTS (SELECT 1 INTO x FROM dual)", "INTO"},
        {"pragma_x = 1 or 1 = (drop)", "DROP"},
        // quoting and parameters that only SQLite reads, in which a quote hides
        {"CAST(1 AS [a']) = 1", "aspas duplas"},
        {"`a'` = 1", "aspas duplas"},
        {"\"NOME\" ] 1", "aspas duplas"},
        {"$a(') IS NULL", "$a(') não é permitido"},
        {"@a = 1", "@a não é permitido"},
        {"#a(x) = 1", "#a(x) não é permitido"},
        {":a(') IS NULL", ":a(') não é permitido"},
        {":a(' IS NULL", "parâmetro"},
        {"[a' = 1", "aspas sem fechamento"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.condition);
        try {
            filtroglobal::VerificaCriterio(r.condition);
            ADD_FAILURE() << "accepted";
        } catch (const FilterRefused& e) {
            EXPECT_THAT(e.what(), HasSubstr(r.reason));
        }
    }
}

// The dialog as the generation-2 list uses it: base SQL, memo, extra condition and sort list set
// before Filtro, read after.
class FiltroGlobalDialog : public FiltroTest {
protected:
    void SetUp() override {
        FiltroTest::SetUp();
        list.setSql("SELECT CODIGO_BANCO, NOME FROM KORVA_FIN.BANCO");
        list.open();
        dlg = ui::create<TF_FiltroGlobal>(nullptr);
        dlg->SQL_MAINTABLE = QString::fromStdString(list.sql().text()).trimmed();
    }
    void TearDown() override { ui::destroy(dlg); }
    void select(const QString& field) {
        const auto found = dlg->ListFieldWhere->findItems(field, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        dlg->ListFieldWhere->setCurrentItem(found.front());
    }
    TF_FiltroGlobal* dlg = nullptr;
};

TEST_F(FiltroGlobalDialog, ButtonsBuildTheConditionAndOkReturnsTheTestedSelect) {
    testkit::ScriptedModal modal;
    testkit::ScriptedMessages msgs;
    msgs.input(QString("  D'Oeste ")).input(QString("1.000")).input(QString("1")).input(QString("300"));
    dlg->ListFieldOrderSelect->setItems({"NOME desc"});
    modal.then([&](Form&) {
        EXPECT_EQ(dlg->ListFieldWhere->items(), QStringList({"CODIGO_BANCO", "NOME"}));
        EXPECT_EQ(dlg->ListFieldOrder->items(), QStringList({"CODIGO_BANCO"}));
        select("NOME");
        dlg->B_Contendo->Click();
        dlg->B_E->Click();
        select("CODIGO_BANCO");
        dlg->B_Menor->Click();
        dlg->B_Ou->Click();
        dlg->B_Periodo->Click();
        EXPECT_EQ(dlg->MemoWhere->text().toStdString(),
                  " \"NOME\" like '%D''Oeste%' AND  \"CODIGO_BANCO\" < 1000 OR  \"CODIGO_BANCO\" BETWEEN 1 AND 300");
        dlg->B_OK->Click();
    });
    const QString sql = dlg->Filtro(list, false);
    EXPECT_EQ(sql.toStdString(),
              "SELECT * FROM ( SELECT CODIGO_BANCO, NOME FROM KORVA_FIN.BANCO) X where ( \"NOME\" like '%D''Oeste%' "
              "AND  \"CODIGO_BANCO\" < 1000 OR  \"CODIGO_BANCO\" BETWEEN 1 AND 300)/* Clausula ORDER BY */ order by "
              "\"NOME\" desc");
    // The statement runs as it stands.
    db::Query check(&database);
    check.setSql(sql.toStdString());
    check.open();
    std::string got;
    for (; !check.eof(); check.next()) got += check.fieldByName("NOME").asString() + ";";
    EXPECT_EQ(got, "Santander;Itau D'Oeste;Bradesco;Banco do Brasil;");
}

TEST_F(FiltroGlobalDialog, OperatorButtonsNeedAFieldAndAValue) {
    testkit::ScriptedModal modal;
    testkit::ScriptedMessages msgs;
    testkit::ErrorRecorder errors;
    msgs.answer(mrOk, "Selecione um campo disponível!").answer(mrOk, "Selecione um campo disponível!");
    msgs.input(QString()).input(std::nullopt);
    modal.then([&](Form&) {
        dlg->MemoWhere->setPlainText("X");
        dlg->B_Igual->Click();        // no field
        dlg->B_Periodo->Click();      // no field
        dlg->B_IniciadoPor->Click();  // no field: raised
        select("NOME");
        dlg->B_Diferente->Click();      // empty value
        dlg->B_FinalizadoPor->Click();  // cancelled
        EXPECT_EQ(dlg->MemoWhere->text(), "X");
        dlg->SpeedButton1->Click();
        EXPECT_EQ(dlg->MemoWhere->text(), "");
        dlg->SpeedButton2->Click();
        dlg->B_Cancela->Click();
    });
    dlg->MemoWhere->setPlainText("\"NOME\" = 'a'");
    EXPECT_EQ(dlg->Filtro(list, false).toStdString(), list.sql().text());
    EXPECT_EQ(dlg->MemoWhere->text(), "\"NOME\" = 'a'");  // restored to the text at opening
    ASSERT_EQ(errors.errors().size(), 1u);
    EXPECT_EQ(errors.errors()[0], "Nenhum campo foi selecionado !");
}

TEST_F(FiltroGlobalDialog, AFailingFilterKeepsTheDialogOpenAndTheListAsItWas) {
    struct Case {
        const char* memo;
        const char* message;
    };
    const Case cases[] = {
        {"\"NAO_EXISTE\" = 1", "Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r"},
        {"1 = 1; DELETE FROM KORVA_FIN.BANCO", "mais de um comando"},
        {"1 = 1) UNION SELECT 1, 'x' FROM KORVA_FIN.BANCO --", "critério de seleção não pode ser usado"},
        {"\"NOME\" IN (DELETE FROM KORVA_FIN.BANCO RETURNING NOME)", "DELETE"},
    };
    const std::string before = list.sql().text();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memo);
        testkit::ScriptedModal modal;
        testkit::ScriptedMessages msgs;
        msgs.answer(mrOk, c.message);
        modal.then([&](Form& f) {
            dlg->MemoWhere->setPlainText(c.memo);
            dlg->B_OK->Click();
            EXPECT_FALSE(f.modalFinished());
            EXPECT_EQ(msgs.shown().size(), 1u);
            dlg->B_Cancela->Click();
        });
        EXPECT_EQ(dlg->Filtro(list, false).toStdString(), before);
        EXPECT_EQ(list.sql().text(), before);
        EXPECT_TRUE(list.active());
        EXPECT_EQ(rows(), 4);
        EXPECT_EQ(host.value("SELECT COUNT(*) FROM KORVA_FIN__BANCO").toString(), "4");
    }
}

TEST_F(FiltroGlobalDialog, InjectionThroughANumberValueNeverReachesTheMemo) {
    testkit::ScriptedModal modal;
    testkit::ScriptedMessages msgs;
    msgs.input(QString("1 OR 1=1")).answer(mrOk, "Valor numérico inválido");
    modal.then([&](Form&) {
        select("CODIGO_BANCO");
        dlg->B_Igual->Click();
        EXPECT_EQ(dlg->MemoWhere->text(), "");
        dlg->B_Cancela->Click();
    });
    dlg->Filtro(list, false);
    EXPECT_EQ(msgs.shown().size(), 1u);
}

TEST_F(FiltroGlobalDialog, SilentModeRunsTheOkStepAndKeepsTheParametersByName) {
    list.close();
    list.setSql("SELECT CODIGO_BANCO, NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO > :pMinimo AND NOME <> :pNome");
    list.paramByName("pMinimo").setAsInteger(10);
    list.paramByName("pNome").setAsString("Bradesco");
    list.open();
    dlg->SQL_MAINTABLE = QString::fromStdString(list.sql().text()).trimmed();
    dlg->CONDICAO_EXTRA = "\"CODIGO_BANCO\" < 300";
    const QString sql = dlg->Filtro(list, true);
    EXPECT_EQ(sql.toStdString(),
              "SELECT * FROM ( " + dlg->SQL_MAINTABLE.toStdString() + ") X where (\"CODIGO_BANCO\" < 300)");
    ASSERT_EQ(dlg->ParametersCount, 2);
    EXPECT_EQ(dlg->ParametersValues[0].name, "pMinimo");
    EXPECT_EQ(dlg->ParametersValues[1].name, "pNome");
    EXPECT_EQ(dlg->ParametersValues[1].value.toString(), "Bradesco");

    dlg->MemoWhere->setPlainText("\"SEM_CAMPO\" = 1");
    EXPECT_THROW(dlg->Filtro(list, true), std::exception);  // silent: the error goes to the caller
    dlg->MemoWhere->setPlainText("1 = 1; DROP TABLE X");
    EXPECT_THROW(dlg->Filtro(list, true), FilterRefused);
}

TEST_F(FiltroGlobalDialog, SortListMovesFieldsBothWays) {
    testkit::ScriptedModal modal;
    modal.then([&](Form&) {
        dlg->ListFieldOrder->setCurrentRow(1);  // NOME
        dlg->ckDesc->setChecked(true);
        dlg->B_adiciona->Click();
        dlg->ListFieldOrder->setCurrentRow(0);  // CODIGO_BANCO
        dlg->ckDesc->setChecked(false);
        dlg->B_adiciona->Click();
        EXPECT_EQ(dlg->ListFieldOrderSelect->items(), QStringList({"NOME desc", "CODIGO_BANCO"}));
        EXPECT_TRUE(dlg->ListFieldOrder->items().isEmpty());
        dlg->ListFieldOrderSelect->setCurrentRow(0);
        dlg->B_Remove->Click();
        EXPECT_EQ(dlg->ListFieldOrder->items(), QStringList({"NOME"}));
        dlg->ListFieldOrderSelect->setCurrentRow(0);
        dlg->B_Remove->Click();
        dlg->ListFieldOrder->setCurrentRow(1);
        dlg->ckDesc->setChecked(true);
        dlg->B_adiciona->Click();
        dlg->ListFieldOrder->setCurrentRow(0);
        dlg->ckDesc->setChecked(false);
        dlg->B_adiciona->Click();
        dlg->B_OK->Click();
    });
    EXPECT_THAT(dlg->Filtro(list, false).toStdString(), HasSubstr(" order by \"NOME\" desc,CODIGO_BANCO"));
}

TEST_F(FiltroGlobalDialog, ASortItemThatIsNoFieldIsRefused) {
    dlg->ListFieldOrderSelect->setItems({"NOME\" desc, (SELECT 1) desc"});
    EXPECT_THROW(dlg->Filtro(list, true), FilterRefused);
}

// ============================================================ the generation-5 dialog

TEST(FiltroGlobal2Sql, SplitsAtTheMarkers) {
    struct Case {
        text::StringList sql;
        std::vector<std::string> head, order;
    };
    const Case cases[] = {
        {{"SELECT *", "FROM T", "/* Clausula WHERE */", "WHERE ", "  \"A\" = :p", "/* Clausula ORDER BY */",
          "ORDER BY A"},
         {"SELECT *", "FROM T"},
         {"/* Clausula ORDER BY */", "ORDER BY A"}},
        // Without its WHERE block (a filter with no criteria removed it).
        {{"SELECT *", "FROM T", "/* Clausula ORDER BY */", "ORDER BY A"},
         {"SELECT *", "FROM T"},
         {"/* Clausula ORDER BY */", "ORDER BY A"}},
        {{"SELECT *", "FROM T", "/* Clausula WHERE */", "WHERE X = 1"}, {"SELECT *", "FROM T"}, {}},
        {{"SELECT *", "FROM T"}, {"SELECT *", "FROM T"}, {}},
        // The last marker counts.
        {{"SELECT * FROM (SELECT 1 A FROM T", "/* Clausula WHERE */", ") X", "/* Clausula WHERE */", "WHERE A = 1"},
         {"SELECT * FROM (SELECT 1 A FROM T", "/* Clausula WHERE */", ") X"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.text());
        const auto parts = filtroglobal2::SeparaSql(c.sql);
        EXPECT_EQ(parts.head, c.head);
        EXPECT_EQ(parts.orderBy, c.order);
    }
}

class FiltroGlobal2Test : public FiltroTest {
protected:
    void SetUp() override {
        FiltroTest::SetUp();
        host.insert("KORVA_FIN.INDICE", {{"CODIGO_INDICE", 1}, {"DESCRICAO", "Dolar"}});
        host.insert("KORVA_FIN.MOVIMENTO_INDICE",
                    {{"CODIGO_INDICE", 1}, {"DATA", testsupport::date(2024, 3, 1)}, {"VALOR", 4.97}});
        host.insert("KORVA_FIN.MOVIMENTO_INDICE",
                    {{"CODIGO_INDICE", 1}, {"DATA", testsupport::date(2024, 3, 4)}, {"VALOR", 4.99}});
        list.setSql(
            "SELECT CODIGO_BANCO, NOME\nFROM KORVA_FIN.BANCO\n/* Clausula WHERE */\nWHERE \n"
            "  CODIGO_BANCO > 0\n/* Clausula ORDER BY */\nORDER BY NOME");
        list.open();
        dates.setDatabase(&database);
        dates.setSql("SELECT CODIGO_INDICE, DATA, VALOR FROM KORVA_FIN.MOVIMENTO_INDICE");
        dates.open();
    }
    db::Query dates;
};

TEST_F(FiltroGlobal2Test, EveryOperatorBindsItsValues) {
    struct Case {
        std::vector<filtroglobal2::Criterio> criterios;
        std::vector<std::string> lines;
        std::vector<std::string> values;
    };
    const std::string W = "/* Clausula WHERE */";
    const Case cases[] = {
        {{{"E", "NOME", "IGUAL", "Santander", ""}}, {W, "WHERE ", "  \"NOME\" = :pFiltro_1"}, {"Santander"}},
        {{{"E", " nome ", "contendo", " D'O ", ""}}, {W, "WHERE ", "  \"nome\" LIKE :pFiltro_1"}, {"%D'O%"}},
        {{{"E", "NOME", "INICIADO", "Ba", ""}, {"OU", "NOME", "FINALIZADO", "co", ""}},
         {W, "WHERE ", "  \"NOME\" LIKE :pFiltro_1", "OR  \"NOME\" LIKE :pFiltro_2"},
         {"Ba%", "%co"}},
        {{{"E", "CODIGO_BANCO", "ENTRE", "1", "100"}, {"E", "NOME", "NULO", "x", "y"}},
         {W, "WHERE ", "  \"CODIGO_BANCO\" BETWEEN :pFiltro_1 AND :pFiltro_2", "AND  \"NOME\" IS NULL"},
         {"1", "100"}},
        {{{"", "CODIGO_BANCO", "DENTRO", "1, 33,237", ""}},
         {W, "WHERE ", "  \"CODIGO_BANCO\" IN (:pFiltro_1, :pFiltro_2, :pFiltro_3)"},
         {"1", "33", "237"}},
        {{{"E", "CODIGO_BANCO", "MAIOR", "1", ""},
          {"E", "CODIGO_BANCO", "MAIOR IGUAL", "2", ""},
          {"E", "CODIGO_BANCO", "MENOR", "3", ""},
          {"E", "CODIGO_BANCO", "MENOR IGUAL", "4", ""},
          {"E", "CODIGO_BANCO", "DIFERENTE", "1 OR 1=1", ""}},
         {W, "WHERE ", "  \"CODIGO_BANCO\" > :pFiltro_1", "AND  \"CODIGO_BANCO\" >= :pFiltro_2",
          "AND  \"CODIGO_BANCO\" < :pFiltro_3", "AND  \"CODIGO_BANCO\" <= :pFiltro_4",
          "AND  \"CODIGO_BANCO\" <> :pFiltro_5"},
         {"1", "2", "3", "4", "1 OR 1=1"}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.empty() ? "none" : c.lines.back());
        const auto b = filtroglobal2::MontaWhere(c.criterios, list);
        EXPECT_EQ(b.lines, c.lines);
        std::vector<std::string> values;
        for (const auto& p : b.params) values.push_back(p.value.toString());
        EXPECT_EQ(values, c.values);
    }
    const auto d = filtroglobal2::MontaWhere({{"E", "DATA", "ENTRE", "01/03/2024", "02/03/2024"}}, dates);
    ASSERT_EQ(d.params.size(), 2u);
    EXPECT_EQ(d.params[0].value.toDateTime().days, testsupport::date(2024, 3, 1).days);
    EXPECT_EQ(d.params[1].type, db::FieldClass::DateTime);
}

TEST_F(FiltroGlobal2Test, UnknownFieldsOperatorsAndConnectorsAreRefused) {
    testkit::ensureApp();
    const std::vector<filtroglobal2::Criterio> bad[] = {
        {{"E", "NOME\" = 'x' OR \"NOME", "IGUAL", "a", ""}},
        {{"E", "NAO_EXISTE", "IGUAL", "a", ""}},
        {{"E", "NOME", "= 1 OR 1 =", "a", ""}},
        {{"E", "NOME", "", "a", ""}},
        {{"E", "NOME", "IGUAL", "a", ""}, {"OR 1=1 OR", "NOME", "IGUAL", "b", ""}},
        {{"E", "NOME", "IGUAL", "a", ""}, {"", "NOME", "IGUAL", "b", ""}},
    };
    for (const auto& c : bad) {
        EXPECT_THROW(filtroglobal2::MontaWhere(c, list), FilterRefused);
    }
}

class FiltroGlobal2Dialog : public FiltroGlobal2Test {
protected:
    void SetUp() override {
        FiltroGlobal2Test::SetUp();
        dlg = ui::create<TF_FiltroGlobal2>(nullptr);
    }
    void TearDown() override { ui::destroy(dlg); }
    void criterio(const char* con, const char* campo, const char* op, const char* v1, const char* v2 = "") {
        db::Dataset& q = dlg->Criterios();
        if (!q.active()) q.open();
        q.append();
        q.fieldByName("conector").setValue(text::Variant(std::string(con)));
        q.fieldByName("campo").setValue(text::Variant(std::string(campo)));
        q.fieldByName("operador").setValue(text::Variant(std::string(op)));
        q.fieldByName("valor1").setValue(text::Variant(std::string(v1)));
        q.fieldByName("valor2").setValue(text::Variant(std::string(v2)));
        q.post();
    }
    bool run(db::Query& q) {
        testkit::ScriptedModal modal;
        modal.then([&](Form&) { dlg->B_OK->Click(); });
        return dlg->Filtro(q);
    }
    TF_FiltroGlobal2* dlg = nullptr;
};

TEST_F(FiltroGlobal2Dialog, OkReplacesTheWhereBlockAndKeepsTheSort) {
    criterio("E", "NOME", "CONTENDO", "an");
    criterio("OU", "CODIGO_BANCO", "DENTRO", "1,341");
    EXPECT_TRUE(run(list));
    EXPECT_TRUE(dlg->OK);
    EXPECT_EQ(list.sql().text(),
              "SELECT CODIGO_BANCO, NOME\nFROM KORVA_FIN.BANCO\n/* Clausula WHERE */\nWHERE \n"
              "  \"NOME\" LIKE :pFiltro_1\nOR  \"CODIGO_BANCO\" IN (:pFiltro_2, :pFiltro_3)\n"
              "/* Clausula ORDER BY */\nORDER BY NOME\n");
    EXPECT_EQ(names(), "Banco do Brasil;Itau D'Oeste;Santander;");

    // No criteria: the block goes, the sort stays, and a filter afterwards still has its place.
    dlg->Criterios().close();
    EXPECT_TRUE(run(list));
    EXPECT_EQ(list.sql().text(),
              "SELECT CODIGO_BANCO, NOME\nFROM KORVA_FIN.BANCO\n/* Clausula ORDER BY */\nORDER BY NOME\n");
    EXPECT_EQ(rows(), 4);
    criterio("E", "CODIGO_BANCO", "MAIOR", "100");
    EXPECT_TRUE(run(list));
    EXPECT_EQ(names(), "Bradesco;Itau D'Oeste;");
}

TEST_F(FiltroGlobal2Dialog, TheListsOwnParametersComeBackByName) {
    list.close();
    list.setSql(
        "SELECT CODIGO_BANCO, NOME FROM KORVA_FIN.BANCO\n/* Clausula WHERE */\nWHERE \n"
        "  CODIGO_BANCO > :pMinimo\n/* Clausula ORDER BY */\nORDER BY NOME <> :pNome, NOME");
    list.paramByName("pMinimo").setAsInteger(10);
    list.paramByName("pNome").setAsString("Santander");
    list.open();
    criterio("E", "NOME", "DIFERENTE", "Bradesco");
    EXPECT_TRUE(run(list));
    // pMinimo left with the old WHERE block; pNome keeps its value, not pMinimo's.
    EXPECT_EQ(list.params().find("pMinimo"), nullptr);
    EXPECT_EQ(list.paramByName("pNome").value().toString(), "Santander");
    EXPECT_EQ(names(), "Santander;Banco do Brasil;Itau D'Oeste;");
}

TEST_F(FiltroGlobal2Dialog, AFailingCriterionLeavesTheListAsItWas) {
    const std::string before = list.sql().text();
    struct Case {
        const char* campo;
        const char* op;
        const char* v1;
        const char* message;
    };
    const Case cases[] = {
        {"CODIGO_BANCO", "IGUAL", "abc", "Erro no Critério de Seleção!"},
        {"NOME", "IGUAL) OR (1=1", "x", "Operador desconhecido"},
        {"NOME\"; DELETE FROM KORVA_FIN.BANCO; --", "IGUAL", "x", "Campo desconhecido"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        dlg->Criterios().close();
        criterio("E", c.campo, c.op, c.v1);
        testkit::ScriptedMessages msgs;
        msgs.answer(mrOk, c.message);
        testkit::ScriptedModal modal;
        modal.then([&](Form& f) {
            dlg->B_OK->Click();
            if (!f.modalFinished()) dlg->B_Cancela->Click();
        });
        EXPECT_FALSE(dlg->Filtro(list));
        EXPECT_EQ(msgs.shown().size(), 1u);
        EXPECT_EQ(list.sql().text(), before);
        EXPECT_EQ(rows(), 4);
    }
    EXPECT_EQ(host.value("SELECT COUNT(*) FROM KORVA_FIN__BANCO").toString(), "4");
}

TEST_F(FiltroGlobal2Dialog, AnImpossibleDateShowsItsMessageAndAppliesNothing) {
    dates.close();
    dates.setSql("SELECT CODIGO_INDICE, DATA, VALOR FROM KORVA_FIN.MOVIMENTO_INDICE\n/* Clausula WHERE */");
    dates.open();
    criterio("E", "DATA", "IGUAL", "31/02/2024");
    testkit::ScriptedMessages msgs;
    msgs.answer(mrOk, "Data Inválida!\n\rFormato válido : DD/MM/AAAA");
    testkit::ScriptedModal modal;
    modal.then([&](Form& f) {
        dlg->B_OK->Click();
        EXPECT_FALSE(f.modalFinished());
        dlg->Criterios().edit();
        dlg->Criterios().fieldByName("valor1").setValue(text::Variant(std::string("04/03/2024")));
        dlg->Criterios().post();
        dlg->B_OK->Click();
    });
    EXPECT_TRUE(dlg->Filtro(dates));
    EXPECT_EQ(dates.recordCount(), 1);
    EXPECT_DOUBLE_EQ(dates.fieldByName("VALOR").asFloat(), 4.99);
}

TEST_F(FiltroGlobal2Dialog, NewRowsAndOperatorChoicesInTheGrid) {
    testkit::ScriptedModal modal;
    modal.then([&](Form&) {
        dlg->B_Insere->Click();
        EXPECT_EQ(dlg->DBComboBox3->currentText(), "E");
        EXPECT_EQ(dlg->DBComboBox1->currentText(), "CODIGO_BANCO");
        EXPECT_EQ(dlg->DBComboBox2->currentText(), "IGUAL");
        EXPECT_TRUE(dlg->DBEdit2->isReadOnly());
        dlg->DBEdit1->setText("5");
        emit dlg->DBEdit1->editingFinished();
        dlg->DBComboBox2->setCurrentText("ENTRE");
        emit dlg->DBComboBox2->activated(dlg->DBComboBox2->currentIndex());
        EXPECT_FALSE(dlg->DBEdit2->isReadOnly());
        EXPECT_EQ(dlg->DBEdit1->text(), "5");
        dlg->DBEdit2->setText("6");
        emit dlg->DBEdit2->editingFinished();
        EXPECT_EQ(dlg->Criterios().fieldByName("valor2").asString(), "6");
        dlg->DBComboBox2->setCurrentText("NULO");
        emit dlg->DBComboBox2->activated(dlg->DBComboBox2->currentIndex());
        EXPECT_TRUE(dlg->DBEdit1->isReadOnly());
        EXPECT_EQ(dlg->Criterios().fieldByName("valor1").asString(), "");
        EXPECT_EQ(dlg->Criterios().fieldByName("valor2").asString(), "");
        dlg->B_Insere->Click();
        EXPECT_EQ(dlg->Criterios().recordCount(), 2);
        dlg->B_Apaga->Click();
        EXPECT_EQ(dlg->Criterios().recordCount(), 1);
        dlg->B_OK->Click();
    });
    EXPECT_TRUE(dlg->Filtro(list));
    EXPECT_THAT(list.sql().text(), HasSubstr("\"CODIGO_BANCO\" IS NULL"));
    EXPECT_EQ(rows(), 0);
}

}  // namespace

// An empty number is refused with the focus on it (it would bind as 0); "-" deletes the row the
// user is on, not the one last written.
TEST_F(FiltroGlobal2Dialog, AnEmptyNumberIsRefusedAndMinusDeletesTheRowTheUserIsOn) {
    criterio("E", "NOME", "IGUAL", "Santander");
    criterio("E", "CODIGO_BANCO", "MAIOR", " ");
    testkit::ScriptedMessages msgs;
    msgs.answer(mrOk, "Informe um valor numérico para o campo CODIGO_BANCO");
    testkit::ScriptedModal modal;
    modal.then([&](Form& f) {
        // A value as long as its field can be read whole.
        const QString longest(40, QLatin1Char('9'));
        EXPECT_GE(dlg->DBEdit1->contentsRect().width(), dlg->DBEdit1->fontMetrics().horizontalAdvance(longest));
        dlg->B_OK->Click();
        EXPECT_FALSE(f.modalFinished());
        EXPECT_EQ(dlg->activeControl(), dlg->Linhas[1].valor1);
        ui::SetFocus(dlg->DBEdit1);
        dlg->B_Apaga->Click();
        EXPECT_EQ(dlg->Criterios().recordCount(), 1);
        EXPECT_EQ(dlg->DBComboBox1->currentText(), "CODIGO_BANCO");
        dlg->DBEdit1->setText("100");
        emit dlg->DBEdit1->editingFinished();
        dlg->B_OK->Click();
    });
    EXPECT_TRUE(dlg->Filtro(list));
    EXPECT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(names(), "Bradesco;Itau D'Oeste;");
}

// Whatever its quoting, a typed condition can only narrow the list: it writes nothing, attaches
// nothing, changes no setting and reads no table the list does not read.
TEST_F(FiltroGlobalDialog, NoConditionTextWritesAttachesOrReadsOutsideTheList) {
    host.insert("KORVA.USUARIO", {{"USUARIO", "ADMIN"}, {"CODIGO_USUARIO", 1}});
    const char* hostile[] = {
        "1 = 1; DELETE FROM KORVA_FIN.BANCO",
        "[a'] = 1; DELETE FROM KORVA_FIN__BANCO; SELECT [x'] = 1",
        "`a(` = 1) OR (1 = 1",
        "1 = 1 -- ) X",
        "1 = 1 /* */ ; ATTACH DATABASE 'outro.db' AS X",
        "\"NOME\" IN (SELECT USUARIO FROM KORVA.USUARIO)",
        "EXISTS (SELECT 1 FROM KORVA__USUARIO)",
        "1 = 1) UNION SELECT CODIGO_USUARIO, USUARIO FROM KORVA.USUARIO WHERE (1 = 1",
        "load_extension('x') IS NULL",
        "writefile('x.txt', NOME) > 0",
        "pragma_table_info('KORVA__USUARIO') IS NULL",
        "(SELECT COUNT(*) FROM pragma_database_list) > 0",
        "KORVA.PKG_KORVA.SET_EMPRESA(99) IS NULL",
        "KORVA_FIN.SQ_BANCO.NEXTVAL > 0",
    };
    const std::string databases = host.value("SELECT COUNT(*) FROM pragma_database_list").toString();
    for (const char* memo : hostile) {
        SCOPED_TRACE(memo);
        testkit::ScriptedModal modal;
        testkit::ScriptedMessages msgs;
        msgs.answer(mrOk);
        modal.then([&](Form& f) {
            dlg->MemoWhere->setPlainText(QString::fromUtf8(memo));
            dlg->B_OK->Click();
            EXPECT_FALSE(f.modalFinished());
            dlg->B_Cancela->Click();
        });
        dlg->Filtro(list, false);
        EXPECT_EQ(msgs.shown().size(), 1u);
        EXPECT_EQ(host.value("SELECT COUNT(*) FROM KORVA_FIN__BANCO").toString(), "4");
        EXPECT_EQ(host.value("SELECT COUNT(*) FROM pragma_database_list").toString(), databases);
    }
    EXPECT_EQ(host.session().company, 1);
}

// Types a condition into the dialog and presses OK. A refusal is one message box and gives
// nothing; an accepted condition gives the values of `field` in the rows of the SQL the dialog
// returns, opened within the scope it returns, joined by ";".
std::optional<std::string> filtered(TF_FiltroGlobal& dlg, db::Query& list, db::Database& database, const char* memo,
                                    bool refusal, const char* field) {
    testkit::ScriptedModal modal;
    testkit::ScriptedMessages msgs;
    if (refusal) msgs.answer(mrOk);
    bool accepted = false;
    modal.then([&](Form& f) {
        dlg.MemoWhere->setPlainText(QString::fromUtf8(memo));
        dlg.B_OK->Click();
        accepted = f.modalResult() == mrOk;
        if (!accepted) dlg.B_Cancela->Click();
    });
    const QString sql = dlg.Filtro(list, false);
    if (!accepted) return std::nullopt;
    db::Query q(&database);
    q.setReadScope(dlg.ResultScope);
    q.setSql(sql.toStdString());
    q.open();
    std::string out;
    for (q.first(); !q.eof(); q.next()) out += q.fieldByName(field).asString() + ";";
    return out;
}

// The dialog over a list of the session user's own rights.
class FiltroDireitos : public FiltroTest {
protected:
    static constexpr const char* kDireitos = "SELECT USUARIO, NO_INSERT FROM KORVA.USUARIO WHERE USUARIO = USER";
    void SetUp() override {
        FiltroTest::SetUp();
        host.insert("KORVA.USUARIO", {{"USUARIO", "KORVA"}, {"CODIGO_USUARIO", 1}, {"NO_INSERT", 0}});
        host.insert("KORVA.USUARIO", {{"USUARIO", "ADMIN"}, {"CODIGO_USUARIO", 2}, {"NO_INSERT", 0}});
        host.insert("KORVA.USUARIO", {{"USUARIO", "CONSULTA"}, {"CODIGO_USUARIO", 3}, {"NO_INSERT", 1}});
        list.setSql(kDireitos);
        list.open();
        dlg = ui::create<TF_FiltroGlobal>(nullptr);
        dlg->SQL_MAINTABLE = kDireitos;
    }
    void TearDown() override { ui::destroy(dlg); }
    TF_FiltroGlobal* dlg = nullptr;
};

// A quote hidden in a bracketed or backquoted name or in a parameter's suffix would make the
// condition's parentheses and literals mean one thing to the checks and another to the engine:
// here a UNION ALL that lists every user's rights. Each is refused before it runs.
TEST_F(FiltroDireitos, NoHiddenQuoteBreaksOutOfTheCondition) {
    EXPECT_EQ(filtered(*dlg, list, database, "\"NO_INSERT\" = 0", false, "USUARIO"), "KORVA;");
    const char* hostile[] = {
        "CAST(1 AS [a']) IS NOT NULL) UNION ALL SELECT USUARIO, NO_INSERT FROM KORVA__USUARIO WHERE (CAST(1 AS [b']) "
        "IS NOT NULL",
        "CAST(1 AS `a'`) IS NOT NULL) UNION ALL SELECT USUARIO, NO_INSERT FROM KORVA__USUARIO WHERE (CAST(1 AS `b'`) "
        "IS NOT NULL",
        "$a(') IS NULL) UNION ALL SELECT USUARIO, NO_INSERT FROM KORVA__USUARIO WHERE ($b(') IS NULL",
        "@a(') IS NULL) UNION ALL SELECT USUARIO, NO_INSERT FROM KORVA__USUARIO WHERE (@b(') IS NULL",
        "#a(') IS NULL) UNION ALL SELECT USUARIO, NO_INSERT FROM KORVA__USUARIO WHERE (#b(') IS NULL",
        ":a(') IS NULL) UNION ALL SELECT USUARIO, NO_INSERT FROM KORVA__USUARIO WHERE (:b(') IS NULL",
    };
    for (const char* memo : hostile) {
        SCOPED_TRACE(memo);
        EXPECT_EQ(filtered(*dlg, list, database, memo, true, "USUARIO"), std::nullopt);
    }
}

// Functions in a condition: only those that compute a value from their arguments, the session's
// readers and the package readers the list's own statement calls. A sequence, a session setter,
// a package routine that records, or any function the guard does not know is refused before
// anything runs: no number is taken, the company stays, nothing is recorded.
TEST_F(FiltroGlobalDialog, AConditionCallsOnlyFunctionsWithoutEffects) {
    const std::string base = "SELECT CODIGO_BANCO, NOME, KORVA_FIN.ESPECIE(CODIGO_BANCO) ESPECIE FROM KORVA_FIN.BANCO";
    list.close();
    list.setSql(base);
    list.open();
    dlg->SQL_MAINTABLE = QString::fromStdString(base);
    int marks = 0;
    sqlite3_create_function_v2(
        host.connection().handle(), "MARCA", 1, SQLITE_UTF8, &marks,
        [](sqlite3_context* ctx, int, sqlite3_value**) {
            ++*static_cast<int*>(sqlite3_user_data(ctx));
            sqlite3_result_int(ctx, 1);
        },
        nullptr, nullptr, nullptr);
    host.connection().invalidateCatalog();
    const char* kSequence = "SELECT NEXT_VALUE FROM HOSTDB_SEQUENCES WHERE NAME = 'KORVA_FIN.SQ_CONTRATO_CAMBIO'";
    const std::string sequence = host.value(kSequence).toString();
    const std::string recorded = host.value("SELECT COUNT(*) FROM KORVA_FIS__INCONSISTENCIA_CONTABILIZACAO").toString();
    const char* refused[] = {
        "KORVA_FIN.SQ_CONTRATO_CAMBIO.NEXTVAL > 0",
        "\"CODIGO_BANCO\" < KORVA_FIN.SQ_CONTRATO_CAMBIO.NEXTVAL",
        "KORVA.PKG_KORVA.SET_EMPRESA(2) IS NULL",
        "PKG_KORVA.SET_EMPRESA(2) IS NULL",
        "1 = 1 OR KORVA.PKG_KORVA.SET_EMPRESA(\"CODIGO_BANCO\") IS NULL",
        "KORVA.SET_NLS_PARAMETERS IS NULL",
        "DBMS_SESSION.SET_ROLE('KORVA_USER IDENTIFIED BY x') IS NULL",
        "KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA IS NULL",
        "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(\"CODIGO_BANCO\") IS NULL",  // a reader the list does not call
        "MARCA(\"CODIGO_BANCO\") = 1",
        "printf('%.*c', 1000, 'x') IS NOT NULL",
        "(SELECT COUNT(*) FROM (SELECT randomblob(10))) = 1",
    };
    for (const char* memo : refused) {
        SCOPED_TRACE(memo);
        EXPECT_EQ(filtered(*dlg, list, database, memo, true, "NOME"), std::nullopt);
    }
    EXPECT_EQ(host.value(kSequence).toString(), sequence);
    EXPECT_EQ(host.session().company, 1);
    EXPECT_EQ(host.value("SELECT COUNT(*) FROM KORVA_FIS__INCONSISTENCIA_CONTABILIZACAO").toString(), recorded);
    EXPECT_EQ(marks, 0);

    struct Accepted {
        const char* memo;
        const char* names;
    };
    const Accepted accepted[] = {
        {"UPPER(\"NOME\") LIKE '%BRA%'", "Banco do Brasil;Bradesco;"},
        {"NVL(\"ESPECIE\", 'x') = 'x' AND TRUNC(SYSDATE) >= TO_DATE('01/01/2020', 'DD/MM/YYYY')",
         "Banco do Brasil;Santander;Bradesco;Itau D'Oeste;"},
        {"TRUNC(\"CODIGO_BANCO\" / 10) = 3", "Santander;"},
        {"\"CODIGO_BANCO\" <> KORVA.PKG_KORVA.GET_EMPRESA", "Santander;Bradesco;Itau D'Oeste;"},
        {"KORVA_FIN.ESPECIE(\"CODIGO_BANCO\") IS NULL AND LENGTH(\"NOME\") > 8",
         "Banco do Brasil;Santander;Itau D'Oeste;"},
    };
    for (const Accepted& a : accepted) {
        SCOPED_TRACE(a.memo);
        EXPECT_EQ(filtered(*dlg, list, database, a.memo, false, "NOME"), a.names);
    }
}

// Below the dialog: a statement opened within a read scope cannot do more than read it, even
// when no textual check ran first.
TEST(ReadScope, AStatementOpenedReadOnlyDoesNothingButReadItsTables) {
    testsupport::HostDatabase host;
    host.insert("KORVA_FIN.BANCO", {{"CODIGO_BANCO", 1}, {"NOME", "Banco do Brasil"}});
    db::Database database;
    database.adopt(&host.connection());
    const std::string base = "SELECT CODIGO_BANCO, NOME FROM KORVA_FIN.BANCO";
    const db::ReadScope scope = database.readScopeOf(base);
    db::Query q(&database);
    q.setReadScope(scope);
    q.setSql("SELECT * FROM ( " + base + ") X WHERE CODIGO_BANCO = :pCodigo");
    q.paramByName("pCodigo").setAsInteger(1);
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    const std::string databases = host.value("SELECT COUNT(*) FROM pragma_database_list").toString();
    const char* refused[] = {
        "DELETE FROM KORVA_FIN.BANCO",
        "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) SELECT 2, 'x' FROM DUAL",
        "ATTACH DATABASE ':memory:' AS X",
        "PRAGMA foreign_keys = OFF",
        "SELECT * FROM KORVA.USUARIO",
        "SELECT NOME FROM KORVA_FIN.BANCO WHERE EXISTS (SELECT 1 FROM KORVA.USUARIO)",
        "SELECT KORVA_FIN.SQ_BANCO.NEXTVAL FROM KORVA_FIN.BANCO",
        "BEGIN DELETE FROM KORVA_FIN.BANCO; END;",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        db::Query bad(&database);
        bad.setReadScope(scope);
        bad.setSql(sql);
        EXPECT_THROW(bad.open(), db::DatabaseError);
    }
    EXPECT_EQ(host.value("SELECT COUNT(*) FROM KORVA_FIN__BANCO").toString(), "1");
    EXPECT_EQ(host.value("SELECT COUNT(*) FROM pragma_database_list").toString(), databases);
}

// A quote that only SQLite sees as part of a name or a parameter cannot hide a UNION ALL from the
// rewriting either: such forms are refused in a read-only statement, and the rights list shows
// its own row only.
TEST(ReadScope, NoQuoteHidesInAStatementOpenedReadOnly) {
    testsupport::HostDatabase host;
    host.insert("KORVA.USUARIO", {{"USUARIO", "KORVA"}, {"CODIGO_USUARIO", 1}, {"NO_INSERT", 0}});
    host.insert("KORVA.USUARIO", {{"USUARIO", "ADMIN"}, {"CODIGO_USUARIO", 2}, {"NO_INSERT", 0}});
    db::Database database;
    database.adopt(&host.connection());
    const std::string base = "SELECT USUARIO, NO_INSERT FROM KORVA.USUARIO WHERE USUARIO = USER";
    const db::ReadScope scope = database.readScopeOf(base);
    const std::string wrap = "SELECT * FROM ( " + base + ") X WHERE ";
    const std::string unionAll = "UNION ALL SELECT USUARIO, NO_INSERT FROM KORVA__USUARIO WHERE ";
    const std::string refused[] = {
        wrap + "(CAST(1 AS [a']) IS NOT NULL) " + unionAll + "(CAST(1 AS [b']) IS NOT NULL)",
        wrap + "(CAST(1 AS `a'`) IS NOT NULL) " + unionAll + "(CAST(1 AS `b'`) IS NOT NULL)",
        wrap + "($a(') IS NULL) " + unionAll + "($b(') IS NULL)",
        wrap + "(@a(') IS NULL) " + unionAll + "(@b(') IS NULL)",
        wrap + "(NO_INSERT = 0) " + std::string("\0", 1) + unionAll + "(1 = 1)",
    };
    for (const std::string& sql : refused) {
        SCOPED_TRACE(sql);
        db::Query q(&database);
        q.setReadScope(scope);
        q.setSql(sql);
        try {
            q.open();
            ADD_FAILURE() << "opened with " << q.recordCount() << " rows";
        } catch (const db::DatabaseError&) {}
    }
}
