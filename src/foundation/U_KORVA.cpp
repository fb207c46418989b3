#include "U_KORVA.h"

#include <QDir>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "U_Datamodule_Library.h"
#include "platform/db/errors.h"
#include "platform/text/format.h"
#include "platform/text/trim.h"
#include "platform/ui/classes.h"
#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "platform/ui/widgets.h"

namespace {

std::string upper(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size())).toUpper().toStdString();
}

// ---- names put into statements ----------------------------------------------------------------------
//
// Only the forms the screens use are taken: tables as OWNER.TABLE with an optional alias, columns
// as COLUMN or QUALIFIER.COLUMN with an optional alias, and COUNT(1). Every table must be in the
// dictionary and every column in one of the tables named.

[[noreturn]] void nomeInvalido(std::string_view what) {
    throw db::DatabaseError("Nome inválido na consulta: '" + std::string(what) + "'.");
}

const char* const kIdent = "[A-Za-z_][A-Za-z0-9_$#]*";

// Splits at the commas outside parentheses.
std::vector<std::string> items(std::string_view list) {
    std::vector<std::string> out;
    int depth = 0;
    std::string cur;
    for (char c : list) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

class Dictionary {
public:
    explicit Dictionary(std::string_view tableList) {
        static const std::regex table(std::string("^\\s*(") + kIdent + ")\\.(" + kIdent + ")(?:\\s+(" + kIdent +
                                      "))?\\s*$");
        for (const std::string& item : items(tableList)) {
            std::smatch m;
            if (!std::regex_match(item, m, table)) nomeInvalido(text::trim(item));
            Table t;
            t.name = upper(m[2].str());
            t.alias = m[3].matched ? upper(m[3].str()) : t.name;
            t.columns = columnsOf(upper(m[1].str()), t.name);
            if (t.columns.empty()) nomeInvalido(text::trim(item));
            tables_.push_back(std::move(t));
        }
    }

    // A column, COUNT(1) (when `aggregate`), each with an optional alias (when `alias`).
    void checkColumns(std::string_view list, bool aggregate, bool alias) const {
        static const std::regex column(std::string("^\\s*(?:(COUNT\\s*\\(\\s*[1*]\\s*\\))|(?:(") + kIdent + ")\\.)?(" +
                                           kIdent + "))(?:\\s+(?:AS\\s+)?(" + kIdent + "))?\\s*$",
                                       std::regex::icase);
        for (const std::string& item : items(list)) {
            std::smatch m;
            if (!std::regex_match(item, m, column)) nomeInvalido(text::trim(item));
            if (m[4].matched && !alias) nomeInvalido(text::trim(item));
            if (m[1].matched) {
                if (!aggregate) nomeInvalido(text::trim(item));
                continue;
            }
            if (!known(m[2].matched ? upper(m[2].str()) : std::string(), upper(m[3].str())))
                nomeInvalido(text::trim(item));
        }
    }

private:
    struct Table {
        std::string name, alias;
        std::set<std::string> columns;
    };

    static std::set<std::string> columnsOf(const std::string& owner, const std::string& table) {
        db::Query q(DataBase());
        q.setSql("SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS WHERE OWNER = :dono AND TABLE_NAME = :tabela");
        q.paramByName("dono").setAsString(owner);
        q.paramByName("tabela").setAsString(table);
        q.open();
        std::set<std::string> out;
        for (q.first(); !q.eof(); q.next()) out.insert(upper(q.field(0).asString()));
        return out;
    }

    bool known(const std::string& qualifier, const std::string& column) const {
        for (const Table& t : tables_)
            if ((qualifier.empty() || qualifier == t.alias) && t.columns.count(column)) return true;
        return false;
    }

    std::vector<Table> tables_;
};

// SELECT fields FROM table WHERE key = :1 [AND (condition)], names checked, opened.
void abreBusca(db::Query& q, std::string_view tabela, std::string_view campos, std::string_view campoChave,
               const text::Variant& valorChave, std::string_view condicao, const Vinculos* vinculos) {
    Dictionary dict(tabela);
    dict.checkColumns(campos, true, true);
    dict.checkColumns(campoChave, false, false);
    text::StringList sql;
    sql.add("SELECT " + std::string(campos) + " FROM " + std::string(tabela) + " WHERE " + std::string(campoChave) +
            " = :1");
    if (!condicao.empty()) sql.add("AND (" + std::string(condicao) + ")");
    q.sql() = sql;
    // The key keeps its own type: a number stays a number and a date a date.
    q.paramByName("1").setValue(valorChave);
    if (vinculos)
        for (const auto& [name, value] : *vinculos) q.paramByName(name).setValue(value);
    q.open();
}

text::Variant buscaValor(std::string_view tabela, std::string_view campo, std::string_view campoChave,
                         const text::Variant& valorChave, std::string_view condicao, const Vinculos* vinculos) {
    if (items(campo).size() != 1) nomeInvalido(text::trim(campo));
    db::Query q(DataBase());
    abreBusca(q, tabela, campo, campoChave, valorChave, condicao, vinculos);
    if (q.isEmpty()) return {};
    return q.field(0).value();
}

std::unique_ptr<db::Params> buscaRegistro(std::string_view tabela, std::string_view campos, std::string_view campoChave,
                                          const text::Variant& valorChave, std::string_view condicao,
                                          const Vinculos* vinculos) {
    db::Query q(DataBase());
    abreBusca(q, tabela, campos, campoChave, valorChave, condicao, vinculos);
    if (q.isEmpty()) return nullptr;
    auto out = std::make_unique<db::Params>();
    for (db::Field* f : q.fields())
        out->add(f->name(), f->fieldClass(), text::Variant(f->isNull() ? std::string() : f->asString()));
    return out;
}

}  // namespace

