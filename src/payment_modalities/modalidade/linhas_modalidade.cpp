// A payable title's payment-modality rows: their query with its update statements and totals,
// the new row's defaults and the checks before a row is posted. The title detail screen's tab
// "Modalidade Pagamento" shows them; the modality screen edits their current row.
#include "linhas_modalidade.h"

#include <map>
#include <string>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "forms/C_DetailGrid2.h"
#include "linha_dataset.h"
#include "payment_modalities/regras/modalidade_regras.h"
#include "platform/db/errors.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"
#include "tela_modalidade.h"

namespace {

// The one factory slot, shared by registration and use. As a function-local static it is built on
// first call, so registering does not depend on the order in which files are initialised.
modalidade::FabricaTelaModalidade& fabrica() {
    static modalidade::FabricaTelaModalidade f;
    return f;
}

// The title's supplier and its entity's first active account, reached from the row's own title:
// a save reads a default again over the stored row alone.
const char* const kFornecedorDaLinha =
    "FROM KORVA_FIN.TITULO_PAGAR TX JOIN KORVA_MAT.FORNECEDOR FX ON FX.CODIGO_FORNECEDOR = TX.CODIGO_FORNECEDOR";
// `expr` is written over the alias FX, and the query around it must name the modality row M.
// Without a matching supplier the subquery gives null, which lets the NVL around it fall through.
std::string doFornecedor(const std::string& expr) {
    return "(SELECT " + expr + " " + kFornecedorDaLinha +
           " WHERE TX.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR)";
}
// The account is the entity's active one with the smallest key, the same choice sqlModalidades
// makes for CC, so the value and the bank name joined there agree.
std::string daConta(const char* conta) {
    return std::string("(SELECT CX.") + conta + " " + kFornecedorDaLinha +
           " JOIN KORVA_FIN.CONTA_CORRENTE_ENTIDADE CX ON CX.ID_CONTA_CORRENTE_ENTIDADE ="
           " (SELECT MIN(C2.ID_CONTA_CORRENTE_ENTIDADE) FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE C2"
           " WHERE C2.ID_ENTIDADE = FX.ID_ENTIDADE AND C2.ATIVA = 1)"
           " WHERE TX.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR)";
}

// The payee's defaults: the row's own value, else the supplier's, else its entity's first active
// account's; agency and account as text.
std::string padrao(const char* coluna, const char* fornecedor, const char* conta, bool texto) {
    // With the agency's arguments the result is NVL(M.CODIGO_AGENCIA_FORNECEDOR, NVL(supplier's
    // TO_CHAR(FX.CODIGO_AGENCIA), account's CX.CODIGO_AGENCIA)) CODIGO_AGENCIA_FORNECEDOR. The
    // alias repeats the row's column name, so the field keeps the name the insert and update
    // parameters use.
    const std::string f = texto ? std::string("TO_CHAR(FX.") + fornecedor + ")" : std::string("FX.") + fornecedor;
    return std::string("NVL(M.") + coluna + ", NVL(" + doFornecedor(f) + ", " + daConta(conta) + ")) " + coluna;
}

// Sums over the whole title, not the current row, so each row of the query carries the same
// figure. EXISTS counts a modality once however many items it has with that return: 100 with two
// rejected items adds 100, not 200. `retorno` is pasted into the SQL as a literal, so it must stay
// a constant of the code.
std::string somaComItem(const char* retorno) {
    return std::string(
               "(SELECT NVL(SUM(M2.VALOR), 0) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M2\n"
               "          WHERE M2.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR\n"
               "            AND EXISTS (SELECT 1 FROM KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
               "                         WHERE I.ID_TITULO_PAGAR_MODALIDADE = M2.ID_TITULO_PAGAR_MODALIDADE\n"
               "                           AND I.RETORNO = '") +
           retorno + "'))";
}

std::string sqlModalidades() {
    // Keys must be spelled as in modalidade::colunas(): the loop below looks each column up here,
    // and an entry that matches none is left out of the query without an error.
    const std::map<std::string, std::string> padroes{
        {"CODIGO_BANCO_FORNECEDOR", padrao("CODIGO_BANCO_FORNECEDOR", "CODIGO_BANCO", "CODIGO_BANCO", false)},
        {"CODIGO_AGENCIA_FORNECEDOR", padrao("CODIGO_AGENCIA_FORNECEDOR", "CODIGO_AGENCIA", "CODIGO_AGENCIA", true)},
        {"DIGITO_AGENCIA_FORNECEDOR", padrao("DIGITO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA", "DIGITO_AGENCIA", false)},
        {"CONTA_CORRENTE_FORNECEDOR",
         padrao("CONTA_CORRENTE_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "CONTA_CORRENTE", true)},
        {"DIGITO_CONTA_FORNECEDOR", padrao("DIGITO_CONTA_FORNECEDOR", "DIGITO_CONTA_CORRENTE", "DIGITO_CONTA", false)},
        {"TIPO_PESSOA_FAVORECIDO",
         "NVL(M.TIPO_PESSOA_FAVORECIDO, " + doFornecedor("FX.TIPO_PESSOA") + ") TIPO_PESSOA_FAVORECIDO"},
        {"TIPO_CHAVE", "NVL(M.TIPO_CHAVE, " + doFornecedor("FX.TIPO_CHAVE") + ") TIPO_CHAVE"},
        {"CHAVE_PIX", "NVL(M.CHAVE_PIX, " + doFornecedor("FX.CHAVE_PIX") + ") CHAVE_PIX"}};
    std::string s = "SELECT /*PRG #4044*/\n";
    for (const std::string& c : modalidade::colunas()) {
        const auto p = padroes.find(c);
        s += "       " + (p == padroes.end() ? "M." + c : p->second) + ",\n";
    }
    // The title and supplier joins are inner, so a row missing either is not returned; the banks,
    // account and INSS parameter are outer and only leave nulls. BC joins on the same fallback
    // chain as the CODIGO_BANCO_FORNECEDOR default and must change with it. The typed line is cut
    // in blocks of 12: a 48-character line gives 1-12, 13-24, 25-36 and 37-48.
    s += "       BC.NOME BANCO_CREDITO, BM.NOME BANCO_MODALIDADE, BM.LEIAUTE_PAGFOR,\n"
         "       P.CODIGO CODIGO_PARAMETRO_PAG_INSS, SUBSTR(P.DESCRICAO, 1, 250) DESCRICAO_PARAMETRO_PAG_INSS,\n"
         "       " +
         somaComItem("O") + " VALOR_TOTAL_LIQUIDADO,\n       " + somaComItem("R") +
         " VALOR_TOTAL_REJEITADO,\n"
         "       (SELECT NVL(SUM(M3.VALOR), 0) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M3\n"
         "         WHERE M3.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR) VALOR_TOTAL_LANCADO,\n"
         "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 1, 12) LINHA_DIGITAVEL_BLOCO1,\n"
         "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 13, 12) LINHA_DIGITAVEL_BLOCO2,\n"
         "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 25, 12) LINHA_DIGITAVEL_BLOCO3,\n"
         "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 37, 12) LINHA_DIGITAVEL_BLOCO4\n"
         "  FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M\n"
         "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR\n"
         "  JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
         // The first active account is the one of the smallest key, whatever order the rows have.
         "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE_ENTIDADE CC ON CC.ID_CONTA_CORRENTE_ENTIDADE =\n"
         "       (SELECT MIN(C2.ID_CONTA_CORRENTE_ENTIDADE) FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE C2\n"
         "         WHERE C2.ID_ENTIDADE = F.ID_ENTIDADE AND C2.ATIVA = 1)\n"
         "  LEFT JOIN KORVA_FIN.BANCO BC ON BC.CODIGO_BANCO =\n"
         "       NVL(M.CODIGO_BANCO_FORNECEDOR, NVL(F.CODIGO_BANCO, CC.CODIGO_BANCO))\n"
         "  LEFT JOIN KORVA_FIN.BANCO BM ON BM.CODIGO_BANCO = M.CODIGO_BANCO_MODALIDADE\n"
         "  LEFT JOIN KORVA_RH.PARAMETRO_PAGAMENTO_INSS P\n"
         "       ON P.ID_PARAMETRO_PAGAMENTO_INSS = M.ID_PARAMETRO_PAGAMENTO_INSS\n"
         " WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
         " ORDER BY M.ID_TITULO_PAGAR_MODALIDADE";
    return s;
}

// Names and parameters are built in one pass over the same list, so they stay paired: columns A
// and B give (A, B) and (:A, :B). A column added to modalidade::colunas() thereby reaches the
// query, the insert and the update together.
std::string sqlInsere() {
    std::string nomes, valores;
    for (const std::string& c : modalidade::colunas()) {
        nomes += (nomes.empty() ? "" : ", ") + c;
        valores += (valores.empty() ? ":" : ", :") + c;
    }
    return "INSERT /*PRG #4044*/ INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (" + nomes + ")\nVALUES (" + valores + ")";
}

std::string sqlModifica() {
    std::string s = "UPDATE /*PRG #4044*/ KORVA_FIN.TITULO_PAGAR_MODALIDADE SET ";
    bool primeira = true;
    for (const std::string& c : modalidade::colunas()) {
        // The key is only matched in the WHERE, through its :OLD_ parameter, and is not rewritten;
        // a flag rather than an index handles the commas, so this column can be skipped wherever
        // it stands.
        if (c == "ID_TITULO_PAGAR_MODALIDADE") continue;
        s += (primeira ? "" : ",\n       ") + c + " = :" + c;
        primeira = false;
    }
    return s + "\n WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE";
}

const char* const kExcluiSql =
    "DELETE /*PRG #4044*/ FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = "
    ":OLD_ID_TITULO_PAGAR_MODALIDADE";

// With no GROUP BY it returns one row even for a title without modalities, and the NVLs make that
// 0 and 0. Rows of 100 rejected, 250 paid and 50 open give VALOR_TOTAL 400 - 100 = 300 and
// VALOR_MODALIDADE_BAIXADA 250.
const char* const kTotalSql = R"(SELECT /*PRG #4044*/
       NVL(SUM(M.VALOR), 0) - NVL(SUM(CASE WHEN EXISTS (SELECT 1 FROM KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO I
                                                       WHERE I.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE
                                                         AND I.RETORNO = 'R') THEN M.VALOR END), 0) VALOR_TOTAL,
       NVL(SUM(CASE WHEN EXISTS (SELECT 1 FROM KORVA_FIN.PAGAMENTO_TITULO PT
                                  WHERE PT.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE)
                    THEN M.VALOR END), 0) VALOR_MODALIDADE_BAIXADA
  FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M
 WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR)";

// Whether the stored row counts in the totals: neither rejected by the bank nor paid.
const char* const kContaNosTotaisSql = R"(SELECT /*PRG #4044*/
       CASE WHEN EXISTS (SELECT 1 FROM KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO I
                          WHERE I.ID_TITULO_PAGAR_MODALIDADE = :ID AND I.RETORNO = 'R')
              OR EXISTS (SELECT 1 FROM KORVA_FIN.PAGAMENTO_TITULO P WHERE P.ID_TITULO_PAGAR_MODALIDADE = :ID)
            THEN 0 ELSE 1 END CONTA
  FROM DUAL)";

using modalidade::LinhaDataset;

double numero(const db::Dataset& d, const char* coluna) {
    const db::Field* f = d.findField(coluna);
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

}  // namespace

namespace modalidade {

// Must run before Liga, which asks for the factory once; an object already linked does not pick up
// a later one.
void RegistraTelaModalidade(FabricaTelaModalidade f) { fabrica() = std::move(f); }
const FabricaTelaModalidade& FabricaModalidade() { return fabrica(); }

LinhasModalidade::LinhasModalidade(QObject* dono, TituloDasLinhas& titulo) : Titulo(titulo) {
    Q_Titulo_Modalidade.setName("Q_Titulo_Modalidade");
    DS_Titulo_Modalidade = new ui::DataSource(dono, "DS_Titulo_Modalidade", &Q_Titulo_Modalidade);
    Q_Total_Modalidade.setName("Q_Total_Modalidade");
}

LinhasModalidade::~LinhasModalidade() = default;

db::Query& LinhasModalidade::titulo() const {
    db::Query* t = Titulo.LinhaTitulo();
    if (!t) throw db::DatasetError("As modalidades não têm o título");
    return *t;
}

void LinhasModalidade::Liga() {
    Q_Titulo_Modalidade.setDatabase(DataBase());
    Q_Titulo_Modalidade.setSql(sqlModalidades());
    Q_Titulo_Modalidade.setCachedUpdates(true);
    Upd_Titulo_Modalidade.insertSql().setText(sqlInsere());
    Upd_Titulo_Modalidade.modifySql().setText(sqlModifica());
    Upd_Titulo_Modalidade.deleteSql().setText(kExcluiSql);
    Q_Titulo_Modalidade.setUpdateObject(&Upd_Titulo_Modalidade);
    // Handlers are hooked up before anything is opened, or the first opening would miss its
    // display formats and the LinhasAbertas call. They capture `this`, so the object must outlive
    // their use.
    Q_Titulo_Modalidade.events.afterOpen = [this](db::Dataset& d) { Q_Titulo_ModalidadeAfterOpen(d); };
    Q_Titulo_Modalidade.events.afterInsert = [this](db::Dataset& d) { Q_Titulo_ModalidadeAfterInsert(d); };
    Q_Titulo_Modalidade.events.beforePost = [this](db::Dataset& d) { Q_Titulo_ModalidadeBeforePost(d); };
    Q_Total_Modalidade.setDatabase(DataBase());
    Q_Total_Modalidade.setSql(kTotalSql);
    // Made last, so the screen receives queries that already have their SQL and handlers. Without
    // a registered factory F_Modalidade stays null, and its users here check for that.
    if (const auto& f = FabricaModalidade()) F_Modalidade = f(*this);
}

void LinhasModalidade::Libera() {
    if (F_Modalidade) ui::destroy(&F_Modalidade->Tela());
    F_Modalidade = nullptr;
}

void LinhasModalidade::Reabre() {
    const text::Variant k = static_cast<double>(Titulo.ChaveTitulo());
    // The rows come first, and opening them runs the after-open handler; LinhasAbertas therefore
    // cannot count on the totals being those of the new key yet.
    for (db::Query* q : {&Q_Titulo_Modalidade, &Q_Total_Modalidade}) {
        q->close();
        q->paramByName("SEQUENCIAL_TITULO_PAGAR").setValue(k);
        q->open();
    }
}

// Reads the totals alone, because its callers are in the middle of an insert or a post, when
// reopening the rows would disturb the one being edited.
void LinhasModalidade::abreTotais() {
    Q_Total_Modalidade.close();
    Q_Total_Modalidade.paramByName("SEQUENCIAL_TITULO_PAGAR").setValue(static_cast<double>(Titulo.ChaveTitulo()));
    Q_Total_Modalidade.open();
}

void LinhasModalidade::Adiciona() {
    if (F_Modalidade) F_Modalidade->Tela().NovoRegistro(Q_Titulo_Modalidade);
}

void LinhasModalidade::Altera() {
    if (F_Modalidade && !Q_Titulo_Modalidade.isEmpty()) F_Modalidade->Tela().AlteraRegistro(Q_Titulo_Modalidade);
}

void LinhasModalidade::Exclui() {
    if (F_Modalidade && !Q_Titulo_Modalidade.isEmpty()) F_Modalidade->Tela().ExcluiRegistro(Q_Titulo_Modalidade);
}

void LinhasModalidade::Q_Titulo_ModalidadeAfterOpen(db::Dataset& ds) {
    for (const char* c :
         {"VALOR", "VALOR_DOCUMENTO", "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_HONORARIO", "VALOR_OUTRAS_ENTIDADES"})
        if (db::Field* f = ds.findField(c)) f->setDisplayFormat("##,###,##0.00");
    Titulo.LinhasAbertas(ds);
}

void LinhasModalidade::Q_Titulo_ModalidadeAfterInsert(db::Dataset& ds) {
    db::Query& t = titulo();
    ds.fieldByName("ID_TITULO_PAGAR_MODALIDADE")
        .setAsInteger(ProximoValorSequencia("KORVA_FIN.SQ_TITULO_PAGAR_MODALIDADE"));
    ds.fieldByName("SEQUENCIAL_TITULO_PAGAR").setAsFloat(static_cast<double>(Titulo.ChaveTitulo()));
    ds.fieldByName("MODALIDADE_PAGAMENTO").setValue("01");
    ds.fieldByName("DESCRICAO_MODALIDADE").setValue("Crédito Conta Corrente");
    for (const char* c : {"VALOR_RECEITA_BRUTA_ACUMULADA", "PAGAMENTO_FGTS", "VALOR_OUTRAS_ENTIDADES"})
        ds.fieldByName(c).setAsFloat(0);
    ds.fieldByName("CODIGO_INDICE").setAsFloat(1);
    // The totals are read again before the new row's value is worked out from them and the title's
    // updated value; the ones in memory may date from before other rows were saved.
    abreTotais();
    ds.fieldByName("VALOR").setAsFloat(ValorNovaLinha(
        numero(t, "VALOR_ATUALIZADO"),
        {numero(Q_Total_Modalidade, "VALOR_TOTAL"), numero(Q_Total_Modalidade, "VALOR_MODALIDADE_BAIXADA")}));
    const text::Variant conta = BuscaValor("KORVA_MAT.FORNECEDOR", "TIPO_CONTA", "CODIGO_FORNECEDOR",
                                           t.fieldByName("CODIGO_FORNECEDOR").value());
    // Only "2" is kept; null, blank or another type of account becomes "1".
    ds.fieldByName("TIPO_CONTA").setValue(conta.toString() == "2" ? "2" : "1");
}

// Gathers what the rules need into ctx, lets VerificaAntesDeGravar decide, and turns a refusal
// into a message, a focus move and an abort. With no refusal it returns and the post goes on.
void LinhasModalidade::Q_Titulo_ModalidadeBeforePost(db::Dataset& ds) {
    db::Query& t = titulo();
    LinhaDataset linha(ds);
    ContextoGravacao ctx;
    ctx.inserindo = ds.state() == db::DatasetState::Insert;
    if (!ctx.inserindo) {
        // The totals read from the database still hold the row's former value. If they say 300 and
        // this row goes from 100 to 150, the former 100 is needed to tell that the new sum is 350.
        ctx.valorGravado = ds.fieldByName("VALOR").oldValue().toDouble();
        const auto q = AbreConsulta(kContaNosTotaisSql, {{"ID", ds.fieldByName("ID_TITULO_PAGAR_MODALIDADE").value()}});
        ctx.gravadoConta = q->isEmpty() || q->fieldByName("CONTA").asFloat() == 1;
    }
    ctx.titulo = {numero(t, "VALOR"), numero(t, "VALOR_ABERTO"), numero(t, "VALOR_ATUALIZADO"),
                  numero(t, "VALOR_LIQUIDO")};
    ctx.leiautePagfor = F_Modalidade ? F_Modalidade->LeiautePagfor() : std::string();
    ctx.validarCnpjCpf = LeConfiguracao("validar_cnpj_cpf").toDouble() == 1;
    if (F_Modalidade) ctx.copiaCamposBoleto = [this] { F_Modalidade->SetaValorCampoBoleto(); };
    // Passed as a function, so the totals query runs at the moment the rules ask for it, and not
    // at all if they do not.
    ctx.leTotais = [this] {
        abreTotais();
        return TotaisModalidade{numero(Q_Total_Modalidade, "VALOR_TOTAL"),
                                numero(Q_Total_Modalidade, "VALOR_MODALIDADE_BAIXADA")};
    };
    const std::optional<Recusa> r = VerificaAntesDeGravar(linha, ctx);
    if (!r) return;
    ui::MessageDlg(QString::fromStdString(r->mensagem), r->caixa == Caixa::Erro ? ui::MsgType::Error : ui::MsgType::Warning,
                   ui::Buttons::Ok);
    // A refusal may name a column or a control; the column wins when both are set. Without the
    // modality screen the message alone is shown.
    if (!r->campo.empty() && F_Modalidade) F_Modalidade->FocaColuna(r->campo);
    else if (!r->foco.empty() && F_Modalidade) F_Modalidade->FocaCampo(r->foco);
    // The user has already seen the message, so the post is stopped without a second one.
    db::silentAbort();
}

}  // namespace modalidade
