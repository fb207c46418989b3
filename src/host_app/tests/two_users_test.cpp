// Two users on one host database: two korva-host runs with the library, kept in step by their
// scripts' `signal` and `await` (files in the folder both run in), and a third writer that holds
// the lock a run's save needs while it saves. On either engine (two_users.h).
#include "two_users.h"

namespace {

using namespace two_users;

TEST_F(TwoUsers, AnEditSavedOverAnotherUsersNewObservationIsRefused) {
    playBoth("two_users_edit_a.txt", "two_users_edit_b.txt");
}

TEST_F(TwoUsers, ADeleteOfAContractAnotherUserChangedIsRefused) {
    playBoth("two_users_delete_a.txt", "two_users_delete_b.txt");
}

// Demo contract 1's title PAG-1805, reached from its tab "Títulos a Pagar" by both users.
TEST_F(TwoUsers, ATitleSavedOverAnotherUsersValueAndFineIsRefused) {
    playBoth("two_users_titulo_a.txt", "two_users_titulo_b.txt");
}

TEST_F(TwoUsers, ACostRowSavedOverAnotherUsersHistoryIsRefused) {
    runSetup("two_users_custo_setup.sql");
    playBoth("two_users_custo_a.txt", "two_users_custo_b.txt");
}

TEST_F(TwoUsers, AnOccurrenceOverAnotherUsersNewDueDateIsRefused) {
    playBoth("two_users_ocorrencia_a.txt", "two_users_ocorrencia_b.txt");
}

TEST_F(TwoUsers, ASaveUnderAnotherWritersLockWaitsAndWritesWhenItGoes) {
    const pid_t a = play("two_users_lock.txt", "korva");
    auto other = session("beatriz");
    if (!appears("a_editing", 60s)) {
        abandon(a);
        FAIL() << "A never got to edit: " << slurp(dir / "two_users_lock.err");
    }
    other->beginTransaction();
    other
        ->prepare(
            "UPDATE KORVA_FIN.CONTRATO_CAMBIO SET OBSERVACAO = 'Escrita sob bloqueio' WHERE ID_CONTRATO_CAMBIO = 9101")
        ->step();
    // The stand-in's write lock is the whole file's; the server's, that of the row A saves.
    if (server_)
        other->prepare("SELECT 1 FROM KORVA_FIN.CONTRATO_CAMBIO WHERE ID_CONTRATO_CAMBIO = 9103 FOR UPDATE")->step();
    std::ofstream(dir / "lock_taken").close();
    // Well past the moment A clicks, well within the connection's wait for a lock (5 s).
    std::this_thread::sleep_for(1500ms);
    other->commit();
    EXPECT_EQ(exitCode(a), 0) << slurp(dir / "two_users_lock.err");
}

}  // namespace
