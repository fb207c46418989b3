/*
 * Lets the user filter a query by filling rows of connector, field, operator and values, then
 * reopens that query with the WHERE block they describe. The rows live in the Q_Criterio dataset;
 * the widgets show kLinhas of them starting at row topo_, and what the user enters is written
 * straight back to the dataset. On OK the rows become SQL lines with bound parameters, the query's
 * SQL is split at its marker comments, and the new statement is tried on QryTeste before the
 * caller's query is touched. Filtro has to come first, because it records the query, SQL and
 * parameter values that Aplica works from.
 */
#include "C_FiltroGlobal2.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "C_FiltroGlobal.h"
#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/text/format.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

namespace filtroglobal2 {

namespace {

// MontaWhere writes this marker as the first line of its block and SeparaSql searches for the same
// text, so that a later filter finds and replaces the block. A changed text would leave blocks
// already present in a statement unrecognised.
const char* const kWhereMarker = "/* Clausula WHERE */";
const char* const kOrderMarker = "/* Clausula ORDER BY */";

// Pairs the operator name shown in the combo box with its SQL. The name is also what the dataset
// stores, and the code compares some names literally (ENTRE, NULO, DENTRO, INICIADO and others),
// so renaming one here means changing those comparisons too.
struct Operador {
    const char* name;
    const char* sql;
};
constexpr Operador kOperadores[] = {
    {"CONTENDO", "LIKE"},   {"DENTRO", "IN"}, {"DIFERENTE", "<>"},   {"ENTRE", "BETWEEN"},
    {"FINALIZADO", "LIKE"}, {"IGUAL", "="},   {"INICIADO", "LIKE"},  {"MAIOR", ">"},
    {"MAIOR IGUAL", ">="},  {"MENOR", "<"},   {"MENOR IGUAL", "<="}, {"NULO", "IS NULL"},
};

}  // namespace

// The list is built once, on the first call, from the same table that MontaWhere searches, so the
// combo box offers no operator that MontaWhere would refuse.
const QStringList& Operadores() {
    static const QStringList list = [] {
        QStringList l;
        for (const Operador& o : kOperadores) l << QString::fromLatin1(o.name);
        return l;
    }();
    return list;
}

// Turns the criteria into one SQL line each, with the values left out as named parameters. For
// example, NOME INICIADO "AN" followed by E, IDADE ENTRE 18 and 30 gives `"NOME" LIKE :pFiltro_1`
// and `AND  "IDADE" BETWEEN :pFiltro_2 AND :pFiltro_3`. No criteria gives no lines at all, not
// even the marker, and Aplica tests for that. Throws FilterRefused for an unknown connector, field
// or operator, and ValorRecusado for a value that does not suit its field.
BlocoWhere MontaWhere(const std::vector<Criterio>& criterios, const db::Dataset& query) {
    BlocoWhere out;
    if (criterios.empty()) return out;
    out.lines = {kWhereMarker, "WHERE "};
    int seq = 0;
    for (size_t i = 0; i < criterios.size(); ++i) {
        const Criterio& c = criterios[i];
        const QString conector = c.conector.trimmed().toUpper();
        QString line;
        // The first criterion has nothing to join to, so its E or OU is dropped, and it may also
        // be empty. From the second one on an empty connector is refused, and an unknown word is
        // refused in any row, the first included.
        if (conector == "E") {
            line = i == 0 ? QString() : QStringLiteral("AND");
        } else if (conector == "OU") {
            line = i == 0 ? QString() : QStringLiteral("OR");
        } else if (!(i == 0 && conector.isEmpty())) {
            throw FilterRefused(("Conector desconhecido no critério: " + c.conector).toStdString());
        }
        const QString campo = c.campo.trimmed();
        // The field name goes into the SQL text itself, unlike the values, so it must be one the
        // query really has. The field found here also decides how bind treats the values.
        const db::Field* f = query.findField(campo.toStdString());
        if (f == nullptr) throw FilterRefused(("Campo desconhecido no critério: " + campo).toStdString());
        const QString opName = c.operador.trimmed().toUpper();
        const Operador* op = nullptr;
        for (const Operador& o : kOperadores) {
            if (opName == QLatin1String(o.name)) op = &o;
        }
        if (op == nullptr) throw FilterRefused(("Operador desconhecido no critério: " + c.operador).toStdString());

        // Adds one parameter and returns its placeholder, such as ":pFiltro_3", for the SQL text.
        // With asText the value is bound as a string whatever the field's class, which the LIKE
        // patterns need: "12%" is no number. `which` says whether valor1 or valor2 is being bound,
        // so that a refusal can lead the user to the right box.
        auto bind = [&](const QString& value, bool asText, int which = 1) {
            ParametroCriterio p;
            // seq runs on across all the criteria, not per criterion, because ENTRE and DENTRO
            // take several parameters and the names must stay unique within the statement.
            p.name = "pFiltro_" + std::to_string(++seq);
            const QString v = value.trimmed();
            const db::FieldClass cls = f->fieldClass();
            const int index = static_cast<int>(i);
            if (asText || cls == db::FieldClass::String || cls == db::FieldClass::Memo) {
                p.type = db::FieldClass::String;
                p.value = text::Variant(v.toStdString());
            } else if (cls == db::FieldClass::Date || cls == db::FieldClass::DateTime) {
                // The date is parsed here and bound as a date value, so the statement does not
                // depend on how the database reads date texts.
                text::DateTime d;
                if (!text::tryStrToDate(v.toStdString(), d))
                    throw ValorRecusado("Data Inválida!\n\rFormato válido : DD/MM/AAAA", index, which);
                p.type = cls;
                p.value = text::Variant(d);
            } else {
                // An empty number would bind as 0 and match rows the user never asked for; text
                // that is no number is left to the database, which refuses it.
                if (v.isEmpty())
                    throw ValorRecusado(
                        "Valor Inválido!\n\rInforme um valor numérico para o campo " + campo.toStdString() + ".", index,
                        which);
                p.type = cls;
                p.value = text::Variant(v.toStdString());
            }
            out.params.push_back(p);
            return ":" + QString::fromStdString(p.name);
        };

        QString value;
        const QString v1 = c.valor1.trimmed();
        // NULO binds nothing; value stays empty and the line ends at IS NULL.
        if (opName == "NULO") {
        } else if (opName == "INICIADO") {
            value = bind(v1 + "%", true);
        } else if (opName == "FINALIZADO") {
            value = bind("%" + v1, true);
        } else if (opName == "CONTENDO") {
            value = bind("%" + v1 + "%", true);
        } else if (opName == "ENTRE") {
            value = bind(v1, false);
            value += " AND " + bind(c.valor2, false, 2);
        } else if (opName == "DENTRO") {
            // One parameter per element, each trimmed by bind: "1, 2,3" gives "(:pFiltro_1,
            // :pFiltro_2, :pFiltro_3)" when these are the first ones. An empty element, as in
            // "1,,2", is still bound, so on a numeric field it is refused as an empty number.
            QStringList elems;
            for (const QString& e : v1.split(',')) elems << bind(e, false);
            value = "(" + elems.join(", ") + ")";
        } else {
            value = bind(v1, false);
        }
        line += "  " + filtroglobal::QuotedField(campo) + " " + QLatin1String(op->sql);
        if (!value.isEmpty()) line += " " + value;
        out.lines.push_back(line.toStdString());
    }
    return out;
}

SqlDividido SeparaSql(const text::StringList& sql) {
    std::vector<std::string> lines;
    for (int i = 0; i < sql.count(); ++i) lines.push_back(sql[i]);
    auto lastWith = [&](const char* marker, size_t end) -> int {
        for (size_t i = end; i-- > 0;) {
            if (lines[i].find(marker) != std::string::npos) return static_cast<int>(i);
        }
        return -1;
    };
    SqlDividido out;
    const int order = lastWith(kOrderMarker, lines.size());
    const size_t headEnd = order < 0 ? lines.size() : static_cast<size_t>(order);
    if (order >= 0) out.orderBy.assign(lines.begin() + order, lines.end());
    // The search stops at the ORDER BY marker, so head can never reach into the lines already
    // given to orderBy.
    const int where = lastWith(kWhereMarker, headEnd);
    out.head.assign(lines.begin(), lines.begin() + (where < 0 ? headEnd : static_cast<size_t>(where)));
    return out;
}

}  // namespace filtroglobal2