// ---- the host's session hand-off ----------------------------------------------------------------------

std::string LeParametrosSessao() {
    text::StringList lines;
    {
        db::Query q(DataBase());
        q.setSql("select * from korva.korva_session where name like '*BDE*%' order by n_value");
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            std::string name = SubstituiTexto(q.fieldByName("NAME").asString(), "*BDE*", "");
            lines.add(name + "=" + q.fieldByName("C_VALUE").asString());
        }
        q.close();
        q.setSql("delete korva.korva_session where name like '*BDE*%'");
        q.execSql();
    }
    return lines.text();
}

// ---- database routines ------------------------------------------------------------------------------

std::string NomeEmpresa(double codigoEmpresa) {
    if (codigoEmpresa <= 0) return "<Todas>";
    db::Query q(DataBase());
    q.setSql("select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    q.paramByName("empresa").setAsFloat(codigoEmpresa);
    q.open();
    if (q.isEmpty()) return {};
    return upper(q.fieldByName("NOME").asString());
}

QImage LogotipoEmpresa() {
    try {
        db::Query q(DataBase());
        q.sql().add("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA");
        q.sql().add(" WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA");
        q.open();
        if (q.isEmpty() || q.field(0).isNull()) return {};
        text::Blob bytes = q.field(0).asBlob();
        QImage image;
        image.loadFromData(bytes.data(), int(bytes.size()));
        return image;
    } catch (const std::exception&) {
        return {};
    }
}

std::string UsuarioBanco() {
    db::Query q(DataBase());
    q.setSql("SELECT USER FROM DUAL");
    q.open();
    return q.fieldByName("USER").asString();
}

std::int64_t CodigoUsuarioBanco() {
    db::Query q(DataBase());
    q.setSql("SELECT UID CODIGO_USER FROM DUAL");
    q.open();
    return q.fieldByName("CODIGO_USER").asInteger();
}

text::Variant BuscaValor(std::string_view tabela, std::string_view campo, std::string_view campoChave,
                         const text::Variant& valorChave, std::string_view condicao) {
    return buscaValor(tabela, campo, campoChave, valorChave, condicao, nullptr);
}

text::Variant BuscaValor(std::string_view tabela, std::string_view campo, std::string_view campoChave,
                         const text::Variant& valorChave, std::string_view condicao, const Vinculos& vinculos) {
    return buscaValor(tabela, campo, campoChave, valorChave, condicao, &vinculos);
}

std::unique_ptr<db::Params> BuscaRegistro(std::string_view tabela, std::string_view campos, std::string_view campoChave,
                                          const text::Variant& valorChave, std::string_view condicao) {
    return buscaRegistro(tabela, campos, campoChave, valorChave, condicao, nullptr);
}

std::unique_ptr<db::Params> BuscaRegistro(std::string_view tabela, std::string_view campos, std::string_view campoChave,
                                          const text::Variant& valorChave, std::string_view condicao,
                                          const Vinculos& vinculos) {
    return buscaRegistro(tabela, campos, campoChave, valorChave, condicao, &vinculos);
}

text::Variant LeConfiguracao(std::string_view coluna) {
    Dictionary("KORVA.CONFIG_KORVA").checkColumns(coluna, false, false);
    if (items(coluna).size() != 1) nomeInvalido(text::trim(coluna));
    db::Query q(DataBase());
    q.setSql("SELECT " + std::string(coluna) + " FROM KORVA.CONFIG_KORVA");
    q.open();
    if (q.isEmpty()) return {};
    return q.field(0).value();
}

std::int64_t EmpresaAtual() {
    db::Query q(DataBase());
    q.setSql("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual");
    q.open();
    db::Field& f = q.fieldByName("EMPRESA");
    return f.isNull() ? 0 : f.asInteger();
}

std::int64_t ProximoValorSequencia(std::string_view sequencia) {
    const std::string nome(text::trim(sequencia));
    static const std::regex name(std::string("^") + kIdent + "(?:\\." + kIdent + ")?$");
    try {
        // Only a sequence's name goes into the statement.
        if (!std::regex_match(nome, name)) throw std::invalid_argument(nome);
        db::Query q(DataBase());
        q.setSql("SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL");
        q.open();
        return q.fieldByName("SEQUENCIAL").asInteger();
    } catch (const std::exception&) {
        throw db::DatabaseError("Sequence " + nome + " não existe!");
    }
}

text::DateTime DataHoraServidor() {
    db::Query q(DataBase());
    q.setSql("SELECT SYSDATE Data FROM DUAL");
    q.open();
    return q.fieldByName("DATA").asDateTime();
}

void LimpaClausulaIn(std::int64_t chave) {
    db::Query q(DataBase());
    q.setSql("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave");
    q.paramByName("Chave").setAsInteger(chave);
    q.execSql();
}

void InsereClausulaIn(std::int64_t chave, const text::Variant& valor) {
    using T = text::Variant::Type;
    const char* column = nullptr;
    switch (valor.type()) {
    case T::Int:
    case T::Int64:
    case T::Double: column = "NUMERO ) "; break;
    case T::DateTime: column = "DATA )"; break;
    case T::Text: column = "CARACTER ) "; break;
    default: throw std::invalid_argument("Tipo de dado inválido!");
    }
    db::Query q(DataBase());
    q.sql().add("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , ");
    q.sql().add(column);
    q.sql().add("VALUES ( :CHAVE , :DADOS )");
    q.paramByName("CHAVE").setAsInteger(chave);
    // The value goes with its own type, so that the database never reads a date or a decimal
    // back from a text form.
    q.paramByName("DADOS").setValue(valor);
    q.execSql();
}

db::Query& AbreConsulta(std::unique_ptr<db::Query>& consulta, std::string_view sql) {
    consulta = std::make_unique<db::Query>(DataBase());
    consulta->setSql(sql);
    consulta->open();
    return *consulta;
}

std::unique_ptr<db::Query> AbreConsulta(std::string_view sql, const Vinculos& vinculos) {
    auto consulta = std::make_unique<db::Query>(DataBase());
    consulta->setSql(sql);
    for (const auto& [nome, valor] : vinculos) consulta->paramByName(nome).setValue(valor);
    consulta->open();
    return consulta;
}

int EntidadeAtiva(double idEntidade) {
    db::Query q(DataBase());
    q.sql().add(" select ativa ");
    q.sql().add("   from korva_ven.entidade ");
    q.sql().add("  where id_entidade = :id_entidade ");
    q.paramByName("id_entidade").setAsFloat(idEntidade);
    q.open();
    if (q.isEmpty() || q.fieldByName("ATIVA").isNull()) return 0;
    return int(q.fieldByName("ATIVA").asInteger());
}

int ConsultaLiberacaoVencimento(double codigoEmpresa, double codigoFornecedor, const std::string& numeroTitulo,
                                const std::string& usuarioLiberado, text::DateTime dataVencimento) {
    db::Query q(DataBase());
    q.setSql(
        "select korva_fin.pkg_titulo_pagar.LiberacaoVencimentoPagar(:codigo_empresa, :codigo_fornecedor, "
        ":numero_titulo, :usuario_liberado, :data_vencimento) liberacao from korva.dual");
    q.paramByName("codigo_empresa").setAsFloat(codigoEmpresa);
    q.paramByName("codigo_fornecedor").setAsFloat(codigoFornecedor);
    q.paramByName("numero_titulo").setAsString(numeroTitulo);
    q.paramByName("usuario_liberado").setAsString(usuarioLiberado);
    q.paramByName("data_vencimento").setAsDate(dataVencimento);
    q.open();
    db::Field& f = q.fieldByName("LIBERACAO");
    return f.isNull() ? 0 : int(f.asInteger());
}

// ---- text and query routines ------------------------------------------------------------------------

std::string SubstituiTexto(std::string_view texto, std::string_view procura, std::string_view troca) {
    if (procura.empty()) return std::string(texto);
    std::string out;
    size_t from = 0;
    for (size_t p; (p = texto.find(procura, from)) != std::string_view::npos; from = p + procura.size()) {
        out.append(texto.substr(from, p - from));
        out.append(troca);
    }
    out.append(texto.substr(from));
    return out;
}

void SubstituiNoSQL(db::Query& consulta, std::string_view procura, std::string_view troca) {
    std::vector<std::string> lines = consulta.sql().lines();
    for (auto& line : lines) line = SubstituiTexto(line, procura, troca);
    consulta.sql().assign(std::move(lines));
}

std::string TextoEmUmaLinha(std::string_view texto) {
    text::StringList lines;
    lines.setText(texto);
    std::string out;
    for (const std::string& line : lines) out.append(text::trim(line)) += " ";
    return std::string(text::trim(out));
}

namespace {

bool nameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The end marker of an inactive block, "N(R)*/", is also the tail of a longer name's marker
// ("CRITERIO-A(R)*/" ends in "A(R)*/"): a match only counts where no name character precedes it.
size_t findEnd(const std::string& text, const std::string& marker, size_t from, bool bareName) {
    for (size_t p = text.find(marker, from); p != std::string::npos; p = text.find(marker, p + 1))
        if (!bareName || p == 0 || !nameChar(text[p - 1])) return p;
    return std::string::npos;
}

}  // namespace

// A block N is active as "/*N(I)*/ ... /*N(F)*/" and inactive as one comment "/*N(R) ... N(R)*/"
// whose parameter colons are doubled. Each block is switched where its start marker stands, with
// the first end marker after it; a start marker with no end after it is left alone.
void AtivaBlocosSQL(text::StringList& sql, const std::vector<std::string>& blocos, bool ativar) {
    std::string text = sql.text();
    for (const std::string& n : blocos) {
        const std::string inactiveStart = "/*" + n + "(R)", inactiveEnd = n + "(R)*/";
        const std::string activeStart = "/*" + n + "(I)*/", activeEnd = "/*" + n + "(F)*/";
        const std::string& from = ativar ? inactiveStart : activeStart;
        const std::string& fromEnd = ativar ? inactiveEnd : activeEnd;
        const std::string& to = ativar ? activeStart : inactiveStart;
        const std::string& toEnd = ativar ? activeEnd : inactiveEnd;
        size_t searchFrom = 0;
        for (;;) {
            size_t p1 = text.find(from, searchFrom);
            if (p1 == std::string::npos) break;
            size_t inner = p1 + from.size();
            size_t p2 = findEnd(text, fromEnd, inner, ativar);
            if (p2 == std::string::npos) break;
            std::string body = text.substr(inner, p2 - inner);
            body = ativar ? SubstituiTexto(body, "::", ":") : SubstituiTexto(body, ":", "::");
            std::string block = to + body + toEnd;
            text = text.substr(0, p1) + block + text.substr(p2 + fromEnd.size());
            searchFrom = p1 + block.size();
        }
    }
    sql.setText(text);
}

void AtivaBlocosSQL(db::Query& consulta, const std::vector<std::string>& blocos, bool ativar) {
    text::StringList sql = consulta.sql();
    AtivaBlocosSQL(sql, blocos, ativar);
    consulta.sql() = sql;
}

std::string NomeEstacao(std::string_view clientName, std::string_view computador) {
    const std::string client(text::trim(clientName));
    const bool useComputer = client.empty() || client == "Console" || client == "MS Sans Serif" ||
                             QString::fromStdString(client).size() < 4 ||
                             clientName.find('?') != std::string_view::npos ||
                             clientName.find("\xC3\xBF") != std::string_view::npos;
    if (!useComputer) return upper(client);
    // The platform gives the computer name in a buffer of 16 characters.
    return upper(QString::fromUtf8(computador.data(), qsizetype(computador.size())).left(15).toStdString());
}

std::string NomeEstacao() {
    return NomeEstacao(qEnvironmentVariable("ClientName").toStdString(), QSysInfo::machineHostName().toStdString());
}

// The system's temporary folder is shared: a fixed file name there could be a link another user
// planted, or a file another user replaces. Each user gets a folder of their own inside it,
// opened without following a link and checked on the open descriptor, so a folder swapped
// between the check and the use is never the one checked.
std::string DiretorioTemporario() {
    QString base = QDir::tempPath();
    if (base.endsWith('/')) base.chop(1);
    const uid_t uid = geteuid();
    const std::string dir = (base + "/korva-" + QString::number(uid)).toStdString();
    auto recusa = [&](const std::string& why) -> std::runtime_error {
        return std::runtime_error("A pasta temporária '" + dir + "' não pode ser usada: " + why);
    };
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) throw recusa(std::strerror(errno));
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int erro = errno;
        struct stat link {};
        if (lstat(dir.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) throw recusa("é um link simbólico.");
        if (erro == ENOTDIR) throw recusa("não é uma pasta.");
        throw recusa(std::strerror(erro));
    }
    struct stat st {};
    const bool lida = fstat(fd, &st) == 0;
    const int erro = errno;
    // An own folder left open to others (by hand or by an old version) is narrowed rather than
    // refused, so the user is never locked out of it; a workbook is saved there under a new name
    // and renamed over the old one, which replaces whatever another user left, never follows it.
    const bool fechada =
        lida && S_ISDIR(st.st_mode) && st.st_uid == uid && ((st.st_mode & 07777) == 0700 || fchmod(fd, 0700) == 0);
    const int erroModo = errno;
    ::close(fd);
    if (!lida) throw recusa(std::strerror(erro));
    if (!S_ISDIR(st.st_mode)) throw recusa("não é uma pasta.");
    if (st.st_uid != uid) throw recusa("pertence a outro usuário.");
    if (!fechada) throw recusa(std::strerror(erroModo));
    return dir + "/";
}

