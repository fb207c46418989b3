#pragma once
// Base of the small OK/Cancel dialogs. Both buttons close the dialog with the same result;
// a derived dialog that must tell them apart sets its own result or flag in its handlers.
#include "forms/C_Global_Form.h"

class TFilter : public ui::Form {
public:
    explicit TFilter(QObject* owner, std::string className = "TFilter");

    ui::Panel* Panel_ToolBar;
    ui::Bevel* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;

    // Enter: next column in a data grid, a new line in a memo, otherwise the next control.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    virtual void B_OKClick(QObject* Sender);
    virtual void B_CancelaClick(QObject* Sender);

    QWidget* clientArea() const { return client_; }

private:
    QWidget* client_ = nullptr;
};