// ------------------------------------------------------------------------------- the dialog

TF_FiltroGlobal2::TF_FiltroGlobal2(QObject* owner, std::string className) : ui::Form(owner, std::move(className)) {
    ui::declare(this, QStringLiteral("F_FiltroGlobal2"));
    setWindowTitle(QStringLiteral("Filtro"));
    setBorderStyle(BorderStyle::Single);
    position = Position::ScreenCenter;

    // These column names are repeated as strings in escreve, mostraLinhas, criterios and the
    // FormCreate handlers; a renamed column has to be changed there as well.
    Q_Criterio.setName("Q_Criterio");
    Q_Criterio.declareField("conector", db::FieldClass::String, 2);
    Q_Criterio.declareField("campo", db::FieldClass::String, 30);
    Q_Criterio.declareField("operador", db::FieldClass::String, 15);
    Q_Criterio.declareField("valor1", db::FieldClass::String, 40);
    Q_Criterio.declareField("valor2", db::FieldClass::String, 40);
    Q_Criterio.setCachedUpdates(true);
    QryTeste.setName("QryTeste");

    auto* root = new QVBoxLayout(this);
    ToolBar1 = new ui::ToolBar(this, "ToolBar1");
    B_OK = new ui::SpeedButton(ToolBar1, "B_OK", "&OK");
    B_Cancela = new ui::SpeedButton(ToolBar1, "B_Cancela", "&Cancela");
    ToolBar1->addButton(B_OK);
    ToolBar1->addButton(B_Cancela);
    root->addWidget(ToolBar1);

    auto* heads = new QHBoxLayout;
    heads->addWidget(new ui::Label(this, "Label1", QStringLiteral("Critério de Seleção")));
    heads->addWidget(new ui::Label(this, "Label2", QStringLiteral("Campo")));
    heads->addWidget(new ui::Label(this, "Label3", QStringLiteral("Operador")));
    heads->addWidget(new ui::Label(this, "Label4", QStringLiteral("Valor")));
    B_Insere = new ui::SpeedButton(this, "B_Insere", "+");
    B_Insere->setHint(QStringLiteral("Inserir critério"));
    B_Apaga = new ui::SpeedButton(this, "B_Apaga", "-");
    B_Apaga->setHint(QStringLiteral("Excluir critério"));
    heads->addWidget(B_Insere);
    heads->addWidget(B_Apaga);
    root->addLayout(heads);

    DBCtrlGrid1 = new ui::Panel(this, "DBCtrlGrid1", "TDBCtrlGrid");
    auto* grid = new QGridLayout(DBCtrlGrid1);
    for (int i = 0; i < kLinhas; ++i) {
        // The first row's widgets carry the plain names and the later ones a number from 2 on, so
        // the second row's connector is "DBComboBox32". The single members set after the loop
        // point to the first row's widgets.
        const QString n = i == 0 ? QString() : QString::number(i + 1);
        Linha& l = Linhas[static_cast<size_t>(i)];
        l.conector = new ui::ComboBox(DBCtrlGrid1, "DBComboBox3" + n, "TDBComboBox");
        l.conector->addItems({"E", "OU"});
        l.campo = new ui::ComboBox(DBCtrlGrid1, "DBComboBox1" + n, "TDBComboBox");
        l.operador = new ui::ComboBox(DBCtrlGrid1, "DBComboBox2" + n, "TDBComboBox");
        l.operador->addItems(filtroglobal2::Operadores());
        l.valor1 = new ui::Edit(DBCtrlGrid1, "DBEdit1" + n, "TDBEdit");
        l.valor2 = new ui::Edit(DBCtrlGrid1, "DBEdit2" + n, "TDBEdit");
        grid->addWidget(l.conector, i, 0);
        grid->addWidget(l.campo, i, 1);
        grid->addWidget(l.operador, i, 2);
        grid->addWidget(l.valor1, i, 3);
        grid->addWidget(l.valor2, i, 4);
        // Wide enough to read a value of its field's length (40 characters).
        const int valueWidth = l.valor1->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('0'))) + 12;
        l.valor1->setMinimumWidth(valueWidth);
        l.valor2->setMinimumWidth(valueWidth);
        // Rows without a criterion are hidden but keep their room, so the dialog is laid out
        // for its widest row whatever the criteria when it opens.
        for (QWidget* w :
             {static_cast<QWidget*>(l.conector), static_cast<QWidget*>(l.campo), static_cast<QWidget*>(l.operador),
              static_cast<QWidget*>(l.valor1), static_cast<QWidget*>(l.valor2)}) {
            QSizePolicy policy = w->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            w->setSizePolicy(policy);
        }
    }
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(4, 1);
    root->addWidget(DBCtrlGrid1);
    DBComboBox3 = Linhas[0].conector;
    DBComboBox1 = Linhas[0].campo;
    DBComboBox2 = Linhas[0].operador;
    DBEdit1 = Linhas[0].valor1;
    DBEdit2 = Linhas[0].valor2;
}

