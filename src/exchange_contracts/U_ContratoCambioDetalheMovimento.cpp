/*
 * Edits one movement row of an exchange contract in a small form: account, bank history,
 * commitment or ledger account, date and value. The constructor builds the controls on a data
 * source that gets its dataset when the form is shown, and ties each code field to a search button
 * and an exit handler. A chosen or typed code ends in that exit handler, which looks up the
 * description and writes it into the row. Contract data comes through the callbacks in Contrato,
 * read afresh at each use. Before a post, the row and the contract are gathered into a
 * despesa::Movimento, and a refusal from its rules stops the post.
 */
#include "U_ContratoCambioDetalheMovimento.h"

#include <QGridLayout>
#include <memory>
#include <utility>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "contrato_regras.h"
#include "despesa_regras.h"
#include "forms/C_PesquisaGlobal5.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

namespace {

namespace despesa = exchange_contracts::despesa;
namespace regras = exchange_contracts::regras;

// The row's account among the active accounts of the contract's company (:EMPRESA).
const char* const kContaAtivaSql =
    "SELECT CC.SEQUENCIAL_CONTA_CORRENTE, CC.CODIGO_INDICE, I.CIFRA\n"
    "  FROM KORVA_FIN.CONTA_CORRENTE CC JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = CC.CODIGO_INDICE\n"
    " WHERE CC.NUMERO_CONTA = :NUMERO_CONTA AND CC.CODIGO_EMPRESA = :EMPRESA AND CC.ATIVA = 'S'";

// The same account active or not: what the account field shows while it is typed.
const char* const kContaSql =
    "SELECT CC.NOME, I.CIFRA\n"
    "  FROM KORVA_FIN.CONTA_CORRENTE CC JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = CC.CODIGO_INDICE\n"
    " WHERE CC.NUMERO_CONTA = :NUMERO_CONTA AND CC.CODIGO_EMPRESA = :EMPRESA";

// The left join keeps a history that has no species: it comes back with a null TIPO, so its
// description can still be shown in bank-movement mode, while in expense mode it does not count as
// 'D'.
const char* const kHistoricoSql =
    "SELECT H.DESCRICAO, E.TIPO FROM KORVA_FIN.HISTORICO_BANCARIO H\n"
    "  LEFT JOIN KORVA_FIN.ESPECIE_MOVIMENTO E ON E.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO\n"
    " WHERE H.CODIGO_HISTORICO_BANCARIO = :CODIGO";

using Vinculo = std::pair<const char*, text::Variant>;

// Gives back the query already open and owned by the caller, so its fields can be read for as long
// as the pointer lives. Each name in vinculos must be a parameter of the SQL, written without the
// colon.
std::unique_ptr<db::Query> consulta(std::string_view sql, std::initializer_list<Vinculo> vinculos) {
    auto q = std::make_unique<db::Query>(DataBase());
    q->setSql(sql);
    for (const auto& [nome, valor] : vinculos) q->paramByName(nome).setValue(valor);
    q->open();
    return q;
}

// Operators of the generation-5 search, by position.
constexpr int kContendo = 3;

// In the calls below, coluna is the position, from 1, of the code column whose value goes back
// into the row, and campo that of the name or description. The account search passes 1 and 2
// because its number comes first; the others pass 2 and 1. Reordering a SELECT list means changing
// these numbers too.
text::Variant pesquisa5(const std::string& sql, int coluna, const std::string& ordem, int campo,
                        const pesquisa::Vinculos& vinculos = {}) {
    return PesquisaGlobal5().Open(sql, vinculos, coluna, ordem, pgWordSearch, kContendo, campo);
}

// A flag of a row read by BuscaRegistro: empty (null) is not 0.
bool ligado(const db::Params& p, std::string_view nome) {
    // Emptiness is tested before the number, so a null flag counts as on: empty gives true, 1
    // gives true, and only 0 gives false.
    const db::Param& v = p.byName(nome);
    return v.asString().empty() || v.asInteger() != 0;
}

}  // namespace

