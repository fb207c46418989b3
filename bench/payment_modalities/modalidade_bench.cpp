// The payment-modality screen on the demo database: creating it with all its bank pages, and one
// showing of a stored row (demo title MOD-1752's row of Bradesco, the title's rows open as the
// title screen opens them). The goals, in a release build on the offscreen platform: the
// creation in at most 400 ms, a showing in at most 40 ms.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

#include "U_Datamodule_Library.h"
#include "U_Titulo_Pagar.h"
#include "U_Titulo_Pagar_Detalhe.h"
#include "hostdb/host_connection.h"
#include "hostdb/schema.h"
#include "payment_modalities/modalidade/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/ui/form.h"

namespace {

struct Demo {
    std::unique_ptr<hostdb::HostConnection> host;
    std::unique_ptr<TDataModule_Library> module;
    TF_Titulo_Pagar* lista = nullptr;
};

Demo& demo() {
    static Demo* d = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "payment_modalities_bench";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        auto* x = new Demo;
        x->host = hostdb::HostConnection::open(":memory:", "KORVA");
        hostdb::createSchema(*x->host);
        hostdb::loadDemoData(*x->host);
        x->host->executeNative(
            "INSERT INTO KORVA_FIN__TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, "
            "VALOR, MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, CODIGO_BANCO_MODALIDADE) "
            "VALUES (31900, 1752, 100, '01', 'Crédito Conta Corrente', 237)");
        x->module = std::make_unique<TDataModule_Library>();
        DataModule_Library = x->module.get();
        x->module->Database1.adopt(x->host.get());
        InstalaModalidadesPagamento();
        x->lista = ui::createWith<TF_Titulo_Pagar>(nullptr, [](TF_Titulo_Pagar* f) { F_Titulo_Pagar = f; });
        db::Query& q = x->lista->Q_TituloPagar;
        q.paramByName("CHAVE").setAsInteger(1752);
        q.paramByName("EMPRESA").setAsInteger(0);
        for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q.paramByName(p).setAsString("S");
        q.open();
        x->lista->Detalhe->MainTable = &q;
        return x;
    }();
    return *d;
}

void BM_CriaTelaModalidade(benchmark::State& state) {
    TF_Titulo_Pagar_Detalhe& detalhe = *demo().lista->Detalhe;
    for (auto _ : state) {
        auto* tela = ui::create<TF_Titulo_Pagar_Detalhe_Modalidade>(nullptr, detalhe.Modalidades);
        benchmark::DoNotOptimize(tela);
        ui::destroy(tela);
    }
}
BENCHMARK(BM_CriaTelaModalidade)->Unit(benchmark::kMillisecond);

void BM_MostraLinha(benchmark::State& state) {
    TF_Titulo_Pagar_Detalhe& detalhe = *demo().lista->Detalhe;
    auto* tela = ui::create<TF_Titulo_Pagar_Detalhe_Modalidade>(nullptr, detalhe.Modalidades);
    db::Query& linhas = detalhe.Q_Titulo_Modalidade;
    detalhe.reabreModalidades();
    for (auto _ : state) {
        linhas.edit();
        tela->FormShow(tela);
        state.PauseTiming();
        linhas.cancel();
        state.ResumeTiming();
    }
    ui::destroy(tela);
}
BENCHMARK(BM_MostraLinha)->Unit(benchmark::kMillisecond);

}  // namespace
