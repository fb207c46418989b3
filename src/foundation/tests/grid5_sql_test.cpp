// The SQL rewrites of the generation-5 bases and of the search dialogs, on plain texts.
#include <gtest/gtest.h>

#include <string>

#include "forms/C_Grid5Comum.h"
#include "forms/C_PesquisaSql.h"
#include "platform/text/variant.h"

namespace {

using text::StringList;

// setText splits at line breaks, so each SQL line becomes one item, which is the unit the rewrites
// work on. text() puts a break after the last item too.
StringList lines(const char* t) {
    StringList s;
    s.setText(t);
    return s;
}

// sortByTitle drops everything from the last ORDER BY marker to the end, then appends a new marker
// and the quoted field. The styles differ only in the WHERE marker: List adds one if the remaining
// lines hold none, Detail adds one when no ORDER BY marker was found, even if that repeats it, and
// Search adds none.
TEST(TitleSort, RewritesOrderLines) {
    struct Case {
        const char* name;
        const char* sql;
        grid5::SortStyle style;
        const char* field;
        const char* direction;
        const char* expected;
    };
    const Case cases[] = {
        {"list: missing WHERE marker gains one before the ORDER BY marker", "SELECT * FROM T\n", grid5::SortStyle::List,
         "NOME", "", "SELECT * FROM T\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"NOME\"\n"},
        {"list: an existing sort is replaced, the WHERE marker is not repeated",
         "SELECT * FROM T\n/* Clausula WHERE */\nWHERE A = 1\n/* Clausula ORDER BY */\nORDER BY \"X\"\n",
         grid5::SortStyle::List, "Y", "",
         "SELECT * FROM T\n/* Clausula WHERE */\nWHERE A = 1\n/* Clausula ORDER BY */\nORDER BY \"Y\"\n"},
        {"list: only the last ORDER BY marker counts", "A\n/* Clausula ORDER BY */\nB\n/* Clausula ORDER BY */\nC\n",
         grid5::SortStyle::List, "F", "",
         "A\n/* Clausula ORDER BY */\nB\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"F\"\n"},
        {"list: grid-suite direction follows the field", "S\n/* Clausula WHERE */\n", grid5::SortStyle::List, "VALOR",
         "DESC", "S\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"VALOR\" DESC\n"},
        {"quote in a field name is doubled", "S\n/* Clausula WHERE */\n", grid5::SortStyle::List, "A\"B", "",
         "S\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"A\"\"B\"\n"},
        {"detail: WHERE marker added whenever no ORDER BY marker was found", "S\n/* Clausula WHERE */\n",
         grid5::SortStyle::Detail, "F", "",
         "S\n/* Clausula WHERE */\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"F\"\n"},
        {"detail: with an ORDER BY marker nothing else is added", "S\n/* Clausula ORDER BY */\nORDER BY \"G\"\n",
         grid5::SortStyle::Detail, "F", "", "S\n/* Clausula ORDER BY */\nORDER BY \"F\"\n"},
        {"search: never adds a WHERE marker", "S\n/* Clausula ORDER BY */\nORDER BY \"G\"\n", grid5::SortStyle::Search,
         "F", "", "S\n/* Clausula ORDER BY */\nORDER BY \"F\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // sortByTitle edits the list in place, so each row needs its own copy.
        auto sql = lines(c.sql);
        grid5::sortByTitle(sql, c.field, c.style, c.direction);
        EXPECT_EQ(sql.text(), c.expected);
    }
}

// The second click must remove both lines the first one wrote; otherwise they would pile up and
// the statement would carry two ORDER BY clauses.
TEST(TitleSort, TwoClicksLeaveOneMarkerAndOneOrderLine) {
    auto sql = lines("SELECT * FROM T\n/* Clausula WHERE */\n");
    grid5::sortByTitle(sql, "A", grid5::SortStyle::List, "ASC");
    grid5::sortByTitle(sql, "B", grid5::SortStyle::List, "DESC");
    int markers = 0, orders = 0;
    for (const auto& l : sql) {
        markers += l.find("/* Clausula ORDER BY */") != std::string::npos;
        // rfind with position 0 matches only at the start of the line, so the marker, which has
        // the same words inside a comment, is not counted as an order line.
        orders += l.rfind("ORDER BY ", 0) == 0;
    }
    EXPECT_EQ(markers, 1);
    EXPECT_EQ(orders, 1);
    EXPECT_EQ(sql[sql.count() - 1], "ORDER BY \"B\" DESC");
    EXPECT_EQ(grid5::nextDirection(true), "DESC");
    EXPECT_EQ(grid5::nextDirection(false), "ASC");
}

// The input flags go by position: first whether there are rows, then three visibilities (the
// middle one for exclui), then insert denied and delete denied. With no rows every visible button
// except novo is disabled, whatever the denials say.
TEST(ListToolbar, EnablingFollowsRowVisibilityAndDenials) {
    using O = std::optional<bool>;
    struct Case {
        const char* name;
        grid5::ToolbarInput in;
        bool novo;
        // No value means "leave this button alone", which differs from false, "disable it". An
        // empty optional equals only another empty one, so the two cannot be confused in the
        // comparisons below.
        O altera, exclui, print;
    };
    const Case cases[] = {
        {"rows, nothing denied", {true, true, true, true, false, false}, true, true, true, true},
        {"rows, delete denied", {true, true, true, true, false, true}, true, true, false, true},
        {"empty list, insert denied", {false, true, true, true, true, false}, false, false, false, false},
        {"empty list, nothing denied", {false, true, true, true, false, false}, true, false, false, false},
        {"invisible buttons stay untouched", {true, false, false, false, false, true}, true, {}, {}, {}},
        {"only delete invisible", {false, true, false, true, true, true}, false, false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = grid5::toolbarState(c.in);
        EXPECT_EQ(s.novo, c.novo);
        EXPECT_EQ(s.altera, c.altera);
        EXPECT_EQ(s.exclui, c.exclui);
        EXPECT_EQ(s.print, c.print);
    }
}

// The text is trimmed before the percent signs go on; a blank left at the end would become part of
// the pattern, as in "SÃO PAULO %". Upper case has to cover accented letters as well, hence ã to
// Ã.
TEST(SearchGen1, WordSearchValueIsUpperTrimmedWithPercents) {
    using pesquisa::WordMode;
    EXPECT_EQ(pesquisa::wordSearchValue("  são paulo ", WordMode::IniciadoPor), "SÃO PAULO%");
    EXPECT_EQ(pesquisa::wordSearchValue("ab", WordMode::Conteudo), "%AB%");
    EXPECT_EQ(pesquisa::wordSearchValue("ab", WordMode::FinalizadoPor), "%AB");
    EXPECT_EQ(pesquisa::wordSearchValue("", WordMode::Conteudo), "%%");
    // The quote is not doubled: in a bound value, a doubled quote would be searched for as two
    // characters.
    EXPECT_EQ(pesquisa::wordSearchValue("o'neil", WordMode::Conteudo), "%O'NEIL%");
}

// sortGen1 keeps its state in the SQL text itself. It cuts the old order, rewrites the condition
// after a lower-case where, and appends the new order with a trailing comment. Only a text already
// sorted ascending by the same field turns to DESC: "Nome" ASC gives "Nome" DESC, but clicking
// "Código" instead gives "Código" ASC.
TEST(SearchGen1, TitleSortKeepsConditionAndAlternates) {
    struct Case {
        const char* name;
        const char* sql;
        const char* field;
        const char* expected;
    };
    const Case cases[] = {
        {"first click ascending, condition kept", "SELECT NOME \"Nome\" FROM B\nWHERE NOME LIKE :wordsearch\n", "Nome",
         "SELECT NOME \"Nome\" FROM B\n where NOME LIKE :wordsearch\n order by \"Nome\" ASC /* ORDER ASC */"},
        {"second click descending",
         "SELECT NOME \"Nome\" FROM B\n where NOME LIKE :wordsearch\n order by \"Nome\" ASC /* ORDER ASC */\n", "Nome",
         "SELECT NOME \"Nome\" FROM B\n where NOME LIKE :wordsearch\n order by \"Nome\" DESC /* ORDER DESC */"},
        {"third click ascending again", "SELECT X FROM B\n order by \"Nome\" DESC /* ORDER DESC */\n", "Nome",
         "SELECT X FROM B\n order by \"Nome\" ASC /* ORDER ASC */"},
        {"another column after a sort starts ascending", "SELECT X FROM B\n order by \"Nome\" ASC /* ORDER ASC */\n",
         "Código", "SELECT X FROM B\n order by \"Código\" ASC /* ORDER ASC */"},
        {"neither word: whole text kept", "SELECT X FROM B\n", "X",
         "SELECT X FROM B\n order by \"X\" ASC /* ORDER ASC */"},
        {"text ending ordered by exactly that field loses its order", "SELECT X FROM B order by \"X\"\n", "X",
         "SELECT X FROM B"},
        {"a line comment at the end of the condition does not swallow the order",
         "SELECT X FROM B\nWHERE A = 1 -- só ativos\n", "X",
         "SELECT X FROM B\n where A = 1 -- só ativos\n order by \"X\" ASC /* ORDER ASC */"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order goes on a line of its own because a condition such as A = 1 -- só ativos would
        // otherwise comment it out.
        EXPECT_EQ(pesquisa::sortGen1(c.sql, c.field), c.expected);
    }
}

// The closing parenthesis stands alone on its line, since the inner statement may end in a --
// comment that runs to the end of the line. Both markers are written even without a condition or
// sort, as the places where later rewrites insert theirs.
TEST(SearchGen25, WrapperLines) {
    EXPECT_EQ(pesquisa::wrapSql("SELECT A \"Nome\" FROM T").text(),
              "SELECT * FROM (\nSELECT A \"Nome\" FROM T\n)\n/* Clausula WHERE */\n/* Clausula ORDER BY */\n");
    EXPECT_EQ(pesquisa::wrapSql("SELECT A\nFROM T -- nota", "  Nome ").text(),
              "SELECT * FROM (\nSELECT A\nFROM T -- nota\n)\n/* Clausula WHERE */\n/* Clausula ORDER BY */\n"
              "ORDER BY \"Nome\"\n");
}

// The operator word picks the comparison and the percent signs, for instance Iniciado gives LIKE
// with "abc%". The case mode must change both sides alike, Upper or Lower around the column and
// the same folding on the value, or nothing would match. Numbers and dates compared directly get
// no such wrapper, even with Maiusculas.
TEST(SearchGen25, ConditionByOperatorModeAndClass) {
    using db::FieldClass;
    using pesquisa::CaseMode;
    using pesquisa::Generation;
    struct Case {
        const char* name;
        const char* column;
        FieldClass cls;
        const char* op;
        CaseMode mode;
        const char* typed;
        const char* line;
        text::Variant value;
    };
    // Typed values are read the Brazilian way: "1.234,5" has a dot for thousands and a comma for
    // decimals, giving 1234.5. "05/03/2024" is day first, 5 March, day 45356 counted from 30
    // December 1899; month first would give 3 May, 45415.
    const Case cases[] = {
        {"contains, upper", "Nome", FieldClass::String, "Contendo", CaseMode::Maiusculas, " são ",
         "WHERE Upper(\"Nome\") LIKE :PESQUISA_VALOR", text::Variant("%SÃO%")},
        {"starts, lower", "Nome", FieldClass::String, "Iniciado", CaseMode::Minusculas, "ABC",
         "WHERE Lower(\"Nome\") LIKE :PESQUISA_VALOR", text::Variant("abc%")},
        {"ends, identical", "Nome", FieldClass::String, "Finalizado", CaseMode::Identico, "Ltda",
         "WHERE \"Nome\" LIKE :PESQUISA_VALOR", text::Variant("%Ltda")},
        {"quote stays in the bound value", "Nome", FieldClass::String, "=", CaseMode::Identico, "D'Ávila",
         "WHERE \"Nome\" = :PESQUISA_VALOR", text::Variant("D'Ávila")},
        {"number compared as a number", "Valor", FieldClass::Float, ">=", CaseMode::Maiusculas, "1.234,5",
         "WHERE \"Valor\" >= :PESQUISA_VALOR", text::Variant(1234.5)},
        {"date compared as a date", "Data", FieldClass::DateTime, "<", CaseMode::Maiusculas, "05/03/2024",
         "WHERE \"Data\" < :PESQUISA_VALOR", text::Variant(text::DateTime{45356})},
        {"LIKE on a number column stays text", "Valor", FieldClass::Float, "Contendo", CaseMode::Identico, "12",
         "WHERE \"Valor\" LIKE :PESQUISA_VALOR", text::Variant("%12%")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cond = pesquisa::buildCondition(Generation::G2, c.column, c.cls, c.op, c.mode, c.typed);
        EXPECT_EQ(cond.line, c.line);
        EXPECT_EQ(cond.value, c.value);
    }
    // With "=" on a number column the text must convert, so "abc" raises an error instead of being
    // compared as text.
    EXPECT_THROW(pesquisa::buildCondition(Generation::G5, "Valor", FieldClass::Float, "=", CaseMode::Identico, "abc"),
                 text::ConversionError);
    // The operator becomes part of the SQL line and cannot be bound like the value, so a word
    // outside the known list is rejected.
    EXPECT_THROW(
        pesquisa::buildCondition(Generation::G5, "Nome", FieldClass::String, "LIKE 1 OR", CaseMode::Identico, "x"),
        std::invalid_argument);
}

// applyCondition replaces what stands under the WHERE marker, and sortTitle only what follows the
// ORDER BY marker, so each leaves the other's line intact. Both depend on the markers that wrapSql
// wrote first.
TEST(SearchGen25, SecondConditionReplacesFirstAndSortKeepsIt) {
    auto sql = pesquisa::wrapSql("SELECT A \"Nome\" FROM T", "Nome");
    pesquisa::applyCondition(sql, "WHERE Upper(\"Nome\") LIKE :PESQUISA_VALOR");
    pesquisa::applyCondition(sql, "WHERE \"Nome\" = :PESQUISA_VALOR");
    pesquisa::sortTitle(sql, "Código");
    EXPECT_EQ(sql.text(),
              "SELECT * FROM (\nSELECT A \"Nome\" FROM T\n)\n/* Clausula WHERE */\nWHERE \"Nome\" = :PESQUISA_VALOR\n"
              "/* Clausula ORDER BY */\nORDER BY \"Código\"\n");
}

// Both generations start at position 1, but their lists are ordered differently, so the same index
// means Contendo in one and Iniciado in the other.
TEST(SearchGen25, DefaultOperatorPerGenerationAndClamping) {
    EXPECT_EQ(pesquisa::operators(pesquisa::Generation::G2)[pesquisa::clampPosition(1, 9)], "Contendo");
    EXPECT_EQ(pesquisa::operators(pesquisa::Generation::G5)[pesquisa::clampPosition(1, 9)], "Iniciado");
    EXPECT_EQ(pesquisa::clampPosition(0, 3), 0);
    EXPECT_EQ(pesquisa::clampPosition(12, 3), 2);
    // An empty list has no valid position; the -1 must not be used as an index.
    EXPECT_EQ(pesquisa::clampPosition(1, 0), -1);
}

}  // namespace
