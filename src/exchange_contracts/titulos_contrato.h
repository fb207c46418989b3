#pragma once
// A contract's payable titles on "Data_Base", without screens: the tab's statement, the reads
// and writes of the link and unlink, the next title number, and the routines over the tab's rows
// (ticks, counts, the list of ticked automatic titles). The rules they apply are
// titulos_contrato_regras.h's.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/dataset.h"
#include "platform/text/variant.h"
#include "titulos_contrato_regras.h"

namespace exchange_contracts::titulos {

// The contract's titles (:ID_CONTRATO_CAMBIO): its automatic title first, then the linked ones.
extern const std::string kTitulosPagarDesagioSql;
// The open titles of the company :EMPRESA that a contract may take, for the search.
extern const char* const kPesquisaTitulosSql;
inline constexpr const char* kFormatoValor = "##,###,##0.00";

// --- reads ------------------------------------------------------------------------------------
// The next number of a title created for the contract; contract number + "-1" when the titles
// cannot be read.
std::string ProximoNumeroTitulo(const text::Variant& idContrato, const std::string& numeroContrato);
// A title with the typed key, of the company, not written off and linked to no contract.
bool TituloDisponivelParaVinculo(std::string_view chave, const text::Variant& empresa);
// The title with the key, of the company and not written off; nothing when there is none.
std::optional<Candidato> LeCandidato(std::int64_t chave, const text::Variant& empresa);
// The bank's supplier of an account (the lowest code among those of the account's entity); 0
// when none.
std::int64_t FornecedorBanco(const text::Variant& contaCorrente);

// --- writes (each statement on its own, at once) ----------------------------------------------
void VinculaTitulo(std::int64_t chave, const text::Variant& idContrato);
void DesvinculaTitulo(const text::Variant& chave);

// --- the tab's rows (SELECAO, AUTOMATICO, CHAVE, NUMERO_TITULO) -----------------------------
// Each runs with the grid's controls off and puts the current row back.
// SELECAO := valor on every row that is not automatic.
void MarcarTitulos(db::Dataset& titulos, int valor);
// SELECAO flipped on every row that is not automatic.
void InverterSelecaoTitulos(db::Dataset& titulos);
int ContaTitulosSelecionados(db::Dataset& titulos);
// The ticked automatic titles, as the unlink's refusal lists them ("" when none).
std::string ListaTitulosAutomaticosSelecionados(db::Dataset& titulos);
// The keys of the ticked rows whose key is not 0, in the rows' order.
std::vector<text::Variant> ChavesSelecionadas(db::Dataset& titulos);

}  // namespace exchange_contracts::titulos
