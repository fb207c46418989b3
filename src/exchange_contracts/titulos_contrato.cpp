/*
 * Loads, links and unlinks a contract's payable titles with SQL on KORVA_FIN, and works on the
 * rows of the dataset that shows them. A typed key passes through chaveDigitada to LeCandidato,
 * whose result recusaVinculo can judge before VinculaTitulo writes. The row routines walk the
 * dataset through paraCadaLinha and rely on the SELECAO, AUTOMATICO and CHAVE columns that
 * kTitulosPagarDesagioSql produces. For an unlink, ListaTitulosAutomaticosSelecionados names the
 * ticked automatic rows and ChavesSelecionadas gives the keys for DesvinculaTitulo, which checks
 * nothing itself.
 */
#include "titulos_contrato.h"

#include <functional>
#include <memory>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"

namespace exchange_contracts::titulos {

namespace {

// The columns of one title (alias T, its currency I), with the order and automatic marks given.
std::string colunas(const char* ordem, const char* automatico) {
    // Both arguments are spliced in as SQL text, so they must be literals from this code, never
    // input. The text stops before FROM, which the caller appends.
    return std::string("SELECT ") + ordem + " ORDEM, " + automatico + R"( AUTOMATICO,
       T.SEQUENCIAL_TITULO_PAGAR, T.SEQUENCIAL_TITULO_PAGAR CHAVE,
       NVL(SUBSTR(KORVA_FIN.ESPECIE(T.SEQUENCIAL_ESPECIE_TITULO), 1, 3), '0') CODIGO_ESPECIE,
       T.NUMERO_TITULO, T.CODIGO_FORNECEDOR,
       SUBSTR(KORVA_FIN.DESCRICAO_TITULO(T.SEQUENCIAL_TITULO_PAGAR), 1, 40) DESCRICAO_TITULO,
       T.DATA_VENCIMENTO, I.DESCRICAO DESCRICAO_INDICE, T.VALOR, T.VALOR_JUROS,
       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) VALOR_ABERTO,
       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) VALOR_ATUALIZADO,
       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE), T.CODIGO_INDICE)
         VALOR_LIQUIDADO,
       CASE T.SITUACAO_APROVACAO WHEN 'N' THEN 'Pendente' WHEN 'V' THEN 'Vistado' WHEN 'A' THEN 'Aprovado'
                                 WHEN 'R' THEN 'Não Aprovado' END SITUACAO
)";
}

void executa(const char* sql, const Vinculos& valores) {
    db::Query q(DataBase());
    q.setSql(sql);
    for (const auto& [nome, valor] : valores) q.paramByName(nome).setValue(valor);
    q.execSql();
}

// Runs `f` over every row with the controls off, then puts the current row back.
void paraCadaLinha(db::Dataset& ds, const std::function<void()>& f) {
    // A closed dataset is left alone, so counts built on this walk come out as 0 and lists empty.
    if (!ds.active()) return;
    // The position is kept as a row index, not as a key. It is put back only if it still fits the
    // row count.
    const int atual = ds.currentRow();
    ds.disableControls();
    try {
        for (ds.first(); !ds.eof(); ds.next()) f();
        if (atual >= 0 && atual < ds.rowCount()) ds.setCurrentRow(atual);
    } catch (...) {
        // A failing row must not leave the controls off. On this path the cursor stays on the row
        // it had reached.
        ds.enableControls();
        throw;
    }
    ds.enableControls();
}

bool automatico(db::Dataset& ds) { return ds.fieldByName("AUTOMATICO").asInteger() == 1; }
bool selecionado(db::Dataset& ds) {
    const db::Field& f = ds.fieldByName("SELECAO");
    // A null tick counts as unticked, so InverterSelecaoTitulos turns it into 1.
    return !f.isNull() && f.asInteger() == 1;
}
// The row is posted here, before the walk moves on, so no edit is left open when next() runs.
void marca(db::Dataset& ds, int valor) {
    ds.edit();
    ds.fieldByName("SELECAO").setAsInteger(valor);
    ds.post();
}

}  // namespace

