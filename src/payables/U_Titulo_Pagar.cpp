#include "U_Titulo_Pagar.h"

#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "forms/U_Preview.h"
#include "platform/text/format.h"
#include "platform/text/trim.h"
#include "platform/ui/enter_rule.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/wait_cursor.h"

const char* const kTituloEmpresaSql =
    "SELECT /*PRG #4043*/ E.CODIGO_EMPRESA, '(' || LPAD(E.CODIGO_EMPRESA, 2, '0') || ') ' || E.RAZAO_SOCIAL "
    "RAZAO_SOCIAL\n"
    "  FROM KORVA_FIS.EMPRESA E\n"
    " WHERE KORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1\n"
    "UNION ALL\n"
    "SELECT 0 CODIGO_EMPRESA, '<Todas>' RAZAO_SOCIAL FROM DUAL\n"
    " ORDER BY 2";

const char* const kBloqueiaAlteracaoTituloSql =
    "SELECT /*PRG #4043*/ ALTERA_TITULO_PAGAR FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA";

TF_Titulo_Pagar* F_Titulo_Pagar = nullptr;

namespace {

using payables::lista::Estados;

// The search columns as the list offers them; the position is the criteria block's number.
const char* const kColunasPesquisa[] = {"Numero_Titulo",
                                        "Sequencial_Titulo_Pagar",
                                        "Codigo_Especie",
                                        "Numero_Titulo_Banco",
                                        "Favorecido",
                                        "Nome_Fantasia_Fornecedor",
                                        "Data_Emissao",
                                        "Data_Vencimento",
                                        "Data_Baixa",
                                        "Valor",
                                        "Código Fornecedor",
                                        "No. Ordem Venda",
                                        "No. Referência Frigorifico",
                                        "No. Referência Cliente"};

constexpr int kColunaPagFor = 10;

// The two 17 x 16 pictures of the PagFor column: a green disc (nothing pending) and an amber
// one with an arrow (a return is pending).
QIcon imagemPagFor(bool pendente) {
    QPixmap p(17, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(60, 60, 60), 1));
    g.setBrush(pendente ? QColor(240, 170, 30) : QColor(60, 170, 80));
    g.drawEllipse(QRectF(2.5, 1.5, 12, 12));
    g.setPen(QPen(Qt::white, 1.6));
    if (pendente) {
        g.drawLine(QPointF(5.5, 7.5), QPointF(11.5, 7.5));
        g.drawLine(QPointF(5.5, 7.5), QPointF(8, 5));
        g.drawLine(QPointF(5.5, 7.5), QPointF(8, 10));
    } else {
        g.drawLine(QPointF(5.5, 7.5), QPointF(7.8, 10));
        g.drawLine(QPointF(7.8, 10), QPointF(11.8, 5));
    }
    return QIcon(p);
}

// The company box: a pick moves Q_Empresa to that row and then tells the screen.
class EmpresaCombo : public ui::DBLookupComboBox {
public:
    EmpresaCombo(QWidget* parent, const char* name, db::Query& lista, std::function<void()> closeUp)
        : ui::DBLookupComboBox(parent, name), lista_(lista), closeUp_(std::move(closeUp)) {}
    // Bound to no field: the list opens without putting anything into edit.
    void showPopup() override { ui::ComboBox::showPopup(); }

protected:
    void keyPressEvent(QKeyEvent* e) override { ui::ComboBox::keyPressEvent(e); }
    void userPicked(int index) override {
        if (lista_.active() && index >= 0 && index < lista_.rowCount()) ui::guard([&] { lista_.setCurrentRow(index); });
        ui::ComboBox::userPicked(index);
        if (closeUp_) closeUp_();
    }

private:
    db::Query& lista_;
    std::function<void()> closeUp_;
};

}  // namespace

