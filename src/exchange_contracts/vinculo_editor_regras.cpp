#include "vinculo_editor_regras.h"

#include <algorithm>
#include <cmath>

#include "platform/text/format.h"
#include "platform/text/rounding.h"

namespace exchange_contracts::vinculo {

namespace {

// Empty, or a number at 2 decimals.
std::optional<double> dinheiro(const text::Variant& v) {
    if (v.isNull()) return std::nullopt;
    return text::roundTo(text::toFloat(v), 2, text::Rounding::HalfEven);
}

bool positivo(const text::Variant& v) {
    const auto d = dinheiro(v);
    return d && *d > 0;
}

// Day 0 is what an emptied date edit holds ("00/00/0000").
bool dataVazia(const text::Variant& v) { return v.isNull() || std::floor(text::toDateTime(v).days) == 0; }

double dia(const text::Variant& v) { return std::floor(text::toDateTime(v).days); }

}  // namespace

bool bloqueioIntegracao(int utilizaIntegracaoPrux, int pruxPermiteEditarContrato) {
    return utilizaIntegracaoPrux != 0 && pruxPermiteEditarContrato != 1;
}

Habilitacao habilitacao(const Estado& e) {
    Habilitacao h;
    h.contrato.somenteLeitura = true;
    if (e.novo) {
        h.invoice.somenteLeitura = false;
        h.dataMovimento.somenteLeitura = false;
        h.valor.somenteLeitura = false;
        h.dataLiquidacao.somenteLeitura = true;
        h.buscaInvoice = true;
        h.adiantamento = true;
    } else {
        h.invoice.somenteLeitura = true;
        h.dataMovimento.somenteLeitura = true;
        h.dataLiquidacao.somenteLeitura = e.liquidado;
        h.valor.somenteLeitura = e.liquidado;
        h.cotacao = {!e.liquidado, e.liquidado};
        h.desfaz = e.liquidado;
        h.grava = !e.liquidado;
    }
    if (e.bloqueio) {
        for (Campo* c : {&h.contrato, &h.invoice, &h.valor, &h.dataMovimento, &h.dataLiquidacao, &h.cotacao})
            c->habilitado = false;
        h.buscaContrato = h.buscaInvoice = h.adiantamento = false;
        h.novo = h.grava = false;
    } else {
        // The dates follow the liquidation alone: a new link may be liquidated at once.
        h.dataMovimento = h.dataLiquidacao = Campo{!e.liquidado, e.liquidado};
    }
    return h;
}

std::optional<double> valorProposto(bool novo, const text::Variant& valor, const text::Variant& saldoInvoice,
                                    const text::Variant& saldoContrato) {
    if (!novo) return std::nullopt;
    if (const auto v = dinheiro(valor); v && *v != 0) return std::nullopt;
    if (!positivo(saldoInvoice) || !positivo(saldoContrato)) return std::nullopt;
    return std::min(*dinheiro(saldoInvoice), *dinheiro(saldoContrato));
}

std::optional<double> taxaLiquidacao(const text::Variant& dataLiquidacao, int utilizaLiqInvoiceContrato,
                                     const std::function<std::optional<double>()>& taxaContrato,
                                     const std::function<std::optional<double>()>& valorIndice) {
    if (dataVazia(dataLiquidacao)) return std::nullopt;
    if (dia(dataLiquidacao) == text::encodeDate(2000, 12, 31).days) return std::nullopt;
    if (utilizaLiqInvoiceContrato != 0) return taxaContrato();
    return valorIndice().value_or(0.0);
}

std::string mensagemSaldoContrato(double valor, double saldo) {
    return "O  valor vinculado (" + text::floatToStr(valor) + ")ultrapassa o Saldo disponível do Contrato (" +
           text::floatToStr(saldo) + ").";
}

Verificacao verificaVinculo(const Vinculo& v) {
    Verificacao r;
    auto recusa = [&](std::string m, Caixa c = Caixa::Erro) {
        r.recusa = Recusa{std::move(m), c};
        return r;
    };
    if (!v.contratoExiste()) {
        const bool semId = v.idContrato.isNull() || text::toFloat(v.idContrato) <= 0;
        return recusa(semId ? kSemContrato : kContratoOutraEmpresa);
    }
    const bool liquidando = !dataVazia(v.dataLiquidacao);
    if (liquidando) {
        if (!dataVazia(v.dataMovimento) && dia(v.dataMovimento) > dia(v.dataLiquidacao))
            return recusa(kLiquidacaoAntes);
        if (v.nota.isNull() || text::toText(v.nota).empty()) return recusa(kLiquidacaoSemNota);
    }
    if (dataVazia(v.dataMovimento)) return recusa(kSemDataVinculacao);
    // Checked by the stored liquidation date, not by where the focus has been: an open link
    // raised in value is always checked against the balances.
    if (dataVazia(v.dataLiquidacaoGravada)) {
        const Saldos s = v.saldos();
        if (!positivo(s.financeiro)) return recusa(kInvoiceSemSaldo);
        if (!positivo(s.contrato)) return recusa(kContratoSemSaldo);
        const double valor = v.valor.isNull() ? 0.0 : text::toFloat(v.valor);
        if (text::compareAmounts(text::toFloat(s.contrato), valor) < 0)
            return recusa(mensagemSaldoContrato(valor, text::toFloat(s.contrato)));
    }
    if (!positivo(v.valor)) return recusa(kValorZero);
    if (!v.nota.isNull() && !text::toText(v.nota).empty()) {
        if (v.idInvoice.isNull() || text::toText(v.idInvoice).empty()) return recusa(kInvoiceObrigatoria, Caixa::Aviso);
        if (!v.localizaNota()) {
            r.notaNaoLocalizada = true;
            // Never saved liquidated without its nota.
            if (liquidando) return recusa(kLiquidacaoSemNota);
        }
    }
    return r;
}

}  // namespace exchange_contracts::vinculo