TF_ContratoCambioDetalheMovimento::TF_ContratoCambioDetalheMovimento(QObject* owner, ContratoDoMovimento contrato)
    : TF_DetailGrid5(owner, "TF_ContratoCambioDetalheMovimento"), Contrato(std::move(contrato)) {
    setObjectName("F_ContratoCambioDetalheMovimento");
    setWindowTitle("Contrato Câmbio - Detalhes Despesa Financeira");
    resize(620, 240);

    // Created before the grid is filled because the field controls are bound to it there. It has
    // no dataset until FormShow.
    DS_MovimentoContrato = new ui::DataSource(this, "DS_MovimentoContrato");
    using ui::grid_table::fill;
    using ui::grid_table::Kind;
    auto* g = new QGridLayout;
    // Each entry gives the kind, the object name, the caption or field name, then row and column.
    // The last item is the member that receives the control, so none of these members may be used
    // before this call.
    fill(*g, this, DS_MovimentoContrato,
         {
             {Kind::Label, "Label1", "Conta Corrente", 0, 0},
             {Kind::Edit, "DBEdit1", "NUMERO_CONTA", 0, 1, 1, DBEdit1},
             {Kind::Button, "b_PesquisaConta", "", 0, 2, 1, b_PesquisaConta},
             {Kind::Shown, "DBEditNOME_CONTA_CORRENTE", "NOME_CONTA_CORRENTE", 0, 3, 1, DBEditNOME_CONTA_CORRENTE},
             {Kind::Label, "Label2", "Histórico", 1, 0},
             {Kind::Edit, "DBEdit2", "CODIGO_HISTORICO", 1, 1, 1, DBEdit2},
             {Kind::Button, "b_PesquisaHistorico", "", 1, 2, 1, b_PesquisaHistorico},
             {Kind::Shown, "DBEditDESCRICAO_HISTORICO", "DESCRICAO_HISTORICO", 1, 3, 1, DBEditDESCRICAO_HISTORICO},
             {Kind::Label, "lbEmpenho", "Empenho", 2, 0, 1, lbEmpenho},
             {Kind::Edit, "DBEdit3", "CODIGO_EMPENHO", 2, 1, 1, DBEdit3},
             {Kind::Button, "b_PesquisaEmpenho", "", 2, 2, 1, b_PesquisaEmpenho},
             {Kind::Shown, "DBEditDESCRICAO_EMPENHO", "DESCRICAO_EMPENHO", 2, 3, 1, DBEditDESCRICAO_EMPENHO},
             {Kind::Label, "Label4", "Data", 3, 0},
             {Kind::DateEdit, "DBEdit4", "DATA", 3, 1, 1, DBEdit4},
             {Kind::Label, "LabelValor", "Valor", 4, 0, 1, LabelValor},
             {Kind::NumEdit, "DBEdit5", "VALOR", 4, 1, 1, DBEdit5},
         });
    ui::grid_table::spaced(*g);
    // Spare width goes to the descriptions in column 3, and spare height to the empty row 5, which
    // keeps rows 0 to 4 together at the top.
    g->setColumnStretch(3, 1);
    g->setRowStretch(5, 1);
    // The base's layout has no spacing of its own: a caption keeps its distance from its field.
    g->setHorizontalSpacing(6);
    ClientLayout->addLayout(g, 1);

    using T = TF_ContratoCambioDetalheMovimento;
    // Must come after the grid is filled: the button and edit pointers are passed by value, so
    // they have to point to the finished controls by now.
    ligaBusca(b_PesquisaConta, DBEdit1, "NUMERO_CONTA", &T::PesquisaConta, &T::DBEdit1Exit);
    ligaBusca(b_PesquisaHistorico, DBEdit2, "CODIGO_HISTORICO", &T::PesquisaHistorico, &T::DBEdit2Exit);
    ligaBusca(b_PesquisaEmpenho, DBEdit3, "CODIGO_EMPENHO", &T::PesquisaEmpenho, &T::DBEdit3Exit);
}

TF_ContratoCambioDetalheMovimento::~TF_ContratoCambioDetalheMovimento() = default;

void TF_ContratoCambioDetalheMovimento::FormCreate() {
    TF_DetailGrid5::FormCreate();
    FirstTabField = DBEdit1;
}

// ------------------------------------------------------------------ row access

db::Field& TF_ContratoCambioDetalheMovimento::campo(std::string_view name) const {
    // Falls back to MainTable while the data source has no dataset, as before the first FormShow.
    // emEdicao makes the same choice, so the row tested for edit mode is the row written to.
    db::Dataset* ds = DS_MovimentoContrato->dataset() ? DS_MovimentoContrato->dataset() : MainTable;
    if (!ds) throw db::DatasetError("A despesa não está aberta");
    return ds->fieldByName(name);
}