// The listener captures this and repaints the widgets, so it is taken off before the form's
// members are destroyed.
TF_FiltroGlobal2::~TF_FiltroGlobal2() { Q_Criterio.removeListener(listener_); }

void TF_FiltroGlobal2::FormCreate() {
    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    Q_Criterio.events.onNewRecord = [this](db::Dataset& ds) { Q_CriterioNewRecord(ds); };
    // The row is posted at once with the defaults from Q_CriterioNewRecord. If it falls below the
    // visible window, topo_ moves just far enough to show it: with four lines shown from row 0, a
    // new row 4 gives topo_ = 1. The closing mostraLinhas is needed because any repaint during
    // append and post still used the old topo_.
    B_Insere->OnClick = [this](QObject*) {
        if (!Q_Criterio.active()) Q_Criterio.open();
        Q_Criterio.append();
        Q_Criterio.post();
        const int row = Q_Criterio.rowCount() - 1;
        if (row >= topo_ + kLinhas) topo_ = row - kLinhas + 1;
        mostraLinhas();
    };
    B_Apaga->OnClick = [this](QObject*) {
        if (Q_Criterio.active() && !Q_Criterio.isEmpty()) Q_Criterio.deleteRecord();
        // Pulls the window back so that no line stays blank while rows are hidden above it. With
        // four lines shown from row 2 and five rows left, topo_ becomes 1; with fewer rows than
        // lines it becomes 0.
        topo_ = std::max(0, std::min(topo_, Q_Criterio.rowCount() - kLinhas));
        mostraLinhas();
    };
    // The lambdas outlive the loop, but l refers to an element of Linhas, which belongs to the
    // form. Qt emits activated and editingFinished for the user's actions and not when code sets
    // the text, so loading the widgets in mostraLinhas does not write back through escreve.
    for (int i = 0; i < kLinhas; ++i) {
        Linha& l = Linhas[static_cast<size_t>(i)];
        QObject::connect(l.conector, &QComboBox::activated, this,
                         [this, i, &l](int) { ui::guard([&] { escreve(i, "conector", l.conector->currentText()); }); });
        QObject::connect(l.campo, &QComboBox::activated, this,
                         [this, i, &l](int) { ui::guard([&] { escreve(i, "campo", l.campo->currentText()); }); });
        QObject::connect(l.operador, &QComboBox::activated, this,
                         [this, i, &l](int) { ui::guard([&] { escreve(i, "operador", l.operador->currentText()); }); });
        QObject::connect(l.valor1, &QLineEdit::editingFinished, this,
                         [this, i, &l] { ui::guard([&] { escreve(i, "valor1", l.valor1->text()); }); });
        QObject::connect(l.valor2, &QLineEdit::editingFinished, this,
                         [this, i, &l] { ui::guard([&] { escreve(i, "valor2", l.valor2->text()); }); });
        // Makes the dataset's current row follow the focus, so that B_Apaga deletes the criterion
        // the user was last in.
        for (ui::Control* c : {static_cast<ui::Control*>(l.conector), static_cast<ui::Control*>(l.campo),
                               static_cast<ui::Control*>(l.operador), static_cast<ui::Control*>(l.valor1),
                               static_cast<ui::Control*>(l.valor2)})
            c->OnEnter = [this, i](QObject*) { entraNaLinha(i); };
    }
    listener_ = Q_Criterio.addListener([this](const db::DatasetChange& c) {
        switch (c.kind) {
        case db::DatasetChange::Opened:
        case db::DatasetChange::Reset:
        case db::DatasetChange::RowInserted:
        case db::DatasetChange::RowRemoved:
        case db::DatasetChange::RowChanged:
        case db::DatasetChange::StateChanged: mostraLinhas(); break;
        default: break;
        }
    });
    mostraLinhas();
}

