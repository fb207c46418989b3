/*
 * Shared building blocks of the bank pages: they create a named panel, place it in a sheet and
 * fill its grid from a table of cells whose editors are bound to the data source. grade gives a
 * panel its grid on first use, campos fills it, and coloca keeps the sheet's last item last. The
 * larger pieces for account, boleto, PIX and taxes are made from these, with control names that
 * come from the page. Names are more than labels: several helpers create a control by name and
 * then find it again with findChild to set its text, hint or colours.
 */
#include "pagina_montagem.h"

#include <QBoxLayout>
#include <QPalette>
#include <string>
#include <utility>

#include "payment_modalities/modalidade/modalidade_boleto.h"

namespace modalidade::montagem {

using ui::grid_table::Cell;
using ui::grid_table::Kind;

// Returns the panel's grid, creating it when there is none, so helpers can be called repeatedly on
// one panel and add to the same grid. The panel must have no layout or a grid: with another kind
// the cast gives null, and Qt refuses a second layout on the same widget.
QGridLayout* grade(QWidget* painel) {
    if (auto* g = qobject_cast<QGridLayout*>(painel->layout())) return g;
    auto* g = new QGridLayout(painel);
    g->setContentsMargins(4, 1, 4, 1);
    g->setVerticalSpacing(2);
    return g;
}

// Inserts before the last item of the sheet's layout, which stays at the bottom: with three items
// the widget goes to index 2. Panels therefore stack in call order. An empty layout gives index
// -1, which QBoxLayout takes as an append. The layout must be a box layout, as the cast is
// unchecked.
void coloca(QWidget* aba, QWidget* w) {
    auto* l = static_cast<QBoxLayout*>(aba->layout());
    l->insertWidget(l->count() - 1, w);
}

ui::Panel* painel(QWidget* aba, const char* nome) {
    auto* p = new ui::Panel(aba, nome);
    grade(p);
    coloca(aba, p);
    return p;
}

// In a label's cell the third value is its text, in an editor's cell the field it is bound to.
void campos(QWidget* p, ui::DataSource* fonte, std::initializer_list<Cell> cells) {
    QGridLayout* g = grade(p);
    ui::grid_table::fill(*g, p, fonte, cells);
    // Columns count from 0, so this stretches a new, empty column after the last one and keeps the
    // fields packed to the left. It also enlarges the grid: cells in columns 0 to 3 put the
    // stretch on column 4, and a second call on the same panel puts another on column 5 or beyond.
    // A later cell placed in column 4 keeps the stretch set earlier.
    g->setColumnStretch(g->columnCount(), 1);
}

void campos(QWidget* p, ui::DataSource* fonte, const std::vector<Cell>& cells) {
    QGridLayout* g = grade(p);
    // fill takes an initializer list, which cannot be made from a vector, so the cells are passed
    // one at a time and created in the vector's order.
    for (const Cell& c : cells) ui::grid_table::fill(*g, p, fonte, {c});
    g->setColumnStretch(g->columnCount(), 1);
}

// Creates a radio group bound to a field: picking itens[i] stands for valores[i], so both lists
// need the same length and order. The lists are set before bind, so the group has its codes when
// it is linked to the field.
ui::DBRadioGroup* radio(QWidget* pai, const char* nome, const char* legenda, ui::DataSource* fonte, const char* campo,
                        const QStringList& itens, const QStringList& valores, int colunas) {
    auto* rg = new ui::DBRadioGroup(pai, nome, QString::fromUtf8(legenda));
    rg->setItems(itens);
    rg->setValues(valores);
    rg->setColumns(colunas);
    rg->bind(fonte, campo);
    return rg;
}

// Wraps radio in a cell of kind Own, whose widget is made by the function given with it. The lists
// are captured by copy, but legenda and campo as bare pointers, so their text must live until
// campos has run. The cell's field name is empty because radio does the binding.
Cell celulaRadio(const char* nome, const char* legenda, const char* campo, ui::DataSource* fonte, QStringList itens,
                 QStringList valores, int linha, int coluna, int colunas, int largura) {
    return {Kind::Own, nome, "", linha, coluna, largura, {}, {}, [=](QWidget* pai, const char* n) {
                return radio(pai, n, legenda, fonte, campo, itens, valores, colunas);
            }};
}

// Choice of the PIX key type, spanning two grid columns. The fifth item, bank details with code
// 05, is added to texts and codes together, so that the pairing by index holds with or without it.
Cell celulaTipoChavePix(const char* nome, const char* legenda, ui::DataSource* fonte, int linha, int coluna,
                        int colunas, bool dadosBancarios) {
    QStringList itens{QStringLiteral("Telefone"), QStringLiteral("E-mail"), QStringLiteral("CPF/CNPJ"),
                      QStringLiteral("Chave Aleatória")};
    QStringList valores{"01", "02", "03", "04"};
    if (dadosBancarios) {
        itens << QStringLiteral("Dados Bancários");
        valores << "05";
    }
    return celulaRadio(nome, legenda, "TIPO_CHAVE", fonte, itens, valores, linha, coluna, colunas, 2);
}

// Here the payment account sits between current and savings, so savings is 03. Spans two grid
// columns, like the key type beside it.
Cell celulaTipoContaPix(const char* nome, ui::DataSource* fonte, int linha, int coluna, int colunas) {
    return celulaRadio(
        nome, "Tipo Conta", "TIPO_CONTA", fonte,
        {QStringLiteral("Conta Corrente"), QStringLiteral("Conta Pagamento"), QStringLiteral("Conta Poupança")},
        {"01", "02", "03"}, linha, coluna, colunas, 2);
}

// Lays out the PIX panel on four grid columns: key type over columns 0 and 1, account type over 2
// and 3, then key and QR code with their labels, then the payment type across the full width. The
// caller's itens and valores must match by index. chaveMemo decides whether the key is a memo or a
// single-line edit; the field, CHAVE_PIX, is the same in both cases.
ui::Panel* painelPix(QWidget* aba, ui::DataSource* fonte, const NomesPix& n) {
    ui::Panel* p = painel(aba, n.painel);
    campos(p, fonte,
           {celulaTipoChavePix(n.tipoChave, "Tipo Chave", fonte, 0, 0, 4),
            celulaTipoContaPix(n.tipoConta, fonte, 0, 2, 3),
            {Kind::Label, "", "Chave", 1, 0},
            {n.chaveMemo ? Kind::Memo : Kind::Edit, n.chave, "CHAVE_PIX", 1, 1},
            {Kind::Label, "", "QR-Code", 1, 2},
            {Kind::Memo, n.qrcode, "PIX_QRCODE", 1, 3},
            celulaRadio(n.tipoPagamento, n.legendaPagamento, "FINALIDADE_DOC", fonte, n.itens, n.valores, 2, 0,
                        n.colunasPagamento, 4)});
    return p;
}

// Puts the modality list at the top of the page and returns it. The texts come from a fixed list
// and the bound column is DESCRICAO_MODALIDADE, so the description is what the record holds;
// modalidadeDaLista binds the payment code instead. The panel is named after the bank number: bank
// 341 gives pnlFormaLancamento341.
ui::DBComboBox* listaModalidade(QWidget* pagina, ui::DataSource* fonte, const ListaModalidade& lista) {
    auto* topo = new ui::Panel(pagina, QString::fromStdString("pnlFormaLancamento" + std::to_string(lista.banco)));
    auto* g = grade(topo);
    g->addWidget(new ui::Label(topo, {}, QStringLiteral("Forma de Lançamento")), 0, 0);
    auto* cb = new ui::DBComboBox(topo, QString::fromStdString(lista.controle), "TDBComboBox",
                                  ui::ComboBox::Style::DropDownList);
    for (const EntradaModalidade& e : lista.entradas) cb->addItem(QString::fromStdString(e.texto));
    cb->bind(fonte, "DESCRICAO_MODALIDADE");
    // Room for the longest description the banks give ("Pagamento de Contas e Tributos com Código
    // de Barras"), whole.
    cb->setMinimumContentsLength(48);
    g->addWidget(cb, 0, 1);
    g->setColumnStretch(2, 1);
    // Index 0 puts the panel above what the page already holds. A later insert at index 0 would
    // push it down, and one at index 1 goes right below it.
    static_cast<QBoxLayout*>(pagina->layout())->insertWidget(0, topo);
    return cb;
}

// Returns the cells for the payee's name, document and person type, leaving out a part whose
// control name is null. Labels sit at the given place and editors one column to the right. The
// texts behind c's names must outlive the campos call that uses the cells.
std::vector<Cell> favorecido(ui::DataSource* fonte, const CamposFavorecido& c) {
    std::vector<Cell> nome;
    if (c.nome)
        nome = {
            {Kind::Label, "", "Favorecido", c.lugarNome.linha, c.lugarNome.coluna},
            {Kind::Edit, c.nome, "RAZAO_SOCIAL_FAVORECIDO", c.lugarNome.linha, c.lugarNome.coluna + 1, c.larguraNome}};
    std::vector<Cell> documento;
    if (c.documento)
        documento = {
            {Kind::Label, "", "CNPJ / CPF", c.lugarDocumento.linha, c.lugarDocumento.coluna},
            {Kind::Edit, c.documento, "CNPJ_CPF_FAVORECIDO", c.lugarDocumento.linha, c.lugarDocumento.coluna + 1}};
    std::vector<Cell> tipo;
    if (c.tipoPessoa) {
        const Lugar l = c.lugarTipoPessoa;
        // A separate label takes the given column, so the group moves one to the right: for place
        // (0, 2) the label is in column 2 and the group in 3. Otherwise the group stays in column
        // 2, with the title as its own caption or with none.
        const bool rotulo = c.tituloTipoPessoa == TituloTipoPessoa::Rotulo;
        if (rotulo) tipo.push_back({Kind::Label, "", "Tipo Pessoa", l.linha, l.coluna});
        Cell grupo =
            celulaRadio(c.tipoPessoa, c.tituloTipoPessoa == TituloTipoPessoa::Legenda ? "Tipo Pessoa" : "",
                        "TIPO_PESSOA_FAVORECIDO", fonte, {QStringLiteral("Física"), QStringLiteral("Jurídica")},
                        {"F", "J"}, l.linha, l.coluna + (rotulo ? 1 : 0), 2);
        // Passes on the caller's Keep, through which the finished group reaches the caller's
        // pointer once the cell is filled.
        grupo.keep = c.guardaTipoPessoa;
        tipo.push_back(std::move(grupo));
    }
    // Compares by row, then by column. Document and person type are swapped when the type comes
    // first on screen: a type at (0, 0) precedes a document at (0, 1). Equal places do not swap.
    // The order matters because the widgets are created in cell order, and Qt's default tab order
    // follows creation.
    const auto antes = [](Lugar a, Lugar b) { return a.linha != b.linha ? a.linha < b.linha : a.coluna < b.coluna; };
    if (!documento.empty() && !tipo.empty() && antes(c.lugarTipoPessoa, c.lugarDocumento)) std::swap(documento, tipo);
    std::vector<Cell> cells = std::move(nome);
    for (std::vector<Cell>* parte : {&documento, &tipo})
        for (Cell& cell : *parte) cells.push_back(std::move(cell));
    return cells;
}

// Fills the two payee panels, the name in the first and document with person type in the second,
// and returns the person-type group. Both panels must already have a layout. An inner widget goes
// into each, so that it can carry a grid of its own beside the layout the panel has.
ui::DBRadioGroup* favorecido(QWidget* pnlFavorecido, QWidget* pnlDados, ui::DataSource* fonte, const char* sufixo,
                             const char* tipoPessoa) {
    const std::string s = sufixo;
    // Held in local strings because the cells are given c_str() pointers, which must stay valid
    // until campos has created the controls.
    const std::string nome = "dbRazaoFavorecido" + s, cnpj = "dbCnpjFavorecido" + s;
    auto* f = new QWidget(pnlFavorecido);
    pnlFavorecido->layout()->addWidget(f);
    campos(f, fonte, favorecido(fonte, {.nome = nome.c_str(), .larguraNome = 3}));
    grade(f)->setColumnStretch(1, 1);
    auto* d = new QWidget(pnlDados);
    pnlDados->layout()->addWidget(d);
    // Filled through Keep while campos runs, so it is set by the time it is returned. Keep refers
    // to this local, which is why the cells are used up inside the function.
    ui::DBRadioGroup* rg = nullptr;
    campos(d, fonte,
           favorecido(fonte, {.documento = cnpj.c_str(),
                              .lugarDocumento = {0, 1},
                              .tipoPessoa = tipoPessoa,
                              .guardaTipoPessoa = ui::grid_table::Keep(rg)}));
    return rg;
}

// Builds the payee's account panel: bank code, search button and bank name on row 0, agency and
// account with their digits on row 1. The name spans columns 3 to 7, so it ends level with the
// account digit below.
ui::Panel* contaFornecedor(QWidget* aba, ui::DataSource* fonte, const NomesConta& n) {
    ui::Panel* p = painel(aba, n.painel);
    // The bank name's control is called after the code's: dbeCodBancoFornItau gives
    // dbeCodBancoFornItauNome.
    const std::string nomeBanco = std::string(n.banco) + "Nome";
    campos(p, fonte,
           {{Kind::Label, n.rotuloBanco, "Banco", 0, 0},
            {Kind::Edit, n.banco, "CODIGO_BANCO_FORNECEDOR", 0, 1},
            {Kind::Button, n.pesquisa, "", 0, 2},
            {Kind::Shown, nomeBanco.c_str(), "BANCO_CREDITO", 0, 3, 5},
            {Kind::Label, n.rotulos[0], "Agência", 1, 0},
            {Kind::Edit, n.agencia, "CODIGO_AGENCIA_FORNECEDOR", 1, 1},
            {Kind::Label, n.rotulos[1], "Dígito", 1, 2},
            {Kind::Edit, n.digitoAgencia, "DIGITO_AGENCIA_FORNECEDOR", 1, 3},
            {Kind::Label, n.rotulos[2], "Conta Corrente", 1, 4},
            {Kind::Edit, n.conta, "CONTA_CORRENTE_FORNECEDOR", 1, 5},
            {Kind::Label, n.rotulos[3], "Dígito", 1, 6},
            {Kind::Edit, n.digitoConta, "DIGITO_CONTA_FORNECEDOR", 1, 7}});
    if (auto* b = p->findChild<ui::SpeedButton*>(n.pesquisa)) b->setHint(QStringLiteral("Pesquisa Banco"));
    return p;
}

namespace {

// The code field's caption and clear button go on its own line, beside it.
void linhaCodigo(QWidget* aba, ui::Panel* p, const NomesBoleto& n) {
    // The code field belongs to the sheet, not to the panel, and its name is not among those
    // passed in. It is found through the boleto page whose clear button has the same name as this
    // one.
    const PaginaBoleto* pagina = nullptr;
    for (const PaginaBoleto& b : PaginasBoleto())
        if (std::string_view(b.apaga) == n.apaga) pagina = &b;
    auto* codigo = pagina ? aba->findChild<QWidget*>(pagina->codigo) : nullptr;
    auto* l = qobject_cast<QBoxLayout*>(aba->layout());
    auto* rotulo = p->findChild<QWidget*>(n.rotuloCodigo);
    auto* apaga = p->findChild<QWidget*>(n.apaga);
    // If a piece is missing, or the code field is not directly in the sheet's layout, nothing is
    // moved: caption and button stay in the panel's grid, at row 0, columns 5 and 6.
    if (!codigo || !l || l->indexOf(codigo) < 0 || !rotulo || !apaga) return;
    auto* linha = new QWidget(aba);
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    // The row is inserted while the code field is still in the layout, as its index marks the
    // place. The addWidget calls then take the three widgets out of their former layouts and into
    // the row.
    l->insertWidget(l->indexOf(codigo), linha);
    h->addWidget(rotulo);
    h->addWidget(codigo, 1);
    h->addWidget(apaga);
}

}  // namespace

// Builds the bank and barcode-type panel of a boleto sub-page, then lets linhaCodigo move caption
// and clear button next to the code field. The grid's columns 0 to 6 are in use and column 7 takes
// the stretch, so a page can place one more panel there.
ui::Panel* boleto(QWidget* aba, ui::DataSource* fonte, const char* nome, const NomesBoleto& n) {
    ui::Panel* p = painel(aba, nome);
    const std::string nomeTipo = std::string(n.tipoCodBar) + "Descricao";
    campos(p, fonte,
           {{Kind::Label, "", "Banco", 0, 0},
            {Kind::Edit, n.banco, "CODIGO_BANCO_FORNECEDOR", 0, 1},
            {Kind::Button, n.pesquisaBanco, "", 0, 2},
            {Kind::Button, n.cadastro, "", 0, 3},
            {Kind::Label, n.rotuloBanco, "", 0, 4},
            {Kind::Label, n.rotuloCodigo, "Código de Barra", 0, 5},
            {Kind::Button, n.apaga, "", 0, 6},
            {Kind::Label, "", "Tipo Cód. Barra", 1, 0},
            {Kind::Edit, n.tipoCodBar, "ID_TIPO_CODBAR", 1, 1},
            {Kind::Button, n.pesquisaTipo, "", 1, 2},
            {Kind::Label, n.rotuloTipo, "", 1, 4, 3}});
    // Must come before linhaCodigo: that call makes the button a child of the new row, and a
    // search under p would no longer find it.
    if (auto* b = p->findChild<ui::SpeedButton*>(n.apaga)) b->setText(QStringLiteral("Limpar"));
    linhaCodigo(aba, p, n);
    if (auto* b = p->findChild<ui::SpeedButton*>(n.pesquisaBanco)) b->setHint(QStringLiteral("Pesquisa Banco"));
    if (auto* b = p->findChild<ui::SpeedButton*>(n.cadastro)) {
        b->setText(QStringLiteral("+"));
        b->setHint(QStringLiteral("Cadastrar Bancos"));
    }
    return p;
}

// Adds the FGTS panel: identifier, seal number and seal digit on one row. Control names end in the
// suffix, so BB gives dbeIdFGTSBB, while the panel's own name is passed in whole.
ui::Panel* fgts(QWidget* aba, ui::DataSource* fonte, const char* nome, const char* sufixo) {
    ui::Panel* p = painel(aba, nome);
    const std::string s = sufixo, id = "dbeIdFGTS" + s, lacre = "dbeLacreFGTS" + s, digito = "dbeDigLacreFGTS" + s;
    campos(p, fonte,
           {{Kind::Label, "", "Identificador FGTS", 0, 0},
            {Kind::Edit, id.c_str(), "ID_FGTS", 0, 1},
            {Kind::Label, "", "Lacre Conectividade Social", 0, 2},
            {Kind::Edit, lacre.c_str(), "NUMERO_LACRE_CONECT_SOCIAL", 0, 3},
            {Kind::Label, "", "Dígito", 0, 4},
            {Kind::Edit, digito.c_str(), "DIGITO_LACRE_CONECT_SOCIAL", 0, 5}});
    return p;
}

// Adds seven one-field tax panels to a sheet and returns their grid, so that the page can go on
// from the first free cell, row 3, column 1. With exercicioSemSufixo the year's panel, label and
// edit go without the suffix while the others keep it. A null abaFgts leaves out the FGTS panel.
QGridLayout* tributos(QWidget* aba, ui::DataSource* fonte, const char* sufixo, bool exercicioSemSufixo,
                      QWidget* abaFgts) {
    const std::string s = sufixo, e = exercicioSemSufixo ? "" : s;
    // Two panels a row, so that a tax sub-page stays as short as the others.
    auto* quadro = new QWidget(aba);
    auto* g = new QGridLayout(quadro);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(0);
    coloca(aba, quadro);
    int n = 0;
    // Makes one panel with a label and an editor, numeric or plain. Without nomeRotulo the label
    // gets an empty name, so it cannot be looked up by one.
    auto um = [&](const std::string& nome, const char* rotulo, const std::string& editor, const char* campo,
                  bool numero, const std::string& nomeRotulo = {}) {
        auto* p = new ui::Panel(quadro, nome.c_str());
        campos(p, fonte,
               {{Kind::Label, nomeRotulo.c_str(), rotulo, 0, 0},
                {numero ? Kind::NumEdit : Kind::Edit, editor.c_str(), campo, 0, 1}});
        // n counts the panels placed so far: the third, n = 2, goes to row 1, column 0, and the
        // seventh, n = 6, to row 3, column 0. The order of the calls below is therefore the order
        // on screen, left to right and then down.
        g->addWidget(p, n / 2, n % 2);
        ++n;
    };
    um("pnlDataExercicio" + e, "Exercício", "dbeExercicio" + e, "EXERCICIO", false, "lblExercicio" + e);
    um("pnlParcelaTributo" + s, "N° Parcela / Notificação", "dbeParcelaTributo" + s, "NUMERO_PARCELA_NOTIFICACAO",
       false);
    um("pnlReceitaTributo" + s, "Receita Bruta Acumulada", "dbeReceitaTributo" + s, "VALOR_RECEITA_BRUTA_ACUMULADA",
       true);
    um("pnlValorOutrasEntidades" + s, "Valor Outras Entidades", "dbeValorOutrasEntidades" + s, "VALOR_OUTRAS_ENTIDADES",
       true);
    um("pnlIeTributo" + s, "Inscrição Estadual", "dbeIeTributo" + s, "INSCRICAO_ESTADUAL", false);
    um("pnlDividaAtivaTributo" + s, "Dívida Ativa / N° Etiqueta", "dbeDividaAtivaTributo" + s, "CODIGO_DIVIDA_ATIVA",
       false);
    // A typed code in FINALIDADE_DOC, the same column the service-type radio groups write to.
    um("pnlTipoServicoTributo" + s, "Tipo Serviço", "dbeTipoServicoTributo" + s, "FINALIDADE_DOC", false);
    if (abaFgts) fgts(abaFgts, fonte, ("pnlFGTS" + s).c_str(), sufixo);
    return g;
}

// Builds the taxpayer panel: document type, with 1 for CNPJ and 2 for CPF, identification and
// revenue code on row 0.
void contribuinte(QWidget* aba, ui::DataSource* fonte, const char* sufixo, const char* rotuloReferencia,
                  const char* referencia) {
    const std::string s = sufixo;
    const std::string p = "pnlContribuinte" + s, tipo = "rgTipoContribuinte" + s, id = "dbeIdContribuinte" + s,
                      receita = "dbeCodReceita" + s;
    ui::Panel* painelContribuinte = painel(aba, p.c_str());
    campos(painelContribuinte, fonte,
           {celulaRadio(tipo.c_str(), "Tipo Contribuinte", "TIPO_CONTRIBUINTE", fonte, {"CNPJ", "CPF"}, {"1", "2"}, 0,
                        0, 2, 1),
            {Kind::Label, "", "Identificação", 0, 1},
            {Kind::Edit, id.c_str(), "ID_CONTRIBUINTE", 0, 2},
            {Kind::Label, "", "Código Receita", 0, 3},
            {Kind::Edit, receita.c_str(), "CODIGO_RECEITA_TRIBUTO", 0, 4}});
    // A null name means no reference field, and rotuloReferencia is then not used. Otherwise a
    // second campos call adds to the same grid, on row 1 under the identification.
    if (referencia)
        campos(painelContribuinte, fonte,
               {{Kind::Label, rotuloReferencia, "Referência", 1, 1},
                {Kind::Edit, referencia, "NUMERO_REFERENCIA_TRIBUTO", 1, 2}});
}

// ---- the pages whose choice lists come from the database

Cell celulaLista(const char* nome, Lista lista, const ListasBanco& listas, ui::DataSource* fonte, int linha, int coluna,
                 int largura) {
    // The three choices below must name the same list in the same order, since source, field and
    // description belong together. A value other than FinalidadeDoc or Complemento falls to the
    // TED list.
    ui::DataSource* origem = lista == Lista::FinalidadeDoc ? listas.finalidadesDoc
                             : lista == Lista::Complemento ? listas.complementos
                                                           : listas.finalidadesTed;
    const char* campo = lista == Lista::FinalidadeDoc ? "FINALIDADE_DOC"
                        : lista == Lista::Complemento ? "COMP_TIPO_SERVICO"
                                                      : "FINALIDADE_TED";
    const char* descricao = lista == Lista::FinalidadeDoc ? "DESCRICAO_FINALIDADE_DOC"
                            : lista == Lista::Complemento ? "DESCRICAO_COMP_TIPO_SERVICO"
                                                          : "DESCRICAO_FINALIDADE_TED";
    // The source pointer is captured by copy, so listas itself need not live until the cell is
    // filled.
    return {Kind::Own, nome, "", linha, coluna, largura, {}, {}, [=](QWidget* pai, const char* n) {
                auto* cb = new ui::DBLookupComboBox(pai, n);
                cb->bind(fonte, campo);
                // campo serves twice: it is the field bound in the record and the key column of
                // the list, so both tables must use the same column name.
                cb->setList(origem, campo, descricao);
                cb->setMinimumContentsLength(30);
                return cb;
            }};
}

// The counterpart of listaModalidade for pages whose list is a table: it shows
// DESCRICAO_MODALIDADE but binds the code in MODALIDADE_PAGAMENTO. The panel's name ends in the
// control's name, not in a bank number, and it too goes to the top of the page.
ui::DBLookupComboBox* modalidadeDaLista(QWidget* pagina, ui::DataSource* fonte, const ListasBanco& listas,
                                        const char* nome) {
    auto* topo = new ui::Panel(pagina, QStringLiteral("pnlFormaLancamento") + QString::fromLatin1(nome));
    auto* g = grade(topo);
    g->addWidget(new ui::Label(topo, {}, QStringLiteral("Forma de Lançamento")), 0, 0);
    auto* cb = new ui::DBLookupComboBox(topo, QString::fromLatin1(nome));
    cb->bind(fonte, "MODALIDADE_PAGAMENTO");
    cb->setList(listas.modalidades, "MODALIDADE_PAGAMENTO", "DESCRICAO_MODALIDADE");
    cb->setMaxVisibleItems(8);
    // Room for the longest description the banks give ("Pagamento de Contas e Tributos com Código
    // de Barras"), whole.
    cb->setMinimumContentsLength(48);
    g->addWidget(cb, 0, 1);
    g->setColumnStretch(2, 1);
    static_cast<QBoxLayout*>(pagina->layout())->insertWidget(0, topo);
    return cb;
}

// Adds a panel to the page itself instead of a sub-page. The last item of the layout has to be the
// sub-page control for the panel to land above it; repeated calls stack in call order.
ui::Panel* painelDaPagina(QWidget* pagina, const char* nome) {
    auto* p = new ui::Panel(pagina, nome);
    grade(p);
    auto* l = static_cast<QBoxLayout*>(pagina->layout());
    l->insertWidget(l->count() - 1, p);  // before the sub-page control
    return p;
}

// A choice with no field behind it: nothing is stored in the record. It starts on item 0, the
// barcode; item 1 is the typed line.
ui::RadioGroup* escolhaLeiaute(QWidget* pai, const char* nome) {
    auto* rg = new ui::RadioGroup(pai, nome, QStringLiteral(" Tipo Lay-Out "));
    rg->setItems({QStringLiteral("Código de Barra"), QStringLiteral("Linha Digitável")});
    rg->setColumns(2);
    rg->setItemIndexSilently(0);
    return rg;
}

// Builds the sub-page for bills and taxes with a barcode. Row 0 holds the layout choice and the
// FGTS box, two columns each, and the code fields follow from row 1. The panel is named pnl
// followed by the code field's name.
void contasTributos(QWidget* aba, ui::DataSource* fonte, const PaginaTributos& t, const char* fgts) {
    ui::Panel* p = painel(aba, (std::string("pnl") + t.codigo).c_str());
    campos(p, fonte,
           {{Kind::Own,
             t.leiaute,
             "",
             0,
             0,
             2,
             {},
             {},
             [](QWidget* pai, const char* nome) { return escolhaLeiaute(pai, nome); }},
            {Kind::Own, fgts, "", 0, 2, 2, {}, {}, [fonte](QWidget* pai, const char* nome) {
                 auto* c = new ui::DBCheckBox(pai, nome, QStringLiteral("Pagamento de FGTS"));
                 // Both values are set before bind, so that the box is linked to PAGAMENTO_FGTS
                 // with 1 for checked and 0 for unchecked.
                 c->ValueChecked = QStringLiteral("1");
                 c->ValueUnchecked = QStringLiteral("0");
                 c->bind(fonte, "PAGAMENTO_FGTS");
                 return c;
             }}});
    codigoArrecadacao(p, fonte, t, 1);
}

// Builds a whole tax sub-page as one panel of five rows, for pages whose payment type comes from a
// database list. Some control names are made from the suffix, while those for year, reference,
// INSS code and payment type are given whole by the page.
void tributoDeLista(QWidget* aba, ui::DataSource* fonte, const ListasBanco& listas, const NomesTributoLista& n) {
    const std::string s = n.sufixo;
    const std::string tipo = "rgTipoContribuinte" + s, id = "dbeIdContribuinte" + s, nome = "dbeNomeContribuinte" + s,
                      receita = "dbeCodReceita" + s, outras = "dbeValorOutrasEntidades" + s,
                      bruta = "dbeReceitaTributo" + s;
    ui::Panel* p = painel(aba, ("pnlTributo" + s).c_str());
    campos(p, fonte,
           {celulaRadio(tipo.c_str(), "Tipo Contribuinte", "TIPO_CONTRIBUINTE", fonte, {"CNPJ", "CPF"}, {"1", "2"}, 0,
                        0, 2, 2),
            {Kind::Label, "", "Identificação", 0, 2},
            {Kind::Edit, id.c_str(), "ID_CONTRIBUINTE", 0, 3},
            {Kind::Label, "", "Contribuinte", 0, 4},
            {Kind::Edit, nome.c_str(), "NOME_CONTRIBUINTE", 0, 5, 2},
            {Kind::Label, "", "Código Receita", 1, 0},
            {Kind::Edit, receita.c_str(), "CODIGO_RECEITA_TRIBUTO", 1, 1},
            {Kind::Label, n.rotuloExercicio, "Exercício", 1, 2},
            {Kind::Edit, n.exercicio, "EXERCICIO", 1, 3},
            {Kind::Label, n.rotuloReferencia, "Nº Referência (Tributo)", 1, 4},
            {Kind::Edit, n.referencia, "NUMERO_REFERENCIA_TRIBUTO", 1, 5, 2},
            {Kind::Label, "", "Valor Outras Entidades", 2, 0},
            {Kind::NumEdit, outras.c_str(), "VALOR_OUTRAS_ENTIDADES", 2, 1},
            {Kind::Label, "", "Receita Bruta Acumulada", 2, 2},
            {Kind::NumEdit, bruta.c_str(), "VALOR_RECEITA_BRUTA_ACUMULADA", 2, 3},
            {Kind::Label, n.rotuloInss, "Código Pagamento", 3, 0},
            {Kind::Edit, n.inss, "CODIGO_PARAMETRO_PAG_INSS", 3, 1},
            {Kind::Button, n.pesquisaInss, "", 3, 2},
            n.descricaoComoTexto ? Cell{Kind::Own,
                                        n.descricaoInss,
                                        "",
                                        3,
                                        3,
                                        4,
                                        {},
                                        {},
                                        [fonte](QWidget* pai, const char* nome) {
                                            // Shows the same field as the Shown cell in the other
                                            // branch and in the same place, columns 3 to 6; the
                                            // page chooses which kind of control carries the name.
                                            auto* t = new ui::DBText(pai, nome);
                                            t->bind(fonte, "DESCRICAO_PARAMETRO_PAG_INSS");
                                            return t;
                                        }}
                                 : Cell{Kind::Shown, n.descricaoInss, "DESCRICAO_PARAMETRO_PAG_INSS", 3, 3, 4},
            {Kind::Label, "", "Tipo Pagamento", 4, 0},
            celulaLista(n.finalidade, Lista::FinalidadeDoc, listas, fonte, 4, 1, 3)});
    if (auto* b = p->findChild<ui::SpeedButton*>(n.pesquisaInss)) b->setHint(QStringLiteral("Pesquisa Código"));
}

// Fills three rows from row l: the barcode, the four blocks of the typed line, then due date and
// amount. With l = 1 these are rows 1, 2 and 3, which leaves row 0 to the caller. Names come from
// t, so t must match the page being built.
void codigoArrecadacao(QWidget* p, ui::DataSource* fonte, const PaginaTributos& t, int l) {
    campos(p, fonte,
           {{Kind::Label, "", "Código de Barra", l, 0},
            {Kind::Edit, t.codigo, "CODIGO_BARRA_BOLETO", l, 1, 4},
            {Kind::Button, t.limpaCodigo, "", l, 5},
            {Kind::Label, "", "Linha Digitável", l + 1, 0},
            {Kind::Edit, t.blocos[0], "LINHA_DIGITAVEL_BLOCO1", l + 1, 1},
            {Kind::Edit, t.blocos[1], "LINHA_DIGITAVEL_BLOCO2", l + 1, 2},
            {Kind::Edit, t.blocos[2], "LINHA_DIGITAVEL_BLOCO3", l + 1, 3},
            {Kind::Edit, t.blocos[3], "LINHA_DIGITAVEL_BLOCO4", l + 1, 4},
            {Kind::Button, t.limpaBlocos, "", l + 1, 5},
            {Kind::Label, "", "Data Vencimento", l + 2, 0},
            {Kind::DateEdit, t.vencimento, "DATA_VENCIMENTO_BOLETO", l + 2, 1},
            {Kind::Label, "", "Valor", l + 2, 2},
            {Kind::NumEdit, t.valor, "VALOR", l + 2, 3}});
    // An empty name, not a null one, means the page has no payment date; the pointer is read here
    // and so must not be null. The field goes in columns 4 and 5 of the due date's row.
    if (*t.pagamento)
        campos(p, fonte,
               {{Kind::Label, "", "Data Pagamento", l + 2, 4},
                {Kind::DateEdit, t.pagamento, "DATA_PAGAMENTO_BOLETO", l + 2, 5}});
    for (const char* b : {t.limpaCodigo, t.limpaBlocos})
        if (auto* botao = p->findChild<ui::SpeedButton*>(b)) botao->setText(QStringLiteral("Limpar"));
    // Gives a code field the colours of a tooltip, background and text together so that they stay
    // readable against each other. The palette is copied, changed and set back, so other roles
    // keep their colours. A name that matches no edit is passed over.
    auto dica = [p](const char* n) {
        auto* e = p->findChild<ui::DBEdit*>(n);
        if (!e) return;
        QPalette cores = e->palette();
        cores.setColor(QPalette::Base, cores.color(QPalette::ToolTipBase));
        cores.setColor(QPalette::Text, cores.color(QPalette::ToolTipText));
        e->setPalette(cores);
    };
    dica(t.codigo);
    for (const char* b : t.blocos) {
        dica(b);
        if (auto* e = p->findChild<ui::DBEdit*>(b)) {
            // A block holds 12 characters: typing stops there, a stored text is never cut.
            LimitaDigitacao(*e, 12);
            // Measures 13 zeros, one more than a block can take, plus 12 pixels, so that a full
            // block of 12 digits shows without scrolling.
            e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")) + 12);
        }
    }
}

}  // namespace modalidade::montagem
