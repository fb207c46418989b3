// Every dataset of the library that writes rows through an update object, found on the data
// module's database once the library's screens exist: for each column its modify statement
// writes, a change another user saves between the fetch and the save refuses the save and stays,
// and with nobody in between the same change saves as before.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "U_ContratoCambio.h"
#include "U_Datamodule_Library.h"
#include "U_MovimentoContratoCambio.h"
#include "U_Titulo_Pagar.h"
#include "host_database.h"
#include "library_screens.h"
#include "payment_modalities/banco/U_Banco.h"
#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/row_check.h"
#include "platform/db/transaction.h"
#include "platform/text/case.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/scripted.h"

namespace {

// How a dataset's query is opened on one stored row of the table it writes: by default each
// parameter takes the row's column of its name; these give an expression over the row (or a
// constant) instead.
const std::map<std::string, std::map<std::string, std::string>> kOpenedBy = {
    {"KORVA_FIN.CONTRATO_CAMBIO", {{"TIPO", "'E'"}, {"DATA_INICIAL", "DATA_CONTRATO"}, {"DATA_FINAL", "DATA_CONTRATO"}}},
    {"KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO",
     {{"DATA_INICIAL", "NVL(DATA_MOVIMENTO, DATA_CRIACAO)"}, {"DATA_FINAL", "NVL(DATA_MOVIMENTO, DATA_CRIACAO)"}}},
    {"KORVA_FIN.TITULO_PAGAR",
     {{"CHAVE", "SEQUENCIAL_TITULO_PAGAR"},
      {"EMPRESA", "0"},
      {"ABERTO", "'S'"},
      {"LIQUIDADO", "'S'"},
      {"VENCIDO", "'S'"},
      {"HOJE", "NULL"},
      {"USUARIO", "NULL"},
      {"NUMERO_TITULO", "NULL"},
      {"CODIGO_ESPECIE", "NULL"},
      {"NUMERO_TITULO_BANCO", "NULL"},
      {"FAVORECIDO", "NULL"},
      {"NOME_FANTASIA", "NULL"},
      {"DATA_EMISSAO", "NULL"},
      {"DATA_VENCIMENTO", "NULL"},
      {"DATA_BAIXA", "NULL"},
      {"VALOR", "NULL"},
      {"RETORNO_PAGFOR", "0"},
      {"CODIGO_FORNECEDOR", "NULL"},
      {"NUMERO_ORDEM_VENDA", "NULL"},
      {"NUMERO_REFERENCIA_FRIGORIFICO", "NULL"},
      {"NUMERO_REFERENCIA_CLIENTE", "NULL"}}},
};

std::string show(const text::Variant& v) { return v.isNull() ? "<null>" : v.toString(); }

class WritingDatasets : public ::testing::Test {
protected:
    void SetUp() override {
        ui::testkit::ensureApp();
        ASSERT_TRUE(dir_.isValid());
        host_ = std::make_unique<testsupport::HostDatabase>(
            testsupport::HostOptions{true, "KORVA", dir_.filePath("host.db").toStdString()});
        host_->setCompany(1);
        other_ = host_->openSession("BEATRIZ");
        library_ = std::make_unique<LibraryScreens>(*host_);
    }
    void TearDown() override {
        library_.reset();
    }