// The first branch takes the title the contract points to, if it carries the contract's own
// number; the second takes the titles that point to the contract. UNION ALL does not remove
// duplicates, so NOT EXISTS keeps a title that a 'C' or 'E' contract points to out of the second
// branch. SELECAO starts at 0 on every row. The string is built during static initialisation, so
// initialisers in other source files must not read it.
const std::string kTitulosPagarDesagioSql = "SELECT 0 SELECAO, X.*\n  FROM (" + colunas("1", "1") +
                                            R"(          FROM KORVA_FIN.CONTRATO_CAMBIO C
          JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR
          JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE
         WHERE C.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO
           AND C.OPERACAO IN ('C', 'E')
           AND T.NUMERO_TITULO = C.NUMERO_CONTRATO
        UNION ALL
        )" + colunas("2", "0") +
                                            R"(          FROM KORVA_FIN.TITULO_PAGAR T
          JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE
         WHERE T.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO
           AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.CONTRATO_CAMBIO A
                            WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
                              AND A.OPERACAO IN ('C', 'E'))) X
 ORDER BY X.ORDEM, X.NUMERO_TITULO)";

// A null approval state passes as 'A', while 'V' and 'R' are left out. The origin and contract
// conditions mirror recusaVinculo, so the two need changing together.
const char* const kPesquisaTitulosSql = R"(SELECT T.CODIGO_FORNECEDOR "Código",
       SUBSTR(KORVA_FIN.DESCRICAO_TITULO(T.SEQUENCIAL_TITULO_PAGAR), 1, 40) "Razão Social",
       T.CODIGO_EMPRESA "Empresa", T.NUMERO_TITULO "Número", T.SEQUENCIAL_TITULO_PAGAR "Chave",
       T.DATA_VENCIMENTO "Vencimento", TO_CHAR(T.VALOR, 'FM999G999G999D90') "Valor Título"
  FROM KORVA_FIN.TITULO_PAGAR T
 WHERE T.CODIGO_EMPRESA = :EMPRESA
   AND NVL(T.SITUACAO_APROVACAO, 'A') IN ('A', 'N')
   AND T.DATA_BAIXA IS NULL
   AND T.ID_CONTRATO IS NULL
   AND T.ID_CONTRATO_CAMBIO IS NULL
   AND T.ORIGEM = 'D')";

std::string ProximoNumeroTitulo(const text::Variant& idContrato, const std::string& numeroContrato) {
    std::vector<std::string> numeros;
    try {
        auto q = AbreConsulta("SELECT NUMERO_TITULO FROM KORVA_FIN.TITULO_PAGAR WHERE ID_CONTRATO_CAMBIO = :CONTRATO",
                              {{"CONTRATO", idContrato}});
        for (q->first(); !q->eof(); q->next()) numeros.push_back(q->fieldByName("NUMERO_TITULO").asString());
    } catch (const db::DatabaseError&) {
        // Numbers read before the error are dropped, so contract ABC gets ABC-1 here. Exceptions
        // of other types pass through.
        return numeroContrato + "-1";
    }
    return titulos::ProximoNumeroTitulo(numeroContrato, numeros);
}

// An unknown key, another company's title and one written off all give no row, which is why
// recusaVinculo has a single message for them.
std::optional<Candidato> LeCandidato(std::int64_t chave, const text::Variant& empresa) {
    auto q = AbreConsulta(
        "SELECT ORIGEM, ID_CONTRATO_CAMBIO FROM KORVA_FIN.TITULO_PAGAR\n"
        " WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE AND CODIGO_EMPRESA = :EMPRESA AND DATA_BAIXA IS NULL",
        {{"CHAVE", chave}, {"EMPRESA", empresa}});
    if (q->isEmpty()) return std::nullopt;
    Candidato c;
    c.origem = q->fieldByName("ORIGEM").asString();
    // A null column leaves contratoVinculado empty, and that emptiness is what the checks read as
    // not linked.
    if (const db::Field& f = q->fieldByName("ID_CONTRATO_CAMBIO"); !f.isNull()) c.contratoVinculado = f.asInteger();
    return c;
}

