// Eight clerks at once on one server database, each with a korva-host of their own, for about a
// minute. Each round, through the screens, a clerk creates a contract with a title, alters the
// contract and title of its round before, deletes those of the round before that, and then alters
// the one title that every clerk alters (the first round finds the two before it made by the
// setup, so every round does all of it). Afterwards every save the screens took is in the database
// as the clerk typed it, every other one was refused with the screens' message, and nothing else
// changed. A slow machine plays fewer rounds; what is checked does not depend on how many.
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <libpq-fe.h>

#include <algorithm>
#include <map>
#include <set>

#include "two_users.h"

namespace {

using namespace two_users;
using Clock = std::chrono::steady_clock;

constexpr int kClerks = 8;
// Rounds begin while one more, as long as the clerk's last, ends within this (each clerk plays
// one at least); the rounds under way are played to their end.
constexpr auto kRun = 60s;
// A round still going after this hangs (it is killed and the test fails). A round is a few dozen
// screen actions, each bounded by korva-host's own waits and by the server's lock wait.
constexpr auto kRoundLimit = 300s;
// Of every 20 s while the clerks play, the last 8 hold the shared title's row (a save waits 5 s
// for it).
constexpr auto kHoldEvery = 20s;
constexpr auto kHold = 8s;
// Rounds 1 and 2 are the setup's; each round's contract has a day of its clerk's year of its own.
constexpr int kFirstRound = 3;
constexpr int kMaxRounds = 365;
// The title every clerk alters (PAG-1805), on contract 9101, alone in January 2020.
constexpr int kShared = 1805;
const std::string kChanged = "O registro foi alterado por outro usuário. Feche e abra novamente para ver a alteração.";
const std::string kBusy = "O registro está sendo usado por outra operação. Aguarde um instante e tente novamente.";

std::string clerkName(int k) { return "operador" + std::to_string(k); }
// Clerk k's contract of round r is dated the r-th day of the year 2010 + k, and alone on that day.
std::string dayOf(int k, int r) { return QDate(2010 + k, 1, 1).addDays(r - 1).toString("dd/MM/yyyy").toStdString(); }
std::string numberOf(int k, int r) {
    char n[16];
    std::snprintf(n, sizeof n, "90%d%06d", k, r);
    return n;
}
// What the clerk types: the values as created, and as altered in the next round.
int contractValue(int k, int r, bool altered) { return 10000 * k + r + (altered ? 500000 : 0); }
int titleValue(int k, int r, bool altered) { return 1000 * k + r + (altered ? 50000 : 0); }
std::string observationOf(int r) { return "Alterado na volta " + std::to_string(r + 1); }
std::string sharedValueOf(int k, int r) { return "K" + std::to_string(k) + "R" + std::to_string(r); }

// A contract or a title as the checks after the run read it (the same columns as rows() below).
std::string contractRow(int k, int r, bool altered) {
    return numberOf(k, r) + "|" + std::to_string(contractValue(k, r, altered)) + "|" +
           (altered ? observationOf(r) : "-") + "|" + dayOf(k, r) + "|1|2|5.2|101|1003|101|" + dayOf(k, r);
}
std::string titleRow(int k, int r, bool altered) {
    return numberOf(k, r) + "-1|" + std::to_string(titleValue(k, r, altered)) + "|15/01/2030|" + numberOf(k, r);
}
const char* kContractRows =
    "SELECT numero_contrato || '|' || trim_scale(valor_total) || '|' || coalesce(observacao, '-') || '|' || "
    "to_char(data_contrato, 'DD/MM/YYYY') || '|' || codigo_banco || '|' || moeda || '|' || trim_scale(valor_cambio) "
    "|| '|' || sequencial_conta_corrente || '|' || codigo_conta_contabil || '|' || codigo_historico || '|' || "
    "to_char(data_credito, 'DD/MM/YYYY') FROM korva_fin.contrato_cambio WHERE id_contrato_cambio > ";
const char* kTitleRows =
    "SELECT t.numero_titulo || '|' || trim_scale(t.valor) || '|' || to_char(t.data_vencimento, 'DD/MM/YYYY') || "
    "'|' || coalesce(c.numero_contrato, '(no contract)') FROM korva_fin.titulo_pagar t LEFT JOIN "
    "korva_fin.contrato_cambio c ON c.id_contrato_cambio = t.id_contrato_cambio WHERE t.sequencial_titulo_pagar > ";

// The contract list searched for one period: ROWS contracts found.
std::string search(const std::string& from, const std::string& to, int rows) {
    return "set edtDataInicial " + from + "\nset edtDataFinal " + to +
           "\nclick B_Localiza\nexpect grdContratoCambioDBTV rowcount " + std::to_string(rows) + "\n";
}

// Clerk k's round r, NAME its files' stem. The shared title's save comes last: its outcome is for
// the clerk to read, as inspections record: what showed once the title was asked for (the error
// form, when the contract's own save before it was refused), the bank number read, and what
// showed after the save.
std::string roundScript(int k, int r, const std::string& name) {
    std::ostringstream s;
    s << "# Clerk " << k << ", round " << r << ".\nwait F_ContratoCambio\n";
    // A contract of this round, and its title.
    const std::string day = dayOf(k, r);
    s << search(day, day, 0) << "click B_Novo\nwait F_ContratoCambioDetalhe\nset DBEditCODIGO_BANCO 1\nset DBEdit1 "
      << numberOf(k, r) << "\nset DBEditCONTA_CORRENTE 11001-2\nset DBDateEditDATA_CONTRATO " << day
      << "\nset DBEditVALOR_TOTAL " << contractValue(k, r, false)
      << "\nset DBEditMOEDA 2\nset DBEditVALOR_CAMBIO 5,2\nclick tsLiberacaoCredito\n"
         "set DBEditCODIGO_CONTA_CONTABIL 1102\nset DBEditCODIGO_HISTORICO 101\nset cxDBDateEdit1 "
      << day
      << "\nclick tsGeral\nclick B_Grava\nwait F_ContratoCambio\nexpect grdContratoCambioDBTV rowcount 1\n"
         "click B_Altera\nwait F_ContratoCambioDetalhe\nclick tsTitulosPagar\nclick btnTitulosPagarDesagioAdicionar\n"
         "wait F_Titulo_Pagar_Detalhe\nexpect DBEdit1 text "
      << numberOf(k, r) << "-1\nset DBDateEdit2 15/01/2030\nset DBDateEdit3 15/01/2030\nset DBEdit7 "
      << titleValue(k, r, false)
      << ",00\nclick B_Grava\nwait F_ContratoCambioDetalhe\nexpect view_TitulosPagarDesagio rowcount 1\n"
         "click B_Sair\nwait F_ContratoCambio\n";
    // The contract of the round before, and its title, altered.
    {
        const std::string before = dayOf(k, r - 1);
        s << search(before, before, 1) << "click B_Altera\nwait F_ContratoCambioDetalhe\nset DBEditVALOR_TOTAL "
          << contractValue(k, r - 1, true) << "\nset DBMemoOBSERVACAO \"" << observationOf(r - 1)
          << "\"\nclick B_Grava\nwait F_ContratoCambio\nclick B_Altera\nwait F_ContratoCambioDetalhe\n"
             "click tsTitulosPagar\nexpect view_TitulosPagarDesagio rowcount 1\nrow view_TitulosPagarDesagio 1 Título\n"
             "click btnTitulosPagarDesagioAlterar\nwait F_Titulo_Pagar_Detalhe\nset DBEdit7 "
          << titleValue(k, r - 1, true)
          << ",00\nclick B_Grava\nwait F_ContratoCambioDetalhe\nclick B_Sair\nwait F_ContratoCambio\n";
    }
    // The contract of the round before that deleted, its title first.
    {
        const std::string gone = dayOf(k, r - 2);
        s << search(gone, gone, 1)
          << "click B_Altera\nwait F_ContratoCambioDetalhe\nclick tsTitulosPagar\n"
             "expect view_TitulosPagarDesagio rowcount 1\nrow view_TitulosPagarDesagio 1 Título\n"
             "answer Yes \"Deseja excluir registro?\"\nclick btnTitulosPagarDesagioExcluir\n"
             "expect view_TitulosPagarDesagio rowcount 0\nclick B_Sair\nwait F_ContratoCambio\n"
             "row grdContratoCambioDBTV 1\nanswer Yes \"Deseja excluir registro?\"\nclick B_Exclui\n"
             "expect grdContratoCambioDBTV rowcount 0\n";
    }
    // The shared title: the contract's own save comes first (it is open for a change), then the
    // title's, saved after Tab out of the field or with the focus still in it, by turns.
    s << search("01/01/2020", "31/01/2020", 1)
      << "click B_Altera\nwait F_ContratoCambioDetalhe\nclick tsTitulosPagar\n"
         "expect view_TitulosPagarDesagio rowcount 1\nrow view_TitulosPagarDesagio 1 Título\n"
         "click btnTitulosPagarDesagioAlterar\ninspect "
      << name << "_opened.json\nwait F_Titulo_Pagar_Detalhe\nexpect DBEdit1 text PAG-1805\ninspect " << name
      << "_read.json\n"
      << ((k + r) % 2 ? "type" : "set") << " DBEdit11 " << sharedValueOf(k, r) << "\nclick B_Grava\ninspect " << name
      << "_saved.json\n";
    return s.str();
}

// The visible windows of an inspection, by name: each control's text by its name. Empty when the
// file is not there (the run did not get to it).
using Windows = std::map<std::string, std::map<std::string, std::string>>;
Windows windowsIn(const fs::path& file) {
    Windows out;
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QJsonArray windows = QJsonDocument::fromJson(f.readAll()).object().value("windows").toArray();
    for (const auto& w : windows) {
        auto& controls = out[w.toObject().value("name").toString().toStdString()];
        for (const auto& c : w.toObject().value("controls").toArray())
            controls[c.toObject().value("name").toString().toStdString()] =
                c.toObject().value("text").toString().toStdString();
    }
    return out;
}

// The error form's message, "" when it is not shown.
std::string errorShown(const Windows& w) {
    const auto form = w.find("F_Erro");
    if (form == w.end()) return "";
    const auto memo = form->second.find("Memo1");
    return memo == form->second.end() ? "(an error form without its message)" : memo->second;
}

// Rows of a statement in the server's own dialect, their columns joined by "|".
std::vector<std::string> rows(PGconn* c, const std::string& sql) {
    std::vector<std::string> out;
    PGresult* r = PQexec(c, sql.c_str());
    if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK) {
        ADD_FAILURE() << sql << "\n" << PQerrorMessage(c);
    } else {
        for (int i = 0; i < PQntuples(r); ++i) {
            std::string row;
            for (int j = 0; j < PQnfields(r); ++j) row += (j ? "|" : "") + std::string(PQgetvalue(r, i, j));
            out.push_back(row);
        }
    }
    PQclear(r);
    return out;
}
std::string one(PGconn* c, const std::string& sql) {
    const auto r = rows(c, sql);
    return r.empty() ? "" : r.front();
}

