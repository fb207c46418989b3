#pragma once
// Pure routines for bank documents: blank trimming and zero padding, the check digits of a
// boleto barcode (44 digits) and typeable line (47 digits), modulo-10/11 check digits for
// tax and utility codes, the 7-digit account check digit, the CPF and CNPJ check digits, and
// rounding to n decimals.
//
// They live in the global namespace, as the unit's own routines that callers use unqualified.
// Texts are UTF-8; lengths and positions count characters (a byte that starts no complete
// sequence counts as one), and only the bytes '0'..'9' are digits: any other byte is refused.
// The barcode, line and account routines throw text::ConversionError on a character that is
// not a digit and on a text longer than they take.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/variant.h"

// Only the blank (U+0020) counts; tabs and other white space stay.
std::string TiraEspacos(std::string_view s);
std::string TiraEspacosEsquerda(std::string_view s);
std::string TiraEspacosDireita(std::string_view s);

// count copies of c (empty for a count of 0 or less).
std::string ReplicaCaractere(char32_t c, int count);

// width minus the length of s as given (blanks included) zeros, then s without its blanks.
// A text as long as the width or longer gets no zeros and is not cut.
std::string ZerosEsquerda(std::string_view s, int width);

// The general check digit (position 5, modulo 11) of a 44-digit barcode is right.
// Missing positions up to 44 count as 0; a text too short to hold position 5 gives false.
bool ValidaDVCodigoBarra(std::string_view code);

// The modulo-10 check digits of the three fields (positions 10, 21 and 32) of a 47-digit
// typeable line are right; the general digit (position 33) is not checked here.
// A text too short to hold position 32 gives false.
bool ValidaDVLinhaDigitavel(std::string_view line);

// Check digit of the digits of s by modulus 10 or 11 (any other modulus gives 0); characters
// that are not digits are skipped.
int CalculaDVModulo(std::string_view s, int modulus);

// Check digit ("0".."9") of an account of up to 7 digits, weights 2,7,6,5,4,3,2.
// Surrounding blanks are trimmed before the account is padded to 7 digits.
std::string CalculaDVConta(std::string_view account);

// A CPF or CNPJ as the banks take it: the punctuation of its printed form (dots, slashes, hyphens
// and blanks) dropped and the letters a to z in upper case. Any other character stays, so that the
// checks below refuse it.
std::string DocumentoSemPontuacao(std::string_view document);

// The published check digits (modulus 11) of a CPF: 11 digits.
bool CpfValido(std::string_view cpf);
// The published check digits of a CNPJ: 14 characters, the first twelve digits or letters A to Z
// (the letters since the alphanumeric form of July 2026), the last two digits; each character
// counts as its ASCII code minus 48 under the weights of the numeric form.
// Both read the document without its punctuation. A document of one repeated character passes
// the arithmetic but is never issued: it is refused.
bool CnpjValido(std::string_view cnpj);

// value rounded to decimals places, halves to the even neighbour, the product computed in
// extended precision.
double ArredondaDecimais(std::uint8_t decimals, double value);
