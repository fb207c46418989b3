#include "hostdb/schema/demo_codbar.h"

#include <string>

#include "hostdb/host_connection.h"

namespace hostdb::schema {

namespace {

// A 44-digit boleto barcode: bank 1-3, currency 4, check digit 5, due factor 6-9, value 10-19,
// the bank's free field 20-44. Its 47-digit typeable line: bank 1-3, currency 4, free field
// 20-24 at 5-9, 25-34 at 11-20, 35-44 at 22-31 (each block followed by its own digit), the
// check digit 33, the due factor 34-37, the value 38-47. A slice of the free field that crosses
// a block of the line is two rows of the same column.
constexpr int kBarra = 0;
constexpr int kLinha = 1;

struct Campo {
    int sequencial, tipoCodBar, ordem;
    const char* descricao;
    const char* campo;
    int posicao, tamanho, tipo;
};

constexpr Campo kCampos[] = {
    // 237, type 1 (the bank's default, whose first fields come with the bank register).
    {33001, 1, 3, "Moeda", "MOEDA", 4, 1, kBarra},
    {33002, 1, 4, "Dígito Verificador", "DIGITO_CODIGO_BARRA", 5, 1, kBarra},
    {33003, 1, 5, "Fator Vencimento", "FATOR_VENCIMENTO", 6, 4, kBarra},
    {33004, 1, 6, "Carteira", "CARTEIRA", 24, 2, kBarra},
    {33005, 1, 7, "Nosso Número", "NOSSO_NUMERO", 26, 11, kBarra},
    {33006, 1, 2, "Moeda", "MOEDA", 4, 1, kLinha},
    {33007, 1, 3, "Carteira", "CARTEIRA", 9, 1, kLinha},
    {33008, 1, 4, "Carteira", "CARTEIRA", 11, 1, kLinha},
    {33009, 1, 5, "Nosso Número", "NOSSO_NUMERO", 12, 9, kLinha},
    {33010, 1, 6, "Nosso Número", "NOSSO_NUMERO", 22, 2, kLinha},
    {33011, 1, 7, "Dígito Verificador", "DIGITO_CODIGO_BARRA", 33, 1, kLinha},
    {33012, 1, 8, "Fator Vencimento", "FATOR_VENCIMENTO", 34, 4, kLinha},
    {33013, 1, 9, "Valor", "VALOR_DOCUMENTO", 38, 10, kLinha},
    // 1, type 3: the 7-digit agreement and the 10-digit complement make the "nosso número".
    {33020, 3, 1, "Banco", "CODIGO_BANCO", 1, 3, kBarra},
    {33021, 3, 2, "Moeda", "MOEDA", 4, 1, kBarra},
    {33022, 3, 3, "Dígito Verificador", "DIGITO_CODIGO_BARRA", 5, 1, kBarra},
    {33023, 3, 4, "Fator Vencimento", "FATOR_VENCIMENTO", 6, 4, kBarra},
    {33024, 3, 5, "Valor", "VALOR_DOCUMENTO", 10, 10, kBarra},
    {33025, 3, 6, "Convênio", "NOSSO_NUMERO", 26, 7, kBarra},
    {33026, 3, 7, "Complemento Nosso Número", "NOSSO_NUMERO", 33, 10, kBarra},
    {33027, 3, 8, "Carteira", "CARTEIRA", 43, 2, kBarra},
    {33028, 3, 1, "Banco", "CODIGO_BANCO", 1, 3, kLinha},
    {33029, 3, 2, "Moeda", "MOEDA", 4, 1, kLinha},
    {33030, 3, 3, "Nosso Número", "NOSSO_NUMERO", 12, 9, kLinha},
    {33031, 3, 4, "Nosso Número", "NOSSO_NUMERO", 22, 8, kLinha},
    {33032, 3, 5, "Carteira", "CARTEIRA", 30, 2, kLinha},
    {33033, 3, 6, "Dígito Verificador", "DIGITO_CODIGO_BARRA", 33, 1, kLinha},
    {33034, 3, 7, "Fator Vencimento", "FATOR_VENCIMENTO", 34, 4, kLinha},
    {33035, 3, 8, "Valor", "VALOR_DOCUMENTO", 38, 10, kLinha},
    // 33, type 33001.
    {33040, 33001, 1, "Banco", "CODIGO_BANCO", 1, 3, kBarra},
    {33041, 33001, 2, "Moeda", "MOEDA", 4, 1, kBarra},
    {33042, 33001, 3, "Dígito Verificador", "DIGITO_CODIGO_BARRA", 5, 1, kBarra},
    {33043, 33001, 4, "Fator Vencimento", "FATOR_VENCIMENTO", 6, 4, kBarra},
    {33044, 33001, 5, "Valor", "VALOR_DOCUMENTO", 10, 10, kBarra},
    {33045, 33001, 6, "Nosso Número", "NOSSO_NUMERO", 28, 13, kBarra},
    {33046, 33001, 7, "Carteira", "CARTEIRA", 42, 3, kBarra},
    {33047, 33001, 1, "Banco", "CODIGO_BANCO", 1, 3, kLinha},
    {33048, 33001, 2, "Moeda", "MOEDA", 4, 1, kLinha},
    {33049, 33001, 3, "Nosso Número", "NOSSO_NUMERO", 14, 7, kLinha},
    {33050, 33001, 4, "Nosso Número", "NOSSO_NUMERO", 22, 6, kLinha},
    {33051, 33001, 5, "Carteira", "CARTEIRA", 29, 3, kLinha},
    {33052, 33001, 6, "Dígito Verificador", "DIGITO_CODIGO_BARRA", 33, 1, kLinha},
    {33053, 33001, 7, "Fator Vencimento", "FATOR_VENCIMENTO", 34, 4, kLinha},
    {33054, 33001, 8, "Valor", "VALOR_DOCUMENTO", 38, 10, kLinha},
    // 341, type 33002.
    {33060, 33002, 1, "Banco", "CODIGO_BANCO", 1, 3, kBarra},
    {33061, 33002, 2, "Moeda", "MOEDA", 4, 1, kBarra},
    {33062, 33002, 3, "Dígito Verificador", "DIGITO_CODIGO_BARRA", 5, 1, kBarra},
    {33063, 33002, 4, "Fator Vencimento", "FATOR_VENCIMENTO", 6, 4, kBarra},
    {33064, 33002, 5, "Valor", "VALOR_DOCUMENTO", 10, 10, kBarra},
    {33065, 33002, 6, "Carteira", "CARTEIRA", 20, 3, kBarra},
    {33066, 33002, 7, "Nosso Número", "NOSSO_NUMERO", 23, 8, kBarra},
    {33067, 33002, 1, "Banco", "CODIGO_BANCO", 1, 3, kLinha},
    {33068, 33002, 2, "Moeda", "MOEDA", 4, 1, kLinha},
    {33069, 33002, 3, "Carteira", "CARTEIRA", 5, 3, kLinha},
    {33070, 33002, 4, "Nosso Número", "NOSSO_NUMERO", 8, 2, kLinha},
    {33071, 33002, 5, "Nosso Número", "NOSSO_NUMERO", 11, 6, kLinha},
    {33072, 33002, 6, "Dígito Verificador", "DIGITO_CODIGO_BARRA", 33, 1, kLinha},
    {33073, 33002, 7, "Fator Vencimento", "FATOR_VENCIMENTO", 34, 4, kLinha},
    {33074, 33002, 8, "Valor", "VALOR_DOCUMENTO", 38, 10, kLinha},
    // 756, type 33003.
    {33080, 33003, 1, "Banco", "CODIGO_BANCO", 1, 3, kBarra},
    {33081, 33003, 2, "Moeda", "MOEDA", 4, 1, kBarra},
    {33082, 33003, 3, "Dígito Verificador", "DIGITO_CODIGO_BARRA", 5, 1, kBarra},
    {33083, 33003, 4, "Fator Vencimento", "FATOR_VENCIMENTO", 6, 4, kBarra},
    {33084, 33003, 5, "Valor", "VALOR_DOCUMENTO", 10, 10, kBarra},
    {33085, 33003, 6, "Carteira", "CARTEIRA", 20, 1, kBarra},
    {33086, 33003, 7, "Nosso Número", "NOSSO_NUMERO", 34, 8, kBarra},
    {33087, 33003, 1, "Banco", "CODIGO_BANCO", 1, 3, kLinha},
    {33088, 33003, 2, "Moeda", "MOEDA", 4, 1, kLinha},
    {33089, 33003, 3, "Carteira", "CARTEIRA", 5, 1, kLinha},
    {33090, 33003, 4, "Nosso Número", "NOSSO_NUMERO", 20, 1, kLinha},
    {33091, 33003, 5, "Nosso Número", "NOSSO_NUMERO", 22, 7, kLinha},
    {33092, 33003, 6, "Dígito Verificador", "DIGITO_CODIGO_BARRA", 33, 1, kLinha},
    {33093, 33003, 7, "Fator Vencimento", "FATOR_VENCIMENTO", 34, 4, kLinha},
    {33094, 33003, 8, "Valor", "VALOR_DOCUMENTO", 38, 10, kLinha},
};

}  // namespace

void loadCodBarDemo(HostConnection& conn) {
    // The default type of banks 33, 341 and 756 (237 and 1 have theirs with the bank register).
    std::string sql = R"(
        INSERT INTO KORVA_FIN__TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO)
        VALUES (33001, 33, 'BOLETO SANTANDER CARTEIRA 101', 1), (33002, 341, 'BOLETO ITAU CARTEIRA 109', 1),
               (33003, 756, 'BOLETO SICOOB CARTEIRA 1', 1);
        INSERT INTO KORVA_FIN__CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM,
            DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) VALUES
    )";
    bool primeiro = true;
    for (const Campo& c : kCampos) {
        sql += primeiro ? "\n" : ",\n";
        primeiro = false;
        sql += "(" + std::to_string(c.sequencial) + ", " + std::to_string(c.tipoCodBar) + ", NULL, " +
               std::to_string(c.ordem) + ", '" + c.descricao + "', '" + c.campo + "', " + std::to_string(c.posicao) +
               ", " + std::to_string(c.tamanho) + ", " + std::to_string(c.tipo) + ")";
    }
    sql += ";";
    conn.executeNative(sql);
}

}  // namespace hostdb::schema
