#pragma once
// What the title detail's fields check and fill when they are left, without a screen: the title
// number's characters, the money and date fields that exclude or compute one another, the value
// of a new title in its currencies, the supplier's checks, the user's local collection company and
// the companies the approval parameters are read for.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/variant.h"

namespace payables::campos {

// The title number as stored: the accented vowels lose their accents and "$", "@", "^", "`",
// "~", "ª", "´" and "º" become "."; every other character (among them "Ç", "ç", "Ñ" and
// combining accents) stays.
std::string numeroTitulo(const std::string& digitado);

// The title's columns an exit reads, by their names in upper case; a column not given is empty.
using Linha = std::map<std::string, text::Variant>;
// What an exit writes, in order: a column and its new value (null empties it).
using Alteracoes = std::vector<std::pair<std::string, text::Variant>>;

// The money and date fields whose exits write the row.
enum class Campo {
    MultaPerc,       // dbMultaPerc, JUROS_MULTA
    MoraPerc,        // dbMoraPerc, JUROS_MORA
    ValorJuros,      // DBEdit12, VALOR_JUROS
    MoraDiaria,      // DBEdit9, MORA_DIARIA
    DescontoDiario,  // DBEdit16, DESCONTO_DIARIO
    Desconto,        // AdrockDBCalcEdit4, DESCONTO
    TipoDesconto,    // DBComboBox1, DESC_TIPO_DESCONTO
    Multa,           // DBEdit8, MULTA
    DataDesconto,    // DBDateEdit4, DATA_DESCONTO
};

struct Saida {
    Alteracoes alteracoes;
    // The net value is computed again afterwards.
    bool recalcula = false;
    // The discount's date edit: enabled (true) or emptied and disabled (false); none: untouched.
    std::optional<bool> dataDescontoHabilitada;
    // The discount kind's combo enabled with the window colour (true) or disabled with the menu
    // colour (false); none: untouched.
    std::optional<bool> tipoDescontoHabilitado;
    // The control that takes the focus ("" none).
    std::string foco;
    // The discount date is checked against the due date (see descontoDepoisDoVencimento).
    bool verificaDataDesconto = false;
};

// Leaving a money or date field of the row, which is in edit or insert (`editando`) or not.
Saida saida(Campo campo, const Linha& linha, bool editando);

// Whether the discount's last date lies after the due date (both set; compared as days).
bool descontoDepoisDoVencimento(const text::Variant& vencimento, const text::Variant& dataDesconto);

// The message of a discount date after the due date.
inline constexpr const char* kDescontoAposVencimento =
    "ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!";

// The amounts of a new title after its value changed, with r the rate of its currency today:
// in currency 1 the total is converted and the title's amount is the value; in any other the
// title's amount is converted.
struct ValorNovo {
    double valorTotal = 0;
    double valorTitulo = 0;
    double valorAtualizado = 0;
    double valorAberto = 0;
};
ValorNovo valorNovoTitulo(double valor, const text::Variant& indice, double r);

// A supplier as its exit reads it.
struct Fornecedor {
    text::Variant nome, cgc, tipoPessoa;
    bool entidadeAtiva = false;
    std::string situacao;  // KORVA_MAT.SITUACAO_FORNECEDOR: "B" blocked
};
enum class Recusa { Nenhuma, EntidadeInativa, Bloqueado };
struct SaidaFornecedor {
    Alteracoes alteracoes;  // written first, also when the supplier is refused
    Recusa recusa = Recusa::Nenhuma;
};
// Not found: the name emptied (the save then refuses the supplier); found: name, CNPJ and kind of
// person, then the refusals in their order.
SaidaFornecedor saidaFornecedor(const std::optional<Fornecedor>& fornecedor);
inline constexpr const char* kFornecedorInativo =
    "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
inline constexpr const char* kTituloFornecedorBloqueado = "Fornecedor bloqueado";
inline constexpr const char* kFornecedorBloqueado = "Não é possível realizar esta operação com um fornecedor bloqueado";

// The user's local collection company for a title of origin "M": none for any other origin.
struct LocalCobranca {
    bool preenche = false;  // the local company and its name take the configured ones
    bool bloqueia = false;  // DBEdit13 and B_Local locked (else unlocked)
};
std::optional<LocalCobranca> localCobranca(const std::string& origem, bool configurado, bool inserindo,
                                           const text::Variant& localAtual);

// The approval parameters of the title's company; 0 or empty reads every company's.
bool todasEmpresas(const text::Variant& empresa);

// The supplier contract is checked only for a contract title with a contract typed.
bool verificaContrato(const std::string& origem, const std::string& contrato);

}  // namespace payables::campos
