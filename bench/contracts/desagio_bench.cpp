// Opening the tab "Deságio" of the contract detail screen for an ACC contract with 1,000 invoice
// links (half of them received): the links read, the routine's formula evaluated for each with
// twelve variables, the interest put into the rows and the workbook written once. The bound is
// 0.5 s. The database is built once, in one transaction of prepared inserts.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "../bench_rows.h"
#include "U_ContratoCambio.h"
#include "U_ContratoCambioDetalhe.h"
#include "U_Datamodule_Library.h"
#include "hostdb/host_connection.h"
#include "hostdb/packages/support.h"
#include "hostdb/schema.h"
#include "platform/ui/form.h"

namespace {

using bench::day;
using bench::Rows;

using hostdb::packages::Sql;
using text::Variant;

constexpr int kLinks = 1000;
// The SQL in build() repeats this day as the literal 46002, once as the contract's DATA_CREDITO
// and once as the date of the 13.65 rate, so a change here has to be made there too.
constexpr double kCredit = 46002;  // 2025-12-11

// Seeds one company, one product and one contract as literal SQL, then the links through prepared
// inserts. The Rows are still alive at the return, but the connection has by then moved to the
// caller's pointer and so outlives them.
std::unique_ptr<hostdb::HostConnection> build() {
    auto host = hostdb::HostConnection::open(":memory:", "KORVA");
    hostdb::createSchema(*host);
    sqlite3* db = host->handle();
    host->executeNative("BEGIN");
    // The parameter row names index 4, the one with the 13.65 rate, and char(10) stores the
    // formula with a line break in it. With the seeded 100, 13.65 and 2.5 the bracket comes to
    // 0.1365 + 0.025 = 0.1615, so a VALOR of 5,100 over a PERIODO of 30 gives 5,100 * 30 * 0.1615
    // / 360 = 68.64.
    host->executeNative(R"(
        INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Empresa 1');
        INSERT INTO KORVA__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 1);
        INSERT INTO KORVA_FIN__INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$'),
                                                                              (4, 'CDI', '%');
        INSERT INTO KORVA_FIN__MOVIMENTO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (4, 46002, 13.65), (2, 46000, 5.1);
        INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco 1');
        INSERT INTO KORVA_FIN__AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NOME) VALUES (1, 1, 'Centro');
        INSERT INTO KORVA_FIN__CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, NOME, CODIGO_EMPRESA,
                                               SEQUENCIAL_AGENCIA, CODIGO_INDICE) VALUES (11, '10011', 'Conta', 1, 1, 1);
        INSERT INTO KORVA_FIN__PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, PRODUTO_FINANCEIRO_COD_INDICE) VALUES (1, 1, 4);
        INSERT INTO KORVA_FIN__ROTINA_CALCULO (ID_ROTINA_CALCULO, NOME_ROTINA, FORMULA, FORMULA_VALIDA)
            VALUES (1, 'Juros ACC/ACE sobre CDI',
                    '=VALOR*PERIODO*' || char(10) || '(PERCENTUAL_CDI/100*VALOR_CDI/100+SPREAD/100)/360', 'S');
        INSERT INTO KORVA_FIN__PRODUTO_FINANCEIRO (ID_PRODUTO_FINANCEIRO, DESCRICAO, OPERACAO, CODIGO_BANCO,
                SEQUENCIAL_CONTA_CORRENTE, INICIO_VIGENCIA, TAXA, TAC, TARIFA, PERCENTUAL_CDI, SPREAD, OUTRAS_TARIFAS,
                ID_ROTINA_CALCULO, ATIVO)
            VALUES (1, 'ACC 1', 'ACC', 1, 11, 45900, 0.5, 1.2, 150, 100, 2.5, 35, 1, 1);
        INSERT INTO KORVA_FIN__CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, NUMERO_CONTRATO, OPERACAO,
                CODIGO_BANCO, MOEDA, DATA_CONTRATO, VALOR_TOTAL, VALOR_CAMBIO, SEQUENCIAL_CONTA_CORRENTE, DATA_CREDITO,
                ID_PRODUTO_FINANCEIRO)
            VALUES (1, 1, '100000001', 'C', 1, 2, 46000, 10000000, 5.1, 11, 46002, 1);
    )");
    Rows variavel(db, "INSERT INTO KORVA_FIN__VARIAVEL_CALCULO_CUSTO (NOME, OPERACAO) VALUES (?, 'ACE_ACC_CP')");
    // The formula uses five of these names: VALOR, PERIODO, PERCENTUAL_CDI, VALOR_CDI and SPREAD.
    // The other seven are there to bring the variable list to its full size.
    for (const char* v : {"VALOR", "PERIODO", "DIAS_ANTECIPACAO", "TAC_DIA", "VALOR_CAMBIO", "PERCENTUAL_CDI", "SPREAD",
                          "VALOR_CDI", "TAC", "OUTRAS_TAXAS", "TARIFA_TITULO", "OUTRAS_TARIFAS"})
        variavel.add(v);
    Rows ordem(db,
               "INSERT INTO KORVA_VEN__ORDEM_VENDA (ID_ORDEM_VENDA, NUMERO_REFERENCIA_FRIGORIFICO, CODIGO_EMPRESA) "
               "VALUES (?, ?, 1)");
    Rows invoice(db,
                 "INSERT INTO KORVA_VEN__INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, VALOR_TOTAL) VALUES "
                 "(?, ?, ?, ?)");
    Rows vinculo(db,
                 "INSERT INTO KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, "
                 "ID_INVOICE, CODIGO_EMPRESA, DATA_MOVIMENTO, VALOR, DATA_LIQUIDACAO) VALUES (?, 1, ?, 1, ?, ?, ?)");
    Rows receber(db,
                 "INSERT INTO KORVA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, VALOR, "
                 "VALOR_FECHAMENTO_CAMBIO) VALUES (?, 1, ?, 5.2)");
    Rows recebimento(db,
                     "INSERT INTO KORVA_FIN__RECEBIMENTO_FATURA (ID_RECEBIMENTO_FATURA, ID_MOVIMENTO_CONTRATO_CAMBIO, "
                     "SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES (?, ?, ?, ?)");
    // One number k serves as the id of order, invoice, link, receivable and receipt, so the rows
    // join without any lookup.
    for (int k = 1; k <= kLinks; ++k) {
        // Values lie between 5,000 and 8,600, so a thousand links add up to at most 8.6 million
        // and stay within the contract's 10 million.
        const double value = 5000 + (k % 37) * 100;
        const bool received = k % 2 == 0;
        ordem.add(k, "PF-" + std::to_string(k));
        invoice.add(k, "INV-" + std::to_string(k), k, value);
        // Links are dated 1 to 20 days after the credit and settled 30 to 89 days after it, so a
        // settlement never precedes its link. Link 2 is dated 46005 and settled on 46034; odd
        // links get an empty settlement date.
        vinculo.add(k, k, day(kCredit + 1 + k % 20), value, received ? day(kCredit + 30 + k % 60) : Variant());
        if (received) {
            receber.add(k, value);
            recebimento.add(k, k, k, value);
        }
    }
    host->executeNative("COMMIT");
    return host;
}

