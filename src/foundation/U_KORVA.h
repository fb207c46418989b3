#pragma once
// The routines every screen calls for small database questions and text handling. Each database
// routine runs one statement on a query of its own on "Data_Base" and releases it before it
// returns (also on error); only AbreConsulta hands its query to the caller, and BuscaRegistro its
// parameter list. Database errors reach the caller unchanged unless a routine says otherwise.
//
// Texts are UTF-8. Routines that put table or column names into a statement check them first
// against the database's dictionary (ALL_TAB_COLUMNS) and refuse any other text.
#include "platform/db/params.h"
#include "platform/db/query.h"
#include "platform/text/variant.h"

#include <QImage>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// ---- the host's session hand-off ------------------------------------------------------------------

// The host's session rows ("*BDE*" names, in N_VALUE order) as "NAME=VALUE" lines, the marker
// removed from the names; the rows read are deleted (no commit here).
std::string LeParametrosSessao();

// ---- database routines ------------------------------------------------------------------------------

// "<Todas>" for 0 or less (no query); else the company's name in upper case, "" when none.
std::string NomeEmpresa(double codigoEmpresa);
// The current company's logo; a null image when there is none or it cannot be read.
QImage LogotipoEmpresa();
std::string UsuarioBanco();
std::int64_t CodigoUsuarioBanco();

// Values bound by name to the ":name" parameters of an extra condition.
using Vinculos = std::vector<std::pair<std::string, text::Variant>>;

// SELECT column FROM table WHERE keyColumn = :1 [AND (condition)]: the first column of the first
// row, null when there is none. The table may be a list ("KORVA_FIN.BANCO B, KORVA_MAT.FORNECEDOR
// F"), the column a column (qualified or not, with an alias) or COUNT(1), the key column a
// column. The condition is put in as given: it must be constant text. A condition that carries
// values takes them as bound parameters (the second form).
text::Variant BuscaValor(std::string_view tabela, std::string_view campo, std::string_view campoChave,
                         const text::Variant& valorChave, std::string_view condicao = {});
text::Variant BuscaValor(std::string_view tabela, std::string_view campo, std::string_view campoChave,
                         const text::Variant& valorChave, std::string_view condicao, const Vinculos& vinculos);

// The same statement with a column list: one parameter per column of the first row (named as the
// column, typed as its field, the value as text, "" for null); nullptr when there is no row.
std::unique_ptr<db::Params> BuscaRegistro(std::string_view tabela, std::string_view campos, std::string_view campoChave,
                                          const text::Variant& valorChave, std::string_view condicao = {});
std::unique_ptr<db::Params> BuscaRegistro(std::string_view tabela, std::string_view campos, std::string_view campoChave,
                                          const text::Variant& valorChave, std::string_view condicao,
                                          const Vinculos& vinculos);

// A column of KORVA.CONFIG_KORVA (its one row); null when the table is empty.
text::Variant LeConfiguracao(std::string_view coluna);
// The session's current company, 0 when the package gives null.
std::int64_t EmpresaAtual();
// The next value of a sequence; any failure raises "Sequence NAME não existe!".
std::int64_t ProximoValorSequencia(std::string_view sequencia);
// The server's date and time.
text::DateTime DataHoraServidor();

void LimpaClausulaIn(std::int64_t chave);
// Numbers go to NUMERO, dates to DATA, texts to CARACTER; null, boolean and blobs raise
// "Tipo de dado inválido!" before anything runs.
void InsereClausulaIn(std::int64_t chave, const text::Variant& valor);

// A new query on "Data_Base" with this SQL, opened. `consulta` holds it before it opens, so the
// caller owns it also when opening fails.
db::Query& AbreConsulta(std::unique_ptr<db::Query>& consulta, std::string_view sql);
// A new query on "Data_Base" with this SQL and these values bound to its parameters, opened.
std::unique_ptr<db::Query> AbreConsulta(std::string_view sql, const Vinculos& vinculos);

// KORVA_VEN.ENTIDADE.ATIVA of the entity; 0 when there is none or the flag is null.
int EntidadeAtiva(double idEntidade);
// Whether the due-date change of a payable is released (the package's answer).
int ConsultaLiberacaoVencimento(double codigoEmpresa, double codigoFornecedor, const std::string& numeroTitulo,
                                const std::string& usuarioLiberado, text::DateTime dataVencimento);

// ---- text and query routines ------------------------------------------------------------------------

// Every occurrence replaced, left to right, never rescanning a replacement; empty search: unchanged.
std::string SubstituiTexto(std::string_view texto, std::string_view procura, std::string_view troca);
void SubstituiNoSQL(db::Query& consulta, std::string_view procura, std::string_view troca);
// Lines trimmed, each followed by one blank, the whole trimmed.
std::string TextoEmUmaLinha(std::string_view texto);
// Switches the named optional blocks of the query's SQL on or off (see the .cpp).
void AtivaBlocosSQL(db::Query& consulta, const std::vector<std::string>& blocos, bool ativar);
void AtivaBlocosSQL(text::StringList& sql, const std::vector<std::string>& blocos, bool ativar);

// The workstation: the remote-desktop client's name when it looks like one, else the computer's.
std::string NomeEstacao();
std::string NomeEstacao(std::string_view clientName, std::string_view computador);
// The user's private temporary folder with its trailing separator: "korva-<uid>" inside the
// system's temporary folder (TMPDIR), created with mode 0700; an own folder with wider
// permissions is narrowed to 0700. Throws std::runtime_error, writing nothing, when the name
// is a symbolic link, not a folder, or another user's folder.
std::string DiretorioTemporario();

// Whether the current row holds a change not yet saved (false without a query or current row).
bool RegistroAlterado(const db::Dataset* consulta);
text::Variant EscolheValor(const text::Variant& condicao, const text::Variant& seVerdadeiro,
                           const text::Variant& seFalso);

// ---- edit and view modes of a screen's controls -----------------------------------------------------

// The routines decide by the class name each control stands for (ui/classes.h): some by the
// exact class, some by "is a"; what they do to each class is listed at each routine.
class QWidget;

// Enables or disables every control below the container: edits (plain and data-aware) become
// read-only instead of disabled; other edits (memos, date edits), buttons, choices and the grid
// suite's editors and grids are enabled or disabled. Containers are recursed into.
void HabilitaControles(QWidget* container, bool habilita);
// What HabilitaControles switches below the container, in its order: each control with the
// property it changes (read-only for the edits, enabled for the others).
struct AlvoHabilitacao {
    QWidget* controle;
    bool somenteLeitura;
};
std::vector<AlvoHabilitacao> AlvosHabilitaControles(QWidget* container);

// Switches the editors below the container between the edit look and the view look, and enables
// or disables its buttons and choices. A container with more than one control is recursed into;
// one with a single control is taken as that one control (an editor with its inner edit).
void ModoEdicaoControles(QWidget* container, bool edicao);

// Switches one editor between the edit look (enabled, writable, tab stop, white) and the view
// look (read-only, menu colour; never disabled). Only the exact classes it knows change.
void ModoEdicaoControle(QWidget* control, bool edicao);
// The same as ModoEdicaoControle.
void AlteraModoEdicao(QWidget* control, bool edicao);

// Activates the tab pages that hold the control, outermost first, then focuses it when it can
// take the focus. A control on a page whose tab is hidden is left alone, its page too.
void FocaControle(QWidget* control);
// True when every tab page that holds the control has its tab shown.
bool AbasVisiveis(QWidget* control);
