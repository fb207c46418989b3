// KORVA.PKG_ERRO.MENSAGEM_ERRO: the text a user is shown for the engine's raw error message.
#include <regex>
#include <string>

#include "hostdb/packages/registry.h"
#include "hostdb/packages/support.h"

namespace hostdb::packages {

namespace {

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// "KORVA_FIN__BANCO.CODIGO_BANCO, ..." as the statements name it: "KORVA_FIN.BANCO.CODIGO_BANCO, ...".
std::string oracleNames(std::string names) {
    // Each pass replaces the leftmost remaining pair, so single underscores survive:
    // "KORVA_FIN__BANCO" becomes "KORVA_FIN.BANCO". The loop ends because every replacement
    // removes two underscores and adds none.
    for (std::size_t p; (p = names.find("__")) != std::string::npos;) names.replace(p, 2, ".");
    return names;
}

// The text after "marker: " up to the end of that line.
std::string after(const std::string& raw, const std::string& marker) {
    auto p = raw.find(marker);
    // A missing marker gives an empty string, so callers test for the marker with contains first.
    if (p == std::string::npos) return {};
    p += marker.size();
    auto e = raw.find('\n', p);
    return raw.substr(p, e == std::string::npos ? std::string::npos : e - p);
}

// This one has no final stop because userMessage adds either the column list or just the stop.
const char* const kDuplicate = "Registro já cadastrado: já existe um registro com o mesmo valor";
const char* const kMissingParent =
    "Operação não permitida: o registro faz referência a um cadastro inexistente ou é usado por outros registros.";
const char* const kChildren = "Exclusão não permitida: existem registros que dependem deste.";
const char* const kLocked = "O registro está sendo usado por outra operação. Aguarde um instante e tente novamente.";
const char* const kDivisorZero = "Divisão por zero: um divisor do cálculo é igual a zero.";
const char* const kInvalidNumber = "Número inválido: um valor que não é número foi usado como número.";
const char* const kConnection = "Falha na conexão com o banco de dados. Verifique a conexão e tente novamente.";

// Oracle application errors (ORA-20000 to ORA-20999) carry the user text after the code.
const std::regex kApplicationError("ORA-20[0-9]{3}: ?([^\n]*)");
// ORA-01400: cannot insert NULL into ("KORVA_FIN"."BANCO"."NOME")
const std::regex kOracleNull("ORA-01400[^(]*\\(\"([^\"]+)\"\\.\"([^\"]+)\"\\.\"([^\"]+)\"\\)");

// ORA-12899: value too large for column "KORVA_FIN"."CONTRATO_CAMBIO"."OBSERVACAO" (actual: 5000, maximum: 2000)
const std::regex kTooLarge(
    "ORA-12899[^\"]*\"([^\"]+)\"\\.\"([^\"]+)\"\\.\"([^\"]+)\" \\(actual: ([0-9]+), maximum: ([0-9]+)\\)");
const char* const kPrecision = "Valor excede o tamanho permitido para o campo.";

// For ("KORVA_FIN.BANCO", "NOME") this gives "O campo NOME (KORVA_FIN.BANCO) precisa ser
// informado."
std::string notNull(const std::string& table, const std::string& column) {
    return "O campo " + column + " (" + table + ") precisa ser informado.";
}

}  // namespace

// The tests run from top to bottom and the first match decides, so a raw text holding several
// codes gets the message of the earliest test, not of the earliest code in the text.
std::string userMessage(const std::string& raw) {
    std::smatch m;
    // Only the captured text is returned, without the code and up to the line end: "ORA-20001:
    // Empresa não informada." gives "Empresa não informada.", and any further lines of the error
    // stack are dropped.
    if (std::regex_search(raw, m, kApplicationError)) return m[1].str();

    if (contains(raw, "UNIQUE constraint failed: "))
        return std::string(kDuplicate) + " (" + oracleNames(after(raw, "UNIQUE constraint failed: ")) + ").";
    // ORA-00001 names the constraint and not its columns, so no list is added here.
    if (contains(raw, "ORA-00001")) return std::string(kDuplicate) + ".";

    // SQLite reports a missing parent and remaining children with the same words, hence a text
    // that covers both cases; ORA-02292 tells the second case apart.
    if (contains(raw, "FOREIGN KEY constraint failed") || contains(raw, "ORA-02291")) return kMissingParent;
    if (contains(raw, "ORA-02292")) return kChildren;

    if (contains(raw, "NOT NULL constraint failed: ")) {
        std::string name = oracleNames(after(raw, "NOT NULL constraint failed: "));
        // The last dot separates the column, since the table part has a dot of its own once the
        // schema is split off: "KORVA_FIN.BANCO.NOME" gives "KORVA_FIN.BANCO" and "NOME".
        auto dot = name.rfind('.');
        if (dot != std::string::npos) return notNull(name.substr(0, dot), name.substr(dot + 1));
        return "O campo " + name + " precisa ser informado.";
    }
    if (std::regex_search(raw, m, kOracleNull)) return notNull(m[1].str() + "." + m[2].str(), m[3].str());

    // Groups 1 to 3 are schema, table and column, 4 the actual size and 5 the maximum. With the
    // sample above kTooLarge, the text says at most 2000 and 5000 given.
    if (std::regex_search(raw, m, kTooLarge))
        return "O campo " + m[3].str() + " (" + m[1].str() + "." + m[2].str() + ") aceita no máximo " + m[5].str() +
               " caracteres; foram informados " + m[4].str() + ".";
    if (contains(raw, "ORA-01438")) return kPrecision;

    if (contains(raw, "CHECK constraint failed: "))
        return "Valor não permitido (" + oracleNames(after(raw, "CHECK constraint failed: ")) + ").";

    if (contains(raw, "ORA-01476")) return kDivisorZero;
    // Call::number raises this code too, for an argument whose text is not a number.
    if (contains(raw, "ORA-01722")) return kInvalidNumber;

    // Both SQLite wordings are needed: "database table is locked" does not contain "database is
    // locked".
    if (contains(raw, "database is locked") || contains(raw, "database table is locked") || contains(raw, "ORA-00054"))
        return kLocked;

    for (const char* marker :
         {"unable to open database file", "disk I/O error", "database disk image is malformed",
          "file is not a database", "ORA-03113", "ORA-03114", "ORA-12541", "ORA-12170", "ORA-12560", "ORA-01012"})
        if (contains(raw, marker)) return kConnection;

    // An unrecognised message goes back unchanged, so its detail is not lost.
    return raw;
}

namespace {

text::Variant mensagemErro(Call& c) {
    // Null and empty text both come back as no value, and the result is then null.
    auto raw = c.text(0);
    if (!raw) return {};
    return userMessage(*raw);
}

}  // namespace

void registerErro(HostConnection& conn) { define(conn, "KORVA__PKG_ERRO__MENSAGEM_ERRO", 1, &mensagemErro); }

}  // namespace hostdb::packages
