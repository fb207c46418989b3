/*
 * Decides whether a title's cost row may be posted or deleted, on the strength of counting
 * queries. verificaLinha goes through numbered steps and returns at the first refusal, so later
 * queries and field changes do not happen once a step has failed. Steps 1 to 3 pick their query by
 * c.unificado, while step 6 goes by c.unificadoEntrada and may replace c.conta in the caller's
 * context. The due-day figures are gathered here and judged by recusaPrazo; the nota lock, shared
 * by posting and deletion, is judged by distribuicaoDaNota with notaGuardaCustos as its query.
 */
#include "custo_titulo.h"

#include "U_KORVA.h"
#include "platform/text/case.h"
#include "platform/text/format.h"
#include "platform/text/trim.h"

namespace payables::custo {

const char* const kMensagemTravaNota =
    "Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de Notas de Entrada, é "
    "necessário ajustar a Distribuição Financeira da Nota!";

namespace {

// The user's active cost objects, with every ledger account whose number is the budget code (the
// account's own objects joined loosely: they do not narrow the count).
const char* const kEmpenhoUsuarioUnificadoSql = R"(SELECT /*PRG #4044*/ COUNT(1) QTDE
  FROM KORVA_GER.OBJETO_CUSTO O
  JOIN KORVA_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO
  JOIN KORVA_RH.FUNCIONARIO F ON F.ID_FUNCIONARIO = C.ID_FUNCIONARIO
  CROSS JOIN KORVA_FIS.CONTA_CONTABIL CC
  JOIN KORVA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = CC.CONTA
  LEFT JOIN KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO E
    ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO AND E.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL
 WHERE F.USERNAME = :USUARIO
   AND O.ATIVO = 1
   AND NVL(EM.CODIGO_EMPENHO, :EMPENHO) = :EMPENHO)";

const char* const kEmpenhoUsuarioSql = R"(SELECT /*PRG #4044*/ COUNT(1) QTDE
  FROM KORVA_GER.OBJETO_CUSTO_FUNCIONARIO O, KORVA_GER.EMPENHO_CONTA E, KORVA_GER.EMPENHO P, KORVA_RH.FUNCIONARIO F
 WHERE O.CODIGO_OBJETO_CUSTO = E.CODIGO_OBJETO_CUSTO
   AND E.CODIGO_EMPRESA = :EMPRESA
   AND E.CODIGO_EMPENHO = P.CODIGO_EMPENHO
   AND O.ID_FUNCIONARIO = F.ID_FUNCIONARIO
   AND F.USERNAME = :USUARIO
   AND E.CODIGO_EMPENHO = :EMPENHO)";

// Unlike the query for the budget code alone, CONTA_CONTABIL_OBJETO_CUSTO is joined strictly here,
// so an object not set up for the ledger account counts 0 even if the user holds it.
const char* const kObjetoUsuarioUnificadoSql = R"(SELECT /*PRG #4044*/ COUNT(1) QTDE
  FROM KORVA_GER.OBJETO_CUSTO O, KORVA_GER.OBJETO_CUSTO_FUNCIONARIO C, KORVA_FIS.CONTA_CONTABIL CC,
       KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO E, KORVA_RH.FUNCIONARIO F, KORVA_GER.EMPENHO EM
 WHERE O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO
   AND O.CODIGO_OBJETO_CUSTO = E.CODIGO_OBJETO_CUSTO
   AND F.ID_FUNCIONARIO = C.ID_FUNCIONARIO
   AND F.USERNAME = :USUARIO
   AND O.ATIVO = 1
   AND O.CODIGO_OBJETO_CUSTO = :OBJETO
   AND E.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL
   AND EM.CODIGO_EMPENHO = CC.CONTA
   AND NVL(EM.CODIGO_EMPENHO, :EMPENHO) = :EMPENHO)";

const char* const kObjetoUsuarioSql = R"(SELECT /*PRG #4044*/ COUNT(1) QTDE
  FROM KORVA_GER.OBJETO_CUSTO O, KORVA_GER.OBJETO_CUSTO_FUNCIONARIO C, KORVA_RH.FUNCIONARIO F,
       KORVA_GER.EMPENHO_CONTA E
 WHERE O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO
   AND O.CODIGO_OBJETO_CUSTO = E.CODIGO_OBJETO_CUSTO
   AND F.ID_FUNCIONARIO = C.ID_FUNCIONARIO
   AND F.USERNAME = :USUARIO
   AND O.CODIGO_OBJETO_CUSTO = :OBJETO
   AND E.CODIGO_EMPENHO = :EMPENHO
   AND E.CODIGO_EMPRESA = :EMPRESA)";

