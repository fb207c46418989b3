#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "U_RotinasBancarias.h"

namespace {

using ::testing::HasSubstr;

// Real boletos of five banks: typeable line and the barcode it stands for. The barcode is the
// line's positions 1-4, 33, 34-47, 5-9, 11-20 and 22-31 (the FEBRABAN layout); every check
// digit below was recomputed by hand from the rules, not taken on trust.
struct Boleto {
    const char* bank;
    const char* line;
    const char* barcode;
};
constexpr Boleto kBoletos[] = {
    // Banco do Brasil's sample boleto (R$ 1,00, due factor 3737 = 2007-12-31), reproduced in
    // many public boleto guides. Barcode: the 43 digits other than position 5, weighted 2..9
    // from position 44 leftwards, sum 712; 712 mod 11 = 8; 11 - 8 = 3 at position 5.
    // Line field 1 "001905009" weighted 2,1,2,...: 0+0+2+9+0+5+0+0+(18 -> 9) = 25, digit 5.
    {"001 Banco do Brasil", "00190500954014481606906809350314337370000000100",
     "00193373700000001000500940144816060680935031"},
    // Bradesco boleto (R$ 3.700,00, factor 7552) from public boleto-validation test data.
    {"237 Bradesco", "23793381286000782713695000063305975520000370000", "23799755200003700003381260007827139500006330"},
    // Banestes boleto (R$ 20,00, factor 7587) from public boleto-validation test data.
    {"021 Banestes", "21290001192110001210904475617405975870000002000", "21299758700000020000001121100012100447561740"},
    // Itau boleto (R$ 159,90, factor 1656) given as the example of a public payment-code
    // decoder: "34191.09016 00000.012344 56789.000017 9 16560000015990".
    {"341 Itau", "34191090160000001234456789000017916560000015990", "34199165600000159901090100000012345678900001"},
    // Santander boleto (R$ 170,40, factor 7623) as read from a scanned slip in a public OCR
    // project's test.
    {"033 Santander", "03399905748110000007433957701015176230000017040",
     "03391762300000170409905781100000073395770101"},
};

// ---------------------------------------------------------------- trimming and padding

TEST(RotinasBancarias, TrimsOnlyBlanks) {
    struct Case {
        const char* in;
        const char* both;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {"   abc", "abc", "abc", "   abc"},
        {"abc   ", "abc", "abc   ", "abc"},
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"\tabc \n", "\tabc \n", "\tabc \n", "\tabc \n"},  // tab and newline are not blanks
        {" \tx\t ", "\tx\t", "\tx\t ", " \tx\t"},
        {"    ", "", "", ""},
        {"", "", "", ""},
        {" ção ", "ção", "ção ", " ção"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.in + "'");
        EXPECT_EQ(TiraEspacos(c.in), c.both);
        EXPECT_EQ(TiraEspacosEsquerda(c.in), c.left);
        EXPECT_EQ(TiraEspacosDireita(c.in), c.right);
    }
}

TEST(RotinasBancarias, ReplicatesACharacter) {
    EXPECT_EQ(ReplicaCaractere('0', 4), "0000");
    EXPECT_EQ(ReplicaCaractere(' ', 1), " ");
    EXPECT_EQ(ReplicaCaractere('x', 0), "");
    EXPECT_EQ(ReplicaCaractere('x', -3), "");
    EXPECT_EQ(ReplicaCaractere(U'ç', 3), "ççç");
    EXPECT_EQ(ReplicaCaractere(U'€', 2), "€€");
}

TEST(RotinasBancarias, PadsWithZerosCountingBlanksInTheWidth) {
    struct Case {
        const char* in;
        int width;
        const char* out;
    };
    const Case cases[] = {
        {"123", 7, "0000123"}, {"1234567", 7, "1234567"}, {"12345678", 7, "12345678"},  // longer: not cut
        {"  123", 7, "00123"},                         // two blanks take two zeros' places and are trimmed
        {"123 ", 5, "0123"},   {"12 3", 6, "0012 3"},  // an inner blank stays
        {"", 3, "000"},        {"123", 0, "123"},         {"123", -2, "123"},
        {"ção", 5, "00ção"},  // the width counts characters, not bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.in + "' to " + std::to_string(c.width));
        EXPECT_EQ(ZerosEsquerda(c.in, c.width), c.out);
    }
}

// ---------------------------------------------------------------- boleto barcode and line

