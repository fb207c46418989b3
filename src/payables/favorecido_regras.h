#pragma once
// What the title detail decides about its payee, its incoming invoices and its conversion grids,
// without widgets or a database: whether a payee code asks for a lookup, what the payee's account
// writes into the title, the caption of the payee's document, whether the due dates of an invoice
// can be shown and how a conversion grid's cell looks. The screen reads the rows beforehand and
// applies the answers to its controls and fields by name.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/variant.h"

namespace payables::favorecido {

inline constexpr std::string_view kFavorecidoInvalido = "Favorecido inválido, ou não ativo no Sistema!";
inline constexpr std::string_view kInformeFornecedor = "Informe o Fornecedor!";
inline constexpr std::string_view kNotaSemAnexos = "ATENÇÃO! A Nota Fiscal selecionada não possue anexos.";

// A payee code of 0, empty or blank asks for nothing.
bool semFavorecido(const text::Variant& codigo);

// The first payee account of the title's supplier for the payee, as the lookup reads it (texts).
struct ContaFavorecido {
    std::string razaoSocial, cgc, codigoBanco, nomeBanco, agencia, digitoAgencia, conta, digitoConta,
        tipoPessoaFavorecido;
};

// The title's columns and the values the account gives them, in the order they are written.
using Atribuicoes = std::vector<std::pair<std::string, std::string>>;
Atribuicoes atribuicoesFavorecido(const ContaFavorecido& conta);
// The display columns emptied when the payee has no account of the supplier.
const std::vector<std::string>& camposLimposSemConta();

// "CNPJ" for a company ("J"), "CPF" for anything else.
std::string legendaDocumento(std::string_view tipoPessoa);

// The due-date viewer opens only for an open invoice list whose current key is 1 or more.
bool abreVencimentos(bool listaAberta, const text::Variant& chaveNota);

// A conversion grid's cell: the selected cell of the focused grid white without style; any other
// navy and bold on the current title's row, black and plain elsewhere.
enum class EstiloConversao { Selecionada, TituloAtual, Comum };
EstiloConversao estiloConversao(bool selecionadaEmFoco, const text::Variant& chaveLinha, std::int64_t chaveTitulo);

}  // namespace payables::favorecido
