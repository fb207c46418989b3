/*
 * Decides what the title list asks for, offers, colours and adds up, using nothing but the values
 * passed in. The box functions take the states by value and return the new set, which the caller
 * has to store. The same states then feed the search request, where both request functions share
 * one builder.
 */
#include "titulo_lista_regras.h"

#include <cmath>

#include "platform/text/format.h"
#include "titulo_regras.h"

namespace payables::lista {

std::vector<std::string> operadoresDaColuna(int coluna) {
    // Called only for its exception; the returned column is not needed.
    regras::colunaPesquisa(coluna);  // refuses a position outside the list
    const bool soComparacoes = coluna == 1 || (coluna >= 6 && coluna <= 9);
    std::vector<std::string> ops;
    for (const char* op : regras::kOperadores) ops.emplace_back(op);
    // The three LIKE operators come first.
    if (soComparacoes) ops.erase(ops.begin(), ops.begin() + 3);
    return ops;
}

// Unticking "PagFor" leaves the other three boxes as they are.
Estados clicaPagFor(Estados e) {
    if (e.pagfor) {
        e.abertos = true;
        e.vencidos = true;
        e.liquidados = false;
    }
    return e;
}

Estados clicaLiquidados(Estados e) {
    e.pagfor = false;
    return e;
}

// The filter follows the box here: 1 when "PagFor" is ticked, otherwise 0.
Pedido pedidoPesquisa(std::int64_t empresa, const std::string& usuario, const Estados& e) {
    return pedidoEmpresa(empresa, usuario, e, e.pagfor ? 1 : 0);
}

Pedido pedidoEmpresa(std::int64_t empresa, const std::string& usuario, const Estados& e, int retornoAnterior) {
    auto sn = [](bool b) { return std::string(b ? "S" : "N"); };
    Pedido p;
    p.empresa = empresa;
    p.usuario = usuario;
    p.chave = 0;
    p.aberto = sn(e.abertos);
    p.liquidado = sn(e.liquidados);
    p.vencido = sn(e.vencidos);
    p.retornoPagfor = retornoAnterior;
    return p;
}

namespace {
bool vazio(const text::Variant& v) {
    return v.isNull() || (v.type() == text::Variant::Type::Text && v.toString().empty());
}
}  // namespace

Cor corDaLinha(const text::Variant& dataBaixa, const text::Variant& vencimento, text::DateTime hoje,
               bool selecionadaEmFoco) {
    if (selecionadaEmFoco) return Cor::Branco;
    if (!vazio(dataBaixa)) return Cor::Padrao;
    // Both sides drop the time of day: due 45000.0 against now 45000.75 compares 45000 with 45000,
    // so a title due today is still blue.
    if (!vazio(vencimento) && std::floor(vencimento.toDateTime().days) < std::floor(hoje.days)) return Cor::Vermelho;
    return Cor::Azul;
}

Abertura decideAlteracao(double existeAprovacao, double existeVisto,
                         const std::function<std::optional<double>()>& alteraTituloPagar) {
    if (!(existeAprovacao > 0) && !(existeVisto > 0)) return Abertura::Edita;
    const std::optional<double> altera = alteraTituloPagar();
    return altera && *altera != 0 ? Abertura::Edita : Abertura::SoVisualiza;
}

Totais totaliza(const std::vector<LinhaTotal>& linhas) {
    // Empty values are caught first, so toFloat sees neither null nor empty text.
    auto num = [](const text::Variant& v) { return vazio(v) ? 0.0 : text::toFloat(v); };
    Totais t;
    for (const LinhaTotal& l : linhas) {
        t.valor += num(l.valor);
        t.aberto += num(l.aberto);
        t.atualizado += num(l.atualizado);
        t.pago += num(l.pago);
    }
    return t;
}

std::string dataEmissaoRodape(text::DateTime quando) { return text::formatDateTime("mm/dd/yyyy h:nn:ss", quando); }

}  // namespace payables::lista
