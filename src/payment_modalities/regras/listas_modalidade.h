#pragma once
// The modality lists of the bank pages as data: per bank its entries in the combo's order, each
// with its exact text, its code and its effects on the row in their order, each effect marked
// whether it acts only while the row is being inserted. The same table fills the combo, so text,
// index and code cannot drift apart. Choosing an entry writes the text and the code into the row,
// then runs the bank's opening effects, the entry's and the closing ones, on a row interface and
// with lookups behind an interface, so every entry is tested without a screen. What the screen
// must do besides (a message, a sub-page made active) comes back in the result.
#include <optional>
#include <string>
#include <vector>

#include "modalidade_regras.h"
#include "platform/text/variant.h"

namespace modalidade {

enum class Quando { Sempre, Inserindo };

enum class Acao {
    Nenhuma,
    // FINALIDADE_DOC "22", or "98" when PAGAMENTO_FGTS is 0 or empty (Banco Real's barcode entry).
    FinalidadeFgts,
    // An empty PIX key and key type taken from the title's supplier.
    DefaultsPix,
    // The PIX sub-page becomes the active page of the page's sub-page control.
    SubpaginaPix,
    // The supplier must bank at Santander: a message when its bank is another, and bank 33.
    BancoSantander,
    // An empty CODIGO_BANCO_FORNECEDOR becomes the effect's value; then, filled or not, the
    // screen runs the exit of the bank field the effect's `coluna` names (HSBC's default bank).
    BancoPadrao,
    // A CODIGO_BANCO_FORNECEDOR equal to the effect's value is cleared; then the screen runs the
    // exit of the bank field the effect's `coluna` names.
    LimpaBanco,
    // TIPO_PESSOA_FAVORECIDO by the payee's document (TipoPessoaDoDocumento): "J" for a CNPJ,
    // "F" for a CPF and while there is none.
    TipoPessoaPadrao,
};

struct Efeito {
    enum class Tipo { Define, Limpa, Acao } tipo;
    std::string coluna;
    text::Variant valor;
    Quando quando = Quando::Sempre;
    Acao acao = Acao::Nenhuma;
};

struct EntradaModalidade {
    std::string texto;
    std::string codigo;
    std::vector<Efeito> efeitos;
    // The modality takes the title's electronic-payment observation (Santander).
    bool observacao = true;
    // Choosing the entry changes nothing in the row, not even its text (HSBC's blank entry).
    bool inerte = false;
};

struct ListaModalidade {
    int banco;
    std::string controle;       // the combo's component name
    std::vector<Efeito> antes;  // before any entry's effects
    std::vector<EntradaModalidade> entradas;
    std::vector<Efeito> semEntrada;  // when no entry is chosen
    // The INSS parameter survives only a change to this code ("" : the list never keeps it here).
    std::string inssFicaPara;
    // The saved row's (or the supplier's) bank taken for every entry but the first (Santander).
    bool bancoFornecedorSalvo = false;
    // A sub-page tab hidden after every choice ("" for none).
    std::string abaEscondida;
    // The modality-observation warning checked after the entry (Santander).
    bool avisaObservacao = false;
    // The PIX sub-page the PIX entries make active.
    std::string subpaginaPix = "tbPIX";
};

// The lists of Banco do Brasil, Santander, Itaú, Banco Real, Unibanco, Citibank and HSBC; nullptr
// for another bank. Bradesco has one list per layout: it is found by its combo.
const ListaModalidade* ListaDoBanco(double banco);
// The list of the combo with this component name; nullptr for none.
const ListaModalidade* ListaDoControle(const std::string& controle);
// Every list, for the tests.
std::vector<const ListaModalidade*> ListasModalidade();
// Bradesco's list on the PagFor layout (`DBComboBox1`, bank 237): it lays out its own page and
// leaves the INSS parameter alone.
const ListaModalidade& ListaPagFor();

// The INSS parameter: its code, its key and the description shown for it.
const std::vector<std::string>& ColunasInss();

enum class EstadoLinha { Consulta, Edicao, Insercao };

// What a choice reads outside the row.
class ConsultasModalidade {
public:
    virtual ~ConsultasModalidade() = default;
    // A column of the title's supplier (KORVA_MAT.FORNECEDOR); null when none.
    virtual text::Variant campoFornecedor(const std::string& coluna) = 0;
    // The supplier bank of the Santander query (the saved row's, the supplier's, its first active
    // account's); nullopt when the query returns no row.
    virtual std::optional<text::Variant> bancoFornecedorSalvo() = 0;
    // The bank's name in the register; null when none.
    virtual text::Variant nomeBanco(const text::Variant& banco) = 0;
    // The title's OBSERVACAO_PAGFOR.
    virtual std::string observacaoTitulo() = 0;
};

struct ResultadoEscolha {
    bool mensagemSantander = false;  // the supplier has no Santander account
    bool avisoObservacao = false;    // the title's observation is not sent with this modality
    std::string subpaginaAtiva;      // "" when the choice leaves it
    std::string abaEscondida;
    std::string saidaCampo;  // the field whose exit the screen runs after the choice ("" for none)
};

// Runs the choice of entry `indice` (-1: none) of the list on the row. A choice that changes the
// payee's bank gives BANCO_CREDITO that bank's name (empty when the bank is cleared).
ResultadoEscolha EscolheModalidade(const ListaModalidade& lista, int indice, Linha& linha, EstadoLinha estado,
                                   ConsultasModalidade& consultas);

// The texts of the two Santander boxes.
extern const char* const kMensagemContaSantander;
extern const char* const kLegendaContaSantander;
extern const char* const kAvisoObservacaoPagfor;

// The Santander supplier-bank query: one column CODIGO_BANCO_FORNECEDOR, the parameters
// `titulo` (the row's SEQUENCIAL_TITULO_PAGAR) and `titulo_modalidade` (its
// ID_TITULO_PAGAR_MODALIDADE), both bound as text.
extern const char* const kBancoFornecedorSantanderSql;

}  // namespace modalidade
