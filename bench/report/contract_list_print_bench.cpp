// The contract list printed as the clerk prints it: the list screen over a host database of N
// contracts (each with an invoice link and a bank expense), searched over a period that holds
// them all; its print button builds the listing from the screen's own grid (its 18 columns) and
// opens the preview; "preview" closes it there, "pdf" prints it from the preview to a PDF file
// (no printer installed). 100,000 contracts should cost at most 12 times 10,000, in time and in
// peak memory, and stay under 300 MB; each size runs in a fresh process (size_ratio.h), the
// sizes in turns, each way of printing on its own.
#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "../bench_rows.h"
#include "U_ContratoCambio.h"
#include "U_Datamodule_Library.h"
#include "forms/U_Listagem5.h"
#include "forms/U_Preview.h"
#include "forms/U_Relatorio_Default5.h"
#include "hostdb/host_connection.h"
#include "hostdb/schema.h"
#include "platform/text/format.h"
#include "platform/ui/form.h"
#include "platform/ui/widgets.h"
#include "size_ratio.h"

namespace {

using bench::day;
using bench::Rows;
using text::Variant;

constexpr double kFirstDay = 46000;  // 2025-12-09
constexpr int kDays = 365;

// path: the database file, or ":memory:" (the database then counts in the process's memory).
std::unique_ptr<hostdb::HostConnection> build(int contracts, const std::string& path) {
    auto host = hostdb::HostConnection::open(path, "KORVA");
    hostdb::createSchema(*host);
    sqlite3* db = host->handle();
    // One transaction spans the inserts below. Without it SQLite would commit each statement on
    // its own, and in a database file each commit costs a sync.
    host->executeNative("BEGIN");
    {
        Rows indice(db, "INSERT INTO KORVA_FIN__INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (?, ?, ?)");
        indice.add(1, "Real", "R$");
        indice.add(2, "Dólar Americano", "US$");
        Rows empresa(db, "INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (?, ?)");
        Rows usuario(db, "INSERT INTO KORVA__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', ?)");
        Rows banco(db, "INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (?, ?)");
        Rows agencia(db,
                     "INSERT INTO KORVA_FIN__AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NOME) VALUES (?, ?, 'Centro')");
        Rows conta(
            db,
            "INSERT INTO KORVA_FIN__CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, NOME, CODIGO_EMPRESA, "
            "SEQUENCIAL_AGENCIA, CODIGO_INDICE) VALUES (?, ?, 'Conta movimento', ?, ?, 1)");
        Rows produto(
            db,
            "INSERT INTO KORVA_FIN__PRODUTO_FINANCEIRO (ID_PRODUTO_FINANCEIRO, DESCRICAO, OPERACAO, CODIGO_BANCO, "
            "SEQUENCIAL_CONTA_CORRENTE, INICIO_VIGENCIA) VALUES (?, ?, ?, ?, ?, ?)");
        for (int company = 1; company <= 3; ++company) {
            empresa.add(company, "Empresa " + std::to_string(company));
            usuario.add(company);
        }
        for (int bank = 1; bank <= 3; ++bank) {
            banco.add(bank, "Banco do Comércio Exterior " + std::to_string(bank));
            agencia.add(bank, bank);
            for (int company = 1; company <= 3; ++company) {
                // Accounts are keyed company * 10 + bank, and their products account * 10 + k:
                // company 1 at bank 2 has account 12, with products 120 (CP), 121 (ACC) and 122
                // (ACE). The contract loop works both keys out again by the same formulas, so a
                // change here must be made there too.
                const int account = company * 10 + bank;
                conta.add(account, std::to_string(10000 + account), company, bank);
                int k = 0;
                for (const char* op : {"CP", "ACC", "ACE"})
                    produto.add(account * 10 + k++, std::string(op) + " Exportação " + std::to_string(account), op,
                                bank, account, day(kFirstDay - 30));
            }
        }
        Rows contrato(
            db,
            "INSERT INTO KORVA_FIN__CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, NUMERO_CONTRATO, OPERACAO, "
            "CODIGO_BANCO, MOEDA, DATA_CONTRATO, VALOR_TOTAL, VALOR_CAMBIO, DATA_ENTREGA_DOCUMENTOS, DATA_VALIDADE, "
            "SEQUENCIAL_CONTA_CORRENTE, ID_PRODUTO_FINANCEIRO) VALUES (?, ?, ?, ?, ?, 2, ?, ?, ?, ?, ?, ?, ?)");
        Rows ordem(db,
                   "INSERT INTO KORVA_VEN__ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, CODIGO_INDICE, DATA) VALUES "
                   "(?, ?, 2, ?)");
        Rows invoice(
            db,
            "INSERT INTO KORVA_VEN__INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, DATA_EMISSAO, VALOR_TOTAL) "
            "VALUES (?, ?, ?, ?, ?)");
        Rows vinculo(
            db,
            "INSERT INTO KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, "
            "ID_INVOICE, CODIGO_EMPRESA, DATA_CRIACAO, USUARIO_CRIACAO, DATA_MOVIMENTO, VALOR) "
            "VALUES (?, ?, ?, ?, ?, 'KORVA', ?, ?)");
        Rows despesa(
            db,
            "INSERT INTO KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO (ID_CONTRATO_CAMBIO_MOVIMENTO, ID_CONTRATO_CAMBIO, "
            "SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPENHO, CODIGO_HISTORICO, DATA, VALOR, TIPO) "
            "VALUES (?, ?, ?, 4101, 201, ?, ?, 'D')");
        host->executeNative(
            "INSERT INTO KORVA_FIN__ESPECIE_MOVIMENTO VALUES (2, 'Débito', 'D');"
            "INSERT INTO KORVA_FIN__HISTORICO_BANCARIO VALUES (201, 'Tarifa bancária de câmbio', 2);");
        // In the same order as the CP, ACC and ACE products above: op is both the index here and
        // the last digit of the product key, so the two lists must stay in step.
        static const char* const kOperations[] = {"P", "C", "E"};
        for (int key = 1; key <= contracts; ++key) {
            // The bank changes with every key and op with every third, so nine keys in a row cover
            // all nine pairs. Key 4 gives bank 2 and op 1, hence account 12, product 121 and
            // operation C.
            const int company = 1, bank = 1 + key % 3, op = (key / 3) % 3;  // the session's company
            const int account = company * 10 + bank;
            // The remainder runs from 0 to 364, so the dates stay inside the searched period
            // however many contracts there are.
            const double dated = kFirstDay + key % kDays;
            // Values run from 50,000 to 500,000 and repeat after 46 keys. Key 3 has 80,000, and
            // its invoice and link carry a quarter of that, 20,000.
            const double value = 50000.0 + (key % 46) * 10000.0;
            contrato.add(key, company, std::to_string(100000000 + key), kOperations[op], bank, day(dated), value,
                         5.1 + (key % 17) * 0.01, day(dated + 15), day(dated + 180), account, account * 10 + op);
            // Order, invoice, link and expense reuse the contract's key as their own, which gives
            // each contract exactly one of each without a lookup.
            ordem.add(key, company, day(dated - 10));
            invoice.add(key, "INV-" + std::to_string(key), key, day(dated), value / 4);
            vinculo.add(key, key, key, company, day(dated), day(dated), value / 4);
            despesa.add(key, key, account, day(dated + 2), 150.0 + key % 50);
        }
    }
    host->executeNative("COMMIT");
    host->session().company = 1;
    return host;
}

// Plays the clerk at the preview: prints it to the PDF (when asked to) and closes it.
class AtThePreview : public ui::ModalRunner {
public:
    explicit AtThePreview(bool pdf) : pdf_(pdf) {}
    // Takes the place of a modal loop: it acts on the form and returns at once. A form other than
    // the preview ends the process with code 1, since nobody is there to answer it.
    int run(ui::Form& form) override {
        auto* preview = dynamic_cast<TF_Preview*>(&form);
        if (preview == nullptr) {
            std::fprintf(stderr, "an unexpected modal screen: %s\n", form.objectName().toStdString().c_str());
            std::exit(1);
        }
        pages = preview->ppViewer1->pageCount();
        if (pdf_) preview->B_Imprime->Click();
        preview->B_Sair->Click();
        return ui::mrCancel;
    }
    int pages = 0;

private:
    bool pdf_;
};

struct Printing {
    // Declared first because the host's initialiser may need a path in it. Members are destroyed
    // in reverse, so the connection goes before the directory that holds its database file.
    QTemporaryDir dir;
    std::unique_ptr<hostdb::HostConnection> host;
    std::unique_ptr<TDataModule_Library> module;
    TF_ContratoCambio* screen = nullptr;
    AtThePreview clerk;