// The contract list and its detail screen on that database, the contract current and altered.
struct Screen {
    // Declared first and therefore destroyed last: the module's Database1 holds only a raw pointer
    // to this connection.
    std::unique_ptr<hostdb::HostConnection> host = build();
    QTemporaryDir tmp;
    TDataModule_Library module;
    TF_ContratoCambio* lista = nullptr;
    TF_ContratoCambioDetalhe* detalhe = nullptr;
    Screen() {
        // On Unix, Qt takes its temporary directory from TMPDIR, so temporary files created after
        // this line go to a directory that QTemporaryDir removes at the end.
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        // The global is set before the list form is created, so code that runs during the creation
        // already finds the module.
        DataModule_Library = &module;
        module.Database1.adopt(host.get());
        lista = ui::createWith<TF_ContratoCambio>(nullptr, [](TF_ContratoCambio* f) { F_ContratoCambio = f; });
        detalhe = lista->F_ContratoCambioDetalhe;
        // Company 1 and a period around the contract's date, 46000, select the only contract in
        // the database. It is loaded before the detail screen receives the table.
        exchange_contracts::setSearchParams(lista->MainTable, 1, text::DateTime{45900}, text::DateTime{46100},
                                            exchange_contracts::TipoPeriodo::Emissao);
        lista->MainTable.open();
        detalhe->MainTable = &lista->MainTable;
        detalhe->DefineArquivoDesagio();
    }
    // The body runs before the members are destroyed, so the form goes while its module and
    // connection still exist.
    ~Screen() { ui::destroy(lista); }
};

void ensureApp() {
    if (QApplication::instance()) return;
    // Must precede the constructor, which picks the platform plugin; with offscreen no display is
    // needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps referring to argc and argv, hence the statics. The application itself is
    // not deleted, so it still exists when the static Screen is torn down at exit.
    static int argc = 1;
    static char name[] = "desagio_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

void BM_DesagioTabOpen(benchmark::State& state) {
    ensureApp();
    // Built after ensureApp(), since widgets need a QApplication, and before the loop, so that
    // seeding the database stays out of the measured time.
    static Screen screen;
    double slowest = 0;
    for (auto _ : state) {
        // The library reports an average over the iterations; timing each one here lets the bound
        // apply to the slowest, so a single opening of 0.6 s fails the run.
        const auto t0 = std::chrono::steady_clock::now();
        screen.detalhe->CalculaDesagio();
        benchmark::DoNotOptimize(screen.detalhe->Q_Desagio.fieldByName("JUROS_MOEDA").asFloat());
        slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["slowest_s"] = slowest;
    if (slowest > 0.5) state.SkipWithError("opening the tab took more than 0.5 s");
    state.counters["links"] = screen.detalhe->Q_Desagio.recordCount();
    state.counters["juros_1"] = screen.detalhe->Q_Desagio.fieldByName("JUROS_MOEDA").asFloat();
    // Reported as 1 or 0 for the reader; a 0 does not fail the benchmark.
    state.counters["file_written"] = QFile::exists(QString::fromStdString(screen.detalhe->xls.fileName()));
}
BENCHMARK(BM_DesagioTabOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
