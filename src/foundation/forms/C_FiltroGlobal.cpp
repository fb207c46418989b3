#include "C_FiltroGlobal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <charconv>

#include "hostdb/sql_tokenizer.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/text/format.h"
#include "platform/text/string_list.h"
#include "platform/ui/messages.h"

// ----------------------------------------------------------------------------------- ListBox

ListBox::ListBox(QWidget* parent, const QString& name, std::string cls)
    : QListWidget(parent), ui::Control(this, std::move(cls)) {
    ui::declare(this, name);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { fire(OnDblClick); });
}

QStringList ListBox::items() const {
    QStringList out;
    for (int i = 0; i < count(); ++i) out << item(i)->text();
    return out;
}

void ListBox::setItems(const QStringList& items) {
    clear();
    addItems(items);
    if (isSortingEnabled()) sortItems();
}

QString ListBox::selectedText() const {
    const QList<QListWidgetItem*> sel = selectedItems();
    if (!sel.isEmpty()) return sel.front()->text();
    return QString();
}

// ------------------------------------------------------------------------------- SQL pieces

namespace filtroglobal {

QString QuotedField(const QString& name) {
    QString n = name;
    n.replace('"', QStringLiteral("\"\""));
    return '"' + n + '"';
}

QString TextLiteral(const QString& value) {
    QString v = value;
    v.replace('\'', QStringLiteral("''"));
    return '\'' + v + '\'';
}

QString ValorLiteral(db::FieldClass cls, const QString& value) {
    switch (cls) {
    case db::FieldClass::String:
    case db::FieldClass::Memo:
    case db::FieldClass::Unknown: return TextLiteral(value);
    case db::FieldClass::Date:
    case db::FieldClass::DateTime: {
        text::DateTime d;
        if (!text::tryStrToDate(value.trimmed().toStdString(), d)) {
            ui::MessageDlg(QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"), ui::MsgType::Error,
                           ui::Buttons::Ok);
            db::silentAbort();
        }
        return QStringLiteral("TO_DATE('%1','DD-MM-YYYY')").arg(QString::fromStdString(text::dateToStr(d)));
    }
    default: {
        // A number goes into the SQL text: only a number read back from the typed text, with a dot.
        double n = 0;
        if (!text::tryStrToFloat(value.toStdString(), n) || !std::isfinite(n)) {
            ui::MessageDlg(QStringLiteral("Valor numérico inválido: %1").arg(value.trimmed()), ui::MsgType::Error,
                           ui::Buttons::Ok);
            db::silentAbort();
        }
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, n);
        return QString::fromLatin1(buf, static_cast<int>(r.ptr - buf));
    }
    }
}

QString AjustaClassificacao(QString orderBy) {
    const QString wrong = QStringLiteral(" desc\"");
    for (int i = orderBy.indexOf(wrong); i >= 0; i = orderBy.indexOf(wrong)) {
        orderBy.replace(i, wrong.size(), QStringLiteral("\" desc"));
    }
    return orderBy;
}

QString MontaCondicao(const QString& memo, const QString& extra) {
    const bool hasMemo = !memo.trimmed().isEmpty();
    const bool hasExtra = !extra.trimmed().isEmpty();
    if (hasMemo && hasExtra) return "(" + memo + ") AND (" + extra + ")";
    if (hasMemo) return "(" + memo + ")";
    if (hasExtra) return "(" + extra + ")";
    return QString();
}

QString MontaComando(const QString& base, const QString& condition, const QString& orderCommaText, bool test) {
    QString sql = "SELECT * FROM ( " + base + ") X";
    const QString cond = condition.trimmed();
    if (!cond.isEmpty()) {
        sql += " where " + cond;
        if (test) sql += " and 1 = 0";
    } else if (test) {
        sql += " where 1 = 0";
    }
    if (!orderCommaText.isEmpty()) sql += "/* Clausula ORDER BY */ order by " + AjustaClassificacao(orderCommaText);
    return sql;
}

