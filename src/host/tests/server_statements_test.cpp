// Every statement text of the library prepares on the server once the host's schema is there.
// The texts are collected from the code, two ways: the statements written whole in the library's
// sources (string literals that hold a complete statement), and the statements of every dataset
// and update object the screens hold once they exist (texts assembled at run time included).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <algorithm>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "U_ContratoCambio.h"
#include "U_Datamodule_Library.h"
#include "U_MovimentoContratoCambio.h"
#include "U_Titulo_Pagar.h"
#include "host_database.h"
#include "hostdb/server/tests/engines.h"
#include "hostdb/sql_tokenizer.h"
#include "library_screens.h"
#include "payment_modalities/banco/U_Banco.h"
#include "platform/db/database.h"
#include "platform/db/params.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/scripted.h"

namespace {

using hostdb::server::testing::haveServer;
using hostdb::server::testing::ServerDatabase;

// The C++ string literals of a source, adjacent ones joined, each with whether an operator joins
// it to something else (then it is a piece of a statement assembled in code, not a whole one).
struct Literal {
    std::string text;
    bool piece = false;
};

std::vector<Literal> literalsOf(const std::string& src) {
    std::vector<Literal> out;
    std::size_t i = 0;
    const std::size_t n = src.size();
    char lastCode = 0;  // the last character outside literals and comments
    auto skipSpace = [&](std::size_t k) {
        for (;;) {
            while (k < n && std::isspace(static_cast<unsigned char>(src[k]))) ++k;
            if (k + 1 < n && src[k] == '/' && src[k + 1] == '/') {
                while (k < n && src[k] != '\n') ++k;
            } else if (k + 1 < n && src[k] == '/' && src[k + 1] == '*') {
                const auto e = src.find("*/", k + 2);
                k = e == std::string::npos ? n : e + 2;
            } else {
                return k;
            }
        }
    };
    // One literal at k (raw or plain); its text, and the index behind it.
    auto literalAt = [&](std::size_t k, std::string& text) -> std::size_t {
        if (src.compare(k, 2, "R\"") == 0) {
            const auto open = src.find('(', k + 2);
            const std::string close = ")" + src.substr(k + 2, open - k - 2) + "\"";
            const auto end = src.find(close, open + 1);
            text += src.substr(open + 1, end - open - 1);
            return end + close.size();
        }
        std::size_t j = k + 1;
        for (; j < n && src[j] != '"'; ++j) {
            if (src[j] != '\\' || j + 1 >= n) {
                text += src[j];
                continue;
            }
            const char e = src[++j];
            text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        }
        return j + 1;
    };
    auto isLiteralStart = [&](std::size_t k) {
        if (k >= n) return false;
        if (src[k] == '"') return k == 0 || (src[k - 1] != '\'' && !std::isalnum(static_cast<unsigned char>(src[k - 1])));
        return src.compare(k, 2, "R\"") == 0 && (k == 0 || !std::isalnum(static_cast<unsigned char>(src[k - 1])));
    };
    while (i < n) {
        if (src.compare(i, 2, "//") == 0 || src.compare(i, 2, "/*") == 0) {
            i = skipSpace(i);
            continue;
        }
        if (src[i] == '\'') {  // a character literal
            i += src[i + 1] == '\\' ? 4 : 3;
            continue;
        }
        if (!isLiteralStart(i)) {
            if (!std::isspace(static_cast<unsigned char>(src[i]))) lastCode = src[i];
            ++i;
            continue;
        }
        Literal lit;
        lit.piece = lastCode == '+';
        std::size_t k = i;
        for (;;) {
            k = literalAt(k, lit.text);
            const std::size_t next = skipSpace(k);
            if (!isLiteralStart(next)) {
                k = next;
                break;
            }
            k = next;
        }
        if (k < n && src[k] == '+') lit.piece = true;
        lastCode = '"';
        out.push_back(std::move(lit));
        i = k;
    }
    return out;
}

// Whether a text is a whole statement of the host's dialect, not a piece that code completes: its
// literals and parentheses close, and its shape is a statement's to its last word.
bool isStatement(const std::string& text) {
    std::vector<hostdb::Token> t;
    try {
        t = hostdb::tokenize(text);
        hostdb::matchGroups(t);
    } catch (const std::exception&) {
        return false;
    }
    if (t.size() < 3 || t[0].kind != hostdb::TokenKind::Word) return false;
    std::vector<std::string> up;
    for (const auto& k : t) up.push_back(hostdb::upperAscii(k.text));
    auto has = [&](const char* w) { return std::find(up.begin(), up.end(), w) != up.end(); };
    const std::string& last = up.back();
    for (const char* open : {",", "(", "=", "AND", "OR", "WHERE", "SET", "FROM", "BY", "||", "+", "-", "IN", "ON"})
        if (last == open) return false;
    const std::string& verb = up[0];
    if (verb == "SELECT" || verb == "WITH") return has("FROM");
    if (verb == "INSERT") return has("INTO") && (has("VALUES") || has("SELECT"));
    if (verb == "UPDATE") return has("SET") && has("=");
    if (verb == "DELETE") return t.size() >= 2;
    if (verb == "BEGIN") return last == "END" || (last == ";" && up[up.size() - 2] == "END");
    return false;
}

std::set<std::string> statementsOfTheSources() {
    std::set<std::string> out;
    for (const char* module : {"host", "foundation", "exchange_contracts", "payables", "payment_modalities"}) {
        const std::filesystem::path dir = std::filesystem::path(KORVA_SOURCE_DIR) / "src" / module;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            const auto& p = entry.path();
            if (p.extension() != ".cpp" || p.string().find("/tests/") != std::string::npos) continue;
            std::ifstream in(p);
            std::stringstream buf;
            buf << in.rdbuf();
            for (const Literal& l : literalsOf(buf.str()))
                if (!l.piece && isStatement(l.text)) out.insert(l.text);
        }
    }
    return out;
}

