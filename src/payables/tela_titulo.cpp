/*
 * Reaches the open title's row through the function the screen supplies; an unset function and a
 * null row raise the same error, so callers need no null check.
 */
#include "tela_titulo.h"

#include "platform/db/errors.h"
#include "platform/db/query.h"

namespace payables {

db::Query& TelaTitulo::titulo() const {
    db::Query* q = linha ? linha() : nullptr;
    if (!q) throw db::DatasetError("O título não está aberto");
    return *q;
}

db::Field& TelaTitulo::campo(std::string_view nome) const { return titulo().fieldByName(nome); }

std::int64_t TelaTitulo::chave() const {
    const db::Field& f = campo("SEQUENCIAL_TITULO_PAGAR");
    return f.isNull() ? 0 : static_cast<std::int64_t>(f.asFloat());
}

}  // namespace payables
