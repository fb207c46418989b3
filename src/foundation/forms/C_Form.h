#pragma once
// Generation-2 simple screen: the exit button, Escape as its menu item, the Enter rule.
#include "forms/C_Global_Form.h"

class TF_Single_Form : public TF_Global_Form {
public:
    explicit TF_Single_Form(QObject* owner, std::string className = "TF_Single_Form");

    ui::PopupMenu* PopupMenu3;
    ui::MenuItem* Sair1;
    ui::SpeedButton* B_Sair;

    // Processes the pending events of the application.
    void FormCreate() override;
    virtual void FormShow(QObject* Sender);
    void FormDestroy() override;
    // Enter: next column in a data grid, otherwise the next control (memos included).
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    // The inherited close, then close again (which does nothing more).
    void B_SairClick(QObject* Sender) override;
    // Clicks B_Sair, so Escape runs whatever the derived screen bound to the button.
    virtual void Sair1Click(QObject* Sender);
};