// Every new row starts as E and IGUAL on CampoDefault, the first field of the query given to
// Filtro. The connector is set on the first row too, where MontaWhere ignores it.
void TF_FiltroGlobal2::Q_CriterioNewRecord(db::Dataset& ds) {
    ds.fieldByName("conector").setValue(text::Variant(std::string("E")));
    ds.fieldByName("operador").setValue(text::Variant(std::string("IGUAL")));
    if (ds.fieldByName("campo").isNull()) ds.fieldByName("campo").setValue(text::Variant(CampoDefault.toStdString()));
}

// Stores one widget's value in the row that line currently shows, and does nothing if the line has
// no row. Between edit() and post() mostraLinhas returns at once, so the widgets are not reloaded
// from a half-changed row. A new operator also clears the values it does not use: from ENTRE to
// IGUAL empties valor2, from ENTRE to NULO empties both.
void TF_FiltroGlobal2::escreve(int linha, const char* field, const QString& value) {
    const int row = topo_ + linha;
    if (!Q_Criterio.active() || row >= Q_Criterio.rowCount()) return;
    Q_Criterio.setCurrentRow(row);
    Q_Criterio.edit();
    Q_Criterio.fieldByName(field).setValue(text::Variant(value.toStdString()));
    if (std::string_view(field) == "operador") {
        // Only ENTRE takes a second value; NULO takes none.
        if (value != "ENTRE") Q_Criterio.fieldByName("valor2").setValue(text::Variant(std::string()));
        if (value == "NULO") Q_Criterio.fieldByName("valor1").setValue(text::Variant(std::string()));
    }
    Q_Criterio.post();
}

