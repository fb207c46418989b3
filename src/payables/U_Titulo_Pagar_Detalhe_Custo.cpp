/*
 * Edits one row of a title's cost distribution: its value, cost object, budget code or ledger
 * account, and accounting history. The owner calls Liga before the showing; FormShow then sets the
 * controls from the row's origin and state, and FormClose has the totals reopened. A picked code
 * is stored in the row and put through the same exit as a typed one. The setting
 * plano_contas_unificado, read at the showing, chooses between two sets of rules: by the ledger
 * account held in Q_ContaContabil, or by the links of the budget code.
 */
#include "U_Titulo_Pagar_Detalhe_Custo.h"

#include <QGridLayout>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "forms/C_PesquisaGlobal2.h"
#include "platform/text/format.h"
#include "platform/text/trim.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

TF_Titulo_Pagar_Detalhe_Custo* F_Titulo_Pagar_Detalhe_Custo = nullptr;

namespace {

namespace custo = payables::custo;

// Every ledger account whose number is the budget code, of the title's company or of a company it
// is a branch of, the title's own company first: the first row is the one the screen goes by.
const char* const kContaContabilSql = R"(SELECT /*PRG #4046*/ E.CODIGO_EMPENHO, CC.POSSUI_CENTRO_CUSTO,
       NVL(OC.QTDE, 0) POSSUI_OBJETO_CUSTO,
       CASE WHEN OC.QTDE = 1 THEN OC.UNICO END CODIGO_OBJETO_CUSTO,
       CC.CODIGO_CONTA_CONTABIL, CC.CONTA, O.DESCRICAO DESCRICAO_OBJETO_CUSTO
  FROM KORVA_GER.EMPENHO E
  JOIN KORVA_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO
  LEFT JOIN (SELECT X.CODIGO_CONTA_CONTABIL, COUNT(1) QTDE, MIN(X.CODIGO_OBJETO_CUSTO) UNICO
               FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X
              GROUP BY X.CODIGO_CONTA_CONTABIL) OC ON OC.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL
  LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = CASE WHEN OC.QTDE = 1 THEN OC.UNICO END
 WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO
   AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA
        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F
                                  WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))
 ORDER BY CASE WHEN CC.CODIGO_EMPRESA = :CODIGO_EMPRESA THEN 0 ELSE 1 END, CC.CODIGO_EMPRESA)";

// The conditions here are pieces of SQL that rely on the alias O of the query they are added to.
// This one comes first; the two below begin with AND and are appended to it.
const char* const kObjetosDoUsuario =
    "O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO IN (SELECT C.CODIGO_OBJETO_CUSTO FROM KORVA_GER.OBJETO_CUSTO_FUNCIONARIO "
    "C, KORVA_RH.FUNCIONARIO F WHERE F.ID_FUNCIONARIO = C.ID_FUNCIONARIO AND F.USERNAME = :USUARIO)";
// Narrows to the objects linked to one ledger account. The account's number is compared with the
// budget code as well, so an account loaded for another code would give no object.
const char* const kObjetosDaConta =
    "\n   AND O.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X, "
    "KORVA_FIS.CONTA_CONTABIL CC WHERE CC.CODIGO_CONTA_CONTABIL = X.CODIGO_CONTA_CONTABIL AND "
    "X.CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL AND CC.CONTA = :CODIGO_EMPENHO)";
const char* const kObjetosDoEmpenho =
    "\n   AND O.CODIGO_OBJETO_CUSTO IN (SELECT EC.CODIGO_OBJETO_CUSTO FROM KORVA_GER.EMPENHO_CONTA EC WHERE "
    "EC.CODIGO_EMPENHO = :CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = :CODIGO_EMPRESA)";