// What stays untouched: a digest of every table of the host's schemas but the two the clerks
// write, and of those two's rows that were there before the clerks' but the shared title.
std::map<std::string, std::string> untouched(PGconn* c, const std::string& lastContract, const std::string& lastTitle) {
    std::map<std::string, std::string> out;
    auto digest = [](const std::string& from) {
        return "SELECT md5(coalesce(string_agg(x::text, chr(10) ORDER BY x::text), '')) FROM " + from;
    };
    for (const std::string& table :
         rows(c,
              "SELECT table_schema || '.' || table_name FROM information_schema.tables WHERE table_schema LIKE "
              "'korva%' AND table_type = 'BASE TABLE' AND table_schema || '.' || table_name NOT IN "
              "('korva_fin.contrato_cambio', 'korva_fin.titulo_pagar') ORDER BY 1"))
        out[table] = one(c, digest(table + " x"));
    out["contracts before the run"] =
        one(c, digest("korva_fin.contrato_cambio x WHERE id_contrato_cambio <= " + lastContract));
    out["titles before the run"] =
        one(c, digest("korva_fin.titulo_pagar x WHERE sequencial_titulo_pagar <= " + lastTitle +
                      " AND sequencial_titulo_pagar <> " + std::to_string(kShared)));
    return out;
}

