// The title list's query over a host database of N payable titles, with a payment on every third
// (booked as a bank movement), modality rows on every second (two descriptions on every fourth),
// a visa and an approval on every fifth, an incoming invoice with its sales order on every tenth
// and an electronic-payment item on every seventh: opening Q_TituloPagar as the list searches
// ("<Todas>", "Abertos") for 5,000 and 50,000 titles. The ratios time their two sides in pairs
// inside one loop (pair_ratio.h): 50,000 titles against 5,000 (the bound is 12 for ten times the
// data), and the 50,000-title open against a plain sqlite3 loop over the same rows (the bound is
// 3; /1 compares with the list's statement stepped plainly, stand-ins and all: the dataset's own
// share). Each database is built once, in one transaction of prepared inserts.

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../bench_rows.h"
#include "../pair_ratio.h"
#include "U_Datamodule_Library.h"
#include "hostdb/host_connection.h"
#include "hostdb/packages/support.h"
#include "hostdb/schema.h"
#include "titulo_dados.h"

namespace {

using bench::day;
using bench::Rows;

using hostdb::packages::Sql;
using text::Variant;

// The day that the data turns around. The exchange-rate row in build() repeats this number as a
// literal inside its SQL, so the two have to change together.
constexpr double kToday = 46091;  // 2026-03-10

// Fills a new database from the title count alone: each varying value comes from a remainder of
// the title's key, so two builds of the same size hold the same rows and runs can be compared.
std::unique_ptr<hostdb::HostConnection> build(int titles) {
    auto host = hostdb::HostConnection::open(":memory:", "KORVA");
    hostdb::createSchema(*host);
    // Pins the session's clock to noon of kToday, so that the data's distance from the current
    // date does not depend on the day the benchmark runs.
    host->session().clockDays = kToday + 0.5;
    sqlite3* db = host->handle();
    // One transaction around the inserts; otherwise SQLite would open and commit one for each
    // statement.
    host->executeNative("BEGIN");
    // The lookup rows that the titles point to. Their keys have to cover what the loop below
    // computes: companies 1 to 3, currencies 1 and 2, title kinds 1 and 2, bank accounts 1 and 2.
    // The user KORVA is linked to the three companies and to both kinds.
    host->executeNative(R"(
        INSERT INTO KORVA_FIN__INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$');
        INSERT INTO KORVA_FIN__MOVIMENTO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, 46091, 5.1);
        INSERT INTO KORVA__CONFIG_KORVA (MOEDA_NACIONAL) VALUES (1);
        INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE)
            VALUES (1, 'Empresa 1', 1), (2, 'Empresa 2', 1), (3, 'Empresa 3', 1);
        INSERT INTO KORVA__USUARIO (USUARIO, CODIGO_USUARIO) VALUES ('KORVA', 1);
        INSERT INTO KORVA__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 1), ('KORVA', 2), ('KORVA', 3);
        INSERT INTO KORVA_RH__FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_PAGAR) VALUES (1, 'Korva', 'KORVA', 1);
        INSERT INTO KORVA_FIN__ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO)
            VALUES (1, 'DUP', 'Duplicata'), (2, 'TIT', 'Título');
        INSERT INTO KORVA_FIN__ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (1, 'KORVA'), (2, 'KORVA');
        INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco 1'), (2, 'Banco 2');
        INSERT INTO KORVA_FIN__AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (1, 1, '0001'), (2, 2, '0002');
        INSERT INTO KORVA_FIN__CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, CODIGO_EMPRESA, SEQUENCIAL_AGENCIA, CODIGO_INDICE)
            VALUES (1, '100-1', 1, 1, 1), (2, '200-2', 1, 2, 1);
    )");
    {
        // The block around these inserters ends their lives before the COMMIT that follows it.
        Rows entidade(db, "INSERT INTO KORVA_VEN__ENTIDADE (ID_ENTIDADE, RAZAO_SOCIAL, ATIVA) VALUES (?, ?, 1)");
        Rows fornecedor(
            db,
            "INSERT INTO KORVA_MAT__FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE, CODIGO_BANCO) "
            "VALUES (?, ?, ?, 1)");
        // The 200 suppliers match the 1 + key % 200 used for the titles, which gives 1 to 200.
        // Each supplier shares its key with its entity.
        for (int f = 1; f <= 200; ++f) {
            entidade.add(f, "Entidade " + std::to_string(f));
            fornecedor.add(f, "Fornecedor " + std::to_string(f), f);
        }
        // Fifteen placeholders for nineteen columns: fine, daily interest, creating user and
        // discount type are constants in the text. The arguments of titulo.add follow the order of
        // the placeholders, not that of the columns.
        Rows titulo(
            db,
            "INSERT INTO KORVA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
            "CODIGO_INDICE, SEQUENCIAL_ESPECIE_TITULO, CODIGO_FORNECEDOR, ORIGEM, NUMERO_TITULO, DATA_EMISSAO, "
            "DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, MULTA, MORA_DIARIA, USUARIO_CRIACAO, "
            "SITUACAO_APROVACAO, TIPO_DESCONTO, SEQUENCIAL_NOTA_ENTRADA, DATA_BAIXA) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 10, 0.5, 'KORVA', ?, 'P', ?, ?)");
        Rows movimento(db,
                       "INSERT INTO KORVA_FIN__MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, "
                       "SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DATA, VALOR, DOCUMENTO) "
                       "VALUES (?, ?, NULL, ?, ?, ?)");
        Rows pagamento(db,
                       "INSERT INTO KORVA_FIN__PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, "
                       "SEQUENCIAL_MOVIMENTO_BANCARIO, DATA_PAGAMENTO, VALOR) VALUES (?, ?, ?, ?, ?)");
        Rows modalidade(db,
                        "INSERT INTO KORVA_FIN__TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, "
                        "SEQUENCIAL_TITULO_PAGAR, DESCRICAO_MODALIDADE) VALUES (?, ?, ?)");
        Rows aprovacao(db,
                       "INSERT INTO KORVA_FIN__TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, "
                       "SEQUENCIAL_TITULO_PAGAR, TIPO, USUARIO, DATA) VALUES (?, ?, ?, 'KORVA', ?)");
        Rows item(db,
                  "INSERT INTO KORVA_FIN__ITEM_PAGAMENTO_ELETRONICO (ID_ITEM_PAGAMENTO_ELETRONICO, "
                  "SEQUENCIAL_TITULO_PAGAR, DATA_RETORNO) VALUES (?, ?, ?)");
        Rows ordem(db,
                   "INSERT INTO KORVA_VEN__ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO, NUMERO_REFERENCIA_FRIGORIFICO, "
                   "NUMERO_REFERENCIA_CLIENTE, CODIGO_EMPRESA) VALUES (?, ?, ?, ?, 1)");
        Rows invoice(db,
                     "INSERT INTO KORVA_VEN__INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (?, ?, ?)");
        Rows nota(db,
                  "INSERT INTO KORVA_MAT__NOTA_ENTRADA_INVOICE (SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE) VALUES (?, ?)");
        // Modality and approval rows need counters of their own because one title can have two of
        // them; the other dependent rows reuse the title's key.
        int modalityKey = 0, approvalKey = 0;
        for (int key = 1; key <= titles; ++key) {
            const int company = 1 + key % 3;
            // The same test, key % 5, also sets the approval status and adds the approval rows
            // below, so the foreign-currency titles are exactly the approved ones.
            const bool foreign = key % 5 == 0;
            // Due dates run from 30 days before kToday (key 90) to 59 days after it (key 89);
            // remainders 0 to 29, about a third of the titles, fall before kToday.
            const double due = kToday - 30 + key % 90;
            // A multiple of 6 is also a multiple of 3, so a title with a settlement date has a
            // payment as well. Key 3 has a payment but no settlement date; key 6 has both.
            const bool paidOff = key % 6 == 0;
            const bool invoiced = key % 10 == 0;
            // Sales order, invoice and receipt link share the title's key, and the title stores
            // that key as its receipt number. A join can thus go from title to receipt link to
            // invoice to order.
            if (invoiced) {
                ordem.add(key, "Pedido " + std::to_string(key), "PF-" + std::to_string(key),
                          "PO-" + std::to_string(key));
                invoice.add(key, "INV-" + std::to_string(key), key);
                nota.add(key, key);
            }
            // Key 30, for example: company 1, currency 2, kind 1, supplier 31, origin D, issued on
            // 46061, due on 46091, value 1030, status A, receipt 30, and settled on its due date
            // because 30 is a multiple of 6.
            titulo.add(key, company, company, foreign ? 2 : 1, 1 + key % 2, 1 + key % 200, key % 4 == 0 ? "M" : "D",
                       "T-" + std::to_string(key), day(due - 30), day(due), day(due), 1000.0 + key % 700,
                       key % 5 == 0 ? "A" : "N", invoiced ? Variant(key) : Variant(), paidOff ? day(due) : Variant());
            // Movement and payment share the title's key, which ties them together. The 500 paid
            // is below the smallest title value, 1000, so no payment covers its title in full.
            if (key % 3 == 0) {
                movimento.add(key, 1 + key % 2, day(due), 500.0, std::to_string(key));
                pagamento.add(key, key, key, day(due), 500.0);
            }
            // Key 2 gets one row and key 4 two, so a join on modalities would yield the latter
            // title twice unless its rows are gathered.
            if (key % 2 == 0) {
                modalidade.add(++modalityKey, key, "Boleto");
                if (key % 4 == 0) modalidade.add(++modalityKey, key, "TED");
            }
            if (key % 5 == 0) {
                aprovacao.add(++approvalKey, key, "V", day(due - 20));
                aprovacao.add(++approvalKey, key, "A", day(due - 19));
            }
            // Multiples of 14 get an item without a return date and odd multiples of 7 one dated
            // the day before the due date, so both states occur.
            if (key % 7 == 0) item.add(key, key, key % 14 == 0 ? Variant() : day(due - 1));
        }
    }
    host->executeNative("COMMIT");
    return host;
}