// A row being edited stays current; moving away then would take the edit off its row.
void TF_FiltroGlobal2::entraNaLinha(int linha) {
    const int row = topo_ + linha;
    if (Q_Criterio.active() && !Q_Criterio.inEditMode() && row < Q_Criterio.rowCount()) Q_Criterio.setCurrentRow(row);
}

void TF_FiltroGlobal2::focaValor(const filtroglobal2::ValorRecusado& r) {
    if (r.criterio < topo_ || r.criterio >= topo_ + kLinhas) {
        topo_ = std::max(0, std::min(r.criterio, Q_Criterio.rowCount() - kLinhas));
        mostraLinhas();
    }
    const int linha = r.criterio - topo_;
    if (linha < 0 || linha >= kLinhas) return;
    const Linha& l = Linhas[static_cast<size_t>(linha)];
    ui::SetFocus(r.valor == 2 ? l.valor2 : l.valor1);
}

void TF_FiltroGlobal2::mostraLinhas() {
    // Reading the rows moves the current row: never while a row is being edited, nor from inside
    // the changes that reading itself sends.
    if (refreshing_ || Q_Criterio.inEditMode()) return;
    refreshing_ = true;
    // Clears the flag on every way out, exceptions included. If it stayed set, each later call
    // would return at once and the lines would never be refreshed again.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{refreshing_};
    const bool active = Q_Criterio.active();
    for (int i = 0; i < kLinhas; ++i) {
        Linha& l = Linhas[static_cast<size_t>(i)];
        const int row = topo_ + i;
        const bool has = active && row < Q_Criterio.rowCount();
        for (QWidget* w :
             {static_cast<QWidget*>(l.conector), static_cast<QWidget*>(l.campo), static_cast<QWidget*>(l.operador),
              static_cast<QWidget*>(l.valor1), static_cast<QWidget*>(l.valor2)})
            w->setVisible(has);
        if (!has) continue;
        // Reads the row without moving the dataset's current row.
        const int keep = Q_Criterio.currentRow();
        Q_Criterio.setCurrentRow(row);
        const QString op = QString::fromStdString(Q_Criterio.fieldByName("operador").asString());
        l.conector->setTextSilently(QString::fromStdString(Q_Criterio.fieldByName("conector").asString()));
        l.campo->setTextSilently(QString::fromStdString(Q_Criterio.fieldByName("campo").asString()));
        l.operador->setTextSilently(op);
        l.valor1->setTextSilently(QString::fromStdString(Q_Criterio.fieldByName("valor1").asString()));
        l.valor2->setTextSilently(QString::fromStdString(Q_Criterio.fieldByName("valor2").asString()));
        // Matches what escreve keeps: NULO takes no value, and only ENTRE opens the second box.
        l.valor1->setReadOnly(op == "NULO");
        l.valor1->setCursor(op == "NULO" ? Qt::ForbiddenCursor : Qt::IBeamCursor);
        l.valor2->setReadOnly(op != "ENTRE");
        if (keep >= 0 && keep != row) Q_Criterio.setCurrentRow(keep);
    }
}