bool RegistroAlterado(const db::Dataset* consulta) {
    if (!consulta || !consulta->active() || consulta->currentRow() < 0) return false;
    const db::DatasetState state = consulta->state();
    for (const db::Field* f : consulta->fields()) {
        const bool largeObject = f->fieldClass() == db::FieldClass::Blob || f->fieldClass() == db::FieldClass::Memo;
        if (largeObject && f->modified()) return true;
        if (state == db::DatasetState::Edit && text::toText(f->value()) != text::toText(f->oldValue())) return true;
        if (state == db::DatasetState::Insert && !f->isNull()) return true;
    }
    return false;
}

text::Variant EscolheValor(const text::Variant& condicao, const text::Variant& seVerdadeiro,
                           const text::Variant& seFalso) {
    return condicao.toBool() ? seVerdadeiro : seFalso;
}

// ---- edit and view modes of a screen's controls -----------------------------------------------------

namespace {

struct EditLook {
    std::initializer_list<const char*> classes;
    bool setsEnabled;     // the edit look enables the control
    bool touchesTabStop;  // tab stop on in the edit look
    bool tabStopInView;   // tab stop kept in the view look
};

// By exact class; a class derived from one of these is left alone.
const EditLook kLooks[] = {
    {{"TEdit", "TDBEdit"}, true, true, false},
    {{"TMemo", "TDBMemo"}, true, true, true},
    {{"TcxDateEdit", "TcxDBDateEdit", "TcxDBCalcEdit"}, true, true, false},
    {{"TDBLookupComboBox", "TDBDateEdit", "TDBComboBox"}, true, true, false},
    {{"TcxDBMemo"}, false, false, true},
};

const EditLook* lookOf(const std::string& cls) {
    for (const EditLook& l : kLooks)
        for (const char* c : l.classes)
            if (cls == c) return &l;
    return nullptr;
}

bool windowed(QWidget* w) { return ui::isA(w, "TWinControl"); }

}  // namespace

