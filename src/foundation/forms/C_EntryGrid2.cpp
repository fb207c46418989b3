/*
 * Runs a list screen with filter, sort, print and row refresh over a query that the derived screen
 * supplies. Showing it takes the filter query's SQL as the base, sets the buttons by the user's
 * denials and opens MainTable. Each filter run starts again from that base and replaces the
 * query's SQL, while a title sort changes the current SQL in place. The ULTIMO_ and ULTIMA_ fields
 * carry condition, order and extra condition from one run to the next. Printing goes through a
 * function that another unit installs with setListagem.
 */
#include "forms/C_EntryGrid2.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <optional>
#include <utility>
#include <vector>

#include "U_Datamodule_Library.h"
#include "forms/C_FiltroGlobal.h"
#include "forms/C_Grid5Comum.h"
#include "forms/C_Grid5ToolBar.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/text/case.h"
#include "platform/text/string_list.h"
#include "platform/ui/enter_rule.h"
#include "platform/ui/glyphs.h"
#include "platform/ui/messages.h"
#include "platform/ui/wait_cursor.h"

namespace entrygrid2 {
namespace {
// Built on first use, so that a unit may install its listing while it loads, whatever order the
// units are initialised in. It stays empty until then, which B_PrintClick tests.
Listagem& listagem() {
    static Listagem l;
    return l;
}
}  // namespace
void setListagem(Listagem l) { listagem() = std::move(l); }
}  // namespace entrygrid2

