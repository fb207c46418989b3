#include "forms/C_PesquisaGlobal.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "U_Datamodule_Library.h"
#include "forms/C_PesquisaSql.h"
#include "platform/db/errors.h"
#include "platform/ui/glyphs.h"
#include "platform/ui/messages.h"
#include "platform/ui/wait_cursor.h"

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace pesquisa {
RadioButton::RadioButton(QWidget* parent, const QString& name, const QString& caption, std::string cls)
    : QRadioButton(caption, parent), ui::Control(this, std::move(cls)) {
    setObjectName(name);
}

BarraBotoes barraBotoes(QWidget* dialog, const QString& toolBarName) {
    BarraBotoes b;
    b.Panel_ToolBar = new ui::Panel(dialog, "Panel_ToolBar");
    b.Panel_ToolBar->SetColor(ui::clWhite);
    auto* column = new QVBoxLayout(b.Panel_ToolBar);
    column->setContentsMargins(0, 0, 0, 0);
    b.ToolBar = new ui::ToolBar(b.Panel_ToolBar, toolBarName);
    column->addWidget(b.ToolBar);
    b.B_OK = new ui::SpeedButton(b.ToolBar, "B_OK", "&OK");
    b.B_OK->setGlyph(ui::glyph(ui::Glyph::Ok));
    b.ToolBar->addButton(b.B_OK);
    b.B_Cancela = new ui::SpeedButton(b.ToolBar, "B_Cancela", "&Cancela");
    b.B_Cancela->setGlyph(ui::glyph(ui::Glyph::Cancel));
    b.ToolBar->addButton(b.B_Cancela);
    b.ToolBar->addSeparator("ToolButton1");
    b.B_Tabela = new ui::SpeedButton(b.ToolBar, "B_Tabela", "&Tabela");
    b.ToolBar->addButton(b.B_Tabela);
    b.B_Tabela->hide();
    return b;
}
}  // namespace pesquisa

