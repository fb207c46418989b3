#pragma once
// Generates further instalments of the title open in the detail screen. The title detail screen
// creates it once, owned by the application object; its fields and handlers come with its own work.
#include "forms/C_Form.h"

class TF_GerarParcelasContasPagar : public TF_Single_Form {
public:
    explicit TF_GerarParcelasContasPagar(QObject* owner);
    ~TF_GerarParcelasContasPagar() override;
};

extern TF_GerarParcelasContasPagar* F_GerarParcelasContasPagar;
