#pragma once
// Opens the bank register from a "Cadastrar Bancos" button of the payment-modality screen: the
// register is created without an owner, kept in F_Banco while it is shown modally, and released
// afterwards. F_Banco is null again once it is released, also when its showing failed.
void CadastrarBancos();