void VerificaCriterio(const QString& condition) {
    // Words that start a statement other than a query, or change a session.
    static const QStringList kWrites = {"INSERT",  "UPDATE",   "DELETE",  "MERGE",  "UPSERT", "DROP",     "CREATE",
                                        "ALTER",   "TRUNCATE", "GRANT",   "REVOKE", "ATTACH", "DETACH",   "PRAGMA",
                                        "VACUUM",  "REINDEX",  "ANALYZE", "BEGIN",  "COMMIT", "ROLLBACK", "SAVEPOINT",
                                        "RELEASE", "EXEC",     "EXECUTE", "CALL",   "LOCK",   "DECLARE",  "INTO"};
    const QString prefix = QStringLiteral("O critério de seleção não pode ser usado: ");
    auto refuse = [&](const QString& why) { throw FilterRefused((prefix + why).toStdString()); };
    // Read as the database's own front end reads it, so the check and the statement agree on
    // where every literal and name begins and ends. The statement itself runs read-only anyway.
    const std::string text = condition.toStdString();
    std::vector<hostdb::Token> tokens;
    try {
        tokens = hostdb::tokenize(text);
    } catch (const db::DatabaseError& e) {
        const std::string_view why = e.what();
        if (why.find("comment") != std::string_view::npos) refuse(QStringLiteral("comentários não são permitidos."));
        if (why.find("parameter") != std::string_view::npos)
            refuse(QStringLiteral("há um parâmetro que não pode ser lido."));
        refuse(QStringLiteral("há aspas sem fechamento."));
    }
    // The tokenizer drops comments: they show as gaps between tokens.
    std::size_t from = 0;
    auto gapHasComment = [&](std::size_t to) {
        const std::string_view gap = std::string_view(text).substr(from, to - from);
        return gap.find("--") != std::string_view::npos || gap.find("/*") != std::string_view::npos;
    };
    int depth = 0;
    for (const hostdb::Token& t : tokens) {
        const std::size_t at = static_cast<std::size_t>(t.text.data() - text.data());
        if (gapHasComment(at)) refuse(QStringLiteral("comentários não são permitidos."));
        from = at + t.text.size();
        if (t.kind == hostdb::TokenKind::QuotedIdent && t.text.front() != '"')
            refuse(QStringLiteral("os nomes só podem estar entre aspas duplas."));
        if (t.kind == hostdb::TokenKind::Param && (t.text.front() != ':' || t.text.find('(') != std::string_view::npos))
            refuse("o texto " + QString::fromUtf8(t.text.data(), static_cast<int>(t.text.size())) +
                   " não é permitido.");
        if (t.kind == hostdb::TokenKind::Punct) {
            if (t.text == ";") refuse(QStringLiteral("ele contém mais de um comando."));
            if (t.text == "]") refuse(QStringLiteral("os nomes só podem estar entre aspas duplas."));
            if (t.text == "(") ++depth;
            if (t.text == ")" && --depth < 0) refuse(QStringLiteral("há parênteses fechados sem abertura."));
        } else if (t.kind == hostdb::TokenKind::Word) {
            const QString word = QString::fromStdString(hostdb::upperAscii(t.text));
            if (kWrites.contains(word))
                refuse("ele contém o comando " + word + ", e o filtro só pode consultar dados.");
        }
    }
    if (gapHasComment(text.size())) refuse(QStringLiteral("comentários não são permitidos."));
    if (depth != 0) refuse(QStringLiteral("há parênteses abertos sem fechamento."));
}

}  // namespace filtroglobal

// ------------------------------------------------------------------------------- the dialog

