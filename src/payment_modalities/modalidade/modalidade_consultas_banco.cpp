// The four paying banks whose choice lists the host keeps (Banrisul, Safra, Sofisa, Sicoob): the
// modality list, the DOC purposes, the service-type complements and the TED purposes, each opened
// for the row's paying bank; the page's layout by its plan and the clearing of a new row, both on
// the row's cache. A list that fails to open leaves the ones after it as they were; the error goes
// to the caller's handler and from there to the error form.
#include <QLineEdit>

#include "U_KORVA.h"
#include "U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "aplica_leiaute.h"
#include "linha_consulta.h"
#include "modalidade_boleto.h"
#include "modalidade_pix.h"
#include "payment_modalities/regras/limpeza_modalidade.h"
#include "payment_modalities/regras/modalidade_leiaute.h"
#include "platform/db/errors.h"

namespace {

// What the screen touches on each page besides the plan.
struct PaginaDeLista {
    int banco;
    const char* leiauteTributo;  // the tax-barcode sub-page's layout choice
    const char* grupoCamara;     // the clearing-house group the clearing enables ("" for none)
    const char* rotuloBanco;     // the collection page's supplier-bank name label
    const char* rotuloTipo;      // and its barcode-type label
};
constexpr PaginaDeLista kPaginas[] = {
    {41, "RdGTipoLayoutTributosBanrisul", "rgpBanrisulCamaraCompensacao", "LblBancoFornBanrisul",
     "LblTipoCodigoBarraBanrisul"},
    {422, "", "", "LblBancoFornSafra", "LblTipoCodigoBarraSafra"},
    {637, "RdGTipoLayoutTributosSofisa", "rgpSofisaCamaraCompensacao", "LblBancoFornSofisa",
     "LblTipoCodigoBarraSofisa"},
    {756, "RdGTipoLayoutTributosSicoob", "cxDBRadioGroup28", "LblBancoFornSicoob", "LblTipoCodigoBarraSicoob"},
};

const PaginaDeLista& paginaDeLista(double banco) {
    for (const PaginaDeLista& p : kPaginas)
        if (p.banco == banco) return p;
    throw std::logic_error("banco sem página de lista: " + std::to_string(banco));
}

template <class T>
T* componente(const QObject* em, const char* nome) {
    return *nome ? dynamic_cast<T*>(em->findChild<QWidget*>(QString::fromLatin1(nome))) : nullptr;
}

}  // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::AbreConsultasBanco() {
    const db::Field& f = linha().fieldByName("CODIGO_BANCO_MODALIDADE");
    const text::Variant banco = f.isNull() ? text::Variant() : text::Variant(f.asFloat());
    for (db::Query* q : {&Q_ModalidadePagFor, &Q_FinalidadeDocPagto, &Q_CompTipoServicoPagto, &Q_FinalidadeTedPagto}) {
        q->close();
        q->paramByName("CODIGO_BANCO").setValue(banco);
        q->open();
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaTelaDeLista(double banco) {
    db::Query& r = linha();
    const PaginaDeLista& d = paginaDeLista(banco);
    modalidade::PaginaBanco* pagina = banco == 41    ? static_cast<modalidade::PaginaBanco*>(tabBanrisul)
                                      : banco == 422 ? static_cast<modalidade::PaginaBanco*>(tabSafra)
                                      : banco == 637 ? static_cast<modalidade::PaginaBanco*>(tabSofisa)
                                                     : static_cast<modalidade::PaginaBanco*>(TbSSicoob);
    modalidade::LinhaConsulta row(r);
    modalidade::EntradaLeiaute e;
    e.banco = banco;
    e.leiaute = leiaute_pagfor;
    e.modalidade = r.fieldByName("MODALIDADE_PAGAMENTO").value().toString();
    e.estado = row.estado();
    const db::Field& fornecedor = r.fieldByName("CODIGO_BANCO_FORNECEDOR");
    e.bancoFornecedor = fornecedor.isNull() ? 0 : fornecedor.asFloat();
    if (const modalidade::PaginaBoleto* b = modalidade::PaginaBoletoDoBanco(banco, leiaute_pagfor))
        if (auto* editor = componente<QLineEdit>(pagina, b->bancoFornecedor))
            e.bancoCobranca = !editor->text().trimmed().isEmpty();
    if (auto* g = componente<ui::RadioGroup>(pagina, d.leiauteTributo)) e.tributoPorLinha = g->itemIndex() > 0;
    e.linha = &row;
    AplicaPlano(*pagina, modalidade::PlanoBancoDeLista(e));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCamposDeLista(int banco) {
    db::Query& r = linha();
    const PaginaDeLista& d = paginaDeLista(banco);
    modalidade::LinhaConsulta row(r);
    modalidade::ContextoLimpeza ctx;
    if (auto* g = componente<ui::RadioGroup>(this, modalidade::kTipoChaveBanrisul))
        ctx.indiceTipoChavePix = g->itemIndex();
    ctx.fornecedor = [this](const std::string& coluna) {
        return BuscaValor("KORVA_MAT.Fornecedor", coluna, "Codigo_Fornecedor",
                          titulo().fieldByName("CODIGO_FORNECEDOR").value());
    };
    const modalidade::Limpeza l = modalidade::LimpaCampos(banco, row, V_ModalidadePagamento, ctx);
    if (!l.agiu) return;
    if (l.grupoCamaraHabilitado)
        if (auto* g = componente<ui::RadioGroup>(this, d.grupoCamara)) g->SetEnabled(*l.grupoCamaraHabilitado);
    if (l.limpaEntradaCodigo)
        if (const modalidade::PaginaBoleto* b = modalidade::PaginaBoletoDoBanco(banco, leiaute_pagfor))
            if (auto* codigo = componente<ui::Edit>(this, b->codigo)) codigo->setTextSilently({});
    if (l.limpaRotulosCodBar)
        for (const char* rotulo : {d.rotuloBanco, d.rotuloTipo}) ui::setCaption(findChild<QObject*>(rotulo), {});
    if (l.fechaGrid) Q_Grid.close();
    if (l.clicaTipoChavePix) ckb_Banrisul_tipo_chave_pixClick(findChild<QWidget*>(modalidade::kTipoChaveBanrisul));
}

namespace {

// The lookup has written the code: the description it shows follows, then the page's layout.
void escolheDaLista(TF_Titulo_Pagar_Detalhe_Modalidade& tela, const ui::DBLookupComboBox& lista) {
    if (!tela.MainTable || !tela.MainTable->active()) return;
    modalidade::LinhaConsulta row(*tela.MainTable);
    const QString mostrada = lista.currentText();
    modalidade::EscolheModalidadeDaLista(row,
                                         mostrada.isEmpty() ? text::Variant() : text::Variant(mostrada.toStdString()));
    tela.AjustaTelaModalidade();
}

}  // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::cmbBanrisulModalidadeChange(QObject*) {
    escolheDaLista(*this, *tabBanrisul->cmbBanrisulModalidade);
}
void TF_Titulo_Pagar_Detalhe_Modalidade::cmbSafraModalidadeChange(QObject*) {
    escolheDaLista(*this, *tabSafra->cmbSafraModalidade);
}
void TF_Titulo_Pagar_Detalhe_Modalidade::cmbSofisaModalidadeChange(QObject*) {
    escolheDaLista(*this, *tabSofisa->cmbSofisaModalidade);
}
void TF_Titulo_Pagar_Detalhe_Modalidade::DBLkC_ModalidadeSicoobChange(QObject*) {
    escolheDaLista(*this, *TbSSicoob->DBLkC_ModalidadeSicoob);
}