struct Counts {
    int tried = 0, saved = 0, changed = 0, busy = 0, lost = 0;
};

// A save of the shared title the screens took: the bank number the clerk read and the one saved.
struct SharedSave {
    std::string read, saved;
};

class EightClerks : public TwoUsers {
protected:
    void SetUp() override {
        if (!onServer()) GTEST_SKIP() << "the server's only: run with KORVA_TEST_ENGINE=server";
        TwoUsers::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        for (int k = 1; k <= kClerks; ++k) addLogin(clerkName(k));
        admin_ = hostdb::server::ServerConnection::open(dbOf("korva"));
        // Eight clerks with every right in company 1 and the first user's title species; the shared
        // title goes with contract 9101, alone in its month.
        for (const char* sql : {
                 "INSERT INTO korva.usuario (usuario, codigo_usuario, nome, no_insert, no_update, no_delete) "
                 "SELECT 'OPERADOR' || k, 90 + k, 'Operador ' || k, 0, 0, 0 FROM generate_series(1, 8) k",
                 "INSERT INTO korva.usuario_empresa (usuario, codigo_empresa) SELECT 'OPERADOR' || k, 1 FROM "
                 "generate_series(1, 8) k",
                 "INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_pagar, "
                 "alterar_distribuicao, permite_excluir_distrib_fin, permite_excluir_ocorrencia) SELECT 9090 + k, "
                 "'Operador ' || k, 'OPERADOR' || k, 1, 1, 1, 1 FROM generate_series(1, 8) k",
                 "INSERT INTO korva_fin.especie_titulo_usuario (id_especie_titulo, usuario) SELECT id_especie_titulo, "
                 "'OPERADOR' || k FROM korva_fin.especie_titulo_usuario, generate_series(1, 8) k WHERE usuario = "
                 "'KORVA'",
                 "UPDATE korva_fin.titulo_pagar SET id_contrato_cambio = 9101 WHERE sequencial_titulo_pagar = 1805",
             })
            rows(pg(), sql);
        // Rows from here on are the clerks'.
        lastContract_ = one(pg(), "SELECT max(id_contrato_cambio) FROM korva_fin.contrato_cambio");
        lastTitle_ = one(pg(), "SELECT max(sequencial_titulo_pagar) FROM korva_fin.titulo_pagar");
        // Each clerk's rounds 1 and 2 as the screens would have left them: round 1's contract and
        // title altered, round 2's as created; copies of demo contract 9101 and of a demo contract
        // title.
        for (int k = 1; k <= kClerks; ++k)
            for (int r = 1; r < kFirstRound; ++r) {
                const bool altered = r < kFirstRound - 1;
                const std::string date = "to_date('" + dayOf(k, r) + "', 'DD/MM/YYYY')";
                rows(pg(),
                     "INSERT INTO korva_fin.contrato_cambio SELECT "
                     "(jsonb_populate_record(NULL::korva_fin.contrato_cambio, "
                     "to_jsonb(c) || jsonb_build_object('id_contrato_cambio', nextval('korva_fin.sq_contrato_cambio'), "
                     "'codigo_empresa', 1, 'numero_contrato', '" +
                         numberOf(k, r) +
                         "', 'operacao', 'P', "
                         "'codigo_banco', 1, 'moeda', 2, 'data_contrato', " +
                         date + ", 'valor_total', " + std::to_string(contractValue(k, r, altered)) +
                         ", 'valor_cambio', 5.2, 'sequencial_conta_corrente', 101, 'codigo_conta_contabil', "
                         "1003, 'codigo_historico', 101, 'codigo_objeto_custo', 3, 'data_credito', " +
                         date + ", 'observacao', " + (altered ? "'" + observationOf(r) + "'" : "NULL") +
                         "))).* FROM korva_fin.contrato_cambio c WHERE id_contrato_cambio = 9101");
                rows(pg(),
                     "INSERT INTO korva_fin.titulo_pagar SELECT (jsonb_populate_record(NULL::korva_fin.titulo_pagar, "
                     "to_jsonb(t) || jsonb_build_object('sequencial_titulo_pagar', "
                     "nextval('korva_fin.sq_titulo_pagar'), "
                     "'numero_titulo', '" +
                         numberOf(k, r) +
                         "-1', 'origem', 'T', 'codigo_empresa', 1, "
                         "'codigo_empresa_local', 1, 'codigo_fornecedor', 5001, 'usuario_criacao', 'OPERADOR" +
                         std::to_string(k) + "', 'valor', " + std::to_string(titleValue(k, r, altered)) +
                         ", 'data_vencimento', date '2030-01-15', 'data_vencimento_original', date '2030-01-15', "
                         "'id_contrato_cambio', (SELECT id_contrato_cambio FROM korva_fin.contrato_cambio WHERE "
                         "numero_contrato = '" +
                         numberOf(k, r) +
                         "')))).* FROM korva_fin.titulo_pagar t WHERE "
                         "numero_titulo = '2024-015-1'");
            }
        ASSERT_FALSE(HasFailure());
    }
    void TearDown() override {
        for (auto& [pid, name] : running_) abandon(pid);
        admin_.reset();
        TwoUsers::TearDown();
    }
    PGconn* pg() const { return admin_->handle(); }

