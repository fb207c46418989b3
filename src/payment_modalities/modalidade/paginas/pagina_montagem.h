#pragma once
// Pieces the bank pages of the payment-modality screen are built from: panels placed on a
// sub-page, bound radio groups, the modality list over its data table, and the groups of fields
// that several pages share (the payee, the supplier's account, the boleto's bank and barcode
// type, the tax panels). Names are the screen's component names; each page passes its own.
#include <QGridLayout>
#include <QStringList>
#include <initializer_list>
#include <vector>

#include "payment_modalities/regras/listas_modalidade.h"
#include "payment_modalities/regras/paginas_tributos.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/widgets.h"

namespace modalidade::montagem {

// The grid of a panel made by `painel`.
QGridLayout* grade(QWidget* painel);
// A widget placed on a sub-page (a column of panels), before its closing stretch.
void coloca(QWidget* aba, QWidget* w);
// A panel with a grid, placed on the sub-page.
ui::Panel* painel(QWidget* aba, const char* nome);
// Controls of a table of cells in the panel's grid.
void campos(QWidget* painel, ui::DataSource* fonte, std::initializer_list<ui::grid_table::Cell> cells);
void campos(QWidget* painel, ui::DataSource* fonte, const std::vector<ui::grid_table::Cell>& cells);

ui::DBRadioGroup* radio(QWidget* pai, const char* nome, const char* legenda, ui::DataSource* fonte, const char* campo,
                        const QStringList& itens, const QStringList& valores, int colunas = 1);
// A radio group made in a cell (Kind::Own).
ui::grid_table::Cell celulaRadio(const char* nome, const char* legenda, const char* campo, ui::DataSource* fonte,
                                 QStringList itens, QStringList valores, int linha, int coluna, int colunas = 1,
                                 int largura = 1);
// The PIX key type (TIPO_CHAVE "01" to "04", and "05" "Dados Bancários" where the page pays by
// bank data too) and the PIX account type (TIPO_CONTA "01" to "03") of the pages that pay by PIX.
ui::grid_table::Cell celulaTipoChavePix(const char* nome, const char* legenda, ui::DataSource* fonte, int linha,
                                        int coluna, int colunas, bool dadosBancarios = false);
ui::grid_table::Cell celulaTipoContaPix(const char* nome, ui::DataSource* fonte, int linha, int coluna, int colunas);

// A PIX sub-page's panel: key type, account type, the key (an editor or a memo), the QR code and
// the payment-type choice over FINALIDADE_DOC.
struct NomesPix {
    const char* painel;
    const char* tipoChave;
    const char* tipoConta;
    const char* chave;
    bool chaveMemo;
    const char* qrcode;
    const char* tipoPagamento;
    const char* legendaPagamento;
    QStringList itens;
    QStringList valores;
    int colunasPagamento;
};
ui::Panel* painelPix(QWidget* aba, ui::DataSource* fonte, const NomesPix& n);

// The page's modality list ("Forma de Lançamento") above its sub-pages, filled from the table.
ui::DBComboBox* listaModalidade(QWidget* pagina, ui::DataSource* fonte, const ListaModalidade& lista);

// The payee's fields as cells of a page's grid, each where the page puts it: the name (the label
// "Favorecido" and its editor, `larguraNome` columns wide), the document (the label "CNPJ / CPF"
// and its editor) and the person type (Física "F" or Jurídica "J", side by side), titled by the
// group's legend, by a label "Tipo Pessoa" before it or not at all. A field without a component
// name is left out. The name comes first, the other two in the order of their cells, which is
// also the Tab order.
enum class TituloTipoPessoa { Legenda, Rotulo, Nenhum };
struct Lugar {
    int linha = 0;
    int coluna = 0;
};
struct CamposFavorecido {
    const char* nome = nullptr;
    Lugar lugarNome = {};
    int larguraNome = 1;
    const char* documento = nullptr;
    Lugar lugarDocumento = {};
    const char* tipoPessoa = nullptr;
    Lugar lugarTipoPessoa = {};
    TituloTipoPessoa tituloTipoPessoa = TituloTipoPessoa::Legenda;
    ui::grid_table::Keep guardaTipoPessoa = {};
};
std::vector<ui::grid_table::Cell> favorecido(ui::DataSource* fonte, const CamposFavorecido& c);

// The payee as most pages have it: the name in the payee panel, the person type (its legend the
// title) and the document in the payee-data panel.
ui::DBRadioGroup* favorecido(QWidget* pnlFavorecido, QWidget* pnlDados, ui::DataSource* fonte, const char* sufixo,
                             const char* tipoPessoa);

// The supplier's bank and account on a credit sub-page.
struct NomesConta {
    const char* painel;
    const char* banco;
    const char* pesquisa;
    const char* rotuloBanco;
    const char* agencia;
    const char* digitoAgencia;
    const char* conta;
    const char* digitoConta;
    // Labels of the four account editors ("" makes an unnamed one).
    const char* rotulos[4] = {"", "", "", ""};
};
ui::Panel* contaFornecedor(QWidget* aba, ui::DataSource* fonte, const NomesConta& n);

// The boleto's bank, barcode type and code-field buttons on a boleto sub-page.
struct NomesBoleto {
    const char* rotuloCodigo;  // the code field's label
    const char* apaga;         // empties the code field
    const char* banco;
    const char* pesquisaBanco;
    const char* rotuloBanco;  // the bank's name
    const char* cadastro;     // opens the bank register
    const char* tipoCodBar;
    const char* pesquisaTipo;
    const char* rotuloTipo;  // the type's description
};
ui::Panel* boleto(QWidget* aba, ui::DataSource* fonte, const char* painel, const NomesBoleto& n);

// The tax panels of a tax sub-page: exercise (with its label), instalment, gross revenue, other
// entities, state registration, active debt, tax service type, and the FGTS panel when `fgts`.
// Banco Real's exercise panel and label have no suffix. The panels sit two a row in the grid
// returned, seven of them, so a page may add its own after them.
QGridLayout* tributos(QWidget* aba, ui::DataSource* fonte, const char* sufixo, bool exercicioSemSufixo,
                      QWidget* abaFgts);

// The FGTS panel: identification and the social-connectivity seal with its digit.
ui::Panel* fgts(QWidget* aba, ui::DataSource* fonte, const char* nome, const char* sufixo);

// The contributor, revenue code and reference of a tax sub-page (reference label and editor named
// by the page).
void contribuinte(QWidget* aba, ui::DataSource* fonte, const char* sufixo, const char* rotuloReferencia,
                  const char* referencia);

// ---- the pages whose choice lists come from the database (Banrisul, Safra, Sofisa, Sicoob)

// The screen's per-bank lists: modalities, DOC purposes, service-type complements, TED purposes.
struct ListasBanco {
    ui::DataSource* modalidades;
    ui::DataSource* finalidadesDoc;
    ui::DataSource* complementos;
    ui::DataSource* finalidadesTed;
};
enum class Lista { FinalidadeDoc, Complemento, FinalidadeTed };

// A lookup over one of the lists: it shows the description and stores the code in the row's
// column of the same name.
ui::grid_table::Cell celulaLista(const char* nome, Lista lista, const ListasBanco& listas, ui::DataSource* fonte,
                                 int linha, int coluna, int largura = 1);

// The page's modality list over the modality view ("Forma de Lançamento", eight rows shown) above
// its sub-pages.
ui::DBLookupComboBox* modalidadeDaLista(QWidget* pagina, ui::DataSource* fonte, const ListasBanco& listas,
                                        const char* nome);

// A panel above the sub-pages (after the modality list), shown on every sub-page.
ui::Panel* painelDaPagina(QWidget* pagina, const char* nome);

// A plain choice between "Código de Barra" and "Linha Digitável", the first chosen.
ui::RadioGroup* escolhaLeiaute(QWidget* pai, const char* nome);

// The accounts-and-taxes-with-barcode sub-page of a page with a choice list from the database:
// its layout choice and FGTS box above the page's fields of the tax pages' table.
void contasTributos(QWidget* aba, ui::DataSource* fonte, const PaginaTributos& t, const char* fgts);

// The tax sub-page: contributor, revenue code, reference, INSS payment code, exercise (its label
// named, its typing limit set by the layout), other entities and gross revenue, and the purpose.
struct NomesTributoLista {
    const char* sufixo;  // of the names the layout does not use
    const char* rotuloReferencia;
    const char* referencia;
    const char* rotuloInss;
    const char* inss;
    const char* pesquisaInss;
    const char* descricaoInss;
    bool descricaoComoTexto;  // the INSS description a DBText rather than a shown editor
    const char* rotuloExercicio;
    const char* exercicio;
    const char* finalidade;  // the FINALIDADE_DOC lookup
};
void tributoDeLista(QWidget* aba, ui::DataSource* fonte, const ListasBanco& listas, const NomesTributoLista& n);

// The barcode, its four blocks, the due date and the amount of a tax and utility sub-page, named
// by the page's row of the tax pages' table, in the panel's rows from `linha` on. The barcode and
// the blocks have the information-tip background.
void codigoArrecadacao(QWidget* painel, ui::DataSource* fonte, const PaginaTributos& t, int linha = 0);

}  // namespace modalidade::montagem
