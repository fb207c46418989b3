/*
 * Answers the questions the rules unit asks about a title, so that the rules themselves run no
 * SQL. consultasDaGravacao fills a regras::Consultas with lambdas, and each one runs its query
 * when it is called, so an answer shows the database at that moment. Some lambdas open a db::Query
 * on the database handed in; the others go through shared functions such as BuscaValor, which are
 * not given it. The database is captured as a bare pointer, so it must outlive the returned
 * object.
 */
#include "titulo_consultas.h"

#include <QString>

#include "U_KORVA.h"
#include "platform/db/query.h"
#include "platform/text/format.h"
#include "platform/text/trim.h"

namespace payables::consultas {

// USUARIO is compared exactly as bound, which is why especiesDoUsuario passes the name through
// usuarioMaiusculo. There is no ORDER BY, so callers cannot count on the order of the species.
const char* const kEspeciesDoUsuarioSql =
    "SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE FROM KORVA_FIN.ESPECIE_TITULO E "
    "JOIN KORVA_FIN.ESPECIE_TITULO_USUARIO U ON U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO "
    "WHERE U.USUARIO = :USUARIO";
const char* const kDescricaoTituloSql = "SELECT KORVA_FIN.DESCRICAO_TITULO(:CHAVE) DESCRICAO FROM DUAL";
const char* const kDiasVencimentoFuturoSql =
    "SELECT DIAS_VENCIMENTO_FUTURO_PAGAR FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA";
const char* const kFornecedorSql =
    "SELECT SITUACAO, ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO";
// An aggregate without GROUP BY returns one row even when nothing matches, and NVL turns its null
// sum into 0. somaAbatimentos can therefore read the field without testing for an empty result.
const char* const kSomaAbatimentosSql =
    "SELECT NVL(SUM(TO_NUMBER(H.COMPLEMENTO)), 0) ABATIMENTO FROM KORVA_FIN.HISTORICO_OCORRENCIA H "
    "JOIN KORVA_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR "
    "WHERE H.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND O.TIPO_COMPLEMENTO = 'N' AND O.CAMPO_MODIFICACAO = 'A' "
    "AND O.TIPO_MODIFICACAO = 'A' AND O.ATUALIZA_TITULO = 1";
// A comparison with null is not true, so an unknown supplier code, or a supplier without an
// entity, gives no row. When several accounts link the same pair, the lowest id wins, which keeps
// the choice stable between saves.
const char* const kContaFavorecidoSql =
    "SELECT CCE.ID_CONTA_CORRENTE_ENTIDADE FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE "
    "WHERE CCE.ID_ENTIDADE = (SELECT F.ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = "
    ":FORNECEDOR) AND CCE.ID_ENTIDADE_FAVORECIDO = (SELECT F.ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR F WHERE "
    "F.CODIGO_FORNECEDOR = :FAVORECIDO) ORDER BY CCE.ID_CONTA_CORRENTE_ENTIDADE FETCH FIRST 1 ROWS ONLY";

// Built by a function because the caption expression comes from the rules unit. The title's main
// selection uses the same expression, so a caption read again here matches the one already on the
// row.
std::string situacaoGravadaSql() {
    return "SELECT SITUACAO_APROVACAO, " + regras::sqlLegendaSituacao("SITUACAO_APROVACAO") +
           " SITUACAO, DATA_VENCIMENTO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE";
}

std::string usuarioMaiusculo() {
    // QString upper-cases accented letters too, which a byte-by-byte conversion of UTF-8 text
    // would miss.
    return QString::fromStdString(std::string(text::trim(UsuarioBanco()))).toUpper().toStdString();
}

std::vector<regras::Especie> especiesDoUsuario(db::Database* base) {
    db::Query q(base);
    q.setSql(kEspeciesDoUsuarioSql);
    q.paramByName("USUARIO").setAsString(usuarioMaiusculo());
    q.open();
    std::vector<regras::Especie> permitidas;
    for (q.first(); !q.eof(); q.next())
        permitidas.push_back(
            {q.fieldByName("CODIGO_ESPECIE").asString(), q.fieldByName("SEQUENCIAL_ESPECIE_TITULO").asInteger()});
    return permitidas;
}

regras::Consultas consultasDaGravacao(db::Database* base) {
    regras::Consultas c;
    c.especiePorCodigo = [](const std::string& codigo) -> std::optional<std::int64_t> {
        // Oracle treats an empty string as NULL, which equals nothing, so an empty code is
        // answered without a query.
        if (codigo.empty()) return std::nullopt;
        const text::Variant v =
            BuscaValor("KORVA_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_ESPECIE", codigo);
        if (v.isNull()) return std::nullopt;
        return v.toInt64();
    };
    c.descricaoTitulo = [base](std::int64_t chave) {
        db::Query q(base);
        q.setSql(kDescricaoTituloSql);
        q.paramByName("CHAVE").setAsInteger(chave);
        q.open();
        // A SELECT from DUAL yields one row, so no test for an empty result is needed here.
        return q.fieldByName("DESCRICAO").value();
    };
    c.matriculaDaEmpresa = [](std::int64_t matricula, std::int64_t empresa) {
        // COUNT(1) gives 0 when nothing matches, so the answer is a number to compare and not a
        // null. The enrolment counts only if its course belongs to the company and it has a
        // contracting person.
        return BuscaValor("KORVA_ACAD.MATRICULA M, KORVA_ACAD.SERIE S, KORVA_ACAD.CURSO C", "COUNT(1)",
                          "M.ID_MATRICULA", matricula,
                          "S.ID_SERIE = M.ID_SERIE AND C.ID_CURSO = S.ID_CURSO AND C.CODIGO_EMPRESA = :EMPRESA "
                          "AND M.ID_PESSOA_CONTRATANTE IS NOT NULL",
                          {{"EMPRESA", empresa}})
                   .toInt64() > 0;
    };
    c.diasVencimentoFuturo = [base](std::int64_t local) -> std::optional<std::int64_t> {
        db::Query q(base);
        q.setSql(kDiasVencimentoFuturoSql);
        q.paramByName("EMPRESA").setAsInteger(local);
        q.open();
        // A company without a parameters row gives nullopt, which the rules can tell apart from a
        // configured 0.
        if (q.isEmpty()) return std::nullopt;
        return q.fieldByName("DIAS_VENCIMENTO_FUTURO_PAGAR").asInteger();
    };
    c.fornecedor = [base](std::int64_t codigo) -> std::optional<regras::Fornecedor> {
        db::Query q(base);
        q.setSql(kFornecedorSql);
        q.paramByName("CODIGO").setAsInteger(codigo);
        q.open();
        if (q.isEmpty()) return std::nullopt;
        // A supplier without an entity is still returned, with entidade left as nullopt. Only an
        // unregistered code makes the whole result nullopt.
        regras::Fornecedor f{q.fieldByName("SITUACAO").asString(), std::nullopt};
        if (!q.fieldByName("ID_ENTIDADE").isNull()) f.entidade = q.fieldByName("ID_ENTIDADE").asInteger();
        return f;
    };
    c.entidadeAtiva = [](std::int64_t entidade) { return EntidadeAtiva(double(entidade)) == 1; };
    c.contratoDoFornecedor = [](std::int64_t contrato, const text::Variant& fornecedor) {
        // A contract that names no supplier is accepted whatever the title's supplier is; one that
        // names a supplier must name the same one.
        return BuscaValor("KORVA_FIN.CONTRATO C, KORVA_FIN.TIPO_CONTRATO TC", "COUNT(1)", "C.ID_CONTRATO", contrato,
                          "TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO AND TC.TIPO IN ('FO', 'DP', 'CG') "
                          "AND (C.CODIGO_FORNECEDOR IS NULL OR C.CODIGO_FORNECEDOR = :FORNECEDOR)",
                          {{"FORNECEDOR", fornecedor}})
                   .toInt64() > 0;
    };
    c.somaAbatimentos = [base](std::int64_t chave) {
        db::Query q(base);
        q.setSql(kSomaAbatimentosSql);
        q.paramByName("CHAVE").setAsInteger(chave);
        q.open();
        return q.fieldByName("ABATIMENTO").asFloat();
    };
    c.empresaPermitida = [](std::int64_t empresa) {
        return !BuscaValor("KORVA.EMPRESAS_PERMITIDAS", "CODIGO_EMPRESA", "CODIGO_EMPRESA", empresa).isNull();
    };
    c.especiePermitida = [](std::int64_t especie) {
        // Reads the same grants as especiesDoUsuario, for a single species key, and needs the user
        // name in capitals for the same reason.
        return BuscaValor("KORVA_FIN.ESPECIE_TITULO_USUARIO", "COUNT(1)", "ID_ESPECIE_TITULO", especie,
                          "USUARIO = :USUARIO", {{"USUARIO", usuarioMaiusculo()}})
                   .toInt64() > 0;
    };
    c.contaFavorecido = [base](const text::Variant& fornecedor,
                               std::int64_t favorecido) -> std::optional<std::int64_t> {
        db::Query q(base);
        q.setSql(kContaFavorecidoSql);
        q.paramByName("FORNECEDOR").setValue(fornecedor);
        q.paramByName("FAVORECIDO").setAsInteger(favorecido);
        q.open();
        if (q.isEmpty()) return std::nullopt;
        return q.fieldByName("ID_CONTA_CORRENTE_ENTIDADE").asInteger();
    };
    c.situacaoAprovacao = [](std::int64_t chave) {
        return text::toText(
            BuscaValor("KORVA_FIN.TITULO_PAGAR", "SITUACAO_APROVACAO", "SEQUENCIAL_TITULO_PAGAR", chave));
    };
    return c;
}

}  // namespace payables::consultas
