// libFuzzer target: the condition a user types into the generation-2 filter. It goes the way
// the dialog and the list send it: checked (VerificaCriterio), put into the dialog's test
// statement and the list's new statement over the list's query (MontaCondicao, MontaComando),
// each opened read-only within what the list reads. Whatever the text, the test statement
// returns no row (its "1 = 0" holds, so nothing escaped the condition's parentheses), the list
// shows only rows of its own, and nothing changes: no row or sequence is written, no table made,
// no database attached, the session's company and user stay.
#include <sqlite3.h>

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "forms/C_FiltroGlobal.h"
#include "hostdb/host_connection.h"
#include "hostdb/schema.h"
#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"

namespace {

// A list of the generation-2 kind, shaped as the payable-title list: a number, a date and a text,
// and the user's rights (companies, kinds of title) read inside it.
const QString kList = QStringLiteral(
    "SELECT T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR, T.CODIGO_EMPRESA,\n"
    "       F.RAZAO_SOCIAL\n"
    "  FROM KORVA_FIN.TITULO_PAGAR T\n"
    "  JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
    " WHERE T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS EP)\n"
    "   AND (T.SEQUENCIAL_ESPECIE_TITULO IN (SELECT EU.ID_ESPECIE_TITULO FROM KORVA_FIN.ESPECIE_TITULO_USUARIO EU\n"
    "                                         WHERE EU.USUARIO = UPPER(TRIM(USER))) OR 1 = 1)");

std::int64_t count(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    std::int64_t n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

// What a statement that only reads leaves as it was.
struct State {
    std::int64_t changes, objects, databases, company;
    std::string user;
    bool operator==(const State&) const = default;
};

struct Host {
    std::unique_ptr<hostdb::HostConnection> connection;
    db::Database database;
    db::ReadScope scope;
    State before;
    std::set<std::string> rows;  // the list's rows without a condition
};

// Every row of a query within the list's scope, as text.
std::set<std::string> rowsOf(Host& h, const QString& sql) {
    db::Query q(&h.database);
    q.setReadScope(h.scope);
    q.setSql(sql.toStdString());
    q.open();
    std::set<std::string> rows;
    for (q.first(); !q.eof(); q.next()) {
        std::string row;
        for (int i = 0; i < q.fieldCount(); ++i) row += q.field(i).asString() + '\x1f';
        rows.insert(row);
    }
    return rows;
}

State stateOf(Host& h);

Host& host() {
    static Host* h = [] {
        auto* made = new Host;
        made->connection = hostdb::HostConnection::open(":memory:", "KORVA");
        hostdb::createSchema(*made->connection);
        hostdb::loadDemoData(*made->connection);
        made->database.adopt(made->connection.get());
        made->scope = made->database.readScopeOf(kList.toStdString());
        made->rows = rowsOf(*made, filtroglobal::MontaComando(kList, QString(), QString()));
        made->before = stateOf(*made);
        return made;
    }();
    return *h;
}

State stateOf(Host& h) {
    sqlite3* db = h.connection->handle();
    return {sqlite3_total_changes64(db),
            count(db, "SELECT (SELECT COUNT(*) FROM sqlite_master) + (SELECT COUNT(*) FROM sqlite_temp_master)"),
            count(db, "SELECT COUNT(*) FROM pragma_database_list"), h.connection->session().company,
            h.connection->session().user};
}

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

// The database is made before the first input, so that its time is not counted as the input's.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Host& h = host();
    const QString memo = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    try {
        filtroglobal::VerificaCriterio(memo);
    } catch (const FilterRefused&) {
        return 0;
    }
    const QString condition = filtroglobal::MontaCondicao(memo, QString());
    db::Query test(&h.database);
    test.setReadScope(h.scope);
    test.setSql(filtroglobal::MontaComando(kList, condition, QString(), true).toStdString());
    try {
        test.open();
        check(test.recordCount() == 0);
        test.close();
        for (const std::string& row : rowsOf(h, filtroglobal::MontaComando(kList, condition, QString())))
            check(h.rows.count(row) == 1);
    } catch (const db::DatabaseError&) {}
    check(stateOf(h) == h.before);
    return 0;
}
