#pragma once
// What the bank detail asks the database: whether a bank has a boleto homologation, and the
// statements of the bank's dependent lists and of the product search.
#include <string>

#include "platform/text/variant.h"

namespace banco {

// True when an account of the bank has a boleto homologation, or is the correspondent account
// of an account that has one.
bool BancoComHomologacao(const text::Variant& codigoBanco);

// The bank's barcode types, statement mappings and products (parameter CODIGO_BANCO).
extern const char* const kSqlTipoCodBar;
extern const char* const kSqlHistConcBanco;
extern const char* const kSqlProdutoFinanceiro;
// The update statements of the statement mappings and of the bank's products.
extern const char* const kSqlInsereHistConcBanco;
extern const char* const kSqlModificaHistConcBanco;
extern const char* const kSqlExcluiHistConcBanco;
extern const char* const kSqlInsereBancoProduto;
extern const char* const kSqlModificaBancoProduto;
extern const char* const kSqlExcluiBancoProduto;
// The products not yet linked to the bank (parameter CODIGO_BANCO), as the search lists them.
extern const char* const kSqlPesquisaProduto;

}  // namespace banco
