// The title detail's field lookups and exits: F3 and the search buttons of the code fields, what
// leaving each code, money and date field checks or fills, the user's local collection company,
// the supplier-contract, enrolment and sales-order lookups, the value's exit and the modality
// grid's double click. What they decide without a screen is in titulo_campos_regras.h.
#include <QGridLayout>
#include <cmath>
#include <stdexcept>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "U_Titulo_Pagar_Detalhe.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal5.h"
#include "platform/text/format.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "titulo_campos_regras.h"

namespace {

namespace campos = payables::campos;

// Shared by the company and the collection-company searches, which both ask for result column 1,
// the code. It reads the same KORVA.EMPRESAS_PERMITIDAS that ValidaEmpresaPermitida checks, so a
// company picked from this list also passes the check of the field's exit.
const char* const kEmpresasSql =
    "SELECT /*PRG #4044*/ E.CODIGO_EMPRESA \"Código Empresa\", E.RAZAO_SOCIAL \"Razão Social\" "
    "FROM KORVA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)";
// The link table decides which species a user may take. DBEdit15Exit repeats this join for a typed
// code, so a change to the condition here must be made there too, or the list and the exit will
// disagree.
const char* const kEspeciesSql =
    "SELECT /*PRG #4044*/ E.DESCRICAO \"Descrição\", E.CODIGO_ESPECIE \"Código\" "
    "FROM KORVA_FIN.ESPECIE_TITULO E, KORVA_FIN.ESPECIE_TITULO_USUARIO U "
    "WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :USUARIO ORDER BY E.DESCRICAO";
// The code is the second column, and b_FornecedorClick asks for result column 2. Being listed is
// not yet acceptance: DBEdit2Exit still looks at the entity and at the result of
// SITUACAO_FORNECEDOR for the picked supplier.
const char* const kFornecedoresSql =
    "SELECT /*PRG #4044*/ F.RAZAO_SOCIAL \"Nome\", F.CODIGO_FORNECEDOR \"Código\", F.CGC \"CNPJ\", "
    "F.NOME_FANTASIA \"Nome Fantasia\" FROM KORVA_MAT.FORNECEDOR F WHERE F.SITUACAO = 'A' "
    "AND EXISTS (SELECT 1 FROM KORVA_VEN.V_ENTIDADE V WHERE V.ID_ENTIDADE = F.ID_ENTIDADE)";
// b_BancoClick sets no value for :WordSearch; it turns on the dialog's WordSearch instead. The
// name is upper-cased before the LIKE, so the pattern has to arrive in upper case to match.
const char* const kBancosSql =
    "SELECT /*PRG #4044*/ B.NOME \"Banco\", B.CODIGO_BANCO \"Código\" FROM KORVA_FIN.BANCO B "
    "WHERE UPPER(B.NOME) LIKE :WordSearch";
const char* const kIndicesSql =
    "SELECT /*PRG #4044*/ I.DESCRICAO \"Descricao\", I.CODIGO_INDICE \"Código\" FROM KORVA_FIN.INDICE I";
// The supplier shown is the contract's, else its type's; a contract without a supplier fits every one.
const char* const kContratosSql = R"(SELECT /*PRG #4044*/ C.CODIGO_EMPRESA "Empresa", C.ID_CONTRATO "Contrato",
       F.RAZAO_SOCIAL "Fornecedor", C.DATA "Emissão", C.DATA_VENCIMENTO "Vencimento", C.VALOR "Valor"
  FROM KORVA_FIN.CONTRATO C
  JOIN KORVA_FIN.TIPO_CONTRATO T ON T.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO
  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NVL(C.CODIGO_FORNECEDOR, T.CODIGO_FORNECEDOR_TIT)
 WHERE T.TIPO IN ('FO', 'DP', 'CG')
   AND (C.CODIGO_FORNECEDOR IS NULL OR C.CODIGO_FORNECEDOR = :FORNECEDOR)
 ORDER BY C.ID_CONTRATO)";
// The type and supplier conditions are those of kContratosSql, so a contract from the list passes
// for the same supplier. With a null supplier the equality is never true, and just the contracts
// without a supplier count. COUNT gives one row even when nothing matches, which lets DBEdit18Exit
// read QTDE without testing for an empty result.
const char* const kContratoDoFornecedorSql = R"(SELECT /*PRG #4044*/ COUNT(1) QTDE
  FROM KORVA_FIN.CONTRATO C, KORVA_FIN.TIPO_CONTRATO T
 WHERE T.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO
   AND T.TIPO IN ('FO', 'DP', 'CG')
   AND C.ID_CONTRATO = :ID_CONTRATO
   AND (C.CODIGO_FORNECEDOR IS NULL OR C.CODIGO_FORNECEDOR = :FORNECEDOR))";
