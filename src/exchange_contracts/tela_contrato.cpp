/*
 * Reaches the contract row through the screen's callback at each call, so a field comes from the
 * row open at that moment.
 */
#include "tela_contrato.h"

#include "platform/db/dataset.h"
#include "platform/db/errors.h"

namespace exchange_contracts {

db::Field& TelaContrato::campo(std::string_view nome) const {
    db::Dataset* ds = linha ? linha() : nullptr;
    if (!ds) throw db::DatasetError("O contrato não está aberto");
    return ds->fieldByName(nome);
}

text::Variant TelaContrato::chave() const { return campo("ID_CONTRATO_CAMBIO").value(); }

}  // namespace exchange_contracts
