/*
 * Does the database work for barcode types: statements that cached datasets write with, small
 * lookups, and two writes that touch both tables under a transaction guard. The column search and
 * the column check share one dictionary condition and one list of protected names, so they should
 * be changed together. Delete and copy refuse a query without a database before they open a
 * transaction. Their commit is the last step, so an exception on the way leaves the guard
 * uncommitted.
 */
#include "codbar_dados.h"

#include "U_KORVA.h"
#include "payment_modalities/regras/codbar_regras.h"
#include "platform/db/errors.h"
#include "platform/db/transaction.h"

namespace codbar {

const char* const kSqlInsereTipoCodBar =
    "INSERT /*PRG# 3467*/ INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO)\n"
    "VALUES (:ID_TIPO_CODBAR, :CODIGO_BANCO, :DESCRICAO, :CODIGO_BARRA_PADRAO)";
const char* const kSqlModificaTipoCodBar =
    "UPDATE /*PRG# 3467*/ KORVA_FIN.TIPO_CODBAR SET ID_TIPO_CODBAR = :ID_TIPO_CODBAR, CODIGO_BANCO = :CODIGO_BANCO,\n"
    "       DESCRICAO = :DESCRICAO, CODIGO_BARRA_PADRAO = :CODIGO_BARRA_PADRAO\n"
    " WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR";
const char* const kSqlExcluiTipoCodBar =
    "DELETE /*PRG# 3467*/ FROM KORVA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR";

// Reads the view because the grid groups by DESCRICAO_TIPO, which the table statements below do
// not write. Ordering by Tipo first keeps the rows of one kind together.
const char* const kSqlConfigBoleto =
    "Select /*PRG# 3467*/ * from Korva_Fin.v_Config_Boleto\n"
    " where ID_TIPO_CODBAR = :ID_TIPO_CODBAR\n"
    " order by Tipo, Ordem";
const char* const kSqlInsereConfigBoleto =
    "INSERT /*PRG# 3467*/ INTO Korva_Fin.Config_Boleto (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, "
    "ORDEM,\n"
    "       DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO)\n"
    "VALUES (:SEQUENCIAL_CONFIG_BOLETO, :ID_TIPO_CODBAR, :CODIGO_BANCO, :ORDEM, :DESCRICAO, :NOME_CAMPO, :POSICAO,\n"
    "       :TAMANHO, :TIPO)";
const char* const kSqlModificaConfigBoleto =
    "UPDATE /*PRG# 3467*/ Korva_Fin.Config_Boleto SET SEQUENCIAL_CONFIG_BOLETO = :SEQUENCIAL_CONFIG_BOLETO,\n"
    "       ID_TIPO_CODBAR = :ID_TIPO_CODBAR, CODIGO_BANCO = :CODIGO_BANCO, ORDEM = :ORDEM, DESCRICAO = :DESCRICAO,\n"
    "       NOME_CAMPO = :NOME_CAMPO, POSICAO = :POSICAO, TAMANHO = :TAMANHO, TIPO = :TIPO\n"
    " WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO";
const char* const kSqlExcluiConfigBoleto =
    "DELETE /*PRG# 3467*/ FROM Korva_Fin.Config_Boleto WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO";

// The search hands the typed words in upper case; the register keeps names as written.
const char* const kSqlPesquisaBanco =
    "SELECT /*PRG #3564*/ Nome \"Nome\", codigo_banco \"Código\"\n"
    "  FROM KORVA_FIN.Banco\n"
    " WHERE UPPER(nome) like :wordsearch\n"
    " ORDER BY Nome";

// Two statements that share their parameters; the stand-in draws the sequence once per row.
const char* const kSqlExecCopia =
    "BEGIN\n"
    "  INSERT /*PRG #3564*/ INTO korva_fin.tipo_codbar (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO)\n"
    "  SELECT :id_tipo_codbar, :codigo_banco_destino, T.DESCRICAO, NULL\n"
    "    FROM korva_fin.tipo_codbar T\n"
    "   WHERE T.ID_TIPO_CODBAR = :id_tipo_codbar_origem;\n"
    "  INSERT /*PRG #3564*/ INTO korva_fin.config_boleto (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO,\n"
    "         ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO)\n"
    "  SELECT korva_fin.sq_config_boleto.NEXTVAL, :id_tipo_codbar, :codigo_banco_destino, C.ORDEM, C.DESCRICAO,\n"
    "         C.NOME_CAMPO, C.POSICAO, C.TAMANHO, C.TIPO\n"
    "    FROM korva_fin.config_boleto C\n"
    "   WHERE C.ID_TIPO_CODBAR = :id_tipo_codbar_origem\n"
    "   ORDER BY C.TIPO, C.ORDEM, C.SEQUENCIAL_CONFIG_BOLETO;\n"
    "END;";

namespace {
// Begins at FROM so that each user can put its own select list in front and append further AND
// conditions. The names are in capitals because the Oracle dictionary stores unquoted names that
// way.
const char* const kSqlColunas =
    "FROM ALL_TAB_COLUMNS\n"
    " WHERE OWNER = 'KORVA_FIN'\n"
    "   AND TABLE_NAME = 'TITULO_PAGAR_MODALIDADE'";
}  // namespace

std::string sqlPesquisaCampo() {
    std::string sql = std::string("SELECT /*PRG# 3496*/ COLUMN_NAME \"Nome do Campo\"\n  ") + kSqlColunas;
    // Constant names, the protected ones: never offered.
    sql += "\n   AND COLUMN_NAME NOT IN (";
    // Only the names after the first get a comma, so A and B become 'A', 'B'. The list must hold
    // at least one name, since NOT IN () is not valid SQL.
    bool primeiro = true;
    for (const char* c : camposProtegidos()) {
        sql += primeiro ? "'" : ", '";
        sql += c;
        sql += "'";
        primeiro = false;
    }
    sql += ")\n ORDER BY COLUMN_ID";
    return sql;
}

// The comparison is exact, so VALOR is found and valor is not.
bool colunaDaModalidade(std::string_view nome) {
    try {
        const auto q =
            AbreConsulta(std::string("SELECT /*PRG# 3496*/ 1 ") + kSqlColunas + "\n   AND COLUMN_NAME = :COLUMN_NAME",
                         {{"COLUMN_NAME", text::Variant(std::string(nome))}});
        return !q->isEmpty();
    } catch (const db::Abort&) {
        // Abort is a request to stop the whole action, not a failed lookup. Turning it into false
        // would report a valid column as invalid.
        throw;
    } catch (...) {
        return false;  // a dictionary that cannot be read admits no name
    }
}

// Passes the dictionary lookup as a function to the two-argument rule, which therefore needs no
// database of its own.
bool nomeCampoValido(std::string_view nome) { return codbar::nomeCampoValido(nome, colunaDaModalidade); }

// The highest order plus one: orders 1, 2 and 7 give 8, so gaps are not filled, and a type without
// rows of kind 0 gives 1. The aggregate returns one row even when nothing matches, so no empty
// check is needed.
text::Variant proximaOrdem(const text::Variant& idTipoCodBar) {
    const auto q = AbreConsulta(
        "Select /*PRG# 3467*/ nvl(max(ordem),0)+1 ordem\n"
        "  from Korva_Fin.Config_Boleto\n"
        " where id_tipo_codbar = :id_tipo_codbar\n"
        "   and tipo = :tipo",
        {{"id_tipo_codbar", idTipoCodBar}, {"tipo", text::Variant(0)}});
    return q->fieldByName("ORDEM").value();
}

// The given type is left out so that the current default can be saved again. If type 1 is the
// default of a bank, asking for type 2 gives true and asking for type 1 gives false.
bool ExisteTipoCodBarPadrao(const text::Variant& codigoBanco, const text::Variant& idTipoCodBar) {
    const auto q = AbreConsulta(
        "SELECT /*PRG# 3467*/ 1 FROM KORVA_FIN.TIPO_CODBAR\n"
        " WHERE CODIGO_BARRA_PADRAO = 1\n"
        "   AND CODIGO_BANCO = :CODIGO_BANCO\n"
        "   AND ID_TIPO_CODBAR <> :ID_TIPO_CODBAR",
        {{"CODIGO_BANCO", codigoBanco}, {"ID_TIPO_CODBAR", idTipoCodBar}});
    return !q->isEmpty();
}

double camposDoTipo(const text::Variant& idTipoCodBar) {
    const text::Variant n = BuscaValor("KORVA_FIN.CONFIG_BOLETO", "COUNT(1)", "ID_TIPO_CODBAR", idTipoCodBar);
    return n.isNull() ? 0 : n.toDouble();
}

void excluiTipoCodBar(db::Query& tipos, bool comCampos) {
    if (!tipos.database()) throw db::DatasetError("O conjunto de dados '" + tipos.name() + "' não tem banco de dados");
    db::Database& base = *tipos.database();
    // Read before any delete, while the type is still the current row; the field-row delete below
    // depends on it.
    const text::Variant id = tipos.fieldByName("ID_TIPO_CODBAR").value();
    db::TransactionGuard t(base);
    // With comCampos false the field rows are left alone and only the type is deleted.
    if (comCampos) {
        db::Query campos;
        campos.setDatabase(&base);
        campos.setSql("DELETE /*PRG# 3467*/ FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR");
        campos.paramByName("ID_TIPO_CODBAR").setValue(id);
        campos.execSql();
    }
    db::deleteRecord(tipos);
    t.commit();
}

void copiaTipoCodBar(db::Query& execCopia, const text::Variant& codigoBancoDestino,
                     const text::Variant& idTipoCodBarOrigem) {
    if (!execCopia.database())
        throw db::DatasetError("O conjunto de dados '" + execCopia.name() + "' não tem banco de dados");
    db::TransactionGuard t(*execCopia.database());
    // Drawn once here because both inserts need the same id: the new type as its key, the field
    // rows as their reference. A rollback does not give a sequence number back, so a failed copy
    // leaves a gap.
    const std::int64_t novo = ProximoValorSequencia("KORVA_FIN.SQ_TIPO_CODBAR");
    // The caller may hand over a query that is still open from earlier use, so it is closed before
    // its text and parameters are replaced.
    execCopia.close();
    execCopia.setSql(kSqlExecCopia);
    execCopia.paramByName("id_tipo_codbar").setValue(text::Variant(novo));
    execCopia.paramByName("codigo_banco_destino").setValue(codigoBancoDestino);
    execCopia.paramByName("id_tipo_codbar_origem").setValue(idTipoCodBarOrigem);
    execCopia.execSql();
    t.commit();
}

}  // namespace codbar