TF_Titulo_Pagar::TF_Titulo_Pagar(QObject* owner)
    : TF_EntryGrid2(owner, "TF_Titulo_Pagar"), Dados(DataBase()), Q_TituloPagar(Dados.Q_TituloPagar) {
    setObjectName("F_Titulo_Pagar");
    setWindowTitle(QStringLiteral("Título a Pagar"));
    resize(1000, 560);

    Q_Empresa.setDatabase(DataBase());
    Q_Empresa.setName("Q_Empresa");
    Q_Empresa.setSql(kTituloEmpresaSql);
    DS_Empresa = new ui::DataSource(this, "DS_Empresa", &Q_Empresa);
    Q_BloqueiaAlteracaoTitulo.setDatabase(DataBase());
    Q_BloqueiaAlteracaoTitulo.setName("Q_BloqueiaAlteracaoTitulo");
    Q_BloqueiaAlteracaoTitulo.setSql(kBloqueiaAlteracaoTituloSql);

    B_Recibo = new ui::SpeedButton(this, "B_Recibo", QStringLiteral("&Recibo"));
    B_Recibo->setHint(QStringLiteral("Imprime o recibo de pagamento"));
    QFont negrito = B_Recibo->font();
    negrito.setBold(true);
    B_Recibo->setFont(negrito);
    B_Recibo->setStyleSheet(QStringLiteral("color: navy;"));
    ToolBar1->addButton(B_Recibo);

    // Company, search and state filters above the grid.
    auto* topo = new ui::Panel(this, "Panel_Pesquisa");
    auto* grade = new QGridLayout(topo);
    grade->setContentsMargins(6, 4, 6, 4);
    auto empresas = [this](QWidget* parent, const char* name) -> QWidget* {
        auto* box = new EmpresaCombo(parent, name, Q_Empresa,
                                     [this] { ui::guard([this] { Combo_EmpresaCloseUp(Combo_Empresa); }); });
        box->setList(DS_Empresa, "CODIGO_EMPRESA", "RAZAO_SOCIAL");
        box->setMinimumWidth(300);
        return box;
    };
    auto lista = [](QWidget* parent, const char* name) -> QWidget* {
        auto* c = new ui::ComboBox(parent, name);
        c->setMinimumWidth(170);
        return c;
    };
    auto edit = [](QWidget* parent, const char* name) -> QWidget* {
        auto* e = new ui::Edit(parent, name);
        e->setMinimumWidth(160);
        return e;
    };
    auto botao = [](QWidget* parent, const char* name) -> QWidget* {
        return new ui::Button(parent, name, QStringLiteral("&Pesquisa"));
    };
    auto caixa = [](const char* legenda) {
        return [legenda](QWidget* parent, const char* name) -> QWidget* {
            return new ui::CheckBox(parent, name, QString::fromUtf8(legenda));
        };
    };
    auto maiusculas = [](QWidget* parent, const char* name) -> QWidget* {
        auto* r = new ui::RadioGroup(parent, name);
        r->setItems({QStringLiteral("&Maiúsculas"), QStringLiteral("Mi&núsculas"), QStringLiteral("&Idêntico")});
        r->setColumns(3);
        r->setItemIndexSilently(0);
        return r;
    };
    using ui::grid_table::Kind;
    ui::grid_table::fill(*grade, topo, nullptr,
                         {
                             {Kind::Label, "Label1", "E&mpresa", 0, 0, 1, Label1},
                             {Kind::Own, "Combo_Empresa", "", 0, 1, 3, Combo_Empresa, {}, empresas},
                             {Kind::Own, "CheckBox1", "", 0, 4, 1, CheckBox1, {}, caixa("Abertos")},
                             {Kind::Own, "CheckBox2", "", 0, 5, 1, CheckBox2, {}, caixa("Liquidados")},
                             {Kind::Own, "CheckBox3", "", 0, 6, 1, CheckBox3, {}, caixa("Vencidos")},
                             {Kind::Own, "CheckBox4", "", 0, 7, 1, CheckBox4, {}, caixa("PagFor")},
                             {Kind::Label, "Label2", "&Campo", 1, 0, 1, Label2},
                             {Kind::Own, "ComboBox1", "", 1, 1, 1, ComboBox1, {}, lista},
                             {Kind::Label, "Label3", "&Operador", 1, 2, 1, Label3},
                             {Kind::Own, "ComboBox2", "", 1, 3, 1, ComboBox2, {}, lista},
                             {Kind::Label, "Label4", "Co&nteúdo", 1, 4, 1, Label4},
                             {Kind::Own, "Word_Search", "", 1, 5, 2, Word_Search, {}, edit},
                             {Kind::Own, "B_Pesquisa", "", 1, 7, 1, B_Pesquisa, {}, botao},
                             {Kind::Own, "RadioGroup1", "", 2, 1, 3, RadioGroup1, {}, maiusculas},
                         });
    grade->setColumnStretch(8, 1);
    ClientLayout->addWidget(topo);
    CheckBox1->setCheckedSilently(true);
    for (const char* c : kColunasPesquisa) ComboBox1->addItem(QString::fromUtf8(c));
    ComboBox1->setItemIndexSilently(0);
    ComboBox1Change(ComboBox1);

    ImagemSemRetorno = imagemPagFor(false);
    ImagemComRetorno = imagemPagFor(true);

    DBGrid1 = new ui::DBGrid(this, "DBGrid1");
    DBGrid1->setDataSource(Dados.DS_TituloPagar.get());
    DBGrid1->setColumns({{"CODIGO_EMPRESA", "Empresa", 55},
                         {"SEQUENCIAL_TITULO_PAGAR", "Chave", 60},
                         {"CODIGO_ESPECIE", "Espécie", 50},
                         {"NUMERO_TITULO", "Número", 90},
                         {"CODIGO_FORNECEDOR", "Fornecedor", 70},
                         {"RAZAO_SOCIAL_FORNECEDOR", "Favorecido", 220},
                         {"DATA_VENCIMENTO", "Vencimento", 80},
                         {"CIFRA", "Moeda", 50},
                         {"VALOR", "Valor", 95},
                         {"SITUACAO", "Situação", 80},
                         // the picture instead of the value: a format that prints nothing
                         {"RETORNO", "PagFor", 40, Qt::AlignCenter, "''"},
                         {"VALOR_ATUALIZADO", "Valor Atualizado", 100},
                         {"VALOR_PAGO", "Valor Pago", 95},
                         {"NUMERO_TITULO_BANCO", "Nº Título Banco", 100},
                         {"DATA_VENCIMENTO_ORIGINAL", "Vencto Original", 90},
                         {"DATA_BAIXA", "Liquidação", 80},
                         {"CODIGO_TIPO_BAIXA", "Tipo Baixa", 70},
                         {"DESCRICAO_MODALIDADE_PAGAMENTO", "Modalidade Pagamento", 140},
                         {"CODIGO_BANCO_PAGAMENTO", "Banco Pagamento", 100},
                         {"CODIGO_AGENCIA_PAGAMENTO", "Agência Pagamento", 100},
                         {"NUMERO_CONTA_PAGAMENTO", "Conta Corrente Pagamento", 140},
                         {"DOCUMENTO_PAGAMENTO", "Documento Pagamento", 130},
                         {"NUMERO_ORDEM_VENDA", "No. Ordem Venda", 100},
                         {"NUMERO_REFERENCIA_FRIGORIFICO", "No. Referência Frigorífico", 150},
                         {"NUMERO_REFERENCIA_CLIENTE", "No. Frigorífico Cliente", 140}});
    DBGrid1->SetReadOnly(true);
    // The receipts print the rows the user selected.
    DBGrid1->setMultiSelect(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the row's values: nothing here may read the database.
    DBGrid1->setCellStyle([this](const ui::CellContext& c) {
        ui::CellStyle s;
        const bool emFoco = c.selected && DBGrid1->hasFocus();
        switch (payables::lista::corDaLinha(c.value("DATA_BAIXA"), c.value("DATA_VENCIMENTO"), text::today(), emFoco)) {
        case payables::lista::Cor::Branco: s.textColor = Qt::white; break;
        case payables::lista::Cor::Vermelho: s.textColor = Qt::red; break;
        case payables::lista::Cor::Azul: s.textColor = Qt::blue; break;
        case payables::lista::Cor::Padrao: break;
        }
        if (c.column == kColunaPagFor) {
            const text::Variant& r = c.value("RETORNO");
            const bool pendente = !r.isNull() && text::toFloat(r) != 0;
            s.icon = pendente ? ImagemComRetorno : ImagemSemRetorno;
        }
        return s;
    });
    DBGrid1->viewport()->installEventFilter(this);
    ClientLayout->addWidget(DBGrid1, 1);
    Grid = DBGrid1;

    B_Print->SetEnabled(true);
    B_Novo->OnClick = [this](QObject* s) { B_NovoClick(s); };
    B_Recibo->OnClick = [this](QObject* s) { B_ReciboClick(s); };
    B_Pesquisa->OnClick = [this](QObject* s) { B_PesquisaClick(s); };
    ComboBox1->OnChange = [this](QObject* s) { ComboBox1Change(s); };
    CheckBox2->OnClick = [this](QObject* s) { CheckBox2Click(s); };
    CheckBox4->OnClick = [this](QObject* s) { CheckBox4Click(s); };
    DBGrid1->OnDblClick = [this](QObject* s) { B_AlteraClick(s); };
    DBGrid1->OnTitleClick = [this](QObject*, int column) { OnCliqueTitulo(*DBGrid1, column); };
    OnKeyDown = [this](QObject* s, int& key, Qt::KeyboardModifiers shift) { FormKeyDown(s, key, shift); };
}

TF_Titulo_Pagar::~TF_Titulo_Pagar() = default;

void TF_Titulo_Pagar::FormCreate() {
    TF_EntryGrid2::FormCreate();
    Detalhe = ui::createWith<TF_Titulo_Pagar_Detalhe>(
        this, [](TF_Titulo_Pagar_Detalhe* f) { F_Titulo_Pagar_Detalhe = f; }, Dados.DS_TituloPagar.get());
    DataPagamento = ui::createWith<TF_Titulo_Pagar_DataPagamento>(
        this, [](TF_Titulo_Pagar_DataPagamento* f) { F_Titulo_Pagar_DataPagamento = f; });
    MainTable = &Q_TituloPagar;
    Detalhe->MainTable = &Q_TituloPagar;
    Detalhe->Lista = this;
    Dados.setDetalhe(Detalhe);
    Dados.setLista(this);
    v_origem_ = "O";
    sql_titulo_pagar = Dados.sql_titulo_pagar;
    Q_BloqueiaAlteracaoTitulo.close();
    Q_BloqueiaAlteracaoTitulo.paramByName("CODIGO_EMPRESA").setAsInteger(EmpresaAtual());
    Q_BloqueiaAlteracaoTitulo.open();
}

void TF_Titulo_Pagar::FormDestroy() {
    TF_EntryGrid2::FormDestroy();
    Dados.setDetalhe(nullptr);
    Dados.setLista(nullptr);
    // Owned, the detail screen is usually gone already.
    if (Detalhe) ui::destroy(Detalhe.data());
    if (DataPagamento) ui::destroy(DataPagamento.data());
    F_Titulo_Pagar_DataPagamento = nullptr;
    Q_Empresa.close();
    Q_BloqueiaAlteracaoTitulo.close();
}

// ------------------------------------------------------------------ what the dataset reads

payables::regras::Pesquisa TF_Titulo_Pagar::PedidoPesquisa() const {
    payables::regras::Pesquisa p;
    p.coluna = ComboBox1->currentIndex();
    p.operador = ComboBox2->currentText().toStdString();
    switch (RadioGroup1->itemIndex()) {
    case 1: p.caixa = payables::regras::Caixa::Minusculas; break;
    case 2: p.caixa = payables::regras::Caixa::Identico; break;
    default: p.caixa = payables::regras::Caixa::Maiusculas; break;
    }
    p.texto = Word_Search->text().toStdString();
    return p;
}

std::int64_t TF_Titulo_Pagar::EmpresaEscolhida() const {
    if (!Q_Empresa.active() || Q_Empresa.currentRow() < 0) return 0;
    const db::Field& codigo = Q_Empresa.fieldByName("CODIGO_EMPRESA");
    return codigo.isNull() ? 0 : codigo.asInteger();
}

Estados TF_Titulo_Pagar::estados() const {
    return Estados{CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked(), CheckBox4->isChecked()};
}

void TF_Titulo_Pagar::aplicaPedido(const payables::lista::Pedido& p) {
    Dados.RestauraSql();
    Q_TituloPagar.paramByName("EMPRESA").setAsInteger(p.empresa);
    Q_TituloPagar.paramByName("USUARIO").setAsString(p.usuario);
    Q_TituloPagar.paramByName("CHAVE").setAsInteger(p.chave);
    Q_TituloPagar.paramByName("ABERTO").setAsString(p.aberto);
    Q_TituloPagar.paramByName("LIQUIDADO").setAsString(p.liquidado);
    Q_TituloPagar.paramByName("VENCIDO").setAsString(p.vencido);
    Q_TituloPagar.paramByName("RETORNO_PAGFOR").setAsInteger(p.retornoPagfor);
    ultimoRetornoPagfor_ = p.retornoPagfor;
    Q_TituloPagar.open();
}

// ------------------------------------------------------------------ handlers

void TF_Titulo_Pagar::FormShow(QObject* sender) {
    Q_Empresa.close();
    Q_Empresa.open();
    Q_Empresa.locate("CODIGO_EMPRESA", text::Variant(std::int64_t(0)));
    Combo_Empresa->setItemIndexSilently(Q_Empresa.currentRow());
    ComboBox1->setItemIndexSilently(0);
    ComboBox1Change(ComboBox1);
    B_PesquisaClick(B_Pesquisa);
    const text::Variant recibo = LeConfiguracao("Recibo_Titulo_Pagar");
    B_Recibo->setVisible(!recibo.isNull() && text::toFloat(recibo) == 1);
    v_origem_ = "T";
    Mostrada = true;
    TF_EntryGrid2::FormShow(sender);
}

void TF_Titulo_Pagar::B_PesquisaClick(QObject*) {
    ui::WaitCursor wait;
    aplicaPedido(
        payables::lista::pedidoPesquisa(EmpresaEscolhida(), std::string(text::trim(UsuarioBanco())), estados()));
}

void TF_Titulo_Pagar::Combo_EmpresaCloseUp(QObject*) {
    aplicaPedido(payables::lista::pedidoEmpresa(EmpresaEscolhida(), std::string(text::trim(UsuarioBanco())), estados(),
                                                ultimoRetornoPagfor_));
}

void TF_Titulo_Pagar::ComboBox1Change(QObject*) {
    const int coluna = ComboBox1->currentIndex() < 0 ? 0 : ComboBox1->currentIndex();
    ComboBox2->clear();
    for (const std::string& op : payables::lista::operadoresDaColuna(coluna))
        ComboBox2->addItem(QString::fromStdString(op));
    ComboBox2->setItemIndexSilently(0);
}

void TF_Titulo_Pagar::CheckBox2Click(QObject*) {
    const Estados e = payables::lista::clicaLiquidados(estados());
    CheckBox4->setCheckedSilently(e.pagfor);
}

void TF_Titulo_Pagar::CheckBox4Click(QObject*) {
    const Estados e = payables::lista::clicaPagFor(estados());
    CheckBox1->setCheckedSilently(e.abertos);
    CheckBox2->setCheckedSilently(e.liquidados);
    CheckBox3->setCheckedSilently(e.vencidos);
}

void TF_Titulo_Pagar::FormKeyDown(QObject*, int& key, Qt::KeyboardModifiers) {
    if (key == ui::VK_F1 + 8) B_PesquisaClick(B_Pesquisa);  // F9
}

void TF_Titulo_Pagar::FormKeyPress(QObject*, QChar& key) { ui::applyEnterRule(*this, key, ui::EnterRule::GridColumn); }

void TF_Titulo_Pagar::B_NovoClick(QObject*) {
    Detalhe->AtivaOuDesativa = true;
    Detalhe->b_parcela->SetEnabled(true);
    Detalhe->NovoRegistro(Q_TituloPagar);
}

void TF_Titulo_Pagar::B_AlteraClick(QObject*) {
    // Nothing to alter in an empty or closed list.
    if (!Q_TituloPagar.active() || Q_TituloPagar.isEmpty()) return;
    auto numero = [this](const char* campo) {
        const db::Field& f = Q_TituloPagar.fieldByName(campo);
        return f.isNull() ? 0.0 : f.asFloat();
    };
    const text::Variant chave = Q_TituloPagar.fieldByName("SEQUENCIAL_TITULO_PAGAR").value();
    const text::Variant empresa = Q_TituloPagar.fieldByName("CODIGO_EMPRESA").value();
    const payables::lista::Abertura abertura =
        payables::lista::decideAlteracao(numero("EXISTE_APROVACAO"), numero("EXISTE_VISTO"), [&] {
            Q_BloqueiaAlteracaoTitulo.close();
            Q_BloqueiaAlteracaoTitulo.paramByName("CODIGO_EMPRESA").setValue(empresa);
            Q_BloqueiaAlteracaoTitulo.open();
            if (Q_BloqueiaAlteracaoTitulo.isEmpty()) return std::optional<double>();
            const db::Field& f = Q_BloqueiaAlteracaoTitulo.fieldByName("ALTERA_TITULO_PAGAR");
            return std::optional<double>(f.isNull() ? 0.0 : f.asFloat());
        });
    if (abertura == payables::lista::Abertura::Edita) {
        Detalhe->AtivaOuDesativa = true;
        Detalhe->b_parcela->SetEnabled(false);
        Detalhe->AlteraRegistro(Q_TituloPagar);
    } else {
        // Viewing only: a plain modal showing, nothing put into edit.
        Detalhe->AtivaOuDesativa = false;
        Detalhe->ShowModal();
    }
    db::Query& total = Detalhe->Q_Total;
    if (!total.sql().text().empty()) {
        total.close();
        total.paramByName("Chave").setValue(chave);
        total.open();
    }
}

void TF_Titulo_Pagar::B_ExcluiClick(QObject*) {
    Detalhe->AtivaOuDesativa = true;
    Detalhe->ExcluiRegistro(Q_TituloPagar);
}

void TF_Titulo_Pagar::B_ReciboClick(QObject*) { DataPagamento->ImprimeRecibo(Q_TituloPagar, DBGrid1); }

void TF_Titulo_Pagar::B_PrintClick(QObject* sender) {
    CaixasRelatorio = estados();
    if (sender != B_Print) return;
    Q_TituloPagar.disableControls();
    ui::ScopeExit enable{[this] { Q_TituloPagar.enableControls(); }};
    const report::Document doc = [this] {
        ui::WaitCursor wait;
        return PreparaRelatorio();
    }();
    TF_Preview* preview = ui::create<TF_Preview>(nullptr);
    ui::ScopeExit release{[preview] { ui::destroy(preview); }};
    preview->Execute(doc, QStringLiteral("Listagem de Títulos a Pagar"));
}

report::Document TF_Titulo_Pagar::PreparaRelatorio() {
    if (!logoCarregado_) {
        logoCarregado_ = true;
        try {
            logo_ = LogotipoEmpresa();
        } catch (...) {
            logo_ = QImage();  // a logo that cannot be read leaves its place empty
        }
    }
    payables::listagem::Cabecalho c;
    c.abertos = CaixasRelatorio.abertos;
    c.liquidados = CaixasRelatorio.liquidados;
    c.vencidos = CaixasRelatorio.vencidos;
    c.pagfor = CaixasRelatorio.pagfor;
    if (Q_Empresa.active() && Q_Empresa.currentRow() >= 0)
        c.empresa = QString::fromStdString(Q_Empresa.fieldByName("RAZAO_SOCIAL").asString());
    c.logo = logo_;
    c.usuario = QString::fromStdString(UsuarioBanco());
    c.emissao = text::now();
    return payables::listagem::Prepara(Q_TituloPagar, c);
}

void TF_Titulo_Pagar::DBGrid1MouseUp(QObject*) { DBGrid1->setColumnWidth(kColunaPagFor, 40); }

bool TF_Titulo_Pagar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonRelease)
        ui::guard([this] { DBGrid1MouseUp(DBGrid1); });
    return TF_EntryGrid2::eventFilter(watched, event);
}