void ModoEdicaoControle(QWidget* control, bool edicao) {
    ui::Control* c = ui::control(control);
    if (!c) return;
    const EditLook* look = lookOf(c->className());
    if (!look) return;
    if (edicao && look->setsEnabled) c->SetEnabled(true);
    c->SetReadOnly(!edicao);
    if (look->touchesTabStop) c->SetTabStop(edicao || look->tabStopInView);
    c->SetColor(edicao ? ui::clWhite : ui::clMenu);
}

void AlteraModoEdicao(QWidget* control, bool edicao) { ModoEdicaoControle(control, edicao); }

void ModoEdicaoControles(QWidget* container, bool edicao) {
    for (QWidget* child : ui::childControls(container)) {
        if (windowed(child) && ui::childControls(child).size() > 1) {
            ModoEdicaoControles(child, edicao);
            continue;
        }
        ui::Control* c = ui::control(child);
        if (ui::isAnyOf(child, {"TEdit", "TDBEdit", "TCustomEdit"})) {
            ModoEdicaoControle(child, edicao);
        } else if (ui::isAnyOf(child, {"TButton", "TSpeedButton", "TCustomRadioGroup", "TCheckBox", "TDBCheckBox",
                                       "TcxRadioGroup"})) {
            c->SetEnabled(edicao);
        } else if (ui::isA(child, "TcxDBRadioGroup")) {
            c->SetReadOnly(!edicao);
        } else if (ui::isAnyOf(child,
                               {"TcxDateEdit", "TcxDBDateEdit", "TDBLookupComboBox", "TcxDBCalcEdit", "TDBComboBox"})) {
            ModoEdicaoControle(child, edicao);
        }
    }
}

