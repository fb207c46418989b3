#include "U_Preview.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QVBoxLayout>

#include "U_Relatorio_Default5.h"
#include "platform/db/dataset.h"

namespace {
const QStringList kZooms = {QStringLiteral("Largura da Página"),
                            QStringLiteral("Página Inteira"),
                            QStringLiteral("Tamanho Normal"),
                            "10%",
                            "25%",
                            "50%",
                            "75%",
                            "100%",
                            "150%"};
}

TF_Preview::TF_Preview(QObject* owner, std::string className) : ui::Form(owner, std::move(className)) {
    ui::declare(this, QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    position = Position::ScreenCenter;
    setWindowState(Qt::WindowMaximized);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = new ui::ToolBar(this, "ToolBar1");
    auto button = [&](const char* name, const QString& caption, const QString& hint) {
        auto* b = new ui::SpeedButton(ToolBar1, name, caption);
        b->setHint(hint);
        ToolBar1->addButton(b);
        return b;
    };
    B_Sair = button("B_Sair", "&Sair", QStringLiteral("Fechar a janela"));
    B_Imprime = button("B_Imprime", "&Imprime", QStringLiteral("Imprimir o relatório"));
    ToolBar1->addSeparator();
    B_Primeira = button("B_Primeira", "|<", QStringLiteral("Primeira página"));
    B_Anterior = button("B_Anterior", "<", QStringLiteral("Página anterior"));
    B_Proxima = button("B_Proxima", ">", QStringLiteral("Próxima página"));
    B_Ultima = button("B_Ultima", ">|", QStringLiteral("Última página"));
    auto* tools = new QHBoxLayout;
    tools->addWidget(ToolBar1);
    L_Paginacao = new ui::Label(this, "L_Paginacao", QStringLiteral("Paginação"));
    NumEdit1 = new ui::Edit(this, "NumEdit1", "TNumEdit");
    NumEdit1->setAlignment(Qt::AlignCenter);
    NumEdit1->setValidator(new QIntValidator(0, 999999, NumEdit1));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setFixedWidth(60);
    L_Zoom = new ui::Label(this, "L_Zoom", QStringLiteral("Zoom"));
    AdrockComboBox1 = new ui::ComboBox(this, "AdrockComboBox1", "TAdrockComboBox");
    AdrockComboBox1->addItems(kZooms);
    tools->addWidget(L_Paginacao);
    tools->addWidget(NumEdit1);
    tools->addWidget(L_Zoom);
    tools->addWidget(AdrockComboBox1);
    tools->addStretch();
    root->addLayout(tools);

    ppViewer1 = new report::PreviewWidget(this);
    ppViewer1->setObjectName("ppViewer1");
    root->addWidget(ppViewer1, 1);
    L_Status = new ui::Label(this, "L_Status");
    root->addWidget(L_Status);

    PopupMenu1 = new ui::PopupMenu(this, "PopupMenu1");
    Imprime1 = PopupMenu1->addItem("Imprime1", "Imprime", QKeySequence(Qt::CTRL | Qt::Key_P));
    IrPara1 = PopupMenu1->addItem("IrPara1", QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = PopupMenu1->addItem("Zoom1", "Zoom", QKeySequence(Qt::CTRL | Qt::Key_Z));
    Sair1 = PopupMenu1->addItem("Sair1", "Sair", QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu1);
    resize(900, 700);
}

void TF_Preview::FormCreate() {
    OnShow = [this](QObject* s) { FormShow(s); };
    B_Sair->OnClick = [this](QObject*) { Close(); };
    B_Imprime->OnClick = [this](QObject* s) { B_ImprimeClick(s); };
    B_Primeira->OnClick = [this](QObject*) { ppViewer1->firstPage(); };
    B_Anterior->OnClick = [this](QObject*) { ppViewer1->previousPage(); };
    B_Proxima->OnClick = [this](QObject*) { ppViewer1->nextPage(); };
    B_Ultima->OnClick = [this](QObject*) { ppViewer1->lastPage(); };
    NumEdit1->OnEnter = [this](QObject* s) { NumEdit1Enter(s); };
    NumEdit1->OnExit = [this](QObject* s) { NumEdit1Exit(s); };
    NumEdit1->OnKeyDown = [this](QObject* s, int& key, Qt::KeyboardModifiers m) { NumEdit1KeyDown(s, key, m); };
    AdrockComboBox1->OnChange = [this](QObject* s) { AdrockComboBox1Change(s); };
    Imprime1->OnClick = [this](QObject*) { B_Imprime->Click(); };
    IrPara1->OnClick = [this](QObject*) { ui::SetFocus(NumEdit1); };
    Zoom1->OnClick = [this](QObject*) { ui::SetFocus(AdrockComboBox1); };
    Sair1->OnClick = [this](QObject*) { B_Sair->Click(); };
    connect(ppViewer1, &report::PreviewWidget::pageChanged, this, [this](int page) { PageChanged(page); });
}

void TF_Preview::Execute(const report::Document& doc, const QString& title) {
    doc_ = doc;
    title_ = title;
    ShowModal();
}

void TF_Preview::FormShow(QObject*) {
    Executed = false;
    AdrockComboBox1->setItemIndexSilently(0);
    ppViewer1->fitToWidth();
    ui::SetFocus(NumEdit1);
    if (!Executed) Gera();  // the page field could not take the focus (hidden screen)
}

void TF_Preview::Gera() {
    ppViewer1->setDocument(doc_);
    Executed = true;
    PageChanged(ppViewer1->currentPage());
}

void TF_Preview::NumEdit1Enter(QObject*) {
    if (!Executed) Gera();
}

void TF_Preview::NumEdit1Exit(QObject*) {
    bool ok = false;
    const int page = NumEdit1->text().toInt(&ok);
    if (ok) ppViewer1->setCurrentPage(page);
    PageChanged(ppViewer1->currentPage());
}

void TF_Preview::NumEdit1KeyDown(QObject* s, int& key, Qt::KeyboardModifiers shift) {
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    switch (key) {
    case ui::VK_RETURN: NumEdit1Exit(s); break;
    case ui::VK_PRIOR:
        if (ppViewer1->atTop() && ppViewer1->currentPage() > 1) {
            ppViewer1->previousPage();
            ppViewer1->scrollToBottom();
        } else {
            ppViewer1->scrollSteps(-10);
        }
        break;
    case ui::VK_NEXT:
        if (ppViewer1->atBottom() && ppViewer1->currentPage() < ppViewer1->pageCount()) {
            ppViewer1->nextPage();
            ppViewer1->scrollToTop();
        } else {
            ppViewer1->scrollSteps(10);
        }
        break;
    case ui::VK_END: ctrl ? ppViewer1->lastPage() : ppViewer1->scrollToBottom(); break;
    case ui::VK_HOME: ctrl ? ppViewer1->firstPage() : ppViewer1->scrollToTop(); break;
    case ui::VK_UP:
    case ui::VK_LEFT: ppViewer1->scrollSteps(-1); break;
    case ui::VK_DOWN:
    case ui::VK_RIGHT: ppViewer1->scrollSteps(1); break;
    default: return;
    }
    key = 0;
}

void TF_Preview::AdrockComboBox1Change(QObject*) {
    const int i = AdrockComboBox1->currentIndex();
    if (i == 0) {
        ppViewer1->fitToWidth();
    } else if (i == 1) {
        ppViewer1->fitInView();
    } else if (i == 2) {
        ppViewer1->setZoomFactor(1.0);
    } else if (i > 2) {
        QString t = AdrockComboBox1->currentText();
        t.chop(1);
        ppViewer1->setZoomFactor(t.toDouble() / 100.0);
    }
    ui::SetFocus(NumEdit1);
}

void TF_Preview::B_ImprimeClick(QObject*) {
    if (!Executed) Gera();
    relatorio::Imprime(ppViewer1->document(), this, title_);
}

void TF_Preview::PageChanged(int page) {
    NumEdit1->setTextSilently(QString::number(page));
    status();
}

void TF_Preview::status() {
    L_Status->setText(QStringLiteral("Página %1 de %2").arg(ppViewer1->currentPage()).arg(ppViewer1->pageCount()));
}