// Keeps one database per title count for the life of the process, so the benchmarks that ask for
// the same size share it and the build is paid once. The map owns the connections; callers get a
// reference and must not close it.
hostdb::HostConnection& host(int titles) {
    static std::map<int, std::unique_ptr<hostdb::HostConnection>> built;
    // Looking up a new count inserts an empty pointer, which the next line fills. The reference
    // into the map stays valid when other sizes are added.
    auto& h = built[titles];
    if (!h) h = build(titles);
    return *h;
}

// Makes the process's single QApplication on first need and does nothing when one exists.
void ensureApp() {
    if (QApplication::instance()) return;
    // Has to precede the constructor, which picks the platform plugin; offscreen lets the
    // benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps referring to argc and argv, so they are static and not locals that would
    // die on return.
    static int argc = 1;
    static char name[] = "payables_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

// The list's search: every permitted company, open titles only.
struct List {
    std::unique_ptr<TDataModule_Library> module;
    std::unique_ptr<payables::TituloPagarDados> dados;
    // The order matters: the application before the module, the global pointer and the adopted
    // connection before the dataset object that is built on the module's database.
    explicit List(int titles) {
        ensureApp();
        module = std::make_unique<TDataModule_Library>();
        DataModule_Library = module.get();
        module->Database1.adopt(&host(titles));
        dados = std::make_unique<payables::TituloPagarDados>(&module->Database1);
    }
    ~List() {
        // Undoes the constructor backwards: the dataset object goes before the database it points
        // to, and the connection is released before the module dies, because host() still owns it
        // and lends it to later benchmarks.
        dados.reset();
        module->Database1.release();
        DataModule_Library = nullptr;
    }
    // Runs one complete search and returns its row count. The query is left open, which PlainLoop
    // needs: it reads the statement, the parameters and the record count from it afterwards.
    int open() {
        dados->RestauraSql();
        db::Query& q = dados->Q_TituloPagar;
        q.paramByName("CHAVE").setAsInteger(0);
        // Company 0 stands for the list's choice of all companies; of the three state flags just
        // ABERTO is set to S.
        q.paramByName("EMPRESA").setAsInteger(0);
        q.paramByName("ABERTO").setAsString("S");
        q.paramByName("LIQUIDADO").setAsString("N");
        q.paramByName("VENCIDO").setAsString("N");
        q.paramByName("RETORNO_PAGFOR").setAsInteger(0);
        q.open();
        return q.recordCount();
    }
};

// The plain loop over the same rows: the list's statement as it was opened (its blocks chosen, its
// parameters bound), rewritten and stepped straight through the sqlite3 C API, every column
// copied into one reserved vector of values, with each stand-in call of the list read as the
// stored column it starts from (T.VALOR): what the rows cost without the stand-ins' reads.
struct PlainLoop {
    // Borrowed from the connection, whereas st belongs to this struct and is finalized in its
    // destructor.
    sqlite3* db;
    sqlite3_stmt* st = nullptr;
    std::size_t rows = 0;
    // Expects a query that has already been opened, since it copies that query's final text,
    // parameter values and record count. Preparing and binding happen here, so run() times
    // neither.
    PlainLoop(hostdb::HostConnection& h, const db::Query& q, bool standIns) : db(h.handle()) {
        std::string sql = h.rewrite(q.sql().text());
        if (!standIns) sql = withoutStandIns(sql);
        // Replacing calls edits the SQL as text; if the result does not prepare there is nothing
        // to compare with, so SQLite's message is printed and the program stops.
        if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            std::abort();
        }
        // SQLite numbers parameters from 1 and returns their names with the prefix character,
        // hence name + 1. A parameter that has no name or no match in the query stays NULL.
        for (int i = 1, n = sqlite3_bind_parameter_count(st); i <= n; ++i) {
            const char* name = sqlite3_bind_parameter_name(st, i);
            if (const db::Param* p = name ? q.params().find(name + 1) : nullptr) hostdb::bindVariant(st, i, p->value());
        }
        rows = std::size_t(q.recordCount());
    }
    ~PlainLoop() { sqlite3_finalize(st); }
    // Every call of a KORVA_FIN stand-in, its arguments included, becomes T.VALOR.
    static std::string withoutStandIns(const std::string& sql) {
        std::string out;
        std::size_t i = 0;
        while (i < sql.size()) {
            // Copies the text piece by piece, looking for the next name with the schema's prefix.
            // For example, "KORVA_FIN__VALOR_X(A, F(B)), C" becomes "T.VALOR, C".
            const std::size_t at = sql.find("KORVA_FIN__", i);
            if (at == std::string::npos) {
                out += sql.substr(i);
                break;
            }
            std::size_t j = at;
            while (j < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_')) ++j;
            // Table names carry the same prefix, so a match also needs an opening parenthesis
            // right after the name and one of two longer prefixes; 15 and 17 are the lengths of
            // those literals and must follow them.
            const bool call = j < sql.size() && sql[j] == '(' &&
                              (sql.compare(at, 15, "KORVA_FIN__PKG_") == 0 || sql.compare(at, 17, "KORVA_FIN__VALOR_") == 0);
            if (!call) {
                // Copies through the end of the name and resumes after it, so that the search does
                // not find the same name again.
                out += sql.substr(i, j - i);
                i = j;
                continue;
            }
            // Starts on the opening parenthesis, which makes the depth 1, and stops at the one
            // that brings it back to 0. Calls nested in the arguments are skipped along with the
            // outer one.
            int depth = 0;
            std::size_t k = j;
            for (; k < sql.size(); ++k) {
                if (sql[k] == '(') ++depth;
                else if (sql[k] == ')' && --depth == 0) break;
            }
            out += sql.substr(i, at - i) + "T.VALOR";
            i = k + 1;
        }
        return out;
    }
    std::size_t run() {
        std::vector<text::Variant> cells;
        const int n = sqlite3_column_count(st);
        // Room for the expected cells up front, so the loop is not charged for growing the vector
        // and moving its values.
        cells.reserve(rows * std::size_t(n));
        // Rewinds the statement left at its end by the previous run. A reset keeps the bound
        // parameters, so binding once in the constructor serves repeated runs.
        sqlite3_reset(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_NULL: cells.emplace_back(); break;
                case SQLITE_INTEGER: cells.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(st, i))); break;
                case SQLITE_FLOAT: cells.emplace_back(sqlite3_column_double(st, i)); break;
                default: {
                    auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    cells.emplace_back(std::string(p, std::size_t(sqlite3_column_bytes(st, i))));
                }
                }
            }
        }
        benchmark::DoNotOptimize(cells.data());
        // Turns cells back into rows, 60 cells of 20 columns giving 3; the 1 avoids dividing by
        // zero for a statement without columns.
        return cells.size() / std::size_t(n ? n : 1);
    }
};

