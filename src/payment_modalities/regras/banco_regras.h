#pragma once
// The bank row as the bank screens read and write it: its columns (one list, from which the
// list's statement and its update statements are built), the values a new bank starts with and
// the first remittance number a save stores. No screen, no database.
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/variant.h"

namespace banco {

struct Coluna {
    const char* nome;
    bool gravada;  // the insert and the update carry it; otherwise it is only read
};

// Every column of KORVA_FIN.BANCO the list reads, in the order of the row's layout.
std::span<const Coluna> colunas();
// The columns the insert and the update write.
std::vector<std::string> colunasGravadas();

// The list's statement: the bank's columns and its account's number and name.
std::string sqlLista();
// The update statements: modify by the old code (so the code itself can change), insert, delete.
std::string sqlModifica();
std::string sqlInsere();
std::string sqlExclui();

// What a new bank starts with, in the order it is assigned.
const std::vector<std::pair<std::string, text::Variant>>& valoresNovoBanco();

// The first remittance number a save stores: below 1 (empty counts as 0) it is 1.
text::Variant numeroInicialRemessa(const text::Variant& digitado);

// The electronic-payment layouts the bank detail offers.
const std::vector<std::string>& leiautes();

}  // namespace banco