// Asks for the row on every call instead of keeping a pointer, so a contract dataset replaced
// meanwhile is not read through an old one. An unset callback and a null row end in the same
// error.
db::Field& TF_ContratoCambioDetalheMovimento::contrato(std::string_view name) const {
    db::Dataset* c = Contrato.linha ? Contrato.linha() : nullptr;
    if (!c) throw db::DatasetError("O contrato não está aberto");
    return c->fieldByName(name);
}

// Without the callback the answer is 0, which the callers treat as the chart not being unified.
int TF_ContratoCambioDetalheMovimento::planoContasUnificado() const {
    return Contrato.planoContasUnificado ? Contrato.planoContasUnificado() : 0;
}

bool TF_ContratoCambioDetalheMovimento::emEdicao() const {
    db::Dataset* ds = DS_MovimentoContrato->dataset() ? DS_MovimentoContrato->dataset() : MainTable;
    return ds && ds->inEditMode();
}

// ------------------------------------------------------------------ showing

void TF_ContratoCambioDetalheMovimento::FormShow(QObject* sender) {
    // Attached before the base's FormShow and before the value label is set, as that label reads
    // the currency symbol from this row.
    DS_MovimentoContrato->setDataset(MainTable);
    TF_DetailGrid5::FormShow(sender);

    // Set at each showing because the setting comes from the contract, not from the form.
    lbEmpenho->setText(planoContasUnificado() == 1 ? "Conta Contábil" : "Empenho");
    atribuiLabelValor();
    // A stored row keeps its account and date.
    const bool alterando = MainTable && MainTable->state() == db::DatasetState::Edit;
    // Only the Edit state locks these controls; a row being inserted leaves account and date open.
    DBEdit1->SetReadOnly(alterando);
    DBEdit1->SetColor(alterando ? ui::clMenu : ui::clWhite);
    // The button is disabled along with the edit because a choice from the search is written
    // straight to the field, and a read-only edit would not stop it.
    b_PesquisaConta->SetEnabled(!alterando);
    DBEdit4->SetEnabled(!alterando);
    DBEdit4->SetColor(alterando ? ui::clMenu : ui::clWhite);
}

// Must be called again whenever CIFRA_MOEDA_CONTA changes. A symbol of "US$" gives "Valor (US$)";
// an empty or blank one gives plain "Valor".
void TF_ContratoCambioDetalheMovimento::atribuiLabelValor() {
    const QString cifra = QString::fromStdString(campo("CIFRA_MOEDA_CONTA").asString());
    LabelValor->setText(cifra.trimmed().isEmpty() ? QString("Valor") : "Valor (" + cifra + ")");
}

// ------------------------------------------------------------------ lookups

void TF_ContratoCambioDetalheMovimento::ligaBusca(ui::SpeedButton* botao, ui::DBEdit* codigo, const char* field,
                                                  text::Variant (TF_ContratoCambioDetalheMovimento::*pesquisa)(),
                                                  void (TF_ContratoCambioDetalheMovimento::*saida)(QObject*)) {
    // The lambdas outlive this call, so they copy the pointers instead of referring to the
    // parameters. field is copied as a bare pointer too and must stay valid as long as the form:
    // pass a string literal.
    ui::bindCodeSearch(
        *codigo, *botao, [=, this] { return (this->*pesquisa)(); },
        [=, this](const text::Variant& v) {
            // A choice made while the row is not being edited is dropped.
            if (!emEdicao()) return;
            // The code is stored first because the exit handler takes it from the row, not from
            // the control.
            campo(field).setValue(v);
            (this->*saida)(codigo);
        },
        [=, this](QObject* sender) { (this->*saida)(sender); });
}

// Offers only active accounts of the contract's company, so the contract row must be open.
text::Variant TF_ContratoCambioDetalheMovimento::PesquisaConta() {
    return pesquisa5(
        "SELECT /*PRG #8384*/ C.NUMERO_CONTA \"Número Conta\", C.NOME \"Nome\", A.NOME \"Agência\"\n"
        "  FROM KORVA_FIN.CONTA_CORRENTE C JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
        " WHERE C.ATIVA = 'S' AND C.CODIGO_EMPRESA = :EMPRESA",
        1, "Número Conta", 2, {{"EMPRESA", contrato("CODIGO_EMPRESA").value()}});
}

