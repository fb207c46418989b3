#include "forms/C_PesquisaGlobal5Report.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "U_Datamodule_Library.h"
#include "forms/C_Grid5Comum.h"
#include "platform/db/errors.h"
#include "platform/text/case.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/wait_cursor.h"

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

constexpr std::string_view kMarca = "SEL";
const QColor kTextoSelecionado{255, 255, 255};
const QColor kFundoSelecionado{10, 36, 106};  // the colour value 6956042
const QColor kTextoAtivo{0, 0, 0};
const QColor kTextoInativo{255, 0, 0};

bool marcada(const text::Variant& v) { return !v.isNull() && v.toString() == "1"; }

void removeItem(ui::ComboBox* combo, std::string_view name) {
    for (int i = combo->count() - 1; i >= 0; --i)
        if (text::sameText(combo->itemText(i).toStdString(), name)) combo->removeItem(i);
}

}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QObject* owner, std::string className)
    : TF_PesquisaGlobal5(owner, std::move(className)) {
    setObjectName("F_PesquisaGlobal5Report");
    Query.setCachedUpdates(true);
    Query.setUpdateObject(&UpdateSQL1);

    pnlAtivo = new ui::Panel(Panel1, "pnlAtivo");
    auto* al = new QHBoxLayout(pnlAtivo);
    al->setContentsMargins(4, 0, 4, 0);
    chkAtivos = new ui::CheckBox(pnlAtivo, "chkAtivos", "Ativos");
    chkInativos = new ui::CheckBox(pnlAtivo, "chkInativos", "Inativos");
    al->addWidget(chkAtivos);
    al->addWidget(chkInativos);
    static_cast<QHBoxLayout*>(Panel1->layout())->addWidget(pnlAtivo);

    // The view takes the place of the inherited grid, which stays hidden and unbound.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    const int gridAt = layout->indexOf(DBGrid1);
    DBGrid1->setDataSource(nullptr);
    DBGrid1->hide();
    cxGrid1 = new ui::Panel(this, "cxGrid1", "TcxGrid");
    auto* gl = new QVBoxLayout(cxGrid1);
    gl->setContentsMargins(0, 0, 0, 0);
    cxGrid1DBTableView1 = new ui::DBGrid(cxGrid1, "cxGrid1DBTableView1", "TcxGridDBTableView");
    cxGrid1DBTableView1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    cxGrid1DBTableView1->setDataSource(DataSource1);
    gl->addWidget(cxGrid1DBTableView1);
    layout->insertWidget(gridAt + 1, cxGrid1, 1);

    pnlMultiplasSelecao = new ui::Panel(this, "pnlMultiplasSelecao");
    auto* ml = new QHBoxLayout(pnlMultiplasSelecao);
    auto botao = [&](const char* name, const char* caption) {
        auto* b = new ui::Button(pnlMultiplasSelecao, name, QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(caption));
        ml->addWidget(b);
        return b;
    };
    b_SelecionarTodos = botao("b_SelecionarTodos", "Selecionar Todos");
    b_DesmarcarTodos = botao("b_DesmarcarTodos", "Desmarcar Todos");
    b_InverterSelecao = botao("b_InverterSelecao", "Inverter Seleção");
    ml->addStretch(1);
    layout->addWidget(pnlMultiplasSelecao);

    // Enter, F3 and Escape act in the view now.
    PopupMenu1->setShortcutTarget(cxGrid1DBTableView1, Qt::WidgetWithChildrenShortcut);

    B_Localiza->OnClick = [this](QObject* s) { B_LocalizaClick(s); };
    chkAtivos->OnClick = [this](QObject* s) { chkAtivosClick(s); };
    chkInativos->OnClick = [this](QObject* s) { chkInativosClick(s); };
    cxGrid1DBTableView1->OnDblClick = [this](QObject* s) { cxGrid1DBTableView1DblClick(s); };
    cxGrid1DBTableView1->setCellStyle(
        [this](const ui::CellContext& c) { return cxGrid1DBTableView1CustomDrawCell(c); });
    b_SelecionarTodos->OnClick = [this](QObject* s) { b_SelecionarTodosClick(s); };
    b_DesmarcarTodos->OnClick = [this](QObject* s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->OnClick = [this](QObject* s) { b_InverterSelecaoClick(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnCloseQuery = [this](QObject* s, bool& can) { FormCloseQuery(s, can); };
    PreparaGrade(false);
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() {
    cxGrid1DBTableView1->setCellStyle({});
    Query.close();
    Query.setUpdateObject(nullptr);
    if (F_PesquisaGlobal5Report == this) F_PesquisaGlobal5Report = nullptr;
}

TF_PesquisaGlobal5Report& PesquisaGlobal5Report() {
    if (!F_PesquisaGlobal5Report)
        F_PesquisaGlobal5Report = ui::create<TF_PesquisaGlobal5Report>(&ui::Application::instance());
    return *F_PesquisaGlobal5Report;
}

void TF_PesquisaGlobal5Report::FormCreate() {
    TF_PesquisaGlobal5::FormCreate();
    parametrosPesquisa.Reset();
}

std::optional<text::StringList> TF_PesquisaGlobal5Report::Open() { return OpenWith({}); }

std::optional<text::StringList> TF_PesquisaGlobal5Report::Open(const Vinculos& binds) { return OpenWith(binds); }

std::optional<text::StringList> TF_PesquisaGlobal5Report::OpenWith(const Vinculos& binds) {
    try {
        const TParametrosPesquisa& p = parametrosPesquisa;
        multipla_ = p.utilizaMultiplasSelecao;
        sqlChamador_ = p.Sql;
        Query.close();
        // The dialog is made before the load step's data module: the database is the current one's.
        Query.setDatabase(DataBase());
        AbreConsultaBase();
        VinculaParametros(binds);
        Query.open();

        if (multipla_ && (Query.fieldCount() == 0 || !text::sameText(Query.field(0).name(), kMarca)))
            throw db::DatasetError("A pesquisa de múltipla escolha precisa da coluna SEL em primeiro lugar.");
        // The flag column must be one of the result's: its name is written into the statement.
        if (p.nomeCampoAtivo.empty() && Query.findField("ATIVO")) parametrosPesquisa.nomeCampoAtivo = "ATIVO";
        campoAtivo_.clear();
        if (!p.nomeCampoAtivo.empty()) {
            const db::Field* f = Query.findField(p.nomeCampoAtivo);
            if (!f)
                throw db::DatasetError("A coluna de situação " + p.nomeCampoAtivo +
                                       " não está no resultado da pesquisa.");
            campoAtivo_ = f->name();
        }
        pnlMultiplasSelecao->setVisible(multipla_);
        pnlAtivo->setVisible(!campoAtivo_.empty());

        B_Localiza->show();
        Panel1->show();
        Pesquisar1->SetEnabled(true);
        ComboBox1->clear();
        for (const db::Field* f : Query.fields()) ComboBox1->addItem(QString::fromStdString(f->name()));
        PreparaGrade(multipla_);
        ComboBox1->setItemIndexSilently(pesquisa::clampPosition(p.DefaultField, ComboBox1->count()));
        ComboBox2->setItemIndexSilently(pesquisa::clampPosition(p.DefaultOperator, ComboBox2->count()));

        std::optional<text::StringList> result;
        if (ShowModal() == ui::mrOk) result = Resultado();
        Query.close();
        parametrosPesquisa.Reset();
        return result;
    } catch (...) {
        Query.close();
        parametrosPesquisa.Reset();
        ui::handleCurrentException();
        return std::nullopt;
    }
}

void TF_PesquisaGlobal5Report::AbreConsultaBase() {
    Query.close();
    text::StringList sql;
    sql.add("SELECT T.*  FROM (");
    sql.add(sqlChamador_);
    sql.add(") T ");
    sql.add(grid5::kWhereMarker);
    sql.add(grid5::kOrderByMarker);
    Query.sql() = sql;
}

void TF_PesquisaGlobal5Report::PreparaGrade(bool multipla) {
    const int n = Query.active() ? Query.fieldCount() : 0;
    std::vector<ui::GridColumn> cols(11);
    ui::GridColumn& marca = cols[kColunaSelecionado];
    marca.checkBox = true;
    marca.checkedValue = "1";
    marca.uncheckedValue = "0";
    marca.caption = " ";  // no header text over the marks
    marca.width = 30;
    marca.visible = multipla && n > 0;
    if (marca.visible) marca.field = Query.field(0).name();
    // In multiple choice query column k feeds view column k; otherwise the data start at the first.
    for (int k = 1; k <= kColunasDados; ++k) {
        ui::GridColumn& c = cols[static_cast<size_t>(k)];
        const int q = multipla ? k : k - 1;
        c.readOnly = true;
        c.visible = q < n;
        if (c.visible) c.field = Query.field(q).name();
    }
    ui::GridColumn& ativo = cols[kColunaAtivo];
    ativo.field = campoAtivo_;
    ativo.readOnly = true;
    ativo.visible = false;
    cxGrid1DBTableView1->setColumns(std::move(cols));
    if (!campoAtivo_.empty()) removeItem(ComboBox1, campoAtivo_);

    largurasProprias_ = ComboBox1->count() > 3;
    AjustaColunas();
    removeItem(ComboBox1, kMarca);
}

// A few columns share the view's width; more keep their widths, fitted to their contents. Done
// again after each search: the view lays its columns out anew when the rows are read.
void TF_PesquisaGlobal5Report::AjustaColunas() {
    QHeaderView* h = cxGrid1DBTableView1->horizontalHeader();
    if (largurasProprias_) {
        h->setSectionResizeMode(QHeaderView::Interactive);
        for (int k = 1; k <= kColunasDados; ++k)
            if (!cxGrid1DBTableView1->isColumnHidden(k)) cxGrid1DBTableView1->resizeColumnToContents(k);
    } else {
        h->setSectionResizeMode(QHeaderView::Stretch);
    }
}

text::StringList TF_PesquisaGlobal5Report::Resultado() {
    const int coluna = multipla_ ? parametrosPesquisa.ResultField : parametrosPesquisa.ResultField - 1;
    if (coluna < (multipla_ ? 1 : 0) || coluna >= Query.fieldCount())
        throw db::DatasetError("A coluna de resultado da pesquisa não existe.");
    const db::Field& valor = Query.field(coluna);
    text::StringList out;
    if (!Query.active() || Query.isEmpty()) return out;
    if (!multipla_) {
        if (Query.currentRow() >= 0) out.add(valor.asString());
        return out;
    }
    if (Query.recordCount() == 1) {
        Query.first();
        out.add(valor.asString());
        return out;
    }
    const db::Field& marca = Query.field(0);
    for (Query.first(); !Query.eof(); Query.next())
        if (marcada(marca.value())) out.add(valor.asString());
    return out;
}

void TF_PesquisaGlobal5Report::FormShow(QObject*) {
    if (ui::CanFocus(Word_Search)) ui::SetFocus(Word_Search);
    Word_Search->selectAll();
    chkAtivos->setCheckedSilently(true);
    chkInativos->setCheckedSilently(false);
    B_LocalizaClick(this);
}

void TF_PesquisaGlobal5Report::FormCloseQuery(QObject*, bool&) {
    if (modalResult() != ui::mrOk) parametrosPesquisa.Reset();
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject*) {
    const bool situacao = !pnlAtivo->isHidden();
    if (situacao && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::MessageDlg(QString::fromUtf8("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                       ui::MsgType::Information, ui::Buttons::Ok);
        return;
    }
    ui::WaitCursor wait(ui::WaitCursor::Sql);
    AbreConsultaBase();
    Query.open();
    const pesquisa::Condition cond = CondicaoPesquisa();
    Query.close();
    pesquisa::applyCondition(Query.sql(), cond.line);
    if (situacao) {
        std::string linha;
        if (chkAtivos->isChecked() && !chkInativos->isChecked())
            linha = " AND " + grid5::quoteIdentifier(campoAtivo_) + " = 1 ";
        else if (chkInativos->isChecked() && !chkAtivos->isChecked())
            linha = " AND " + grid5::quoteIdentifier(campoAtivo_) + " = 0 ";
        Query.sql().insert(Query.sql().lastIndexContaining(grid5::kWhereMarker) + 2, linha);
    }
    auto& valor = Query.paramByName(pesquisa::kValueParam);
    valor.setDataType(cond.type);
    valor.setValue(cond.value);
    Query.open();
    AjustaColunas();
    const int n = Query.recordCount();
    if (n == 1) B_OK->Click();
    else if (n > 1) Query.first();
}

void TF_PesquisaGlobal5Report::chkAtivosClick(QObject* s) { B_LocalizaClick(s); }
void TF_PesquisaGlobal5Report::chkInativosClick(QObject* s) { B_LocalizaClick(s); }

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(QObject*) {
    if (multipla_ && Query.active() && Query.currentRow() >= 0) {
        Query.edit();
        Query.field(0).setAsString("1");
        Query.post();
    }
    B_OK->Click();
}

ui::CellStyle TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(const ui::CellContext& cell) const {
    ui::CellStyle s;
    if (cell.current) {
        s.textColor = kTextoSelecionado;
        s.background = kFundoSelecionado;
        return s;
    }
    const auto& cols = cxGrid1DBTableView1->columns();
    const bool ativo = pnlAtivo->isHidden() || cols.size() <= static_cast<size_t>(kColunaAtivo) ||
                       cell.value(cols[kColunaAtivo].field).toString() == "1";
    s.textColor = ativo ? kTextoAtivo : kTextoInativo;
    return s;
}

template <class F>
void TF_PesquisaGlobal5Report::MarcaTodas(F novaMarca) {
    if (!multipla_ || !Query.active() || Query.isEmpty()) return;
    const db::Bookmark atual = Query.bookmark();
    Query.disableControls();
    ui::ScopeExit again([this] { Query.enableControls(); });
    db::Field& marca = Query.field(0);
    for (Query.first(); !Query.eof(); Query.next()) {
        Query.edit();
        marca.setAsString(novaMarca(marcada(marca.value())) ? "1" : "0");
        Query.post();
    }
    Query.gotoBookmark(atual);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject*) {
    MarcaTodas([](bool) { return true; });
}
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject*) {
    MarcaTodas([](bool) { return false; });
}
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject*) {
    MarcaTodas([](bool m) { return !m; });
}
