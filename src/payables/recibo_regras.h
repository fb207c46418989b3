#pragma once
// The payment receipts' rules, without screens or a database: whether the selection may be
// receipted, which layout the configuration names, the payment date the queries get, the payment
// text, the lists of payment descriptions and notes, and layout F's closing sentence.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/variant.h"

namespace payables::recibo {

// The grid's selection when the receipt button is pressed.
enum class Selecao { SemTitulos, Recusada, Aceita };
// No title in the list: stop silently. The current row must be one of the selected rows (rows
// named by the grid's bookmarks).
Selecao confereSelecao(int linhas, const std::vector<std::uint64_t>& selecionadas, std::uint64_t atual);

// The six layouts; A is any value the configuration does not name.
enum class Leiaute { A, B, C, D, E, F };
Leiaute leiauteDe(const text::Variant& imprimeReciboPagar);
// C and D receipt the payments of one date, asked in the dialog.
bool pedeData(Leiaute l);
// D prints one copy; the other supplier layouts two ("1ª Via", "2ª Via"); A one per title.
int vias(Leiaute l);
// One receipt per supplier (B to F) or per title (A).
bool porFornecedor(Leiaute l);

// The date the receipt queries are given: the typed date when it lies between 1970-01-01 and
// today + 3650 days (both included, as whole days), otherwise none.
std::optional<text::DateTime> dataDoRecibo(std::optional<text::DateTime> digitada, text::DateTime hoje);

// The dialog's OK: an empty date is refused with this message; nullptr when it may close.
const char* recusaData(std::optional<text::DateTime> digitada);

// The payment text from the first payment row of the receipt: with one payment "total" or
// "parcial", with more "final" or "parcial", by whether the title was liquidated on the payment's
// day (an empty liquidation date counts as another day); with none, empty.
std::string textoPagamento(int qtdBaixas, std::optional<text::DateTime> dataBaixa, text::DateTime dataPagamento);

// One payment row of the receipt's history.
struct Pagamento {
    std::string descricao;
    std::string observacao;    // empty: the payment has no note
    long long titulo = 0;      // the title's key
    std::string numeroTitulo;  // "Título No. 123: "
};
struct Listas {
    std::vector<std::string> descricoes;
    std::vector<std::string> observacoes;
    // Beside each note: the title's number when the title differs from the note before it, else
    // an empty line.
    std::vector<std::string> numeros;
};
// The descriptions of the first `limite` payments, and the notes of the first `limite` payments
// that have one; limite < 0 lists them all.
Listas listaPagamentos(const std::vector<Pagamento>& pagamentos, int limite);

// Layout F's closing sentence: the full discharge only for a liquidated group.
std::string fraseFinal(const text::Variant& baixaLiquidada);

}  // namespace payables::recibo
