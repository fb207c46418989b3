// The title detail screen's side of its payment-modality rows (modalidade::LinhasModalidade, in
// the payment-modality module): what the title makes of the rows once they are open, and the
// three buttons of the tab "Modalidade Pagamento", which open the modality screen.
#include <QWidget>

#include "U_Titulo_Pagar_Detalhe.h"
#include "payment_modalities/regras/modalidade_regras.h"
#include "platform/ui/guard.h"
#include "titulo_detalhe_regras.h"

namespace {

namespace detalhe = payables::detalhe;

// A column that is missing and one that is null both count as 0, so totals can be subtracted
// without further tests.
double numero(const db::Dataset& d, const char* coluna) {
    const db::Field* f = d.findField(coluna);
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

}  // namespace

void TF_Titulo_Pagar_Detalhe::ligaModalidades() { Modalidades.Liga(); }

void TF_Titulo_Pagar_Detalhe::liberaModalidades() { Modalidades.Libera(); }

// gravaCarteira_ holds the caller's choice only while Reabre runs and goes back to true on leaving
// the scope, also when Reabre throws. Q_Titulo_ModalidadeAfterOpen reads it to decide whether
// opening the rows may write to the title.
void TF_Titulo_Pagar_Detalhe::reabreModalidades(bool gravaCarteira) {
    gravaCarteira_ = gravaCarteira;
    ui::ScopeExit volta{[this] { gravaCarteira_ = true; }};
    Modalidades.Reabre();
}

db::Query* TF_Titulo_Pagar_Detalhe::LinhaTitulo() const { return MainTable; }

ui::DataSource* TF_Titulo_Pagar_Detalhe::FonteTitulo() const { return DBEdit1->link().dataSource(); }

std::int64_t TF_Titulo_Pagar_Detalhe::ChaveTitulo() const { return chave(); }

void TF_Titulo_Pagar_Detalhe::LinhasAbertas(db::Dataset& ds) { Q_Titulo_ModalidadeAfterOpen(ds); }

void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeAfterOpen(db::Dataset& ds) {
    db::Query& t = titulo();
    const double liquido = CalculaValorLiquidoLocal();
    // Taken before FiltraBaixasPorModalidade, because Q_Baixa is put back to this text below. A
    // filled sql_baixa goes before the query's present text.
    const std::string historico = sql_baixa.empty() ? Q_Baixa.sql().text() : sql_baixa;
    const double semModalidade = FiltraBaixasPorModalidade();
    // The history as it was, unfiltered.
    if (!historico.empty()) {
        Q_Baixa.close();
        Q_Baixa.setSql(historico);
        abreBaixa();
    }
    const bool temLinhas = !ds.isEmpty();
    if (temLinhas) ds.first();
    // The totals are read from the first row, hence the first() above. With 500 launched and 100
    // rejected, 400 counts as launched; without rows it is 0.
    const double lancado = temLinhas ? numero(ds, "VALOR_TOTAL_LANCADO") - numero(ds, "VALOR_TOTAL_REJEITADO") : 0.0;
    // A title only shown, or a user who may not change it, writes nothing by reading its rows.
    const bool grava =
        gravaCarteira_ && detalhe::gravacaoPermitida(AtivaOuDesativa) && !NO_Update && !SalvarBloqueado();
    const modalidade::Abertura a = modalidade::AberturaLinhas(liquido, semModalidade, temLinhas, lancado,
                                                              !t.fieldByName("DATA_BAIXA").isNull(), grava);
    SpeedButton1->SetEnabled(a.adicionaHabilitado);
    // The value goes in before Calcula_Valor_Liquido so that the calculation can see it. Only a
    // title in Edit state is saved here, and it is put back into edit afterwards; one still being
    // inserted is left for its own save.
    if (a.gravacao != modalidade::Abertura::Gravacao::Nenhuma) {
        t.edit();
        t.fieldByName("VALOR_CARTEIRA").setAsFloat(a.valorCarteira);
        Calcula_Valor_Liquido();
        if (t.state() == db::DatasetState::Edit) {
            Grava();
            t.edit();
        }
    }
    for (const char* nome : {"edtFavorecido", "btnFavorecido"})
        if (auto* w = findChild<QWidget*>(nome)) w->setEnabled(a.favorecidoHabilitado);
}

// ------------------------------------------------------------------ the tab's buttons

void TF_Titulo_Pagar_Detalhe::SpeedButton1Click(QObject*) {
    // A title in edit or insert mode is saved before a row is added to it. With the button
    // disabled nothing is added, yet the title still enters edit mode and the rows are reopened.
    db::Query& t = titulo();
    if (SpeedButton1->isEnabled()) {
        if (t.inEditMode() && detalhe::gravacaoPermitida(AtivaOuDesativa)) {
            Grava();
            t.edit();
        }
        Modalidades.Adiciona();
    }
    if (!t.inEditMode()) t.edit();
    reabreModalidades();
}

// Unlike the add button, this one saves first only for a title still being inserted; changes
// pending in Edit state stay unsaved while Altera runs.
void TF_Titulo_Pagar_Detalhe::SpeedButton2Click(QObject*) {
    db::Query& t = titulo();
    if (t.state() == db::DatasetState::Insert && detalhe::gravacaoPermitida(AtivaOuDesativa)) {
        Grava();
        t.edit();
    }
    Modalidades.Altera();
    reabreModalidades();
}

// The rows are reopened even when the disabled button kept Exclui from running.
void TF_Titulo_Pagar_Detalhe::SpeedButton3Click(QObject*) {
    if (SpeedButton3->isEnabled()) Modalidades.Exclui();
    reabreModalidades();
}
