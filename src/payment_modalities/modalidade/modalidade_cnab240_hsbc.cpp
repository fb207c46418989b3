// The modality screen's Bradesco CNAB 240 and HSBC pages: the CNAB 240 layout that
// AjustaTelaModalidade runs, the HSBC layout of the showing, and the two pages' modality lists.
#include "U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "aplica_leiaute.h"
#include "payment_modalities/regras/modalidade_leiaute.h"

void TF_Titulo_Pagar_Detalhe_Modalidade::LigaListasBradescoCNAB240EHSBC() {
    TabBradescoCNAB240->DBCBFormaLancamentoBradesco->OnChange = [this](QObject* s) {
        DBCBFormaLancamentoBradescoChange(s);
    };
    ui::DBComboBox* hsbc = TabHSBC->DBComboBox2;
    hsbc->OnChange = [this](QObject* s) { DBComboBox2Change(s); };
    hsbc->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { DBComboBox2KeyDown(s, k, m); };
    hsbc->OnKeyPress = [this](QObject* s, QChar& k) { DBComboBox2KeyPress(s, k); };
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaTelaBradescoCNAB240() {
    AplicaPlano(*TabBradescoCNAB240,
                modalidade::PlanoBradescoCNAB240(linha().fieldByName("MODALIDADE_PAGAMENTO").value().toString()));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraLeiauteHSBCExibicao() {
    if (!MainTable || !MainTable->active() || !modalidade::VisivelPeloProprioFlag(*PageControl1, "TabHSBC")) return;
    db::Query& r = linha();
    const std::string codigo = r.fieldByName("MODALIDADE_PAGAMENTO").value().toString();
    AplicaPlano(*TabHSBC, modalidade::PlanoExibicaoHSBC(codigo));
    // A collection row with a supplier bank shows the bank's name and barcode type.
    const db::Field& banco = r.fieldByName("CODIGO_BANCO_FORNECEDOR");
    if ((codigo == "30" || codigo == "31") && !banco.isNull() && banco.asFloat() > 0) DBEdit13Exit(nullptr);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBCBFormaLancamentoBradescoChange(QObject*) {
    EscolheDaLista(*modalidade::ListaDoControle("DBCBFormaLancamentoBradesco"), TabBradescoCNAB240,
                   *TabBradescoCNAB240->DBCBFormaLancamentoBradesco);
    AjustaTelaModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBComboBox2Change(QObject*) {
    const std::optional<modalidade::ResultadoEscolha> e =
        EscolheDaLista(*modalidade::ListaDoControle("DBComboBox2"), TabHSBC, *TabHSBC->DBComboBox2);
    if (!e) return;
    AplicaPlano(*TabHSBC, modalidade::PlanoEscolhaHSBC(TabHSBC->DBComboBox2->currentIndex()));
    if (!e->saidaCampo.empty()) SaidaBancoFornecedor(e->saidaCampo);
}

// Tab still moves on: the focus leaves before a control sees its keys.
void TF_Titulo_Pagar_Detalhe_Modalidade::DBComboBox2KeyDown(QObject*, int& key, Qt::KeyboardModifiers) {
    if (key != ui::VK_TAB) key = 0;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBComboBox2KeyPress(QObject*, QChar& key) { key = QChar(); }
