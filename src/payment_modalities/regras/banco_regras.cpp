/*
 * Builds the SQL that lists, modifies, inserts and deletes rows of KORVA_FIN.BANCO. The texts come
 * from the single table kColunas, so a column added there reaches the list, and when flagged as
 * written also the update and the insert. A written column is bound under its own name, while the
 * update and the delete find their row by the separate bind OLD_CODIGO_BANCO. The rest is data for
 * a bank being edited: its starting values, the lower bound of the first remittance number and the
 * layout names. The functions return text and values and run nothing themselves.
 */
#include "banco_regras.h"

namespace banco {

namespace {

// A plain SQL comment that all four statements carry. Without a plus sign after its opening,
// Oracle does not take it for a hint.
const char* const kMarcador = "/*PRG# 3466*/";

// The order here becomes the order of the select list, of the SET list and of the INSERT's
// columns. A name serves both as column and as bind, so it must be spelt as in the database, and
// an entry flagged true obliges the caller to bind that name for the update and for the insert.
constexpr Coluna kColunas[] = {
    {"CODIGO_BANCO", true},
    {"NOME", true},
    {"HOME_PAGE", true},
    {"BANCO_CORRESPONDENTE", true},
    {"QUANTIDADE_LINHAS", true},
    {"LARGURA", true},
    {"QUANTIDADE_CHEQUES", true},
    {"DIGITO_IMPRESSORA_CHEQUE", true},
    {"IMPRESSAO_OITAVOS", true},
    {"LINHA_VALOR", true},
    {"COLUNA_VALOR", true},
    {"COLUNA_VALOR_CHEQUE2", true},
    {"COLUNA_VALOR_CHEQUE3", true},
    {"LINHA_EXTENSO1", true},
    {"COLUNA_EXTENSO1", true},
    {"COLUNA_EXTENSO1_CHEQUE2", true},
    {"COLUNA_EXTENSO1_CHEQUE3", true},
    {"LINHA_EXTENSO2", true},
    {"COLUNA_EXTENSO2", true},
    {"COLUNA_EXTENSO2_CHEQUE2", true},
    {"COLUNA_EXTENSO2_CHEQUE3", true},
    {"LINHA_NOMINAL", true},
    {"COLUNA_NOMINAL", true},
    {"COLUNA_NOMINAL_CHEQUE2", true},
    {"COLUNA_NOMINAL_CHEQUE3", true},
    {"LINHA_DATA", true},
    {"COLUNA_DATA", true},
    {"COLUNA_DATA_CHEQUE2", true},
    {"COLUNA_DATA_CHEQUE3", true},
    {"LINHA_ANO", true},
    {"COLUNA_ANO", true},
    {"COLUNA_ANO_CHEQUE2", true},
    {"COLUNA_ANO_CHEQUE3", true},
    {"ANO_QUANTIDADE_CASAS", true},
    {"LINHA_VENCIMENTO", true},
    {"COLUNA_VENCIMENTO", true},
    {"DESCRICAO_VENCIMENTO", true},
    {"TIPO_NUMERACAO_BOLETO", true},
    {"NUMERO_DOCUMENTO_BOLETO", true},
    {"REMESSA_PAGAMENTO_ELETRONICO", true},
    {"RETORNO_PAGAMENTO_ELETRONICO", true},
    {"LEIAUTE_PAGFOR", true},
    {"CODIGO_ISPB", true},
    {"VERSAO_LEIAUTE_ARQUIVO_PAGFOR", true},
    {"DENSIDADE_GRAVACAO_PAGFOR", true},
    {"NUMERO_INICIAL_REMESSA_PAGFOR", true},
    // Kept by other programs of the host: written back as read.
    {"TAXA", true},
    {"ENDERECO", true},
    {"CIDADE", true},
    {"CEP", true},
    {"SEQUENCIAL_CONTA_GARANTIDA", true},
    {"INCIDE_FLUXO", true},
    {"SEQUENCIAL_CONTA_COBRANCA", true},
    // Only read: the bank's own account and its boleto and collection settings.
    {"SEQUENCIAL_CONTA_CORRENTE", false},
    {"PROCEDURE_IMPRIME_BOLETO", false},
    {"CODIGO_EMPRESA_BANCO", false},
    {"DIGITO_EMPRESA_BANCO", false},
    {"POS_ID_TITULO_CODIGO_BARRA", false},
    {"TAM_ID_TITULO_CODIGO_BARRA", false},
    {"OBSERVACAO_BOLETO", false},
    {"NUMERO_BOLETO", false},
    {"REMESSA_COBRANCA_ELETRONICA", false},
    {"RETORNO_COBRANCA_ELETRONICA", false},
    {"PREFIXO_REMESSA", false},
    {"EXTENSAO_REMESSA", false},
    {"PREFIXO_RETORNO", false},
    {"EXTENSAO_RETORNO", false},
    {"LOCAL_PAGAMENTO", false},
    {"PREFIXO_BOLETO", false},
    {"VERSAO_LEIAUTE_ARQUIVO", false},
    {"VERSAO_LEIAUTE_LOTE", false},
    {"DENSIDADE_GRAVACAO", false},
};

// The value a written column takes from the row: the first remittance number is never empty.
std::string valor(const std::string& coluna) {
    // nvl replaces a null alone, so a bound 0 would be stored as 0; numeroInicialRemessa is what
    // raises values below 1.
    if (coluna == "NUMERO_INICIAL_REMESSA_PAGFOR") return "nvl(:" + coluna + ",1)";
    return ":" + coluna;
}

// The separator goes in front of a part once something has been collected, so none trails at the
// end: A and B with a comma give "A,B", and an empty list gives an empty text.
std::string juntos(const std::vector<std::string>& partes, const char* entre) {
    std::string s;
    for (const std::string& p : partes) s += (s.empty() ? "" : entre) + p;
    return s;
}

}  // namespace

std::span<const Coluna> colunas() { return kColunas; }

std::vector<std::string> colunasGravadas() {
    std::vector<std::string> nomes;
    for (const Coluna& c : kColunas)
        if (c.gravada) nomes.emplace_back(c.nome);
    return nomes;
}

std::string sqlLista() {
    std::vector<std::string> lidas;
    for (const Coluna& c : kColunas) lidas.push_back(std::string("B.") + c.nome);
    lidas.emplace_back("C.NUMERO_CONTA");
    // The alias keeps the account's name apart from B.NOME, which the same select returns.
    lidas.emplace_back("C.NOME NOME_CONTA_CORRENTE");
    // The left join keeps a bank that has no account in the list, with its account number and name
    // null.
    return std::string("SELECT * FROM ( SELECT ") + kMarcador + "\n       " + juntos(lidas, ",\n       ") +
           "\n  FROM KORVA_FIN.BANCO B\n  LEFT JOIN KORVA_FIN.CONTA_CORRENTE C"
           " ON C.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE\n ORDER BY B.CODIGO_BANCO )";
}

std::string sqlModifica() {
    std::vector<std::string> sets;
    // CODIGO_BANCO is itself among the columns set. Renumbering bank 10 as 20 binds CODIGO_BANCO
    // to 20 and OLD_CODIGO_BANCO to 10; a single shared bind would search for the new code and
    // miss the row.
    for (const std::string& c : colunasGravadas()) sets.push_back(c + " = " + valor(c));
    return std::string("UPDATE ") + kMarcador + " KORVA_FIN.BANCO SET\n       " + juntos(sets, ",\n       ") +
           "\n WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO";
}

std::string sqlInsere() {
    std::vector<std::string> valores;
    const std::vector<std::string> nomes = colunasGravadas();
    // The values are derived from the same list as the column names, in the same order, which is
    // what pairs each value with its column.
    for (const std::string& c : nomes) valores.push_back(valor(c));
    return std::string("INSERT ") + kMarcador + " INTO KORVA_FIN.BANCO (\n       " + juntos(nomes, ",\n       ") +
           ")\nVALUES (" + juntos(valores, ",\n        ") + ")";
}

std::string sqlExclui() {
    return std::string("DELETE ") + kMarcador + " FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO";
}

const std::vector<std::pair<std::string, text::Variant>>& valoresNovoBanco() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::pair<std::string, text::Variant>> valores = [] {
        std::vector<std::pair<std::string, text::Variant>> v{
            {"BANCO_CORRESPONDENTE", text::Variant(0)},
            {"TIPO_NUMERACAO_BOLETO", text::Variant("B")},
            {"NUMERO_DOCUMENTO_BOLETO", text::Variant("T")},
        };
        // These six names are expanded twice: VALOR gives COLUNA_VALOR_CHEQUE2 and
        // COLUNA_VALOR_CHEQUE3 here, then LINHA_VALOR and COLUNA_VALOR below. The results must
        // match names in kColunas.
        const char* const partes[] = {"VALOR", "EXTENSO1", "EXTENSO2", "NOMINAL", "DATA", "ANO"};
        for (const char* p : partes)
            for (const char* cheque : {"_CHEQUE2", "_CHEQUE3"})
                v.emplace_back(std::string("COLUNA_") + p + cheque, text::Variant(0));
        v.emplace_back("IMPRESSAO_OITAVOS", text::Variant(0));
        for (const char* p : partes) {
            v.emplace_back(std::string("LINHA_") + p, text::Variant(0));
            v.emplace_back(std::string("COLUNA_") + p, text::Variant(0));
        }
        for (const char* c : {"QUANTIDADE_CHEQUES", "LARGURA", "QUANTIDADE_LINHAS"})
            v.emplace_back(c, text::Variant(0));
        v.emplace_back("ANO_QUANTIDADE_CASAS", text::Variant(4));
        v.emplace_back("DESCRICAO_VENCIMENTO", text::Variant("BOM PARA "));
        // Must stay spelt as one of the entries of leiautes().
        v.emplace_back("LEIAUTE_PAGFOR", text::Variant("CNAB 240"));
        v.emplace_back("NUMERO_INICIAL_REMESSA_PAGFOR", text::Variant(1));
        return v;
    }();
    return valores;
}

text::Variant numeroInicialRemessa(const text::Variant& digitado) {
    // Null is tested first, so it is never converted to a number. 0 and 0.5 become 1, while 3
    // comes back as it was given.
    if (digitado.isNull() || digitado.toDouble() < 1) return text::Variant(1);
    return digitado;
}

const std::vector<std::string>& leiautes() {
    static const std::vector<std::string> l{"CNAB 240", "CNAB 320", "CNAB 400", "CNAB 500", "CNAB 600"};
    return l;
}

}  // namespace banco