// Accepts an account of the title's company or of a company it is a branch of, as
// kContaContabilSql does. An account with children is left out, so a grouping account cannot be
// charged.
const char* const kEmpenhosUnificado =
    "E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND G.TIPO IN ('D', 'I')\n"
    "   AND EXISTS (SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL CC WHERE CC.CONTA = E.CODIGO_EMPENHO AND "
    "(CC.CODIGO_EMPRESA = :CODIGO_EMPRESA OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL "
    "FI WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)) AND "
    "KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0)";
// Without the unified chart the user's rights come in through the cost objects: a budget code
// qualifies when at least one of its links in the company is to an object of this user.
const char* const kEmpenhosDoUsuario =
    "E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND G.TIPO IN ('D', 'I')\n"
    "   AND EXISTS (SELECT 1 FROM KORVA_GER.EMPENHO_CONTA EC WHERE EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO AND "
    "EC.CODIGO_EMPRESA = :CODIGO_EMPRESA AND EC.CODIGO_OBJETO_CUSTO IN (SELECT C.CODIGO_OBJETO_CUSTO FROM "
    "KORVA_GER.OBJETO_CUSTO_FUNCIONARIO C, KORVA_RH.FUNCIONARIO F WHERE F.ID_FUNCIONARIO = C.ID_FUNCIONARIO AND "
    "F.USERNAME = :USUARIO))";

const char* const kHistoricoParametroSql =
    "SELECT /*PRG #6101*/ VALOR_N FROM KORVA_FIS.PARAMETRO_CONTABIL WHERE NOME = "
    "'p$_visualiza_historico_titulo_pagar'";

// The label text of the ledger account a budget code charges with a cost object.
const char* const kContaProcuradaSql =
    "SELECT /*PRG #4046*/ MIN(CC.CONTA || ' - ' || CC.DESCRICAO) TEXTO FROM KORVA_FIS.CONTA_CONTABIL CC "
    "WHERE CC.CONTA = KORVA_FIN.PROCURA_CONTA_EMPENHO(:CODIGO_EMPENHO, :CODIGO_EMPRESA, :CODIGO_OBJETO_CUSTO)";
// Reads the account through the stored link, whereas the query above asks PROCURA_CONTA_EMPENHO
// for it. In both, MIN without grouping gives one row even when nothing matches, with TEXTO null,
// so the callers need no empty test.
const char* const kContaVinculadaSql =
    "SELECT /*PRG #4046*/ MIN(CC.CONTA || ' - ' || CC.DESCRICAO) TEXTO FROM KORVA_FIS.CONTA_CONTABIL CC, "
    "KORVA_GER.EMPENHO_CONTA EC WHERE CC.CONTA = EC.CODIGO_EMPENHO AND EC.CODIGO_EMPENHO = :CODIGO_EMPENHO AND "
    "EC.CODIGO_EMPRESA = :CODIGO_EMPRESA AND EC.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO";

// Operators of the search dialog, by position.
constexpr int kIniciado = 1, kContendo = 3;

}  // namespace

