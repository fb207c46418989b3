#include "U_Erro.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QStyle>

#include "U_Datamodule_Library.h"
#include "U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/query.h"

TF_Erro* F_Erro = nullptr;

namespace {

// Runs one statement on "Data_Base" that returns no rows.
void executa(const char* sql) {
    db::Query q(DataBase());
    q.setSql(sql);
    q.execSql();
}

}  // namespace

TF_Erro::TF_Erro(QObject* owner) : ui::Form(owner, "TF_Erro") {
    setObjectName("F_Erro");
    setWindowTitle(QStringLiteral("Mensagem"));
    setBorderStyle(BorderStyle::None);
    position = Position::ScreenCenter;
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // Background: a white card with a thin frame, since the form has no border of its own.
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setStyleSheet("QLabel { background: white; border: 1px solid #8a9bb0; border-top: 4px solid #b03030; }");
    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setGeometry(16, 24, 48, 48);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

    Memo1 = new ui::Memo(this, "Memo1");
    Memo1->setGeometry(76, 20, 387, 136);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new ui::SpeedButton(this, "SpeedButton1", QStringLiteral("&OK"));
    SpeedButton1->setGeometry(383, 168, 80, 28);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };

    PopupMenu1 = new ui::PopupMenu(this, "PopupMenu1");
    Copiarinformaestcnicas1 =
        PopupMenu1->addItem("Copiarinformaestcnicas1", QStringLiteral("Copiar informações técnicas"));
    Fechar1 = PopupMenu1->addItem("Fechar1", QStringLiteral("Fechar"), QKeySequence(Qt::Key_Return));
    PopupMenu1->setShortcutTarget(Memo1, Qt::WidgetWithChildrenShortcut);
    Copiarinformaestcnicas1->OnClick = [this](QObject* s) { Copiarinformaestcnicas1Click(s); };
    Fechar1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };
    QObject::connect(Memo1, &QWidget::customContextMenuRequested, PopupMenu1,
                     [this](const QPoint& p) { PopupMenu1->popup(Memo1->mapToGlobal(p)); });
}

TF_Erro::~TF_Erro() {
    if (F_Erro == this) F_Erro = nullptr;
}

QString TF_Erro::TextoTecnico(const QString& exibida, const QString& tecnica) {
    return QStringLiteral("****** Mensagem Exibida ******\n") + exibida +
           QStringLiteral("\n\n****** Mensagem Técnica ******\n") + tecnica + QStringLiteral("\n");
}

void TF_Erro::Translate(QObject*, const std::exception& e) {
    try {
        // Shown as raised: no secret is ever put into an error text where it is made, so a text
        // is never changed here (masking would garble messages and confirm a guessed password).
        const std::string raw = e.what();
        if (raw.find("CTB_ONLINE") != std::string::npos) accounting(raw);
        else ordinary(raw);
    } catch (...) {
        // Nothing may leave the handler; the raw text is all that is left to show.
        try {
            const std::string raw = e.what();
            mostra(raw, QString::fromStdString(raw));
        } catch (...) {}
    }
}

void TF_Erro::ordinary(const std::string& raw) {
    QString shown;
    try {
        db::Query q(DataBase());
        q.setSql("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual");
        q.paramByName("1").setAsString(raw);
        q.open();
        if (!q.isEmpty()) shown = QString::fromStdString(q.fieldByName("MENSAGEM").asString());
    } catch (const std::exception&) {
        // The lookup failed (no connection, for one): the raw message is shown instead.
    }
    if (shown.trimmed().isEmpty()) shown = QString::fromStdString(raw);
    mostra(raw, shown);
}

void TF_Erro::accounting(const std::string& raw) {
    try {
        executa("BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    } catch (const std::exception&) {
        // Nothing was recorded: the error itself must not vanish.
        ordinary(raw);
        return;
    }
    bool listed = false;
    bool failed = false;
    TF_ProcessarContabilizacaoInconsistencia* list = nullptr;
    try {
        list = ui::createWith<TF_ProcessarContabilizacaoInconsistencia>(
            &ui::Application::instance(),
            [](TF_ProcessarContabilizacaoInconsistencia* f) { F_ProcessarContabilizacaoInconsistencia = f; });
        list->Q_Inconsistencia.close();
        list->Q_Inconsistencia.open();
        if (!list->Q_Inconsistencia.isEmpty()) {
            listed = true;
            list->ShowModal();
        }
    } catch (const std::exception&) {
        failed = true;
    }
    if (list) ui::destroy(list);
    F_ProcessarContabilizacaoInconsistencia = nullptr;
    try {
        executa(
            "BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
            "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    } catch (const std::exception& e) {
        ordinary(e.what());
    }
    if (failed) ordinary(raw);
    else if (!listed) mostra(raw, QString::fromUtf8(kContabilizacaoSemInconsistencias));
}

void TF_Erro::mostra(const std::string& raw, const QString& shown) {
    // A second error while the form is up waits until it closes.
    pending_.push_back({raw, shown});
    if (showing_) return;
    showing_ = true;
    while (!pending_.empty()) {
        Pending p = pending_.front();
        pending_.erase(pending_.begin());
        sMensagemTecnica = p.raw;
        Memo1->setTextSilently(p.shown);
        try {
            ShowModal();
        } catch (...) {}
    }
    showing_ = false;
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject*) {
    QGuiApplication::clipboard()->setText(TextoTecnico(Memo1->text(), QString::fromStdString(sMensagemTecnica)));
}

void TF_Erro::SpeedButton1Click(QObject*) { setModalResult(ui::mrOk); }