// Text that is not a whole number is answered without a query. The origin is not tested here, only
// in recusaVinculo.
bool TituloDisponivelParaVinculo(std::string_view chave, const text::Variant& empresa) {
    const auto k = chaveDigitada(chave);
    if (!k) return false;
    const auto c = LeCandidato(*k, empresa);
    return c && !c->contratoVinculado;
}

std::int64_t FornecedorBanco(const text::Variant& contaCorrente) {
    auto q = AbreConsulta(
        "SELECT MIN(F.CODIGO_FORNECEDOR) CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F\n"
        "  JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.ID_ENTIDADE = F.ID_ENTIDADE\n"
        " WHERE CC.SEQUENCIAL_CONTA_CORRENTE = :CONTA",
        {{"CONTA", contaCorrente}});
    // MIN without GROUP BY returns one row even when no supplier matches, with a null code, so the
    // null test is what yields 0.
    const db::Field& f = q->fieldByName("CODIGO_FORNECEDOR");
    return q->isEmpty() || f.isNull() ? 0 : f.asInteger();
}

// The WHERE is on the key alone, so an existing link would be replaced; the checks on the title
// have to come before this call.
void VinculaTitulo(std::int64_t chave, const text::Variant& idContrato) {
    executa("UPDATE KORVA_FIN.TITULO_PAGAR SET ID_CONTRATO_CAMBIO = :CONTRATO WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE",
            {{"CONTRATO", idContrato}, {"CHAVE", chave}});
}

// Clearing the column is what lets the title meet the search's ID_CONTRATO_CAMBIO IS NULL
// condition again.
void DesvinculaTitulo(const text::Variant& chave) {
    executa("UPDATE KORVA_FIN.TITULO_PAGAR SET ID_CONTRATO_CAMBIO = NULL WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE",
            {{"CHAVE", chave}});
}

// Automatic rows keep whatever tick they have, even when valor is 0.
void MarcarTitulos(db::Dataset& titulos, int valor) {
    paraCadaLinha(titulos, [&] {
        if (!automatico(titulos)) marca(titulos, valor);
    });
}

void InverterSelecaoTitulos(db::Dataset& titulos) {
    paraCadaLinha(titulos, [&] {
        if (!automatico(titulos)) marca(titulos, selecionado(titulos) ? 0 : 1);
    });
}

// Ticked automatic rows are counted too.
int ContaTitulosSelecionados(db::Dataset& titulos) {
    int n = 0;
    paraCadaLinha(titulos, [&] { n += selecionado(titulos) ? 1 : 0; });
    return n;
}

std::string ListaTitulosAutomaticosSelecionados(db::Dataset& titulos) {
    std::vector<Automatico> lista;
    paraCadaLinha(titulos, [&] {
        if (automatico(titulos) && selecionado(titulos))
            lista.push_back({titulos.fieldByName("NUMERO_TITULO").asString(), titulos.fieldByName("CHAVE").asString()});
    });
    return listaAutomaticos(lista);
}

std::vector<text::Variant> ChavesSelecionadas(db::Dataset& titulos) {
    std::vector<text::Variant> chaves;
    paraCadaLinha(titulos, [&] {
        const db::Field& chave = titulos.fieldByName("CHAVE");
        // Automatic rows are not filtered out, so the refusal for them has to be settled before
        // these keys are used.
        if (selecionado(titulos) && !chave.isNull() && chave.asFloat() != 0) chaves.push_back(chave.value());
    });
    return chaves;
}

}  // namespace exchange_contracts::titulos