// Uses the query without the active filter, so an inactive account still shows its name and symbol
// here and is only caught by the check before posting. An unknown number empties both fields, so
// nothing of the previous account stays on screen. The account's key is not set here but in
// Q_MovimentoContratoBeforePost.
void TF_ContratoCambioDetalheMovimento::DBEdit1Exit(QObject*) {
    if (!emEdicao()) return;
    auto q = consulta(
        kContaSql, {{"NUMERO_CONTA", campo("NUMERO_CONTA").value()}, {"EMPRESA", contrato("CODIGO_EMPRESA").value()}});
    const bool achou = !q->isEmpty();
    campo("NOME_CONTA_CORRENTE").setValue(achou ? q->fieldByName("NOME").value() : text::Variant());
    campo("CIFRA_MOEDA_CONTA").setValue(achou ? q->fieldByName("CIFRA").value() : text::Variant());
    atribuiLabelValor();
}

text::Variant TF_ContratoCambioDetalheMovimento::PesquisaHistorico() {
    std::string sql =
        "SELECT H.DESCRICAO \"Descrição\", H.CODIGO_HISTORICO_BANCARIO \"Código\" FROM KORVA_FIN.HISTORICO_BANCARIO H";
    // In expense mode the IN condition also leaves out histories without a species, matching what
    // DBEdit2Exit accepts.
    if (vDespesasFinanceiras)
        sql +=
            "\n WHERE H.CODIGO_ESPECIE_MOVIMENTO IN (SELECT E.CODIGO_ESPECIE_MOVIMENTO FROM "
            "KORVA_FIN.ESPECIE_MOVIMENTO E"
            " WHERE E.TIPO = 'D')";
    return pesquisa5(sql, 2, "Descrição", 1);
}

void TF_ContratoCambioDetalheMovimento::DBEdit2Exit(QObject*) {
    if (!emEdicao()) return;
    auto q = consulta(kHistoricoSql, {{"CODIGO", campo("CODIGO_HISTORICO").value()}});
    const bool achou = !q->isEmpty();
    // An unknown code is not refused at this point: it only empties the description, and its
    // existence is checked before posting.
    if (vDespesasFinanceiras && achou && q->fieldByName("TIPO").asString() != "D") {
        ui::MessageBox("Histórico bancário não permitido! Informe históricos com Espécie Débito.", "Atenção",
                       ui::MsgType::Warning, ui::Buttons::Ok);
        campo("CODIGO_HISTORICO").clear();
        campo("DESCRICAO_HISTORICO").clear();
        // The handler counts on this call not returning; otherwise the line below would put the
        // refused history's description back.
        db::silentAbort();
    }
    campo("DESCRICAO_HISTORICO").setValue(achou ? q->fieldByName("DESCRICAO").value() : text::Variant());
}

text::Variant TF_ContratoCambioDetalheMovimento::PesquisaEmpenho() {
    std::string sql =
        "SELECT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código\" FROM KORVA_GER.EMPENHO E\n"
        " WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1";
    pesquisa::Vinculos vinculos;
    // With the unified chart a code is a ledger account of the company that takes postings.
    if (planoContasUnificado() == 1) {
        sql += "\n   AND E.CODIGO_EMPENHO IN (SELECT C2.CONTA FROM KORVA_FIS.CONTA_CONTABIL C2 WHERE " +
               regras::sqlEmpresaOuMatriz("C2") +
               " AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C2.CODIGO_CONTA_CONTABIL) = 0)";
        // Bound only in this branch, together with the condition that needs the company; the plain
        // search has no such parameter.
        vinculos.emplace_back("EMPRESA", contrato("CODIGO_EMPRESA").value());
    }
    return pesquisa5(sql, 2, "Descrição", 1, vinculos);
}

// Shows the description whatever the record's ATIVO and TIPO_EMPENHO_FINANCEIRO flags say; those
// are read before posting.
void TF_ContratoCambioDetalheMovimento::DBEdit3Exit(QObject*) {
    if (!emEdicao()) return;
    campo("DESCRICAO_EMPENHO")
        .setValue(BuscaValor("KORVA_GER.EMPENHO", "Descricao", "CODIGO_EMPENHO", campo("CODIGO_EMPENHO").value()));
}

// ------------------------------------------------------------------ checks before posting