TF_FiltroGlobal::TF_FiltroGlobal(QObject* owner, std::string className) : ui::Form(owner, std::move(className)) {
    ui::declare(this, QStringLiteral("F_FiltroGlobal"));
    setWindowTitle(QStringLiteral("Filtro"));
    setBorderStyle(BorderStyle::Dialog);
    position = Position::ScreenCenter;

    auto* root = new QVBoxLayout(this);
    ToolBar1 = new ui::ToolBar(this, "ToolBar1");
    B_OK = new ui::SpeedButton(ToolBar1, "B_OK", "&OK");
    B_Cancela = new ui::SpeedButton(ToolBar1, "B_Cancela", "&Cancela");
    ToolBar1->addButton(B_OK);
    ToolBar1->addButton(B_Cancela);
    root->addWidget(ToolBar1);

    PageControl1 = new ui::PageControl(this, "PageControl1");
    root->addWidget(PageControl1);

    TabCriterio = new ui::TabSheet(PageControl1, "TabCriterio", QStringLiteral("Critério de Seleção"));
    auto* crit = new QGridLayout(TabCriterio);
    crit->addWidget(new ui::Label(TabCriterio, "Label1", QStringLiteral("Campos disponíveis")), 0, 0);
    crit->addWidget(new ui::Label(TabCriterio, "Label2", QStringLiteral("Critério")), 0, 1);
    ListFieldWhere = new ListBox(TabCriterio, "ListFieldWhere");
    ListFieldWhere->setSortingEnabled(true);
    crit->addWidget(ListFieldWhere, 1, 0);
    MemoWhere = new ui::Memo(TabCriterio, "MemoWhere");
    crit->addWidget(MemoWhere, 1, 1);
    auto* memoButtons = new QHBoxLayout;
    SpeedButton1 = new ui::SpeedButton(TabCriterio, "SpeedButton1", "&Limpar");
    SpeedButton2 = new ui::SpeedButton(TabCriterio, "SpeedButton2", "&Restaurar");
    memoButtons->addWidget(SpeedButton1);
    memoButtons->addWidget(SpeedButton2);
    memoButtons->addStretch();
    crit->addLayout(memoButtons, 2, 1);

    GroupOperadores = new ui::GroupBox(TabCriterio, "GroupOperadores", QStringLiteral("Operadores"));
    auto* ops = new QGridLayout(GroupOperadores);
    int pos = 0;
    auto op = [&](const char* name, const QString& caption, const QString& hint) {
        auto* b = new ui::SpeedButton(GroupOperadores, name, caption);
        if (!hint.isEmpty()) b->setHint(hint);
        ops->addWidget(b, pos / 7, pos % 7);
        ++pos;
        return b;
    };
    B_Igual = op("B_Igual", "=", QStringLiteral("Igual"));
    B_AbreParenteses = op("B_AbreParenteses", "(", QStringLiteral("Abre Parênteses"));
    B_FechaParenteses = op("B_FechaParenteses", ")", QStringLiteral("Fecha Parênteses"));
    B_Diferente = op("B_Diferente", "<>", QStringLiteral("Diferente"));
    B_IniciadoPor = op("B_IniciadoPor", QStringLiteral("Iniciado por"), {});
    B_Ou = op("B_Ou", "OU", {});
    B_E = op("B_E", "E", {});
    B_FinalizadoPor = op("B_FinalizadoPor", QStringLiteral("Finalizado por"), {});
    B_Contendo = op("B_Contendo", QStringLiteral("Contendo"), {});
    B_Periodo = op("B_Periodo", QStringLiteral("Período"), {});
    B_MenorIgual = op("B_MenorIgual", "<=", QStringLiteral("Menor ou Igual"));
    B_Menor = op("B_Menor", "<", QStringLiteral("Menor"));
    B_MaiorIgual = op("B_MaiorIgual", ">=", QStringLiteral("Maior ou Igual"));
    B_Maior = op("B_Maior", ">", QStringLiteral("Maior"));
    crit->addWidget(GroupOperadores, 3, 0, 1, 2);

    TabClassificacao = new ui::TabSheet(PageControl1, "TabClassificacao", QStringLiteral("Classificação"));
    auto* cls = new QGridLayout(TabClassificacao);
    cls->addWidget(new ui::Label(TabClassificacao, "Label3", QStringLiteral("Campos disponíveis")), 0, 0);
    cls->addWidget(new ui::Label(TabClassificacao, "Label4", QStringLiteral("Classificar por")), 0, 2);
    ListFieldOrder = new ListBox(TabClassificacao, "ListFieldOrder");
    ListFieldOrder->setSortingEnabled(true);
    cls->addWidget(ListFieldOrder, 1, 0, 3, 1);
    B_adiciona = new ui::Button(TabClassificacao, "B_adiciona", "&Adiciona >>");
    B_Remove = new ui::Button(TabClassificacao, "B_Remove", "<< &Remove");
    ckDesc = new ui::CheckBox(TabClassificacao, "ckDesc", "Decrescente");
    cls->addWidget(B_adiciona, 1, 1);
    cls->addWidget(B_Remove, 2, 1);
    cls->addWidget(ckDesc, 3, 1);
    ListFieldOrderSelect = new ListBox(TabClassificacao, "ListFieldOrderSelect");
    cls->addWidget(ListFieldOrderSelect, 1, 2, 3, 1);

    Query1.setName("Query1");
}

