/*
 * Checks on one session that bound values come back with their types, that bind names match in
 * either case, and that a text holding two statements is refused.
 */
#include <gtest/gtest.h>

#include "engine.h"

namespace {

TEST(HostConnection, RoundTripsTypedValuesAndRefusesSecondStatement) {
    auto c = hostdb::testing::openTest();
    hostdb::testing::createTables(*c, "CREATE TABLE T (ID INTEGER, NOME VARCHAR2(20), DATA DATE)");
    auto ins = c->prepare("INSERT INTO T VALUES (:ID, :NOME, :DATA)");
    ins->bind("id", std::int64_t{7});
    ins->bind("NOME", std::string());
    ins->bind("data", text::DateTime{45000.5});
    // An INSERT has no row to return, so step gives false although the row went in; rowsAffected
    // tells that.
    EXPECT_FALSE(ins->step());
    EXPECT_EQ(ins->rowsAffected(), 1);

    auto sel = c->prepare("select id, nome, data from T");
    ASSERT_TRUE(sel->step());
    EXPECT_EQ(sel->column(0).name, "ID");
    EXPECT_EQ(sel->value(0).toInt64(), 7);
    EXPECT_TRUE(sel->value(1).isNull());  // empty text is stored as null
    EXPECT_EQ(sel->value(2).type(), text::Variant::Type::DateTime);
    EXPECT_THROW(c->prepare("select 1; select 2"), db::DatabaseError);
}

}  // namespace