namespace {
void alvosHabilitacao(QWidget* container, std::vector<AlvoHabilitacao>& alvos) {
    for (QWidget* child : ui::childControls(container)) {
        if (windowed(child) && !ui::childControls(child).empty()) alvosHabilitacao(child, alvos);
        if (ui::isA(child, "TEdit") || ui::isA(child, "TDBEdit")) {
            alvos.push_back({child, true});
        } else if (ui::isA(child, "TCustomEdit") ||
                   ui::isAnyOf(child, {"TButton", "TSpeedButton", "TCustomRadioGroup", "TCheckBox", "TDBCheckBox",
                                       "TcxRadioGroup", "TcxDBRadioGroup", "TcxDateEdit", "TcxDBDateEdit",
                                       "TDBLookupComboBox", "TcxGrid", "TcxDBCheckBox", "TcxDBSpinEdit"})) {
            alvos.push_back({child, false});
        }
    }
}
}  // namespace

std::vector<AlvoHabilitacao> AlvosHabilitaControles(QWidget* container) {
    std::vector<AlvoHabilitacao> alvos;
    alvosHabilitacao(container, alvos);
    return alvos;
}

void HabilitaControles(QWidget* container, bool habilita) {
    for (const AlvoHabilitacao& a : AlvosHabilitaControles(container)) {
        ui::Control* c = ui::control(a.controle);
        if (a.somenteLeitura) c->SetReadOnly(!habilita);
        else c->SetEnabled(habilita);
    }
}