// Builds the controls from tables whose entries also name the member that receives the control.
// The tables must be filled before the search bindings at the end, which dereference those
// members.
TF_Titulo_Pagar_Detalhe_Custo::TF_Titulo_Pagar_Detalhe_Custo(QObject* owner)
    : TF_DetailGrid2(owner, "TF_Titulo_Pagar_Detalhe_Custo") {
    setObjectName("F_Titulo_Pagar_Detalhe_Custo");
    setWindowTitle(QStringLiteral("Distribuição Financeira"));
    resize(640, 360);

    DS_Custo = new ui::DataSource(this, "DS_Custo");
    DS_Total_Custo = new ui::DataSource(this, "DS_Total_Custo");
    using ui::grid_table::fill;
    using ui::grid_table::Kind;

    auto* totais = new QGridLayout;
    fill(*totais, this, DS_Total_Custo,
         {
             {Kind::Label, "Label1", "Distribuído", 0, 0},
             {Kind::Shown, "DBText1", "VALOR_DISTRIBUIDO", 0, 1, 1, DBText1},
             {Kind::Label, "Label2", "A Distribuir", 0, 2},
             {Kind::Own, "DBText12", "", 0, 3, 1, DBText12, {},
              [](QWidget* p, const char* n) { return new ui::Label(p, n, {}); }},
         });
    // The row's value under the totals, in the same table so that the rows keep apart.
    fill(*totais, this, DS_Custo,
         {
             {Kind::Label, "Label4", "Valor", 1, 0},
             {Kind::NumEdit, "DBEdit1", "VALOR", 1, 1, 1, DBEdit1},
         });
    ui::grid_table::spaced(*totais);
    totais->setColumnStretch(4, 1);
    ClientLayout->addLayout(totais);

    GroupBox1 = new ui::GroupBox(this, "GroupBox1", QStringLiteral("Destino"));
    auto* destino = new QGridLayout(GroupBox1);
    fill(*destino, GroupBox1, DS_Custo,
         {
             {Kind::Label, "Label5", "Objeto Custo", 0, 0},
             {Kind::Edit, "DBEdit2", "CODIGO_OBJETO_CUSTO", 0, 1, 1, DBEdit2},
             {Kind::Button, "b_objeto", "", 0, 2, 1, b_objeto},
             {Kind::Shown, "DBEdit5", "DESCRICAO_OBJETO_CUSTO", 0, 3},
             {Kind::Label, "Label3", "Empenho", 1, 0, 1, Label3},
             {Kind::Edit, "DBEdit3", "CODIGO_EMPENHO", 1, 1, 1, DBEdit3},
             {Kind::Button, "b_empenho", "", 1, 2, 1, b_empenho},
             {Kind::Shown, "DBEdit6", "DESCRICAO_EMPENHO", 1, 3},
             {Kind::Label, "L_Conta_Contabil", "", 2, 1, 3, L_Conta_Contabil},
             {Kind::Label, "Label6", "Observaçâo", 3, 0},
             {Kind::Memo, "DBMemo1", "OBSERVACAO", 3, 1, 3, DBMemo1},
         });
    destino->setColumnStretch(3, 1);
    ClientLayout->addWidget(GroupBox1, 1);

    Panelhistorico = new ui::Panel(this, "Panelhistorico");
    auto* historico = new QGridLayout(Panelhistorico);
    historico->setContentsMargins(0, 0, 0, 0);
    fill(*historico, Panelhistorico, DS_Custo,
         {
             {Kind::Label, "Label7", "Histórico Contábil", 0, 0},
             {Kind::Edit, "DBEdit4", "CODIGO_HISTORICO", 0, 1, 1, DBEdit4},
             {Kind::Button, "btn_historico", "", 0, 2, 1, btn_historico},
             {Kind::Shown, "DBEdit7", "DESCRICAO_HISTORICO", 0, 3},
         });
    historico->setColumnStretch(3, 1);
    ClientLayout->addWidget(Panelhistorico);

    Q_ContaContabil.setName("Q_ContaContabil");
    Q_ContaContabil.setSql(kContaContabilSql);

    // The first function searches, the second stores the picked code and runs the exit so that it
    // is checked and described, and the third serves the ordinary leave of the field. The two
    // bindings that follow have the same shape.
    ui::bindCodeSearch(
        *DBEdit2, *b_objeto, [this] { return PesquisaObjeto(); },
        [this](const text::Variant& v) {
            campo("CODIGO_OBJETO_CUSTO").setValue(v);
            DBEdit2Exit(DBEdit2);
        },
        [this](QObject* s) { DBEdit2Exit(s); });
    ui::bindCodeSearch(
        *DBEdit3, *b_empenho, [this] { return PesquisaEmpenho(); },
        [this](const text::Variant& v) {
            campo("CODIGO_EMPENHO").setValue(v);
            DBEdit3Exit(DBEdit3);
        },
        [this](QObject* s) { DBEdit3Exit(s); });
    ui::bindCodeSearch(
        *DBEdit4, *btn_historico, [this] { return PesquisaHistorico(); },
        [this](const text::Variant& v) {
            campo("CODIGO_HISTORICO").setValue(v);
            // The search returns the history's code; its id is looked up from that code, so a
            // picked history puts both into the row.
            campo("ID_HISTORICO").setValue(BuscaValor("KORVA_FIS.HISTORICO", "ID_HISTORICO", "CODIGO_HISTORICO", v));
            DBEdit4Exit(DBEdit4);
        },
        [this](QObject* s) { DBEdit4Exit(s); });
}

