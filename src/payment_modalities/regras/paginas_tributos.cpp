/*
 * Keeps one fixed table with a row for each paying bank that has a tax page, and answers lookups
 * on it by bank number. PaginaTributosDoBanco does the search; TemPaginaTributos and
 * FocoAposRecusaBloco both go through it, so a bank gains or loses its page by its row alone.
 * Nothing here changes at run time and no order of calls is needed. A bank without a row is a
 * normal answer, not an error: callers get a null pointer, false or a default focus.
 */
#include "paginas_tributos.h"

namespace modalidade {

namespace {

constexpr FocoBloco kDeixado = FocoBloco::BlocoDeixado;
// Banrisul and Sofisa send the user to the barcode field when block 1 is missing and to block 1
// after a wrong digit.
constexpr std::array<FocoBloco, 3> kSempreDeixado = {kDeixado, kDeixado, kDeixado};
// The position is the step that refused the block, in PassoBloco's order: wrong length, block 1
// missing, wrong check digit. FocoAposRecusaBloco uses the step as an index, so reordering that
// enum would silently move the focus elsewhere.
constexpr std::array<FocoBloco, 3> kVoltaAoInicio = {kDeixado, FocoBloco::CodigoBarra, FocoBloco::Bloco1};

// clang-format off
const PaginaTributos kPaginas[] = {
    {33, "TabContasTributosComCodigoBarrasSantander", "rgTipoLayoutSantanderCtaTriComCodigoBarra",
     "edtCodBarraSantanderCtaTriComCodigoBarra",
     {"edtLinDig1SantanderCtaTriComCodigoBarra", "edtLinDig2SantanderCtaTriComCodigoBarra",
      "edtLinDig3SantanderCtaTriComCodigoBarra", "edtLinDig4SantanderCtaTriComCodigoBarra"},
     "edtDataVencimentoSantanderCtaTriComCodigoBarra", "edtValorSantanderCtaTriComCodigoBarra", "",
     "SpeedButton24", "SpeedButton28", kSempreDeixado, true},
    {41, "tabBanrisulContasTributosComCodigoBarras", "RdGTipoLayoutTributosBanrisul",
     "EdtCodBarraBanrisulCtaTriComCodigoBarra",
     {"EdtLinDig1BanrisulCtaTriComCodigoBarra", "edtLinDig2BanrisulCtaTriComCodigoBarra",
      "edtLinDig3BanrisulCtaTriComCodigoBarra", "edtLinDig4BanrisulCtaTriComCodigoBarra"},
     "edtDataVencimentoBanrisulCtaTriComCodigoBarra", "edtValorBanrisulCtaTriComCodigoBarra", "",
     "SpeedButton39", "btnBanrisulCodBrrasLimpaLinhaDigitavel", kVoltaAoInicio, false},
    {237, "TabContasTributosComCodigoBarras", "rgTipoLayoutBradescoCtaTriComCodigoBarra",
     "edtCodBarraBradescoCtaTriComCodigoBarra",
     {"edtLinDig1BradescoCtaTriComCodigoBarra", "edtLinDig2BradescoCtaTriComCodigoBarra",
      "edtLinDig3BradescoCtaTriComCodigoBarra", "edtLinDig4BradescoCtaTriComCodigoBarra"},
     "edtDataVencimentoCtaTriComCodigoBarra", "edtValorCtaTriComCodigoBarra",
     "edtDataPagamentoCtaTriComCodigoBarra",
     "SpeedButton27", "SpeedButton13", kSempreDeixado, false},
    {637, "tabSofisaContasTributosComCodigoBarras", "RdGTipoLayoutTributosSofisa",
     "EdtCodBarraSofisaCtaTriComCodigoBarra",
     {"EdtLinDig1SofisaCtaTriComCodigoBarra", "EdtLinDig2SofisaCtaTriComCodigoBarra",
      "EdtLinDig3SofisaCtaTriComCodigoBarra", "EdtLinDig4SofisaCtaTriComCodigoBarra"},
     "EdtDataVencimentoSofisaCtaTriComCodigoBarra", "edtValorSofisaCtaTriComCodigoBarra", "",
     "btnCodBarraSofisaCtaTriComCodigoBarra", "btnSofisaCodBrrasLimpaLinhaDigitavel", kVoltaAoInicio, false},
    {756, "TbSContasTributosComCodigoBarrasSicoob", "RdGTipoLayoutTributosSicoob",
     "EdtCodBarraSicoobCtaTriComCodigoBarra",
     {"EdtLinDig1SicoobCtaTriComCodigoBarra", "EdtLinDig2SicoobCtaTriComCodigoBarra",
      "EdtLinDig3SicoobCtaTriComCodigoBarra", "EdtLinDig4SicoobCtaTriComCodigoBarra"},
     "EdtDataVencimentoSicoobCtaTriComCodigoBarra", "edtValorSicoobCtaTriComCodigoBarra",
     "EdtDataPagamentoSicoobCtaTriComCodigoBarra",
     "SpeedButton30", "SpeedButton32", kSempreDeixado, false},
};
// clang-format on

}  // namespace

std::span<const PaginaTributos> PaginasTributos() { return kPaginas; }

// The pointer leads into the static table, so it stays valid and nobody frees it. An empty bank
// gives nullptr like an unknown one, and callers must test for it before reading a field.
const PaginaTributos* PaginaTributosDoBanco(std::optional<long long> banco) {
    if (!banco) return nullptr;
    for (const PaginaTributos& p : kPaginas)
        if (p.banco == *banco) return &p;
    return nullptr;
}

bool TemPaginaTributos(std::optional<long long> banco) { return PaginaTributosDoBanco(banco) != nullptr; }

FocoBloco FocoAposRecusaBloco(long long banco, PassoBloco passo) {
    const PaginaTributos* p = PaginaTributosDoBanco(banco);
    // For bank 41 a wrong check digit is index 2 of its row and gives Bloco1, while bank 33 gives
    // BlocoDeixado for the same step. A bank without a page keeps the focus on the block just
    // left.
    return p ? p->focoApos[static_cast<std::size_t>(passo)] : FocoBloco::BlocoDeixado;
}

}  // namespace modalidade