TEST(RotinasBancarias, AcceptsRealBoletos) {
    for (const Boleto& b : kBoletos) {
        SCOPED_TRACE(b.bank);
        EXPECT_TRUE(ValidaDVCodigoBarra(b.barcode));
        EXPECT_TRUE(ValidaDVLinhaDigitavel(b.line));
    }
}

TEST(RotinasBancarias, BarcodeRefusesAnyOtherGeneralDigit) {
    for (const Boleto& b : kBoletos) {
        SCOPED_TRACE(b.bank);
        std::string code = b.barcode;
        for (char d = '0'; d <= '9'; ++d) {
            if (d == b.barcode[4]) continue;
            code[4] = d;
            EXPECT_FALSE(ValidaDVCodigoBarra(code)) << code;
        }
    }
}

TEST(RotinasBancarias, BarcodeRemaindersZeroOneAndTenExpectOne) {
    // The Banco do Brasil sample's sum is 712 with 1 at position 44 (weight 2). With 8 there
    // it becomes 726 = 66 x 11 (remainder 0), with 3 716 = 65 x 11 + 1, with 2 714 = 64 x 11 + 10.
    struct Case {
        const char* code;
        int remainder;
    };
    const Case cases[] = {
        {"00191373700000001000500940144816060680935038", 0},
        {"00191373700000001000500940144816060680935033", 1},
        {"00191373700000001000500940144816060680935032", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remainder);
        std::string code = c.code;
        EXPECT_TRUE(ValidaDVCodigoBarra(code));
        code[4] = '0';  // what the plain modulo-11 rule gives for remainders 0 and 1
        EXPECT_FALSE(ValidaDVCodigoBarra(code));
    }
}

TEST(RotinasBancarias, ShortBarcodeCountsMissingPositionsAsZero) {
    // "0019?": 0x4 + 0x3 + 1x2 + 9x9 = 83, 83 mod 11 = 6, digit 5.
    EXPECT_TRUE(ValidaDVCodigoBarra("00195"));
    EXPECT_FALSE(ValidaDVCodigoBarra("00193"));
    EXPECT_TRUE(ValidaDVCodigoBarra("00195" + std::string(39, '0')));
    // Too short to hold position 5.
    EXPECT_FALSE(ValidaDVCodigoBarra(""));
    EXPECT_FALSE(ValidaDVCodigoBarra("0019"));
}

TEST(RotinasBancarias, LineDetectsEveryChangedFieldDigit) {
    for (const Boleto& b : kBoletos) {
        SCOPED_TRACE(b.bank);
        for (int pos = 1; pos <= 32; ++pos) {
            std::string line = b.line;
            line[pos - 1] = static_cast<char>('0' + (line[pos - 1] - '0' + 1) % 10);
            EXPECT_FALSE(ValidaDVLinhaDigitavel(line)) << "position " << pos;
        }
    }
}

TEST(RotinasBancarias, LineIgnoresTheGeneralDigitAndValueField) {
    for (const Boleto& b : kBoletos) {
        SCOPED_TRACE(b.bank);
        for (int pos = 33; pos <= 47; ++pos) {
            std::string line = b.line;
            line[pos - 1] = static_cast<char>('0' + (line[pos - 1] - '0' + 5) % 10);
            EXPECT_TRUE(ValidaDVLinhaDigitavel(line)) << "position " << pos;
        }
    }
}

TEST(RotinasBancarias, LineFieldSummingToThirtyExpectsZero) {
    // Field 2 "9990000030" weighted 1,2,1,...,2: 9 + (18 -> 9) + 9 + 3 = 30, digit 0 (not 10).
    std::string line = "00190500959990000030006809350314337370000000100";
    EXPECT_TRUE(ValidaDVLinhaDigitavel(line));
    line[20] = '1';
    EXPECT_FALSE(ValidaDVLinhaDigitavel(line));
}

TEST(RotinasBancarias, ShortLine) {
    const std::string line = kBoletos[0].line;
    EXPECT_TRUE(ValidaDVLinhaDigitavel(line.substr(0, 32)));
    EXPECT_FALSE(ValidaDVLinhaDigitavel(line.substr(0, 31)));  // no position 32
    EXPECT_FALSE(ValidaDVLinhaDigitavel(line.substr(0, 10)));
    EXPECT_FALSE(ValidaDVLinhaDigitavel(""));
}