TF_PesquisaGlobal::TF_PesquisaGlobal(QObject* owner, std::string className) : ui::Form(owner, std::move(className)) {
    setObjectName("F_PesquisaGlobal");
    setWindowTitle("Pesquisa ");
    position = Position::ScreenCenter;
    resize(560, 400);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const pesquisa::BarraBotoes barra = pesquisa::barraBotoes(this, "ToolBar1");
    Panel_ToolBar = barra.Panel_ToolBar;
    ToolBar1 = barra.ToolBar;
    B_OK = barra.B_OK;
    B_Cancela = barra.B_Cancela;
    B_Tabela = barra.B_Tabela;
    layout->addWidget(Panel_ToolBar);

    Panel1 = new ui::Panel(this, "Panel1");
    auto* pl = new QHBoxLayout(Panel1);
    B_Pesquisa = new ui::Button(Panel1, "B_Pesquisa", "&Pesquisar");
    Label1 = new ui::Label(Panel1, "Label1", "Modo de Pesquisa:");
    Word_Search = new ui::Edit(Panel1, "Word_Search");
    RadioButton1 = new pesquisa::RadioButton(Panel1, "RadioButton1", "Conteúdo");
    RadioButton1->setToolTip("Considera o conteúdo do campo para executar a pesquisa");
    RadioButton2 = new pesquisa::RadioButton(Panel1, "RadioButton2", "Iniciado por");
    RadioButton2->setToolTip("Considera o início do campo para executar a pesquisa");
    RadioButton3 = new pesquisa::RadioButton(Panel1, "RadioButton3", "Finalizado por");
    RadioButton3->setToolTip("Considera o final do campo para executar a pesquisa");
    RadioButton1->setChecked(true);
    for (QWidget* w :
         std::initializer_list<QWidget*>{B_Pesquisa, Word_Search, Label1, RadioButton1, RadioButton2, RadioButton3})
        pl->addWidget(w, w == Word_Search ? 1 : 0);
    // The text searched for takes the panel's free width, and never less than a word's.
    Word_Search->setMinimumWidth(Word_Search->fontMetrics().horizontalAdvance(QString(16, '0')));
    layout->addWidget(Panel1);

    DBGrid1 = new ui::DBGrid(this, "DBGrid1");
    DBGrid1->SetReadOnly(true);
    DataSource1 = new ui::DataSource(this, "DataSource1", &Query);
    DBGrid1->setDataSource(DataSource1);
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new ui::PopupMenu(this, "PopupMenu1");
    Pesquisar1 = PopupMenu1->addItem("Pesquisar1", "&Pesquisar", QKeySequence(Qt::Key_F3));
    PopupMenu1->addSeparatorItem();
    OK1 = PopupMenu1->addItem("OK1", "OK", QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->addItem("Cancela1", "Cancela", QKeySequence(Qt::Key_Escape));
    PopupMenu1->setShortcutTarget(DBGrid1, Qt::WidgetWithChildrenShortcut);
    PopupMenu2 = new ui::PopupMenu(this, "PopupMenu2");
    Pesquisar2 = PopupMenu2->addItem("Pesquisar2", "&Localizar", QKeySequence(Qt::Key_Return));
    PopupMenu2->setShortcutTarget(Panel1, Qt::WidgetWithChildrenShortcut);

    Query.setName("Query");

    B_Pesquisa->OnClick = [this](QObject* s) { B_PesquisaClick(s); };
    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    DBGrid1->OnDblClick = [this](QObject* s) { DBGrid1DblClick(s); };
    DBGrid1->OnTitleClick = [this](QObject*, int column) { DBGrid1TitleClick(column); };
    Pesquisar1->OnClick = [this](QObject*) { B_Pesquisa->Click(); };
    OK1->OnClick = [this](QObject*) { B_OK->Click(); };
    Cancela1->OnClick = [this](QObject*) { B_Cancela->Click(); };
    Pesquisar2->OnClick = [this](QObject*) {
        B_Pesquisa->Click();
        if (ui::CanFocus(DBGrid1)) ui::SetFocus(DBGrid1);
    };
    OnShow = [this](QObject* s) { FormShow(s); };
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() {
    if (F_PesquisaGlobal == this) F_PesquisaGlobal = nullptr;
}

void TF_PesquisaGlobal::bindWordSearch() {
    const auto mode = RadioButton2->isChecked()   ? pesquisa::WordMode::IniciadoPor
                      : RadioButton3->isChecked() ? pesquisa::WordMode::FinalizadoPor
                                                  : pesquisa::WordMode::Conteudo;
    Query.paramByName("WordSearch").setAsString(pesquisa::wordSearchValue(Word_Search->text(), mode));
}

void TF_PesquisaGlobal::FormShow(QObject*) {
    Pesquisar1->SetEnabled(WordSearch);
    Word_Search->setTextSilently(QString());
    if (WordSearch) {
        Panel1->show();
        if (ui::CanFocus(Word_Search)) ui::SetFocus(Word_Search);
        bindWordSearch();
    } else {
        Panel1->hide();
    }
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject*) {
    bindWordSearch();
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::B_OKClick(QObject*) { setModalResult(ui::mrOk); }
void TF_PesquisaGlobal::B_CancelaClick(QObject*) { setModalResult(ui::mrCancel); }
void TF_PesquisaGlobal::DBGrid1DblClick(QObject*) { B_OK->Click(); }

TF_PesquisaGlobal& PesquisaGlobal() {
    if (!F_PesquisaGlobal) F_PesquisaGlobal = ui::create<TF_PesquisaGlobal>(&ui::Application::instance());
    return *F_PesquisaGlobal;
}

text::Variant TF_PesquisaGlobal::Open() {
    // The dialog outlives data modules (it is made before the load step's), so the database is
    // the current one's.
    Query.setDatabase(DataBase());
    struct CloseQuery {
        db::Query& q;
        ~CloseQuery() { q.close(); }
    } closing{Query};
    if (ShowModal() != ui::mrOk || !Query.active() || Query.currentRow() < 0) return {};
    Results.clear();
    for (const db::Field* f : Query.fields()) Results.push_back(f->value());
    if (ResultField < 1 || ResultField > Query.fieldCount()) return {};
    return Query.field(ResultField - 1).value();
}

text::Variant TF_PesquisaGlobal::GetResults(int column) const {
    if (column < 1 || column > static_cast<int>(Results.size())) return {};
    return Results[static_cast<size_t>(column - 1)];
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column) {
    if (column < 0 || column >= Query.fieldCount()) return;
    OrdenaGridPesquisa(Query.field(column).name());
}

void TF_PesquisaGlobal::OrdenaGridPesquisa(const std::string& fieldName) {
    ui::WaitCursor wait(ui::WaitCursor::Sql);
    const std::string old = Query.sql().text();
    Query.setSql(pesquisa::sortGen1(old, fieldName));
    try {
        Query.close();
        Query.open();
    } catch (...) {
        ui::MessageDlg("Erro no filtro!", ui::MsgType::Error, ui::Buttons::Ok);
        Query.setSql(old);
        try {
            Query.close();
            Query.open();
        } catch (...) {}
        db::silentAbort();
    }
}