void TF_FiltroGlobal::FormCreate() {
    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    SpeedButton1->OnClick = [this](QObject*) { MemoWhere->setPlainText(QString()); };
    SpeedButton2->OnClick = [this](QObject*) { MemoWhere->setPlainText(StrWhere); };
    B_E->OnClick = [this](QObject*) { Acrescenta(" AND "); };
    B_Ou->OnClick = [this](QObject*) { Acrescenta(" OR "); };
    B_AbreParenteses->OnClick = [this](QObject*) { Acrescenta(" ( "); };
    B_FechaParenteses->OnClick = [this](QObject*) { Acrescenta(" ) "); };
    B_Igual->OnClick = [this](QObject*) { Comparacao(QStringLiteral("Valor igual a"), "="); };
    B_Diferente->OnClick = [this](QObject*) { Comparacao(QStringLiteral("Diferente de"), "<>"); };
    B_Menor->OnClick = [this](QObject*) { Comparacao(QStringLiteral("Menor que"), "<"); };
    B_Maior->OnClick = [this](QObject*) { Comparacao(QStringLiteral("Maior que"), ">"); };
    B_MenorIgual->OnClick = [this](QObject*) { Comparacao(QStringLiteral("Menor ou igual a"), "<="); };
    B_MaiorIgual->OnClick = [this](QObject*) { Comparacao(QStringLiteral("Maior ou igual a"), ">="); };
    B_IniciadoPor->OnClick = [this](QObject*) { Semelhante(QStringLiteral("Iniciado por"), false, true); };
    B_Contendo->OnClick = [this](QObject*) { Semelhante(QStringLiteral("Contendo"), true, true); };
    B_FinalizadoPor->OnClick = [this](QObject*) { Semelhante(QStringLiteral("Finalizado por"), true, false); };
    B_Periodo->OnClick = [this](QObject*) { Periodo(); };
    B_adiciona->OnClick = [this](QObject* s) { B_adicionaClick(s); };
    B_Remove->OnClick = [this](QObject* s) { B_RemoveClick(s); };
    ListFieldOrder->OnDblClick = [this](QObject* s) { B_adicionaClick(s); };
    ListFieldOrderSelect->OnDblClick = [this](QObject* s) { B_RemoveClick(s); };
}

QString TF_FiltroGlobal::Filtro(db::Query& query, bool silent) {
    MTable = &query;
    ParametersValues.clear();
    for (int i = 0; i < query.params().count(); ++i) {
        const db::Param& p = query.params()[i];
        ParametersValues.push_back({p.value(), p.name(), p.dataType()});
    }
    ParametersCount = static_cast<int>(ParametersValues.size());

    QStringList names;
    for (const db::Field* f : query.fields()) names << QString::fromStdString(f->name());
    ListFieldWhere->setItems(names);
    const QStringList selected = ListFieldOrderSelect->items();
    QStringList free;
    for (const QString& n : names) {
        if (!selected.contains(n) && !selected.contains(n + " desc")) free << n;
    }
    ListFieldOrder->setItems(free);
    StrWhere = MemoWhere->text();

    if (silent) {
        Executa();
        return ResultCommand;
    }
    if (ShowModal() == ui::mrOk) return ResultCommand;
    return QString::fromStdString(query.sql().text());
}

const db::Field* TF_FiltroGlobal::campoSelecionado() const {
    const QString name = ListFieldWhere->selectedText();
    if (name.isEmpty() || MTable == nullptr) return nullptr;
    return MTable->findField(name.toStdString());
}

void TF_FiltroGlobal::Acrescenta(const QString& text) { MemoWhere->setPlainText(MemoWhere->text() + text); }

void TF_FiltroGlobal::Comparacao(const QString& title, const QString& op) {
    const db::Field* f = campoSelecionado();
    if (f == nullptr) {
        ui::MessageDlg(QStringLiteral("Selecione um campo disponível!"), ui::MsgType::Error, ui::Buttons::Ok);
        return;
    }
    QString value;
    if (!ui::InputQuery(title, QString::fromStdString(f->name()), value) || value.isEmpty()) return;
    const QString name = QString::fromStdString(f->name());
    Acrescenta(" " + filtroglobal::QuotedField(name) + " " + op + " " +
               filtroglobal::ValorLiteral(f->fieldClass(), value));
}