namespace {
// The page control of a tab sheet, when the element is one.
ui::PageControl* paginasDe(QWidget* w) {
    auto* sheet = dynamic_cast<ui::TabSheet*>(w);
    if (!sheet || !ui::isA(w, "TTabSheet")) return nullptr;
    auto* pages = dynamic_cast<ui::PageControl*>(ui::parentControl(w));
    return pages && ui::isA(pages, "TPageControl") ? pages : nullptr;
}
}  // namespace

bool AbasVisiveis(QWidget* control) {
    for (QWidget* w = control; w && ui::parentControl(w); w = ui::parentControl(w))
        if (ui::PageControl* pages = paginasDe(w); pages && !pages->isTabVisible(pages->indexOf(w))) return false;
    return control != nullptr;
}

void FocaControle(QWidget* control) {
    if (!control) return;
    // A page whose tab is hidden is no page the user may see: it is not brought up, nor is what
    // lies on it focused.
    if (!AbasVisiveis(control)) return;
    std::vector<QWidget*> chain;  // the control, then its ancestors up to (not including) the screen
    for (QWidget* w = control; w && ui::parentControl(w); w = ui::parentControl(w)) chain.push_back(w);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        QWidget* w = *it;
        if (ui::PageControl* pages = paginasDe(w)) pages->setActivePage(static_cast<ui::TabSheet*>(w));
        if (ui::CanFocus(w)) ui::SetFocus(w);
    }
}