// Reads the rows in dataset order. The post() comes first so that a pending edit is included, and
// the loop leaves the dataset past its last row. A dataset that was never opened gives no
// criteria, which makes Aplica build the statement without a WHERE block.
std::vector<filtroglobal2::Criterio> TF_FiltroGlobal2::criterios() {
    std::vector<filtroglobal2::Criterio> out;
    if (!Q_Criterio.active()) return out;
    Q_Criterio.post();
    auto s = [this](const char* f) { return QString::fromStdString(Q_Criterio.fieldByName(f).asString()); };
    for (Q_Criterio.first(); !Q_Criterio.eof(); Q_Criterio.next()) {
        out.push_back({s("conector"), s("campo"), s("operador"), s("valor1"), s("valor2")});
    }
    return out;
}

// Runs the dialog on the caller's query and returns true only when that query was reopened with
// the new SQL. The query must outlive the call, since only its address is kept for Aplica.
// Q_Criterio is opened only if it is not active yet, so the criteria of an earlier run on the same
// form are shown again.
bool TF_FiltroGlobal2::Filtro(db::Query& query) {
    query_ = &query;
    QStringList names;
    for (const db::Field* f : query.fields()) names << QString::fromStdString(f->name());
    for (Linha& l : Linhas) {
        l.campo->clear();
        l.campo->addItems(names);
    }
    CampoDefault = names.isEmpty() ? QString() : names.front();
    // Keeps the parameter values along with the SQL, because Aplica assigns new SQL to the query
    // and must then fill in the parameters again, both for the new statement and when it goes back
    // to the old one.
    ParametersValues.clear();
    for (int i = 0; i < query.params().count(); ++i) {
        const db::Param& p = query.params()[i];
        ParametersValues.push_back({p.name(), p.dataType(), p.value()});
    }
    sqlOriginal_ = query.sql();
    if (!Q_Criterio.active()) Q_Criterio.open();
    Q_Criterio.first();
    topo_ = 0;
    mostraLinhas();
    OK = false;
    ShowModal();
    return OK;
}