    // The values of `columns` of the stored row found by `key` (column = value), on B's session.
    std::vector<text::Variant> stored(const std::string& table, const std::vector<std::string>& columns,
                                      const std::vector<std::pair<std::string, text::Variant>>& key) {
        std::string sql = "SELECT ";
        for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + columns[i];
        sql += " FROM " + table + " WHERE " + where(key);
        auto st = other_->prepare(sql);
        bindKey(*st, key);
        std::vector<text::Variant> out;
        if (!st->step()) return out;
        for (int i = 0; i < st->columnCount(); ++i) out.push_back(st->value(i));
        return out;
    }
    static std::string where(const std::vector<std::pair<std::string, text::Variant>>& key) {
        std::string w;
        for (size_t i = 0; i < key.size(); ++i) w += (i ? " AND " : "") + key[i].first + " = :K" + std::to_string(i);
        return w;
    }
    static void bindKey(db::Statement& st, const std::vector<std::pair<std::string, text::Variant>>& key) {
        for (size_t i = 0; i < key.size(); ++i) st.bind("K" + std::to_string(i), key[i].second);
    }
    // B writes one column of the row and commits; false when the database refuses the value.
    bool byB(const std::string& table, const std::string& column, const text::Variant& v,
             const std::vector<std::pair<std::string, text::Variant>>& key) {
        try {
            auto st = other_->prepare("UPDATE " + table + " SET " + column + " = :V WHERE " + where(key));
            st->bind("V", v);
            bindKey(*st, key);
            while (st->step()) {}
            return st->rowsAffected() == 1;
        } catch (const db::DatabaseError&) {
            return false;
        }
    }
    // Values another row of the table holds in the column, then a few made from the stored one.
    std::vector<text::Variant> otherValues(const std::string& table, const std::string& column,
                                           const text::Variant& now) {
        std::vector<text::Variant> out;
        // A column that refers to another table takes that table's keys.
        std::string stored = table;
        stored.replace(stored.find('.'), 1, "__");
        sqlite3* h = other_->handle();
        sqlite3_stmt* fk = nullptr;
        const std::string fks = "SELECT \"table\", \"to\" FROM pragma_foreign_key_list('" + stored + "') WHERE \"from\" = '" +
                                column + "' COLLATE NOCASE";
        if (sqlite3_prepare_v2(h, fks.c_str(), -1, &fk, nullptr) == SQLITE_OK && sqlite3_step(fk) == SQLITE_ROW) {
            const std::string to = reinterpret_cast<const char*>(sqlite3_column_text(fk, 0));
            const auto* key = sqlite3_column_text(fk, 1);
            const std::string keyColumn = key ? reinterpret_cast<const char*>(key) : column;
            sqlite3_stmt* keys = nullptr;
            const std::string sql =
                "SELECT " + keyColumn + " FROM " + to + " WHERE " + keyColumn + " IS NOT NULL LIMIT 4";
            if (sqlite3_prepare_v2(h, sql.c_str(), -1, &keys, nullptr) == SQLITE_OK)
                while (sqlite3_step(keys) == SQLITE_ROW) {
                    const text::Variant v = sqlite3_column_type(keys, 0) == SQLITE_TEXT
                                                ? text::Variant(std::string(reinterpret_cast<const char*>(
                                                      sqlite3_column_text(keys, 0))))
                                                : text::Variant(std::int64_t(sqlite3_column_int64(keys, 0)));
                    if (!db::sameStoredValue(db::FieldClass::Unknown, v, now)) out.push_back(v);
                }
            sqlite3_finalize(keys);
        }
        sqlite3_finalize(fk);
        auto st = other_->prepare("SELECT DISTINCT " + column + " FROM " + table + " WHERE " + column +
                                  " IS NOT NULL LIMIT 6");
        while (st->step())
            if (!db::sameStoredValue(db::FieldClass::Unknown, st->value(0), now)) out.push_back(st->value(0));
        using T = text::Variant::Type;
        switch (now.type()) {
        case T::Null:
            out.push_back(std::int64_t{1});
            out.push_back(std::string("A"));
            break;
        case T::Bool:
        case T::Int:
        case T::Int64: out.push_back(now.toInt64() > 0 ? now.toInt64() - 1 : now.toInt64() + 1); break;
        case T::Double: out.push_back(now.toDouble() >= 1 ? now.toDouble() - 1 : now.toDouble() + 1); break;
        case T::DateTime: out.push_back(text::DateTime{now.toDateTime().days + 1}); break;
        case T::Text: {
            std::string s = now.toString();
            s[0] = s[0] == 'A' ? 'B' : 'A';
            out.push_back(s);
            break;
        }
        default: break;
        }
        return out;
    }

