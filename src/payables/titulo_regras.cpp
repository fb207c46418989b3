/*
 * Holds the rules for searching, saving and deleting titles to pay; lookups are reached through
 * callbacks the caller supplies. For a search, the filter becomes a list of named SQL blocks, the
 * operator is written into the lines that carry a block's name, and the typed text becomes a
 * parameter value. For a save, one long check walks the row in a fixed order, fills in derived
 * fields on the way and stops at the first refusal. A refusal is returned as a message with its
 * box type and, where set, the control to focus; no refusal means go ahead.
 */
#include "titulo_regras.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <stdexcept>

#include "platform/text/case.h"
#include "platform/text/format.h"
#include "platform/text/rounding.h"
#include "platform/text/trim.h"

namespace payables::regras {

namespace {

// Text made only of spaces does not count as empty.
bool vazio(const text::Variant& v) {
    return v.isNull() || (v.type() == text::Variant::Type::Text && v.toString().empty());
}

// A number of the row; null (and empty text) is 0.
double numero(const text::Variant& v) { return vazio(v) ? 0.0 : text::toFloat(v); }
// Rounds to the nearest whole number instead of cutting, so a key held as 41.9999999 is still 42.
std::int64_t inteiro(const text::Variant& v) { return std::int64_t(std::llround(numero(v))); }

std::string texto(const text::Variant& v) { return v.isNull() ? std::string() : text::toText(v); }

// The first n characters of UTF-8 text.
std::string primeiros(const std::string& s, size_t n) {
    // The lead byte tells how many bytes a character takes. For "São" and n = 2, "S" takes one
    // byte and "ã" two, so i stops at 3 and no letter is split. The min below covers text that
    // ends inside a character.
    size_t chars = 0, i = 0;
    while (i < s.size() && chars < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++chars;
    }
    return s.substr(0, std::min(i, s.size()));
}

struct Situacao {
    const char* codigo;
    const char* legenda;
};
// Used both for the caption looked up in code and for the one built in SQL, so a change here
// reaches both.
constexpr Situacao kSituacoes[] = {{"N", "Pendente"}, {"V", "Vistado"}, {"A", "Aprovado"}, {"R", "Não Aprovado"}};

// The index is the search column's number and also gives the block name: VALOR at 9 belongs to
// "CRITERIO-09". Reordering the entries would pair columns with the wrong blocks. The type decides
// how valorPesquisa converts the typed text.
constexpr ColunaPesquisa kColunas[kColunasPesquisa] = {
    {"NUMERO_TITULO", TipoParametro::Texto},
    {"CHAVE", TipoParametro::Numero},
    {"CODIGO_ESPECIE", TipoParametro::Texto},
    {"NUMERO_TITULO_BANCO", TipoParametro::Texto},
    {"FAVORECIDO", TipoParametro::Texto},
    {"NOME_FANTASIA", TipoParametro::Texto},
    {"DATA_EMISSAO", TipoParametro::Data},
    {"DATA_VENCIMENTO", TipoParametro::Data},
    {"DATA_BAIXA", TipoParametro::Data},
    {"VALOR", TipoParametro::Numero},
    {"CODIGO_FORNECEDOR", TipoParametro::Texto},
    {"NUMERO_ORDEM_VENDA", TipoParametro::Texto},
    {"NUMERO_REFERENCIA_FRIGORIFICO", TipoParametro::Texto},
    {"NUMERO_REFERENCIA_CLIENTE", TipoParametro::Texto},
};

// These three words are not SQL; they become LIKE, and valorPesquisa puts the wildcards that set
// them apart into the value.
bool comparaComLike(std::string_view operador) {
    return operador == "Contendo" || operador == "Iniciado" || operador == "Finalizado";
}

}  // namespace

// An unknown code gives an empty text, not an error.
std::string legendaSituacao(std::string_view codigo) {
    for (const Situacao& s : kSituacoes)
        if (codigo == s.codigo) return s.legenda;
    return {};
}

// For an expression X this gives DECODE(X, 'N', 'Pendente', 'V', 'Vistado', ...). There is no
// default at the end, so an unknown code comes out as null. The expression goes in exactly as
// passed.
std::string sqlLegendaSituacao(std::string_view expr) {
    std::string sql = "DECODE(" + std::string(expr);
    for (const Situacao& s : kSituacoes) sql += std::string(", '") + s.codigo + "', '" + s.legenda + "'";
    return sql + ")";
}

// Built once, on the first call, and shared afterwards: the numbered search blocks first, then the
// lettered ones.
const std::vector<std::string>& todosBlocos() {
    static const std::vector<std::string> blocos = [] {
        std::vector<std::string> b;
        for (int i = 0; i < kColunasPesquisa; ++i) b.push_back(blocoPesquisa(i));
        for (const char* n : {"A", "B", "C", "D", "E", "U", "U2", "R", "F"}) b.push_back(std::string("CRITERIO-") + n);
        return b;
    }();
    return blocos;
}

// Collects the blocks to switch on: user and company limits first, then either the key or the
// state boxes. The typed search's own block is not added here.
std::vector<std::string> blocosAtivos(const Filtro& f) {
    std::vector<std::string> on;
    auto liga = [&on](const char* n) { on.push_back(std::string("CRITERIO-") + n); };
    if (f.restrito) liga("U");
    liga("U2");
    if (f.empresa != 0) liga("E");
    if (f.retornoPagfor && *f.retornoPagfor == 1) liga("R");
    // A key search ignores the state boxes, but the blocks already switched on above still apply.
    // "01" is the block of the CHAVE column.
    if (f.chave != 0) {
        liga("01");
        return on;
    }
    // Only "S" counts as ticked. Ticking all three boxes or none matches no branch below, so no
    // state block is switched on. "Vencidos" alone switches on both A and C, while with "Abertos"
    // it switches on only A.
    const bool a = f.aberto == "S", l = f.liquidado == "S", v = f.vencido == "S";
    if (a && !l && !v) {
        liga("A");
        liga("B");
    } else if (a && l && !v) {
        liga("F");
    } else if (a && !l && v) {
        liga("A");
    } else if (!a && l && !v) {
        liga("D");
    } else if (!a && l && v) {
        liga("C");
    } else if (!a && !l && v) {
        liga("A");
        liga("C");
    }
    return on;
}

bool operadorValido(std::string_view operador) {
    return std::find(kOperadores.begin(), kOperadores.end(), operador) != kOperadores.end();
}

// The result goes straight into SQL text, so an operator outside kOperadores is refused first;
// what comes back is LIKE or an entry of that list.
std::string operadorSql(std::string_view operador) {
    if (!operadorValido(operador))
        throw std::invalid_argument("Operador de pesquisa inválido: '" + std::string(operador) + "'");
    return comparaComLike(operador) ? "LIKE" : std::string(operador);
}

// The range is checked before the table is indexed; the other search functions lean on this check.
ColunaPesquisa colunaPesquisa(int coluna) {
    if (coluna < 0 || coluna >= kColunasPesquisa)
        throw std::out_of_range("Coluna de pesquisa inválida: " + std::to_string(coluna));
    return kColunas[coluna];
}

// Pads to two digits: 3 gives "CRITERIO-03" and 12 gives "CRITERIO-12".
std::string blocoPesquisa(int coluna) {
    std::string n = std::to_string(coluna);
    return "CRITERIO-" + (n.size() < 2 ? "0" + n : n);
}

// The order matters: case and trimming come first, then the wildcards, then the conversion. " abc
// " with "Contendo" and upper case becomes "%ABC%"; adding the wildcards before the trim would
// leave the spaces inside them.
text::Variant valorPesquisa(const Pesquisa& p) {
    const ColunaPesquisa coluna = colunaPesquisa(p.coluna);
    std::string v = p.caixa == Caixa::Maiusculas   ? text::upperText(p.texto)
                    : p.caixa == Caixa::Minusculas ? text::lowerText(p.texto)
                                                   : p.texto;
    v = std::string(text::trim(v));
    if (p.operador == "Contendo") v = "%" + v + "%";
    else if (p.operador == "Iniciado") v += "%";
    else if (p.operador == "Finalizado") v = "%" + v;
    // Number and date columns expect an operator without wildcards, since a "%" would reach the
    // conversion. The list's operator choice leaves the LIKE words out for exactly these columns.
    switch (coluna.tipo) {
    case TipoParametro::Numero: return text::strToFloat(v);
    case TipoParametro::Data: return text::strToDate(v);
    case TipoParametro::Texto: break;
    }
    return v;
}

// Rewrites the comparison in each line that contains the block's name; a line without a spaced
// operator stays as it is. With ">=", "VALOR = :P" becomes "VALOR >= :P".
void aplicaOperador(text::StringList& sql, std::string_view bloco, std::string_view operador) {
    // Checked before the loop, so an invalid operator throws while the SQL is still untouched.
    const std::string novo = " " + operadorSql(operador) + " ";
    // The spaces belong to the pattern, so "A=B" written without them is not matched. Only the
    // first match in a line is replaced.
    static const std::regex comparacao(R"( (<>|<=|>=|=|<|>|LIKE) )");
    for (int i = 0; i < sql.count(); ++i) {
        const std::string& linha = sql[i];
        if (linha.find(bloco) == std::string::npos) continue;
        std::smatch m;
        if (!std::regex_search(linha, m, comparacao)) continue;
        // The match points into the line being replaced, so the new text is put together in full
        // before set stores it.
        sql.set(i, m.prefix().str() + novo + m.suffix().str());
    }
}

// "DUP" wins wherever it stands in the list, then "TIT", then the smallest code in text order:
// from "NF" and "CH" it picks "CH". An empty list gives no species.
std::optional<Especie> especiePadrao(const std::vector<Especie>& permitidas) {
    for (const char* preferida : {"DUP", "TIT"})
        for (const Especie& e : permitidas)
            if (e.codigo == preferida) return e;
    const Especie* menor = nullptr;
    for (const Especie& e : permitidas)
        if (!menor || e.codigo < menor->codigo) menor = &e;
    if (menor) return *menor;
    return std::nullopt;
}

// Overwrites whatever these fields hold. The discount type "P" and its shown "%" go together, as
// tipoDesconto derives the first from the second when saving.
void valoresIniciais(Linha& titulo) {
    titulo.atribui("ORIGEM", text::Variant(std::string("D")));
    titulo.atribui("MODALIDADE_PAGAMENTO", text::Variant(std::string("00")));
    for (const char* c :
         {"VALOR", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA", "MORA_DIARIA",
          "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS", "VALOR_CARTEIRA", "TAXA_BOLETO"})
        titulo.atribui(c, text::Variant(0.0));
    titulo.atribui("TIPO_DESCONTO", text::Variant(std::string("P")));
    titulo.atribui("DESC_TIPO_DESCONTO", text::Variant(std::string("%")));
    titulo.atribui("VALOR_FECHAMENTO_CAMBIO", text::Variant(0.0));
}

// The quick check made before the full one: it refuses null only, and reports the number before
// the species.
std::optional<Recusa> verificaBotaoGrava(const Linha& titulo) {
    if (titulo.valor("NUMERO_TITULO").isNull())
        return Recusa{TipoCaixa::Erro, "Numero do Titulo Precisa Ser Preenchido !"};
    if (titulo.valor("CODIGO_ESPECIE").isNull())
        return Recusa{TipoCaixa::Erro, "Espécie de Título não permitida para o usuário! Por favor, verifique!"};
    return std::nullopt;
}

// Anything other than "%" counts as a fixed value, including null, which texto turns into an empty
// text.
std::string tipoDesconto(const text::Variant& descTipoDesconto) { return texto(descTipoDesconto) == "%" ? "P" : "V"; }

// A window of 0 days or less switches the rule off. The origin is tested for emptiness before its
// first character is read.
bool janelaEmissaoAtiva(bool inserindo, std::string_view origem, int dias) {
    return inserindo && !origem.empty() && origem.front() == 'D' && dias > 0;
}

// Both ends are allowed: with 5 days and today the 10th, the 5th to the 10th pass, while the 4th
// and the 11th are refused. An empty date is refused too.
std::optional<Recusa> verificaJanelaEmissao(const text::Variant& emissao, int dias, text::DateTime hoje) {
    const text::DateTime fim = text::dateOf(hoje);
    const text::DateTime inicio{fim.days - dias};
    if (!vazio(emissao)) {
        const text::DateTime d = text::dateOf(text::toDateTime(emissao));
        if (inicio <= d && d <= fim) return std::nullopt;
    }
    return Recusa{TipoCaixa::Aviso,
                  "Data de Emissão não permitida!\n Informe uma data entre " + text::dateToStr(inicio) + " e " +
                      text::dateToStr(fim),
                  "", "Atenção"};
}

// Steps run in order and the first refusal ends the check. Fields written by earlier steps keep
// their new values even when a later step refuses, so the caller must not take a refused row as
// unchanged.
std::optional<Recusa> verificaGravacao(Linha& t, const Consultas& c) {
    auto erro = [](std::string m, std::string foco = {}) {
        return Recusa{TipoCaixa::Erro, std::move(m), std::move(foco), ""};
    };
    // 1. modality
    if (vazio(t.valor("MODALIDADE_PAGAMENTO"))) t.atribui("MODALIDADE_PAGAMENTO", "00");
    // 2. supplier
    if (vazio(t.valor("RAZAO_SOCIAL_FORNECEDOR"))) return erro("Fornecedor inexistente ou inativo!");
    // 3. species key from its code
    const std::optional<std::int64_t> especie = c.especiePorCodigo(texto(t.valor("CODIGO_ESPECIE")));
    if (!especie) return erro("Espécie de título inexistente! Por favor, verifique!", "DBEdit15");
    // The key found here is used again in step 12, which tests whether the user may use the
    // species.
    t.atribui("SEQUENCIAL_ESPECIE_TITULO", *especie);
    // 4. the payee shown
    const std::int64_t chave = inteiro(t.valor("SEQUENCIAL_TITULO_PAGAR"));
    const text::Variant descricao = c.descricaoTitulo(chave);
    // Counts characters, not bytes, so an accented letter at the cut stays whole. A null
    // description clears the field.
    t.atribui("FAVORECIDO", descricao.isNull() ? text::Variant() : text::Variant(primeiros(texto(descricao), 40)));
    const std::string origem = texto(t.valor("ORIGEM"));
    const std::int64_t empresa = inteiro(t.valor("CODIGO_EMPRESA"));
    // 5. an academic title's enrolment
    if (origem == "C") {
        // The document field is read as a number only for this origin; elsewhere it may hold other
        // text.
        const std::int64_t matricula = text::strToInt(texto(t.valor("DOCUMENTO")));
        if (!c.matriculaDaEmpresa(matricula, empresa))
            return erro("A matrícula informada não pertence a mesma empresa do título!");
    }
    // 6. how far ahead a title with cost rows may fall due
    if (c.temCustos()) {
        const std::optional<std::int64_t> limite = c.diasVencimentoFuturo(inteiro(t.valor("CODIGO_EMPRESA_LOCAL")));
        const text::Variant emissao = t.valor("DATA_EMISSAO"), vencimento = t.valor("DATA_VENCIMENTO");
        // No limit, a limit of 0 or a missing date skips the check.
        if (limite && *limite > 0 && !vazio(emissao) && !vazio(vencimento)) {
            // Whole days, with the time dropped on both sides. With a limit of 30, due exactly 30
            // days after emission passes and 31 is refused.
            const double dias =
                text::dateOf(text::toDateTime(vencimento)).days - text::dateOf(text::toDateTime(emissao)).days;
            if (dias > double(*limite))
                return Recusa{TipoCaixa::Informacao, "Data vencimento maior que " + std::to_string(*limite) + " dias!",
                              "", ""};
        }
    }
    // 7. the supplier and its entity
    if (!vazio(t.valor("CODIGO_FORNECEDOR"))) {
        // The entity is looked up only when the supplier has one; a code with no supplier record
        // skips both tests.
        if (const std::optional<Fornecedor> f = c.fornecedor(inteiro(t.valor("CODIGO_FORNECEDOR")))) {
            if (f->situacao == "I") return erro("ATENÇÃO: Este fornecedor está inativo !");
            if (f->entidade && !c.entidadeAtiva(*f->entidade))
                return erro(
                    "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
        }
    }
    // 8. a supplier-contract title names its contract
    if (origem == "T" && inteiro(t.valor("CONTRATO_CAMBIO")) == 0 && inteiro(t.valor("ID_CONTRATO_CAMBIO")) == 0) {
        // Reached only when neither exchange contract field is filled; null and 0 both count as
        // not filled.
        const std::int64_t contrato = inteiro(t.valor("ID_CONTRATO"));
        if (contrato == 0) return Recusa{TipoCaixa::Aviso, "É necessário informar o contrato !", "", ""};
        if (!c.contratoDoFornecedor(contrato, t.valor("CODIGO_FORNECEDOR")))
            return Recusa{TipoCaixa::Aviso, "Este contrato não pertence a este fornecedor !", "", ""};
    }
    // 9. the abatement is what the occurrences say
    const double abatimento = c.somaAbatimentos(chave);
    // Emptiness is tested apart because numero reads an empty field as 0: with a sum of 0 the two
    // would look equal and the field would stay empty.
    if (vazio(t.valor("ABATIMENTO")) || numero(t.valor("ABATIMENTO")) != abatimento)
        t.atribui("ABATIMENTO", abatimento);
    // 10. companies
    if (!c.empresaPermitida(empresa)) return erro("Empresa não permitida para este usuário! ");
    if (!c.empresaPermitida(inteiro(t.valor("CODIGO_EMPRESA_LOCAL"))))
        return erro("Local de Cobrança não permitido para este usuário! ");
    // 11. a discount needs its last day
    if (numero(t.valor("DESCONTO")) != 0 && vazio(t.valor("DATA_DESCONTO")))
        return erro(
            "Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. Por favor, "
            "verifique!",
            "DBDateEdit4");
    // 12. the species must be the user's
    if (!c.especiePermitida(*especie))
        return erro("Espécie de título não permitida para o usuário! Por favor, verifique!", "DBEdit15");
    // 13. discount type
    t.atribui("TIPO_DESCONTO", tipoDesconto(t.valor("DESC_TIPO_DESCONTO")));
    // 14. emission-date window of a new loose title
    const int dias = c.diasEmissaoAvulso();
    // Applies only while inserting, so changing an existing title is not held to the window.
    if (janelaEmissaoAtiva(t.inserindo(), origem, dias)) {
        if (auto recusa = verificaJanelaEmissao(t.valor("DATA_EMISSAO"), dias, c.hoje)) return recusa;
        // Optional, and called only when the window applied and the date passed. Steps 15 to 18
        // can still refuse the save after this call.
        if (c.emissaoAceita) c.emissaoAceita();
    }
    // 15. payee account
    const text::Variant favorecido = t.valor("CODIGO_FAVORECIDO");
    // Stays unset for an empty, zero or negative payee, and the assignment below then clears any
    // account left from an earlier payee.
    std::optional<std::int64_t> conta;
    if (!vazio(favorecido) && numero(favorecido) > 0)
        conta = c.contaFavorecido(t.valor("CODIGO_FORNECEDOR"), inteiro(favorecido));
    t.atribui("ID_CONTA_CORRENTE_ENTIDADE", conta ? text::Variant(*conta) : text::Variant());
    // 16. an approved title keeps its payee
    if (!t.inserindo()) {
        const text::Variant lido = t.valorLido("CODIGO_FAVORECIDO");
        // Emptiness is compared as well as the number, but the next line also wants a payee above
        // 0 on one side. Going from 7 to empty is refused on an approved title; going from empty
        // to 0 is not. The approval lookup comes last, so it runs only for a real change.
        const bool mudou = vazio(lido) != vazio(favorecido) || numero(lido) != numero(favorecido);
        if (mudou && (numero(lido) > 0 || numero(favorecido) > 0) && c.situacaoAprovacao(chave) == "A")
            return erro(
                "Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário desfaça o "
                "processo de aprovação!");
    }
    // 17. an amount to pay: neither empty, nor zero, nor below zero, in cents
    if (vazio(t.valor("VALOR")) || text::compareAmounts(numero(t.valor("VALOR")), 0.0) <= 0)
        return erro("O Valor do título deve ser maior que zero!", "DBEdit7");
    // 18. the minimum due days
    if (c.prazoMinimoVencimento)
        if (std::optional<std::string> m = c.prazoMinimoVencimento())
            return Recusa{TipoCaixa::Informacao, std::move(*m), "DBDateEdit2", ""};
    // Reached only when no step refused; by now the derived fields are filled in on the row.
    return std::nullopt;
}

// Only origin "O" gets true, and its list then leaves "O" out; any other origin gets false and all
// three codes.
BloqueioOrigem bloqueioOrigem(std::string_view origem) {
    if (origem == "O") return {true, {"L", "A"}};
    return {false, {"O", "L", "A"}};
}

// The origin is tested only when the list is shown, and the events only when payment approval is
// in use. They are asked for one at a time, approval first, so a title both approved and endorsed
// gets the approval message.
std::optional<Recusa> verificaExclusao(const Exclusao& e) {
    auto info = [](const char* m) { return Recusa{TipoCaixa::Informacao, m, "", ""}; };
    if (e.listaMostrada && (e.origem == "M" || e.origem == "T" || e.origem == "A" || e.origem == "O"))
        return info(
            "Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, Adiantamentos e Conversão "
            "por suas respectivas Telas!");
    if (e.aprovacaoPagamento) {
        if (e.eventos("A") > 0) return info("Atenção! Não é permitido excluir um título já aprovado!");
        if (e.eventos("V") > 0) return info("Atenção! Não é permitido excluir um título já vistado!");
        if (e.eventos("R") > 0) return info("Atenção! Não é permitido excluir um título reprovado!");
    }
    return std::nullopt;
}

}  // namespace payables::regras