// An enrolment has no company of its own here; it is reached through the series and its course. A
// title without a company therefore lists nothing, because an equality with null is not true.
const char* const kMatriculasSql = R"(SELECT /*PRG #4044*/ M.ID_MATRICULA "Matricula", M.ANO "Ano",
       M.ID_PESSOA_MATRICULADA "Código", P.NOME "Aluno", M.SITUACAO "Situação"
  FROM KORVA_ACAD.MATRICULA M
  JOIN KORVA_ACAD.PESSOA P ON P.ID_PESSOA = M.ID_PESSOA_MATRICULADA
  JOIN KORVA_ACAD.SERIE S ON S.ID_SERIE = M.ID_SERIE
  JOIN KORVA_ACAD.CURSO C ON C.ID_CURSO = S.ID_CURSO
 WHERE C.CODIGO_EMPRESA = :EMPRESA
 ORDER BY P.NOME, M.ANO)";
const char* const kOrdensVendaSql =
    "SELECT /*PRG #7801*/ O.DESCRICAO \"Descrição\", O.ID_ORDEM_VENDA \"Nº Orden de Venda\", "
    "O.NUMERO_REFERENCIA_FRIGORIFICO \"N° Ref. Frigorífico\", O.NUMERO_REFERENCIA_CLIENTE \"N° Ref. Cliente\" "
    "FROM KORVA_VEN.ORDEM_VENDA O";
// An inactive or unknown supplier gives no row. The SITUACAO that comes back is the function's
// result, not the table column of that name, which serves just as the filter.
const char* const kFornecedorSql =
    "SELECT /*PRG #4044*/ F.RAZAO_SOCIAL, F.CGC, F.TIPO_PESSOA, F.ID_ENTIDADE, "
    "KORVA_MAT.SITUACAO_FORNECEDOR(F.CODIGO_FORNECEDOR) SITUACAO FROM KORVA_MAT.FORNECEDOR F "
    "WHERE F.CODIGO_FORNECEDOR = :CODIGO AND F.SITUACAO = 'A'";
// USER is the user of the database session, compared without regard to case. The row belongs to
// one company and one user, so the lookup has to be repeated whenever the title's company changes.
const char* const kLocalCobrancaSql =
    "SELECT /*PRG #4044*/ P.CODIGO_EMPRESA_LOCAL, E.RAZAO_SOCIAL FROM KORVA_FIN.PARAMETRO_LOCAL_COBRANCA P, "
    "KORVA_FIS.EMPRESA E WHERE P.CODIGO_EMPRESA_LOCAL = E.CODIGO_EMPRESA AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA "
    "AND UPPER(P.USUARIO) = UPPER(USER)";
// Gives one text with the date and the rate, so a rate of 5.4321 on 2 March 2024 reads "02/03/2024
// - 5.432", with the session's decimal sign. A null rate leaves the date and the dash. Selecting
// from DUAL yields one row, so the caller reads the column without an empty test.
const char* const kCotacaoDiaSql =
    "SELECT /*PRG #4044*/ TO_CHAR(TRUNC(SYSDATE), 'DD/MM/YYYY') || ' - ' || "
    "TO_CHAR(KORVA_FIN.VALOR_INDICE(:CODIGO_INDICE, TRUNC(SYSDATE)), 'FM9990D000') COTACAO_DIA FROM DUAL";

// The snapshot saidaValor hands to campos::saida. The rule sees the title through these columns
// alone, so a rule that needs another column needs it added here first.
const char* const kColunasValor[] = {"VALOR",       "JUROS_MULTA", "MULTA",           "JUROS_MORA",   "MORA_DIARIA",
                                     "VALOR_JUROS", "DESCONTO",    "DESCONTO_DIARIO", "DATA_DESCONTO"};

// The species queries compare U.USUARIO with the bound name exactly, so the name is trimmed and
// upper-cased here to match names stored in upper case.
std::string usuarioMaiusculo() { return QString::fromStdString(UsuarioBanco()).trimmed().toUpper().toStdString(); }

bool vazio(const db::Field& f) { return f.isNull() || f.asString().empty(); }

// The rules return null to mean "empty this column"; that becomes a clear() instead of a value
// being set.
void escreve(db::Field& f, const text::Variant& v) {
    if (v.isNull()) f.clear();
    else f.setValue(v);
}

void foca(QWidget* w) {
    if (ui::CanFocus(w)) ui::SetFocus(w);
}

}  // namespace

