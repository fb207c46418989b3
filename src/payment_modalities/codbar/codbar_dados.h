#pragma once
// What the barcode-type screens ask and write: the statements of a type's field rows, the
// dictionary check of a field row's column, a new row's order, the bank's default type, the
// delete of a type with its field rows and the copy of a type to another bank.
#include <string_view>

#include "platform/db/query.h"
#include "platform/text/variant.h"

namespace codbar {

// The bank detail's barcode types: update statements by the old id.
extern const char* const kSqlInsereTipoCodBar;
extern const char* const kSqlModificaTipoCodBar;
extern const char* const kSqlExcluiTipoCodBar;

// A type's field rows with the name of their kind (parameter ID_TIPO_CODBAR), ordered by kind
// and order; their update statements by the old key.
extern const char* const kSqlConfigBoleto;
extern const char* const kSqlInsereConfigBoleto;
extern const char* const kSqlModificaConfigBoleto;
extern const char* const kSqlExcluiConfigBoleto;

// The columns a field row may name, as the column search lists them.
std::string sqlPesquisaCampo();
// The banks by name (parameter WordSearch), the code in the second column.
extern const char* const kSqlPesquisaBanco;
// The copy of a type with its field rows (parameters id_tipo_codbar, codigo_banco_destino,
// id_tipo_codbar_origem).
extern const char* const kSqlExecCopia;

// The column is one of the modality row's as the dictionary stores it; false also when the
// dictionary cannot be read. The name is only ever bound.
bool colunaDaModalidade(std::string_view nome);
// The whole check of a field row's column (not empty, not protected, in the dictionary).
bool nomeCampoValido(std::string_view nome);

// The order a new field row of the type starts with: after the type's barcode rows.
text::Variant proximaOrdem(const text::Variant& idTipoCodBar);

// Another type of the bank than the given one is its default.
bool ExisteTipoCodBarPadrao(const text::Variant& codigoBanco, const text::Variant& idTipoCodBar);

// The number of field rows of a type.
double camposDoTipo(const text::Variant& idTipoCodBar);

// Deletes the current type of `tipos` (cached, with its update statements) and, when asked, its
// field rows first, in one transaction: a failure leaves both tables and the list as they were.
void excluiTipoCodBar(db::Query& tipos, bool comCampos);

// Copies the type with its field rows to the destination bank through `execCopia` (a query on
// the database to write to): the new type takes the next id of its sequence, the source's
// description and no default flag; each field row a new key and the source's values. A missing
// source copies nothing. Commits only a transaction it opened itself; inside a caller's one the
// caller commits, and a failure leaves the caller's transaction to roll back.
void copiaTipoCodBar(db::Query& execCopia, const text::Variant& codigoBancoDestino,
                     const text::Variant& idTipoCodBarOrigem);

}  // namespace codbar
