/*
 * Lays out the Safra page in one pass of its constructor. The base class is handed the page's
 * names and two sub-pages; the body then adds the modality list, a payee panel on the page itself,
 * and the contents of the two sub-pages. The bound controls share one data source, so a choice
 * goes straight to the row. Sub-pages are fetched back by object name, so the names in the base
 * list and in the body must agree.
 */
#include "pagina_safra.h"

#include "payment_modalities/regras/limpeza_modalidade.h"

namespace modalidade {

using ui::grid_table::Kind;
namespace m = montagem;

namespace {

// Keeps the order of the rule list, because captions and stored values are paired by position; an
// empty vector gives an empty list.
QStringList valores(const std::vector<std::string>& v) {
    QStringList l;
    for (const std::string& s : v) l << QString::fromStdString(s);
    return l;
}

// Seven captions, to be kept in the order and number of TiposDocumentoSafra(): a caption moved
// alone would store another type's code.
const QStringList kTiposDocumento{QStringLiteral("Duplicata"),       QStringLiteral("Nota Fiscal"),
                                  QStringLiteral("Recibo"),          QStringLiteral("Nota Fiscal Fatura"),
                                  QStringLiteral("Bloqueto"),        QStringLiteral("Outros"),
                                  QStringLiteral("Nota Promissória")};
// Same pairing by position, here with OcorrenciasSafra().
const QStringList kOcorrencias{QStringLiteral("Inclusão"), QStringLiteral("Alteração"),
                               QStringLiteral("Exclusão"), QStringLiteral("Autorização"),
                               QStringLiteral("Bloqueio"), QStringLiteral("Desbloqueio")};

// The document type and the occurrence of a sub-page, by the names it gives them.
void documentoEOcorrencia(QWidget* aba, ui::DataSource* fonte, const char* painel, const char* tipo,
                          const char* ocorrencia) {
    // Both sub-pages come here with their own widget names but the same two columns, so the row
    // holds one document type and one occurrence whichever sub-page is used.
    m::campos(m::painel(aba, painel), fonte,
              {m::celulaRadio(tipo, "Tipo Documento", "TIPO_DOCUMENTO", fonte, kTiposDocumento,
                              valores(TiposDocumentoSafra()), 0, 0, 4),
               m::celulaRadio(ocorrencia, "Código Ocorrência", "INDICATIVO_FORMA_PAGAMENTO", fonte, kOcorrencias,
                              valores(OcorrenciasSafra()), 0, 1, 3)});
}

}  // namespace

// The empty names, null pair and empty list stand where Santander names its payee panels, code
// field and layout groups; here the body creates those controls itself.
PaginaSafra::PaginaSafra(ui::PageControl* p, ui::DataSource* fonte, const m::ListasBanco& listas)
    : PaginaBanco(p, {"tabSafra",
                      "Safra",
                      "pgcSafraTipoDocumentos",
                      {{"tabSafraContaCorrente", "Crédito em Conta Corrente"},
                       {"tabSafraTitulo", "Liquidação de Títulos em Carteira de Cobrança"}},
                      "",
                      "",
                      {nullptr, nullptr},
                      {}}) {
    cmbSafraModalidade = m::modalidadeDaLista(this, fonte, listas, "cmbSafraModalidade");
    // Name, document and person type share row 0 of one panel, the last two starting at columns 2
    // and 4.
    Favorecido = m::painelDaPagina(this, "PnlSafraFavorecido");
    m::campos(Favorecido, fonte,
              m::favorecido(fonte, {.nome = "edtSafraFavorecido",
                                    .documento = "edtSafraCnpjCpfFavorecido",
                                    .lugarDocumento = {0, 2},
                                    .tipoPessoa = "rgSafraTipoPessoa",
                                    .lugarTipoPessoa = {0, 4},
                                    .tituloTipoPessoa = m::TituloTipoPessoa::Rotulo}));
    m::grade(Favorecido)->setColumnStretch(1, 3);

    ui::TabSheet* cc = aba("tabSafraContaCorrente");
    m::contaFornecedor(cc, fonte,
                       {"pnlSafraContaFornecedor", "edtSafraBancoFornecedor", "btnSafraBancoFornecedor", "",
                        "edtSafraAgenciaFornecedor", "edtSafraDigitoAgenciaFornecedor",
                        "edtSafraContaCorrenteFornecedor", "edtSafraDigitoContaCorrenteFornecedor"});
    // The captions are written here but the values come from CamarasSafra(), so a change of order
    // there must be repeated here.
    m::campos(m::painel(cc, "pnlSafraCamaraCompensacao"), fonte,
              {m::celulaRadio("rgpSafraCamaraCompensacao", "Câmara de Compensação", "CODIGO_COMPENSACAO", fonte,
                              {"DOC", "TED", "CC"}, valores(CamarasSafra()), 0, 0, 3)});
    documentoEOcorrencia(cc, fonte, "pnlSafraDocumento", "rgSafraTipoDocumento", "rgSafraCodigoOcorrencia");

    ui::TabSheet* tt = aba("tabSafraTitulo");
    m::coloca(tt, m::escolhaLeiaute(tt, "rgpSafraTipoLayout"));
    // A plain edit with no data source: what is typed here does not reach a column by itself.
    m::coloca(tt, new ui::Edit(tt, "edtSafraCodBarraTT"));
    m::boleto(tt, fonte, "pnlSafraBoleto",
              {"lblSafraCodBarras", "btnSafraCodBarraLimpa", "edtSafraBancoFornecedorTT", "btnSafraBancoTT",
               "LblBancoFornSafra", "btnCadastraBancoSafra", "edtSafraTipoCodBarraTT", "btnSafraTipoCodigoBarra",
               "LblTipoCodigoBarraSafra"});
    documentoEOcorrencia(tt, fonte, "pnlSafraDocumentoTT", "rgSafraTipoDocumentoTT", "rgSafraCodigoOcorrenciaTT");
}

}  // namespace modalidade