// Creates the sales-order button and label, then attaches the handlers of the fields and queries.
// It needs pnlOrdemVenda to have a QGridLayout already, since the static_cast checks nothing, and
// the edits and buttons named in the tables to exist, since they are dereferenced here.
void TF_Titulo_Pagar_Detalhe::montaCampos() {
    auto* ov = static_cast<QGridLayout*>(pnlOrdemVenda->layout());
    btnOrdemVenda = new ui::SpeedButton(pnlOrdemVenda, "btnOrdemVenda", {});
    ov->addWidget(btnOrdemVenda, 0, 2);
    lblOrdemVenda = new ui::Label(pnlOrdemVenda, "lblOrdemVenda", {});
    lblOrdemVenda->setMinimumWidth(260);
    ov->addWidget(lblOrdemVenda, 0, 3);
    ov->setColumnStretch(3, 1);

    using T = TF_Titulo_Pagar_Detalhe;
    // Turns a method of this form into an event handler. The handler holds the bare this pointer,
    // so it may run just as long as the form lives.
    auto on = [this](void (T::*h)(QObject*)) { return [this, h](QObject* s) { (this->*h)(s); }; };
    // The code fields with their search buttons: F3 presses the button while it is enabled.
    const struct {
        ui::Control* edit;
        ui::SpeedButton* botao;
        void (T::*busca)(QObject*);
        void (T::*saida)(QObject*);
    } codigos[] = {
        {DBEdit20, b_Empresa, &T::b_EmpresaClick, &T::DBEdit20Exit},
        {DBEdit13, B_Local, &T::B_LocalClick, &T::DBEdit13Exit},
        {DBEdit15, B_Especie, &T::B_EspecieClick, &T::DBEdit15Exit},
        {DBEdit2, b_Fornecedor, &T::b_FornecedorClick, &T::DBEdit2Exit},
        {DBEdit4, b_indice, &T::b_indiceClick, &T::DBEdit4Exit},
        {DBEdit10, b_Banco, &T::b_BancoClick, &T::DBEdit10Exit},
        {DBEdit18, B_Contrato, &T::B_ContratoClick, &T::DBEdit18Exit},
        {dbdtDocumento, b_Matricula, &T::b_MatriculaClick, nullptr},
        {edtOrdemExp, btnOrdemVenda, &T::btnOrdemVendaClick, &T::edtOrdemExpExit},
    };
    // A null exit, as the document field has, leaves that field's OnExit as it was. The search key
    // is bound to the button, so disabling a button, as LocalCobrancaDoUsuario does, also stops F3
    // on its field.
    for (const auto& c : codigos) {
        c.botao->OnClick = on(c.busca);
        if (c.saida) c.edit->OnExit = on(c.saida);
        ui::bindSearchKey(*c.edit, *c.botao);
    }
    DBEdit1->OnExit = on(&T::DBEdit1Exit);
    DBDateEdit2->OnExit = on(&T::DBDateEdit2Exit);
    DBDateEdit3->OnExit = on(&T::DBDateEdit3Exit);
    DBEdit7->OnExit = on(&T::DBEdit7Exit);
    // DBEdit3 shares the exit of DBEdit7, so leaving either of them regenerates the cost, penalty
    // and opening amounts.
    DBEdit3->OnExit = on(&T::DBEdit7Exit);
    dbEdtTaxaBoleto->OnExit = on(&T::dbEdtTaxaBoletoExit);
    DBComboBox1->OnExit = on(&T::DBComboBox1Exit);
    // These fields differ in nothing but the Campo given to the rule, so one handler serves them.
    // The discount type goes the same way through DBComboBox1Exit, and DBEdit7Exit replays the two
    // percentages.
    const std::pair<ui::Control*, campos::Campo> valores[] = {
        {dbMultaPerc, campos::Campo::MultaPerc},   {dbMoraPerc, campos::Campo::MoraPerc},
        {DBEdit12, campos::Campo::ValorJuros},     {DBEdit9, campos::Campo::MoraDiaria},
        {DBEdit16, campos::Campo::DescontoDiario}, {AdrockDBCalcEdit4, campos::Campo::Desconto},
        {DBEdit8, campos::Campo::Multa},           {DBDateEdit4, campos::Campo::DataDesconto},
    };
    // The init capture copies the enum value into the handler: valores is a local array and is
    // gone when the events fire.
    for (const auto& [c, campo] : valores) c->OnExit = [this, campo = campo](QObject*) { saidaValor(int(campo)); };
    DBGrid3->OnDblClick = on(&T::DBGrid3DblClick);
    // The parameters are bound at each opening, so closing and opening the query again is enough
    // to read it with the title's current values.
    Q_Cotacao.events.beforeOpen = [this](db::Dataset& d) { Q_CotacaoBeforeOpen(d); };
    Q_Cotacao.events.afterOpen = [this](db::Dataset& d) { Q_CotacaoAfterOpen(d); };
    Q_Parametros.events.beforeOpen = [this](db::Dataset& d) { Q_ParametrosBeforeOpen(d); };
}

// ------------------------------------------------------------------ companies

void TF_Titulo_Pagar_Detalhe::ValidaEmpresaPermitida(const text::Variant& empresa, QWidget* controle) {
    // A null answer means the company is not among the permitted ones. The focus goes back before
    // the throw, and the exception ends the calling exit, so the company's name is not filled for
    // a refused code.
    if (!BuscaValor("KORVA.EMPRESAS_PERMITIDAS", "CODIGO_EMPRESA", "CODIGO_EMPRESA", empresa).isNull()) return;
    foca(controle);
    throw std::runtime_error("Empresa não permitida!");
}