void TF_ContratoCambioDetalheMovimento::Q_MovimentoContratoBeforePost(db::Dataset& ds) {
    auto f = [&](std::string_view name) -> db::Field& { return ds.fieldByName(name); };
    // Keeps an empty number apart from a typed 0, so the rules can tell a missing value from zero.
    auto numero = [](const db::Field& c) { return c.isNull() ? std::nullopt : std::optional<double>(c.asFloat()); };

    // Holds plain values next to callbacks that query only when the rules call them. The callbacks
    // refer to ds and to locals of this method, so m must not be kept beyond it.
    despesa::Movimento m;
    // The account read also gives the row its key and its currency symbol.
    m.moedaDaConta = [&]() -> std::optional<std::int64_t> {
        auto q = consulta(kContaAtivaSql, {{"NUMERO_CONTA", f("NUMERO_CONTA").value()},
                                           {"EMPRESA", contrato("CODIGO_EMPRESA").value()}});
        const bool achou = !q->isEmpty();
        // Checking the account also writes to the row about to be posted. When no active account
        // matches, key and symbol are emptied, so the key of an earlier account cannot remain
        // beside a new number.
        f("SEQUENCIAL_CONTA_CORRENTE")
            .setValue(achou ? q->fieldByName("SEQUENCIAL_CONTA_CORRENTE").value() : text::Variant());
        f("CIFRA_MOEDA_CONTA").setValue(achou ? q->fieldByName("CIFRA").value() : text::Variant());
        if (!achou) return std::nullopt;
        return q->fieldByName("CODIGO_INDICE").asInteger();
    };
    m.historicoExiste = [&] {
        // Counting gives 0 for an unknown code, so the test needs no separate case for a missing
        // record.
        return BuscaValor("KORVA_FIN.HISTORICO_BANCARIO", "COUNT(1)", "CODIGO_HISTORICO_BANCARIO",
                          f("CODIGO_HISTORICO").value())
                   .toInt64() > 0;
    };
    m.empenho = [&]() -> std::optional<despesa::Empenho> {
        auto r = BuscaRegistro("KORVA_GER.EMPENHO", "ATIVO, TIPO_EMPENHO_FINANCEIRO, DESCRICAO", "CODIGO_EMPENHO",
                               f("CODIGO_EMPENHO").value());
        if (!r) return std::nullopt;
        return despesa::Empenho{ligado(*r, "ATIVO"), ligado(*r, "TIPO_EMPENHO_FINANCEIRO")};
    };
    m.temData = !f("DATA").isNull();
    m.valor = numero(f("VALOR"));
    // Taken from the row's own TIPO, not from vDespesasFinanceiras, so the rules follow the row
    // whatever mode the editor is in.
    m.despesa = f("TIPO").asString() == "D";
    const db::Field& moeda = contrato("MOEDA");
    // A contract without a currency leaves moedaContrato as it was initialised instead of passing
    // a made-up index.
    if (!moeda.isNull()) m.moedaContrato = moeda.asInteger();
    m.cambio = numero(contrato("VALOR_CAMBIO"));
    m.valorContrato = numero(contrato("VALOR_TOTAL"));
    m.cifraContrato = contrato("CIFRA").asString();
    m.despesasSemEsta = [&] {
        if (!Contrato.despesasSem) throw db::DatasetError("O contrato não está aberto");
        // Leaving out this row's own id keeps its stored value from counting beside the new one in
        // m.valor. With 300 in other expenses and this row changed from 100 to 150, the callback
        // gives 300, not 400.
        return Contrato.despesasSem(f("ID_CONTRATO_CAMBIO_MOVIMENTO").value());
    };
    m.planoContasUnificado = planoContasUnificado();

    // Everything in m has to be set before this call. No refusal means a plain return, and the
    // post goes on.
    const std::optional<despesa::Recusa> recusa = despesa::verificaGravacao(m);
    if (!recusa) return;
    ui::MessageDlg(QString::fromStdString(recusa->mensagem),
                   recusa->caixa == despesa::Caixa::Erro ? ui::MsgType::Error : ui::MsgType::Warning, ui::Buttons::Ok);
    // controle is matched against the object names of the form's child widgets, so renaming a
    // control in the constructor also means changing the name in the rules. An unknown name, or a
    // control that cannot take focus, only skips the focus step.
    if (!recusa->controle.empty())
        if (auto* controle = findChild<QWidget*>(QString::fromStdString(recusa->controle));
            controle && ui::CanFocus(controle))
            ui::guard([controle] { ui::SetFocus(controle); });
    // Comes last, after the message and the focus, and is what keeps the refused row from being
    // posted.
    db::silentAbort();
}
