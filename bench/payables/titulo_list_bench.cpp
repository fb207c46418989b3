// The title list's query over a host database of N payable titles, with a payment on every third
// (booked as a bank movement), modality rows on every second (two descriptions on every fourth),
// a visa and an approval on every fifth, an incoming invoice with its sales order on every tenth
// and an electronic-payment item on every seventh: opening Q_TituloPagar as the list searches
// ("<Todas>", "Abertos") for 5,000 and 50,000 titles, and their ratio (the bound is 12 for ten
// times the data). Each database is built once, in one transaction of prepared inserts.

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "../bench_rows.h"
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

constexpr double kToday = 46091;  // 2026-03-10

std::unique_ptr<hostdb::HostConnection> build(int titles) {
    auto host = hostdb::HostConnection::open(":memory:", "KORVA");
    hostdb::createSchema(*host);
    host->session().clockDays = kToday + 0.5;
    sqlite3* db = host->handle();
    host->executeNative("BEGIN");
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
        Rows entidade(db, "INSERT INTO KORVA_VEN__ENTIDADE (ID_ENTIDADE, RAZAO_SOCIAL, ATIVA) VALUES (?, ?, 1)");
        Rows fornecedor(
            db,
            "INSERT INTO KORVA_MAT__FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE, CODIGO_BANCO) "
            "VALUES (?, ?, ?, 1)");
        for (int f = 1; f <= 200; ++f) {
            entidade.add(f, "Entidade " + std::to_string(f));
            fornecedor.add(f, "Fornecedor " + std::to_string(f), f);
        }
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
        int modalityKey = 0, approvalKey = 0;
        for (int key = 1; key <= titles; ++key) {
            const int company = 1 + key % 3;
            const bool foreign = key % 5 == 0;
            const double due = kToday - 30 + key % 90;
            const bool paidOff = key % 6 == 0;
            const bool invoiced = key % 10 == 0;
            if (invoiced) {
                ordem.add(key, "Pedido " + std::to_string(key), "PF-" + std::to_string(key),
                          "PO-" + std::to_string(key));
                invoice.add(key, "INV-" + std::to_string(key), key);
                nota.add(key, key);
            }
            titulo.add(key, company, company, foreign ? 2 : 1, 1 + key % 2, 1 + key % 200, key % 4 == 0 ? "M" : "D",
                       "T-" + std::to_string(key), day(due - 30), day(due), day(due), 1000.0 + key % 700,
                       key % 5 == 0 ? "A" : "N", invoiced ? Variant(key) : Variant(), paidOff ? day(due) : Variant());
            if (key % 3 == 0) {
                movimento.add(key, 1 + key % 2, day(due), 500.0, std::to_string(key));
                pagamento.add(key, key, key, day(due), 500.0);
            }
            if (key % 2 == 0) {
                modalidade.add(++modalityKey, key, "Boleto");
                if (key % 4 == 0) modalidade.add(++modalityKey, key, "TED");
            }
            if (key % 5 == 0) {
                aprovacao.add(++approvalKey, key, "V", day(due - 20));
                aprovacao.add(++approvalKey, key, "A", day(due - 19));
            }
            if (key % 7 == 0) item.add(key, key, key % 14 == 0 ? Variant() : day(due - 1));
        }
    }
    host->executeNative("COMMIT");
    return host;
}

hostdb::HostConnection& host(int titles) {
    static std::map<int, std::unique_ptr<hostdb::HostConnection>> built;
    auto& h = built[titles];
    if (!h) h = build(titles);
    return *h;
}

void ensureApp() {
    if (QApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
    explicit List(int titles) {
        ensureApp();
        module = std::make_unique<TDataModule_Library>();
        DataModule_Library = module.get();
        module->Database1.adopt(&host(titles));
        dados = std::make_unique<payables::TituloPagarDados>(&module->Database1);
    }
    ~List() {
        dados.reset();
        module->Database1.release();
        DataModule_Library = nullptr;
    }
    int open() {
        dados->RestauraSql();
        db::Query& q = dados->Q_TituloPagar;
        q.paramByName("CHAVE").setAsInteger(0);
        q.paramByName("EMPRESA").setAsInteger(0);
        q.paramByName("ABERTO").setAsString("S");
        q.paramByName("LIQUIDADO").setAsString("N");
        q.paramByName("VENCIDO").setAsString("N");
        q.paramByName("RETORNO_PAGFOR").setAsInteger(0);
        q.open();
        return q.recordCount();
    }
};

double secondsOf(List& list, int& rows) {
    const auto t0 = std::chrono::steady_clock::now();
    rows = list.open();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_TitleListOpen(benchmark::State& state) {
    const int titles = int(state.range(0));
    List list(titles);
    int rows = 0;
    for (auto _ : state) rows = list.open();
    if (rows == 0) state.SkipWithError("the list shows no title");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_TitleListOpen)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Best of the runs each: big / small (ten times the titles and everything hanging on them).
void BM_TitleListOpenRatio(benchmark::State& state) {
    double bestSmall = 1e9, bestBig = 1e9;
    int rowsSmall = 0, rowsBig = 0;
    for (auto _ : state) {
        {
            List small(5000);
            bestSmall = std::min(bestSmall, secondsOf(small, rowsSmall));
        }
        {
            List big(50000);
            bestBig = std::min(bestBig, secondsOf(big, rowsBig));
        }
    }
    state.counters["small_ms"] = bestSmall * 1000;
    state.counters["big_ms"] = bestBig * 1000;
    state.counters["small_rows"] = rowsSmall;
    state.counters["big_rows"] = rowsBig;
    state.counters["time_ratio"] = bestBig / bestSmall;
}
BENCHMARK(BM_TitleListOpenRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