// Asks only whether the object is linked to a ledger account numbered as the budget code, for no
// particular user or company.
const char* const kEmpenhoObjetoUnificadoSql = R"(SELECT /*PRG #4044*/ COUNT(1) QTDE
  FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO E, KORVA_FIS.CONTA_CONTABIL CC, KORVA_GER.EMPENHO EM
 WHERE E.CODIGO_OBJETO_CUSTO = :OBJETO
   AND CC.CODIGO_CONTA_CONTABIL = E.CODIGO_CONTA_CONTABIL
   AND CC.CONTA = :EMPENHO
   AND EM.CODIGO_EMPENHO = CC.CONTA)";

// No user takes part here: the question is whether the company ties the budget code to the object
// and the code is active and financial.
const char* const kEmpenhoObjetoSql = R"(SELECT /*PRG #4044*/ COUNT(1) QTDE
  FROM KORVA_GER.EMPENHO_CONTA EC, KORVA_GER.EMPENHO E
 WHERE EC.CODIGO_EMPENHO = :EMPENHO
   AND EC.CODIGO_EMPRESA = :EMPRESA
   AND EC.CODIGO_OBJETO_CUSTO = :OBJETO
   AND E.CODIGO_EMPENHO = EC.CODIGO_EMPENHO
   AND E.ATIVO = 1
   AND E.TIPO_EMPENHO_FINANCEIRO = 1)";

// The account's objects are joined loosely again, so this asks for an active object of the user
// and an existing account, not for a link between the two.
const char* const kObjetoCadastradoUnificadoSql = R"(SELECT /*PRG #4044*/ COUNT(1) QTDE
  FROM KORVA_GER.OBJETO_CUSTO O
  JOIN KORVA_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO
  JOIN KORVA_RH.FUNCIONARIO F ON F.ID_FUNCIONARIO = C.ID_FUNCIONARIO
  CROSS JOIN KORVA_FIS.CONTA_CONTABIL CC
  JOIN KORVA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = CC.CONTA
  LEFT JOIN KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO E
    ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO AND E.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL
 WHERE O.CODIGO_OBJETO_CUSTO = :OBJETO
   AND F.USERNAME = :USUARIO
   AND O.ATIVO = 1
   AND NVL(EM.CODIGO_EMPENHO, :EMPENHO) = :EMPENHO)";

const char* const kObjetoCadastradoSql = R"(SELECT /*PRG #4044*/ COUNT(1) QTDE
  FROM KORVA_GER.OBJETO_CUSTO O, KORVA_GER.OBJETO_CUSTO_FUNCIONARIO C, KORVA_GER.EMPENHO_CONTA E,
       KORVA_RH.FUNCIONARIO F
 WHERE O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO
   AND O.CODIGO_OBJETO_CUSTO = E.CODIGO_OBJETO_CUSTO
   AND E.CODIGO_EMPENHO = :EMPENHO
   AND E.CODIGO_EMPRESA = :EMPRESA
   AND C.CODIGO_OBJETO_CUSTO = :OBJETO
   AND F.ID_FUNCIONARIO = C.ID_FUNCIONARIO
   AND F.USERNAME = :USUARIO)";

const char* const kGrupoEmpenhoSql = R"(SELECT /*PRG #4044*/ COUNT(1) QTDE
  FROM KORVA_GER.EMPENHO E, KORVA_GER.GRUPO_EMPENHO G
 WHERE G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO
   AND E.CODIGO_EMPENHO = :EMPENHO
   AND G.TIPO IN ('D', 'I'))";

// TRUNC drops the time of day, so the difference is in whole days: emission on the 1st and due on
// the 11th give 10.
const char* const kPrazoEmpresaSql =
    "SELECT /*PRG #4044*/ DIAS_MINIMO_VENCIMENTO, TRUNC(:DATA_VENCIMENTO) - TRUNC(:DATA_EMISSAO) DIAS "
    "FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA";

