/*
 * Reads and checks 44-digit collection barcodes, those starting with 8, and the four 12-digit
 * blocks of their typed line. LeCodBarFEBRABAN goes from barcode to amount, due date and blocks,
 * and GravaCodBarFEBRABAN writes that result to the row; SaiBlocoLinhaDigitavel goes the other
 * way, from typed blocks to the barcode. Both directions take the check-digit modulus from the
 * third digit of the code, so they must keep sharing ModuloArrecadacao. Refusals are returned as
 * values with their message, and the row is touched only by GravaCodBarFEBRABAN.
 */
#include "arrecadacao_regras.h"

#include <algorithm>

#include "U_RotinasBancarias.h"
#include "platform/text/format.h"

namespace modalidade {

const char* const kMsgQuantidadeDigitosCodBar = "Atenção! Quantidade de dígitos do Código de Barra Incorreta!";
const char* const kMsgNaoEhContasTributos =
    "Atenção! O código informado não é um código de Contas e Tributos (deve iniciar com 8). Verifique!";
const char* const kMsgDVCodBar = "Atenção! Dígito Verificador não confere!";
const char* const kMsgBloco12Digitos =
    "Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique.";
const char* const kMsgBloco1Primeiro =
    "Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique.";
const char* const kMsgDVBloco = "Atenção! Dígito Verificardo não confere!";

namespace {

// True for an empty text as well, so callers also have to settle the length.
bool soDigitos(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Exactly `n` ASCII digits.
bool digitos(std::string_view s, std::size_t n) { return s.size() == n && soDigitos(s); }

// The length test comes first, which keeps c[0] within range for an empty code.
bool codigoArrecadacao(std::string_view c) { return digitos(c, 44) && c[0] == '8'; }

// Expects digits only and few of them: nothing is checked, and a long text would overflow int. The
// callers pass two or four digits.
int numero(std::string_view s) {
    int n = 0;
    for (char c : s) n = n * 10 + (c - '0');
    return n;
}

}  // namespace

// Any digit other than 6 or 7 selects modulus 11, not just 8 and 9.
int ModuloArrecadacao(char tipoValor) { return tipoValor == '6' || tipoValor == '7' ? 10 : 11; }

double VencimentoCodBar(std::string_view codigo, double dataEmissao) {
    // The free field follows an 8-digit company identifier for segment 6, a 4-digit one otherwise.
    if (codigo.size() < 2) return 0;
    // The company identifier starts at index 15: 15 + 8 = 23 for segment 6, 15 + 4 = 19 otherwise.
    const std::size_t livre = codigo[1] == '6' ? 23 : 19;
    if (codigo.size() < livre + 8) return 0;
    const std::string_view d = codigo.substr(livre, 8);
    if (!soDigitos(d)) return 0;
    text::DateTime data;
    // Eight digits need not be a date: 20241332 has month 13 and is refused, which gives 0, the
    // value for "no due date".
    if (!text::tryEncodeDate(numero(d.substr(0, 4)), numero(d.substr(4, 2)), numero(d.substr(6, 2)), data)) return 0;
    // Whole days: a title emitted during the day the code falls due is not due before it.
    return data.days >= text::dateOf(text::DateTime{dataEmissao}).days ? data.days : 0;
}

bool TemVencimentoCodBar(std::string_view codigo, double dataEmissao) {
    return codigoArrecadacao(codigo) && VencimentoCodBar(codigo, dataEmissao) > 0;
}

// The tests run from shape to content. Once 44 digits are confirmed, the fixed positions below
// exist and the conversion of 11 digits cannot fail or overflow.
std::variant<TCodBarFEBRABAN, Recusa> LeCodBarFEBRABAN(std::string_view codigo, double dataEmissao) {
    // A cut code, or a boleto barcode on a tax page, could pass on its check digit alone.
    if (!digitos(codigo, 44)) return Recusa{kMsgQuantidadeDigitosCodBar, Caixa::Erro, ""};
    if (codigo[0] != '8') return Recusa{kMsgNaoEhContasTributos, Caixa::Erro, ""};
    TCodBarFEBRABAN r;
    r.codigoBarra = std::string(codigo);
    const char tipo = codigo[2];
    // With 7 or 9 the field holds a reference quantity, not an amount, so Valor is not filled from
    // it.
    r.ValorReferencia = tipo == '7' || tipo == '9';
    // The amount is in cents: 00000012345 becomes 123.45.
    if (!r.ValorReferencia) r.Valor = static_cast<double>(std::stoll(std::string(codigo.substr(4, 11)))) / 100;
    const int modulo = ModuloArrecadacao(tipo);
    r.DataVencimento = VencimentoCodBar(codigo, dataEmissao);
    // The general check digit, at index 3, is left out of its own calculation, which runs over the
    // other 43 digits.
    const std::string semDV = std::string(codigo.substr(0, 3)) + std::string(codigo.substr(4));
    if (CalculaDVModulo(semDV, modulo) != codigo[3] - '0') return Recusa{kMsgDVCodBar, Caixa::Erro, ""};
    std::string* blocos[] = {&r.linhaDigitavelBloco1, &r.linhaDigitavelBloco2, &r.linhaDigitavelBloco3,
                             &r.linhaDigitavelBloco4};
    // The blocks start at 0, 11, 22 and 33. Block 1 keeps the general check digit inside it, and
    // each block gets a digit of its own at the end.
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string_view b = codigo.substr(i * 11, 11);
        *blocos[i] = std::string(b) + std::to_string(CalculaDVModulo(b, modulo));
    }
    return r;
}

// An empty block passes without a refusal, so the user can leave it blank. On leaving block 1,
// `blocos` must already hold its new text, because the modulus is read from there and not from
// `bloco`.
SaidaBloco SaiBlocoLinhaDigitavel(std::string_view bloco, const std::array<std::string, 4>& blocos) {
    SaidaBloco s;
    if (bloco.empty()) return s;
    // A letter would be skipped by the check digit and make a block that only looks complete.
    if (!digitos(bloco, 12)) {
        s.recusa = Recusa{kMsgBloco12Digitos, Caixa::Aviso, ""};
        s.passo = PassoBloco::Tamanho;
        return s;
    }
    const std::string& primeiro = blocos[0];
    if (!digitos(primeiro, 12)) {
        s.recusa = Recusa{kMsgBloco1Primeiro, Caixa::Aviso, ""};
        s.passo = PassoBloco::Bloco1;
        return s;
    }
    if (CalculaDVModulo(bloco.substr(0, 11), ModuloArrecadacao(primeiro[2])) != bloco[11] - '0') {
        s.recusa = Recusa{kMsgDVBloco, Caixa::Erro, ""};
        s.passo = PassoBloco::Digito;
        return s;
    }
    // The code is assembled only when all four blocks have 12 characters; dropping each one's last
    // digit gives 4 x 11 = 44.
    if (std::all_of(blocos.begin(), blocos.end(), [](const std::string& b) { return b.size() == 12; })) {
        std::string codigo;
        for (const std::string& b : blocos) codigo += b.substr(0, 11);
        s.codigoBarra = codigo;
    }
    return s;
}

bool GravaCodBarFEBRABAN(Linha& linha, const TCodBarFEBRABAN& c, bool santander) {
    linha.define("CODIGO_BARRA_BOLETO", c.codigoBarra);
    // Without a due date in the code, the column keeps the value it had; the return value tells
    // the caller which case applied.
    if (c.DataVencimento > 0) linha.define("DATA_VENCIMENTO_BOLETO", text::DateTime{c.DataVencimento});
    linha.define("LINHA_DIGITAVEL_BLOCO1", c.linhaDigitavelBloco1);
    linha.define("LINHA_DIGITAVEL_BLOCO2", c.linhaDigitavelBloco2);
    linha.define("LINHA_DIGITAVEL_BLOCO3", c.linhaDigitavelBloco3);
    linha.define("LINHA_DIGITAVEL_BLOCO4", c.linhaDigitavelBloco4);
    linha.define("LINHA_DIGITAVEL_BOLETO",
                 c.linhaDigitavelBloco1 + c.linhaDigitavelBloco2 + c.linhaDigitavelBloco3 + c.linhaDigitavelBloco4);
    // A reference quantity must not overwrite the row's amount.
    if (!c.ValorReferencia) {
        linha.define("VALOR", c.Valor);
        if (santander) linha.define("VALOR_DOCUMENTO", c.Valor);
    }
    return c.DataVencimento > 0;
}

// A bank without a tax page gets nullopt. Otherwise codigoBarra and blocos are opposites:
// codigoBarra is false for mode "B" alone, so an empty mode counts as the other one.
std::optional<EdicaoCodBarra> AjustaEdicaoCodBarra(std::optional<long long> banco, std::string_view modo,
                                                   std::string_view codigoGravado, double dataEmissao) {
    if (!TemPaginaTributos(banco)) return std::nullopt;
    EdicaoCodBarra e;
    e.codigoBarra = modo != "B";
    e.blocos = !e.codigoBarra;
    e.vencimento = TemVencimentoCodBar(codigoGravado, dataEmissao);
    // False only for a complete collection code with 7 or 9 as third digit; an empty or partial
    // code gives true. codigoArrecadacao runs first and so guards the index 2.
    e.valor = !(codigoArrecadacao(codigoGravado) && (codigoGravado[2] == '7' || codigoGravado[2] == '9'));
    return e;
}

}  // namespace modalidade