TF_Titulo_Pagar_Detalhe_Custo::~TF_Titulo_Pagar_Detalhe_Custo() {
    // The global pointer is cleared just when it points to this instance, so destroying one form
    // does not drop the pointer to another.
    if (F_Titulo_Pagar_Detalhe_Custo == this) F_Titulo_Pagar_Detalhe_Custo = nullptr;
}

void TF_Titulo_Pagar_Detalhe_Custo::FormCreate() {
    TF_DetailGrid2::FormCreate();
    Q_ContaContabil.setDatabase(DataBase());
}

void TF_Titulo_Pagar_Detalhe_Custo::Liga(std::function<db::Query*()> titulo, db::Query* totais,
                                         std::function<void()> abreTotais) {
    // The title is kept as a function and asked for at each use, so a query replaced by the owner
    // is noticed. The totals are a plain pointer that this form does not own; it may be null, but
    // otherwise must outlive the form's use of it.
    titulo_ = std::move(titulo);
    totais_ = totais;
    abreTotais_ = std::move(abreTotais);
}

db::Query& TF_Titulo_Pagar_Detalhe_Custo::titulo() const {
    // A function that was not given and one that returns null end in the same error, so the
    // callers of titulo() can use the reference without a test.
    db::Query* t = titulo_ ? titulo_() : nullptr;
    if (!t) throw db::DatasetError("O título não está aberto");
    return *t;
}

text::Variant TF_Titulo_Pagar_Detalhe_Custo::empresa() const { return titulo().fieldByName("CODIGO_EMPRESA").value(); }

db::Field& TF_Titulo_Pagar_Detalhe_Custo::campo(std::string_view nome) const {
    // Each access to the row's columns through this method gets a clear error, not a null pointer,
    // when there is no distribution.
    if (!MainTable) throw db::DatasetError("A distribuição não está aberta");
    return MainTable->fieldByName(nome);
}

// ------------------------------------------------------------------ showing and closing

void TF_Titulo_Pagar_Detalhe_Custo::FormShow(QObject* sender) {
    // The data sources and the first field are set before the base class shows the form, so it
    // already finds them in place.
    DS_Custo->setDataset(MainTable);
    if (totais_) DS_Total_Custo->setDataset(totais_);
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(sender);
    // These follow the base FormShow, so whatever state it gave the two save controls, they end up
    // enabled here.
    B_Grava->SetEnabled(true);
    Grava1->SetEnabled(true);
    // A missing setting counts as 0. The value is read once per showing, and the searches and
    // exits rely on it afterwards.
    const text::Variant plano = LeConfiguracao("plano_contas_unificado");
    plano_contas_unificado = plano.isNull() ? 0 : static_cast<int>(text::toFloat(plano));

    // For origin A the codes are fixed. This has to come before objetoSaida below, which takes a
    // disabled DBEdit2 as the sign to show the linked account instead of checking the object.
    const bool origemA = campo("ORIGEM").asString() == "A";
    for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit3, b_empenho, DBEdit2, b_objeto})
        c->SetEnabled(!origemA);
    // Removes the lock that liberaObjeto may have left; the account check further down sets it
    // again where it applies.
    DBEdit2->SetReadOnly(false);
    if (MainTable->state() == db::DatasetState::Insert) {
        L_Conta_Contabil->setText({});
    } else {
        // Called with false so that opening a row whose object no longer passes shows no refusal
        // and does not abort the showing.
        objetoSaida(false);
    }
    // objetoSaida returns before looking at the account when the row has no cost object or its
    // field is disabled. The account is therefore loaded here as well, so that a row being edited
    // starts with the right lock on the object.
    if (MainTable->state() == db::DatasetState::Edit && unificado())
        verifica_conta_contabil(campo("CODIGO_EMPENHO").value());
    Label3->setText(unificado() ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    L_Conta_Contabil->setVisible(!unificado());

    auto q = AbreConsulta(kHistoricoParametroSql, {});
    // The panel needs a parameter row whose value is exactly 1; a missing row, a null or another
    // number hides it.
    Panelhistorico->setVisible(!q->isEmpty() && !q->fieldByName("VALOR_N").isNull() &&
                               q->fieldByName("VALOR_N").asFloat() == 1);
}