// Builds the new statement, tries it on QryTeste and only then closes and changes the caller's
// query, so a refused criterion or a failed test leaves the list open as it was. Returns false
// when the test fails; refused criteria and a failed reopening leave as exceptions.
bool TF_FiltroGlobal2::Aplica() {
    db::Query& q = *query_;
    const filtroglobal2::BlocoWhere bloco = filtroglobal2::MontaWhere(criterios(), q);
    const filtroglobal2::SqlDividido partes = filtroglobal2::SeparaSql(sqlOriginal_);
    text::StringList lines;
    for (const std::string& l : partes.head) lines.add(l);
    for (const std::string& l : bloco.lines) lines.add(l);

    // Call it after the target's SQL is assigned, since it looks the names up among the target's
    // parameters. The recorded values go in first and the new criteria second: if the query was
    // already filtered, the recorded ones include an old pFiltro_1, which the new pFiltro_1 must
    // overwrite. Without criteria the old values stand, as the restored SQL needs.
    auto setParams = [&](db::Query& target, bool withCriteria) {
        for (const filtroglobal2::ParametroCriterio& p : ParametersValues) {
            // A recorded parameter may be missing from the new statement, for instance when the
            // earlier filter had more criteria, and is then skipped.
            if (db::Param* t = target.params().find(p.name)) {
                t->setDataType(p.type);
                t->setValue(p.value);
            }
        }
        if (!withCriteria) return;
        for (const filtroglobal2::ParametroCriterio& p : bloco.params) {
            db::Param& t = target.paramByName(p.name);
            t.setDataType(p.type);
            t.setValue(p.value);
        }
    };

    // Test on a statement that returns no rows.
    bool valid = true;
    try {
        QryTeste.close();
        QryTeste.setDatabase(q.database());
        text::StringList test = lines;
        test.add(bloco.lines.empty() ? "WHERE 1 = 0" : "AND 1 = 0");
        QryTeste.sql() = test;
        setParams(QryTeste, true);
        QryTeste.open();
        QryTeste.close();
    } catch (const db::Abort&) {
        // An Abort passes on unchanged and brings up no message here; other standard exceptions
        // count as an invalid criterion.
        throw;
    } catch (const std::exception&) {
        valid = false;
    }
    if (!valid) {
        ui::MessageDlg(QStringLiteral("Erro no Critério de Seleção!"), ui::MsgType::Error, ui::Buttons::Ok);
        return false;
    }

    // The ORDER BY block is added only after the test, because the test's extra condition has to
    // follow the WHERE lines directly.
    for (const std::string& l : partes.orderBy) lines.add(l);
    q.close();
    q.sql() = lines;
    setParams(q, true);
    try {
        q.open();
    } catch (...) {
        // Back to the list as it was.
        q.close();
        q.sql() = sqlOriginal_;
        setParams(q, false);
        q.open();
        throw;
    }
    OK = true;
    return true;
}

// A refused criterion returns before the modal result is set, so the dialog stays open for the
// user to correct it, with the focus on the box when a value was at fault. Exceptions of other
// types pass through, also without setting a result.
void TF_FiltroGlobal2::B_OKClick(QObject*) {
    try {
        Aplica();
    } catch (const FilterRefused& e) {
        ui::MessageDlg(QString::fromStdString(e.what()), ui::MsgType::Error, ui::Buttons::Ok);
        return;
    } catch (const filtroglobal2::ValorRecusado& e) {
        ui::MessageDlg(QString::fromStdString(e.what()), ui::MsgType::Error, ui::Buttons::Ok);
        focaValor(e);
        return;
    }
    setModalResult(OK ? ui::mrOk : ui::mrCancel);
}

void TF_FiltroGlobal2::B_CancelaClick(QObject*) { setModalResult(ui::mrCancel); }

// Registers how the entry grid gets its filter dialog, so the grid needs to know only the base
// class. It has to run before a grid asks for the dialog; the caller of the factory owns the form
// it receives.
void InstalaFiltroGlobal2() {
    entrygrid5::setFiltroFactory([](TF_EntryGrid5& owner) -> std::unique_ptr<TF_FiltroGlobal2_Base> {
        return std::unique_ptr<TF_FiltroGlobal2_Base>(ui::create<TF_FiltroGlobal2>(&owner));
    });
}