// Fills and locks the collection company from the user's parameter, and returns whether it is
// locked. For an origin other than M, or with no title open, it returns false and leaves the field
// and its button as they stand.
bool TF_Titulo_Pagar_Detalhe::LocalCobrancaDoUsuario() {
    if (!MainTable) return false;
    db::Query& t = titulo();
    const std::string origem = t.fieldByName("ORIGEM").asString();
    if (origem != "M") return false;
    auto q = AbreConsulta(kLocalCobrancaSql, {{"CODIGO_EMPRESA", t.fieldByName("CODIGO_EMPRESA").value()}});
    // The rule gets four facts: the origin, whether the user has a parameter row for the company,
    // whether the title is new, and the collection company it already holds. Filling and locking
    // are separate answers, so a field can be locked without being rewritten.
    const std::optional<campos::LocalCobranca> l = campos::localCobranca(
        origem, !q->isEmpty(), t.state() == db::DatasetState::Insert, t.fieldByName("CODIGO_EMPRESA_LOCAL").value());
    // Code and name come from the same row and are written together, because setting the field
    // here does not run DBEdit13Exit, which would otherwise look the name up.
    if (l->preenche && t.inEditMode()) {
        t.fieldByName("CODIGO_EMPRESA_LOCAL").setValue(q->fieldByName("CODIGO_EMPRESA_LOCAL").value());
        t.fieldByName("RAZAO_SOCIAL_LOCAL").setValue(q->fieldByName("RAZAO_SOCIAL").value());
    }
    // Edit, colour and button follow the same flag in both directions, so a company without a lock
    // releases what an earlier company had locked.
    DBEdit13->SetEnabled(!l->bloqueia);
    DBEdit13->SetColor(l->bloqueia ? ui::clMenu : ui::clWhite);
    B_Local->SetEnabled(!l->bloqueia);
    return l->bloqueia;
}

void TF_Titulo_Pagar_Detalhe::b_EmpresaClick(QObject*) {
    // The pattern of the search buttons in this form: focus the code field, open the dialog, and
    // on null return with the title untouched. The title enters edit mode after a choice has been
    // made, so a cancelled search does not leave it modified. Most of them then call the field's
    // exit directly, so that a picked code is checked and described like a typed one.
    foca(DBEdit20);
    const text::Variant v = PesquisaGlobal5().Open(kEmpresasSql, 1, "", pgWordSearch, 1, 2);
    if (v.isNull()) return;
    if (!titulo().inEditMode()) titulo().edit();
    titulo().fieldByName("CODIGO_EMPRESA").setValue(v);
    DBEdit20Exit(DBEdit20);
}

void TF_Titulo_Pagar_Detalhe::B_LocalClick(QObject*) {
    foca(DBEdit13);
    const text::Variant v = PesquisaGlobal5().Open(kEmpresasSql, 1, "", pgWordSearch, 1, 2);
    if (v.isNull()) return;
    if (!titulo().inEditMode()) titulo().edit();
    titulo().fieldByName("CODIGO_EMPRESA_LOCAL").setValue(v);
    DBEdit13Exit(DBEdit13);
}

