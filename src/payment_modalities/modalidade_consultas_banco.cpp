// The choice lists of the paying banks whose lists the host keeps (Banrisul, Safra, Sofisa,
// Sicoob): the modality list, the DOC purposes, the service-type complements and the TED purposes,
// each opened for the row's paying bank. A list that fails to open leaves the ones after it as
// they were; the error goes to the caller's handler and from there to the error form.
#include "U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/errors.h"

void TF_Titulo_Pagar_Detalhe_Modalidade::AbreConsultasBanco() {
    const db::Field& f = linha().fieldByName("CODIGO_BANCO_MODALIDADE");
    const text::Variant banco = f.isNull() ? text::Variant() : text::Variant(f.asFloat());
    for (db::Query* q : {&Q_ModalidadePagFor, &Q_FinalidadeDocPagto, &Q_CompTipoServicoPagto, &Q_FinalidadeTedPagto}) {
        q->close();
        q->paramByName("CODIGO_BANCO").setValue(banco);
        q->open();
    }
}