void TF_FiltroGlobal::Semelhante(const QString& title, bool before, bool after) {
    const db::Field* f = campoSelecionado();
    if (f == nullptr) throw std::runtime_error("Nenhum campo foi selecionado !");
    QString value;
    if (!ui::InputQuery(title, QString::fromStdString(f->name()), value) || value.isEmpty()) return;
    const QString pattern = QString(before ? "%" : "") + value.trimmed() + QString(after ? "%" : "");
    Acrescenta(" " + filtroglobal::QuotedField(QString::fromStdString(f->name())) + " like " +
               filtroglobal::TextLiteral(pattern));
}

void TF_FiltroGlobal::Periodo() {
    const db::Field* f = campoSelecionado();
    if (f == nullptr) {
        ui::MessageDlg(QStringLiteral("Selecione um campo disponível!"), ui::MsgType::Error, ui::Buttons::Ok);
        return;
    }
    const QString name = QString::fromStdString(f->name());
    QString first, last;
    if (!ui::InputQuery(QStringLiteral("Valor Inicial"), name, first) || first.isEmpty()) return;
    if (!ui::InputQuery(QStringLiteral("Valor Final"), name, last) || last.isEmpty()) return;
    const QString a = filtroglobal::ValorLiteral(f->fieldClass(), first);
    const QString b = filtroglobal::ValorLiteral(f->fieldClass(), last);
    Acrescenta(" " + filtroglobal::QuotedField(name) + " BETWEEN " + a + " AND " + b);
}

void TF_FiltroGlobal::B_adicionaClick(QObject*) {
    QListWidgetItem* item = ListFieldOrder->currentItem();
    if (item == nullptr || !item->isSelected()) return;
    const QString name = item->text();
    delete ListFieldOrder->takeItem(ListFieldOrder->row(item));
    ListFieldOrderSelect->addItem(ckDesc->isChecked() ? name + " desc" : name);
}

void TF_FiltroGlobal::B_RemoveClick(QObject*) {
    QListWidgetItem* item = ListFieldOrderSelect->currentItem();
    if (item == nullptr || !item->isSelected()) return;
    QString name = item->text();
    if (name.endsWith(" desc")) name.chop(5);
    delete ListFieldOrderSelect->takeItem(ListFieldOrderSelect->row(item));
    ListFieldOrder->addItem(name);
    ListFieldOrder->sortItems();
}

void TF_FiltroGlobal::Executa() {
    const QString memo = MemoWhere->text();
    filtroglobal::VerificaCriterio(memo);

    // Sort items are field names of the list, optionally followed by " desc".
    text::StringList order;
    for (const QString& item : ListFieldOrderSelect->items()) {
        QString name = item;
        if (name.endsWith(" desc")) name.chop(5);
        if (MTable == nullptr || MTable->findField(name.toStdString()) == nullptr)
            throw FilterRefused(("Campo de classificação desconhecido: " + name).toStdString());
        order.add(item.toStdString());
    }
    const QString orderText = QString::fromStdString(order.commaText());
    const QString condition = filtroglobal::MontaCondicao(memo, CONDICAO_EXTRA);
    ResultCommand = filtroglobal::MontaComando(SQL_MAINTABLE, condition, orderText);

    Query1.close();
    Query1.setDatabase(MTable != nullptr ? MTable->database() : nullptr);
    // The typed condition may read what the list reads, and nothing else; it can never write.
    ResultScope.reset();
    if (Query1.database() != nullptr) ResultScope = Query1.database()->readScopeOf(SQL_MAINTABLE.toStdString());
    Query1.setReadScope(ResultScope);
    Query1.setSql(filtroglobal::MontaComando(SQL_MAINTABLE, condition, orderText, true).toStdString());
    for (const Parametro& p : ParametersValues) {
        if (db::Param* q = Query1.params().find(p.name)) {
            q->setDataType(p.dataType);
            q->setValue(p.value);
        }
    }
    Query1.open();
    Query1.close();
}

void TF_FiltroGlobal::B_OKClick(QObject*) {
    try {
        Executa();
    } catch (const FilterRefused& e) {
        ui::MessageDlg(QString::fromStdString(e.what()), ui::MsgType::Error, ui::Buttons::Ok);
        return;
    } catch (const db::Abort&) {
        throw;
    } catch (const std::exception& e) {
        ui::MessageDlg(QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r") +
                           QString::fromStdString(e.what()),
                       ui::MsgType::Error, ui::Buttons::Ok);
        return;
    }
    setModalResult(ui::mrOk);
}

void TF_FiltroGlobal::B_CancelaClick(QObject*) { setModalResult(ui::mrCancel); }