void TF_Titulo_Pagar_Detalhe::DBEdit20Exit(QObject*) {
    db::Query& t = titulo();
    if (vazio(t.fieldByName("CODIGO_EMPRESA")) || !t.inEditMode()) return;
    // The order matters: a refused company must stop here, before the collection company is taken
    // from its parameter. LocalCobrancaDoUsuario then reads the new CODIGO_EMPRESA from the title
    // itself.
    ValidaEmpresaPermitida(t.fieldByName("CODIGO_EMPRESA").value(), DBEdit20);
    LocalCobrancaDoUsuario();
    t.fieldByName("RAZAO_SOCIAL_EMPRESA")
        .setValue(
            BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", t.fieldByName("CODIGO_EMPRESA").value()));
}

void TF_Titulo_Pagar_Detalhe::DBEdit13Exit(QObject*) {
    db::Query& t = titulo();
    const db::Field& local = t.fieldByName("CODIGO_EMPRESA_LOCAL");
    if (vazio(local) || !t.inEditMode()) return;
    // The collection company must be a permitted one as well. The name is looked up after the
    // check, so a refused code keeps the previous name beside it.
    ValidaEmpresaPermitida(local.value(), DBEdit13);
    t.fieldByName("RAZAO_SOCIAL_LOCAL")
        .setValue(BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", local.value()));
}

// ------------------------------------------------------------------ species, supplier, bank, currency

void TF_Titulo_Pagar_Detalhe::B_EspecieClick(QObject*) {
    foca(DBEdit15);
    // This search, the bank's and the currency's use the same accessor and set the SQL,
    // ResultField and WordSearch each time, so none depends on what an earlier search left there.
    // The query is closed before its SQL is replaced.
    TF_PesquisaGlobal& p = PesquisaGlobal();
    p.Query.close();
    p.Query.setDatabase(DataBase());
    p.Query.setSql(kEspeciesSql);
    p.Query.paramByName("USUARIO").setAsString(usuarioMaiusculo());
    p.ResultField = 2;
    p.WordSearch = false;
    const text::Variant v = p.Open();
    if (v.isNull()) return;
    if (!titulo().inEditMode()) titulo().edit();
    titulo().fieldByName("CODIGO_ESPECIE").setValue(v);
    DBEdit15Exit(DBEdit15);
}

void TF_Titulo_Pagar_Detalhe::DBEdit15Exit(QObject*) {
    db::Query& t = titulo();
    // A title only shown is left as it is: the refusal would empty its species.
    if (!t.inEditMode()) return;
    // Unlike the other code fields, an empty species is not let through: it gives a null
    // description and meets the same refusal as a species not linked to the user.
    const db::Field& codigo = t.fieldByName("CODIGO_ESPECIE");
    const text::Variant descricao =
        vazio(codigo) ? text::Variant()
                      : BuscaValor("KORVA_FIN.ESPECIE_TITULO E, KORVA_FIN.ESPECIE_TITULO_USUARIO U", "E.DESCRICAO",
                                   "E.CODIGO_ESPECIE", codigo.value(),
                                   "U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :USUARIO",
                                   {{"USUARIO", usuarioMaiusculo()}});
    if (descricao.isNull()) {
        ui::MessageDlg(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"),
                       ui::MsgType::Information, ui::Buttons::Ok);
        // Code and description are emptied together, and the edit is reloaded so that the refused
        // text leaves the screen too. The silent abort then stops the leave without a second
        // message.
        t.fieldByName("CODIGO_ESPECIE").clear();
        t.fieldByName("DESCRICAO_ESPECIE_TITULO").clear();
        DBEdit15->link().reload();
        db::silentAbort();
    }
    t.fieldByName("DESCRICAO_ESPECIE_TITULO").setValue(descricao);
}

void TF_Titulo_Pagar_Detalhe::b_FornecedorClick(QObject*) {
    foca(DBEdit2);
    const text::Variant v = PesquisaGlobal5().Open(kFornecedoresSql, 2, "", pgWordSearch, 1, 1);
    if (v.isNull()) return;
    if (!titulo().inEditMode()) titulo().edit();
    titulo().fieldByName("CODIGO_FORNECEDOR").setValue(v);
    DBEdit2Exit(DBEdit2);
}

void TF_Titulo_Pagar_Detalhe::DBEdit2Exit(QObject*) {
    db::Query& t = titulo();
    const db::Field& codigo = t.fieldByName("CODIGO_FORNECEDOR");
    if (vazio(codigo) || !t.inEditMode()) return;
    // Stays without a value when the query finds no active supplier, which is how the rule learns
    // that the code is unknown or inactive.
    std::optional<campos::Fornecedor> fornecedor;
    if (auto q = AbreConsulta(kFornecedorSql, {{"CODIGO", codigo.value()}}); !q->isEmpty()) {
        // A supplier without an entity counts as having an inactive one; the null test comes
        // first, so EntidadeAtiva is not asked about a missing id.
        const db::Field& entidade = q->fieldByName("ID_ENTIDADE");
        fornecedor = campos::Fornecedor{q->fieldByName("RAZAO_SOCIAL").value(), q->fieldByName("CGC").value(),
                                        q->fieldByName("TIPO_PESSOA").value(),
                                        !entidade.isNull() && EntidadeAtiva(entidade.asFloat()) == 1,
                                        q->fieldByName("SITUACAO").asString()};
    }
    const campos::SaidaFornecedor s = campos::saidaFornecedor(fornecedor);
    // The rule's changes are written before its refusal is looked at, so columns the rule wants
    // emptied on a refusal are already so when the abort comes.
    for (const auto& [coluna, valor] : s.alteracoes) escreve(t.fieldByName(coluna), valor);
    // An accepted supplier returns from inside the switch. The refusals leave it by break and
    // reach the abort below; of the two, just the blocked supplier puts the focus back on the
    // code.
    switch (s.recusa) {
    case campos::Recusa::Nenhuma: return;
    case campos::Recusa::EntidadeInativa:
        ui::MessageDlg(QString::fromUtf8(campos::kFornecedorInativo), ui::MsgType::Error, ui::Buttons::Ok);
        break;
    case campos::Recusa::Bloqueado:
        ui::MessageBox(QString::fromUtf8(campos::kFornecedorBloqueado),
                       QString::fromUtf8(campos::kTituloFornecedorBloqueado), ui::MsgType::Warning, ui::Buttons::Ok);
        foca(DBEdit2);
        break;
    }
    db::silentAbort();
}

void TF_Titulo_Pagar_Detalhe::b_BancoClick(QObject*) {
    foca(DBEdit10);
    TF_PesquisaGlobal& p = PesquisaGlobal();
    p.Query.close();
    p.Query.setDatabase(DataBase());
    p.Query.setSql(kBancosSql);
    p.ResultField = 2;
    p.WordSearch = true;
    const text::Variant v = p.Open();
    if (v.isNull()) return;
    if (!titulo().inEditMode()) titulo().edit();
    titulo().fieldByName("CODIGO_BANCO").setValue(v);
    DBEdit10Exit(DBEdit10);
}

void TF_Titulo_Pagar_Detalhe::DBEdit10Exit(QObject*) {
    db::Query& t = titulo();
    const db::Field& banco = t.fieldByName("CODIGO_BANCO");
    if (vazio(banco) || !t.inEditMode()) return;
    // A code without a bank is not refused; the null answer replaces the name, so the previous
    // bank's name does not stay beside the new code.
    t.fieldByName("NOME_BANCO").setValue(BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", banco.value()));
}

void TF_Titulo_Pagar_Detalhe::b_indiceClick(QObject*) {
    foca(DBEdit4);
    TF_PesquisaGlobal& p = PesquisaGlobal();
    p.Query.close();
    p.Query.setDatabase(DataBase());
    p.Query.setSql(kIndicesSql);
    p.ResultField = 2;
    p.WordSearch = false;
    const text::Variant v = p.Open();
    if (v.isNull()) return;
    if (!titulo().inEditMode()) titulo().edit();
    titulo().fieldByName("CODIGO_INDICE").setValue(v);
    DBEdit4Exit(DBEdit4);
}

void TF_Titulo_Pagar_Detalhe::DBEdit4Exit(QObject*) {
    db::Query& t = titulo();
    const db::Field& moeda = t.fieldByName("CODIGO_INDICE");
    if (t.inEditMode()) {
        if (!vazio(moeda)) {
            t.fieldByName("DESCRICAO_INDICE")
                .setValue(BuscaValor("KORVA_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE", moeda.value()));
        } else {
            // Only a warning: the leave goes on.
            ui::MessageDlg(QStringLiteral("Moeda Inválida"), ui::MsgType::Warning, ui::Buttons::Ok);
            foca(DBEdit4);
        }
        // The four amounts take over the display format VALOR has at this moment, so they show the
        // same decimals as the title's value.
        const std::string formato = t.fieldByName("VALOR").displayFormat();
        for (const char* c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
            t.fieldByName(c).setDisplayFormat(formato);
    }
    // Codes are compared as text. The day's rate is for a currency that is neither of the two
    // configured ones: with 1 as the national and 2 as the first foreign currency, code 3 shows
    // it, while 1, 2 and an empty code hide it.
    const std::string codigo = moeda.asString();
    const bool cotacaoDia = !codigo.empty() && codigo != text::toText(LeConfiguracao("MOEDA_NACIONAL")) &&
                            codigo != text::toText(LeConfiguracao("MOEDA_ESTRANGEIRA1"));
    // A title merely shown does not have its rate rewritten, but the labels and panels below are
    // still set for its currency.
    if (cotacaoDia && t.inEditMode())
        t.fieldByName("COTACAO_DIA")
            .setValue(
                AbreConsulta(kCotacaoDiaSql, {{"CODIGO_INDICE", moeda.value()}})->fieldByName("COTACAO_DIA").value());
    Label45->setVisible(cotacaoDia);
    DBText28->setVisible(cotacaoDia);
    HabilitaFechamentoCambio();
    AjustaPaineisDaMoedaDoTitulo();
}

// ------------------------------------------------------------------ number and dates

void TF_Titulo_Pagar_Detalhe::DBEdit1Exit(QObject*) {
    db::Query& t = titulo();
    db::Field& numero = t.fieldByName("NUMERO_TITULO");
    if (numero.isNull()) return;
    const std::string gravado = campos::numeroTitulo(numero.asString());
    // Comparing first keeps a title that is just being looked at out of edit mode when its number
    // is already in the form the rule gives.
    if (gravado == numero.asString()) return;
    if (!t.inEditMode()) t.edit();
    numero.setAsString(gravado);
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit2Exit(QObject*) {
    db::Query& t = titulo();
    // Proposes the original due date as the due date. With an original of 10/05 and an empty due
    // date, the latter becomes 10/05; a due date already filled is kept, and nothing is proposed
    // while its field cannot take the focus.
    if (!ui::CanFocus(DBDateEdit3) || !t.fieldByName("DATA_VENCIMENTO").isNull()) return;
    const db::Field& original = t.fieldByName("DATA_VENCIMENTO_ORIGINAL");
    if (original.isNull() || !t.inEditMode()) return;
    t.fieldByName("DATA_VENCIMENTO").setValue(original.value());
}

// Returns true when the discount date was later than the due date and has been emptied, for
// example a discount on 15/05 for a title due on 10/05. The user is told, the title is put in edit
// mode if needed, and the focus goes to the discount date.
bool TF_Titulo_Pagar_Detalhe::verificaDataDesconto() {
    db::Query& t = titulo();
    if (!campos::descontoDepoisDoVencimento(t.fieldByName("DATA_VENCIMENTO").value(),
                                            t.fieldByName("DATA_DESCONTO").value()))
        return false;
    ui::MessageDlg(QString::fromUtf8(campos::kDescontoAposVencimento), ui::MsgType::Information, ui::Buttons::Ok);
    if (!t.inEditMode()) t.edit();
    t.fieldByName("DATA_DESCONTO").clear();
    foca(DBDateEdit4);
    return true;
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit(QObject*) {
    // A missing due date holds the user in the field, whether or not the title is being edited. It
    // is tested first because the discount check below compares against it.
    if (titulo().fieldByName("DATA_VENCIMENTO").isNull()) {
        ui::MessageDlg(QStringLiteral("Atenção! Informe a data de vencimento! "), ui::MsgType::Information,
                       ui::Buttons::Ok);
        foca(DBDateEdit3);
        db::silentAbort();
    }
    // A later discount date goes; the leave goes on.
    verificaDataDesconto();
}

// ------------------------------------------------------------------ money

void TF_Titulo_Pagar_Detalhe::saidaValor(int qual) {
    db::Query& t = titulo();
    // The amounts are copied into a plain row, the rule decides on that copy, and the answer is
    // applied in a fixed order: columns, then controls, then focus, then the discount date, and
    // last the net value.
    campos::Linha linha;
    for (const char* c : kColunasValor) linha[c] = t.fieldByName(c).value();
    const campos::Saida s = campos::saida(static_cast<campos::Campo>(qual), linha, t.inEditMode());
    for (const auto& [coluna, valor] : s.alteracoes) escreve(t.fieldByName(coluna), valor);
    // Both flags are optional. One without a value means the rule has nothing to say about that
    // control, which then keeps its state; it does not mean disabled.
    if (s.dataDescontoHabilitada) DBDateEdit4->SetEnabled(*s.dataDescontoHabilitada);
    if (s.tipoDescontoHabilitado) {
        DBComboBox1->SetEnabled(*s.tipoDescontoHabilitado);
        DBComboBox1->SetColor(*s.tipoDescontoHabilitado ? ui::clWhite : ui::clMenu);
    }
    // The rule names the next field by its object name, so renaming a control on the form needs
    // the same change in the rules.
    if (!s.foco.empty()) foca(findChild<QWidget*>(QString::fromStdString(s.foco)));
    // This check may empty DATA_DESCONTO, so it runs before the net value is calculated; the other
    // way round, the net value would still count the refused date.
    if (s.verificaDataDesconto) verificaDataDesconto();
    if (s.recalcula) Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit7Exit(QObject*) {
    // Marks that the value's exit is running. The scope guard takes the mark off on the early
    // return below and also when a step throws or aborts, so the flag cannot stay set.
    saindoDoValor_ = true;
    ui::ScopeExit fim{[this] { saindoDoValor_ = false; }};
    GeraCustoTituloPagar();
    // The percentage rules are replayed as if their fields had been left, so that they are applied
    // again to the value just entered.
    saidaValor(int(campos::Campo::MultaPerc));
    saidaValor(int(campos::Campo::MoraPerc));
    db::Query& t = titulo();
    // From here on the opening amounts are written. A title already stored keeps its total,
    // balance and exchange value.
    if (t.state() != db::DatasetState::Insert) return;
    // Q_CotacaoBeforeOpen binds the title's VALOR_CAMBIO as it is now, and the result is written
    // back to that same column at the end. The query must therefore be opened before that write.
    Q_Cotacao.close();
    Q_Cotacao.open();
    const text::Variant indice = t.fieldByName("CODIGO_INDICE").value();
    const double valor = t.fieldByName("VALOR").isNull() ? 0 : t.fieldByName("VALOR").asFloat();
    const campos::ValorNovo n = campos::valorNovoTitulo(valor, indice, CotacaoIndice(indice));
    t.fieldByName("VALOR_TOTAL").setAsFloat(n.valorTotal);
    t.fieldByName("VALOR_TITULO").setAsFloat(n.valorTitulo);
    t.fieldByName("VALOR_ATUALIZADO").setAsFloat(n.valorAtualizado);
    t.fieldByName("VALOR_ABERTO").setAsFloat(n.valorAberto);
    escreve(t.fieldByName("VALOR_CAMBIO"), Q_Cotacao.fieldByName("VALOR_CAMBIO").value());
    escreve(t.fieldByName("COTACAO_HOJE"), Q_Cotacao.fieldByName("COTACAO_HOJE").value());
}

void TF_Titulo_Pagar_Detalhe::Q_CotacaoBeforeOpen(db::Dataset&) {
    db::Query& t = titulo();
    // A radio group with nothing selected has the index -1; the origin then goes as null, as it
    // does when the selected item has an empty value.
    const QString origem = RG_Origem->itemIndex() >= 0 ? RG_Origem->valueOf(RG_Origem->itemIndex()) : QString();
    Q_Cotacao.paramByName("ORIGEM").setValue(origem.isEmpty() ? text::Variant() : text::Variant(origem.toStdString()));
    Q_Cotacao.paramByName("VALOR").setValue(t.fieldByName("VALOR_CAMBIO").value());
    const db::Field& emissao = t.fieldByName("DATA_EMISSAO");
    // The whole part of the day number is the date, so flooring drops the time: 45000.75 becomes
    // 45000. A title without an issue date passes null.
    Q_Cotacao.paramByName("HOJE").setValue(
        emissao.isNull() ? text::Variant() : text::Variant(text::DateTime{std::floor(emissao.asDateTime().days)}));
    Q_Cotacao.paramByName("CODIGO_INDICE").setValue(t.fieldByName("CODIGO_INDICE").value());
}

void TF_Titulo_Pagar_Detalhe::Q_CotacaoAfterOpen(db::Dataset& ds) {
    // findField returns null for a column the result does not have, and that column is passed over
    // instead of raising an error.
    for (const char* c : {"VALOR_CAMBIO", "COTACAO_HOJE"})
        if (db::Field* f = ds.findField(c)) f->setDisplayFormat(",0.00");
}

void TF_Titulo_Pagar_Detalhe::dbEdtTaxaBoletoExit(QObject*) {
    db::Query& t = titulo();
    const db::Field& taxa = t.fieldByName("TAXA_BOLETO");
    if (t.inEditMode() && !taxa.isNull() && taxa.asFloat() != 0) Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBComboBox1Exit(QObject*) { saidaValor(int(campos::Campo::TipoDesconto)); }

void TF_Titulo_Pagar_Detalhe::Q_ParametrosBeforeOpen(db::Dataset&) {
    // The query may be opened before there is a title; the company is then null, and todasEmpresas
    // decides from that null whether TODAS is 1 or 0.
    const text::Variant empresa = MainTable ? titulo().fieldByName("CODIGO_EMPRESA").value() : text::Variant();
    Q_Parametros.paramByName("CODIGO_EMPRESA").setValue(empresa);
    Q_Parametros.paramByName("TODAS").setAsInteger(campos::todasEmpresas(empresa) ? 1 : 0);
}

// ------------------------------------------------------------------ contract, enrolment, sales order

void TF_Titulo_Pagar_Detalhe::B_ContratoClick(QObject*) {
    foca(DBEdit18);
    // The supplier is bound as the title has it now. Without one, the list shrinks to the
    // contracts that name no supplier. The contract number is the second column, hence result
    // column 2.
    const text::Variant v = PesquisaGlobal5().Open(
        kContratosSql, {{"FORNECEDOR", titulo().fieldByName("CODIGO_FORNECEDOR").value()}}, 2, "", pgWordSearch, 1, 1);
    if (v.isNull()) return;
    if (!titulo().inEditMode()) titulo().edit();
    titulo().fieldByName("ID_CONTRATO").setValue(v);
}

void TF_Titulo_Pagar_Detalhe::DBEdit18Exit(QObject*) {
    db::Query& t = titulo();
    const db::Field& contrato = t.fieldByName("ID_CONTRATO");
    // The rule decides from the origin and the contract's text whether there is anything to
    // verify; if not, the leave goes on without a query.
    if (!campos::verificaContrato(t.fieldByName("ORIGEM").asString(), contrato.asString())) return;
    auto q = AbreConsulta(kContratoDoFornecedorSql, {{"ID_CONTRATO", contrato.value()},
                                                     {"FORNECEDOR", t.fieldByName("CODIGO_FORNECEDOR").value()}});
    if (q->fieldByName("QTDE").asFloat() > 0) return;
    ui::MessageDlg(QStringLiteral("Este contrato não pertence a este fornecedor !"), ui::MsgType::Warning,
                   ui::Buttons::Ok);
    foca(DBEdit18);
    db::silentAbort();
}

void TF_Titulo_Pagar_Detalhe::b_MatriculaClick(QObject*) {
    foca(dbdtDocumento);
    // The enrolment number is the first column, and it is stored as text because it goes into
    // DOCUMENTO. The field has no exit, so nothing further is checked or filled.
    const text::Variant v = PesquisaGlobal5().Open(
        kMatriculasSql, {{"EMPRESA", titulo().fieldByName("CODIGO_EMPRESA").value()}}, 1, "", pgWordSearch, 1, 1);
    if (v.isNull()) return;
    if (!titulo().inEditMode()) titulo().edit();
    titulo().fieldByName("DOCUMENTO").setAsString(v.toString());
}

void TF_Titulo_Pagar_Detalhe::edtOrdemExpExit(QObject*) {
    // Works on the typed text, not on the title's field: " 123 " is looked up as 123, while "12A"
    // or an empty text skips the lookup and leaves the description null.
    const std::string digitado = edtOrdemExp->text().trimmed().toStdString();
    text::Variant descricao;
    // Only a number can name an order.
    if (!digitado.empty() && digitado.find_first_not_of("0123456789") == std::string::npos)
        descricao = BuscaValor("KORVA_VEN.ORDEM_VENDA", "DESCRICAO", "ID_ORDEM_VENDA", digitado);
    // The label is rewritten in each case, so the description of an earlier order does not stay
    // beside another number.
    lblOrdemVendaMostra(text::toText(descricao));
}

void TF_Titulo_Pagar_Detalhe::btnOrdemVendaClick(QObject*) {
    foca(edtOrdemExp);
    const text::Variant v = PesquisaGlobal5().Open(kOrdensVendaSql, 2, "", pgWordSearch, 1, 1);
    if (v.isNull()) return;
    if (!titulo().inEditMode()) titulo().edit();
    titulo().fieldByName("ID_ORDEM_VENDA").setValue(v);
    edtOrdemExpExit(edtOrdemExp);
}

void TF_Titulo_Pagar_Detalhe::lblOrdemVendaMostra(const std::string& descricao) {
    lblOrdemVenda->setText(QString::fromStdString(descricao));
}

// ------------------------------------------------------------------ modality rows

void TF_Titulo_Pagar_Detalhe::DBGrid3DblClick(QObject*) {
    // Goes through the button, so a double click does what the button does and is refused while
    // the button is disabled.
    if (SpeedButton2->isEnabled()) SpeedButton2->Click();
}
