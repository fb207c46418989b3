/*
 * Works out the instalments of a title: checks first, then due dates, numbers, the last value and
 * the cost rows. The typed count goes through quantidade into recusaAntesDaPergunta, and
 * recusaDosDados checks the data read later. divide splits the source number once;
 * primeiroContador and numeroParcela then build on its parts, and the counter is passed in, not
 * advanced here. Dates are day numbers whose fraction is the time of day, and money is compared in
 * whole cents.
 */
#include "parcela_regras.h"

#include <cmath>
#include <limits>

#include "platform/text/format.h"
#include "platform/text/trim.h"

namespace payables::parcela {

namespace {

Recusa erro(std::string texto, std::string foco = {}) { return Recusa{Caixa::Erro, std::move(texto), std::move(foco)}; }

// Money in whole cents: the values are amounts of two decimals, compared and summed exactly.
std::int64_t centavos(double v) { return std::llround(v * 100.0); }
double reais(std::int64_t c) { return static_cast<double>(c) / 100.0; }

}  // namespace

// A blank text becomes 0, which recusaAntesDaPergunta then refuses; a text that is no number
// leaves as an exception from strToInt.
std::int64_t quantidade(std::string_view texto) {
    if (text::trim(texto).empty()) return 0;
    return text::strToInt(texto);
}

std::optional<Recusa> recusaAntesDaPergunta(std::int64_t quantidade, bool insercaoNegada) {
    if (quantidade < 1) return erro(kDigiteQuantidade, "Edit1");
    if (insercaoNegada) return Recusa{Caixa::Aviso, "Usuário não possui permissão para incluir Títulos a Pagar!", ""};
    return std::nullopt;
}

// Outside "Previsão" the base date is the sole requirement. An empty permitida refuses like a
// negative answer, and it is called last, with the trimmed company.
std::optional<Recusa> recusaDosDados(const Dados& d, const std::function<bool(std::string_view)>& permitida) {
    if (!d.base) return erro("É necessário informar a data de vencimento!  ");
    if (!d.previsao) return std::nullopt;
    const std::string_view local = text::trim(d.empresaLocal);
    if (local.empty()) return erro("É necessário informar a Empresa Local!  ");
    if (!d.emissao) return erro("É necessário informar data de Emissão!  ");
    if (!permitida || !permitida(local)) return erro(kLocalNaoPermitido);
    return std::nullopt;
}

double adicionaMeses(double dia, int meses) {
    const text::DateTime d{dia};
    int ano = 0, mes = 0, diaDoMes = 0;
    text::decodeDate(d, ano, mes, diaDoMes);
    const bool ultimo = diaDoMes == text::daysInMonth(ano, mes);
    // Counts months from zero so that the year carries by itself: 31/01/2024 plus 1 gives 24289,
    // that is year 2024 and remainder 1, so February, and the day becomes 29. The total must not
    // be negative, as / and % round towards zero.
    const std::int64_t total = static_cast<std::int64_t>(ano) * 12 + (mes - 1) + meses;
    ano = static_cast<int>(total / 12);
    mes = static_cast<int>(total % 12) + 1;
    const int fim = text::daysInMonth(ano, mes);
    if (ultimo || diaDoMes > fim) diaDoMes = fim;
    const double hora = dia - text::dateOf(d).days;
    return text::encodeDate(ano, mes, diaDoMes).days + hora;
}

std::vector<double> vencimentos(Prazo prazo, double base, std::int64_t quantidade, std::int64_t dias) {
    std::vector<double> v;
    double projecao = base;
    for (std::int64_t i = 1; i <= quantidade; ++i) {
        switch (prazo) {
        case Prazo::DataFixa: v.push_back(base); break;
        // Each date starts from the base, not from the one before. From 30/01/2024 this gives
        // 29/02 and then 30/03; chaining would give 31/03, because 29/02 is a month's last day. A
        // count below 1 leaves the list empty.
        case Prazo::DiaFixo: v.push_back(adicionaMeses(base, static_cast<int>(i))); break;
        case Prazo::ProjecaoDias:
            projecao += static_cast<double>(dias);
            v.push_back(projecao);
            break;
        }
    }
    return v;
}

// "123/4-A" gives prefix "123", part "4" and suffix "A". Without a separator the whole text is the
// part and the prefix stays empty. Further separators stay in the suffix, with "/" already turned
// into "-".
Numero divide(std::string_view numero) {
    std::string copia(numero);
    for (char& c : copia)
        if (c == '/') c = '-';
    Numero n;
    const std::size_t p1 = copia.find('-');
    if (p1 == std::string::npos) {
        n.parte = std::string(text::trim(copia));
        return n;
    }
    n.prefixo = copia.substr(0, p1);
    const std::size_t p2 = copia.find('-', p1 + 1);
    if (p2 == std::string::npos) {
        n.parte = std::string(text::trim(std::string_view(copia).substr(p1 + 1)));
    } else {
        n.parte = std::string(text::trim(std::string_view(copia).substr(p1 + 1, p2 - p1 - 1)));
        n.sufixo = copia.substr(p2 + 1);
    }
    return n;
}

std::int64_t primeiroContador(const Numero& n) {
    if (n.parte.empty()) return 2;
    try {
        const std::int64_t parte = text::strToInt(n.parte);
        // Part "4" starts at 5. The largest 64-bit value falls back to 1, since adding 1 would
        // overflow.
        return parte < std::numeric_limits<std::int64_t>::max() ? parte + 1 : 1;
    } catch (const text::ConversionError&) {
        return 1;
    }
}

// Prefix "123", counter 5 and suffix "A" give "123-5/A".
std::string numeroParcela(const Numero& n, std::int64_t contador) {
    std::string s = n.prefixo + "-" + std::to_string(contador);
    if (n.sufixo) s += "/" + *n.sufixo;
    return s;
}

// With an invoice of 100.00 and titles adding up to 66.67, the rest is 3333 cents and the result
// 33.33.
double valorUltima(double valor, std::optional<double> totalNota, double somaTitulos) {
    if (!totalNota) return valor;
    const std::int64_t resto = centavos(*totalNota) - centavos(somaTitulos);
    return resto > 0 ? reais(resto) : valor;
}

// Costs of 50, 30 and 20 for a total of 60 exceed it by 4000 cents: the 20 is dropped, the 30
// becomes 10 and the 50 stays. For a total of 120 the last row becomes 40 instead. Rows that are
// not adjusted keep their source value.
std::vector<std::optional<double>> copiaCusto(const std::vector<double>& origem, double total) {
    std::vector<std::int64_t> c;
    std::int64_t soma = 0;
    for (double v : origem) {
        c.push_back(centavos(v));
        soma += c.back();
    }
    std::vector<std::optional<double>> copia(origem.begin(), origem.end());
    if (c.empty()) return copia;
    const std::int64_t alvo = centavos(total);
    if (soma < alvo) {
        copia.back() = reais(c.back() + (alvo - soma));
        return copia;
    }
    // What the copy has too much, taken from the last rows first.
    std::int64_t excesso = soma - alvo;
    // The index is tested before it is lowered, so the loop reaches row 0 and ends without
    // wrapping round.
    for (std::size_t i = c.size(); i-- > 0 && excesso > 0;) {
        // Strictly greater, so that a row equal to the excess is dropped and not written as 0.
        if (c[i] > excesso) {
            copia[i] = reais(c[i] - excesso);
            excesso = 0;
        } else {
            copia[i].reset();
            excesso -= c[i];
        }
    }
    return copia;
}

}  // namespace payables::parcela