    // Brings the screen to the point where only the print button is left to press. The data module
    // is put in its global and given the host connection before the screen is created. It gets a
    // bare pointer, so host keeps the ownership and has to outlive the module.
    Printing(int contracts, bool pdf, bool inMemory)
        : host(build(contracts, inMemory ? std::string(":memory:") : dir.filePath("host.db").toStdString())),
          clerk(pdf) {
        module = std::make_unique<TDataModule_Library>();
        DataModule_Library = module.get();
        module->Database1.adopt(host.get());
        InstalaListagem5();
        // With no printer reported, printing goes to a PDF, and the chooser below answers with a
        // fixed path, so no dialog waits for a person.
        relatorio::setPrinterCheck([] { return false; });
        const QString path = dir.filePath("contratos.pdf");
        relatorio::setPdfChooser([path](QWidget*, const QString&) { return path; });
        screen = ui::createWith<TF_ContratoCambio>(nullptr, [](TF_ContratoCambio* f) { F_ContratoCambio = f; });
        screen->Show();
        QApplication::processEvents();
        // The period is 46000 to 46365, one day past the latest date a contract can have.
        screen->edtDataInicial->setText(QString::fromStdString(text::dateToStr(text::DateTime{kFirstDay})));
        screen->edtDataFinal->setText(QString::fromStdString(text::dateToStr(text::DateTime{kFirstDay + kDays})));
        screen->B_Localiza->Click();
        QApplication::processEvents();
        // A search that missed rows would make this size look cheaper than it is, so a wrong count
        // ends the process with code 1.
        if (screen->MainTable.recordCount() != contracts) {
            std::fprintf(stderr, "the list shows %d of %d contracts\n", screen->MainTable.recordCount(), contracts);
            std::exit(1);
        }
        // The runner is registered by address, so this object must stay where it was built, and
        // clerk must be unregistered before it is destroyed.
        ui::setModalRunner(&clerk);
    }

