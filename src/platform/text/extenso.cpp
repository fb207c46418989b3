#include "platform/text/extenso.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/text/rounding.h"

namespace text {

namespace {

const char* const kUnidades[] = {"",         "um",     "dois",      "três",      "quatro",  "cinco",   "seis",
                                 "sete",     "oito",   "nove",      "dez",       "onze",    "doze",    "treze",
                                 "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* const kDezenas[] = {"",          "",         "vinte",   "trinta",  "quarenta",
                                "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const char* const kCentenas[] = {"",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
                                 "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

// 1 to 999.
std::string trio(int n) {
    if (n == 100) return "cem";
    std::string out;
    auto junta = [&out](const std::string& parte) {
        if (parte.empty()) return;
        if (!out.empty()) out += " e ";
        out += parte;
    };
    junta(kCentenas[n / 100]);
    const int resto = n % 100;
    if (resto < 20) {
        junta(kUnidades[resto]);
    } else {
        junta(kDezenas[resto / 10]);
        junta(kUnidades[resto % 10]);
    }
    return out;
}

struct Escala {
    const char* singular;
    const char* plural;
};
const Escala kEscalas[] = {
    {"", ""}, {"mil", "mil"}, {"milhão", "milhões"}, {"bilhão", "bilhões"}, {"trilhão", "trilhões"}};

// A whole number written out; the groups joined by ", " and, before a last group that is below
// one hundred or a round hundred, by " e " ("mil e cem", "dois mil e quinze").
std::string inteiro(std::int64_t n) {
    std::vector<int> grupos;  // from the units up
    while (n > 0) {
        grupos.push_back(static_cast<int>(n % 1000));
        n /= 1000;
    }
    std::string out;
    bool primeiro = true;
    for (std::size_t i = grupos.size(); i-- > 0;) {
        const int g = grupos[i];
        if (g == 0) continue;
        std::string parte = (i == 1 && g == 1) ? std::string() : trio(g);  // "mil", not "um mil"
        if (i > 0 && parte.empty()) parte = kEscalas[i].singular;
        else if (i > 0) parte += std::string(" ") + (g == 1 ? kEscalas[i].singular : kEscalas[i].plural);
        if (!primeiro) {
            bool ultimo = true;
            for (std::size_t j = i; j-- > 0;)
                if (grupos[j] != 0) ultimo = false;
            out += (ultimo && (g < 100 || g % 100 == 0)) ? " e " : ", ";
        }
        out += parte;
        primeiro = false;
    }
    return out;
}

}  // namespace

std::string valorPorExtenso(double valor, const MoedaExtenso& moeda) {
    const double centavosTotais = std::fabs(roundTo(valor, 2, Rounding::HalfAwayFromZero)) * 100;
    const auto total = static_cast<std::int64_t>(std::llround(centavosTotais));
    const std::int64_t reais = total / 100;
    const int centavos = static_cast<int>(total % 100);
    std::string out;
    if (reais > 0) {
        out = inteiro(reais);
        // "um milhão de reais", "dois bilhões de reais", but "um milhão e cem reais".
        const bool redondo = reais >= 1000000 && reais % 1000000 == 0;
        out += redondo ? " de " : " ";
        out += reais == 1 ? moeda.singular : moeda.plural;
    }
    if (centavos > 0) {
        if (!out.empty()) out += " e ";
        out += inteiro(centavos) + " " + (centavos == 1 ? moeda.centavo : moeda.centavos);
    }
    return out;
}

}  // namespace text