void TF_Titulo_Pagar_Detalhe_Custo::FormClose(QObject* sender, ui::CloseAction& action) {
    TF_DetailGrid2::FormClose(sender, action);
    // The base class closes first, so the totals are read again after it has finished with the
    // row.
    if (abreTotais_) abreTotais_();
}

void TF_Titulo_Pagar_Detalhe_Custo::B_GravaClick(QObject* sender) {
    // Tests what is on the screen, with spaces counted as empty. The abort comes before the base
    // class is called, so nothing is saved without a budget code.
    if (DBEdit3->text().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Cadastre um empenho válido!"), ui::MsgType::Information, ui::Buttons::Ok);
        if (ui::CanFocus(DBEdit3)) ui::SetFocus(DBEdit3);
        db::silentAbort();
    }
    TF_DetailGrid2::B_GravaClick(sender);
}

// ------------------------------------------------------------------ the ledger account

std::optional<custo::ContaContabil> TF_Titulo_Pagar_Detalhe_Custo::ContaAtual() const {
    // No value means that no account was looked up or that none was found; the rules treat that as
    // a case of its own. Otherwise the current row is the first one, which the query's order makes
    // the title's own company when it has the account.
    if (!Q_ContaContabil.active() || Q_ContaContabil.isEmpty()) return std::nullopt;
    // A null column counts as 0, so the rules compare plain numbers.
    auto inteiro = [this](const char* nome) {
        const db::Field& f = Q_ContaContabil.fieldByName(nome);
        return f.isNull() ? 0 : static_cast<int>(f.asFloat());
    };
    custo::ContaContabil c;
    c.possuiCentroCusto = inteiro("POSSUI_CENTRO_CUSTO");
    c.possuiObjetoCusto = inteiro("POSSUI_OBJETO_CUSTO");
    c.codigoContaContabil = inteiro("CODIGO_CONTA_CONTABIL");
    return c;
}

// Locks by making the edit read-only, not disabled. The difference is used elsewhere: objetoSaida
// and FormShow keep the disabled state for rows of origin A, so disabling the edit here would
// switch off the object's check.
void TF_Titulo_Pagar_Detalhe_Custo::liberaObjeto(bool livre) {
    b_objeto->SetEnabled(livre);
    DBEdit2->SetReadOnly(!livre);
}

