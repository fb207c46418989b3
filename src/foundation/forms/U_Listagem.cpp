#include "U_Listagem.h"

TF_Listagem::TF_Listagem() { bandas(*this, "QRShape1", "QRShape2"); }
