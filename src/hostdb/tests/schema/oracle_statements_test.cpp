// The statements the screens send, in the Oracle dialect, against the schema and the demo data.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "host_engine.h"

namespace {

using hostdb::testing::date;
using hostdb::testing::HostDatabase;
using hostdb::testing::HostOptions;

// Runs SQL statements and PL/SQL blocks in the Oracle dialect through the host's connection and
// checks the rows, values and error texts that come back. Each test gets a fixture object of its
// own, and with it a database of its own loaded with the demo rows, so what one test inserts or
// deletes does not reach another. The database is built as a member before SetUp fixes the session
// clock, and the test body follows. Within a test all statements share one connection, so the
// user, company and clock set by one step hold for the later ones.
class OracleStatements : public ::testing::Test {
protected:
    void SetUp() override { db_.setClock(date(2026, 3, 16, 10, 15)); }
    // Binds by name, so a statement written with :1 takes the name "1". Stepping until no row is
    // left runs the statement to its end, and a DatabaseError passes through to the caller, which
    // the tests of failures rely on.
    void run(const std::string& sql, std::initializer_list<std::pair<const char*, text::Variant>> binds = {}) {
        auto st = db_.connection().prepare(sql);
        for (const auto& [name, value] : binds) st->bind(name, value);
        while (st->step()) {}
    }
    HostDatabase db_{HostOptions{.demo = true, .demoClock = date(2026, 3, 16, 10, 15).days}};
};

TEST_F(OracleStatements, DenialsPerUser) {
    // NVL turns a null denial into 0, so a user for whom nothing is recorded reads as not denied.
    const char* denials =
        "SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL";
    // The first element spells out std::pair because the list's type is deduced from it; the bare
    // braces after it convert to that type. One expected value serves all three columns.
    for (auto [user, denied] : {std::pair{"KORVA", 0}, {"CONSULTA", 1}, {"OUTRO", 0}}) {
        db_.setUser(user);
        auto st = db_.connection().prepare(denials);
        ASSERT_TRUE(st->step());
        EXPECT_EQ(st->column(0).name, "NO_INSERT");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(st->value(i).toInt(), denied) << user << " " << st->column(i).name;
    }
}

TEST_F(OracleStatements, CompanyOfTheSessionAndPermittedCompanies) {
    run("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
    // The company is kept by the session: the block sets it, and the next two statements read it
    // back, once as a selected value and once inside a WHERE clause.
    run("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;", {{"empresa", 3}});
    EXPECT_EQ(db_.value("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual").toInt(), 3);
    EXPECT_EQ(db_.value("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA")
                  .toString(),
              "Korva Trading Exportadora Ltda.");
    // Changes the user of the connection already open, without a new session. The view and the
    // function below must then agree: the view lists company 1 alone, and the function permits
    // exactly one row of EMPRESA.
    db_.setUser("CONSULTA");
    std::set<std::int64_t> permitted;
    auto st = db_.connection().prepare("SELECT CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS");
    while (st->step()) permitted.insert(st->value(0).toInt64());
    EXPECT_EQ(permitted, (std::set<std::int64_t>{1}));
    EXPECT_EQ(
        db_.value("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE KORVA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1").toInt(),
        1);
}

TEST_F(OracleStatements, ErrorTextOfARealFailure) {
    // Stays empty unless the INSERT throws, so the assertion after the catch stops the test if the
    // duplicate bank code is accepted.
    std::string raw;
    try {
        run("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (:1, :2)", {{"1", 237}, {"2", "Outro"}});
    } catch (const db::DatabaseError& e) {
        raw = e.what();
    }
    ASSERT_FALSE(raw.empty());
    // The engine's own exception text goes in as the bind, not a text made up for the test, so
    // this also checks that the message raised is one mensagem_erro can read the table and column
    // from.
    EXPECT_EQ(db_.value("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual", {raw}).toString(),
              "Registro já cadastrado: já existe um registro com o mesmo valor (KORVA_FIN.BANCO.CODIGO_BANCO).");
}

TEST_F(OracleStatements, DictionaryLookupOfAColumn) {
    // The select list is the constant 1, so the answer tells only whether a row matched: 1 when
    // the column exists, and the null that value() returns for no row when it does not. The
    // embedded comment has to be skipped by the parser.
    const char* sql =
        "SELECT /*PRG# 3496*/ 1 FROM ALL_TAB_COLUMNS WHERE OWNER = 'KORVA_FIN' "
        "AND TABLE_NAME = 'CONTRATO_CAMBIO' AND COLUMN_NAME = :COLUMN_NAME";
    EXPECT_EQ(db_.value(sql, {"VALOR_DESAGIO"}).toInt(), 1);
    EXPECT_TRUE(db_.value(sql, {"valor_desagio"}).isNull());  // names compare as stored, in upper case
}

TEST_F(OracleStatements, InconsistencyBlocks) {
    db_.exec(
        "INSERT INTO KORVA_FIS.INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, DATA, ESPECIE, DESCRICAO_ERRO) "
        "VALUES (1, " +
        hostdb::testing::dateSql(46097) + ", 'CTB', 'Conta sem histórico')");
    // Takes the pending row inserted above into INCONSISTENCIA_CONTABILIZACAO, where the query
    // below must find it as the only row.
    run("BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    auto st = db_.connection().prepare(
        "select i.*, substr(i.descricao_erro, 1, 250) descricao from korva_fis.inconsistencia_contabilizacao i "
        "order by i.data, i.especie");
    ASSERT_TRUE(st->step());
    // The computed column follows i.*, so it is found by counting from the end, whatever number of
    // columns the table has.
    EXPECT_EQ(st->value(st->columnCount() - 1).toString(), "Conta sem histórico");
    EXPECT_FALSE(st->step());
    // Ends the open read before the next block deletes from the table it reads.
    st.reset();
    // Two statements in one block, the second a DELETE without FROM, which Oracle accepts.
    run("BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
        "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    EXPECT_EQ(db_.value("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").toInt(), 0);
}

TEST_F(OracleStatements, SequencesStartAfterTheDemoKeys) {
    struct Case {
        const char* sequence;
        const char* maxKey;
    };
    const Case cases[] = {
        {"KORVA_FIN.SQ_CONTRATO_CAMBIO", "SELECT MAX(ID_CONTRATO_CAMBIO) FROM KORVA_FIN.CONTRATO_CAMBIO"},
        {"korva_fin.sq_contrato_cambio_movimento",
         "SELECT MAX(ID_CONTRATO_CAMBIO_MOVIMENTO) FROM KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO"},
        {"KORVA_FIN.SQ_MOVIMENTO_CONTRATO_CAMBIO",
         "SELECT MAX(ID_MOVIMENTO_CONTRATO_CAMBIO) FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO"},
        {"KORVA_FIN.SQ_ORDEM_PAGAMENTO_CONTRATO",
         "SELECT MAX(ID_ORDEM_PAGAMENTO_CONTRATO) FROM KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO"},
        {"KORVA_FIN.SQ_TITULO_PAGAR", "SELECT MAX(SEQUENCIAL_TITULO_PAGAR) FROM KORVA_FIN.TITULO_PAGAR"},
        {"KORVA_FIN.SQ_CUSTO_TITULO_PAGAR", "SELECT MAX(ID_CUSTO_TITULO_PAGAR) FROM KORVA_FIN.CUSTO_TITULO_PAGAR"},
    };
    for (const auto& c : cases) {
        const auto max = db_.value(c.maxKey).toInt64();
        // MAX over an empty table is null, so this makes sure the demo has keys in the table;
        // otherwise the start of the sequence would be compared with nothing real.
        EXPECT_GT(max, 0) << c.sequence;
        // New titles start at 1800 at the least, above every key a demo title may have.
        const std::int64_t primeiro =
            std::string(c.sequence) == "KORVA_FIN.SQ_TITULO_PAGAR" ? std::max<std::int64_t>(max + 1, 1800) : max + 1;
        // NEXTVAL uses up the number it returns, so each sequence is read just once, and first.
        // For titles, a highest key of 1500 would give max(1501, 1800) = 1800, and one of 1900
        // would give 1901; the other sequences start at the highest key plus one.
        EXPECT_EQ(db_.value(std::string("SELECT ") + c.sequence + ".NEXTVAL SEQUENCIAL FROM DUAL").toInt64(), primeiro)
            << c.sequence;
    }
}

// The title detail's count of settlements against the customer's receipts: one per title and
// settlement transaction, however many receipts and write-off kinds the transaction has, and only
// for transactions of the 'CD' kind.
TEST_F(OracleStatements, SettlementsAgainstReceiptsCountOncePerTitleAndTransaction) {
    // The joins multiply rows: a transaction with two receipts and one 'CD' kind gives two rows
    // for its title, and DISTINCT on the transaction's key brings them back to one. These are
    // inner joins, so a transaction lacking a receipt, a kind, a customer or an index drops out
    // altogether.
    const char* compensados =
        "SELECT COUNT(DISTINCT TRP.ID_TRANSACAO_RECEBER_PAGAR) QTDE "
        "  FROM KORVA_FIN.TRANSACAO_RECEBER_PAGAR TRP, KORVA_FIN.TRANSACAO_TITULO_PAGAR TTP, "
        "       KORVA_FIN.TRANSACAO_LIQUIDACAO TL, KORVA_FIN.RECEBIMENTO_FATURA RF, "
        "       KORVA_FIN.TRANSACAO_TIPO_BAIXA TTB, KORVA_FIN.TIPO_BAIXA TB, KORVA_FIN.TITULO_PAGAR TP, "
        "       KORVA_FIN.CLIENTE C, KORVA_FIN.INDICE I "
        " WHERE TTP.ID_TRANSACAO_RECEBER_PAGAR = TRP.ID_TRANSACAO_RECEBER_PAGAR "
        "   AND TL.ID_TRANSACAO_RECEBER_PAGAR = TRP.ID_TRANSACAO_RECEBER_PAGAR "
        "   AND RF.ID_RECEBIMENTO_FATURA = TL.ID_RECEBIMENTO_FATURA "
        "   AND TTB.ID_TRANSACAO_RECEBER_PAGAR = TRP.ID_TRANSACAO_RECEBER_PAGAR "
        "   AND TB.CODIGO_TIPO_BAIXA = TTB.CODIGO_TIPO_BAIXA "
        "   AND TP.SEQUENCIAL_TITULO_PAGAR = TTP.SEQUENCIAL_TITULO_PAGAR "
        "   AND C.CODIGO_CLIENTE = TRP.CODIGO_CLIENTE "
        "   AND I.CODIGO_INDICE = TRP.CODIGO_INDICE "
        "   AND TB.TIPO = 'CD' "
        "   AND TP.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR";
    auto conta = [&](int titulo) { return db_.value(compensados, {titulo}).toInt64(); };
    constexpr int kComp = 1214, kOutro = 1204;
    EXPECT_EQ(conta(kComp), 1) << "the demo's settlement uses two receipts";
    EXPECT_EQ(conta(kOutro), 0);

    // A transaction: its customer, the titles it settles, the receipts and the write-off kinds.
    auto transacao = [&](int id, std::initializer_list<int> titulos, std::initializer_list<int> recebimentos,
                         std::initializer_list<int> tipos) {
        // The header goes in before the rows that refer to it. Its customer and index must exist
        // in the demo, since the count joins both tables.
        db_.insert("KORVA_FIN.TRANSACAO_RECEBER_PAGAR", {{"ID_TRANSACAO_RECEBER_PAGAR", id},
                                                         {"CODIGO_EMPRESA", 1},
                                                         {"CODIGO_CLIENTE", 8001},
                                                         {"CODIGO_INDICE", 1},
                                                         {"DATA", date(2026, 3, 16)}});
        // One counter numbers the rows of all three child tables: transaction 4 gets 41 and 42 for
        // its titles, 43 for its receipt, 44 and 45 for its kinds. Up to ten child rows fit before
        // the numbers run into those of the next id.
        int n = id * 10;
        for (int t : titulos)
            db_.insert("KORVA_FIN.TRANSACAO_TITULO_PAGAR", {{"ID_TRANSACAO_TITULO_PAGAR", ++n},
                                                            {"ID_TRANSACAO_RECEBER_PAGAR", id},
                                                            {"SEQUENCIAL_TITULO_PAGAR", t}});
        for (int r : recebimentos)
            db_.insert(
                "KORVA_FIN.TRANSACAO_LIQUIDACAO",
                {{"ID_TRANSACAO_LIQUIDACAO", ++n}, {"ID_TRANSACAO_RECEBER_PAGAR", id}, {"ID_RECEBIMENTO_FATURA", r}});
        for (int k : tipos)
            db_.insert(
                "KORVA_FIN.TRANSACAO_TIPO_BAIXA",
                {{"ID_TRANSACAO_TIPO_BAIXA", ++n}, {"ID_TRANSACAO_RECEBER_PAGAR", id}, {"CODIGO_TIPO_BAIXA", k}});
    };
    constexpr int kBancario = 1, kCompensacao = 4;
    struct Caso {
        const char* what;
        int id;
        // The lists only point at arrays that live as long as `casos`; a Caso copied out of the
        // table must not outlive it.
        std::initializer_list<int> titulos, recebimentos, tipos;
        std::int64_t comp, outro;  // the counts afterwards
    };
    // The cases build on each other and their order matters, because nothing is removed between
    // them. From the demo's 1 and 0, the count for kComp goes 2, 2, 3, 3, 3, 4 and the one for
    // kOutro 0, 0, 0, 0, 1, 2.
    const Caso casos[] = {
        {"a second settlement of the title", 2, {kComp}, {3}, {kCompensacao}, 2, 0},
        {"a bank write-off is no settlement", 3, {kComp}, {4}, {kBancario}, 2, 0},
        {"two kinds, one of them CD, and the title twice", 4, {kComp, kComp}, {5}, {kBancario, kCompensacao}, 3, 0},
        {"without a receipt nothing was settled", 5, {kComp}, {}, {kCompensacao}, 3, 0},
        {"another title's settlement", 6, {kOutro}, {6, 7}, {kCompensacao}, 3, 1},
        {"one transaction for both titles", 7, {kComp, kOutro}, {8}, {kCompensacao}, 4, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        transacao(c.id, c.titulos, c.recebimentos, c.tipos);
        EXPECT_EQ(conta(kComp), c.comp);
        EXPECT_EQ(conta(kOutro), c.outro);
    }
}

// A title that payments, electronic-payment items, a settlement against receipts or a conversion
// name stays; one with only its cost rows goes, and they go with it.
TEST_F(OracleStatements, TitlesThatMovedMoneyOrWereConvertedAreNotDeleted) {
    struct Caso {
        int titulo;
        const char* what;
        bool stays;
    };
    const Caso casos[] = {{1211, "a payment", true},
                          {1001, "an electronic-payment item", true},
                          {1214, "a settlement against receipts", true},
                          {1215, "converted", true},
                          {1207, "made by a conversion", true},
                          {1204, "cost rows only", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        // Empty again for every case, so a deletion that succeeds leaves no error text behind.
        std::string erro;
        try {
            run("DELETE FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :1", {{"1", c.titulo}});
        } catch (const db::DatabaseError& e) {
            erro = e.what();
        }
        // Counted on the same connection right after the attempt, so a refused DELETE must also
        // leave the session usable.
        const auto restante =
            db_.value("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :1", {c.titulo});
        EXPECT_EQ(restante.toInt(), c.stays ? 1 : 0);
        // Holds both ways: a title that stays must have been refused with ORA-02292, the
        // child-record error, and one that goes must not have raised it.
        EXPECT_EQ(erro.find("ORA-02292") != std::string::npos, c.stays) << erro;
    }
    // Title 1204 was deleted by the last case above, so a count of 0 shows that its cost rows went
    // with it.
    EXPECT_EQ(
        db_.value("SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1204").toInt(), 0);
}

// The detail screen's reads over the demo's "DET-" titles.
TEST_F(OracleStatements, DetailTitlesAnswerTheDetailScreensReads) {
    // Finds a title's key by its number, so the checks below do not depend on which keys the demo
    // load gives these titles.
    auto chave = [&](const char* numero) {
        return db_
            .value("SELECT SEQUENCIAL_TITULO_PAGAR FROM KORVA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = :1", {numero})
            .toInt64();
    };
    std::set<std::string> origens;
    // In LIKE an underscore stands for exactly one character: 'DET-_-1' takes in DET-D-1 but
    // neither DET-CHEQUE nor DET-NOTA-2.
    auto st = db_.connection().prepare(
        "SELECT DISTINCT ORIGEM FROM KORVA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO LIKE 'DET-_-1' "
        "AND SITUACAO_APROVACAO = 'N' AND DATA_BAIXA IS NULL");
    while (st->step()) origens.insert(st->value(0).toString());
    st.reset();
    EXPECT_EQ(origens, (std::set<std::string>{"A", "C", "D", "L", "M", "O", "P", "T"}));

    const char* cheque = "SELECT PEDIDO_CHEQUE FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :1";
    EXPECT_EQ(db_.value(cheque, {chave("DET-CHEQUE")}).toInt(), 1);
    EXPECT_EQ(db_.value(cheque, {chave("DET-D-1")}).toInt(), 0);

    // Three answers are told apart: 1 and 0 from an employee's row, and null when the user has no
    // row.
    const char* distribuicao = "SELECT ALTERAR_DISTRIBUICAO FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = :1";
    EXPECT_EQ(db_.value(distribuicao, {"KORVA"}).toInt(), 1);
    EXPECT_EQ(db_.value(distribuicao, {"CONSULTA"}).toInt(), 0);
    EXPECT_TRUE(db_.value(distribuicao, {"ESTAGIARIO"}).isNull()) << "no employee row";

    auto conversao = [&](const char* numero) {
        // :CHAVE stands twice in the statement and is bound once by name, so the title is found on
        // either side of a conversion. A title in no conversion gives a null.
        auto q = db_.connection().prepare(
            "SELECT SEQUENCIAL_CONVERSAO FROM KORVA_FIN.ITEM_CONVERSAO_PAGAR "
            "WHERE SEQUENCIAL_TITULO_ORIGEM = :CHAVE OR SEQUENCIAL_TITULO_DESTINO = :CHAVE");
        q->bind("CHAVE", chave(numero));
        return q->step() ? q->value(0) : text::Variant();
    };
    EXPECT_EQ(conversao("DET-O-1").toInt(), 1);
    EXPECT_EQ(conversao("DET-CONV-ORIGEM").toInt(), 1);
    EXPECT_TRUE(conversao("DET-D-1").isNull());

    // The minimum of the local company, with the days the title gives, and the one of the cost
    // rows' budget codes: only the title of the minimum falls short, and only of the latter.
    auto minimo = [&](const char* numero) {
        // TRUNC drops the time of day from both dates, so the difference is a whole number of
        // days.
        auto q = db_.connection().prepare(
            "SELECT P.DIAS_MINIMO_VENCIMENTO, TRUNC(T.DATA_VENCIMENTO) - TRUNC(T.DATA_EMISSAO) DIAS "
            "FROM KORVA_FIN.PARAMETROS P, KORVA_FIN.TITULO_PAGAR T "
            "WHERE P.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL AND T.SEQUENCIAL_TITULO_PAGAR = :CHAVE");
        q->bind("CHAVE", chave(numero));
        EXPECT_TRUE(q->step()) << numero;
        return std::pair{q->value(0).toInt64(), q->value(1).toInt64()};
    };
    // MIN without matching rows still returns one row, holding null, and NVL makes it -1. So -1
    // means that none of the title's cost rows has a budget code with a minimum for that company.
    const char* minimoEmpenho =
        "SELECT NVL(MIN(E.DIAS_MINIMO_VENCIMENTO), -1) FROM KORVA_FIN.CUSTO_TITULO_PAGAR C, "
        "korva_fin.parametros_empenho E, KORVA_FIN.PARAMETROS P "
        "WHERE C.SEQUENCIAL_TITULO_PAGAR = :1 AND C.CODIGO_EMPENHO = E.CODIGO_EMPENHO "
        "AND P.CODIGO_EMPRESA = :2 AND P.ID_PARAMETRO = E.ID_PARAMETRO";
    // With 12 days to its due date the title meets the company's minimum of 5 but not the 20 its
    // budget codes ask for on the next line.
    EXPECT_EQ(minimo("DET-PRAZO"), (std::pair<std::int64_t, std::int64_t>{5, 12}));
    EXPECT_EQ(db_.value(minimoEmpenho, {chave("DET-PRAZO"), 3}).toInt(), 20);
    for (const char* numero : {"DET-D-1", "DET-L-1", "DET-APROV"}) {
        SCOPED_TRACE(numero);
        const auto [exigidos, dias] = minimo(numero);
        EXPECT_EQ(exigidos, 5);
        EXPECT_GE(dias, exigidos);
        EXPECT_EQ(db_.value(minimoEmpenho, {chave(numero), 3}).toInt(), -1);
    }

    // The incoming nota's due dates: one row for each of the two titles that pay it.
    const char* vencimentos = "SELECT COUNT(*) FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :1";
    EXPECT_EQ(db_.value(vencimentos, {chave("DET-NOTA")}).toInt(), 1);
    EXPECT_EQ(db_.value(vencimentos, {chave("DET-NOTA-2")}).toInt(), 1);
    EXPECT_EQ(db_.value(vencimentos, {chave("DET-M-1")}).toInt(), 0);
    EXPECT_EQ(
        db_.value("SELECT N.VALOR_TOTAL FROM KORVA_MAT.NOTA_ENTRADA N, KORVA_FIN.TITULO_PAGAR T "
                  "WHERE N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA AND T.SEQUENCIAL_TITULO_PAGAR = :1",
                  {chave("DET-NOTA")})
            .toDouble(),
        7200.0);
}

}  // namespace
