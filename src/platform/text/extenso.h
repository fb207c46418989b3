#pragma once
// An amount of money written out in Brazilian Portuguese, as cheques and receipts print it:
// "mil, duzentos e trinta e quatro reais e cinquenta centavos".
#include <string>

namespace text {

// The words of the currency, singular and plural, for its whole units and its hundredths.
struct MoedaExtenso {
    std::string singular = "real";
    std::string plural = "reais";
    std::string centavo = "centavo";
    std::string centavos = "centavos";
};

// The amount rounded to the cent (halves away from zero), without its sign; empty for zero.
// Whole millions and above take "de" before the currency ("um milhão de reais").
std::string valorPorExtenso(double valor, const MoedaExtenso& moeda = {});

}  // namespace text