// Loads the ledger account of a budget code into Q_ContaContabil and adjusts the row's cost object
// to it. The searches and exits call it before building their conditions, since ContaAtual reads
// what it leaves open.
void TF_Titulo_Pagar_Detalhe_Custo::verifica_conta_contabil(const text::Variant& codigoEmpenho) {
    Q_ContaContabil.close();
    // FormCreate normally assigns the database; this covers a query that has none yet.
    if (!Q_ContaContabil.database()) Q_ContaContabil.setDatabase(DataBase());
    Q_ContaContabil.paramByName("CODIGO_EMPENHO").setValue(codigoEmpenho);
    Q_ContaContabil.paramByName("CODIGO_EMPRESA").setValue(empresa());
    Q_ContaContabil.open();
    // The branches below may write to the row, so it is put in edit mode whatever the outcome. A
    // caller that just wants to look something up leaves the row in edit mode too.
    if (!MainTable->inEditMode()) MainTable->edit();
    // The rule decides from the account and from whether the origin is A. The query gives an
    // object code for an account with exactly one linked object: with one link there is a code to
    // fill in, with three the count is 3 and the code is null.
    switch (custo::objetoDaConta(ContaAtual(), campo("ORIGEM").asString() == "A")) {
    case custo::ObjetoDaConta::PreencheEBloqueia:
        campo("CODIGO_OBJETO_CUSTO").setValue(Q_ContaContabil.fieldByName("CODIGO_OBJETO_CUSTO").value());
        campo("DESCRICAO_OBJETO_CUSTO").setValue(Q_ContaContabil.fieldByName("DESCRICAO_OBJETO_CUSTO").value());
        liberaObjeto(false);
        break;
    case custo::ObjetoDaConta::Libera: liberaObjeto(true); break;
    // Neither the object nor the lock is touched, so both stay as the previous check or the
    // showing left them.
    case custo::ObjetoDaConta::Mantem: break;
    case custo::ObjetoDaConta::LimpaEBloqueia:
        // Code and description go together, so a description does not remain for an object the row
        // no longer has.
        campo("CODIGO_OBJETO_CUSTO").clear();
        campo("DESCRICAO_OBJETO_CUSTO").clear();
        liberaObjeto(false);
        break;
    }
}

void TF_Titulo_Pagar_Detalhe_Custo::mostraContaContabil(const text::Variant& texto) {
    L_Conta_Contabil->setText(QString::fromStdString(texto.isNull() ? std::string() : texto.toString()));
}

// ------------------------------------------------------------------ the cost object

namespace {

// The cost objects the row may take: the user's active ones, narrowed by the ledger account when
// it lists more than one (unified chart), or by the budget code's links in the company.
std::string condicaoObjetos(bool unificado, const std::optional<custo::ContaContabil>& conta, Vinculos& v,
                            const text::Variant& empenho, const text::Variant& empresa) {
    // Each piece of SQL is added together with its binds, so placeholders and values stay matched.
    // Unified, an account with three objects binds USUARIO, CODIGO_CONTA_CONTABIL and
    // CODIGO_EMPENHO, while one with a single object, or no account, binds USUARIO alone.
    // Otherwise the binds are USUARIO, CODIGO_EMPENHO and CODIGO_EMPRESA.
    std::string c = kObjetosDoUsuario;
    v.emplace_back("USUARIO", text::Variant(UsuarioBanco()));
    if (unificado) {
        if (conta && conta->possuiObjetoCusto > 1) {
            c += kObjetosDaConta;
            v.emplace_back("CODIGO_CONTA_CONTABIL", text::Variant(conta->codigoContaContabil));
            v.emplace_back("CODIGO_EMPENHO", empenho);
        }
    } else {
        c += kObjetosDoEmpenho;
        v.emplace_back("CODIGO_EMPENHO", empenho);
        v.emplace_back("CODIGO_EMPRESA", empresa);
    }
    return c;
}

}  // namespace

