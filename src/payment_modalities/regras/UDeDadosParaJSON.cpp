/*
 * Turns constant tables into five heap-allocated field lists, reached through global pointers, and
 * frees them again. A null pointer means that a list is not built, and both directions rely on it:
 * building skips a list that exists, freeing skips one that does not. The tables come in two
 * shapes, and the overloads of `cria` choose by shape how a row becomes a key and an item. Nothing
 * here locks the pointers, so building and freeing must not overlap with each other or with a
 * reader.
 */
#include "UDeDadosParaJSON.h"

// These raw pointers own their lists. Code that keeps a pointer to an entry or its item is left
// dangling once the lists are freed.
TListaDeDadosParaJSON* ListaCamposBoleto = nullptr;
TListaDeDadosParaJSON* ListaCamposTipoImpressao = nullptr;
TListaDeDadosParaJSON* ListaCamposCedente = nullptr;
TListaDeDadosParaJSON* ListaCamposConta = nullptr;
TListaDeDadosParaJSON* ListaCamposConvenio = nullptr;

TDeDadosParaJSON::TDeDadosParaJSON(std::string ANomeColunaDataSet, std::string ANomeColunaAPI,
                                   TJSONTipoCampo ATipoDoCampoJSon)
    : FNomeColunaDataSet(std::move(ANomeColunaDataSet)),
      FNomeColunaAPI(std::move(ANomeColunaAPI)),
      FTipoDoCampoJSON(ATipoDoCampoJSon) {}

