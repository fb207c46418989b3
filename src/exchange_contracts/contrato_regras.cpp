/*
 * Holds the exchange contract's rules as functions that touch neither database nor screen: callers
 * hand in codes, states and callbacks and get back texts, SQL fragments or decisions. The
 * operation table kOperacoes feeds both the C++ lookups and the DECODE expressions, so a value
 * shown by a query and one worked out in memory agree. Save checks return the first refusal found,
 * or nothing when the contract may be saved, and a separate rule decides whether a child action
 * must save the contract first.
 */
#include "contrato_regras.h"

namespace exchange_contracts::regras {

namespace {

const Operacao* operacao(std::string_view codigo) {
    for (const Operacao& o : kOperacoes)
        if (codigo == o.codigo) return &o;
    return nullptr;
}

std::string literal(std::string_view s) { return "'" + std::string(s) + "'"; }

// DECODE(expr, code, value, ...) over the operations, the old code after the ready one when it
// counts, and expr itself for any other code when `senao`.
std::string decode(std::string_view expr, const char* Operacao::*valor, bool comAntigo, bool senao) {
    // For a table holding just code A with value x, the result is DECODE(e, 'A', 'x'), plus a
    // final ", e" when senao is set. Without that default Oracle yields NULL for an unlisted code.
    const std::string e(expr);
    std::string sql = "DECODE(" + e;
    for (const Operacao& o : kOperacoes) {
        sql += ", " + literal(o.codigo) + ", " + literal(o.*valor);
        // The old code gets its own pair with the same value, so rows still carrying it read like
        // the ready operation.
        if (comAntigo && std::string_view(o.codigo) == kOperacaoPadrao)
            sql += ", " + literal(kProntoAntigo) + ", " + literal(o.*valor);
    }
    return sql + (senao ? ", " + e : std::string()) + ")";
}

// The checks of a field that must be filled in, in their order.
struct Obrigatorio {
    const char* campo;
    const char* mensagem;
    const char* aba;
    const char* controle;
};

// The list joins the bank and the currency and selects by the contract date: a contract
// without any of them could never be listed again.
constexpr Obrigatorio kGeral[] = {
    {"CODIGO_BANCO", "O banco precisa ser informado!", "tsGeral", "DBEditCODIGO_BANCO"},
    {"MOEDA", "A moeda precisa ser informada!", "tsGeral", "DBEditMOEDA"},
    {"DATA_CONTRATO", "A data do contrato precisa ser informada!", "tsGeral", "DBDateEditDATA_CONTRATO"},
};
// Apart from kLiberacao because it is required only while the current account can be edited.
constexpr Obrigatorio kContaCorrente = {"CONTA_CORRENTE", "A conta corrente precisa ser informada!",
                                        "tsLiberacaoCredito", "DBEditCONTA_CORRENTE"};
constexpr Obrigatorio kLiberacao[] = {
    {"CODIGO_CONTA_CONTABIL", "A conta contábil precisa ser informada!", "tsLiberacaoCredito",
     "DBEditCODIGO_CONTA_CONTABIL"},
    {"CODIGO_HISTORICO", "O histórico precisa ser informado!", "tsLiberacaoCredito", "DBEditCODIGO_HISTORICO"},
    {"DATA_CREDITO", "A data do movimento bancário precisa ser informada!", "tsLiberacaoCredito", "cxDBDateEdit1"},
};

Recusa recusa(const Obrigatorio& o) { return {o.mensagem, Gravidade::Informacao, o.aba, o.controle}; }

}  // namespace

// The old code is swapped for the ready one before the lookup; an unknown code gives an empty
// legend.
std::string legendaOperacao(std::string_view codigo) {
    const Operacao* o = operacao(codigo == kProntoAntigo ? kOperacaoPadrao : codigo);
    return o ? o->legenda : "";
}

// No swap of the old code here, and an unlisted code comes back unchanged, just as
// sqlProdutoDaOperacao does with its comAntigo false and senao true.
std::string produtoDaOperacao(std::string_view codigo) {
    const Operacao* o = operacao(codigo);
    return o ? o->produto : std::string(codigo);
}

std::string sqlCodigoOperacao(std::string_view expr) {
    const std::string e(expr);
    return "DECODE(" + e + ", " + literal(kProntoAntigo) + ", " + literal(kOperacaoPadrao) + ", " + e + ")";
}

std::string sqlLegendaOperacao(std::string_view expr) { return decode(expr, &Operacao::legenda, true, false); }

std::string sqlProdutoDaOperacao(std::string_view expr) { return decode(expr, &Operacao::produto, false, true); }

std::string sqlEmpresaOuMatriz(std::string_view alias) {
    const std::string a(alias);
    // The outer parentheses keep the OR whole when the caller joins this to other conditions with
    // AND. :EMPRESA occurs twice, and both places need the same value.
    return "(" + a + ".CODIGO_EMPRESA = :EMPRESA OR " + a +
           ".CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = "
           ":EMPRESA))";
}

std::optional<std::string> recusaInclusao(std::int64_t empresa) {
    // Zero and negative values both count as no company chosen.
    if (empresa > 0) return std::nullopt;
    return "A Empresa precisa ser informada! Por favor escolha uma empresa diferente de (00) Todas.";
}

NovoContrato novoContrato(std::int64_t id, std::int64_t empresa) { return {id, kOperacaoPadrao, empresa}; }

std::optional<Recusa> verificaGravacao(const Gravacao& c) {
    // Order matters: only the first empty field is reported, so a contract lacking both bank and
    // currency is refused for the bank.
    for (const Obrigatorio& o : kGeral)
        if (c.vazio(o.campo)) return recusa(o);
    if (c.contaCorrenteEditavel && c.vazio(kContaCorrente.campo)) return recusa(kContaCorrente);
    for (const Obrigatorio& o : kLiberacao)
        if (c.vazio(o.campo)) return recusa(o);

    // With the unified chart an account that lists several cost objects takes only those.
    if (c.planoContasUnificado != 1) return std::nullopt;
    // objetosDaConta is called only under the unified chart, and objetoPermitido only when the
    // count passes 1; an account with 0 or 1 cost objects accepts any. This refusal names no tab
    // or control.
    if (c.objetosDaConta() > 1 && !c.objetoPermitido())
        return Recusa{"Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ",
                      Gravidade::Erro, "", ""};
    return std::nullopt;
}

GravacaoAntes gravacaoAntes(AcaoFilha acao, EstadoContrato estado) {
    struct Regra {
        bool incluindo;    // saves while the contract is being inserted
        bool alterando;    // saves while it is being edited
        bool voltaEdicao;  // back into edit after the save
    };
    // The switch has no default, so a compiler can warn when a new action is not listed; the
    // listed ones that break share the final return, saving in both states and going back to edit.
    const Regra regra = [acao]() -> Regra {
        switch (acao) {
        case AcaoFilha::AlteraDespesa:
        case AcaoFilha::ExcluiDespesa: return {false, false, false};
        case AcaoFilha::IncluiOrdemPagamento: return {true, false, true};
        case AcaoFilha::AlteraTitulo: return {false, true, false};
        case AcaoFilha::IncluiDespesa:
        case AcaoFilha::AlteraOrdemPagamento:
        case AcaoFilha::ExcluiOrdemPagamento:
        case AcaoFilha::IncluiInvoice:
        case AcaoFilha::AlteraInvoice:
        case AcaoFilha::ExcluiInvoice:
        case AcaoFilha::IncluiTitulo:
        case AcaoFilha::VinculaTitulo:
        case AcaoFilha::DesvinculaTitulo:
        case AcaoFilha::ExcluiTitulo: break;
        }
        return {true, true, true};
    }();
    // IncluiOrdemPagamento gives {true, true} while inserting but {false, false} while editing;
    // AlteraTitulo while editing gives {true, false}. In any state other than these two nothing is
    // saved.
    const bool grava = (estado == EstadoContrato::Incluindo && regra.incluindo) ||
                       (estado == EstadoContrato::Alterando && regra.alterando);
    // Returning to edit depends on grava, so a contract that was not saved is never put into edit
    // by this rule.
    return {grava, grava && regra.voltaEdicao};
}

}  // namespace exchange_contracts::regras
