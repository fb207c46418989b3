#pragma once
// What the title detail computes about a title and its payment history, without widgets or a
// database: the net value as of a day, the exchange-closing panel's decision, the currency
// captions of the summary panels and where their rows stand, the arrangement of the currency
// panels, the colour of a history row and the summary lines of the printed history. The screen
// reads the values beforehand and applies the answers to its controls by name.
#include <optional>
#include <string>

namespace payables::historico {

// --- the net value ---------------------------------------------------------------------------
// The title's columns that the net value reads; dates are day numbers (the time of day is
// ignored), amounts as stored (null counts 0).
struct ValoresTitulo {
    bool baixado = false;  // DATA_BAIXA set
    double valor = 0, abatimento = 0, multa = 0, moraDiaria = 0, valorJuros = 0, desconto = 0, descontoDiario = 0,
           taxaBoleto = 0;
    std::optional<double> vencimentoOriginal;  // DATA_VENCIMENTO_ORIGINAL
    std::optional<double> dataDesconto;        // DATA_DESCONTO
    std::string tipoDesconto;                  // DESC_TIPO_DESCONTO: "%" or "$"
};

// What would be paid on `hoje` (a day number): value less abatement, plus fine and late interest
// once overdue, plus interest, less the discount up to its date and the daily discount before the
// due date (only one of them with an abatement), plus the boleto fee; 0 for a written-off title.
// The due date moves past a weekend only when `hoje` is a Monday; a title without an original due
// date is never overdue; the daily discount counts the days up to the unshifted due date.
double valorLiquidoLocal(const ValoresTitulo& titulo, double hoje);

// 0 Sunday ... 6 Saturday.
int diaDaSemana(double dia);

// --- the exchange-closing panel --------------------------------------------------------------
struct FechamentoCambio {
    bool visivel = false;
    // The closing date emptied and the value set to 0 (the title put into edit for it).
    bool limpa = false;
};
// `moedaNacional` is the configuration's national currency; none when the configuration could not
// be read (no row, or the read failed): the panel is hidden and nothing is cleared. A hidden panel
// clears only what is not already empty and 0, so that showing a title never changes it.
FechamentoCambio fechamentoCambio(const std::optional<std::string>& moedaNacional, const std::string& moedaTitulo,
                                  bool dataVazia, bool valorZero);

// --- the currency captions of the summary panels -----------------------------------------------
struct ConfiguracaoMoedas {
    bool existe = false;  // a configuration row was read
    std::string simboloNacional;
    std::string simboloEstrangeira1;  // empty: the configuration has none
    int contaMoedaInternacional = 0;
    // Symbols of the title's first and second foreign payment currencies; none when it has none.
    std::optional<std::string> simboloInternacional1, simboloInternacional2;
    bool tituloEstrangeiro = false;  // the title's currency is not the national one
    std::string cifraTitulo;         // the title's own CIFRA
    std::string cifraMoedaTitulo;    // the symbol of the title's currency (BuscaCifraMoeda)
};

// The captions the labels have now (the close gives them back as designed).
struct LegendasAtuais {
    std::string moedaNacional = "Moeda Nacional";
    std::string estrangeira1 = "Liquidado";
    std::string estrangeira2 = "Liquidado";
};

// What the showing changes; a property without a value stays as the screen has it.
struct LegendasMoeda {
    std::optional<std::string> lbMoedaNacional, lbMoedaEstrangeira;
    std::optional<std::string> lbEstrangeira1, lbEstrangeira2;
    std::optional<bool> estrangeira1Visivel, estrangeira2Visivel;
    // AjustaPaineisMoeda with this flag, when it is to run.
    std::optional<bool> ajustaPaineis;
};
LegendasMoeda legendasMoeda(const ConfiguracaoMoedas& config, const LegendasAtuais& atuais);

// The captions the close gives back, so that the next showing adds its symbols to plain ones.
inline constexpr const char* kLiquidado = "Liquidado";
inline constexpr const char* kMoedaNacional = "Moeda Nacional";

// Rows of the national panel, top to bottom; hidden rows take no place, so "Em Aberto" follows the
// last visible "Liquidado" row.
struct LinhasResumo {
    int original = 0, atualizado = 0, nacional = 0, estrangeira1 = 0, estrangeira2 = 0, emAberto = 0;
};
inline constexpr int kAlturaLinhaResumo = 18;
inline constexpr int kTopoResumo = 20;  // below the panel's caption
LinhasResumo topoLinhasResumo(bool nacionalVisivel, bool estrangeira1Visivel, bool estrangeira2Visivel);

// --- the currency panels ----------------------------------------------------------------------
struct Painel {
    bool visivel = true;
    std::optional<int> esquerda, largura;
    bool frente = false;  // brought to the front
};
struct PaineisMoeda {
    Painel legenda, nacional, estrangeira, cotacao;
};
// The legend and the national panel always; the rate and the foreign panel only for a foreign
// currency, with the panels placed beside one another and the national one narrower.
PaineisMoeda ajustaPaineisMoeda(bool estrangeira);

// --- the history grid -------------------------------------------------------------------------
enum class CorLinha { Padrao, Branco, Vermelho, Preto };
// A selected cell of the focused grid is white; otherwise a reversal (ESTORNO 1) is red and every
// other row black.
CorLinha corHistorico(bool selecionadaEmFoco, double estorno);

// --- the printed history ----------------------------------------------------------------------
// The summary's three amount lines: national "Liquidado", foreign "Liquidado" and "Em Aberto", at
// slots 0, 1 and 2 from the top.
struct LinhaRelatorio {
    bool visivel = true;
    int posicao = 0;
    std::optional<std::string> legenda;  // none: the line's own
};
struct ResumoRelatorio {
    LinhaRelatorio nacional{true, 0, {}}, estrangeira{true, 1, {}}, emAberto{true, 2, {}};
};
// From the screen: whether the national and the foreign "Liquidado" rows are shown (a row counts
// hidden when its label and its value both are) and their captions.
ResumoRelatorio resumoRelatorio(bool nacionalVisivel, bool estrangeiraVisivel, const std::string& legendaNacional,
                                const std::string& legendaEstrangeira);

}  // namespace payables::historico