text::Variant TF_Titulo_Pagar_Detalhe_Custo::PesquisaObjeto() {
    ui::SetFocus(DBEdit2);
    const text::Variant empenho = campo("CODIGO_EMPENHO").value();
    // Refreshes the account first, because the condition below narrows by what ContaAtual finds in
    // Q_ContaContabil, which may still hold the account of an earlier code.
    if (unificado()) verifica_conta_contabil(empenho);
    Vinculos v;
    // Building the text also fills v, so it has to be finished before v is passed to the dialog.
    const std::string sql =
        "SELECT /*PRG #4046*/ O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\"\n"
        "  FROM KORVA_GER.OBJETO_CUSTO O\n WHERE " +
        condicaoObjetos(unificado(), ContaAtual(), v, empenho, empresa());
    return PesquisaGlobal2().Open(sql, v, 2, pgWordSearch, kIniciado, 1);
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2Exit(QObject*) { objetoSaida(true); }

// The cost object's exit; at the showing (recusa false) a code that does not pass is left alone.
void TF_Titulo_Pagar_Detalhe_Custo::objetoSaida(bool recusa) {
    if (!MainTable) return;
    const text::Variant empenho = campo("CODIGO_EMPENHO").value();
    const text::Variant objeto = campo("CODIGO_OBJETO_CUSTO").value();
    // A row whose codes are fixed is not validated; the label shows the account of its stored
    // link. A field that is merely read-only is still enabled and goes on to the check below.
    if (!DBEdit2->isEnabled()) {
        auto q =
            AbreConsulta(kContaVinculadaSql,
                         {{"CODIGO_EMPENHO", empenho}, {"CODIGO_EMPRESA", empresa()}, {"CODIGO_OBJETO_CUSTO", objeto}});
        mostraContaContabil(q->fieldByName("TEXTO").value());
        return;
    }
    if (objeto.isNull()) return;
    if (unificado()) verifica_conta_contabil(empenho);
    // The same condition as in the search, with the code added, so a typed object is accepted when
    // the search would have offered it.
    Vinculos v;
    const std::string sql = "SELECT /*PRG #4046*/ O.DESCRICAO FROM KORVA_GER.OBJETO_CUSTO O WHERE " +
                            condicaoObjetos(unificado(), ContaAtual(), v, empenho, empresa()) +
                            "\n   AND O.CODIGO_OBJETO_CUSTO = :CODIGO";
    v.emplace_back("CODIGO", objeto);
    auto q = AbreConsulta(sql, v);
    if (q->isEmpty()) {
        // At the showing the exit ends here, with the description and the account label as they
        // were.
        if (!recusa) return;
        ui::MessageDlg(unificado() ? QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não "
                                                    "permitido para o usuário, pode não estar ativo ou não pertencer "
                                                    "a esta conta contábil! Verifique no cadastro de Conta Contábil!")
                                   : QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não "
                                                    "permitido para o usuário, pode não estar ativo ou não pertencer "
                                                    "a este empenho! Verifique no cadastro de empenho!"),
                       ui::MsgType::Warning, ui::Buttons::Ok);
        db::silentAbort();
    }
    // The description is written while the row is being edited; the account label is not part of
    // the row and is refreshed in either case.
    if (MainTable->inEditMode()) campo("DESCRICAO_OBJETO_CUSTO").setValue(q->fieldByName("DESCRICAO").value());
    auto c =
        AbreConsulta(kContaProcuradaSql,
                     {{"CODIGO_EMPENHO", empenho}, {"CODIGO_EMPRESA", empresa()}, {"CODIGO_OBJETO_CUSTO", objeto}});
    mostraContaContabil(c->fieldByName("TEXTO").value());
}

// ------------------------------------------------------------------ the cost account

namespace {

// The user is bound just for the condition that has a :USUARIO placeholder; the unified one
// depends on the company alone. A new placeholder in either text needs its bind added here.
std::string condicaoEmpenhos(bool unificado, Vinculos& v, const text::Variant& empresa) {
    v.emplace_back("CODIGO_EMPRESA", empresa);
    if (unificado) return kEmpenhosUnificado;
    v.emplace_back("USUARIO", text::Variant(UsuarioBanco()));
    return kEmpenhosDoUsuario;
}

const char* const kEmpenhosFrom =
    "  FROM KORVA_GER.EMPENHO E JOIN KORVA_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO\n WHERE ";

}  // namespace

