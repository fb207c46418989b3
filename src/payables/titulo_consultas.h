#pragma once
// The statements the title's dataset reads besides its own query, and the lookups of its save
// checks over a database (the rules unit asks for them as callbacks).
#include <cstdint>
#include <string>
#include <vector>

#include "titulo_regras.h"

namespace db {
class Database;
}

namespace payables::consultas {

// :USUARIO: the species permitted to the user (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE).
extern const char* const kEspeciesDoUsuarioSql;
// :CHAVE: DESCRICAO, the title's description as the stored function builds it.
extern const char* const kDescricaoTituloSql;
// :EMPRESA: DIAS_VENCIMENTO_FUTURO_PAGAR of the company's parameters.
extern const char* const kDiasVencimentoFuturoSql;
// :CODIGO: SITUACAO and ID_ENTIDADE of a supplier.
extern const char* const kFornecedorSql;
// :CHAVE: ABATIMENTO, the sum of the title's abatement occurrences (TO_NUMBER, as the host reads
// the complement: text that is no number fails the save).
extern const char* const kSomaAbatimentosSql;
// :FORNECEDOR, :FAVORECIDO: the first payee account linking the two suppliers' entities.
extern const char* const kContaFavorecidoSql;
// :CHAVE: the stored approval state, its caption (SITUACAO) and the stored due date.
std::string situacaoGravadaSql();

// The database user in capitals, as the species grants store it.
std::string usuarioMaiusculo();

// The species permitted to the user.
std::vector<regras::Especie> especiesDoUsuario(db::Database* base);

// The save checks' lookups that only read the database; those that need the screen are left
// for the caller.
regras::Consultas consultasDaGravacao(db::Database* base);

}  // namespace payables::consultas
