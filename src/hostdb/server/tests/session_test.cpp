// The session on both engines: key lists private to each session, the session's user, the role
// of the role-password setting (DBMS_SESSION.SET_ROLE), and a query run read-only within the
// scope of the list it narrows.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engines.h"
#include "hostdb/sql_tokenizer.h"

namespace hostdb::server::testing {
namespace {

using text::Variant;

// Two sessions of each engine on one database: the stand-in's file, the server's database.
class TwoSessions : public ::testing::Test {
protected:
    struct Pair {
        std::string name;
        std::unique_ptr<db::Connection> a, b;
    };
    void SetUp() override {
        char dir[] = "/tmp/korva-sessions.XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        dir_ = dir;
        const std::string file = dir_ + "/host.db";
        {
            auto first = HostConnection::open(file, "ANA");
            createSchema(*first);
        }
        pairs_.push_back({"stand-in", HostConnection::open(file, "ANA"), HostConnection::open(file, "BEATRIZ")});
        if (!haveServer()) GTEST_SKIP() << "no PostgreSQL cluster: run inside scripts/pg-cluster (KORVA_TEST_PG)";
        database_ = std::make_unique<ServerDatabase>();
        pairs_.push_back({"server", ServerConnection::open(database_->uri()), ServerConnection::open(database_->uri())});
    }
    void TearDown() override {
        pairs_.clear();
        database_.reset();
        std::filesystem::remove_all(dir_);
    }
    void onBoth(const std::function<void(Pair&)>& f) {
        for (Pair& p : pairs_) {
            SCOPED_TRACE(p.name);
            f(p);
        }
    }
    std::string dir_;
    std::unique_ptr<ServerDatabase> database_;
    std::vector<Pair> pairs_;
};

// The statements of the library's key-list routines (LimpaClausulaIn, InsereClausulaIn).
void insertKey(db::Connection& c, std::int64_t chave, const char* column, const Variant& v) {
    auto st = c.prepare(std::string("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , ") + column +
                        " ) VALUES ( :CHAVE , :DADOS )");
    st->bind("CHAVE", Variant(chave));
    st->bind("DADOS", v);
    st->step();
}
void clearKey(db::Connection& c, std::int64_t chave) {
    auto st = c.prepare("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave");
    st->bind("Chave", Variant(chave));
    st->step();
}
std::string keys(db::Connection& c, std::int64_t chave) {
    auto st = c.prepare(
        "SELECT LISTAGG(NVL(CARACTER, NVL(TO_CHAR(DATA, 'DD/MM/YYYY'), TO_CHAR(NUMERO))), ' ') WITHIN GROUP "
        "(ORDER BY NUMERO, DATA, CARACTER) FROM KORVA.CLAUSULA_IN WHERE CHAVE = :C");
    st->bind("C", Variant(chave));
    st->step();
    return show(st->value(0));
}

TEST_F(TwoSessions, KeyListsBelongToTheSessionThatFilledThem) {
    onBoth([](Pair& p) {
        insertKey(*p.a, 7, "NUMERO", Variant(1501));
        insertKey(*p.a, 7, "NUMERO", Variant(2.5));
        insertKey(*p.a, 7, "DATA", Variant(text::DateTime{toDayNumber({2024, 3, 15, 0, 0, 0})}));
        insertKey(*p.a, 7, "CARACTER", Variant("4501/1"));
        insertKey(*p.b, 7, "NUMERO", Variant(99));
        EXPECT_EQ(keys(*p.a, 7), "2,5 1501 15/03/2024 4501/1");
        EXPECT_EQ(keys(*p.b, 7), "99");
        // Clearing the key in one session leaves the other's list alone.
        clearKey(*p.b, 7);
        EXPECT_EQ(keys(*p.b, 7), "<null>");
        EXPECT_EQ(keys(*p.a, 7), "2,5 1501 15/03/2024 4501/1");
        // A query narrowed by the list reads the session's keys.
        auto in = p.a->prepare(
            "SELECT COUNT(*) FROM DUAL WHERE 1501 IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 7)");
        ASSERT_TRUE(in->step());
        EXPECT_EQ(show(in->value(0)), "1");
        // Inside a transaction the list is the session's too, and a rollback takes the rows back.
        p.a->beginTransaction();
        clearKey(*p.a, 7);
        EXPECT_EQ(keys(*p.a, 7), "<null>");
        p.a->rollback();
        EXPECT_EQ(keys(*p.a, 7), "2,5 1501 15/03/2024 4501/1");
    });
}

TEST_F(TwoSessions, TheSessionsUserIsTheLoginUser) {
    onBoth([](Pair& p) {
        const std::string user = show(scalar(*p.a, "SELECT USER FROM DUAL"));
        EXPECT_EQ(user, p.a->userName());
        EXPECT_FALSE(user.empty());
        EXPECT_EQ(user, hostdb::upperAscii(user));
    });
}

// The role of the role-password setting, as the library's own connection enables it.
TEST_F(TwoSessions, TheRoleOfTheRolePasswordSettingIsEnabledAfterTheLogin) {
    onBoth([](Pair& p) {
        const std::string user = show(scalar(*p.a, "SELECT USER FROM DUAL"));
        auto role = p.a->prepare("BEGIN DBMS_SESSION.SET_ROLE(:papel); END;");
        role->bind("papel", Variant("OUTRO_PAPEL IDENTIFIED BY segredo"));
        std::string error;
        try {
            role->step();
        } catch (const db::DatabaseError& e) {
            error = e.what();
        }
        EXPECT_EQ(error.substr(0, 9), "ORA-01979") << error;
        EXPECT_EQ(error.find("segredo"), std::string::npos) << "the password is never shown";
        role->reset();
        role->bind("papel", Variant("KORVA_USER IDENTIFIED BY segredo"));
        role->step();
        // The session keeps its user; the role's rights serve what the library does.
        EXPECT_EQ(show(scalar(*p.a, "SELECT USER FROM DUAL")), user);
        insertKey(*p.a, 3, "NUMERO", Variant(1));
        EXPECT_EQ(keys(*p.a, 3), "1");
        auto write = p.a->prepare("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (KORVA_FIN.SQ_TITULO_PAGAR.NEXTVAL, 'Novo')");
        write->step();
        EXPECT_EQ(show(scalar(*p.a, "SELECT COUNT(*) FROM KORVA_FIN.BANCO WHERE NOME = 'Novo'")), "1");
    });
    if (pairs_.size() < 2) return;
    // On the server the role is PostgreSQL's own: its rights, not the login user's, apply.
    auto* server = static_cast<ServerConnection*>(pairs_[1].a.get());
    auto current = server->prepare("SELECT CURRENT_USER FROM DUAL");
    ASSERT_TRUE(current->step());
    EXPECT_EQ(show(current->value(0)), "korva_user");
}

// A condition the user wrote runs only within the scope of the list's statement, read-only.
TEST_F(TwoSessions, AQueryRunReadOnlyReadsItsScopeAndWritesNothing) {
    const std::string list =
        "SELECT B.CODIGO_BANCO, B.NOME FROM KORVA_FIN.BANCO B WHERE B.CODIGO_BANCO IN "
        "(SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 5)";
    struct Refused {
        const char* sql;
        const char* serverError;  // the start of the server's error
    };
    const Refused refused[] = {
        {"SELECT B.NOME FROM KORVA_FIN.BANCO B WHERE EXISTS (SELECT 1 FROM KORVA_FIN.AGENCIA A)",
         "read-only statement refused: it reads the table KORVA_FIN.AGENCIA"},
        {"SELECT KORVA_FIN.SQ_TITULO_PAGAR.NEXTVAL FROM DUAL", "read-only statement refused: it calls the function"},
        {"DELETE FROM KORVA_FIN.BANCO", "read-only statement refused"},
        {"SELECT B.NOME FROM KORVA_FIN.BANCO B WHERE PG_SLEEP(1) IS NULL",
         "read-only statement refused: it calls the function PG_SLEEP"},
        // What the front end lets through that would write is the server's to refuse, with the
        // host's text.
        {"SELECT B.NOME FROM KORVA_FIN.BANCO B FOR UPDATE",
         "ORA-01456: may not perform insert/delete/update operation inside a READ ONLY transaction"},
    };
    onBoth([&](Pair& p) {
        for (const char* sql : {"INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil')",
                                "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'Bradesco')",
                                "INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO) VALUES (10, 1)"})
            p.a->prepare(sql)->step();
        insertKey(*p.a, 5, "NUMERO", Variant(237));
        if (p.name == "server")
            static_cast<ServerConnection*>(p.a.get())
                ->executeNative(
                    "CREATE FUNCTION korva.grava_teste(n numeric) RETURNS numeric LANGUAGE sql AS "
                    "'INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (n + 1000, ''x'') RETURNING codigo_banco'");
        if (p.name == "server") static_cast<ServerConnection*>(p.a.get())->loadFunctions();
        const db::ReadScope scope = p.a->readScopeOf(list);
        for (bool inTransaction : {false, true}) {
            SCOPED_TRACE(inTransaction ? "in a transaction" : "on its own");
            if (inTransaction) p.a->beginTransaction();
            auto st = p.a->prepareReadOnly(list + " AND UPPER(B.NOME) LIKE :NOME", scope);
            st->bind("NOME", Variant("BRAD%"));
            ASSERT_TRUE(st->step());
            EXPECT_EQ(show(st->value(1)), "Bradesco");
            EXPECT_FALSE(st->step());
            // The session goes on as it was: it writes again, under its own rights.
            insertKey(*p.a, 6, "NUMERO", Variant(1));
            EXPECT_EQ(keys(*p.a, 6), "1");
            clearKey(*p.a, 6);
            for (const Refused& r : refused) {
                std::string error;
                try {
                    auto w = p.a->prepareReadOnly(r.sql, scope);
                    while (w->step()) {
                    }
                } catch (const db::DatabaseError& e) {
                    error = e.what();
                }
                EXPECT_FALSE(error.empty()) << r.sql;
                if (p.name == "server") {
                    EXPECT_EQ(error.substr(0, std::string(r.serverError).size()), r.serverError) << r.sql;
                }
            }
            if (p.name == "server") {
                // A routine of the list's own statement that writes: the role and the read-only
                // transaction stop it.
                const std::string writes = "SELECT KORVA.GRAVA_TESTE(B.CODIGO_BANCO) FROM KORVA_FIN.BANCO B";
                std::string error;
                try {
                    auto w = p.a->prepareReadOnly(writes, p.a->readScopeOf(writes));
                    while (w->step()) {
                    }
                } catch (const db::DatabaseError& e) {
                    error = e.what();
                }
                EXPECT_EQ(error.substr(0, 9), "ORA-01456") << error;
            }
            EXPECT_EQ(show(scalar(*p.a, "SELECT COUNT(*) FROM KORVA_FIN.BANCO")), "2");
            if (inTransaction) {
                EXPECT_TRUE(p.a->inTransaction());
                p.a->commit();
            }
        }
    });
}

}  // namespace
}  // namespace hostdb::server::testing
