#pragma once
// A payment-modality row of a payable title and its rules: the columns, the checks before the row
// is posted in their order, the payee document check, the amounts of a new row and of the rows'
// opening, the Banrisul PIX rule of the save and what a showing clears. No screen, no database:
// the row is reached through Linha, and what needs the screen or the database comes in through
// the context's callbacks.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/variant.h"

namespace modalidade {

// The table's columns in the order the insert writes them (the key first).
const std::vector<std::string>& colunas();
// The columns the query adds by joins and derivations; the cache takes them, no statement writes them.
const std::vector<std::string>& colunasDerivadas();

// The row as the checks read and change it. Empty is null or "".
class Linha {
public:
    virtual ~Linha() = default;
    virtual text::Variant valor(const std::string& coluna) const = 0;
    virtual void define(const std::string& coluna, const text::Variant& v) = 0;

    std::string texto(const std::string& coluna) const { return valor(coluna).toString(); }
    bool vazio(const std::string& coluna) const;
    // The value read as a whole number; nullopt when empty or not a number.
    std::optional<long long> numero(const std::string& coluna) const;
    void limpa(const std::string& coluna) { define(coluna, text::Variant()); }
};

// A row held in a map (the tests, and rows built in code).
class LinhaMapa : public Linha {
public:
    LinhaMapa() = default;
    LinhaMapa(std::initializer_list<std::pair<const std::string, text::Variant>> v) : valores(v) {}
    text::Variant valor(const std::string& coluna) const override;
    void define(const std::string& coluna, const text::Variant& v) override { valores[coluna] = v; }
    std::map<std::string, text::Variant> valores;
};

enum class Caixa { Aviso, Erro };

// A refusal: the message, its box, and what takes the focus: a control of the modality screen by
// name, or the row's column whose editor on the page shown takes it ("" when none).
struct Recusa {
    std::string mensagem;
    Caixa caixa = Caixa::Aviso;
    std::string foco;
    std::string campo;
    bool operator==(const Recusa&) const = default;
};

// The value rounded to the decimals, halves to the even digit.
double ArredondaValor(int decimais, double valor);
// The value formatted with "0.00" and read back.
double DuasCasas(double valor);

// The payee document check (CpfValido and CnpjValido of the bank-document routines, which read a
// document without its punctuation); nullopt when it passes. validar is the configuration's
// VALIDAR_CNPJ_CPF equal to 1.
std::optional<Recusa> ValidaCpfCnpjFavorecido(const Linha& linha, bool validar);

// The person type a new row takes by its payee document: "J" for a document of 14 characters
// (a CNPJ), else "F" (a CPF's 11, and the default while the row has no document). Punctuation
// does not count.
std::string TipoPessoaDoDocumento(std::string_view documento);

// The refusal of an amount that is empty, zero or negative (the amount checks of a save).
inline constexpr const char* kValorObrigatorio =
    "Atenção! O campo \"Valor\" deve ser preenchido com um valor maior que zero.";

// Whether the row's modality pays into the payee's account (a credit in account, a DOC, a TED, a
// PIX by bank data), by its paying bank, the screen's layout of bank 237, its code and key type.
bool PagaEmConta(const text::Variant& bancoModalidade, std::string_view leiautePagfor, std::string_view modalidade,
                 std::string_view tipoChave);
// Such a row's refusal when the payee's bank, agency or account is empty: the first empty one
// takes the focus.
std::optional<Recusa> VerificaContaFavorecido(const Linha& linha, std::string_view leiautePagfor);

// The title's amounts the checks compare with.
struct ValoresTitulo {
    double valor = 0, valorAberto = 0, valorAtualizado = 0, valorLiquido = 0;
};
// What Q_Total_Modalidade reads for the title.
struct TotaisModalidade {
    double valorTotal = 0;              // launched less rejected
    double valorModalidadeBaixada = 0;  // rows with a payment
};

struct ContextoGravacao {
    bool inserindo = false;
    // The row's stored VALOR, and whether the totals counted it (neither rejected nor paid).
    double valorGravado = 0;
    bool gravadoConta = true;
    ValoresTitulo titulo;
    std::string leiautePagfor;  // the modality screen's
    bool validarCnpjCpf = false;
    // The boleto fields of the modality screen copied into the row (may be empty).
    std::function<void()> copiaCamposBoleto;
    // The title's totals read again from the database.
    std::function<TotaisModalidade()> leTotais;
};

// The checks before the row is posted, in their order: the first refusal, or nullopt. The row
// keeps what the steps before a refusal changed.
std::optional<Recusa> VerificaAntesDeGravar(Linha& linha, const ContextoGravacao& ctx);

// The amount a new row starts with.
double ValorNovaLinha(double valorAtualizado, const TotaisModalidade& totais);
// The amount the edited or new row brings the title's rows to.
double TotalComLinha(const ContextoGravacao& ctx, double novoValor, const TotaisModalidade& totais);

// The opening of the title's rows: open and rest amounts, what is enabled and what is saved.
struct Abertura {
    double aberto = 0, resto = 0;
    bool adicionaHabilitado = false;
    bool favorecidoHabilitado = false;
    enum class Gravacao { Nenhuma, SemLinhas, ComLinhas } gravacao = Gravacao::Nenhuma;
    double valorCarteira = 0;  // when saving
};
// liquidoLocal and baixasSemModalidade from the title screen; lancadoMenosRejeitado of the first
// row (0 without rows). gravacaoPermitida is false for a view-only or read-only title screen.
Abertura AberturaLinhas(double liquidoLocal, double baixasSemModalidade, bool temLinhas, double lancadoMenosRejeitado,
                        bool tituloBaixado, bool gravacaoPermitida);

// PIX is only for the modality "45" (the save and the Banrisul clearing-house choice).
inline constexpr const char* kSomentePix =
    "Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\"";
// The Banrisul rule of the save: the message of its box, or nullopt. tipoChave is the chosen key
// type ("" when none).
std::optional<std::string> RecusaBanrisul(const text::Variant& bancoModalidade, std::string_view compensacao,
                                          std::string_view modalidade, std::string_view tipoChave,
                                          std::string_view chave);

// The row's columns a showing clears, by state (inserting or not), modality and key type.
std::vector<std::string> ColunasLimpasNaExibicao(bool inserindo, std::string_view modalidade,
                                                 std::string_view tipoChave);

// The title's payee code with null as 0.
double CodigoFavorecido(const text::Variant& v);

// The constant SELECTs of the modality screen.
std::string SqlTipoDocUnb();
std::string SqlFilialCitiBank();
std::string SqlBoleto();

}  // namespace modalidade