TEST(RotinasBancarias, RefusesNonDigitsAndOverlongCodes) {
    const std::string code = kBoletos[0].barcode;
    const std::string line = kBoletos[0].line;
    const std::string refused[] = {
        code + "0",  // 45 digits
        code.substr(0, 10) + "." + code.substr(11),
        code.substr(0, 43) + " ",
        "0019é",
        "0O193",
    };
    for (const std::string& c : refused) {
        SCOPED_TRACE(c);
        EXPECT_THROW(ValidaDVCodigoBarra(c), text::ConversionError);
    }
    const std::string refusedLines[] = {
        line + "0",                                                // 48 digits
        "00190.50095 40144.816069 06809.350314 3 37370000000100",  // as printed
        "836200000005667800481000180975657313001589636081",        // utility line, 48
        line.substr(0, 46) + "x",
    };
    for (const std::string& l : refusedLines) {
        SCOPED_TRACE(l);
        EXPECT_THROW(ValidaDVLinhaDigitavel(l), text::ConversionError);
    }
}

TEST(RotinasBancarias, ConversionErrorSaysWhatAndWhere) {
    try {
        ValidaDVCodigoBarra("00é19");
        FAIL() << "no error";
    } catch (const text::ConversionError& e) {
        EXPECT_THAT(e.what(), HasSubstr("'00é19' não é um código de barras válido"));
        EXPECT_THAT(e.what(), HasSubstr("posição 3"));
    }
    try {
        ValidaDVLinhaDigitavel(std::string(48, '1'));
        FAIL() << "no error";
    } catch (const text::ConversionError& e) {
        EXPECT_THAT(e.what(), HasSubstr("linha digitável"));
        EXPECT_THAT(e.what(), HasSubstr("mais de 47"));
    }
}

// ---------------------------------------------------------------- modulo 10 and 11

TEST(RotinasBancarias, ModuloCheckDigits) {
    struct Case {
        const char* digits;
        int modulus;
        int expected;
    };
    const Case cases[] = {
        {"11", 10, 7},                               // 1x2 + 1x1 = 3, remainder 3
        {"9", 10, 1},                                // 9x2 = 18 counts as 1 + 8 = 9
        {"19", 10, 0},                               // 9x2 -> 9, + 1 = 10
        {"001905009", 10, 5},                        // Banco do Brasil line, field 1
        {"", 10, 0},          {"6", 11, 0},          // 12, remainder 1
        {"0", 11, 0},                                // remainder 0
        {"5", 11, 1},                                // 10, remainder 10
        {"1", 11, 9},         {"100000000", 11, 9},  // ninth digit from the right is weighted 2 again
        {"1234", 7, 0},                              // other moduli give 0
        {"1234", 0, 0},       {"1234", -11, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.digits) + " mod " + std::to_string(c.modulus));
        EXPECT_EQ(CalculaDVModulo(c.digits, c.modulus), c.expected);
    }
}

TEST(RotinasBancarias, ModuloSkipsNonDigitsWithoutAdvancingTheWeight) {
    for (int modulus : {10, 11}) {
        SCOPED_TRACE(modulus);
        const int plain = CalculaDVModulo("8162050", modulus);
        EXPECT_EQ(CalculaDVModulo("816-2050", modulus), plain);
        EXPECT_EQ(CalculaDVModulo(" 8.162.050 ", modulus), plain);
        EXPECT_EQ(CalculaDVModulo("81é62050", modulus), plain);
        EXPECT_EQ(CalculaDVModulo("abc", modulus), 0);
    }
}

