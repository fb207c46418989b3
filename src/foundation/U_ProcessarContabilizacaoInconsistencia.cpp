#include "U_ProcessarContabilizacaoInconsistencia.h"

#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "forms/U_RelatorioInconsistencia.h"
#include "platform/text/format.h"
#include "platform/ui/glyphs.h"

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

struct Column {
    const char* field;
    const char* caption;
};
const Column kColumns[] = {{"CODIGO_EMPRESA", "Empresa"}, {"DATA", "Data"},           {"CHAVE", "Chave"},
                           {"ESPECIE", "Espécie"},        {"DOCUMENTO", "Documento"}, {"DESCRICAO", "Descrição"}};

}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QObject* owner)
    : TF_Single_Form5(owner, "TF_ProcessarContabilizacaoInconsistencia"), Q_Inconsistencia(DataBase()) {
    setObjectName("F_ProcessarContabilizacaoInconsistencia");
    setWindowTitle(QStringLiteral("Inconsistências da Contabilização"));
    resize(760, 420);
    position = Position::ScreenCenter;

    Q_Inconsistencia.setName("Q_Inconsistencia");
    Q_Inconsistencia.sql().add("select i.*,");
    Q_Inconsistencia.sql().add("substr(i.descricao_erro, 1, 250) descricao");
    Q_Inconsistencia.sql().add("from korva_fis.inconsistencia_contabilizacao i");
    Q_Inconsistencia.sql().add("order by i.data,");
    Q_Inconsistencia.sql().add("i.especie");

    B_Imprime = new ui::SpeedButton(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"));
    B_Imprime->setGlyph(ui::glyph(ui::Glyph::Print));
    B_Imprime->setHint(QStringLiteral("Imprimir o relatório"));
    B_Imprime->OnClick = [this](QObject* s) { B_ImprimeClick(s); };
    // The screen's own buttons stand before the exit button.
    ToolBar1->addButton(B_Imprime);
    ToolBar1->addButton(B_Sair);

    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    cxGrid1 = new ui::DBGrid(clientArea(), "cxGrid1", "TcxGrid");
    model_ = new QStandardItemModel(0, int(std::size(kColumns)), cxGrid1);
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        auto* h = new QStandardItem(QString::fromUtf8(kColumns[c].caption));
        h->setTextAlignment(Qt::AlignCenter);
        model_->setHorizontalHeaderItem(c, h);
    }
    cxGrid1->setModel(model_);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(cxGrid1, 1);

    Total = new QLabel(clientArea());
    Total->setObjectName("Total");
    layout->addWidget(Total);

    Q_Inconsistencia.events.afterOpen = [this](db::Dataset&) { fillGrid(); };
    Q_Inconsistencia.events.afterClose = [this](db::Dataset&) { fillGrid(); };
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    Q_Inconsistencia.events = {};
    if (F_ProcessarContabilizacaoInconsistencia == this) F_ProcessarContabilizacaoInconsistencia = nullptr;
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    TF_Single_Form5::FormCreate();
    sEmpresaContabil = NomeEmpresa(double(EmpresaAtual()));
    const std::string dia = text::dateToStr(text::dateOf(DataHoraServidor()));
    sPeriodoContabil = dia + " a " + dia;
    Q_Inconsistencia.open();
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject* sender) { TF_Single_Form5::FormShow(sender); }

// The printed list comes with the report of this screen; until then there is nothing to print.
void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*) {
    inconsistencia::Imprime(Q_Inconsistencia, QString::fromStdString(sEmpresaContabil),
                            QString::fromStdString(sPeriodoContabil), this);
}

void TF_ProcessarContabilizacaoInconsistencia::fillGrid() {
    model_->removeRows(0, model_->rowCount());
    if (!Q_Inconsistencia.active()) {
        Total->clear();
        return;
    }
    int count = 0;
    for (int r = 0; r < Q_Inconsistencia.rowCount(); ++r) {
        QList<QStandardItem*> items;
        for (const Column& c : kColumns) {
            db::Field* f = Q_Inconsistencia.findField(c.field);
            auto* item = new QStandardItem(f ? QString::fromStdString(f->textAt(r)) : QString());
            if (std::string_view(c.field) == "CHAVE") item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items.append(item);
        }
        db::Field* empresa = Q_Inconsistencia.findField("CODIGO_EMPRESA");
        if (empresa && !empresa->valueAt(r).isNull()) ++count;
        model_->appendRow(items);
    }
    Total->setText(QString::fromStdString(text::formatFloat("Total:,0", count)));
}