namespace {

using enum TJSONTipoCampo;

// A row without a type is written as a string, so only the exceptions name one.
struct Campo {
    const char* coluna;  // also the key; empty when no column supplies the field
    const char* api;
    TJSONTipoCampo tipo = tpString;
};

// Rows keep this order in the list. The empty key occurs many times, so a search by key finds at
// best the first of those rows; the service's name in `api` tells them apart. Only VALOR (money)
// and hibrido (boolean) are not strings: the dates are typed as strings too.
constexpr Campo kBoleto[] = {
    {"LOCAL_PAGAMENTO", "TituloLocalPagamento"},
    {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero"},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV"},
    {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero"},
    {"CODIGO_BANCO", "CedenteContaCodigoBanco"},
    {"CNPJ_CLIENTE", "SacadoCPFCNPJ"},
    {"EMAIL_FINANCEIRO", "SacadoEmail"},
    {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero"},
    {"BAIRRO", "SacadoEnderecoBairro"},
    {"CEP", "SacadoEnderecoCep"},
    {"CIDADE", "SacadoEnderecoCidade"},
    {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento"},
    {"ENDERECO", "SacadoEnderecoLogradouro"},
    {"SacadoEnderecoPais", "SacadoEnderecoPais"},
    {"UF", "SacadoEnderecoUf"},
    {"NOME_CLIENTE", "SacadoNome"},
    {"SacadoTelefone", "SacadoTelefone"},
    {"SacadoCelular", "SacadoCelular"},
    {"DATA_EMISSAO", "TituloDataEmissao"},
    {"DATA_VENCIMENTO", "TituloDataVencimento"},
    {"NUMERO_TITULO_BANCO", "TituloNossoNumero"},
    {"NUMERO_TITULO", "TituloNumeroDocumento"},
    {"VALOR", "TituloValor", tpMoney},
    {"ACEITE_COBRANCA", "TituloAceite"},
    {"TituloDocEspecie", "TituloDocEspecie"},
    {"", "TituloCodDesconto"},
    {"DATA_DESCONTO", "TituloDataDesconto"},
    {"DESCONTO", "TituloValorDescontoTaxa"},
    {"", "TituloCodDesconto2"},
    {"", "TituloDataDesconto2"},
    {"", "TituloValorDescontoTaxa2"},
    {"", "TituloCodigoJuros"},
    {"", "TituloDataJuros"},
    {"", "TituloValorJuros"},
    {"TituloCodigoMulta", "TituloCodigoMulta"},
    {"TituloDataMulta", "TituloDataMulta"},
    {"MULTA", "TituloValorMultaTaxa"},
    {"CODIGO_PROTESTO", "titulocodprotesto"},
    {"DIAS_PROTESTO", "TituloPrazoProtesto"},
    {"", "TituloCodBaixaDevolucao"},
    {"", "TituloPrazoBaixa"},
    {"", "TituloSacadorAvalista"},
    {"", "TituloSacadorAvalistaEndereco"},
    {"", "TituloSacadorAvalistaCidade"},
    {"", "TituloSacadorAvalistaCEP"},
    {"", "TituloSacadorAvalistaUF"},
    {"", "TituloInscricaoSacadorAvalista"},
    {"", "TituloEmissaoBoleto"},
    {"", "TituloCategoria"},
    {"", "TituloPostagemBoleto"},
    {"", "TituloCodEmissaoBloqueto"},
    {"", "TituloOutrosAcrescimos"},
    {"", "TituloInformacoesAdicionais"},
    {"", "TituloInstrucoes"},
    {"", "TituloParcela"},
    {"", "TituloVariacaoCarteira"},
    {"", "TituloCodigoReferencia"},
    {"", "TituloTipoCobranca"},
    {"hibrido", "hibrido", tpBoolean},
};

constexpr Campo kTipoImpressao[] = {{"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger}};

// The lists whose items are empty: the key is the service's field name.
struct Chave {
    // Goes into the entry's key only; the item built from it has both its names empty and carries
    // just the type.
    const char* nome;
    TJSONTipoCampo tipo = tpString;
};

constexpr Chave kCedente[] = {
    {"CedenteRazaoSocial"},        {"CedenteNomeFantasia"},   {"CedenteCPFCNPJ"},
    {"CedenteEnderecoLogradouro"}, {"CedenteEnderecoNumero"}, {"CedenteEnderecoComplemento"},
    {"CedenteEnderecoBairro"},     {"CedenteEnderecoCEP"},    {"CedenteEnderecoCidadeIBGE"},
    {"CedenteTelefone"},           {"CedenteEmail"},
};

constexpr Chave kConta[] = {
    {"ContaCodigoBanco"},
    {"ContaAgencia"},
    {"ContaAgenciaDV"},
    {"ContaNumero"},
    {"ContaNumeroDV"},
    {"ContaTipo"},
    {"ContaCodigoBeneficiario"},
    {"ContaCodigoEmpresa"},
    {"ContaValidacaoAtiva", tpBoolean},
    {"ContaImpressaoAtualizada", tpBoolean},
};

// Conta and ConvenioDensidaDeRemessa are integers and the three flags booleans; the remaining rows
// fall back to string.
constexpr Chave kConvenio[] = {
    {"ConvenioNumero"},
    {"ConvenioDescricao"},
    {"ConvenioCarteira"},
    {"ConvenioEspecie"},
    {"ConvenioPadraoCNAB"},
    {"ConvenioReiniciarDiariamente", tpBoolean},
    {"ConvenioNumeroRemessa"},
    {"ConvenioUtilizaVan", tpBoolean},
    {"Conta", tpInteger},
    {"ConvenioDensidaDeRemessa", tpInteger},
    {"ConvenioApiId"},
    {"ConvenioApiKey"},
    {"ConvenioApiSecret"},
    {"ConvenioEstacao"},
    {"ConvenioNossoNumeroBanco", tpBoolean},
};

template <std::size_t N>
void cria(TListaDeDadosParaJSON*& lista, const Campo (&campos)[N]) {
    // Leaving a built list alone makes a repeated call harmless: no list leaks and pointers into
    // it stay valid.
    if (lista) return;
    // The list stays in a unique_ptr until it is complete. If an allocation throws halfway, the
    // partial list is freed and the global is still null, so a later call can build it.
    auto nova = std::make_unique<TListaDeDadosParaJSON>();
    nova->reserve(N);
    // The column name is used twice, as key and as the item's column. The VALOR row gives key
    // "VALOR" and an item with column "VALOR", service field "TituloValor" and type tpMoney.
    for (const Campo& c : campos)
        nova->push_back({c.coluna, std::make_unique<TDeDadosParaJSON>(c.coluna, c.api, c.tipo)});
    lista = nova.release();
}

template <std::size_t N>
void cria(TListaDeDadosParaJSON*& lista, const Chave (&chaves)[N]) {
    if (lista) return;
    auto nova = std::make_unique<TListaDeDadosParaJSON>();
    nova->reserve(N);
    // ContaValidacaoAtiva gives an entry with that key and an item with "", "" and tpBoolean, so a
    // reader of these lists must take the field name from the key, not from NomeColunaAPI.
    for (const Chave& c : chaves) nova->push_back({c.nome, std::make_unique<TDeDadosParaJSON>("", "", c.tipo)});
    lista = nova.release();
}

}  // namespace

// Each list is built independently. If one fails, those before it stay in place, and calling again
// builds only the missing ones.
void CriaListasDeDadosParaJSON() {
    cria(ListaCamposBoleto, kBoleto);
    cria(ListaCamposTipoImpressao, kTipoImpressao);
    cria(ListaCamposCedente, kCedente);
    cria(ListaCamposConta, kConta);
    cria(ListaCamposConvenio, kConvenio);
}

void LiberaListaDeDadosParaJSON(TListaDeDadosParaJSON*& lista) {
    if (!lista) return;
    // Items go before the list that holds them; the entries remain, with null items, until the
    // delete.
    for (TEntradaDeDadosParaJSON& e : *lista) e.Item.reset();
    delete lista;
    // The parameter is a reference, so this clears the caller's own pointer. That is what turns a
    // second release into a no-op and lets the lists be built again.
    lista = nullptr;
}

void LiberaListasDeDadosParaJSON() {
    LiberaListaDeDadosParaJSON(ListaCamposBoleto);
    LiberaListaDeDadosParaJSON(ListaCamposTipoImpressao);
    LiberaListaDeDadosParaJSON(ListaCamposCedente);
    LiberaListaDeDadosParaJSON(ListaCamposConta);
    LiberaListaDeDadosParaJSON(ListaCamposConvenio);
}