void BM_TitleListOpen(benchmark::State& state) {
    const int titles = int(state.range(0));
    // Building the database and the module happens here, ahead of the timed loop.
    List list(titles);
    int rows = 0;
    for (auto _ : state) rows = list.open();
    // An empty list would be quick to open and its time meaningless, so it is reported as an
    // error.
    if (rows == 0) state.SkipWithError("the list shows no title");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_TitleListOpen)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The list of 50,000 titles against the plain loop over its rows, in pairs (the bound is 3).
void BM_TitleListAgainstPlainLoop(benchmark::State& state) {
    List list(50000);
    // Opened once before PlainLoop is made, which needs the chosen SQL, the bound values and the
    // row count.
    list.open();
    PlainLoop loop(host(50000), list.dados->Q_TituloPagar, state.range(0) != 0);
    // Checks before timing that both sides yield the same number of rows; the edited statement
    // could otherwise be compared over different data. This untimed run also warms the loop's
    // side.
    if (loop.run() != std::size_t(list.dados->Q_TituloPagar.recordCount()))
        state.SkipWithError("the plain loop does not read the list's rows");
    bench::timePairs(state, "time_ratio", "list", [&] { list.open(); }, "loop", [&] { loop.run(); });
}
BENCHMARK(BM_TitleListAgainstPlainLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(7);

// 50,000 titles against 5,000, in pairs (ten times the titles and everything hanging on them;
// the bound is 12).
void BM_TitleListOpenRatio(benchmark::State& state) {
    // Both lists, with their databases, exist before the first pair, so the ratio covers opening
    // alone.
    List small(5000), big(50000);
    int rowsSmall = 0, rowsBig = 0;
    // The larger list is the numerator: 100 ms against 10 ms gives 10, within the bound. The row
    // counts of the last opens are kept so that the report shows how much each side really listed.
    bench::timePairs(state, "time_ratio", "big", [&] { rowsBig = big.open(); }, "small",
                     [&] { rowsSmall = small.open(); });
    state.counters["small_rows"] = rowsSmall;
    state.counters["big_rows"] = rowsBig;
}
BENCHMARK(BM_TitleListOpenRatio)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
