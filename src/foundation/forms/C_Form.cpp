#include "forms/C_Form.h"

#include <QCoreApplication>

#include "platform/ui/classes.h"
#include "platform/ui/enter_rule.h"
#include "platform/ui/glyphs.h"

TF_Single_Form::TF_Single_Form(QObject* owner, std::string className) : TF_Global_Form(owner, std::move(className)) {
    ui::registerClass("TF_Single_Form", "TF_Global_Form");
    setObjectName("F_Single_Form");
    setBorderStyle(BorderStyle::Sizeable);
    KeyPreview = true;

    B_Sair = new ui::SpeedButton(ToolBar1, "B_Sair", "&Sair");
    B_Sair->setGlyph(ui::glyph(ui::Glyph::Exit), false);
    B_Sair->setHint("Cerra la pantalla");
    ToolBar1->addButton(B_Sair);

    PopupMenu3 = new ui::PopupMenu(this, "PopupMenu3");
    Sair1 = PopupMenu3->addItem("Sair1", "&Salir", QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu3);

    B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };
    Sair1->OnClick = [this](QObject* s) { Sair1Click(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
}

void TF_Single_Form::FormCreate() { QCoreApplication::processEvents(); }
void TF_Single_Form::FormShow(QObject*) {}
void TF_Single_Form::FormDestroy() {}

void TF_Single_Form::FormKeyPress(QObject*, QChar& Key) { ui::applyEnterRule(*this, Key, ui::EnterRule::GridColumn); }

void TF_Single_Form::B_SairClick(QObject* Sender) {
    TF_Global_Form::B_SairClick(Sender);
    Close();
}

void TF_Single_Form::Sair1Click(QObject*) { B_Sair->Click(); }
