#pragma once
// The discount interest of a contract's invoice links, without screens: the workbook layout of
// the calculation routine's variables, their filling from one link's row, and the computation
// over every link when the tab "Deságio" opens. The screen hands in the rows it read, the
// variable names and its message boxes, and writes the interest back into its rows.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sheet/workbook.h"
#include "platform/text/variant.h"

namespace exchange_contracts::desagio {

// The workbook left in the user's temporary folder, holding the last link computed.
inline constexpr const char* kArquivo = "calculos_juros_ACC_ACE.xls";
// The name of the cell whose formula is the routine's.
inline constexpr const char* kResultado = "RESULTADO_FORMULA";
// V_VARIAVEIS_CALCULO_CUSTO.OPERACAO of the variables these routines use.
inline constexpr const char* kOperacaoVariaveis = "ACE_ACC_CP";

// Rows as the query gives them: the column names as the database reports them, one value per
// column in each row.
struct Linhas {
    std::vector<std::string> colunas;
    std::vector<std::vector<text::Variant>> valores;
};

// What the computation works on.
struct Planilha {
    sheet::Workbook& xls;
    // The variables' names (V_VARIAVEIS_CALCULO_CUSTO.NOME), in the view's order.
    std::vector<std::string> variaveis;
    // A formula's lines trimmed and joined by single blanks.
    std::function<std::string(std::string_view)> umaLinha;
};

// The boxes the computation shows.
struct Mensagens {
    std::function<void(const std::string&)> aviso;  // warning
    std::function<void(const std::string&)> erro;   // error
};

// Names the cell at column letter `coluna`, row `linha` (from 1) of sheet `planilha`; with
// `colunaRotulo` not -1 writes nome + ":" in blue into that column of the row; a formula that is
// not empty becomes the name's formula in one line (FormulaError when the engine refuses it); a
// value other than 0 becomes the name's value.
void DefineNomePlanilha(Planilha& p, int planilha, std::string_view nome, std::string_view coluna, int linha,
                        int colunaRotulo, std::string_view formula = {}, double valor = 0);

// Sheet 0 cleared; RESULTADO_FORMULA in B1 and the variables in B2, B3, ..., labelled in column A.
void PreparaPlanilhaFormula(Planilha& p);

// Gives each variable the value of the row's column of exactly its name (as the database
// reports it: upper case), as a number, dates as day numbers; an empty value leaves the cell
// empty and a value that is no number is skipped. Then the row's FORMULA, when not blank,
// becomes RESULTADO_FORMULA's formula; when the engine refuses it the error box says why and
// the cell stays empty.
void PreencheVariaveisFormula(Planilha& p, const std::vector<std::string>& colunas,
                              const std::vector<text::Variant>& linha, const Mensagens& m);

// The interest of one link in the contract currency and in the account currency.
struct Juros {
    double moeda = 0;
    double reais = 0;
    friend bool operator==(const Juros&, const Juros&) = default;
};

// The interest of every row, in the rows' order: the routine's formula evaluated for each row
// whose FORMULA_VALIDA is "S" and whose VALOR_CDI is above 0 (0 otherwise), times VALOR_CAMBIO
// unrounded for the account currency. A missing index value is warned about once; a formula
// whose result is an error gives 0 and the error box once. After the last row computed the
// workbook is written to its file; a failed write is ignored. When the first row's routine is
// flagged invalid while it has a formula, the warning and nothing else: the rows keep their values.
std::optional<std::vector<Juros>> CalculaJuros(Planilha& p, const Linhas& linhas, const Mensagens& m);

}  // namespace exchange_contracts::desagio