    QTemporaryDir dir_;
    std::unique_ptr<testsupport::HostDatabase> host_;
    std::unique_ptr<hostdb::HostConnection> other_;
    std::unique_ptr<LibraryScreens> library_;
};

// A dataset under test, opened on one stored row and positioned on it.
struct Subject {
    db::Query* q;
    db::RowStatement modify;
    std::vector<std::pair<std::string, text::Variant>> key;  // the stored row's key columns
    std::vector<std::string> keyFields;
};

TEST_F(WritingDatasets, EveryWrittenColumnRefusesASaveOverAnotherUsersChangeAndSavesWhenNobodyChangedIt) {
    std::vector<db::Query*> writing;
    for (db::Query* q : library_->module->Database1.datasets())
        if (q->updateObject() && !db::isBlankSql(q->updateObject()->modifySql().text())) writing.push_back(q);
    ASSERT_GE(writing.size(), 10u) << "the screens' writing datasets";
    for (db::Query* q : writing) {
        SCOPED_TRACE(q->name() + " " + q->updateObject()->modifySql().text().substr(0, 60));
        // The events are the screens' (checks, messages); the save alone is under test.
        q->close();
        const auto beforeOpen = q->events.beforeOpen;
        q->events = {};
        if (q->name() == "Q_TituloPagar") q->events.beforeOpen = beforeOpen;  // sets its blocks and day
        q->setCachedUpdates(true);

        Subject s{q, {}, {}, {}};
        auto modify = db::readUpdateStatement(q->updateObject()->modifySql().text());
        ASSERT_TRUE(modify) << q->updateObject()->modifySql().text();
        s.modify = *modify;
        // The key: the parameters of the statement's WHERE, columns of the same names.
        for (const auto& name : db::parseSql(s.modify.where).names) {
            const std::string field = text::startsWithText(name, "OLD_") ? name.substr(4) : name;
            s.keyFields.push_back(field);
        }
        ASSERT_FALSE(s.keyFields.empty());
        const std::string table = text::upperText(s.modify.table);
        const auto& opened = kOpenedBy.count(table) ? kOpenedBy.at(table) : std::map<std::string, std::string>{};
        // Opens the query on the row `key`; false when it does not show it.
        const auto open = [&](const std::vector<std::pair<std::string, text::Variant>>& key) {
            q->close();
            for (int i = 0; i < q->params().count(); ++i) {
                db::Param& p = q->params()[i];
                const auto it = opened.find(text::upperText(p.name()));
                const std::string expr = it != opened.end() ? it->second : p.name();
                auto st = other_->prepare("SELECT " + expr + " FROM " + s.modify.table + " WHERE " + where(key));
                bindKey(*st, key);
                if (!st->step()) return false;
                p.setValue(st->value(0));
            }
            q->open();
            std::string fields;
            std::vector<text::Variant> values;
            for (size_t i = 0; i < key.size(); ++i) {
                fields += (i ? ";" : "") + s.keyFields[i];
                values.push_back(key[i].second);
            }
            return q->locate(fields, values);
        };
        // A stored row the query shows.
        {
            std::string cols;
            for (size_t i = 0; i < s.keyFields.size(); ++i) cols += (i ? ", " : "") + s.keyFields[i];
            auto st = other_->prepare("SELECT " + cols + " FROM " + s.modify.table + " ORDER BY 1 LIMIT 40");
            while (s.key.empty() && st->step()) {
                std::vector<std::pair<std::string, text::Variant>> key;
                for (size_t i = 0; i < s.keyFields.size(); ++i) key.emplace_back(s.keyFields[i], st->value(int(i)));
                if (open(key)) s.key = key;
            }
        }
        ASSERT_FALSE(s.key.empty()) << "no stored row of " << s.modify.table << " that the query shows";

        std::set<std::string> keyColumns(s.keyFields.begin(), s.keyFields.end());
        int tried = 0;
        for (const auto& set : s.modify.sets) {
            const std::string column = db::unquotedBaseName(set.column);
            if (keyColumns.count(text::upperText(column)) || set.params.size() != 1) continue;
            SCOPED_TRACE(column);
            // Fields are made anew by every open: known by name and class.
            const db::Field* f = q->findField(set.params[0]);
            ASSERT_TRUE(f);
            const std::string fieldName = f->name();
            const db::FieldClass cls = f->fieldClass();
            const auto original = stored(s.modify.table, {column}, s.key);
            ASSERT_EQ(original.size(), 1u);

            // B saves another value of the column while A has the row on the screen.
            ASSERT_TRUE(open(s.key));
            text::Variant byOther;
            for (const auto& v : otherValues(s.modify.table, column, original[0]))
                if (byB(s.modify.table, column, v, s.key)) {
                    byOther = stored(s.modify.table, {column}, s.key)[0];
                    break;
                }
            if (byOther.isNull()) {
                ADD_FAILURE() << "no other value the database takes in " << column;
                continue;
            }
            ++tried;
            q->edit();
            try {
                db::saveRecord(*q);
                ADD_FAILURE() << "saved over B's " << show(byOther);
            } catch (const db::RowChangedError& e) {
                EXPECT_EQ(std::string(e.what()), db::kRowChangedByOtherUser);
            }
            EXPECT_FALSE(library_->module->Database1.inTransaction());
            EXPECT_TRUE(db::sameStoredValue(cls, stored(s.modify.table, {column}, s.key)[0], byOther))
                << "B's value is gone";
            q->cancel();
            q->cancelUpdates();

            // Back as it was, and read again: the same value typed by A saves.
            ASSERT_TRUE(byB(s.modify.table, column, original[0], s.key));
            ASSERT_TRUE(open(s.key));
            q->edit();
            q->fieldByName(fieldName).setValue(byOther);
            EXPECT_NO_THROW(db::saveRecord(*q));
            if (q->inEditMode()) q->cancel();
            q->cancelUpdates();
            EXPECT_TRUE(db::sameStoredValue(cls, stored(s.modify.table, {column}, s.key)[0], byOther))
                << "A's " << show(byOther) << " not saved";
            ASSERT_TRUE(byB(s.modify.table, column, original[0], s.key));
        }
        EXPECT_GT(tried, 0);
        q->close();
    }
}

}  // namespace
