#include "forms/C_Form5.h"

#include <QCoreApplication>

#include "platform/ui/classes.h"
#include "platform/ui/enter_rule.h"
#include "platform/ui/glyphs.h"

TF_Single_Form5::TF_Single_Form5(QObject* owner, std::string className) : TF_Global_Form5(owner, std::move(className)) {
    ui::registerClass("TF_Single_Form5", "TF_Global_Form5");
    setObjectName("F_Single_Form5");
    setBorderStyle(BorderStyle::Sizeable);
    KeyPreview = true;

    B_Sair = new ui::SpeedButton(ToolBar1, "B_Sair", "&Sair");
    B_Sair->setGlyph(ui::glyph(ui::Glyph::Exit), true);
    B_Sair->setHint("Fechar a tela");
    ToolBar1->addButton(B_Sair);

    PopupMenu3 = new ui::PopupMenu(this, "PopupMenu3");
    Sair1 = PopupMenu3->addItem("Sair1", "&Sair", QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu3);

    B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };
    Sair1->OnClick = [this](QObject* s) { Sair1Click(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
}

void TF_Single_Form5::FormCreate() { QCoreApplication::processEvents(); }
void TF_Single_Form5::FormShow(QObject*) {}
void TF_Single_Form5::FormDestroy() {}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& Key) {
    ui::applyEnterRule(*this, Key, ui::EnterRule::GridColumnMemoKeeps);
}

void TF_Single_Form5::B_SairClick(QObject*) { Close(); }

void TF_Single_Form5::Sair1Click(QObject*) { B_Sair->Click(); }