    // Takes down the runner, then the screen, then the module, clearing the two globals once their
    // objects are gone. The connection outlasts all three, since host is destroyed only after this
    // body ends.
    ~Printing() {
        ui::setModalRunner(nullptr);
        ui::destroy(screen);
        F_ContratoCambio = nullptr;
        module.reset();
        DataModule_Library = nullptr;
    }

    // The clerk has been through the preview by the time the click returns, so clerk.pages is set.
    // Fewer than two pages counts as a failed run, so a --rows value small enough to fit one page
    // also exits with code 1.
    void print() {
        screen->B_Print->Click();
        if (clerk.pages < 2) {
            std::fprintf(stderr, "the listing has %d pages\n", clerk.pages);
            std::exit(1);
        }
    }
};

// The platform is set before QApplication is constructed, since Qt reads the variable there. argc
// and argv are static because QApplication goes on referring to them for its whole life.
void ensureApp() {
    if (QApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "contract_list_print_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

}  // namespace

// --rows=N --print=preview|pdf runs one size one way (a child); otherwise both ways are measured,
// --ratio_runs=K fresh processes a size (default 3). The database is a file, as the host's is;
// --db=memory keeps it in the process (its pages then count in the peak).
int main(int argc, char** argv) {
    int rows = 0, runs = 3;
    bool pdf = false, inMemory = false;
    // Unknown arguments are ignored. --print=preview is among them and simply leaves pdf false.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0) rows = std::atoi(argv[i] + 7);
        else if (std::strcmp(argv[i], "--print=pdf") == 0) pdf = true;
        else if (std::strcmp(argv[i], "--db=memory") == 0) inMemory = true;
        else if (std::strncmp(argv[i], "--ratio_runs=", 13) == 0) runs = std::max(1, std::atoi(argv[i] + 13));
    }
    if (rows > 0) {
        ensureApp();
        // Building and searching happen in the outer function, printing in the one it returns. The
        // shared_ptr keeps Printing alive as long as that function, and keeps the lambda copyable,
        // as std::function requires.
        return bench::runOneSize(rows, [pdf, inMemory](int n) -> std::function<void()> {
            auto printing = std::make_shared<Printing>(n, pdf, inMemory);
            return [printing] { printing->print(); };
        });
    }
    const std::string db = inMemory ? " --db=memory" : "";
    bench::printSizeRatios("The contract list's print button, preview closed", 10000, 100000, runs,
                           "--print=preview" + db);
    bench::printSizeRatios("The contract list's print button, printed from the preview to PDF", 10000, 100000, runs,
                           "--print=pdf" + db);
    return 0;
}