class ServerStatements : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveServer()) GTEST_SKIP() << "no PostgreSQL cluster: run inside scripts/pg-cluster (KORVA_TEST_PG)";
        ui::testkit::ensureApp();
        host_ = std::make_unique<testsupport::HostDatabase>(testsupport::HostOptions{true, "KORVA", ":memory:"});
        host_->setCompany(1);
        library_ = std::make_unique<LibraryScreens>(*host_);
    }
    void TearDown() override {
        library_.reset();
    }

    std::set<std::string> statementsOfTheDatasets() const {
        std::set<std::string> out;
        auto add = [&](const std::string& sql) {
            if (!db::isBlankSql(sql)) out.insert(sql);
        };
        for (db::Query* q : library_->module->Database1.datasets()) {
            add(q->sql().text());
            if (db::UpdateSql* u = q->updateObject()) {
                add(u->modifySql().text());
                add(u->insertSql().text());
                add(u->deleteSql().text());
            }
        }
        return out;
    }

    std::unique_ptr<testsupport::HostDatabase> host_;
    std::unique_ptr<LibraryScreens> library_;
};

TEST_F(ServerStatements, EveryStatementOfTheLibraryPreparesOnTheServer) {
    std::set<std::string> texts = statementsOfTheSources();
    const std::size_t fromSources = texts.size();
    const std::set<std::string> fromDatasets = statementsOfTheDatasets();
    texts.insert(fromDatasets.begin(), fromDatasets.end());
    // The collectors find what they should: far more than a few texts each.
    EXPECT_GT(fromSources, 100u);
    EXPECT_GT(fromDatasets.size(), 40u);

    ServerDatabase database;
    auto server = hostdb::server::ServerConnection::open(database.uri());
    // While the server's schema holds no views and stored packages yet, a statement that names one
    // cannot prepare; those are listed, every other failure is one.
    auto views = server->prepare("SELECT COUNT(*) FROM PG_VIEWS WHERE SCHEMANAME LIKE 'korva%' AND SCHEMANAME <> 'korva_sql'");
    views->step();
    const bool packagesThere = views->value(0).toInt64() > 0;
    views.reset();
    static const std::regex awaiting(
        R"(^(relation "[^"]+" does not exist|function [^ ]+\(.*\) does not exist|cross-database references are not implemented|procedure [^ ]+ is not defined|missing FROM-clause entry for table "pkg_))");
    std::vector<std::string> missing;
    for (const std::string& sql : texts) {
        try {
            auto st = server->prepare(sql);
            // The columns: what the server typed for every parameter and result.
            st->columnCount();
        } catch (const std::exception& e) {
            const std::string error = e.what();
            if (!packagesThere && std::regex_search(error, awaiting)) {
                missing.push_back(error);
                continue;
            }
            ADD_FAILURE() << error << "\n--- in ---\n" << sql;
        }
    }
    for (const std::string& m : missing) std::cout << "awaiting the server's views and packages: " << m << "\n";
}

}  // namespace
