// The Bradesco PagFor page of the payment-modality screen: its layout on showing, in
// AjustaTelaModalidade and after a choice from its list (three plans of modalidade_leiaute.h),
// the list that takes no key, and the layout choice of its boleto code field.

#include "U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "modalidade_boleto.h"
#include "payment_modalities/regras/modalidade_leiaute.h"
#include "platform/ui/control.h"

modalidade::EntradaLeiaute TF_Titulo_Pagar_Detalhe_Modalidade::EntradaPagFor() const {
    const db::Query& r = linha();
    modalidade::EntradaLeiaute e;
    e.banco = 237;
    e.leiaute = leiaute_pagfor;
    e.modalidade = r.fieldByName("MODALIDADE_PAGAMENTO").value().toString();
    e.descricao = r.fieldByName("DESCRICAO_MODALIDADE").value().toString();
    e.estado = r.state() == db::DatasetState::Insert ? modalidade::EstadoLinha::Insercao
               : r.inEditMode()                      ? modalidade::EstadoLinha::Edicao
                                                     : modalidade::EstadoLinha::Consulta;
    const db::Field& fornecedor = r.fieldByName("CODIGO_BANCO_FORNECEDOR");
    if (!fornecedor.isNull()) e.bancoFornecedor = fornecedor.asFloat();
    return e;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraLeiautePagForExibicao() {
    if (!MainTable || !MainTable->active()) return;
    AplicaPlano(*TabBradesco, modalidade::PlanoPagForExibicao(EntradaPagFor()));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaTelaBradescoPagFor() {
    if (!MainTable || !MainTable->active()) return;
    AplicaPlano(*TabBradesco, modalidade::PlanoModalidade(EntradaPagFor()));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LigaPaginaBradesco() {
    ui::DBComboBox* lista = TabBradesco->DBComboBox1;
    lista->OnChange = [this](QObject* s) { DBComboBox1Change(s); };
    lista->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { DBComboBox1KeyDown(s, k, m); };
    lista->OnKeyPress = [this](QObject* s, QChar& k) { DBComboBox1KeyPress(s, k); };
    if (ui::Control* c = ui::control(TabBradesco->findChild<QObject*>("rg_Linha_Barra")))
        c->OnClick = [this](QObject* s) { rg_Linha_BarraClick(s); };
}

// The list lays its own page out; AjustaTelaModalidade does not run.
void TF_Titulo_Pagar_Detalhe_Modalidade::DBComboBox1Change(QObject*) {
    const ui::DBComboBox& lista = *TabBradesco->DBComboBox1;
    const int i = lista.currentIndex();
    if (i < 0 || i >= int(modalidade::ListaPagFor().entradas.size())) return;
    if (!EscolheDaLista(modalidade::ListaPagFor(), TabBradesco, lista)) return;
    AplicaPlano(*TabBradesco, modalidade::PlanoPagForEscolha(EntradaPagFor()));
}

// No key changes the list, so it changes by the mouse only. Tab still leaves it: focus moves
// before a control sees its keys.
void TF_Titulo_Pagar_Detalhe_Modalidade::DBComboBox1KeyDown(QObject*, int& key, Qt::KeyboardModifiers) {
    if (key != ui::VK_TAB) key = 0;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBComboBox1KeyPress(QObject*, QChar& key) { key = QChar(); }

void TF_Titulo_Pagar_Detalhe_Modalidade::rg_Linha_BarraClick(QObject*) {
    // The page of 237 under any layout but "CNAB 240".
    if (const modalidade::PaginaBoleto* p = modalidade::PaginaBoletoDoBanco(237, "")) RotulaCodigoBoleto(*p);
    if (!MainTable || !MainTable->active()) return;
    if (MainTable->fieldByName("CODIGO_BANCO_FORNECEDOR").isNull()) MontaGridCamposBoleto();
    else edBancoExit(TabBradesco->findChild<QObject*>("edBanco"));
}
