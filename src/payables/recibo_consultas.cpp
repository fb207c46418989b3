/*
 * Holds the SQL text behind the payment receipts, as constants and as functions that join shared
 * pieces; nothing is run here. The pieces rely on fixed aliases, above all T for the title and R
 * for a derived table. Most statements find their titles through the rows of KORVA.CLAUSULA_IN
 * with CHAVE 0, so those rows must be in place first. reciboSql and reciboLayoutASql give the
 * receipts, whose CODIGO_FORNECEDOR suits the bind of the history and payment statements.
 * formaPagamentoSql and pagamentoSql both wrap eventos(), so the list and its total cover the same
 * events.
 */
#include "recibo_consultas.h"

namespace payables::recibo {

namespace {

// Fits only a query whose title table or view has the alias T. The selection travels through a
// table and not through the text, so the statement stays the same however many titles are chosen.
const std::string kSelecionados =
    "T.SEQUENCIAL_TITULO_PAGAR IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 0)";
// The customer's code wins when a title has one. kColunasFornecedor makes the same choice with
// NVL2, and the two must agree, or the code would belong to one party and the name to the other.
// The strings built from this one have to stand below it, since constants of a file are
// initialised from top to bottom.
const std::string kFornecedor = "NVL(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR)";
// Payment types that pay a title.
const std::string kTipoPagador = "B.PAGAR = 1 AND B.TIPO IN ('B', 'C', 'D')";

// The selected titles of permitted companies; under the layouts of one payment date, only those
// with a payment on :data.
std::string filtroRecibo(const std::string& t) {
    // The parameter is the title's alias in the surrounding query. NVL turns a missing setting
    // into '-', because NULL NOT IN (...) is not true and would send every title to the payment
    // test. Under LAYOUT_C or LAYOUT_D a null :data matches no payment, so no title passes. The
    // setting is read as a single value, which requires KORVA.CONFIG_KORVA to hold no more than
    // one row.
    return t + ".SEQUENCIAL_TITULO_PAGAR IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 0)\n" +
           "   AND KORVA.PERMISSAO_EMPRESA(" + t + ".CODIGO_EMPRESA) = 1\n" +
           "   AND (NVL((SELECT K.IMPRIME_RECIBO_PAGAR FROM KORVA.CONFIG_KORVA K), '-') NOT IN ('LAYOUT_C', "
           "'LAYOUT_D')\n" +
           "        OR EXISTS (SELECT 1 FROM KORVA_FIN.PAGAMENTO_TITULO P WHERE P.SEQUENCIAL_TITULO_PAGAR = " + t +
           ".SEQUENCIAL_TITULO_PAGAR AND TRUNC(P.DATA_PAGAMENTO) = TRUNC(:data)))\n";
}

// The supplier's (or customer's) columns of a title T with F and L joined.
const std::string kColunasFornecedor =
    "       " + kFornecedor +
    " CODIGO_FORNECEDOR,\n"
    "       NVL2(T.CODIGO_CLIENTE, L.TIPO_PESSOA, F.TIPO_PESSOA) TIPO_PESSOA,\n"
    "       NVL2(T.CODIGO_CLIENTE, L.RAZAO_SOCIAL, F.RAZAO_SOCIAL) RAZAO_SOCIAL_FORNECEDOR,\n"
    "       NVL2(T.CODIGO_CLIENTE, L.ENDERECO || ', ' || L.NUMERO, F.ENDERECO || ', ' || F.NUMERO) "
    "ENDERECO_FORNECEDOR,\n"
    "       NVL2(T.CODIGO_CLIENTE, L.UF, F.UF) UF,\n"
    "       NVL2(T.CODIGO_CLIENTE, L.CIDADE, F.CIDADE) CIDADE_FORNECEDOR,\n"
    "       NVL2(T.CODIGO_CLIENTE, L.CGC, F.CGC) CNPJ,\n"
    "       NVL2(T.CODIGO_CLIENTE, L.FONE, F.FONE) FONE,\n"
    "       DECODE(T.CODIGO_CLIENTE, NULL, F.CODIGO_BANCO) CODIGO_BANCO,\n"
    "       DECODE(T.CODIGO_CLIENTE, NULL, NVL2(F.CODIGO_AGENCIA, F.CODIGO_AGENCIA || '-' || F.DIGITO_AGENCIA, NULL))"
    " CODIGO_AGENCIA,\n"
    "       DECODE(T.CODIGO_CLIENTE, NULL, NVL2(F.CONTA_CORRENTE_FORNECEDOR,\n"
    "              F.CONTA_CORRENTE_FORNECEDOR || '-' || F.DIGITO_CONTA_CORRENTE, NULL))"
    " CONTA_CORRENTE_FORNECEDOR,\n"
    "       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.CIDADE CIDADE_EMPRESA,\n";

// The two LEFT JOINs keep a title that has just a supplier or just a customer; the company is
// required, so a title without a matching one disappears. The text continues a FROM clause that
// has already named T, and it provides the aliases F, L and E that kColunasFornecedor reads.
const std::string kJuncaoFornecedor =
    "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
    "  LEFT JOIN KORVA_FIN.CLIENTE L ON L.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
    "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n";

// Belongs in the outer query, over a derived table R that exposes TIPO_PESSOA and CNPJ. Any type
// other than 'J', null included, is formatted as a CPF.
const std::string kCgcFormatado =
    "DECODE(R.TIPO_PESSOA, 'J', KORVA.FORMATA_CNPJ(R.CNPJ), KORVA.FORMATA_CPF(R.CNPJ)) CGC";

// Every payment event of the supplier's selected titles, with its day and net value (positive for
// what was paid, negative for the movement that reversed a payment).
std::string eventos() {
    // Starts with AND, which is why the branches without a condition of their own say WHERE 1 = 1.
    // It may refer to T alone: the branches use the other aliases differently, and F is the
    // invoice payment table in the second one.
    const std::string deTitulos = "   AND " + kSelecionados + "\n   AND " + kFornecedor + " = :codigo_fornecedor\n";
    // Five branches feed one list: title payments, invoice payments, the reversed payments, their
    // reversals and the numeric occurrences that change the title through field 'A'. A payment of
    // 100 that was reversed appears as +100 on the day of the original movement and as -100 on
    // that of the generated one, so the pair adds up to 0. UNION ALL is essential, as UNION would
    // merge two equal payments of one day. The column names come from the first branch, so the
    // others must keep its order and types. TO_NUMBER needs complements in the session's number
    // format.
    return "SELECT P.DATA_PAGAMENTO DATA_EVENTO, P.VALOR_LIQUIDO, B.DESCRICAO DESCRICAO_TIPO,\n"
           "       '(' || M.CODIGO_ESPECIE_MOVIMENTO || ') ' || M.DOCUMENTO DOCUMENTO_EVENTO\n"
           "  FROM KORVA_FIN.PAGAMENTO_TITULO P\n"
           "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR\n"
           "  LEFT JOIN KORVA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n"
           "  LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = "
           "P.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
           " WHERE 1 = 1\n" +
           deTitulos +
           "UNION ALL\n"
           "SELECT F.DATA_PAGAMENTO, F.VALOR_LIQUIDO, B.DESCRICAO, '(' || S.CODIGO_ESPECIE || ') ' || T.NUMERO_TITULO\n"
           "  FROM KORVA_FIN.PAGAMENTO_FATURA F\n"
           "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR\n"
           "  LEFT JOIN KORVA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA\n"
           "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO S ON S.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
           " WHERE 1 = 1\n" +
           deTitulos +
           "UNION ALL\n"
           "SELECT M.DATA, X.VALOR_LIQUIDO, B.DESCRICAO, '(' || M.CODIGO_ESPECIE_MOVIMENTO || ') ' || M.DOCUMENTO\n"
           "  FROM KORVA_FIN.ESTORNO_PAGAMENTO_TITULO X\n"
           "  JOIN KORVA_FIN.ESTORNO_PAGAMENTO EP ON EP.ID_ESTORNO_PAGAMENTO = X.ID_ESTORNO_PAGAMENTO\n"
           "  JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = EP.ID_MOVIMENTO_ESTORNADO\n"
           "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = X.SEQUENCIAL_TITULO_PAGAR\n"
           "  LEFT JOIN KORVA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = X.CODIGO_TIPO_BAIXA\n"
           " WHERE 1 = 1\n" +
           deTitulos +
           "UNION ALL\n"
           "SELECT M.DATA, -X.VALOR_LIQUIDO, 'Estorno ' || B.DESCRICAO,\n"
           "       '(' || M.CODIGO_ESPECIE_MOVIMENTO || ') ' || M.DOCUMENTO\n"
           "  FROM KORVA_FIN.ESTORNO_PAGAMENTO_TITULO X\n"
           "  JOIN KORVA_FIN.ESTORNO_PAGAMENTO EP ON EP.ID_ESTORNO_PAGAMENTO = X.ID_ESTORNO_PAGAMENTO\n"
           "  JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = EP.ID_MOVIMENTO_GERADO\n"
           "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = X.SEQUENCIAL_TITULO_PAGAR\n"
           "  LEFT JOIN KORVA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = X.CODIGO_TIPO_BAIXA\n"
           " WHERE 1 = 1\n" +
           deTitulos +
           "UNION ALL\n"
           "SELECT H.DATA, TO_NUMBER(H.COMPLEMENTO), O.DESCRICAO, '(OCOR.)'\n"
           "  FROM KORVA_FIN.HISTORICO_OCORRENCIA H\n"
           "  JOIN KORVA_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR\n"
           "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = H.SEQUENCIAL_TITULO_PAGAR\n"
           " WHERE O.COMPLEMENTO = 1 AND O.TIPO_COMPLEMENTO = 'N' AND O.ATUALIZA_TITULO = 1 AND O.CAMPO_MODIFICACAO = "
           "'A'\n" +
           deTitulos;
}

}  // namespace

// Some column names differ from their content, and a reader of the result has to know it: FILIAL
// carries street and number, ENDERECO the city and postal code, and FAX the telephone. The
// formatted document follows TIPO_PESSOA, with any value but 'J' treated as a CPF.
const char* const kEmpresaReportSql =
    "SELECT /*PRG #4043*/ E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.UF,\n"
    "       E.ENDERECO || ', ' || E.NUMERO FILIAL,\n"
    "       E.CIDADE || '-' || E.CEP ENDERECO,\n"
    "       E.CIDADE, E.CIDADE || ' - ' || E.UF CIDADE_UF, E.FONE FAX, E.CGC,\n"
    "       DECODE(E.TIPO_PESSOA, 'J', KORVA.FORMATA_CNPJ(E.CGC), KORVA.FORMATA_CPF(E.CGC)) CGC_FORMATADO,\n"
    "       E.INSCRICAO_ESTADUAL, KORVA.FORMATA_RG_INSCRICAO(E.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL_FORMATADO\n"
    "  FROM KORVA_FIS.EMPRESA E\n"
    " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA";

// Gives the columns of kEmpresaReportSql under the same names but without the two formatted ones,
// so a change to a shared column has to be made in both.
const char* const kFirmaSql =
    "SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.UF,\n"
    "       E.ENDERECO || ', ' || E.NUMERO FILIAL,\n"
    "       E.CIDADE || '-' || E.CEP ENDERECO,\n"
    "       E.CIDADE, E.CIDADE || ' - ' || E.UF CIDADE_UF, E.FONE FAX, E.CGC, E.INSCRICAO_ESTADUAL\n"
    "  FROM KORVA_FIS.EMPRESA E\n"
    " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA";

// The derived table R has one row per title, and the outer query adds these up per supplier or
// customer, company and settled state. A supplier with open and settled titles in one company
// therefore gets two rows. VALOR_TOTAL covers the row's own group, whereas VALOR_TITULO sums the
// party's filtered titles across all its groups and repeats on each row. Five days late with a
// fine of 10, 2 per day and interest of 3 gives ACRESCIMOS 10 + 5 * 2 + 3 = 23. kColunasFornecedor
// ends in a comma, so a column must follow it. A null :data prints today's date.
std::string reciboSql() {
    // The discount grows with the days from the due date and the fine with the days late, as the
    // host's receipt has always computed them.
    return "SELECT /*PRG #4043*/\n"
           "       TO_CHAR(NVL(:data, SYSDATE), 'fmDD \"de\" Month \"de\" YYYY') ATUAL_EMISSAO,\n"
           "       R.CODIGO_EMPRESA, SUM(R.VALOR_LIQUIDO) VALOR_LIQUIDO, R.TIPO_PESSOA, R.CODIGO_FORNECEDOR,\n"
           "       R.RAZAO_SOCIAL_FORNECEDOR, R.ENDERECO_FORNECEDOR, R.UF, R.CIDADE_FORNECEDOR, R.CNPJ, R.FONE,\n"
           "       R.CODIGO_BANCO, R.CODIGO_AGENCIA, R.CONTA_CORRENTE_FORNECEDOR,\n"
           "       R.RAZAO_SOCIAL_EMPRESA, R.CIDADE_EMPRESA, " +
           kCgcFormatado +
           ",\n"
           "       SUM(R.ACRESCIMOS) ACRESCIMOS, SUM(R.DESCONTOS) DESCONTOS,\n"
           "       KORVA_FIN.PKG_TITULO_PAGAR.concatena_numero_titulo(R.CODIGO_FORNECEDOR, :data) NUMERO_TITULO,\n"
           "       TRIM(KORVA_FIN.PKG_TITULO_PAGAR.concatena_data_emissao(R.CODIGO_FORNECEDOR, :data)) EMISSAO,\n"
           "       TRIM(KORVA_FIN.PKG_TITULO_PAGAR.concatena_data_vencimento(R.CODIGO_FORNECEDOR, :data)) VENCIMENTO,\n"
           "       TRIM(KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_OBS_TITULO_RECIBO(R.CODIGO_FORNECEDOR, :data)) "
           "OBSERVACAO,\n"
           "       SUM(R.VALOR) VALOR_TOTAL,\n"
           "       (SELECT SUM(T.VALOR) FROM KORVA_FIN.TITULO_PAGAR T\n"
           "         WHERE " +
           kFornecedor +
           " = R.CODIGO_FORNECEDOR\n"
           "           AND " +
           filtroRecibo("T") +
           "       ) VALOR_TITULO,\n"
           "       R.BAIXA_LIQUIDADA\n"
           "  FROM (SELECT T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_EMPRESA, T.VALOR,\n"
           "               KORVA_FIN.VALOR_LIQUIDO_PAGAR(T.SEQUENCIAL_TITULO_PAGAR) VALOR_LIQUIDO,\n" +
           kColunasFornecedor +
           "       DECODE(T.DATA_BAIXA, NULL, 0, 1) BAIXA_LIQUIDADA,\n"
           "       CASE WHEN TRUNC(SYSDATE) > TRUNC(T.DATA_VENCIMENTO_ORIGINAL)\n"
           "            THEN NVL(T.MULTA, 0) + (TRUNC(SYSDATE) - TRUNC(T.DATA_VENCIMENTO_ORIGINAL)) * "
           "NVL(T.MORA_DIARIA, 0)\n"
           "            ELSE 0 END + NVL(T.VALOR_JUROS, 0) ACRESCIMOS,\n"
           "       CASE WHEN T.VALOR <> KORVA_FIN.VALOR_LIQUIDO_PAGAR(T.SEQUENCIAL_TITULO_PAGAR)\n"
           "            THEN (TRUNC(NVL(T.DATA_BAIXA, SYSDATE)) - TRUNC(T.DATA_VENCIMENTO)) * NVL(T.DESCONTO, 0)\n"
           "            ELSE 0 END + NVL(T.ABATIMENTO, 0)\n"
           "       + CASE WHEN TRUNC(SYSDATE) < TRUNC(T.DATA_VENCIMENTO_ORIGINAL)\n"
           "              THEN (TRUNC(T.DATA_VENCIMENTO_ORIGINAL) - TRUNC(SYSDATE)) * NVL(T.DESCONTO_DIARIO, 0)\n"
           "              ELSE 0 END DESCONTOS\n"
           "          FROM KORVA_FIN.TITULO_PAGAR T\n" +
           kJuncaoFornecedor + " WHERE " + filtroRecibo("T") +
           "       ) R\n"
           " GROUP BY R.CODIGO_FORNECEDOR, R.CODIGO_EMPRESA, R.BAIXA_LIQUIDADA, R.TIPO_PESSOA, "
           "R.RAZAO_SOCIAL_FORNECEDOR,\n"
           "          R.ENDERECO_FORNECEDOR, R.UF, R.CIDADE_FORNECEDOR, R.CNPJ, R.FONE, R.CODIGO_BANCO, "
           "R.CODIGO_AGENCIA,\n"
           "          R.CONTA_CORRENTE_FORNECEDOR, R.RAZAO_SOCIAL_EMPRESA, R.CIDADE_EMPRESA\n"
           " ORDER BY R.RAZAO_SOCIAL_FORNECEDOR, R.CODIGO_FORNECEDOR, R.CODIGO_EMPRESA, R.BAIXA_LIQUIDADA";
}

// Returns one row per selected title, with no grouping and no :data to bind. It reads the view
// V_TITULO_PAGAR, which supplies VALOR_LIQUIDO as a column, where reciboSql calls a function for
// it.
std::string reciboLayoutASql() {
    // Two levels are needed because a SELECT cannot use its own column aliases: the inner one
    // works out MULTA, MORA_DIARIA and the rest, and the outer one adds them up. Outside the inner
    // query these names mean the computed amounts, not the table's columns. With 2 per day, 5 days
    // late and interest of 3, MORA_DIARIA is 10, and ACRESCIMOS is 13 when MULTA is 0. The NVL
    // calls matter, since a single null would make the whole sum null.
    return "SELECT /*PRG #4043*/ R.*,\n"
           "       R.MULTA + R.MORA_DIARIA + R.VALOR_JUROS ACRESCIMOS,\n"
           "       R.DESCONTO + R.ABATIMENTO + R.DESCONTO_DIARIO DESCONTOS,\n"
           "       " +
           kCgcFormatado +
           "\n"
           "  FROM (SELECT T.SEQUENCIAL_TITULO_PAGAR, T.VALOR, T.NUMERO_TITULO,\n"
           "               CASE WHEN TRUNC(SYSDATE) > TRUNC(T.DATA_VENCIMENTO_ORIGINAL)\n"
           "                    THEN (TRUNC(SYSDATE) - TRUNC(T.DATA_VENCIMENTO_ORIGINAL)) * NVL(T.MORA_DIARIA, 0)\n"
           "                    ELSE 0 END MORA_DIARIA,\n"
           "               NVL(T.VALOR_JUROS, 0) VALOR_JUROS,\n"
           "               CASE WHEN T.VALOR = T.VALOR_LIQUIDO THEN 0\n"
           "                    ELSE (TRUNC(NVL(T.DATA_BAIXA, SYSDATE)) - TRUNC(T.DATA_VENCIMENTO)) * NVL(T.MULTA, 0)"
           " END MULTA,\n"
           "               CASE WHEN T.VALOR = T.VALOR_LIQUIDO THEN 0\n"
           "                    ELSE (TRUNC(NVL(T.DATA_BAIXA, SYSDATE)) - TRUNC(T.DATA_VENCIMENTO)) * NVL(T.DESCONTO, "
           "0)"
           " END DESCONTO,\n"
           "               NVL(T.ABATIMENTO, 0) ABATIMENTO, NVL(T.DESCONTO_DIARIO, 0) DESCONTO_DIARIO,\n"
           "               TRUNC(SYSDATE) - TRUNC(T.DATA_VENCIMENTO) DIAS,\n"
           "               T.DATA_VENCIMENTO, T.VALOR_LIQUIDO,\n" +
           kColunasFornecedor +
           "               UPPER(E.CIDADE) || ', ' || TO_CHAR(T.DATA_VENCIMENTO, 'fmDD \"de\" Month \"de\" YYYY')"
           " DATA_VENCIMENTO_DESC,\n"
           "               'Recebemos de ' || UPPER(E.RAZAO_SOCIAL) RECEBEMOS_DE\n"
           "          FROM KORVA_FIN.V_TITULO_PAGAR T\n" +
           kJuncaoFornecedor + "         WHERE " + kSelecionados +
           ") R\n"
           " ORDER BY R.NUMERO_TITULO, R.SEQUENCIAL_TITULO_PAGAR";
}

// Lists the payments made on the day of :Data for the supplier's selected titles, from both
// payment tables. A null :Data matches nothing and gives an empty result.
std::string historicoPagamentoSql() {
    // Continues the WHERE of both branches after the type condition, so it has to start with AND;
    // both branches must know the title as T.
    const std::string deTitulos = "   AND " + kSelecionados + "\n   AND " + kFornecedor + " = :CODIGO_FORNECEDOR\n";
    // Counts a title's payments in both tables without looking at :Data. A title paid once on that
    // day and once on another therefore shows a qtd_baixas of 2 beside a single row. The text is
    // tied to the alias U of the derived table.
    const std::string qtd =
        "(SELECT COUNT(*) FROM KORVA_FIN.PAGAMENTO_TITULO P JOIN KORVA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = "
        "P.CODIGO_TIPO_BAIXA WHERE P.SEQUENCIAL_TITULO_PAGAR = U.SEQUENCIAL_TITULO_PAGAR AND " +
        kTipoPagador +
        ")\n"
        "       + (SELECT COUNT(*) FROM KORVA_FIN.PAGAMENTO_FATURA P JOIN KORVA_FIN.TIPO_BAIXA B ON "
        "B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA WHERE P.SEQUENCIAL_TITULO_PAGAR = U.SEQUENCIAL_TITULO_PAGAR AND " +
        kTipoPagador + ")";
    // FATURA marks the source, 0 for title payments and 1 for invoice payments. The amount is
    // added to the description for an invoice payment or when the title has several rows on that
    // day; a lone title payment goes without it. total_valor_liquido is the sum of all rows,
    // repeated on each. FATURA sorts before ORDEM because ORDEM holds ids from two different
    // tables, which cannot be compared. The join to CONFIG_KORVA ON 1 = 1 keeps payments when the
    // table is empty, but a second row in it would double them.
    return "SELECT /*PRG #4044*/ U.DATA_PAGAMENTO, U.DATA_BAIXA,\n"
           "       SUM(U.VALOR_LIQUIDO) OVER () total_valor_liquido,\n"
           "       " +
           qtd +
           " qtd_baixas,\n"
           "       U.DESCRICAO_BASE || CASE WHEN U.FATURA = 1 OR COUNT(*) OVER (PARTITION BY "
           "U.SEQUENCIAL_TITULO_PAGAR) > 1\n"
           "                               THEN ' no valor de ' || U.CIFRA || TO_CHAR(U.VALOR_LIQUIDO, "
           "'FM99G999G990D00')"
           " END DESCRICAO,\n"
           "       U.SEQUENCIAL_TITULO_PAGAR, 'Título No. ' || U.NUMERO || ': ' NUMERO_TITULO, U.OBSERVACAO\n"
           "  FROM (SELECT P.DATA_PAGAMENTO, T.DATA_BAIXA, P.VALOR_LIQUIDO, T.SEQUENCIAL_TITULO_PAGAR,\n"
           "               T.NUMERO_TITULO NUMERO, P.OBSERVACAO, I.CIFRA, 0 FATURA, P.ID_PAGAMENTO_TITULO ORDEM,\n"
           "               B.DESCRICAO || DECODE(P.CODIGO_TIPO_BAIXA, 29, ' do Banco ' || BC.CODIGO_BANCO || ' - ' || "
           "BC.NOME,\n"
           "                   ' Nº ' || M.DOCUMENTO || ' do Banco ' || BC.CODIGO_BANCO || ' - ' || BC.NOME) "
           "DESCRICAO_BASE\n"
           "          FROM KORVA_FIN.PAGAMENTO_TITULO P\n"
           "          JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR\n"
           "          JOIN KORVA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n"
           "          LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO M\n"
           "                 ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
           "          LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = "
           "M.SEQUENCIAL_CONTA_CORRENTE\n"
           "          LEFT JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
           "          LEFT JOIN KORVA_FIN.BANCO BC ON BC.CODIGO_BANCO = A.CODIGO_BANCO\n"
           "          LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = P.MOEDA_PAGAMENTO\n"
           "         WHERE TRUNC(P.DATA_PAGAMENTO) = TRUNC(:Data) AND " +
           kTipoPagador + "\n" + deTitulos +
           "        UNION ALL\n"
           "        SELECT P.DATA_PAGAMENTO, T.DATA_BAIXA, P.VALOR_LIQUIDO, T.SEQUENCIAL_TITULO_PAGAR,\n"
           "               T.NUMERO_TITULO, NULL, I.CIFRA, 1, P.ID_PAGAMENTO_FATURA,\n"
           "               B.DESCRICAO || ' Nº ' || T.NUMERO_TITULO\n"
           "          FROM KORVA_FIN.PAGAMENTO_FATURA P\n"
           "          JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR\n"
           "          JOIN KORVA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n"
           "          LEFT JOIN KORVA.CONFIG_KORVA K ON 1 = 1\n"
           "          LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE =\n"
           "               CASE WHEN T.CODIGO_INDICE = K.MOEDA_ESTRANGEIRA1 THEN T.CODIGO_INDICE ELSE K.MOEDA_NACIONAL "
           "END\n"
           "         WHERE TRUNC(P.DATA_PAGAMENTO) = TRUNC(:Data) AND " +
           kTipoPagador + "\n" + deTitulos +
           "       ) U\n"
           " ORDER BY U.DATA_PAGAMENTO, U.SEQUENCIAL_TITULO_PAGAR, U.FATURA, U.ORDEM";
}

// Prints each event of eventos() as four labelled texts, reversals with a minus sign and numeric
// occurrences included.
std::string formaPagamentoSql() {
    // RPAD both fills and cuts, so the type takes up to 30 characters and the document up to 35,
    // which keeps the columns aligned. The order uses the real date E.DATA_EVENTO; sorting by the
    // text column DATA would put 02/01/2025 before 31/12/2024. Events with the same date and time
    // come in no fixed order. The amount's separators follow the session's settings, and its mask
    // has room for eight digits before the decimals.
    return "SELECT 'Tipo: ' || RPAD(E.DESCRICAO_TIPO, 30) TIPO,\n"
           "       'Documento: ' || RPAD(E.DOCUMENTO_EVENTO, 35) DOCUMENTO,\n"
           "       'Data: ' || TO_CHAR(E.DATA_EVENTO, 'dd/mm/rrrr') DATA,\n"
           "       'Valor : ' || TO_CHAR(E.VALOR_LIQUIDO, 'FM99G999G990D00') VALOR\n"
           "  FROM (" +
           eventos() +
           ") E\n"
           " ORDER BY E.DATA_EVENTO";
}

// Gives exactly one row, with a null VALOR_PAGO when there are no events, so the reader must allow
// for null. A payment of 100, another of 50 that was reversed and an occurrence of 5 give 100 + 50
// - 50 + 5 = 105.
std::string pagamentoSql() { return "SELECT SUM(E.VALOR_LIQUIDO) VALOR_PAGO\n  FROM (" + eventos() + ") E"; }

// Looks at one title through its own bind, which appears twice, and does not depend on the
// selection in CLAUSULA_IN. MAX returns a single row even without payments, and DATA is then null.
// The type condition is spelled out because a plain character constant cannot take in the
// std::string kTipoPagador; a change to one has to be repeated in the other. Reversals and
// occurrences do not count here.
const char* const kUltimoPagamentoSql =
    "SELECT MAX(D.DATA_PAGAMENTO) DATA\n"
    "  FROM (SELECT P.DATA_PAGAMENTO FROM KORVA_FIN.PAGAMENTO_TITULO P\n"
    "          JOIN KORVA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n"
    "         WHERE P.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR AND B.PAGAR = 1 AND B.TIPO IN ('B', 'C', "
    "'D')\n"
    "        UNION ALL\n"
    "        SELECT P.DATA_PAGAMENTO FROM KORVA_FIN.PAGAMENTO_FATURA P\n"
    "          JOIN KORVA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n"
    "         WHERE P.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR AND B.PAGAR = 1 AND B.TIPO IN ('B', 'C', "
    "'D')) D";

}  // namespace payables::recibo