text::Variant TF_Titulo_Pagar_Detalhe_Custo::PesquisaEmpenho() {
    ui::SetFocus(DBEdit3);
    Vinculos v;
    // The heading follows the name the screen gives the code, as FormShow does with Label3. The
    // code stays the second column in both forms, which is the result column asked for below.
    const std::string sql = std::string("SELECT /*PRG #4046*/ E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO ") +
                            (unificado() ? "\"Conta Contábil\"\n" : "\"Código Empenho\"\n") + kEmpenhosFrom +
                            condicaoEmpenhos(unificado(), v, empresa());
    return PesquisaGlobal2().Open(sql, v, 2, pgWordSearch, kIniciado, 1);
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3Exit(QObject*) {
    // For a row of origin A the field is disabled, so its code is neither checked nor described
    // again.
    if (!MainTable || !DBEdit3->isEnabled()) return;
    const text::Variant empenho = campo("CODIGO_EMPENHO").value();
    if (empenho.isNull()) return;
    // Runs before the code itself is checked, so the cost object and its lock already follow the
    // new account even when the code is refused below.
    if (unificado()) verifica_conta_contabil(empenho);
    Vinculos v;
    const std::string sql = std::string("SELECT /*PRG #4046*/ E.CODIGO_EMPENHO, E.DESCRICAO\n") + kEmpenhosFrom +
                            condicaoEmpenhos(unificado(), v, empresa()) + "\n   AND E.CODIGO_EMPENHO = :CODIGO";
    // Adds the typed code to the condition PesquisaEmpenho uses, so both accept the same codes.
    // The abort on an empty result keeps the old description from being replaced.
    v.emplace_back("CODIGO", empenho);
    auto q = AbreConsulta(sql, v);
    if (q->isEmpty()) {
        ui::MessageDlg(unificado() ? QStringLiteral("Esta conta contábil pode não estar cadastrada, pode não estar "
                                                    "ativa ou não estar marcada como visível para o módulo "
                                                    "financeiro! Verifique o cadastro de Conta Contábil!")
                                   : QStringLiteral("Este empenho pode não estar cadastrado ou então não permitido "
                                                    "para o usuário, pode não estar ativo ou não ser um empenho "
                                                    "financeiro! Verifique no cadastro de empenho!"),
                       ui::MsgType::Warning, ui::Buttons::Ok);
        db::silentAbort();
    }
    // Code and description are trimmed and joined: code "3101 " with description "Energia" gives
    // "(3101) Energia".
    if (MainTable->inEditMode())
        campo("DESCRICAO_EMPENHO")
            .setValue("(" + std::string(text::trim(q->fieldByName("CODIGO_EMPENHO").asString())) + ") " +
                      std::string(text::trim(q->fieldByName("DESCRICAO").asString())));
}

// ------------------------------------------------------------------ the accounting history

text::Variant TF_Titulo_Pagar_Detalhe_Custo::PesquisaHistorico() {
    ui::SetFocus(DBEdit4);
    // Here the code is the first column, so result column 1 is asked for, unlike the two searches
    // above, and the search starts with the operator for text contained anywhere.
    return PesquisaGlobal2().Open(
        "SELECT /*PRG #6101*/ H.CODIGO_HISTORICO \"Código\", H.DESCRICAO \"Descrição\" FROM KORVA_FIS.HISTORICO H "
        "ORDER BY H.DESCRICAO",
        1, pgWordSearch, kContendo, 2);
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit4Exit(QObject*) {
    // A history code is not refused: one that does not exist gives a null description, which
    // replaces the old one. Outside edit mode nothing is written.
    if (!MainTable || !MainTable->inEditMode()) return;
    campo("DESCRICAO_HISTORICO")
        .setValue(
            BuscaValor("KORVA_FIS.HISTORICO", "DESCRICAO", "CODIGO_HISTORICO", campo("CODIGO_HISTORICO").value()));
}
