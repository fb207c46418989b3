/*
 * Works out what follows when a field of a payable title is left and returns it as data: columns
 * to write, controls to switch, the focus and the checks still to do. saida chooses by field which
 * columns are read and written, and descontoFixo serves its two exits on the fixed discount.
 * Columns are read through valor and numero, so an absent one behaves like an empty one. The row
 * is never changed here and no state is kept between calls, so the caller must apply the changes
 * before asking about the next field.
 */
#include "titulo_campos_regras.h"

#include <cmath>
#include <string_view>

namespace payables::campos {

namespace {

// The replacement of one code point, 0 when it stays.
char troca(char32_t c) {
    // Each replacement is a single ASCII character, so an accented letter of two bytes shrinks to
    // one.
    switch (c) {
    case U'$':
    case U'@':
    case U'^':
    case U'`':
    case U'~':
    case U'\u00AA':
    case U'\u00B4':
    case U'\u00BA': return '.';
    case U'À':
    case U'Á':
    case U'Â':
    case U'Ã':
    case U'Ä': return 'A';
    case U'È':
    case U'É':
    case U'Ê':
    case U'Ë': return 'E';
    case U'Ì':
    case U'Í':
    case U'Î':
    case U'Ï': return 'I';
    case U'Ò':
    case U'Ó':
    case U'Ô':
    case U'Õ':
    case U'Ö': return 'O';
    case U'Ù':
    case U'Ú':
    case U'Û':
    case U'Ü': return 'U';
    case U'à':
    case U'á':
    case U'â':
    case U'ã':
    case U'ä': return 'a';
    case U'è':
    case U'é':
    case U'ê':
    case U'ë': return 'e';
    case U'ì':
    case U'í':
    case U'î':
    case U'ï': return 'i';
    case U'ò':
    case U'ó':
    case U'ô':
    case U'õ':
    case U'ö': return 'o';
    case U'ù':
    case U'ú':
    case U'û':
    case U'ü': return 'u';
    default: return 0;
    }
}

// The length of the UTF-8 sequence starting with this byte (1 for a byte that starts none, so
// that text that is no UTF-8 passes through byte by byte).
std::size_t comprimento(unsigned char b) {
    // The lead byte gives the length: F0 to F7 is four bytes, E0 to EF three, C2 to DF two.
    // Continuation bytes, C0, C1 and F8 upwards start no sequence and count as one.
    if (b >= 0xF0 && b < 0xF8) return 4;
    if (b >= 0xE0) return b < 0xF0 ? 3 : 1;
    if (b >= 0xC2) return 2;
    return 1;
}

// Joins the payload bits of one sequence, whose length selects the masks. "É" is C3 89: 3 shifted
// by 6, plus 9, gives C9. The text must not be empty, since the first byte is always read.
char32_t codigo(std::string_view s) {
    // The step through unsigned char matters where char is signed: a byte above 7F would otherwise
    // be widened as a negative number.
    const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
    switch (s.size()) {
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    default: return b(0);
    }
}

text::Variant valor(const Linha& l, const char* coluna) {
    const auto i = l.find(coluna);
    return i == l.end() ? text::Variant() : i->second;
}

double numero(const Linha& l, const char* coluna) {
    const text::Variant v = valor(l, coluna);
    return v.isNull() ? 0 : v.toDouble();
}

bool vazio(const text::Variant& v) { return v.isNull() || v.toString().empty(); }

std::optional<double> dia(const text::Variant& v) {
    // An empty date must be caught before the conversion; the callers then treat it as nothing to
    // compare.
    if (vazio(v)) return std::nullopt;
    return std::floor(v.toDateTime().days);
}

// The discount excludes the daily discount; without a discount there is no discount date.
void descontoFixo(Saida& s, const Linha& l, bool comCombo) {
    if (numero(l, "DESCONTO") != 0) {
        s.dataDescontoHabilitada = true;
        // Leaving the discount sends the focus on to its kind; leaving the kind sends it to the
        // date.
        if (comCombo) {
            s.tipoDescontoHabilitado = true;
            s.foco = "DBComboBox1";
        } else {
            s.foco = "DBDateEdit4";
        }
        // Written only when there is something to clear, so an unaffected row gets no change.
        if (numero(l, "DESCONTO_DIARIO") != 0) s.alteracoes.push_back({"DESCONTO_DIARIO", 0.0});
    } else {
        s.dataDescontoHabilitada = false;
        if (comCombo) s.tipoDescontoHabilitado = false;
        if (!vazio(valor(l, "DATA_DESCONTO"))) s.alteracoes.push_back({"DATA_DESCONTO", text::Variant()});
        s.foco = "DBEdit16";
    }
}

}  // namespace

std::string numeroTitulo(const std::string& digitado) {
    std::string r;
    // The result is never longer than the input, so one allocation is enough.
    r.reserve(digitado.size());
    for (std::size_t i = 0; i < digitado.size();) {
        std::size_t n = comprimento(static_cast<unsigned char>(digitado[i]));
        // A sequence cut off by the end of the text is taken as one byte, which keeps the view
        // inside the string.
        if (i + n > digitado.size()) n = 1;
        const std::string_view seq(digitado.data() + i, n);
        // For example, "Nº 12" becomes "N. 12".
        if (const char c = troca(codigo(seq))) r += c;
        else r.append(seq);
        i += n;
    }
    return r;
}

Saida saida(Campo campo, const Linha& l, bool editando) {
    Saida s;
    switch (campo) {
    case Campo::MultaPerc:
        // A rate of 2 on a value of 1380 gives a fine of 27.60. Without a rate the fine already in
        // the row stays.
        if (editando && numero(l, "JUROS_MULTA") > 0)
            s.alteracoes.push_back({"MULTA", numero(l, "JUROS_MULTA") * numero(l, "VALOR") / 100});
        s.recalcula = true;
        break;
    case Campo::MoraPerc: {
        if (!editando) break;
        double mora = numero(l, "MORA_DIARIA");
        if (numero(l, "JUROS_MORA") > 0) {
            // The new amount is kept in mora because the row still holds the old one, and the test
            // below must see the new. A rate of 0.1 on 1380 gives 1.38 a day.
            mora = numero(l, "JUROS_MORA") * numero(l, "VALOR") / 100;
            s.alteracoes.push_back({"MORA_DIARIA", mora});
        }
        if (mora != 0 && numero(l, "VALOR_JUROS") != 0) s.alteracoes.push_back({"VALOR_JUROS", 0.0});
        s.recalcula = true;
        break;
    }
    case Campo::ValorJuros:
        if (!editando) break;
        if (numero(l, "VALOR_JUROS") != 0 && numero(l, "MORA_DIARIA") != 0) {
            s.alteracoes.push_back({"MORA_DIARIA", 0.0});
            // The rate goes too; if it stayed, the next exit from MoraPerc would compute the daily
            // amount again and clear this interest.
            s.alteracoes.push_back({"JUROS_MORA", 0.0});
        }
        s.recalcula = true;
        break;
    case Campo::MoraDiaria: s.recalcula = true; break;
    case Campo::DescontoDiario:
        if (!editando) break;
        // The discount field left last wins: a daily discount removes the fixed one together with
        // its date.
        if (numero(l, "DESCONTO_DIARIO") > 0 && numero(l, "DESCONTO") > 0) {
            s.alteracoes.push_back({"DESCONTO", 0.0});
            s.alteracoes.push_back({"DATA_DESCONTO", text::Variant()});
        }
        s.recalcula = true;
        break;
    case Campo::Desconto:
        if (!editando) break;
        descontoFixo(s, l, true);
        s.recalcula = true;
        break;
    case Campo::TipoDesconto:
        if (!editando) break;
        descontoFixo(s, l, false);
        s.recalcula = true;
        break;
    // These two act even when the row isn't being edited, since they write no column.
    case Campo::Multa:
    case Campo::DataDesconto:
        s.verificaDataDesconto = true;
        s.recalcula = true;
        break;
    }
    return s;
}

bool descontoDepoisDoVencimento(const text::Variant& vencimento, const text::Variant& dataDesconto) {
    const std::optional<double> v = dia(vencimento), d = dia(dataDesconto);
    // The same day is accepted, and a missing date never counts as later.
    return v && d && *v < *d;
}

ValorNovo valorNovoTitulo(double valor, const text::Variant& indice, double r) {
    ValorNovo n;
    // The code 1 is taken for the national currency here.
    const bool indiceUm = !vazio(indice) && indice.toDouble() == 1;
    // With a value of 100 and a rate of 5, currency 1 gives a total of 500 and a title amount of
    // 100; another or an empty currency gives 100 and 500. The updated amount is 500 and the open
    // amount 100 in both cases.
    n.valorTotal = indiceUm ? valor * r : valor;
    n.valorTitulo = indiceUm ? valor : valor * r;
    n.valorAtualizado = valor * r;
    n.valorAberto = valor;
    return n;
}

SaidaFornecedor saidaFornecedor(const std::optional<Fornecedor>& f) {
    SaidaFornecedor s;
    if (!f) {
        s.alteracoes.push_back({"RAZAO_SOCIAL_FORNECEDOR", text::Variant()});
        return s;
    }
    s.alteracoes = {
        {"RAZAO_SOCIAL_FORNECEDOR", f->nome}, {"CGC_FORNECEDOR", f->cgc}, {"TIPO_PESSOA_FORNECEDOR", f->tipoPessoa}};
    // An inactive entity is reported before a block, so a supplier with both gets only the first
    // refusal.
    if (!f->entidadeAtiva) s.recusa = Recusa::EntidadeInativa;
    else if (f->situacao == "B") s.recusa = Recusa::Bloqueado;
    return s;
}

std::optional<LocalCobranca> localCobranca(const std::string& origem, bool configurado, bool inserindo,
                                           const text::Variant& localAtual) {
    if (origem != "M") return std::nullopt;
    LocalCobranca l;
    l.bloqueia = configurado;
    // While editing, a local company already chosen is kept; only an empty one or 0 is filled.
    l.preenche = configurado && (inserindo || vazio(localAtual) || localAtual.toDouble() == 0);
    return l;
}

bool todasEmpresas(const text::Variant& empresa) { return vazio(empresa) || empresa.toDouble() == 0; }

bool verificaContrato(const std::string& origem, const std::string& contrato) {
    // A contract of nothing but blanks counts as not typed.
    return origem == "T" && contrato.find_first_not_of(' ') != std::string::npos;
}

}  // namespace payables::campos
