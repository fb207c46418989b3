#pragma once
// The title list's rules, without screens or a database: the search request from the list's
// controls, the operators a search column offers, how the state boxes follow one another, the
// colour of a row, whether a title opens for editing or only for viewing, and the listing's totals.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/variant.h"

namespace payables::lista {

// The operators offered for a search column (0 to 13): every operator, or only the six
// comparisons for the key, the three dates and the value.
std::vector<std::string> operadoresDaColuna(int coluna);

// The four state boxes: "Abertos", "Liquidados", "Vencidos", "PagFor".
struct Estados {
    bool abertos = true;
    bool liquidados = false;
    bool vencidos = false;
    bool pagfor = false;
    bool operator==(const Estados&) const = default;
};
// "PagFor" clicked (its new state given): ticked, it ticks "Abertos" and "Vencidos" and clears
// "Liquidados".
Estados clicaPagFor(Estados e);
// "Liquidados" clicked (its new state given): it clears "PagFor".
Estados clicaLiquidados(Estados e);

// What a search hands the title query.
struct Pedido {
    std::int64_t empresa = 0;  // 0: every permitted company
    std::string usuario;
    std::int64_t chave = 0;
    std::string aberto, liquidado, vencido;  // "S" or "N"
    int retornoPagfor = 0;                   // 1: only titles waiting for the electronic-payment return
    bool operator==(const Pedido&) const = default;
};
// The search: the company box's code, the database user and the boxes as they are.
Pedido pedidoPesquisa(std::int64_t empresa, const std::string& usuario, const Estados& e);
// A company chosen: as a search, but the PagFor filter stays as the last request left it.
Pedido pedidoEmpresa(std::int64_t empresa, const std::string& usuario, const Estados& e, int retornoAnterior);

// The colour a title's row is drawn in.
enum class Cor { Padrao, Vermelho, Azul, Branco };
// A selected cell of the focused grid is white; a title not liquidated is red when due before
// today, else blue; a liquidated title keeps the grid's colour. Dates are day numbers; the due
// date is compared as a whole day.
Cor corDaLinha(const text::Variant& dataBaixa, const text::Variant& vencimento, text::DateTime hoje,
               bool selecionadaEmFoco);

// How a title opens from the list.
enum class Abertura { Edita, SoVisualiza };
// No approval and no visa: editable. Otherwise the company's ALTERA_TITULO_PAGAR decides
// (asked only then): not 0 editable; 0 or no parameter row view-only.
Abertura decideAlteracao(double existeAprovacao, double existeVisto,
                         const std::function<std::optional<double>()>& alteraTituloPagar);

// The listing's totals over the rows as listed; an empty value counts as nothing.
struct Totais {
    double valor = 0, aberto = 0, atualizado = 0, pago = 0;
};
struct LinhaTotal {
    text::Variant valor, aberto, atualizado, pago;
};
Totais totaliza(const std::vector<LinhaTotal>& linhas);

// The print date of the listing's footer, month first: "mm/dd/yyyy h:nn:ss".
std::string dataEmissaoRodape(text::DateTime quando);

}  // namespace payables::lista
