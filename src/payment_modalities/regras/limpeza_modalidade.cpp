/*
 * Turns a new row of four paying banks into one that holds just what its modality code needs,
 * driven by a table instead of code per bank. LimpaCampos checks the bank and the row's state,
 * writes the common defaults, then hands aplica the bank's line for every code and the first line
 * that lists the row's code. What concerns the row is written straight into it; what concerns the
 * screen is gathered in the returned Limpeza. The caller's remembered code links one clearing to
 * the next and must be kept between calls. The Safra functions work apart from the table and only
 * compute choices, writing nothing.
 */
#include "limpeza_modalidade.h"

#include <algorithm>

namespace modalidade {

namespace {

// Cuts blanks only, not tabs, and returns a view into the same characters, so the result lives no
// longer than its source.
std::string_view apara(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    // Without this exit an all-blank piece would reach substr with npos as its start, which
    // throws.
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// A default is written after the clearing of the same line, so soVazio tests the column as the
// clearing left it.
struct Padrao {
    const char* coluna;
    const char* valor;
    bool soVazio = false;  // only when the column is empty
};

// One value for a list of codes; the entries are tried in order and the first that lists the code
// gives the value.
struct Compensacao {
    std::string_view codigos;
    const char* valor;
};

// The two active cases differ in their condition: Rotulos acts at each clearing, Reset depends on
// the code remembered from an earlier one.
enum class CodBar {
    Nada,
    Rotulos,  // the two labels emptied, ID_TIPO_CODBAR left to the row's own columns
    Reset,    // ID_TIPO_CODBAR cleared and the labels emptied, unless the remembered code forbids it
};

enum class Acao { Nenhuma, PixBanrisul };

// One line of the clearing: a bank, its codes and what a new row with one of them gets.
struct Regra {
    // The table is filled with designated initializers, which C++ accepts only in declaration
    // order, so moving a field here means reordering the table's lines too.
    int banco;
    // CodigoEm finds nothing in an empty list, so a line with "" can't be picked by code;
    // LimpaCampos runs it in a loop of its own.
    std::string_view codigos;  // "" for every code of the bank, before its own line
    std::vector<std::string> limpa;
    // Lets codes share a line although some lose more: Banrisul "16" keeps the INSS columns, while
    // "17" and "18" lose them.
    std::string_view codigosExtra{};  // codes that also clear limpaExtra
    std::vector<std::string> limpaExtra{};
    std::vector<Padrao> padroes{};
    // CODIGO_COMPENSACAO by code; cleared for a code of none of the entries.
    std::vector<Compensacao> compensacao{};
    // The clearing-house group enabled, then disabled for these codes.
    std::optional<std::string_view> grupoDesabilitadoPara{};
    bool limpaEntradaCodigo = false;
    CodBar codBar = CodBar::Nada;
    std::string_view semResetApos{};  // CodBar::Reset: remembered codes after which it does not happen
    bool fechaGrid = false;
    bool lembra = false;
    Acao acao = Acao::Nenhuma;
};

// The sets come first, then the loose columns. Taking begin() and end() from two calls of Colunas
// works because it returns a reference to one static vector; returned by value, the iterators
// would belong to different objects.
std::vector<std::string> junta(std::initializer_list<Conjunto> conjuntos, std::initializer_list<const char*> colunas) {
    std::vector<std::string> r;
    for (Conjunto c : conjuntos) r.insert(r.end(), Colunas(c).begin(), Colunas(c).end());
    r.insert(r.end(), colunas.begin(), colunas.end());
    return r;
}

using enum Conjunto;

// The first three keep what the row already holds; the last is written regardless.
const std::vector<Padrao> kTransferenciaSeVazia{{"FINALIDADE_TED", "5", true},
                                                {"FINALIDADE_DOC", "20", true},
                                                {"COMP_TIPO_SERVICO", "01", true},
                                                {"INDICATIVO_FORMA_PAGAMENTO", "01"}};
const std::vector<Padrao> kTransferenciaSempre{{"FINALIDADE_TED", "5"},
                                               {"FINALIDADE_DOC", "20"},
                                               {"COMP_TIPO_SERVICO", "01"},
                                               {"INDICATIVO_FORMA_PAGAMENTO", "01"}};
// The Transferencia set leaves out FINALIDADE_DOC, so on the lines for titles and taxes this
// column is overwritten rather than cleared.
const std::vector<Padrao> kFinalidadeTitulos{{"FINALIDADE_DOC", "3"}};

// Codes of no line get only the common first steps (Banrisul "05" and "11", Sofisa "04" and "11").
const std::vector<Regra>& regras() {
    // Built on the first call and shared from then on. Within a bank no code stands in two lines,
    // so the order of the lines doesn't matter now; if a code were listed twice, the earlier line
    // would win. A column may be both cleared and given a default, as INDICATIVO_FORMA_PAGAMENTO
    // is on the transfer lines, because clearing runs first.
    static const std::vector<Regra> r{
        // Banrisul
        {.banco = 41,
         .codigos = "01, 03, 10, 41, 43, 45",
         .limpa = junta({Boleto, Tributo, Inss}, {"INDICATIVO_FORMA_PAGAMENTO", "VALOR_DOCUMENTO"}),
         .padroes = kTransferenciaSeVazia,
         .compensacao = {{"03", "700"}, {"41, 43, 10", "018"}},
         .grupoDesabilitadoPara = "03, 41, 43, 10",
         .limpaEntradaCodigo = true,
         .codBar = CodBar::Reset,
         .semResetApos = "01, 10, 03, 41, 43, 45",
         .fechaGrid = true,
         .lembra = true,
         .acao = Acao::PixBanrisul},
        {.banco = 41,
         .codigos = "20, 30, 31",
         .limpa = junta({Transferencia, Tributo, Inss, Boleto}, {}),
         .padroes = kFinalidadeTitulos,
         .lembra = true},
        {.banco = 41,
         .codigos = "16, 17, 18",
         .limpa = junta({Transferencia, Boleto}, {"ID_TIPO_CODBAR", "VALOR_DOCUMENTO"}),
         .codigosExtra = "17, 18",
         .limpaExtra = junta({Inss}, {"NUMERO_REFERENCIA_TRIBUTO"}),
         .padroes = kFinalidadeTitulos,
         .limpaEntradaCodigo = true,
         .codBar = CodBar::Rotulos,
         .fechaGrid = true,
         .lembra = true},
        // Safra: every code, then by code.
        {.banco = 422,
         .codigos = "",
         .limpa = {},
         .padroes = {{"INDICATIVO_FORMA_PAGAMENTO", "01"}, {"TIPO_DOCUMENTO", "OUT"}}},
        {.banco = 422,
         .codigos = kSafraCredito,
         .limpa = junta({Boleto, Tributo, Inss}, {"VALOR_DOCUMENTO", "FINALIDADE_DOC"}),
         .limpaEntradaCodigo = true,
         .fechaGrid = true,
         .lembra = true},
        {.banco = 422,
         .codigos = kSafraCobranca,
         .limpa = junta({Tributo, Inss, Boleto}, {"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED",
                                                  "FINALIDADE_DOC", "ID_TIPO_CODBAR"}),
         .codBar = CodBar::Rotulos,
         .lembra = true},
        // Sofisa
        {.banco = 637,
         .codigos = "01, 03, 05, 41, 43, 44, 50, 70",
         .limpa = junta({Boleto, Tributo, Inss}, {"INDICATIVO_FORMA_PAGAMENTO", "VALOR_DOCUMENTO"}),
         .padroes = kTransferenciaSempre,
         .compensacao = {{"03", "700"}, {"41, 43, 44", "018"}},
         .grupoDesabilitadoPara = "03, 41, 43, 44",
         .limpaEntradaCodigo = true,
         .codBar = CodBar::Reset,
         .semResetApos = "01, 03, 05, 41, 43, 44",
         .fechaGrid = true,
         .lembra = true},
        {.banco = 637,
         .codigos = "30, 31",
         .limpa = junta({Transferencia, Tributo, Inss, Boleto}, {}),
         .padroes = kFinalidadeTitulos,
         .lembra = true},
        {.banco = 637,
         .codigos = "16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27",
         .limpa = junta({Transferencia, Boleto}, {"ID_TIPO_CODBAR", "VALOR_DOCUMENTO"}),
         .codigosExtra = "17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27",
         .limpaExtra = junta({Inss}, {"NUMERO_REFERENCIA_TRIBUTO"}),
         .padroes = kFinalidadeTitulos,
         .limpaEntradaCodigo = true,
         .codBar = CodBar::Rotulos,
         .fechaGrid = true,
         .lembra = true},
        // PIX: the code is not remembered.
        {.banco = 637,
         .codigos = "45, 47",
         .limpa = junta({Conta, Pix},
                        {"PIX_QRCODE", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
                         "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"})},
        // Sicoob
        {.banco = 756,
         .codigos = "01, 03, 05, 41, 43",
         .limpa = junta({Boleto, Tributo, Inss}, {"INDICATIVO_FORMA_PAGAMENTO", "VALOR_DOCUMENTO"}),
         .padroes = kTransferenciaSempre,
         .compensacao = {{"03", "700"}, {"41, 43", "018"}},
         .grupoDesabilitadoPara = "03, 41, 43",
         .limpaEntradaCodigo = true,
         .codBar = CodBar::Reset,
         .semResetApos = "01, 03, 05, 41, 43",
         .fechaGrid = true,
         .lembra = true},
        {.banco = 756,
         .codigos = "30, 31",
         .limpa = junta({Transferencia, Tributo, Inss, Boleto}, {}),
         .padroes = kFinalidadeTitulos,
         .lembra = true},
        {.banco = 756,
         .codigos = "16, 17, 18",
         .limpa = junta({Transferencia, Boleto}, {"ID_TIPO_CODBAR", "VALOR_DOCUMENTO"}),
         .codigosExtra = "17, 18",
         .limpaExtra = junta({Inss}, {"NUMERO_REFERENCIA_TRIBUTO"}),
         .padroes = kFinalidadeTitulos,
         .limpaEntradaCodigo = true,
         .codBar = CodBar::Rotulos,
         .fechaGrid = true,
         .lembra = true},
    };
    return r;
}

// Runs one line in a fixed order: clear, defaults, clearing house, screen flags, remembered code,
// special action. The flags are only ever raised here, so a second line applied in the same
// clearing adds to the first one's result.
void aplica(const Regra& r, const std::string& codigo, Linha& linha, std::string& lembrada, const ContextoLimpeza& ctx,
            Limpeza& feito) {
    // Must precede the defaults, or a column named in both would end up empty instead of holding
    // its default.
    for (const std::string& c : r.limpa) linha.limpa(c);
    if (CodigoEm(codigo, r.codigosExtra))
        for (const std::string& c : r.limpaExtra) linha.limpa(c);
    for (const Padrao& p : r.padroes)
        if (!p.soVazio || linha.vazio(p.coluna)) linha.define(p.coluna, p.valor);
    // A line without entries leaves CODIGO_COMPENSACAO as the clearing above left it. With entries
    // the column is always settled: at Banrisul "03" gives "700", "10" gives "018", and "01"
    // matches none and empties it.
    if (!r.compensacao.empty()) {
        const auto e = std::find_if(r.compensacao.begin(), r.compensacao.end(),
                                    [&](const Compensacao& c) { return CodigoEm(codigo, c.codigos); });
        if (e == r.compensacao.end()) linha.limpa("CODIGO_COMPENSACAO");
        else linha.define("CODIGO_COMPENSACAO", e->valor);
    }
    // Giving the list at all makes the flag take a value: at Banrisul "03" gives false and "01"
    // gives true. Without a list the optional stays empty and the group is not touched.
    if (r.grupoDesabilitadoPara) feito.grupoCamaraHabilitado = !CodigoEm(codigo, *r.grupoDesabilitadoPara);
    if (r.limpaEntradaCodigo) feito.limpaEntradaCodigo = true;
    if (r.codBar == CodBar::Rotulos) feito.limpaRotulosCodBar = true;
    // Only a move from a code of another page within one showing resets the barcode type.
    if (r.codBar == CodBar::Reset && !lembrada.empty() && !CodigoEm(lembrada, r.semResetApos)) {
        // Example at Banrisul: going from "30" to "01" clears the type, as "30" is not in
        // semResetApos; going from "03" to "01" keeps it. With nothing remembered yet, the type is
        // kept as well.
        linha.limpa("ID_TIPO_CODBAR");
        feito.limpaRotulosCodBar = true;
    }
    if (r.fechaGrid) feito.fechaGrid = true;
    // Has to follow the reset test, which needs the previous code. A line that doesn't remember
    // leaves the older one standing: at Sofisa "30", then "45", then "01" still counts as a move
    // from "30" and resets the barcode type.
    if (r.lembra) lembrada = codigo;
    // Of the codes sharing this line, "45" alone takes the PIX steps. They come last because "45"
    // is in none of the line's clearing-house entries: the column was emptied above and now
    // receives "009".
    if (r.acao == Acao::PixBanrisul && codigo == "45") {
        PassosPixBanrisul(linha, ctx.indiceTipoChavePix, ctx.fornecedor);
        feito.clicaTipoChavePix = true;
    }
}

}  // namespace

// Compares piece by piece between commas. The blanks around a list entry are trimmed but those of
// codigo are not, so " 01" is not found in "01, 03".
bool CodigoEm(std::string_view codigo, std::string_view lista) {
    if (codigo.empty()) return false;
    while (!lista.empty()) {
        const auto virgula = lista.find(',');
        // For the last entry virgula is npos and substr takes the whole rest, so a list needs no
        // closing comma.
        if (apara(lista.substr(0, virgula)) == codigo) return true;
        if (virgula == std::string_view::npos) break;
        // Skips the comma as well; after a trailing comma the list is empty and the loop ends.
        lista.remove_prefix(virgula + 1);
    }
    return false;
}

// Returns references to static vectors, valid until the program ends. junta depends on that, and
// callers may loop over the result without a copy.
const std::vector<std::string>& Colunas(Conjunto c) {
    static const std::vector<std::string> boleto{
        "CODIGO_BARRA_BOLETO",    "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
        "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"};
    static const std::vector<std::string> tributo{"ID_FGTS",
                                                  "NUMERO_LACRE_CONECT_SOCIAL",
                                                  "DIGITO_LACRE_CONECT_SOCIAL",
                                                  "CODIGO_RECEITA_TRIBUTO",
                                                  "NUMERO_REFERENCIA_TRIBUTO",
                                                  "TIPO_CONTRIBUINTE",
                                                  "ID_CONTRIBUINTE",
                                                  "NOME_CONTRIBUINTE",
                                                  "EXERCICIO",
                                                  "VALOR_OUTRAS_ENTIDADES"};
    static const std::vector<std::string> inss{"CODIGO_PARAMETRO_PAG_INSS", "DESCRICAO_PARAMETRO_PAG_INSS",
                                               "ID_PARAMETRO_PAGAMENTO_INSS"};
    // FINALIDADE_DOC is not among these, so a line that wants it emptied has to name it, as both
    // Safra lines for listed codes do.
    static const std::vector<std::string> transferencia{"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED",
                                                        "INDICATIVO_FORMA_PAGAMENTO"};
    static const std::vector<std::string> conta{"CODIGO_BANCO_FORNECEDOR",   "BANCO_CREDITO",
                                                "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                                                "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};
    static const std::vector<std::string> pix{"TIPO_CHAVE", "CHAVE_PIX"};
    switch (c) {
    case Boleto: return boleto;
    case Tributo: return tributo;
    case Inss: return inss;
    case Transferencia: return transferencia;
    case Conta: return conta;
    // Pix leaves the switch so that the function ends in a return on every path; a new Conjunto
    // value without a case of its own would get the PIX columns too.
    case Pix: break;
    }
    return pix;
}

// Common steps first, then the table, so a line may undo a common default. A bank without lines,
// or a row not being inserted, returns the untouched Limpeza and leaves row and remembered code
// alone.
Limpeza LimpaCampos(int banco, LinhaEstado& linha, std::string& lembrada, const ContextoLimpeza& ctx) {
    Limpeza feito;
    const bool temRegras =
        std::any_of(regras().begin(), regras().end(), [&](const Regra& r) { return r.banco == banco; });
    if (!temRegras || !linha.inserindo()) return feito;
    // Set before any line is looked for, so it is also true for a code that no line lists.
    feito.agiu = true;
    // A new row is a person's payment until its payee's document names a company.
    linha.define("TIPO_PESSOA_FAVORECIDO", TipoPessoaDoDocumento(linha.texto("CNPJ_CPF_FAVORECIDO")));
    // Survives just where the code's line spares the Tributo set: "16" at Banrisul keeps the 2,
    // while "01" and "30" clear it again.
    linha.define("TIPO_CONTRIBUINTE", 2);
    // A bank code that reads as 0 is turned into an empty column.
    if (linha.numero("CODIGO_BANCO_FORNECEDOR") == 0) linha.limpa("CODIGO_BANCO_FORNECEDOR");
    const std::string codigo = linha.texto("MODALIDADE_PAGAMENTO");
    // Runs even when the row has no code yet, so a new Safra row gets its two defaults before a
    // modality is chosen.
    for (const Regra& r : regras())
        if (r.banco == banco && r.codigos.empty()) aplica(r, codigo, linha, lembrada, ctx, feito);
    for (const Regra& r : regras())
        if (r.banco == banco && CodigoEm(codigo, r.codigos)) {
            aplica(r, codigo, linha, lembrada, ctx, feito);
            // At most one line applies by code.
            break;
        }
    return feito;
}

// Clears before it fills: a key emptied here is then seen as empty and replaced by the supplier's.
// The callback may be unset, in which case empty columns stay empty.
void PassosPixBanrisul(Linha& linha, int indiceTipoChave, const ColunaFornecedor& fornecedor) {
    linha.define("CODIGO_COMPENSACAO", "009");
    // No selection, -1, also falls under this test and clears the account and the key. With index
    // 4 both stay, and the last step fills only what is still empty.
    if (indiceTipoChave < 4) {
        for (const std::string& c : Colunas(Conta)) linha.limpa(c);
        for (const std::string& c : Colunas(Pix)) linha.limpa(c);
    }
    for (const char* c : {"PIX_QRCODE", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
                          "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"})
        linha.limpa(c);
    // A supplier without a key leaves the column empty.
    for (const char* c : {"CHAVE_PIX", "TIPO_CHAVE"})
        if (linha.vazio(c) && fornecedor) linha.define(c, fornecedor(c));
}

// ------------------------------------------------------------------ Safra

const std::vector<std::string>& CamarasSafra() {
    // The order matters: EscolhasSafra::camara is a position in this list, 0 for DOC, 1 for TED, 2
    // for CC.
    static const std::vector<std::string> v{"01", "02", "03"};
    return v;
}

const std::vector<std::string>& TiposDocumentoSafra() {
    // "OUT" has to stay in the list: EscolhasGruposSafra proposes it when the row's value is not
    // found here, and would otherwise propose it again at each layout.
    static const std::vector<std::string> v{"DUP", "NF", "REC", "NFF", "BLQ", "OUT", "NP"};
    return v;
}

const std::vector<std::string>& OcorrenciasSafra() {
    // Holds "01" for the same reason, as the default for a row without a listed occurrence.
    static const std::vector<std::string> v{"01", "02", "03", "04", "05", "06"};
    return v;
}

// Only reads the row and returns what to set; optionals left empty mean the group stays as it is.
// A code in neither Safra list gets the default result, with no sub-page.
EscolhasSafra EscolhasGruposSafra(std::string_view codigo, const Linha& linha) {
    EscolhasSafra e;
    if (CodigoEm(codigo, kSafraCredito)) {
        e.subPagina = EscolhasSafra::SubPagina::Credito;
        e.camaraVisivel = codigo != "CHQ";
        // Tested only when the group shows, so "CHQ" keeps -1. The final 2 can only be "CC", the
        // one code of the list left over.
        if (e.camaraVisivel) e.camara = codigo == "DOC" ? 0 : codigo == "TED" ? 1 : 2;
        e.tipoDocumento = "OUT";
        e.ocorrencia = "01";
    } else if (CodigoEm(codigo, kSafraCobranca)) {
        e.subPagina = EscolhasSafra::SubPagina::Cobranca;
        // A group has no selection when the row holds none of its values.
        auto semEscolha = [&](const char* coluna, const std::vector<std::string>& valores) {
            // An exact text comparison, so "1" would not count as "01" and the default would be
            // proposed.
            return std::find(valores.begin(), valores.end(), linha.texto(coluna)) == valores.end();
        };
        if (semEscolha("TIPO_DOCUMENTO", TiposDocumentoSafra())) e.tipoDocumento = "OUT";
        if (semEscolha("INDICATIVO_FORMA_PAGAMENTO", OcorrenciasSafra())) e.ocorrencia = "01";
    }
    return e;
}

// ------------------------------------------------------------------ the view-driven lists

void EscolheModalidadeDaLista(LinhaEstado& linha, const text::Variant& descricaoMostrada) {
    // A row that is merely shown is not written to, so laying out the page can't alter it.
    if (linha.emEdicao()) linha.define("DESCRICAO_MODALIDADE", descricaoMostrada);
}

}  // namespace modalidade