TEST(RotinasBancarias, UtilityCodesOfBothModuli) {
    // Utility bills (segment 3 electricity and gas, segment 4 telecoms) from public
    // boleto-validation test data, as their 48-digit lines: four blocks of 11 digits, each
    // followed by its check digit. The third digit, the value identifier, chooses the modulus
    // (6 and 7: modulo 10; 8 and 9: modulo 11); the same modulus gives the general digit at
    // position 4 of the 44-digit barcode (the four blocks without their digits).
    struct Case {
        const char* line;
        int modulus;
    };
    const Case cases[] = {
        {"836200000005667800481000180975657313001589636081", 10},
        {"836300000012718701380013223258756111080992882466", 10},
        {"848900000002404201622015806051904292586034111220", 11},
        {"838600000050096000190009000801782309000343062712", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string line = c.line;
        std::string barcode;
        for (int block = 0; block < 4; ++block) {
            const std::string digits = line.substr(block * 12, 11);
            EXPECT_EQ(CalculaDVModulo(digits, c.modulus), line[block * 12 + 11] - '0') << "block " << block + 1;
            barcode += digits;
        }
        const std::string others = barcode.substr(0, 3) + barcode.substr(4);
        EXPECT_EQ(CalculaDVModulo(others, c.modulus), barcode[3] - '0');
    }
}

// ---------------------------------------------------------------- account check digit

TEST(RotinasBancarias, AccountCheckDigit) {
    struct Case {
        const char* account;
        const char* expected;
    };
    const Case cases[] = {
        {"1234567", "4"},  // 2+14+18+20+20+18+14 = 106, remainder 7
        {"123", "6"},      // 0000123: 4+6+6 = 16, remainder 5
        {"6", "0"},        // 12, remainder 1
        {"31", "0"},       // 9+2 = 11, remainder 0
        {"5", "1"},        // 10, remainder 10
        {"", "0"},
        {"0000000", "0"},
        // Blanks are trimmed before padding, so these weigh as 0000123 (padding "  123" as
        // given would weigh 00123 with two empty positions: 28, digit 5).
        {"  123", "6"},
        {"123  ", "6"},
        {" 1234567 ", "4"},
        {"       ", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.account + "'");
        EXPECT_EQ(CalculaDVConta(c.account), c.expected);
    }
}

TEST(RotinasBancarias, AccountRefusesNonDigitsAndMoreThanSevenCharacters) {
    for (const char* account : {"12345678", "12-3456", "12 34", "123456a", "1é3", "1234.567"}) {
        SCOPED_TRACE(account);
        EXPECT_THROW(CalculaDVConta(account), text::ConversionError);
    }
    try {
        CalculaDVConta(" 12a ");
        FAIL() << "no error";
    } catch (const text::ConversionError& e) {
        EXPECT_THAT(e.what(), HasSubstr("'12a' não é uma conta válida: o caractere da posição 3"));
    }
}

// Bytes that are no ASCII digit are refused wherever they stand, whatever they would be in
// UTF-8 or Latin-1: a lone continuation byte, a Latin-1 letter or superscript, a digit of
// another script, a cut sequence, a NUL. None is skipped, and a stray byte counts as a
// character of its own in the length.
TEST(RotinasBancarias, NonAsciiBytesAreNeverDigits) {
    const std::string line = kBoletos[0].line;
    const std::string code = kBoletos[0].barcode;
    auto at = [](int position) { return "o caractere da posição " + std::to_string(position) + " não é um dígito"; };
    struct Case {
        const char* what;
        std::string text;
        std::string why;
    };
    const Case accounts[] = {
        {"a lone continuation byte", "\x80", at(1)},
        {"six digits and a continuation byte", "123456\x80", at(7)},
        {"seven digits and a continuation byte", "1234567\x80", "tem mais de 7 caracteres"},
        {"Latin-1 superscript two", "123\xB2", at(4)},
        {"Latin-1 e acute", std::string("\xE9") + "12", at(1)},
        {"full-width digit one", "12\xEF\xBC\x91", at(3)},
        {"Arabic-Indic digit three", "\xD9\xA3", at(1)},
        {"a sequence cut at the end", "1\xC3", at(2)},
        {"bytes that are never UTF-8", "\xFF\xFE", at(1)},
        {"a NUL byte", std::string("12\0003", 4), at(3)},
    };
    for (const Case& c : accounts) {
        SCOPED_TRACE(c.what);
        try {
            CalculaDVConta(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const text::ConversionError& e) {
            EXPECT_THAT(e.what(), HasSubstr("não é uma conta válida: " + c.why));
        }
    }
    const Case codes[] = {
        {"continuation byte at the general digit", code.substr(0, 4) + "\x80", at(5)},
        {"44 digits and a continuation byte", code + "\x80", "tem mais de 44 caracteres"},
        {"Latin-1 byte inside", code.substr(0, 10) + "\xB9" + code.substr(11), at(11)},
        {"full-width digit", "\xEF\xBC\x91" + code.substr(1), at(1)},
    };
    for (const Case& c : codes) {
        SCOPED_TRACE(c.what);
        try {
            ValidaDVCodigoBarra(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const text::ConversionError& e) {
            EXPECT_THAT(e.what(), HasSubstr("não é um código de barras válido: " + c.why));
        }
    }
    const Case lines[] = {
        {"47 digits and a continuation byte", line + "\x80", "tem mais de 47 caracteres"},
        {"continuation bytes in a field", line.substr(0, 5) + "\x80\x80" + line.substr(7), at(6)},
        {"Latin-1 byte at the end", line.substr(0, 46) + "\xBD", at(47)},
    };
    for (const Case& c : lines) {
        SCOPED_TRACE(c.what);
        try {
            ValidaDVLinhaDigitavel(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const text::ConversionError& e) {
            EXPECT_THAT(e.what(), HasSubstr("não é uma linha digitável válida: " + c.why));
        }
    }
    // The routines that take any text skip such bytes, or keep them as they are.
    for (int modulus : {10, 11}) {
        SCOPED_TRACE(modulus);
        const int plain = CalculaDVModulo("8162050", modulus);
        EXPECT_EQ(CalculaDVModulo(std::string("81\x80") + "62\xB2" + "05\xEF\xBC\x91" + "0\xFF", modulus), plain);
    }
    EXPECT_EQ(ZerosEsquerda("\x80", 3), "00\x80");
    EXPECT_EQ(ZerosEsquerda("\xC3\xA7\xC3", 4), "00\xC3\xA7\xC3");  // ç and a cut sequence: two
    EXPECT_EQ(TiraEspacos(" \xB2 "), "\xB2");
}

// ---------------------------------------------------------------- rounding

TEST(RotinasBancarias, RoundsHalvesToEvenInExtendedPrecision) {
    struct Case {
        int decimals;
        double value;
        double expected;
    };
    const Case cases[] = {
        // exact binary halves go to the even neighbour
        {2, 0.125, 0.12},
        {2, 0.375, 0.38},
        {2, 0.625, 0.62},
        {2, -0.125, -0.12},
        {0, 2.5, 2.0},
        {0, 3.5, 4.0},
        {0, -2.5, -2.0},
        // just below a half in binary: down
        {2, 2.675, 2.67},
        {2, 1.005, 1.0},
        {2, 0.015, 0.01},  // 0.015 x 100 is exactly 1.5 in double precision
        {2, 0.075, 0.07},  // ... and 7.5: only the extended product shows it is below
        // just above a half in binary: up
        {2, 0.085, 0.09},  // 8.5 in double precision
        {2, 0.005, 0.01},  // 0.5 in double precision
        {2, 12345678901.235, 12345678901.24},
        // ordinary values
        {2, 1234.5678, 1234.57},
        {2, 123.45, 123.45},
        {3, 0.0004, 0.0},
        {4, 1.23456789, 1.2346},
        {0, 1e20, 1e20},
        {2, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
        EXPECT_EQ(ArredondaDecimais(static_cast<std::uint8_t>(c.decimals), c.value), c.expected);
    }
    EXPECT_FALSE(std::signbit(ArredondaDecimais(2, -0.001)));  // 0, not -0
    EXPECT_TRUE(std::isnan(ArredondaDecimais(2, std::nan(""))));
}

// ---------------------------------------------------------------- CPF and CNPJ

TEST(RotinasBancarias, CpfAndCnpjCheckDigitsInTheNumericAndTheAlphanumericForm) {
    struct Case {
        const char* document;
        bool cpf, cnpj;
    };
    const Case cases[] = {
        // The published example of the alphanumeric CNPJ: 'A' counts 17, 'B' 18, 'C' 19, 'D' 20,
        // 'E' 21 (code minus 48); the sums 459 and 424 leave 8 and 6, digits 3 and 5.
        {"12ABC34501DE35", false, true},
        {"12.ABC.345/01DE-35", false, true},  // as printed
        {"12abc34501de35", false, true},      // read in upper case
        {"12ABC34501DE36", false, false},     // second digit wrong
        {"12ABC34501DE45", false, false},     // first digit wrong
        {"12ABC34501DEA5", false, false},     // a letter among the check digits
        {"12ÁBC34501DE35", false, false},     // only A to Z
        {"12ABC3450#DE35", false, false},
        // The numeric form, a common test CNPJ and CPF.
        {"11222333000181", false, true},
        {"11.222.333/0001-81", false, true},
        {" 11222333000181 ", false, true},
        {"11222333000191", false, false},
        {"1122233300018", false, false},    // 13 characters
        {"112223330001811", false, false},  // 15
        {"00000000000000", false, false},   // passes the arithmetic, never issued
        {"52998224725", true, false},
        {"529.982.247-25", true, false},
        {"52998224724", false, false},
        {"52998224735", false, false},
        {"5299822472A", false, false},  // a CPF has no letters
        {"11111111111", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(CpfValido(c.document), c.cpf);
        EXPECT_EQ(CnpjValido(c.document), c.cnpj);
    }
    EXPECT_EQ(DocumentoSemPontuacao("12.abc.345/01de-35"), "12ABC34501DE35");
    EXPECT_EQ(DocumentoSemPontuacao(" 529.982.247-25 "), "52998224725");
    EXPECT_EQ(DocumentoSemPontuacao("12#4"), "12#4");
}

}  // namespace