// MIN without GROUP BY returns one row even when nothing matches; NVL turns its null into -1,
// which recusaPrazo reads as no minimum for the budget code.
const char* const kPrazoEmpenhoSql = R"(SELECT /*PRG #4044*/ NVL(MIN(E.DIAS_MINIMO_VENCIMENTO), -1) MINIMO
  FROM KORVA_FIN.PARAMETROS_EMPENHO E, KORVA_FIN.PARAMETROS P
 WHERE E.CODIGO_EMPENHO = :EMPENHO
   AND P.CODIGO_EMPRESA = :EMPRESA
   AND P.ID_PARAMETRO = E.ID_PARAMETRO)";

const char* const kObjetoDaContaSql = R"(SELECT /*PRG #4044*/ COUNT(1) QTDE
  FROM KORVA_GER.OBJETO_CUSTO O, KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X
 WHERE X.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO
   AND X.CODIGO_CONTA_CONTABIL = :CONTA
   AND O.CODIGO_OBJETO_CUSTO = :OBJETO
   AND O.ATIVO = 1)";

// An active financial budget code of a group of expenses whose ledger account belongs to the
// title's company or to one of which it is a branch, and takes postings (no child accounts).
const char* const kContaVisivelSql = R"(SELECT /*PRG #4044*/ COUNT(1) QTDE
  FROM KORVA_GER.EMPENHO E, KORVA_GER.GRUPO_EMPENHO G, KORVA_FIS.CONTA_CONTABIL CC
 WHERE E.CODIGO_EMPENHO = :EMPENHO
   AND E.ATIVO = 1
   AND E.TIPO_EMPENHO_FINANCEIRO = 1
   AND G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO
   AND G.TIPO IN ('D', 'I')
   AND CC.CONTA = E.CODIGO_EMPENHO
   AND (CC.CODIGO_EMPRESA = :EMPRESA
        OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL FI
                                  WHERE FI.CODIGO_EMPRESA_FILIAL = :EMPRESA))
   AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0)";

// Equal dates count; a missing date on either side gives 0.
const char* const kNotaGuardaCustosSql = R"(SELECT /*PRG #4044*/ COUNT(1) QTDE
  FROM KORVA_MAT.NOTA_ENTRADA N, KORVA.CONFIG_KORVA K
 WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA
   AND N.ORIGEM = 'M'
   AND K.DATA_SISTEMA_CUSTO_NE IS NOT NULL
   AND N.DATA_ENTRADA IS NOT NULL
   AND K.DATA_SISTEMA_CUSTO_NE <= N.DATA_ENTRADA)";

const char* const kHistoricoSql =
    "SELECT /*PRG #4044*/ ID_HISTORICO FROM KORVA_FIS.HISTORICO WHERE CODIGO_HISTORICO = :CODIGO";

// Each statement passed here must name its count QTDE; an empty result counts as 0, like no match.
double conta(const char* sql, const Vinculos& v) {
    auto q = AbreConsulta(sql, v);
    return q->isEmpty() ? 0 : q->fieldByName("QTDE").asFloat();
}

// In SQL an equality with null is never true, so a row without a cost object is looked up under 0
// instead.
text::Variant zeroSeVazio(const text::Variant& v) { return v.isNull() ? text::Variant(std::int64_t(0)) : v; }

// Compares with the value before the edit, so a field typed back to its old value counts as
// unchanged.
bool mudou(const db::Field& f) { return !(f.value() == f.oldValue()); }

}  // namespace

bool notaGuardaCustos(const text::Variant& nota) {
    // A null nota is answered without a query.
    return !nota.isNull() && conta(kNotaGuardaCustosSql, {{"NOTA", nota}}) > 0;
}

