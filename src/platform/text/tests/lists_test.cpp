#include <gtest/gtest.h>

#include "platform/text/edit_mask.h"
#include "platform/text/string_list.h"

using namespace text;

namespace {

TEST(StringList, TextEndsEveryLineWithABreak) {
    StringList l;
    EXPECT_EQ(l.text(), "");
    l.add("SELECT *");
    l.add("FROM T\nWHERE 1 = 1");
    EXPECT_EQ(l.count(), 3);
    EXPECT_EQ(l.text(), "SELECT *\nFROM T\nWHERE 1 = 1\n");
    l.setText("a\r\nb\rc\n");
    EXPECT_EQ(l.count(), 3);
    EXPECT_EQ(l[2], "c");
    l.setText("x\n\ny");
    EXPECT_EQ(l.count(), 3);
    EXPECT_EQ(l[1], "");
}

TEST(StringList, LineOperations) {
    StringList l{"SELECT A",       "/* Clausula WHERE */",    "/* Clausula ORDER BY */",
                 "ORDER BY \"A\"", "/* Clausula ORDER BY */", "ORDER BY \"B\""};
    int i = l.lastIndexContaining("/* Clausula ORDER BY */");
    EXPECT_EQ(i, 4);
    l.removeFrom(i);
    EXPECT_EQ(l.count(), 4);
    l.insert(1, "FROM T");
    EXPECT_EQ(l[1], "FROM T");
    l.removeAt(0);
    EXPECT_EQ(l[0], "FROM T");
    EXPECT_EQ(l.indexOf("ORDER BY \"A\""), 3);
    EXPECT_EQ(l.lastIndexContaining("nada"), -1);
    int changes = 0;
    l.setChangeHook([&] { ++changes; });
    l.add("x");
    l.set(0, "y");
    EXPECT_EQ(changes, 2);
    StringList copy = l;  // the hook stays behind
    copy.add("z");
    EXPECT_EQ(changes, 2);
}

TEST(StringList, ValuesFindTheFirstName) {
    StringList l{"LANGUAGE=3", "USER NAME=korva", "language=1", "EMPTY="};
    EXPECT_EQ(l.value("LANGUAGE"), "3");
    EXPECT_EQ(l.value("user name"), "korva");
    EXPECT_EQ(l.value("EMPTY"), "");
    EXPECT_EQ(l.value("MISSING"), "");
    EXPECT_EQ(l.indexOfName("missing"), -1);
}

TEST(StringList, CommaTextQuotesWhatNeedsIt) {
    StringList l{"A", "B C", "", "x,y", "say \"hi\"", "\"T1\".\"CAMPO\""};
    EXPECT_EQ(l.commaText(), R"(A,"B C","","x,y","say ""hi""","""T1"".""CAMPO""")");
    StringList back;
    back.setCommaText(l.commaText());
    EXPECT_EQ(back, l);
    back.setCommaText("a b,  c ,\"d e\"");
    EXPECT_EQ(back, (StringList{"a", "b", "c", "d e"}));
    back.setCommaText("");
    EXPECT_TRUE(back.empty());
    back.setCommaText("a,,b,");
    EXPECT_EQ(back, (StringList{"a", "", "b", ""}));
}

TEST(EditMask, FormatsAndStripsStoredValues) {
    EditMask cnpj("99.999.999/9999-99;0;_");
    EXPECT_FALSE(cnpj.keepsLiterals());
    EXPECT_EQ(cnpj.format("12345678000195"), "12.345.678/0001-95");
    EXPECT_EQ(cnpj.strip("12.345.678/0001-95"), "12345678000195");
    EXPECT_EQ(cnpj.strip("__.___.___/____-__"), "");

    EditMask kept("000-000;1;_");
    EXPECT_TRUE(kept.keepsLiterals());
    EXPECT_EQ(kept.format("123-456"), "123-456");
    EXPECT_EQ(kept.strip("123-456"), "123-456");
    EXPECT_TRUE(kept.complete("123-456"));
    EXPECT_FALSE(kept.complete("12_-456"));
    EXPECT_FALSE(kept.complete("12a-456"));

    EditMask upper(">LL-0000;0");
    EXPECT_EQ(upper.format("ab1234"), "AB-1234");
    EXPECT_EQ(EditMask("\\A00;0").format("12"), "A12");
    EXPECT_TRUE(EditMask().empty());
    EXPECT_EQ(EditMask().format("abc"), "abc");
}

}  // namespace

#include "platform/text/case.h"

namespace {

TEST(Case, FoldsAccentedLetters) {
    EXPECT_EQ(upperText("ação é ótima, ñ ÷"), "AÇÃO É ÓTIMA, Ñ ÷");
    EXPECT_EQ(lowerText("AÇÃO Ü ×"), "ação ü ×");
    EXPECT_TRUE(sameText("Número", "NÚMERO"));
    EXPECT_TRUE(sameText("id_contrato", "ID_CONTRATO"));
    EXPECT_FALSE(sameText("ID_", "ID@"));  // '_' and '@' are not a case pair
    EXPECT_FALSE(sameText("ab", "abc"));
    EXPECT_TRUE(startsWithText("OLD_ID", "old_"));
}

}  // namespace
