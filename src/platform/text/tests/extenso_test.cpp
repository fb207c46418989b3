#include <gtest/gtest.h>

#include "platform/text/extenso.h"

namespace {

struct Caso {
    double valor;
    const char* palavras;
};

TEST(ValorPorExtenso, WritesReaisAndCentavos) {
    const Caso casos[] = {
        {0.01, "um centavo"},
        {1.00, "um real"},
        {1.01, "um real e um centavo"},
        {2.50, "dois reais e cinquenta centavos"},
        {100, "cem reais"},
        {101, "cento e um reais"},
        {1000, "mil reais"},
        {1001, "mil e um reais"},
        {1100, "mil e cem reais"},
        {1000000, "um milhão de reais"},
        {2000000.00, "dois milhões de reais"},
        {1234567.89,
         "um milhão, duzentos e trinta e quatro mil, quinhentos e sessenta e sete reais e oitenta e nove centavos"},
        // round thousands inside millions, a round hundred after thousands, the teens
        {1001000, "um milhão e mil reais"},
        {2300, "dois mil e trezentos reais"},
        {2315, "dois mil, trezentos e quinze reais"},
        {19.19, "dezenove reais e dezenove centavos"},
        // the cent rounded half away from zero, the sign left out
        {0.005, "um centavo"},
        {-3.2, "três reais e vinte centavos"},
        {0, ""},
    };
    for (const Caso& c : casos) EXPECT_EQ(text::valorPorExtenso(c.valor), c.palavras) << c.valor;
}

TEST(ValorPorExtenso, TakesTheCurrencyWords) {
    const text::MoedaExtenso dolar{"dólar", "dólares", "cent", "cents"};
    EXPECT_EQ(text::valorPorExtenso(1.01, dolar), "um dólar e um cent");
    EXPECT_EQ(text::valorPorExtenso(3000000.02, dolar), "três milhões de dólares e dois cents");
}

}  // namespace
