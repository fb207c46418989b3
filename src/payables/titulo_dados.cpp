/*
 * Builds the SQL of the payable title and runs the dataset's life cycle around it. Two column
 * lists and a set of switchable criteria blocks produce the selection, the insert and the update,
 * so the three stay in step. TituloPagarDados binds these to Q_TituloPagar and hooks its events:
 * before opening it chooses the active blocks, on insert it fills defaults, and before a post or
 * delete it asks the rules unit and aborts on a refusal. The list and the detail screen are
 * optional collaborators, tested for null before use.
 */
#include "titulo_dados.h"

#include <QString>
#include <string_view>
#include <utility>
#include <vector>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "platform/db/errors.h"
#include "platform/text/format.h"
#include "platform/text/trim.h"
#include "platform/ui/datasource.h"
#include "platform/ui/messages.h"
#include "titulo_consultas.h"

namespace payables {

namespace {

// The columns the insert statement writes, in its order.
const char* const kColunasGravadas[] = {
    "SEQUENCIAL_TITULO_PAGAR",
    "CODIGO_EMPENHO",
    "CODIGO_FORNECEDOR",
    "DATA_EMISSAO",
    "DATA_VENCIMENTO_ORIGINAL",
    "DATA_VENCIMENTO",
    "VALOR",
    "NUMERO_TITULO",
    "MULTA",
    "MORA_DIARIA",
    "DESCONTO",
    "DATA_DESCONTO",
    "SEQUENCIAL_ESPECIE_TITULO",
    "ORIGEM",
    "ABATIMENTO",
    "DESPESAS",
    "CODIGO_EMPRESA",
    "CODIGO_INDICE",
    "NUMERO_TITULO_BANCO",
    "CODIGO_OBJETO_CUSTO",
    "CODIGO_BANCO",
    "DESCONTO_DIARIO",
    "JUROS_MULTA",
    "JUROS_MORA",
    "CODIGO_USUARIO",
    "ID_CONTRATO",
    "VALOR_JUROS",
    "OBSERVACAO",
    "USUARIO_CRIACAO",
    "CODIGO_EMPRESA_LOCAL",
    "MODALIDADE_PAGAMENTO",
    "CAMPO_LIVRE",
    "CODIGO_AGENCIA_FORNECEDOR",
    "DIGITO_AGENCIA_FORNECEDOR",
    "CODIGO_BANCO_FORNECEDOR",
    "CONTA_CORRENTE_FORNECEDOR",
    "DIGITO_CONTA_FORNECEDOR",
    "TIPO_DOCUMENTO",
    "FINALIDADE_DOC",
    "TIPO_CONTA",
    "INSTRUCAO",
    "CARTEIRA",
    "FATOR_VENCIMENTO",
    "DIGITO_CODIGO_BARRA",
    "NOSSO_NUMERO",
    "RAZAO_SOCIAL_FAVORECIDO",
    "TIPO_PESSOA_FAVORECIDO",
    "CNPJ_CPF_FAVORECIDO",
    "VALOR_DOCUMENTO",
    "VALOR_CARTEIRA",
    "DOCUMENTO",
    "TAXA_BOLETO",
    "TIPO_DESCONTO",
    "SEQUENCIAL_NOTA_ENTRADA",
    "DATA_FECHAMENTO_CAMBIO",
    "VALOR_FECHAMENTO_CAMBIO",
    "COMPRA_GADO_APROVADA",
    "ID_BOLETIM_OCORRENCIA_DEV",
    "ID_BOLETIM_OCORRENCIA_GNRE",
    "SEQUENCIAL_TRIBUTACAO_ENTRADA",
    "CODIGO_FAVORECIDO",
    "ID_CTE_VIAGEM",
    "ID_ADIANTAMENTO_FORNECEDOR",
    "SEQUENCIAL_ROMANEIO",
    "OBSERVACAO_PAGFOR",
    "ID_CONTA_CORRENTE_ENTIDADE",
    "ID_CONTRATO_CAMBIO",
    "ID_ORDEM_VENDA",
};

// Read and never written by the title screens.
const char* const kColunasLidas[] = {
    "DATA_BAIXA",
    "VALOR_PAGO",
    "JUSTIFICATIVA",
    "USUARIO_BAIXA",
    "CODIGO_TIPO_BAIXA",
    "NUMERO_RECNO_DATAFLEX",
    "FINALIDADE_CHEQUE",
    "FINALIDADE_TITULO",
    "CODIGO_REPRESENTANTE",
    "CODIGO_CLIENTE",
    "PEDIDO_CHEQUE",
    "ANO_NOSSO_NUMERO",
    "STATUS_PAGFOR",
    "DATA_BAIXA_PAGFOR",
    "USUARIO_APROVACAO_PAGTO",
    "DATA_APROVACAO_PAGTO",
    "SITUACAO_APROVACAO",
    "USUARIO_REDIRECIONAMENTO",
    "DATA_INTEGRACAO",
    "DATA_ENVIO",
    "DATA_CRIACAO",
    "EXCLUIR_FLUXO_CAIXA",
    "DATA_REDIRECIONAMENTO",
    "ID_INTEGRACAO_CONTABIL",
    "TITULO_ICMS_FRETE",
    "PAGAMENTO_ANTECIPADO_LIBERADO",
};

// The query's parameters, echoed as P_ columns (so that every one stays a parameter of the
// statement while the blocks that use it are switched off).
const char* const kParametros[] = {"HOJE",
                                   "ABERTO",
                                   "VENCIDO",
                                   "LIQUIDADO",
                                   "CHAVE",
                                   "USUARIO",
                                   "EMPRESA",
                                   "NUMERO_TITULO",
                                   "CODIGO_ESPECIE",
                                   "NUMERO_TITULO_BANCO",
                                   "FAVORECIDO",
                                   "NOME_FANTASIA",
                                   "DATA_EMISSAO",
                                   "DATA_VENCIMENTO",
                                   "DATA_BAIXA",
                                   "VALOR",
                                   "RETORNO_PAGFOR",
                                   "CODIGO_FORNECEDOR",
                                   "NUMERO_ORDEM_VENDA",
                                   "NUMERO_REFERENCIA_FRIGORIFICO",
                                   "NUMERO_REFERENCIA_CLIENTE"};

// Columns that valorGravado wraps in TRUNC, so that they are stored without a time: 14/03 15:30 is
// saved as 14/03 00:00. DATA_FECHAMENTO_CAMBIO is written too but is not among them, so it goes in
// as bound.
bool emDatas(std::string_view c) {
    return c == "DATA_EMISSAO" || c == "DATA_VENCIMENTO_ORIGINAL" || c == "DATA_VENCIMENTO" || c == "DATA_DESCONTO";
}
// Amounts that are saved as 0 instead of null. DESCONTO is not in the list, so an empty discount
// stays null in the table.
bool zeroQuandoVazio(std::string_view c) {
    for (const char* z : {"MULTA", "MORA_DIARIA", "ABATIMENTO", "DESPESAS", "DESCONTO_DIARIO", "JUROS_MULTA",
                          "JUROS_MORA", "VALOR_JUROS"})
        if (c == z) return true;
    return false;
}

std::string bloco(const std::string& nome, const std::string& condicao) {
    return "   /*CRITERIO-" + nome + "(I)*/ AND " + condicao + " /*CRITERIO-" + nome + "(F)*/\n";
}

// The criteria every selection carries, against the title alias `t`; the searchable ones each on
// their own line with one comparison. `ov` adds the blocks on the sales-order lists.
std::string criterios(const std::string& t, bool principal) {
    // The test for a settled title, shared by blocks D and F. A null DATA_BAIXA fails it, and a
    // date on or before 01/01/1500 passes neither this nor block A.
    const std::string liquidado = t + ".DATA_BAIXA > TO_DATE('01/01/1500', 'DD/MM/YYYY')";
    std::string s;
    // These two conditions are not wrapped by bloco, so switching blocks off does not remove them:
    // both the title's company and its local company must be among the permitted ones in every
    // selection.
    s += "   AND " + t + ".CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS EP)\n";
    s += "   AND " + t + ".CODIGO_EMPRESA_LOCAL IN (SELECT EP.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS EP)\n";
    s += bloco("A", t + ".DATA_BAIXA IS NULL");
    // HOJE is bound as a date without a time, so a title due today at any hour passes B and fails
    // C. That is also why C can compare without TRUNC.
    s += bloco("B", "TRUNC(" + t + ".DATA_VENCIMENTO) >= :HOJE");
    s += bloco("C", t + ".DATA_VENCIMENTO < :HOJE");
    s += bloco("D", liquidado);
    s += bloco("U", t + ".USUARIO_CRIACAO = :USUARIO");
    // The grants hold the user name in capitals while USUARIO is bound in the case it came in,
    // hence the UPPER here and not in block U, which compares with the name stored on the title.
    s += bloco("U2",
               t + ".SEQUENCIAL_ESPECIE_TITULO IN (SELECT EU.ID_ESPECIE_TITULO FROM KORVA_FIN.ESPECIE_TITULO_USUARIO "
                   "EU WHERE EU.USUARIO = UPPER(TRIM(:USUARIO)))");
    s += bloco("E", t + ".CODIGO_EMPRESA = :EMPRESA");
    // The outer parentheses are needed because AND binds tighter than OR. Without them a settled
    // title would pass through the OR and escape the company filters and the other active blocks.
    s += bloco("F", "(TRUNC(" + t + ".DATA_VENCIMENTO) >= :HOJE OR " + liquidado + ")");
    s += bloco("00", t + ".NUMERO_TITULO = :NUMERO_TITULO");
    s += bloco("01", t + ".SEQUENCIAL_TITULO_PAGAR = :CHAVE");
    // The main selection joins the species and the supplier, so blocks 02, 04 and 05 can use the
    // aliases E and F there. The OV groupings have no such joins and reach the same condition
    // through a subquery on the title's key column.
    s += bloco("02", principal ? std::string("E.CODIGO_ESPECIE = :CODIGO_ESPECIE")
                               : t + ".SEQUENCIAL_ESPECIE_TITULO IN (SELECT E2.SEQUENCIAL_ESPECIE_TITULO FROM "
                                     "KORVA_FIN.ESPECIE_TITULO E2 WHERE E2.CODIGO_ESPECIE = :CODIGO_ESPECIE)");
    s += bloco("03", t + ".NUMERO_TITULO_BANCO = :NUMERO_TITULO_BANCO");
    s += bloco("04", principal ? std::string("F.RAZAO_SOCIAL = :FAVORECIDO")
                               : t + ".CODIGO_FORNECEDOR IN (SELECT F2.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F2 "
                                     "WHERE F2.RAZAO_SOCIAL = :FAVORECIDO)");
    s += bloco("05", principal ? std::string("F.NOME_FANTASIA = :NOME_FANTASIA")
                               : t + ".CODIGO_FORNECEDOR IN (SELECT F2.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F2 "
                                     "WHERE F2.NOME_FANTASIA = :NOME_FANTASIA)");
    // TRUNC on the column lets a stored date that carries a time match the searched day. The same
    // holds for blocks 07 and 08.
    s += bloco("06", "TRUNC(" + t + ".DATA_EMISSAO) = :DATA_EMISSAO");
    s += bloco("07", "TRUNC(" + t + ".DATA_VENCIMENTO) = :DATA_VENCIMENTO");
    s += bloco("08", "TRUNC(" + t + ".DATA_BAIXA) = :DATA_BAIXA");
    s += bloco("09", t + ".VALOR = :VALOR");
    s += bloco("10", t + ".CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR");
    // The alias OV exists only in the main selection, so these three blocks cannot go into the
    // groupings that build OV. Each compares against the joined list: with equality, 12 matches a
    // title whose only order is 12 but not one listing 12,15. OV is an outer join, so an active
    // block also drops the titles without an order.
    if (principal) {
        s += bloco("11", "OV.NUMERO_ORDEM_VENDA = :NUMERO_ORDEM_VENDA");
        s += bloco("12", "OV.NUMERO_REFERENCIA_FRIGORIFICO = :NUMERO_REFERENCIA_FRIGORIFICO");
        s += bloco("13", "OV.NUMERO_REFERENCIA_CLIENTE = :NUMERO_REFERENCIA_CLIENTE");
    }
    // Unsettled titles with an electronic payment item that has no return date yet. The RETORNO
    // column of the main selection uses the same test, so change the two together.
    s += bloco("R", t + ".DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO IP WHERE " +
                        "IP.SEQUENCIAL_TITULO_PAGAR = " + t + ".SEQUENCIAL_TITULO_PAGAR AND IP.DATA_RETORNO IS NULL)");
    return s;
}

// One grouping of OV: the distinct orders, plant and customer references of the invoices reached
// from `from`, per title.
std::string agrupamentoOv(const std::string& t, const std::string& from) {
    // GROUP BY leaves one row per title, with its distinct references joined by commas and cut to
    // 100 characters. `from` must already end inside a WHERE clause, because criterios starts with
    // AND. Repeating the criteria here keeps the grouping to titles the main selection could
    // return, and it means blocks such as 00 and 10 appear three times in the full statement.
    return "        SELECT " + t +
           ".SEQUENCIAL_TITULO_PAGAR,\n"
           "               SUBSTR(LISTAGG(DISTINCT O.ID_ORDEM_VENDA, ',') WITHIN GROUP (ORDER BY O.ID_ORDEM_VENDA), 1, "
           "100) NUMERO_ORDEM_VENDA,\n"
           "               SUBSTR(LISTAGG(DISTINCT O.NUMERO_REFERENCIA_FRIGORIFICO, ',') WITHIN GROUP (ORDER BY "
           "O.NUMERO_REFERENCIA_FRIGORIFICO), 1, 100) "
           "NUMERO_REFERENCIA_FRIGORIFICO,\n"
           "               SUBSTR(LISTAGG(DISTINCT O.NUMERO_REFERENCIA_CLIENTE, ',') WITHIN GROUP (ORDER BY "
           "O.NUMERO_REFERENCIA_CLIENTE), 1, 100) "
           "NUMERO_REFERENCIA_CLIENTE\n" +
           from + criterios(t, false) + "         GROUP BY " + t + ".SEQUENCIAL_TITULO_PAGAR\n";
}

// A title is foreign when its currency is not the configuration's national one.
const char* const kEstrangeira =
    "T.CODIGO_INDICE <> (SELECT CFG.MOEDA_NACIONAL FROM KORVA.CONFIG_KORVA CFG WHERE ROWNUM = 1)";
// This fragment and the two after it name the alias T and the parameter HOJE, so they fit only the
// main selection.
const char* const kCotacaoHoje = "KORVA_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)";
const char* const kLiquidado =
    "ROUND(KORVA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE, T.CODIGO_INDICE), 2)";
const char* const kAtualizado = "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE)";

// The payments of the title, their movements, accounts and branches.
std::string pagamentos(const std::string& expr, const char* diversos) {
    // Gives the single value shared by the title's payments, or the word in `diversos` when they
    // differ. Two payments through bank 1 show 1; one through bank 1 and one through bank 33 show
    // DIVERSOS. Without payments MAX is null, so the column is null. Payments with a reversal date
    // are left out, and null values do not count as different.
    return "(SELECT CASE WHEN COUNT(DISTINCT " + expr + ") > 1 THEN '" + diversos + "' ELSE MAX(" + expr +
           ") END\n"
           "          FROM KORVA_FIN.PAGAMENTO_TITULO PG\n"
           "          JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = "
           "PG.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
           "          JOIN KORVA_FIN.CONTA_CORRENTE CT ON CT.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE\n"
           "          JOIN KORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CT.SEQUENCIAL_AGENCIA\n"
           "         WHERE PG.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND PG.DATA_ESTORNO IS NULL)";
}

// Reads one column of the newest approval event of a type, or null when there is none. The id
// breaks ties between events with the same date, so the user and date columns come from the same
// event. `tipo` is pasted into the text, so pass literals only.
std::string ultimoEvento(const char* coluna, const char* tipo) {
    return std::string("(SELECT ") + coluna +
           " FROM KORVA_FIN.TITULO_PAGAR_APROVACAO AP WHERE AP.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR "
           "AND AP.TIPO = '" +
           tipo + "' ORDER BY AP.DATA DESC, AP.ID_TITULO_PAGAR_APROVACAO DESC FETCH FIRST 1 ROWS ONLY)";
}
// Returns a count, although the columns built from it are called EXISTE_: a title with three
// approvals shows 3, so test for more than 0, not for 1.
std::string eventos(const char* tipo) {
    return std::string(
               "(SELECT COUNT(1) FROM KORVA_FIN.TITULO_PAGAR_APROVACAO AP WHERE AP.SEQUENCIAL_TITULO_PAGAR = "
               "T.SEQUENCIAL_TITULO_PAGAR AND AP.TIPO = '") +
           tipo + "')";
}

// The payee account's value, else the payee supplier's register. `comoTexto`: the supplier keeps
// as a number what the account keeps as text (agency, account), converted as the account's NVL
// would convert it.
std::string doFavorecido(const std::string& cce, const std::string& fornecedor, bool comoTexto = false) {
    // With comoTexto, the agency becomes NVL(CCE.CODIGO_AGENCIA,
    // TO_CHAR(F_FAV_CCE.CODIGO_AGENCIA)). The supplier alias is itself joined through the
    // account's payee entity, so a title without a payee account gets null from both sides.
    const std::string doFornecedor = "F_FAV_CCE." + fornecedor;
    return "NVL(CCE." + cce + ", " + (comoTexto ? "TO_CHAR(" + doFornecedor + ")" : doFornecedor) + ")";
}
// Joins a value and its companion with a dash, such as agency and digit. The first value decides
// the source for the pair, so an account's agency is not combined with the supplier's digit. cce1
// and f1 are bare column names, while cce2 and f2 carry their own alias because the bank name
// comes from another table. In Oracle a null companion concatenates as nothing, so agency 1234
// without a digit reads 1234-.
std::string parDoFavorecido(const std::string& cce1, const std::string& cce2, const std::string& f1,
                            const std::string& f2) {
    return "CASE WHEN CCE." + cce1 + " IS NOT NULL THEN CCE." + cce1 + " || '-' || " + cce2 + " WHEN F_FAV_CCE." + f1 +
           " IS NOT NULL THEN F_FAV_CCE." + f1 + " || '-' || " + f2 + " END";
}

// Assembles the main selection. The aliases given here are the field names that the event
// handlers, the display format lists and the insert and update parameters rely on, so renaming one
// means changing those as well.
std::string tituloPagarSql() {
    std::string s = "SELECT /*PRG #4043*/\n";
    for (const char* c : kColunasGravadas) {
        if (std::string_view(c) == "OBSERVACAO") s += "       SUBSTR(T.OBSERVACAO, 1, 255) OBSERVACAO,\n";
        else s += std::string("       T.") + c + ",\n";
    }
    for (const char* c : kColunasLidas) s += std::string("       T.") + c + ",\n";
    const std::string estrangeira = kEstrangeira;
    const std::string cotacao = kCotacaoHoje;
    // The exchange contract with the lowest id supplies the rate when a title has more than one.
    const std::string taxaContrato =
        "(SELECT CC.VALOR_CAMBIO FROM KORVA_FIN.CONTRATO_CAMBIO CC WHERE CC.SEQUENCIAL_TITULO_PAGAR = "
        "T.SEQUENCIAL_TITULO_PAGAR ORDER BY CC.ID_CONTRATO_CAMBIO FETCH FIRST 1 ROWS ONLY)";
    // Only titles of origin T use the contract's rate, and they fall back on the day's quotation
    // when no contract gives one. Other origins go straight to the quotation.
    const std::string taxa =
        "CASE WHEN T.ORIGEM = 'T' THEN NVL(" + taxaContrato + ", " + cotacao + ") ELSE " + cotacao + " END";
    // A foreign title of 1,000 at a rate of 5.20 shows 5,200 here; a national one shows its 1,000
    // unchanged.
    s += "       CASE WHEN " + estrangeira + " THEN T.VALOR * (" + taxa + ") ELSE T.VALOR END VALOR_TITULO,\n";
    s += "       E.CODIGO_ESPECIE, E.DESCRICAO DESCRICAO_ESPECIE_TITULO,\n";
    s += "       F.RAZAO_SOCIAL FAVORECIDO,\n";
    s += "       I.MASCARA, I.CIFRA, I.DESCRICAO DESCRICAO_INDICE,\n";
    // A text for display: the date and the quotation with three decimals. D prints the session's
    // decimal sign, so do not parse it back into a number.
    s += "       TO_CHAR(:HOJE, 'DD/MM/YYYY') || ' - ' || TO_CHAR(" + cotacao + ", 'FM9990D000') COTACAO_DIA,\n";
    s += std::string("       ") + kAtualizado + " VALOR_LIQUIDO,\n";
    // For a foreign title this is the unsettled part at today's quotation: 1,000 with 400 settled
    // at 5.20 gives 600 x 5.20 = 3,120. A national title takes the figure the package computes.
    s += "       CASE WHEN " + estrangeira + " THEN (T.VALOR - " + kLiquidado + ") * " + cotacao + " ELSE " +
         kAtualizado + " END VALOR_ATUALIZADO,\n";
    // The same balance in the other currency: the foreign title above gives 600, and a national
    // one is divided by the quotation. NULLIF turns a quotation of 0 into null, so the division
    // yields null and not an error.
    s += "       CASE WHEN " + estrangeira + " THEN T.VALOR - " + kLiquidado + " ELSE " + kAtualizado + " / NULLIF(" +
         cotacao + ", 0) END VALOR_ATUALIZADO_DOLAR,\n";
    s += std::string("       ") + kLiquidado + " VALOR_LIQUIDO_DOLAR,\n";
    s += "       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) VALOR_ABERTO,\n";
    // A title that carries a customer code takes its party from the customer, otherwise from the
    // supplier. The four columns from here on repeat the same test, so that number, name, person
    // type and code describe one party.
    s += "       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN L.CGC ELSE F.CGC END CGC_FORNECEDOR,\n";
    s += "       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN L.RAZAO_SOCIAL ELSE F.RAZAO_SOCIAL END "
         "RAZAO_SOCIAL_FORNECEDOR,\n";
    s += "       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN L.TIPO_PESSOA ELSE F.TIPO_PESSOA END "
         "TIPO_PESSOA_FORNECEDOR,\n";
    s += "       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN L.CODIGO_CLIENTE ELSE T.CODIGO_FORNECEDOR END "
         "CODIGO_CLIENTE_FORNECEDOR,\n";
    s += "       " + ultimoEvento("AP.USUARIO", "V") + " USUARIO_VISTO,\n";
    s += "       " + ultimoEvento("TO_CHAR(AP.DATA, 'DD/MM/YYYY HH24:MI:SS')", "V") + " DATA_VISTO,\n";
    s += "       " + ultimoEvento("AP.USUARIO", "A") + " USUARIO_APROVACAO,\n";
    s += "       " + ultimoEvento("TO_CHAR(AP.DATA, 'DD/MM/YYYY HH24:MI:SS')", "A") + " DATA_APROVACAO,\n";
    s +=
        "       F.CODIGO_BANCO CODIGO_BANCO_F, F.CODIGO_AGENCIA CODIGO_AGENCIA_F, F.DIGITO_AGENCIA DIGITO_AGENCIA_F,\n";
    s += "       F.CONTA_CORRENTE_FORNECEDOR CONTA_CORRENTE_F, F.DIGITO_CONTA_CORRENTE DIGITO_CONTA_CORRENTE_F,\n";
    s += "       F.NOME_FANTASIA NOME_FANTASIA_FORNECEDOR,\n";
    s += "       FAVORECIDO.RAZAO_SOCIAL RAZAO_FAVORECIDO, P.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,\n";
    s += "       LOCAL.RAZAO_SOCIAL RAZAO_SOCIAL_LOCAL, B.NOME NOME_BANCO,\n";
    s += "       " + regras::sqlLegendaSituacao("T.SITUACAO_APROVACAO") + " SITUACAO,\n";
    s += "       CASE WHEN T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO IP\n"
         "             WHERE IP.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND IP.DATA_RETORNO IS NULL)\n"
         "            THEN 1 ELSE 0 END RETORNO,\n";
    s += "       " + eventos("A") + " EXISTE_APROVACAO,\n";
    s += "       " + eventos("V") + " EXISTE_VISTO,\n";
    s += "       TO_CHAR(T.DATA_REDIRECIONAMENTO, 'DD/MM/YYYY HH24:MI:SS') DATA_HORA_REDIRECIONAMENTO,\n";
    s += "       DECODE(T.TIPO_DESCONTO, 'P', '%', 'V', '$') DESC_TIPO_DESCONTO,\n";
    // The same rule as in pagamentos, one common value or a word for several, but over the title's
    // payment modalities.
    s += "       (SELECT CASE WHEN COUNT(DISTINCT M.DESCRICAO_MODALIDADE) > 1 THEN 'DIVERSAS' ELSE "
         "MAX(M.DESCRICAO_MODALIDADE) END\n"
         "          FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M WHERE M.SEQUENCIAL_TITULO_PAGAR = "
         "T.SEQUENCIAL_TITULO_PAGAR) DESCRICAO_MODALIDADE_PAGAMENTO,\n";
    // The bank code is converted to text because the other branch of the CASE is a word, and both
    // branches must have one type.
    s += "       " + pagamentos("TO_CHAR(AG.CODIGO_BANCO)", "DIVERSOS") + " CODIGO_BANCO_PAGAMENTO,\n";
    s += "       " + pagamentos("AG.CODIGO_AGENCIA", "DIVERSAS") + " CODIGO_AGENCIA_PAGAMENTO,\n";
    s += "       " + pagamentos("CT.NUMERO_CONTA", "DIVERSAS") + " NUMERO_CONTA_PAGAMENTO,\n";
    s += "       " + pagamentos("'(' || MB.CODIGO_ESPECIE_MOVIMENTO || ') ' || MB.DOCUMENTO", "DIVERSOS") +
         " DOCUMENTO_PAGAMENTO,\n";
    s += "       (SELECT COUNT(1) FROM KORVA_FIN.CONTRATO_CAMBIO CC WHERE CC.SEQUENCIAL_TITULO_PAGAR = "
         "T.SEQUENCIAL_TITULO_PAGAR) CONTRATO_CAMBIO,\n";
    // A national title gets 1, so VALOR times VALOR_CAMBIO equals VALOR_TITULO for both kinds of
    // title.
    s += "       CASE WHEN " + estrangeira + " THEN " + taxa + " ELSE 1 END VALOR_CAMBIO,\n";
    s += "       " + cotacao + " COTACAO_HOJE,\n";
    s += "       T.VALOR VALOR_TOTAL,\n";
    // The P_ prefix keeps an echoed parameter apart from the title column of the same name, for
    // example P_VALOR beside VALOR.
    for (const char* p : kParametros) s += std::string("       :") + p + " P_" + p + ",\n";
    s += "       OV.NUMERO_ORDEM_VENDA, OV.NUMERO_REFERENCIA_FRIGORIFICO, OV.NUMERO_REFERENCIA_CLIENTE,\n";
    s += "       " + doFavorecido("CNPJ_CPF", "CGC") + " CGC_FAVORECIDO,\n";
    s += "       " + parDoFavorecido("CODIGO_BANCO", "BFAV_CCE.NOME", "CODIGO_BANCO", "BFAV.NOME") + " BANCO_FAV,\n";
    s += "       " +
         parDoFavorecido("CODIGO_AGENCIA", "CCE.DIGITO_AGENCIA", "CODIGO_AGENCIA", "F_FAV_CCE.DIGITO_AGENCIA") +
         " CODIGO_AGENCIA_FAV,\n";
    s += "       " +
         parDoFavorecido("CONTA_CORRENTE", "CCE.DIGITO_CONTA", "CONTA_CORRENTE_FORNECEDOR",
                         "F_FAV_CCE.DIGITO_CONTA_CORRENTE") +
         " CONTA_CORRENTE_FAV,\n";
    s += "       " + doFavorecido("TIPO_PESSOA", "TIPO_PESSOA") + " TIPO_PESSOA_FAVORECIDO_CCE,\n";
    s += "       " + doFavorecido("CODIGO_BANCO", "CODIGO_BANCO") + " CODIGO_BANCO_FAVORECIDO_CCE,\n";
    s += "       " + doFavorecido("CONTA_CORRENTE", "CONTA_CORRENTE_FORNECEDOR", true) + " CONTA_FAVORECIDO_CCE,\n";
    s += "       " + doFavorecido("DIGITO_CONTA", "DIGITO_CONTA_CORRENTE") + " DIGITO_CONTA_FAVORECIDO_CCE,\n";
    s += "       " + doFavorecido("CODIGO_AGENCIA", "CODIGO_AGENCIA", true) + " AGENCIA_FAVORECIDO_CCE,\n";
    s += "       " + doFavorecido("DIGITO_AGENCIA", "DIGITO_AGENCIA") + " DIGITO_AGENCIA_CCE\n";
    // The index, the species and both companies are inner joins, so a title missing one of them is
    // not listed; the other joins are outer and leave nulls. Several suppliers may share one
    // entity, so MIN picks a single code for F_FAV_CCE and keeps the title from being repeated.
    s +=
        "  FROM KORVA_FIN.TITULO_PAGAR T\n"
        "  JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE\n"
        "  JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
        "  JOIN KORVA_FIS.EMPRESA P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
        "  JOIN KORVA_FIS.EMPRESA LOCAL ON LOCAL.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL\n"
        "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR FAVORECIDO ON FAVORECIDO.CODIGO_FORNECEDOR = T.CODIGO_FAVORECIDO\n"
        "  LEFT JOIN KORVA_FIN.CLIENTE L ON L.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
        "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE ON CCE.ID_CONTA_CORRENTE_ENTIDADE = "
        "T.ID_CONTA_CORRENTE_ENTIDADE\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F_FAV_CCE ON F_FAV_CCE.CODIGO_FORNECEDOR = (SELECT MIN(FX.CODIGO_FORNECEDOR) "
        "FROM KORVA_MAT.FORNECEDOR FX WHERE FX.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO)\n"
        "  LEFT JOIN KORVA_FIN.BANCO BFAV ON BFAV.CODIGO_BANCO = F_FAV_CCE.CODIGO_BANCO\n"
        "  LEFT JOIN KORVA_FIN.BANCO BFAV_CCE ON BFAV_CCE.CODIGO_BANCO = CCE.CODIGO_BANCO\n"
        "  LEFT JOIN (\n";
    // The first grouping reaches the orders through the title's own receipt note, the second
    // through the note's due dates in VENCIMENTOS_NOTA. NOT EXISTS keeps titles with such a due
    // date out of the first one. Each title is thus in one grouping at most, so UNION ALL gives OV
    // no second row that would duplicate it in the main selection.
    s += agrupamentoOv("TN",
                       "          FROM KORVA_FIN.TITULO_PAGAR TN\n"
                       "          JOIN KORVA_MAT.NOTA_ENTRADA_INVOICE NI ON NI.SEQUENCIAL_NOTA_ENTRADA = "
                       "TN.SEQUENCIAL_NOTA_ENTRADA\n"
                       "          JOIN KORVA_VEN.INVOICE IV ON IV.ID_INVOICE = NI.ID_INVOICE\n"
                       "          JOIN KORVA_VEN.ORDEM_VENDA O ON O.ID_ORDEM_VENDA = IV.ID_ORDEM_VENDA\n"
                       "         WHERE NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA VX WHERE "
                       "VX.SEQUENCIAL_TITULO_PAGAR = TN.SEQUENCIAL_TITULO_PAGAR)\n");
    s += "        UNION ALL\n";
    s += agrupamentoOv("TV",
                       "          FROM KORVA_FIN.TITULO_PAGAR TV\n"
                       "          JOIN KORVA_MAT.VENCIMENTOS_NOTA VN ON VN.SEQUENCIAL_TITULO_PAGAR = "
                       "TV.SEQUENCIAL_TITULO_PAGAR\n"
                       "          JOIN KORVA_MAT.NOTA_ENTRADA_INVOICE NI ON NI.SEQUENCIAL_NOTA_ENTRADA = "
                       "VN.SEQUENCIAL_NOTA_ENTRADA\n"
                       "          JOIN KORVA_VEN.INVOICE IV ON IV.ID_INVOICE = NI.ID_INVOICE\n"
                       "          JOIN KORVA_VEN.ORDEM_VENDA O ON O.ID_ORDEM_VENDA = IV.ID_ORDEM_VENDA\n"
                       "         WHERE 1 = 1\n");
    s += "  ) OV ON OV.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n";
    // Gives the criteria a condition to follow, since each of them starts with AND.
    s += " WHERE 1 = 1\n";
    s += criterios("T", true);
    return s;
}

// The expression that stores a column, used by both insert and update: DATA_EMISSAO gives
// TRUNC(:DATA_EMISSAO), MULTA gives NVL(:MULTA, 0) and CARTEIRA just :CARTEIRA. Parameters are
// named after their columns, so each is filled from the field of the same name.
std::string valorGravado(std::string_view c, bool alteracao) {
    const std::string p = ":" + std::string(c);
    if (emDatas(c)) return "TRUNC(" + p + ")";
    if (zeroQuandoVazio(c)) return "NVL(" + p + ", 0)";
    // Oracle counts an empty text as null, so both a null and an empty bank number are saved as a
    // dot.
    if (c == "NUMERO_TITULO_BANCO") return "NVL(" + p + ", '.')";
    // The next two columns differ by statement. An empty VALOR_DOCUMENTO becomes 0 on insert but
    // stays null on update; VALOR_FECHAMENTO_CAMBIO is the reverse.
    if (c == "VALOR_DOCUMENTO" && !alteracao) return "NVL(" + p + ", 0)";
    if (c == "VALOR_FECHAMENTO_CAMBIO" && alteracao) return "NVL(" + p + ", 0)";
    return p;
}

// Columns the update leaves out, so that changing one of these fields on an existing title does
// not reach the table. The key is among them because the update uses it only to find the row.
bool soNaInclusao(std::string_view c) {
    return c == "SEQUENCIAL_TITULO_PAGAR" || c == "CODIGO_USUARIO" || c == "SEQUENCIAL_NOTA_ENTRADA" ||
           c == "ID_ADIANTAMENTO_FORNECEDOR" || c == "SEQUENCIAL_ROMANEIO";
}

// Columns and values grow in the same loop, so their positions match. Adding a column to
// kColunasGravadas extends the selection, the insert and, unless soNaInclusao names it, the
// update.
std::string insertSql() {
    std::string cols, vals;
    for (const char* c : kColunasGravadas) {
        cols += std::string(cols.empty() ? "" : ",\n   ") + c;
        vals += (vals.empty() ? "" : ",\n   ") + valorGravado(c, false);
    }
    return "INSERT /*PRG #4043*/ INTO KORVA_FIN.TITULO_PAGAR\n  (" + cols + ")\nVALUES\n  (" + vals + ")";
}

// The row is found by its key as it was read. No other column is tested, so the update also goes
// through when the row has changed in the meantime.
std::string modifySql() {
    std::string s = "UPDATE /*PRG #4043*/ KORVA_FIN.TITULO_PAGAR SET\n";
    // The first column of the list is the key, which is skipped, so the position in the loop
    // cannot tell where the comma is due.
    bool first = true;
    for (const char* c : kColunasGravadas) {
        if (soNaInclusao(c)) continue;
        s += std::string(first ? "  " : ",\n  ") + c + " = " + valorGravado(c, true);
        first = false;
    }
    return s + "\nWHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR";
}

const char* const kFormatoValor = ",0.00";
const char* const kFormatoTaxa = ",0.0000";
// Q_TituloPagarAfterOpen looks up each name in this list and the next one, so they must all be
// columns of the selection.
const char* const kCamposValor[] = {"VALOR",
                                    "VALOR_TITULO",
                                    "VALOR_PAGO",
                                    "VALOR_LIQUIDO",
                                    "DESPESAS",
                                    "ABATIMENTO",
                                    "DESCONTO",
                                    "MULTA",
                                    "MORA_DIARIA",
                                    "JUROS_MULTA",
                                    "JUROS_MORA",
                                    "DESCONTO_DIARIO",
                                    "VALOR_JUROS",
                                    "VALOR_CARTEIRA",
                                    "TAXA_BOLETO",
                                    "VALOR_ATUALIZADO",
                                    "VALOR_ATUALIZADO_DOLAR",
                                    "VALOR_TOTAL",
                                    "VALOR_LIQUIDO_DOLAR"};
const char* const kCamposTaxa[] = {"VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"};

// Null and empty text count as empty; a 0 does not. Callers rely on that to tell a missing setting
// from one set to zero.
bool vazio(const text::Variant& v) {
    return v.isNull() || (v.type() == text::Variant::Type::Text && v.toString().empty());
}
// Takes null or empty as 0 and cuts off a fraction, so 12.9 gives 12. A 0 therefore stands for no
// key or no company in the filter.
std::int64_t inteiro(const text::Variant& v) { return vazio(v) ? 0 : std::int64_t(text::toFloat(v)); }

// Erro leaves the switch and shares the final return, so a value outside the three cases is also
// shown as an error.
ui::MsgType tipoMensagem(regras::TipoCaixa c) {
    switch (c) {
    case regras::TipoCaixa::Informacao: return ui::MsgType::Information;
    case regras::TipoCaixa::Aviso: return ui::MsgType::Warning;
    case regras::TipoCaixa::Erro: break;
    }
    return ui::MsgType::Error;
}

}  // namespace

// Only shows the refusal; stopping the operation is left to the caller, which aborts or returns
// false. The refusal's own title selects the box that takes a caption. The focus moves only if
// there is a detail screen and the refusal names a control.
void mostraRecusa(const regras::Recusa& r, DetalheTitulo* detalhe) {
    const QString texto = QString::fromStdString(r.mensagem);
    if (r.titulo.empty()) ui::MessageDlg(texto, tipoMensagem(r.caixa), ui::Buttons::Ok);
    else ui::MessageBox(texto, QString::fromStdString(r.titulo), tipoMensagem(r.caixa), ui::Buttons::Ok);
    if (detalhe && !r.foco.empty()) detalhe->FocaControle(r.foco);
}

text::Variant LinhaDoDataset::valor(std::string_view campo) const { return ds_.fieldByName(campo).value(); }
// The value before the current edit, which lets the rules compare it with valor() and see what the
// user changed.
text::Variant LinhaDoDataset::valorLido(std::string_view campo) const { return ds_.fieldByName(campo).oldValue(); }
void LinhaDoDataset::atribui(std::string_view campo, const text::Variant& v) { ds_.fieldByName(campo).setValue(v); }
// True only for a new row; a row being edited gives false.
bool LinhaDoDataset::inserindo() const { return ds_.state() == db::DatasetState::Insert; }

// The static string lives until the program ends, which keeps the pointer from c_str() valid. A
// plain local would leave it dangling. The insert and update statements below follow the same
// pattern.
const char* const kTituloPagarSql = [] {
    static const std::string sql = tituloPagarSql();
    return sql.c_str();
}();
const char* const kTituloPagarInsertSql = [] {
    static const std::string sql = insertSql();
    return sql.c_str();
}();
const char* const kTituloPagarModifySql = [] {
    static const std::string sql = modifySql();
    return sql.c_str();
}();
const char* const kTituloPagarDeleteSql =
    "DELETE /*PRG #4043*/ FROM KORVA_FIN.TITULO_PAGAR\nWHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR";

// A null database falls back to the application's DataBase(). sql_titulo_pagar keeps the selection
// as first built, so that RestauraSql can return to it after the live text has been altered.
TituloPagarDados::TituloPagarDados(db::Database* database)
    : Q_TituloPagar(database ? database : DataBase()), sql_titulo_pagar(kTituloPagarSql) {
    Q_TituloPagar.setName("Q_TituloPagar");
    Q_TituloPagar.setSql(sql_titulo_pagar);
    // The selection joins many tables, so these three statements say what is written, and it is
    // KORVA_FIN.TITULO_PAGAR alone. Joined fields may be filled for display without being saved.
    UpdateSQL1.insertSql().setText(kTituloPagarInsertSql);
    UpdateSQL1.modifySql().setText(kTituloPagarModifySql);
    UpdateSQL1.deleteSql().setText(kTituloPagarDeleteSql);
    Q_TituloPagar.setUpdateObject(&UpdateSQL1);
    Q_TituloPagar.setCachedUpdates(true);
    DS_TituloPagar = std::make_unique<ui::DataSource>(nullptr, "DS_TituloPagar", &Q_TituloPagar);
    // The handlers capture this, so the object must stay at its address while they are set, and
    // the destructor has to remove them.
    auto& ev = Q_TituloPagar.events;
    ev.beforeOpen = [this](db::Dataset& d) { Q_TituloPagarBeforeOpen(d); };
    ev.afterOpen = [this](db::Dataset& d) { Q_TituloPagarAfterOpen(d); };
    ev.afterInsert = [this](db::Dataset& d) { Q_TituloPagarAfterInsert(d); };
    ev.afterEdit = [this](db::Dataset& d) { Q_TituloPagarAfterEdit(d); };
    ev.beforePost = [this](db::Dataset& d) { Q_TituloPagarBeforePost(d); };
    ev.afterPost = [this](db::Dataset& d) { Q_TituloPagarAfterPost(d); };
    ev.beforeDelete = [this](db::Dataset& d) { Q_TituloPagarBeforeDelete(d); };
    ev.afterScroll = [this](db::Dataset& d) { Q_TituloPagarAfterScroll(d); };
}

TituloPagarDados::~TituloPagarDados() {
    // The handlers go first, so that closing the dataset does not call back into an object being
    // destroyed. The data source is released while the query it points to still exists.
    Q_TituloPagar.events = {};
    Q_TituloPagar.close();
    DS_TituloPagar.reset();
}

// Undoes the block switches and search operators that earlier opens wrote into the text. The
// dataset is left closed, so the caller must open it again.
void TituloPagarDados::RestauraSql() {
    Q_TituloPagar.close();
    Q_TituloPagar.setSql(sql_titulo_pagar);
}

void TituloPagarDados::Q_TituloPagarBeforeOpen(db::Dataset&) {
    db::Query& q = Q_TituloPagar;
    // Earlier switches stay in the SQL text, so all blocks go off first and only those for this
    // read are turned on. Otherwise a filter from the previous open would remain.
    AtivaBlocosSQL(q, regras::todosBlocos(), false);
    // The server's date decides what is overdue, and dateOf removes the time because the blocks on
    // due dates compare with midnight.
    q.paramByName("HOJE").setAsDate(text::dateOf(DataHoraServidor()));
    q.paramByName("USUARIO").setAsString(std::string(text::trim(UsuarioBanco())));

    regras::Filtro filtro;
    filtro.restrito = RestringeTitulosDoUsuario();
    filtro.chave = inteiro(q.paramByName("CHAVE").value());
    filtro.empresa = inteiro(q.paramByName("EMPRESA").value());
    // Assigned only when the parameter has a value, so that a request that was not made differs
    // from a request with 0.
    if (!q.paramByName("RETORNO_PAGFOR").isNull()) filtro.retornoPagfor = q.paramByName("RETORNO_PAGFOR").asInteger();
    filtro.aberto = q.paramByName("ABERTO").asString();
    filtro.liquidado = q.paramByName("LIQUIDADO").asString();
    filtro.vencido = q.paramByName("VENCIDO").asString();
    AtivaBlocosSQL(q, regras::blocosAtivos(filtro), true);

    // A read by key never takes the list's search: it must bring back that title.
    if (filtro.chave != 0 || !lista_) return;
    // The search comes from the list screen; an empty text means there is none, and the blocks
    // chosen above are the whole filter.
    const regras::Pesquisa pesquisa = lista_->PedidoPesquisa();
    if (pesquisa.texto.empty()) return;
    regras::operadorSql(pesquisa.operador);  // refuses any other operator before it reaches the text
    const regras::ColunaPesquisa coluna = regras::colunaPesquisa(pesquisa.coluna);
    // This name must be one that criterios builds, or there is no block to switch on for the
    // search.
    const std::string nomeBloco = regras::blocoPesquisa(pesquisa.coluna);
    const text::Variant valor = regras::valorPesquisa(pesquisa);
    AtivaBlocosSQL(q, {nomeBloco}, true);
    AplicaOperadorPesquisa(nomeBloco);
    // Taken after both changes to the SQL text, so that the reference is not held across them.
    db::Param& p = q.paramByName(coluna.parametro);
    // The value is bound with the column's own type, so dates and numbers are compared as such and
    // not as text.
    switch (coluna.tipo) {
    case regras::TipoParametro::Numero: p.setAsFloat(valor.toDouble()); break;
    case regras::TipoParametro::Data: p.setAsDate(valor.toDateTime()); break;
    case regras::TipoParametro::Texto: p.setAsString(valor.toString()); break;
    }
}

// Sets how amounts and rates are shown, with two and four decimals; the stored values are not
// rounded. It runs on each open because the formats are set on the fields of the open dataset.
void TituloPagarDados::Q_TituloPagarAfterOpen(db::Dataset& ds) {
    for (const char* c : kCamposValor) ds.fieldByName(c).setDisplayFormat(kFormatoValor);
    for (const char* c : kCamposTaxa) ds.fieldByName(c).setDisplayFormat(kFormatoTaxa);
}

void TituloPagarDados::Q_TituloPagarAfterInsert(db::Dataset& ds) {
    auto campo = [&ds](const char* n) -> db::Field& { return ds.fieldByName(n); };
    // The key is drawn as soon as the row is inserted, not when it is saved, so a cancelled insert
    // leaves a gap in the numbering.
    campo("SEQUENCIAL_TITULO_PAGAR").setAsInteger(ProximoValorSequencia("KORVA_FIN.SQ_TITULO_PAGAR"));

    const std::int64_t atual = EmpresaAtual();
    // The company chosen in the list wins; 0, or no list at all, means the current company.
    std::int64_t empresa = lista_ ? lista_->EmpresaEscolhida() : 0;
    if (empresa == 0) empresa = atual;
    campo("CODIGO_EMPRESA").setAsInteger(empresa);
    // This field comes from a join, which a new row does not have yet, so the name is looked up
    // for display. The local company, species and index descriptions are filled for the same
    // reason.
    campo("RAZAO_SOCIAL_EMPRESA").setValue(BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", empresa));

    // The local company is configured under the current company, not under the one chosen in the
    // list. With company 3 chosen while working in company 1, the title belongs to 3 and its local
    // company comes from the parameters of 1.
    const text::Variant localConfigurado =
        BuscaValor("KORVA_FIN.PARAMETROS", "CODIGO_EMPRESA_LOCAL_TIT_PAGAR", "CODIGO_EMPRESA", atual);
    const std::int64_t local = vazio(localConfigurado) ? atual : localConfigurado.toInt64();
    campo("CODIGO_EMPRESA_LOCAL").setAsInteger(local);
    campo("RAZAO_SOCIAL_LOCAL").setValue(BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", local));

    campo("CODIGO_USUARIO").setAsInteger(CodigoUsuarioBanco());
    campo("USUARIO_CRIACAO").setAsString(UsuarioBanco());
    LinhaDoDataset linha(ds);
    // The general defaults are applied before the species, index and issue date are set, so
    // whatever follows replaces a value given here for the same field.
    regras::valoresIniciais(linha);

    const std::vector<regras::Especie> permitidas = consultas::especiesDoUsuario(Q_TituloPagar.database());
    const std::optional<regras::Especie> especie = regras::especiePadrao(permitidas);
    // Without a default species the key is set to 0, and the code and description are null.
    campo("SEQUENCIAL_ESPECIE_TITULO").setAsInteger(especie ? especie->chave : 0);
    campo("CODIGO_ESPECIE").setValue(especie ? text::Variant(especie->codigo) : text::Variant());
    campo("DESCRICAO_ESPECIE_TITULO")
        .setValue(especie ? BuscaValor("KORVA_FIN.ESPECIE_TITULO", "DESCRICAO", "CODIGO_ESPECIE", especie->codigo)
                          : text::Variant());

    // The index belongs to the title's company, so it follows the choice in the list and not the
    // current company.
    const text::Variant indice = BuscaValor("KORVA_FIS.EMPRESA", "CODIGO_INDICE", "CODIGO_EMPRESA", empresa);
    campo("CODIGO_INDICE").setValue(indice);
    campo("DESCRICAO_INDICE")
        .setValue(vazio(indice) ? text::Variant()
                                : BuscaValor("KORVA_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE", indice));

    const std::string formato = campo("VALOR").displayFormat();
    for (const char* c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"}) campo(c).setDisplayFormat(formato);
    // Uses the same clock that Q_TituloPagarBeforePost passes to the checks as hoje, so an
    // untouched date counts as today's on that day.
    campo("DATA_EMISSAO").setAsDateTime(text::today());
}

// Completes the database lookups with those that need the screen, lets the rules judge the row,
// and stops the post on a refusal.
void TituloPagarDados::Q_TituloPagarBeforePost(db::Dataset& ds) {
    LinhaDoDataset linha(ds);
    regras::Consultas c = consultas::consultasDaGravacao(Q_TituloPagar.database());
    c.temCustos = [this] {
        // No detail screen, a closed cost dataset and an empty one all count as having no costs.
        const db::Dataset* custos = detalhe_ ? detalhe_->Q_Custo_Titulo_Pagar() : nullptr;
        return custos && custos->active() && !custos->isEmpty();
    };
    c.diasEmissaoAvulso = [this] { return DiasEmissaoTituloAvulso(); };
    c.hoje = text::today();
    // Called by the checks, not here: it locks the issue date field on the screen, and does
    // nothing when there is no screen.
    c.emissaoAceita = [this] {
        if (detalhe_) detalhe_->HabilitaDBDateEdit1(false);
    };
    // Left unset without a detail screen, because the minimum term is asked of that screen.
    if (detalhe_) c.prazoMinimoVencimento = [this] { return detalhe_->PrazoMinimoAoGravar(); };
    if (const std::optional<regras::Recusa> recusa = regras::verificaGravacao(linha, c)) {
        mostraRecusa(*recusa, detalhe_);
        // The user has already seen the reason, so the abort is silent. It keeps the post from
        // going on, and Q_TituloPagarAfterPost does not run.
        db::silentAbort();
    }
}

void TituloPagarDados::Q_TituloPagarAfterPost(db::Dataset& ds) {
    // Costs are generated only once the title itself has been posted.
    if (detalhe_) detalhe_->GeraCustoTituloPagar();
    // The null test comes before the conversion, so a missing setting counts as replication
    // switched off. The control is locked only when replication is on and the company is filled.
    const text::Variant replicacao = LeConfiguracao("utiliza_replicacao_dados");
    if (detalhe_ && !replicacao.isNull() && text::toFloat(replicacao) == 1 &&
        !ds.fieldByName("CODIGO_EMPRESA").isNull())
        detalhe_->BloqueiaDBEdit20();
    regrasOrigem(ds);
}

// Reads the stored approval state and due date again when editing starts, because another session
// may have changed them since the row was loaded. If the row no longer exists, the fields stay as
// they are.
void TituloPagarDados::Q_TituloPagarAfterEdit(db::Dataset& ds) {
    ds.fieldByName("VALOR_LIQUIDO").setDisplayFormat("##,###,##0.00");
    regrasOrigem(ds);
    db::Query q(Q_TituloPagar.database());
    q.setSql(consultas::situacaoGravadaSql());
    q.paramByName("CHAVE").setValue(ds.fieldByName("SEQUENCIAL_TITULO_PAGAR").value());
    q.open();
    if (q.isEmpty()) return;
    // SITUACAO_APROVACAO is not among the written columns, so refreshing it here does not send it
    // back to the table on save.
    ds.fieldByName("SITUACAO_APROVACAO").setValue(q.fieldByName("SITUACAO_APROVACAO").value());
    ds.fieldByName("SITUACAO").setValue(q.fieldByName("SITUACAO").value());
    // Only a due date the user has not changed: after a failed save the row comes back into edit
    // with the user's own date, which must survive.
    db::Field& vencimento = ds.fieldByName("DATA_VENCIMENTO");
    // A title loaded with due date 10/05 and now stored with 20/05 takes 20/05 if the field is
    // untouched; if the user typed 15/05, that stays. Equal dates are not assigned again.
    const text::Variant gravado = q.fieldByName("DATA_VENCIMENTO").value();
    if (vencimento.value() == vencimento.oldValue() && !(vencimento.value() == gravado)) vencimento.setValue(gravado);
}

// Gathers the facts the deletion rule needs and aborts if it refuses.
void TituloPagarDados::Q_TituloPagarBeforeDelete(db::Dataset& ds) {
    regras::Exclusao e;
    e.origem = ds.fieldByName("ORIGEM").asString();
    // False without a list, and also when the list's v_origem is O.
    e.listaMostrada = lista_ && lista_->v_origem() != "O";
    const text::Variant aprovacao = LeConfiguracao("APROVACAO_PAGAMENTO");
    e.aprovacaoPagamento = !aprovacao.isNull() && text::toFloat(aprovacao) == 1;
    const text::Variant chave = ds.fieldByName("SEQUENCIAL_TITULO_PAGAR").value();
    // Counts events of a type only when the rule asks for it. The key is captured by reference,
    // which holds because verificaExclusao runs before this handler returns.
    e.eventos = [&chave](const std::string& tipo) {
        return BuscaValor("KORVA_FIN.TITULO_PAGAR_APROVACAO", "COUNT(1)", "SEQUENCIAL_TITULO_PAGAR", chave,
                          "TIPO = :TIPO", {{"TIPO", tipo}})
            .toInt64();
    };
    if (const std::optional<regras::Recusa> recusa = regras::verificaExclusao(e)) {
        mostraRecusa(*recusa, detalhe_);
        db::silentAbort();
    }
}

// Keeps the sales order label in step with the current row. A title without an order passes an
// empty description, which clears the text left by the previous row.
void TituloPagarDados::Q_TituloPagarAfterScroll(db::Dataset& ds) {
    if (!detalhe_) return;
    const text::Variant ordem = ds.fieldByName("ID_ORDEM_VENDA").value();
    const text::Variant descricao =
        vazio(ordem) ? text::Variant() : BuscaValor("KORVA_VEN.ORDEM_VENDA", "DESCRICAO", "ID_ORDEM_VENDA", ordem);
    detalhe_->lblOrdemVendaMostra(text::toText(descricao));
}

// Disables origin choices according to the title's origin; it does not enable any, so making a
// choice available again must happen elsewhere. It runs after an edit starts and after a post.
void TituloPagarDados::regrasOrigem(db::Dataset& ds) {
    if (!detalhe_) return;
    const regras::BloqueioOrigem b = regras::bloqueioOrigem(ds.fieldByName("ORIGEM").asString());
    if (b.grupo) detalhe_->HabilitaRG_Origem(false);
    for (const std::string& codigo : b.itens) detalhe_->HabilitaItemRG_Origem(codigo, false);
    detalhe_->desabilita_origem_avulso();
}

// The issue date window concerns new titles only; for these the origin and the configured number
// of days decide.
bool TituloPagarDados::habilitarDataEmissao(db::Dataset& ds) {
    if (ds.state() != db::DatasetState::Insert) return false;
    return regras::janelaEmissaoAtiva(true, ds.fieldByName("ORIGEM").asString(), DiasEmissaoTituloAvulso());
}

// A missing or empty parameter gives 0 days, and a fraction is cut off.
int TituloPagarDados::DiasEmissaoTituloAvulso() {
    const text::Variant v =
        BuscaValor("KORVA_FIS.PARAMETRO_CONTABIL", "VALOR_N", "NOME", std::string("p$dias_emissao_titulo_avulso"));
    return vazio(v) ? 0 : int(text::toFloat(v));
}

// Returns true both when the window does not apply and when the date lies within it. Only in the
// second case is the issue date field locked afterwards. A refusal is shown here, so the caller
// should not report it again.
bool TituloPagarDados::ValidaDataEmissaoAvulso(db::Dataset& ds) {
    if (!habilitarDataEmissao(ds)) return true;
    const std::optional<regras::Recusa> recusa =
        regras::verificaJanelaEmissao(ds.fieldByName("DATA_EMISSAO").value(), DiasEmissaoTituloAvulso(), text::today());
    if (recusa) {
        mostraRecusa(*recusa, detalhe_);
        return false;
    }
    if (detalhe_) detalhe_->HabilitaDBDateEdit1(false);
    return true;
}

// DESC_TIPO_DESCONTO shows % or $ and is not a written column. This carries its value over to
// TIPO_DESCONTO, which is saved, so it must run before the post.
void TituloPagarDados::AjustaTipoDesconto() {
    Q_TituloPagar.fieldByName("TIPO_DESCONTO")
        .setAsString(regras::tipoDesconto(Q_TituloPagar.fieldByName("DESC_TIPO_DESCONTO").value()));
}

// Restriction is the default: a user without an employee record, with an empty setting or with 0
// is restricted, and only another number lifts it.
bool TituloPagarDados::RestringeTitulosDoUsuario() {
    const text::Variant v = BuscaValor("KORVA_RH.FUNCIONARIO", "VISUALIZAR_TITULO_PAGAR", "USERNAME",
                                       std::string(text::trim(UsuarioBanco())));
    return vazio(v) || text::toFloat(v) == 0;
}

// Edits a copy of the SQL text and assigns it back whole. The change stays in the dataset's text
// after this open, until RestauraSql puts the first text back.
void TituloPagarDados::AplicaOperadorPesquisa(const std::string& bloco) {
    if (!lista_) return;
    text::StringList sql = Q_TituloPagar.sql();
    regras::aplicaOperador(sql, bloco, lista_->PedidoPesquisa().operador);
    Q_TituloPagar.sql() = sql;
}

}  // namespace payables