TF_EntryGrid2::TF_EntryGrid2(QObject* owner, std::string className) : ui::Form(owner, std::move(className)) {
    setObjectName("F_EntryGrid2");
    setWindowTitle("F_EntryGrid2");
    KeyPreview = true;
    position = Position::ScreenCenter;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const grid5::ToolBarPanel bar = grid5::makeToolBarPanel(this, 67, 26);
    Panel_ToolBar = bar.Panel_ToolBar;
    Panel_TopToolBar = bar.Panel_TopToolBar;
    Bevel_Panel = bar.Bevel_Panel;
    ToolBar1 = bar.ToolBar1;
    layout->addWidget(Panel_ToolBar);

    B_Novo = bar.button("B_Novo", "&Novo", "Cria um novo registro", ui::Glyph::New);
    B_Altera = bar.button("B_Altera", "&Altera", "Altera o registro corrente", ui::Glyph::Edit);
    B_Exclui = bar.button("B_Exclui", "&Exclui", "Exclui o registro corrente", ui::Glyph::Delete);
    ToolBar1->addSeparator("ToolButton1");
    B_Filtro = bar.button("B_Filtro", "&Filtro", "Filtra os dados", ui::Glyph::Filter);
    B_Print = bar.button("B_Print", "&Imprime", "Imprime relatório de conferência", ui::Glyph::Print);
    B_Print->SetEnabled(false);
    ToolBar1->addSeparator("ToolButton2");
    B_Sair = bar.button("B_Sair", "&Sair", "Fechar a tela", ui::Glyph::Exit);

    PopupMenu1 = new ui::PopupMenu(this, "PopupMenu1");
    Novo1 = PopupMenu1->addItem("Novo1", "&Novo", QKeySequence(Qt::Key_Insert));
    Altera1 = PopupMenu1->addItem("Altera1", "&Altera", QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = PopupMenu1->addItem("Exclui1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    PopupMenu1->addSeparatorItem();
    Filtro1 = PopupMenu1->addItem("Filtro1", "&Filtro", QKeySequence(Qt::CTRL | Qt::Key_F));
    Imprime1 = PopupMenu1->addItem("Imprime1", "&Imprime", QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparatorItem();
    Sair1 = PopupMenu1->addItem("Sair1", "&Sair", QKeySequence(Qt::ALT | Qt::Key_F4));
    PopupMenu1->addSeparatorItem();
    Permisses1 = PopupMenu1->addItem("Permisses1", "Permissões");
    setPopupMenu(PopupMenu1);

    ClientLayout = new QVBoxLayout;
    ClientLayout->setContentsMargins(0, 0, 0, 0);
    // Adding the layout hands its ownership to the outer one; the stretch of 1 gives it the height
    // that the toolbar leaves.
    layout->addLayout(ClientLayout, 1);

    // The lambdas call virtual handlers, so an override in a derived screen is reached without new
    // wiring. B_Novo and Permisses1 get no handler here; a screen that wants them to act assigns
    // OnClick.
    B_Altera->OnClick = [this](QObject* s) { B_AlteraClick(s); };
    B_Exclui->OnClick = [this](QObject* s) { B_ExcluiClick(s); };
    B_Filtro->OnClick = [this](QObject* s) { B_FiltroClick(s); };
    B_Print->OnClick = [this](QObject* s) { B_PrintClick(s); };
    B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };
    // The menu items click their buttons, a disabled one too (B_Print never gets enabled).
    Novo1->OnClick = [this](QObject*) { B_Novo->Click(); };
    Altera1->OnClick = [this](QObject*) { B_Altera->Click(); };
    Exclui1->OnClick = [this](QObject*) { B_Exclui->Click(); };
    Filtro1->OnClick = [this](QObject*) { B_Filtro->Click(); };
    Imprime1->OnClick = [this](QObject*) { B_Print->Click(); };
    Sair1->OnClick = [this](QObject*) { B_Sair->Click(); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
}

TF_EntryGrid2::~TF_EntryGrid2() = default;

void TF_EntryGrid2::FormDestroy() {
    // Closes the query but does not delete it, as the derived screen owns it; it must therefore
    // still exist when this runs.
    if (MainTable != nullptr) MainTable->close();
}

// Once filled, the text is not read again here, although filters and sorts change the query's SQL
// meanwhile. This keeps a new filter from being stacked on the previous one. With no query at all
// it stays empty.
const QString& TF_EntryGrid2::sqlInicial() {
    if (SQL_INICIAL_Filtro.isEmpty()) {
        if (db::Query* q = QueryFiltro()) SQL_INICIAL_Filtro = QString::fromStdString(q->sql().text());
    }
    return SQL_INICIAL_Filtro;
}

void TF_EntryGrid2::FormShow(QObject*) {
    if (MainTableFiltro == nullptr) MainTableFiltro = MainTable;
    // Showing the screen takes the SQL the query has now, replacing a base that was set before.
    if (MainTableFiltro != nullptr) SQL_INICIAL_Filtro = QString::fromStdString(MainTableFiltro->sql().text());
    // Lets waiting events such as painting run before the database work below, which would hold
    // them up.
    QCoreApplication::processEvents();
    const grid5::Denials d = grid5::readDenials(*DataBase());
    NO_Insert = d.noInsert;
    NO_Update = d.noUpdate;
    NO_Delete = d.noDelete;
    // The buttons follow the denials only, not the rows of the list.
    B_Novo->SetEnabled(!NO_Insert);
    // A denied update does not disable the button: it still opens the row, under a caption that
    // promises viewing only.
    B_Altera->SetCaption(NO_Update ? "&Visualiza" : "&Altera");
    B_Exclui->SetEnabled(!NO_Delete);
    // The menu items copy the state of their buttons, so these lines must follow the ones that set
    // the buttons.
    Novo1->SetEnabled(B_Novo->Enabled());
    Altera1->SetEnabled(B_Altera->Enabled());
    Exclui1->SetEnabled(B_Exclui->Enabled());
    if (MainTable != nullptr) MainTable->open();
}

void TF_EntryGrid2::FormKeyPress(QObject*, QChar& key) { ui::applyEnterRule(*this, key, ui::EnterRule::NextControl); }

void TF_EntryGrid2::B_SairClick(QObject*) { Close(); }

// Passes on the extra condition of the last AplicaFiltro, so that a filter chosen by hand still
// keeps within it.
void TF_EntryGrid2::B_FiltroClick(QObject*) { filtra(false, ULTIMA_CONDICAO_EXTRA); }

void TF_EntryGrid2::AplicaFiltro(const QString& condicaoExtra) { filtra(true, condicaoExtra); }

// Fills the dialog with the remembered criteria, lets it build the SQL, copies its results out and
// only then changes the query. Everything up to the comparison leaves the remembered criteria
// alone, so an exception or an unchanged SQL keeps the previous filter.
void TF_EntryGrid2::filtra(bool silent, const QString& condicaoExtra) {
    db::Query* query = QueryFiltro();
    if (query == nullptr) return;
    // Taken before the dialog gets the query, as the text to compare the new SQL with.
    const std::string kept = query->sql().text();

    // What the dialog hands back; it is released before the list is touched.
    QString novoSql, criterio, ordem, extra;
    std::vector<TF_FiltroGlobal::Parametro> parametros;
    std::optional<db::ReadScope> escopo;
    {
        TF_FiltroGlobal* dialog = ui::create<TF_FiltroGlobal>(&ui::Application::instance());
        // Destroys the dialog at the end of the block, also when Filtro throws; that is why the
        // results go into variables declared outside.
        struct Release {
            TF_FiltroGlobal* d;
            ~Release() { ui::destroy(d); }
        } release{dialog};
        dialog->SQL_MAINTABLE = sqlInicial();
        dialog->MemoWhere->setPlainText(ULTIMO_CRITERIO_Filtro);
        dialog->CONDICAO_EXTRA = condicaoExtra;
        text::StringList sort;
        // The order is remembered as comma text: NOME,DATA becomes two entries in the dialog's
        // sort list, and the entries left after the run are joined again the same way.
        sort.setCommaText(ULTIMO_ORDER_BY_Filtro.toStdString());
        QStringList items;
        for (const std::string& s : sort) items << QString::fromStdString(s);
        dialog->ListFieldOrderSelect->setItems(items);

        novoSql = dialog->Filtro(*query, silent);
        parametros = dialog->ParametersValues;
        criterio = dialog->MemoWhere->text();
        text::StringList chosen;
        for (const QString& item : dialog->ListFieldOrderSelect->items()) chosen.add(item.toStdString());
        ordem = QString::fromStdString(chosen.commaText());
        extra = dialog->CONDICAO_EXTRA;
        escopo = dialog->ResultScope;
    }

    // Compared as the query holds its text, line by line.
    text::StringList novo;
    novo.setText(novoSql.toStdString());
    // With the same SQL nothing is remembered and the query is not reopened, so the list keeps its
    // current row.
    if (text::sameText(novo.text(), kept)) return;

    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordem;
    // A run with the dialog shown leaves the stored extra condition as it is, so that the next one
    // receives it again.
    if (silent) ULTIMA_CONDICAO_EXTRA = extra;
    ui::WaitCursor wait(ui::WaitCursor::Sql);
    query->sql() = novo;
    // The condition is text the user wrote: the list reads it only within what its SQL reads.
    query->setReadScope(escopo);
    // Values can be set only now, as the parameters belong to the new SQL. A name that this SQL
    // does not contain is skipped.
    for (const TF_FiltroGlobal::Parametro& p : parametros) {
        if (db::Param* q = query->params().find(p.name)) {
            q->setDataType(p.dataType);
            q->setValue(p.value);
        }
    }
    query->open();
}

void TF_EntryGrid2::OrdenaPorColuna(ui::DBGrid& grid, int column) { ordena(grid, column, false); }

void TF_EntryGrid2::OnCliqueTitulo(ui::DBGrid& grid, int column) { ordena(grid, column, true); }

void TF_EntryGrid2::ordena(ui::DBGrid& grid, int column, bool alternating) {
    ui::WaitCursor wait(ui::WaitCursor::Sql);
    const db::Field* f = grid.datasetModel().fieldAt(column);
    if (f == nullptr) return;
    // The grid may show a dataset that is no query; it has no SQL to sort by and is left as it is.
    auto* query = dynamic_cast<db::Query*>(&f->dataset());
    if (query == nullptr) return;
    // Changing the SQL closes the query and its fields go.
    const std::string field = f->name();
    // Must be worked out before sortByTitle2 rewrites the SQL, since the next direction depends on
    // the order the SQL has now. The empty direction stands for the plain ascending sort.
    const std::string_view direction = alternating ? grid5::nextDirection2(query->sql(), field) : std::string_view{};
    grid5::sortByTitle2(query->sql(), field, direction);
    query->open();
    // Only a sort of the filter query is remembered; one in another grid must not become the order
    // of the next filter. The field is kept without its direction.
    if (query == QueryFiltro()) ULTIMO_ORDER_BY_Filtro = QString::fromStdString(grid5::quoteIdentifier(field));
}

void TF_EntryGrid2::B_PrintClick(QObject*) {
    using entrygrid2::ViewKind;
    ui::DBGrid* view = nullptr;
    ViewKind kind = ViewKind::DataGrid;
    // The first view that is set wins, so Grid is printed even when cxGridTV is set too. A view
    // already destroyed counts as not set, because QPointer becomes null.
    if (Grid) view = Grid.data();
    else if (cxGridTV) view = cxGridTV.data(), kind = ViewKind::TableView;
    else if (cxGridBandTV) view = cxGridBandTV.data(), kind = ViewKind::BandedView;
    if (view == nullptr) return;
    const auto& listing = entrygrid2::listagem();
    if (!listing) {
        ui::MessageDlg("Listagem não disponível.", ui::MsgType::Information, ui::Buttons::Ok);
        return;
    }
    listing(*view, kind, "Listagem " + Caption());
}

// Reads one row through a second query and puts its values into the current row, so the list is
// not reopened and keeps its position. The name in chave goes into the SQL as it stands and must
// be a column that both the base SQL and MainTable have.
void TF_EntryGrid2::AtualizaValueFields(const std::string& chave) {
    if (MainTable == nullptr || !MainTable->active()) return;
    const db::Field& campoChave = MainTable->fieldByName(chave);

    db::Query q(DataBase());
    // Wraps the base SQL, not the filtered one, so a row that no longer meets the filter is still
    // found. For the key ID the text ends in WHERE ID = :pChaveUnica.
    q.setSql("SELECT * FROM ( " + sqlInicial().toStdString() + " )" + "\n WHERE " + chave + " = :pChaveUnica");
    // The list's own parameters by position, the key by name.
    db::Params& params = q.params();
    for (int i = 0; i < params.count(); ++i) {
        db::Param& p = params[i];
        // The key is tested before the position. With two parameters in the base SQL, indexes 0
        // and 1 copy MainTable's and index 2 is the key; if a filter gave MainTable a third one,
        // the position alone would put that value into the key.
        if (text::sameText(p.name(), "pChaveUnica")) {
            p.setDataType(campoChave.fieldClass());
            p.setValue(campoChave.value());
        } else if (i < MainTable->params().count()) {
            const db::Param& from = MainTable->params()[i];
            p.setDataType(from.dataType());
            p.setValue(from.value());
        }
    }
    q.open();
    if (q.isEmpty()) return;  // the row is gone: it stays as the list shows it

    std::vector<std::pair<std::string, text::Variant>> values;
    for (const db::Field* f : q.fields()) {
        const db::Field* target = MainTable->findField(f->name());
        // Columns are matched by name; one that the list lacks, or that is calculated there, is
        // left out.
        if (target != nullptr && !target->isCalculated()) values.emplace_back(target->name(), f->value());
    }
    // The values are gathered first and handed over in one call, which acts on the current row, so
    // nothing before it may move MainTable.
    MainTable->refreshCurrentRow(values);
}