std::optional<Recusa> verificaLinha(db::Dataset& linha, const Titulo& t, Contexto& c) {
    const text::Variant empenho = linha.fieldByName("CODIGO_EMPENHO").value();
    auto objeto = [&] { return linha.fieldByName("CODIGO_OBJETO_CUSTO").value(); };
    const text::Variant usuario(c.usuario);
    // The account row's objects: more than one means the account restricts them.
    const bool contaRestringe = c.conta && c.conta->possuiObjetoCusto > 1;

    // 1. What the user may charge.
    if (!c.metodoC) {
        // With no account row, or one allowing 0 or 1 objects, contaRestringe is false and steps 1
        // to 3 refuse nothing in the unified chart, whatever they count.
        if (c.unificado) {
            if (conta(kEmpenhoUsuarioUnificadoSql, {{"USUARIO", usuario}, {"EMPENHO", empenho}}) == 0 && contaRestringe)
                return Recusa{"Conta Contábil Inexistente ou não permitida para o usuário!", Caixa::Aviso};
        } else if (conta(kEmpenhoUsuarioSql, {{"USUARIO", usuario}, {"EMPENHO", empenho}, {"EMPRESA", t.empresa}}) ==
                   0) {
            return Recusa{"Empenho Inexistente ou não permitido para o usuário!", Caixa::Aviso};
        }
        // An empty cost object is not refused here; step 2 still looks it up as 0.
        if (!objeto().isNull()) {
            const double n =
                c.unificado
                    ? conta(kObjetoUsuarioUnificadoSql,
                            {{"USUARIO", usuario}, {"OBJETO", objeto()}, {"EMPENHO", empenho}})
                    : conta(kObjetoUsuarioSql,
                            {{"USUARIO", usuario}, {"OBJETO", objeto()}, {"EMPENHO", empenho}, {"EMPRESA", t.empresa}});
            // As for the budget code above, the unified chart refuses only for an account that
            // restricts its objects; one without a cost centre loses the object further on.
            if (n == 0 && c.unificado && contaRestringe)
                return Recusa{
                    "Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a "
                    "conta, verifique no Plano de Contas Unificado, aba Objeto Custo!",
                    Caixa::Aviso};
            if (n == 0 && !c.unificado)
                return Recusa{"Objeto Custo Inexistente ou não permitido para o usuário!", Caixa::Aviso};
        }
    }

    // 2. The budget code for the cost object (none counts as 0).
    if (c.unificado) {
        if (conta(kEmpenhoObjetoUnificadoSql, {{"OBJETO", zeroSeVazio(objeto())}, {"EMPENHO", empenho}}) == 0 &&
            contaRestringe)
            return Recusa{"Conta Contábil não cadastrada ou não permitida para o objeto de custo!", Caixa::Aviso};
    } else if (conta(kEmpenhoObjetoSql,
                     {{"EMPENHO", empenho}, {"EMPRESA", t.empresa}, {"OBJETO", zeroSeVazio(objeto())}}) == 0) {
        return Recusa{"Empenho não cadastrado ou não permitido para o objeto de custo!", Caixa::Aviso};
    }

    // 3. The cost object once more.
    if (!objeto().isNull()) {
        // This step runs under metodoC too, so a row with a cost object is still checked against
        // the user: with budget codes a count of 0 always refuses, in the unified chart only for a
        // restricting account.
        const double n =
            c.unificado
                ? conta(kObjetoCadastradoUnificadoSql,
                        {{"OBJETO", objeto()}, {"USUARIO", usuario}, {"EMPENHO", empenho}})
                : conta(kObjetoCadastradoSql,
                        {{"EMPENHO", empenho}, {"EMPRESA", t.empresa}, {"OBJETO", objeto()}, {"USUARIO", usuario}});
        if (n == 0 && (!c.unificado || contaRestringe))
            return Recusa{"Objeto Custo não cadastrado ou não permitido para o usuário!", Caixa::Aviso};
    }

    // 4. Only expenses.
    if (conta(kGrupoEmpenhoSql, {{"EMPENHO", empenho}}) == 0)
        return Recusa{"O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !",
                      Caixa::Erro};

    // 5. The minimum due days.
    PrazoCusto prazo;
    // The company's minimum comes from empresaLocal, the budget code's from t.empresa. Without a
    // row here both minimum and days stay 0, so a budget-code minimum of 5 is then not met and
    // needs the release.
    if (auto q = AbreConsulta(
            kPrazoEmpresaSql,
            {{"DATA_VENCIMENTO", t.dataVencimento}, {"DATA_EMISSAO", t.dataEmissao}, {"EMPRESA", t.empresaLocal}});
        !q->isEmpty()) {
        const db::Field& minimo = q->fieldByName("DIAS_MINIMO_VENCIMENTO");
        const db::Field& dias = q->fieldByName("DIAS");
        prazo.minimoEmpresa = minimo.isNull() ? 0 : static_cast<std::int64_t>(minimo.asFloat());
        prazo.dias = dias.isNull() ? 0 : static_cast<std::int64_t>(dias.asFloat());
    }
    prazo.baixado = t.baixado;
    {
        auto q = AbreConsulta(kPrazoEmpenhoSql, {{"EMPENHO", empenho}, {"EMPRESA", t.empresa}});
        prazo.minimoEmpenho = static_cast<std::int64_t>(q->fieldByName("MINIMO").asFloat());
    }
    // Capturing by reference is enough because recusaPrazo calls this at once or not at all, while
    // the locals are still alive.
    prazo.liberado = [&] {
        const std::string usuarioLiberado = text::upperText(text::trim(c.usuario));
        // A missing due date is passed as day 0, a missing company or supplier as 0.
        const text::DateTime vencimento =
            t.dataVencimento.isNull() ? text::DateTime{0} : text::DateTime{text::toFloat(t.dataVencimento)};
        return ConsultaLiberacaoVencimento(text::toFloat(zeroSeVazio(t.empresa)),
                                           text::toFloat(zeroSeVazio(t.fornecedor)), t.numero, usuarioLiberado,
                                           vencimento) == 1;
    };
    if (auto r = recusaPrazo(prazo)) return Recusa{*r, Caixa::Informacao};

    // 6. The unified chart: the ledger account decides the cost object.
    if (c.unificadoEntrada) {
        // The account is read again for the budget code now in the row, which may differ from the
        // one c.conta was read for. The new row stays in the caller's context; contaRestringe
        // above keeps the earlier answer.
        if (c.verificaConta) c.conta = c.verificaConta(empenho);
        // This comes before the clearing below, so it judges the object as entered. With at least
        // one object allowed, an empty one is looked up as 0 and refused unless such a link
        // exists.
        if (c.conta && c.conta->possuiObjetoCusto >= 1 &&
            conta(kObjetoDaContaSql,
                  {{"CONTA", text::Variant(c.conta->codigoContaContabil)}, {"OBJETO", zeroSeVazio(objeto())}}) == 0)
            return Recusa{"Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ",
                          Caixa::Erro};
        if (c.conta && c.conta->possuiCentroCusto == 0) {
            // An account without a cost centre takes no object, so the code and its description
            // are cleared together; findField is used since the dataset may lack the description.
            linha.fieldByName("CODIGO_OBJETO_CUSTO").clear();
            if (db::Field* d = linha.findField("DESCRICAO_OBJETO_CUSTO")) d->clear();
        }
        if (!empenho.isNull() && conta(kContaVisivelSql, {{"EMPENHO", empenho}, {"EMPRESA", t.empresa}}) == 0)
            return Recusa{
                "Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no "
                "cadastro de Plano de Contas! ",
                Caixa::Erro};
    }

    // 7. The nota's distribution is changed at the nota.
    if (distribuicaoDaNota(!t.nota.isNull(), t.origem, [&] { return notaGuardaCustos(t.nota); })) {
        // An inserted row is refused outright; an edited one only when its budget code or cost
        // object differs, so a change of value alone passes. An object cleared in step 6 counts as
        // a difference if the stored row had one.
        const bool nova = linha.state() == db::DatasetState::Insert;
        if (nova || mudou(linha.fieldByName("CODIGO_EMPENHO")) || mudou(linha.fieldByName("CODIGO_OBJETO_CUSTO")))
            return Recusa{kMensagemTravaNota, Caixa::Erro};
    }

    // 8. The accounting history of the code typed.
    if (db::Field* codigo = linha.findField("CODIGO_HISTORICO")) {
        // Starts null, so an empty or unknown code also wipes an ID_HISTORICO left from an earlier
        // code.
        text::Variant id;
        if (!codigo->isNull())
            if (auto q = AbreConsulta(kHistoricoSql, {{"CODIGO", codigo->value()}}); !q->isEmpty())
                id = q->fieldByName("ID_HISTORICO").value();
        // Being the last step, this is written only for a row that no check refused.
        linha.fieldByName("ID_HISTORICO").setValue(id);
    }
    return std::nullopt;
}

std::optional<Recusa> verificaExclusao(const Titulo& t) {
    // No row is looked at: when the nota keeps the costs, every row of the title is barred from
    // deletion.
    if (distribuicaoDaNota(!t.nota.isNull(), t.origem, [&] { return notaGuardaCustos(t.nota); }))
        return Recusa{kMensagemTravaNota, Caixa::Erro};
    return std::nullopt;
}

}  // namespace payables::custo
