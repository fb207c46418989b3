#pragma once
// Generation-5 simple screen: the exit button (picture above the caption), Escape as its menu
// item, the Enter rule in which a memo keeps the Enter.
#include "forms/C_Global_Form5.h"

class TF_Single_Form5 : public TF_Global_Form5 {
public:
    explicit TF_Single_Form5(QObject* owner, std::string className = "TF_Single_Form5");

    ui::PopupMenu* PopupMenu3;
    ui::MenuItem* Sair1;
    ui::SpeedButton* B_Sair;

    // Processes the pending events of the application.
    void FormCreate() override;
    virtual void FormShow(QObject* Sender);
    void FormDestroy() override;
    // Enter: next column in a data grid, a new line in a memo, otherwise the next control.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    // Closes the screen.
    virtual void B_SairClick(QObject* Sender);
    // Clicks B_Sair, so Escape runs whatever the derived screen bound to the button.
    virtual void Sair1Click(QObject* Sender);
};