    // Starts clerk k's round r.
    void startRound(int k, int r) {
        const std::string name = clerkName(k) + "_round" + std::to_string(r);
        std::ofstream(dir / (name + ".txt")) << roundScript(k, r, name);
        running_[play((dir / (name + ".txt")).string(), clerkName(k))] = {k, r};
        started_[{k, r}] = Clock::now();
    }

    std::unique_ptr<hostdb::server::ServerConnection> admin_;
    std::string lastContract_, lastTitle_;
    std::map<pid_t, std::pair<int, int>> running_;  // clerk and round of each run under way
    std::map<std::pair<int, int>, Clock::time_point> started_;
};

TEST_F(EightClerks, AMinuteOfEightClerksAtOnceLosesNoSaveAndTouchesNothingElse) {
    const std::string sharedTitle =
        "FROM korva_fin.titulo_pagar x WHERE sequencial_titulo_pagar = " + std::to_string(kShared);
    const std::string sharedBefore = one(pg(), "SELECT numero_titulo_banco " + sharedTitle);
    // The shared title's other columns: those with a value keep it (a save through the screens
    // writes the title's defaults into the empty ones).
    const std::string sharedRest =
        one(pg(), "SELECT jsonb_strip_nulls(to_jsonb(x) - 'numero_titulo_banco') " + sharedTitle);
    const auto before = untouched(pg(), lastContract_, lastTitle_);
    ASSERT_FALSE(HasFailure());

    Counts n;
    std::vector<int> rounds(kClerks + 1, kFirstRound - 1);  // the last round of each clerk's own rows
    std::vector<bool> failed(kClerks + 1, false);           // a clerk whose round failed plays no more
    std::vector<SharedSave> shared;
    const auto begun = Clock::now();
    const auto until = begun + kRun;
    // Now and then another clerk's open transaction holds the shared title's row for longer than
    // a save waits for it (as the title detail's save would, had that clerk stopped in it): a
    // save that meets it gives up with the lock message.
    auto holder = hostdb::server::ServerConnection::open(dbOf("beatriz"));
    bool holding = false;
    for (int k = 1; k <= kClerks; ++k) startRound(k, kFirstRound);
    while (!running_.empty()) {
        std::this_thread::sleep_for(50ms);
        const bool hold = (Clock::now() - begun) % kHoldEvery >= kHoldEvery - kHold;
        if (hold != holding) {
            // A clerk's save holding the row past the session's own wait leaves this hold out.
            PGresult* r = PQexec(holder->handle(), hold ? ("BEGIN; SELECT 1 FROM korva_fin.titulo_pagar WHERE "
                                                           "sequencial_titulo_pagar = " +
                                                           std::to_string(kShared) + " FOR UPDATE")
                                                              .c_str()
                                                        : "ROLLBACK");
            if (hold && PQresultStatus(r) != PGRES_TUPLES_OK) PQclear(PQexec(holder->handle(), "ROLLBACK"));
            PQclear(r);
            holding = hold;
        }
        for (auto it = running_.begin(); it != running_.end();) {
            const auto [k, r] = it->second;
            const std::string name = clerkName(k) + "_round" + std::to_string(r);
            const auto code = ended(it->first);
            if (!code) {
                if (Clock::now() - started_[{k, r}] > kRoundLimit) {
                    ::kill(it->first, SIGKILL);
                    ::waitpid(it->first, nullptr, 0);
                    ADD_FAILURE() << name << " hangs: still going after " << kRoundLimit.count() << " s\n"
                                  << slurp(dir / (name + ".err"));
                    failed[k] = true;
                    it = running_.erase(it);
                } else {
                    ++it;
                }
                continue;
            }
            it = running_.erase(it);
            // Its own rows: a create, an alteration and a delete of a contract and of a title each.
            const int own = 6;
            const Windows opened = windowsIn(dir / (name + "_opened.json"));
            const Windows read = windowsIn(dir / (name + "_read.json"));
            const Windows saved = windowsIn(dir / (name + "_saved.json"));
            // The shared contract's own save refused before its title opened: the run stops there.
            const std::string openRefused = saved.empty() ? errorShown(opened) : "";
            if (*code != 0 && openRefused != kChanged && openRefused != kBusy) {
                ADD_FAILURE() << name << " failed (" << *code << "):\n" << slurp(dir / (name + ".err"));
                failed[k] = true;
                continue;
            }
            rounds[k] = r;
            n.tried += own + 1;
            n.saved += own;
            const std::string refused = openRefused.empty() ? errorShown(saved) : openRefused;
            if (refused == kChanged) {
                ++n.changed;
            } else if (refused == kBusy) {
                ++n.busy;
            } else if (!refused.empty()) {
                ADD_FAILURE() << name << ": the shared title's save showed " << refused;
                failed[k] = true;
                continue;
            } else if (saved.count("F_Titulo_Pagar_Detalhe")) {
                ADD_FAILURE() << name << ": the shared title's screen is still open after its save, with no error";
            } else if (!read.count("F_Titulo_Pagar_Detalhe") || !read.at("F_Titulo_Pagar_Detalhe").count("DBEdit11")) {
                ADD_FAILURE() << name << ": the shared title's screen showed no bank number when it opened";
            } else {
                ++n.saved;
                shared.push_back({read.at("F_Titulo_Pagar_Detalhe").at("DBEdit11"), sharedValueOf(k, r)});
            }
            if (Clock::now() + (Clock::now() - started_[{k, r}]) < until && r < kMaxRounds) startRound(k, r + 1);
        }
    }

    if (holding) PQclear(PQexec(holder->handle(), "ROLLBACK"));
    holder.reset();

    // Each clerk's rows: the contract and title of its last round as created, those of the round
    // before as altered, none of the earlier ones.
    std::set<std::string> contracts, titles;
    for (int k = 1; k <= kClerks; ++k) {
        if (failed[k]) continue;
        contracts.insert(contractRow(k, rounds[k], false));
        titles.insert(titleRow(k, rounds[k], false));
        contracts.insert(contractRow(k, rounds[k] - 1, true));
        titles.insert(titleRow(k, rounds[k] - 1, true));
    }
    auto mine = [&](const std::string& row) {
        const int k = row.size() > 2 ? row[2] - '0' : 0;
        return !(k >= 1 && k <= kClerks && failed[k]);
    };
    auto compare = [&](const std::set<std::string>& expected, const std::vector<std::string>& got, const char* what) {
        std::set<std::string> found;
        for (const auto& row : got)
            if (mine(row)) found.insert(row);
        for (const auto& e : expected)
            if (!found.count(e)) {
                ++n.lost;
                ADD_FAILURE() << what << " saved by its clerk is not in the database as saved: " << e;
            }
        for (const auto& f : found)
            if (!expected.count(f)) ADD_FAILURE() << "a " << what << " no clerk saved so: " << f;
    };
    compare(contracts, rows(pg(), kContractRows + lastContract_), "a contract");
    compare(titles, rows(pg(), kTitleRows + lastTitle_), "a title");

    // The shared title: each save the screens took read the one before it, so they chain from the
    // value before the run; the last of the chain is the one in the database. Two saves that read
    // the same value lost one of them.
    std::multimap<std::string, std::string> next;
    for (const auto& s : shared) next.insert({s.read, s.saved});
    std::string last = sharedBefore;
    std::set<std::string> seen{last};
    for (;;) {
        const auto [from, to] = next.equal_range(last);
        if (from == to) break;
        const auto count = std::distance(from, to);
        if (count > 1) {
            n.lost += int(count) - 1;
            ADD_FAILURE() << count << " saves of the shared title the screens took read the same " << last;
        }
        // Where two read the same value, the chain goes on through the one that was read again.
        auto step = from;
        for (auto i = from; i != to; ++i)
            if (next.count(i->second)) step = i;
        last = step->second;
        if (!seen.insert(last).second) break;
        next.erase(from, to);
    }
    const std::string sharedAfter = one(pg(), "SELECT numero_titulo_banco " + sharedTitle);
    if (sharedAfter != last) ++n.lost;
    EXPECT_EQ(sharedAfter, last) << "the shared title is not the last save the screens took";
    for (const auto& [read, saved] : next) {
        ++n.lost;
        ADD_FAILURE() << "the shared title's save of " << saved << " (over " << read << ") is lost";
    }

    // Nothing else changed.
    const auto after = untouched(pg(), lastContract_, lastTitle_);
    for (const auto& [what, digest] : before) EXPECT_EQ(after.at(what), digest) << what << " changed";
    EXPECT_EQ(one(pg(), "SELECT (to_jsonb(x) - 'numero_titulo_banco') @> '" + sharedRest + "' " + sharedTitle), "t")
        << "the shared title's other columns changed: " << sharedRest << "\n"
        << one(pg(), "SELECT to_jsonb(x) " + sharedTitle);

    std::string perClerk;
    for (int k = 1; k <= kClerks; ++k) perClerk += (k > 1 ? " " : "") + std::to_string(rounds[k] - kFirstRound + 1);
    std::printf(
        "eight clerks: rounds per clerk %s; saves tried %d, saved %d, refused %d (row changed %d, lock "
        "wait %d), lost %d\n",
        perClerk.c_str(), n.tried, n.saved, n.changed + n.busy, n.changed, n.busy, n.lost);
    std::fflush(stdout);
    EXPECT_EQ(n.lost, 0);
    EXPECT_EQ(n.tried, n.saved + n.changed + n.busy);
    for (int k = 1; k <= kClerks; ++k) EXPECT_GE(rounds[k], kFirstRound) << clerkName(k) << " played no round";
}

}  // namespace
