#include "forms/C_PesquisaGlobal2.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <stdexcept>

#include "U_Datamodule_Library.h"
#include "platform/text/case.h"
#include "platform/ui/glyphs.h"
#include "platform/ui/wait_cursor.h"

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobalComum::TF_PesquisaGlobalComum(QObject* owner, std::string className, pesquisa::Generation g)
    : ui::Form(owner, std::move(className)), gen_(g) {
    setWindowTitle("Pesquisa ");
    resize(600, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const pesquisa::BarraBotoes barra =
        pesquisa::barraBotoes(this, g == pesquisa::Generation::G2 ? "ToolBar1" : "ToolBar2");
    Panel_ToolBar = barra.Panel_ToolBar;
    ToolBar = barra.ToolBar;
    B_OK = barra.B_OK;
    B_Cancela = barra.B_Cancela;
    B_Tabela = barra.B_Tabela;
    layout->addWidget(Panel_ToolBar);

    Panel1 = new ui::Panel(this, "Panel1");
    auto* pl = new QHBoxLayout(Panel1);
    ComboBox1 = new ui::ComboBox(Panel1, "ComboBox1");
    ComboBox2 = new ui::ComboBox(Panel1, "ComboBox2");
    for (const QString& op : pesquisa::operators(g)) ComboBox2->addItem(op);
    Word_Search = new ui::Edit(Panel1, "Word_Search");
    RadioMaiuscula = new pesquisa::RadioButton(Panel1, "RadioMaiuscula", "&Maiúsculas");
    RadioMinuscula = new pesquisa::RadioButton(Panel1, "RadioMinuscula", "Mi&núsculas");
    RadioIdentico = new pesquisa::RadioButton(Panel1, "RadioIdentico", "&Idêntico");
    RadioMaiuscula->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, ComboBox2, Word_Search, RadioMaiuscula, RadioMinuscula,
                                                      RadioIdentico})
        pl->addWidget(w, w == Word_Search ? 1 : 0);
    // The lists show their choices whole; the text searched for takes the panel's free width, and
    // never less than a word's.
    for (ui::ComboBox* c : {ComboBox1, ComboBox2}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        c->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    for (QWidget* r : std::initializer_list<QWidget*>{RadioMaiuscula, RadioMinuscula, RadioIdentico})
        r->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Word_Search->setMinimumWidth(Word_Search->fontMetrics().horizontalAdvance(QString(10, '0')));
    layout->addWidget(Panel1);

    DBGrid1 = new ui::DBGrid(this, "DBGrid1");
    DBGrid1->SetReadOnly(true);
    DataSource1 = new ui::DataSource(this, "DataSource1", &Query);
    DBGrid1->setDataSource(DataSource1);
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new ui::PopupMenu(this, "PopupMenu1");
    Pesquisar1 = PopupMenu1->addItem("Pesquisar1", g == pesquisa::Generation::G2 ? "&Pesquisar" : "&Localizar",
                                     QKeySequence(Qt::Key_F3));
    PopupMenu1->addSeparatorItem();
    OK1 = PopupMenu1->addItem("OK1", "OK", QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->addItem("Cancela1", "Cancela", QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu1);
    // Enter in the grid is OK; elsewhere the search panel's own menu takes it.
    PopupMenu1->setShortcutTarget(DBGrid1, Qt::WidgetWithChildrenShortcut);
    PopupMenu2 = new ui::PopupMenu(this, "PopupMenu2");
    Localizar1 = PopupMenu2->addItem("Localizar1", g == pesquisa::Generation::G2 ? "&Localizar" : "Localizar",
                                     QKeySequence(Qt::Key_Return));
    PopupMenu2->setShortcutTarget(g == pesquisa::Generation::G2 ? static_cast<QWidget*>(Panel1) : Word_Search,
                                  Qt::WidgetWithChildrenShortcut);

    Query.setName("Query");

    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    DBGrid1->OnDblClick = [this](QObject*) { B_OK->Click(); };
    DBGrid1->OnTitleClick = [this](QObject*, int column) { DBGrid1TitleClick(column); };
    OK1->OnClick = [this](QObject*) { B_OK->Click(); };
    Cancela1->OnClick = [this](QObject*) { B_Cancela->Click(); };
    Pesquisar1->OnClick = [this](QObject*) { SearchButton()->Click(); };
    Localizar1->OnClick = [this](QObject*) {
        SearchButton()->Click();
        if (ui::CanFocus(DBGrid1)) ui::SetFocus(DBGrid1);
    };
    Word_Search->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { Word_SearchKeyDown(s, k, m); };
}

TF_PesquisaGlobalComum::~TF_PesquisaGlobalComum() = default;

void TF_PesquisaGlobalComum::B_OKClick(QObject*) { setModalResult(ui::mrOk); }
void TF_PesquisaGlobalComum::B_CancelaClick(QObject*) { setModalResult(ui::mrCancel); }

void TF_PesquisaGlobalComum::Word_SearchKeyDown(QObject*, int& key, Qt::KeyboardModifiers) {
    if (key == ui::VK_RETURN) SearchButton()->Click();
}

void TF_PesquisaGlobalComum::DBGrid1TitleClick(int column) {
    if (column < 0 || column >= Query.fieldCount()) return;
    ui::WaitCursor wait(ui::WaitCursor::Sql);
    pesquisa::sortTitle(Query.sql(), Query.field(column).name());
    Query.close();
    Query.open();
}

pesquisa::Condition TF_PesquisaGlobalComum::CondicaoPesquisa() const {
    const QString column = ComboBox1->currentText();
    const db::Field* field = Query.findField(column.toStdString());
    if (!field || ComboBox1->findText(column) < 0)
        throw std::invalid_argument("Campo de pesquisa desconhecido: " + column.toStdString());
    const auto mode = RadioMinuscula->isChecked()  ? pesquisa::CaseMode::Minusculas
                      : RadioIdentico->isChecked() ? pesquisa::CaseMode::Identico
                                                   : pesquisa::CaseMode::Maiusculas;
    return pesquisa::buildCondition(gen_, field->name(), field->fieldClass(), ComboBox2->currentText(), mode,
                                    Word_Search->text());
}

void TF_PesquisaGlobalComum::Pesquisa() {
    ui::WaitCursor wait(ui::WaitCursor::Sql);
    const auto cond = CondicaoPesquisa();
    Query.close();
    pesquisa::applyCondition(Query.sql(), cond.line);
    auto& p = Query.paramByName(pesquisa::kValueParam);
    p.setDataType(cond.type);
    p.setValue(cond.value);
    Query.open();
    AfterSearch();
}

void TF_PesquisaGlobalComum::VinculaParametros(const Vinculos& binds) {
    // The dialog is shared: a value an earlier caller bound under the same name must not reach
    // this statement. The values given stay bound while searches and sorts rewrite the text,
    // which keeps the parameters whose names remain.
    for (auto& p : Query.params()) {
        p->clear();
        p->setDataType(db::FieldClass::Unknown);
    }
    const auto ownParam = [](std::string_view name) { return text::sameText(name, pesquisa::kValueParam); };
    for (const auto& p : Query.params())
        if (ownParam(p->name()))
            throw std::invalid_argument("A consulta de pesquisa não pode usar o parâmetro " +
                                        std::string(pesquisa::kValueParam) + ".");
    for (const auto& [name, value] : binds) {
        if (ownParam(name))
            throw std::invalid_argument("O parâmetro " + std::string(pesquisa::kValueParam) +
                                        " é o do valor pesquisado.");
        Query.paramByName(name).setValue(value);
    }
}

text::Variant TF_PesquisaGlobalComum::OpenWith(const std::string& sql, const Vinculos& binds, int resultColumn,
                                               const std::string& sortColumn, pgStyle style, int defaultOperator,
                                               int defaultField) {
    Query.close();
    // The dialog is made before the load step's data module: the database is the current one's.
    Query.setDatabase(DataBase());
    Query.sql() = pesquisa::wrapSql(sql, sortColumn);
    VinculaParametros(binds);
    Query.open();
    struct CloseQuery {
        db::Query& q;
        ~CloseQuery() { q.close(); }
    } closing{Query};
    if (style == pgWordSearch) {
        SearchButton()->widget()->show();
        Panel1->show();
        Pesquisar1->SetEnabled(true);
        ComboBox1->clear();
        for (const db::Field* f : Query.fields()) ComboBox1->addItem(QString::fromStdString(f->name()));
        ComboBox1->setItemIndexSilently(pesquisa::clampPosition(defaultField, ComboBox1->count()));
        ComboBox2->setItemIndexSilently(pesquisa::clampPosition(defaultOperator, ComboBox2->count()));
    } else {
        SearchButton()->widget()->hide();
        Panel1->hide();
        Pesquisar1->SetEnabled(false);
    }
    StyleChosen(style);
    if (ShowModal() != ui::mrOk || !Query.active() || Query.currentRow() < 0) return {};
    if (resultColumn < 1 || resultColumn > Query.fieldCount()) return {};
    return Query.field(resultColumn - 1).value();
}

// ------------------------------------------------------------------ generation 2

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QObject* owner, std::string className)
    : TF_PesquisaGlobalComum(owner, std::move(className), pesquisa::Generation::G2) {
    setObjectName("F_PesquisaGlobal2");
    position = Position::ScreenCenter;
    KeyPreview = true;
    ToolBar1 = ToolBar;
    B_Pesquisa = new ui::Button(Panel1, "B_Pesquisa", "&Pesquisar");
    static_cast<QHBoxLayout*>(Panel1->layout())->insertWidget(0, B_Pesquisa);
    B_Pesquisa->OnClick = [this](QObject* s) { B_PesquisaClick(s); };
    DBGrid1->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { DBGrid1KeyDown(s, k, m); };
    OnShow = [this](QObject* s) { FormShow(s); };
}

TF_PesquisaGlobal2& PesquisaGlobal2() {
    if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = ui::create<TF_PesquisaGlobal2>(&ui::Application::instance());
    return *F_PesquisaGlobal2;
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() {
    if (F_PesquisaGlobal2 == this) F_PesquisaGlobal2 = nullptr;
}

text::Variant TF_PesquisaGlobal2::Open(const std::string& sql, int resultColumn, pgStyle style, int defaultOperator,
                                       int defaultField) {
    return OpenWith(sql, {}, resultColumn, {}, style, defaultOperator, defaultField);
}

text::Variant TF_PesquisaGlobal2::Open(const std::string& sql, const Vinculos& binds, int resultColumn, pgStyle style,
                                       int defaultOperator, int defaultField) {
    return OpenWith(sql, binds, resultColumn, {}, style, defaultOperator, defaultField);
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject*) { Pesquisa(); }

void TF_PesquisaGlobal2::FormShow(QObject*) {
    if (ui::CanFocus(Word_Search)) ui::SetFocus(Word_Search);
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(QObject*, int& key, Qt::KeyboardModifiers) {
    if (key == ui::VK_RETURN) B_OK->Click();
}
