// The boleto-registration field tables: each list's entries in their order and spelling, the
// repeated empty keys, the types, and a build and release that may each run twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payment_modalities/regras/UDeDadosParaJSON.h"

namespace {

using enum TJSONTipoCampo;

// The lists are globals, so the fixture builds them before each test and releases them afterwards,
// and no test depends on what another left behind. The release in TearDown also runs after the
// test that releases the lists itself, so the release has to tolerate any state that a test
// leaves.
class DadosParaJSON : public ::testing::Test {
protected:
    void SetUp() override { CriaListasDeDadosParaJSON(); }
    void TearDown() override { LiberaListasDeDadosParaJSON(); }

    // Searches the entries in order and returns the first match by the service's field name, which
    // is the way to reach boleto fields whose key is empty. The reference points into the list, so
    // it must not be used after the lists are released.
    static const TEntradaDeDadosParaJSON& porApi(const TListaDeDadosParaJSON& l, const std::string& api) {
        for (const auto& e : l)
            if (e.Item->NomeColunaAPI() == api) return e;
        // Throwing makes a misspelt or removed field fail the test with its name, where a
        // reference return leaves no way to report nothing found.
        throw std::runtime_error("no field " + api);
    }
    // The counterpart for lists whose items carry no names of their own, where the key is the sole
    // identification. It does not suit the boleto's empty keys, since they repeat and the first
    // one would be returned.
    static const TEntradaDeDadosParaJSON& porChave(const TListaDeDadosParaJSON& l, const std::string& chave) {
        for (const auto& e : l)
            if (e.Chave == chave) return e;
        throw std::runtime_error("no key " + chave);
    }
};

// Order is part of what is checked, so inserting a field in the middle fails here even if the
// field itself is right.
TEST_F(DadosParaJSON, ListsHoldTheirEntriesInOrder) {
    const struct {
        const char* nome;
        // The global pointers are copied when the test body runs, after SetUp has filled them. A
        // table at namespace scope would be initialised before that.
        const TListaDeDadosParaJSON* lista;
        size_t tamanho;
        const char* primeira;  // key
        const char* ultima;
    } cases[] = {
        {"boleto", ListaCamposBoleto, 59, "LOCAL_PAGAMENTO", "hibrido"},
        {"print type", ListaCamposTipoImpressao, 1, "TIPO_IMPRESSAO_PLUGBOLETO", "TIPO_IMPRESSAO_PLUGBOLETO"},
        {"beneficiary", ListaCamposCedente, 11, "CedenteRazaoSocial", "CedenteEmail"},
        {"account", ListaCamposConta, 10, "ContaCodigoBanco", "ContaImpressaoAtualizada"},
        {"agreement", ListaCamposConvenio, 15, "ConvenioNumero", "ConvenioNossoNumeroBanco"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        ASSERT_NE(c.lista, nullptr);
        // Fatal like the check above it: front() and back() need a list that is not empty, and the
        // fixed indexes further down, up to 57, rely on the boleto list having 59 entries.
        ASSERT_EQ(c.lista->size(), c.tamanho);
        EXPECT_EQ(c.lista->front().Chave, c.primeira);
        EXPECT_EQ(c.lista->back().Chave, c.ultima);
        for (const auto& e : *c.lista) EXPECT_NE(e.Item, nullptr) << e.Chave;
    }
    // The boleto's fields in the service's order, through its 23rd and its 38th.
    const TListaDeDadosParaJSON& b = *ListaCamposBoleto;
    // Indexes count from zero, so b[22] is the 23rd field and b[37] the 38th. The last entry,
    // b[58], is the "hibrido" already checked through back().
    EXPECT_EQ(b[0].Item->NomeColunaAPI(), "TituloLocalPagamento");
    EXPECT_EQ(b[22].Item->NomeColunaAPI(), "TituloValor");
    EXPECT_EQ(b[25].Item->NomeColunaAPI(), "TituloCodDesconto");
    EXPECT_EQ(b[37].Item->NomeColunaAPI(), "titulocodprotesto");  // spelt as the service spells it
    EXPECT_EQ(b[57].Item->NomeColunaAPI(), "TituloTipoCobranca");
    // The agreement's fields in the order of their types.
    std::vector<std::string> convenio;
    // Collects the keys rather than the API names, because the items in this list have empty
    // names. Comparing whole vectors checks content, order and length together.
    for (const auto& e : *ListaCamposConvenio) convenio.push_back(e.Chave);
    EXPECT_EQ(convenio, (std::vector<std::string>{
                            "ConvenioNumero", "ConvenioDescricao", "ConvenioCarteira", "ConvenioEspecie",
                            "ConvenioPadraoCNAB", "ConvenioReiniciarDiariamente", "ConvenioNumeroRemessa",
                            "ConvenioUtilizaVan", "Conta", "ConvenioDensidaDeRemessa", "ConvenioApiId",
                            "ConvenioApiKey", "ConvenioApiSecret", "ConvenioEstacao", "ConvenioNossoNumeroBanco"}));
}

// A boleto entry's key repeats the item's data set column, so fields without a column all get the
// key "". Keys are therefore not unique, and such a field is recognised by its API name, which
// must not be empty.
TEST_F(DadosParaJSON, UnmappedBoletoFieldsShareTheEmptyKeyAndKeepTheirApiName) {
    int vazias = 0;
    for (const auto& e : *ListaCamposBoleto) {
        EXPECT_EQ(e.Chave, e.Item->NomeColunaDataSet());  // the key is the column
        if (e.Chave.empty()) {
            ++vazias;
            EXPECT_FALSE(e.Item->NomeColunaAPI().empty());
        }
    }
    // With 59 entries in the list, 26 without a column leave 33 that are read from one.
    EXPECT_EQ(vazias, 26);
    // The lists of empty items: the key is the service's field name, the item has no names.
    for (const TListaDeDadosParaJSON* l : {ListaCamposCedente, ListaCamposConta, ListaCamposConvenio})
        for (const auto& e : *l) {
            // The reverse of the boleto list: here the key must be filled and both names in the
            // item must be empty.
            EXPECT_FALSE(e.Chave.empty());
            EXPECT_TRUE(e.Item->NomeColunaDataSet().empty()) << e.Chave;
            EXPECT_TRUE(e.Item->NomeColunaAPI().empty()) << e.Chave;
        }
}

TEST_F(DadosParaJSON, FieldsHaveTheirTypes) {
    const struct {
        const char* nome;
        // A reference into the list and not a copy, valid here because the lists are released only
        // after the test body ends.
        const TEntradaDeDadosParaJSON& entrada;
        TJSONTipoCampo tipo;
    } cases[] = {
        {"VALOR", porApi(*ListaCamposBoleto, "TituloValor"), tpMoney},
        {"hibrido", porApi(*ListaCamposBoleto, "hibrido"), tpBoolean},
        {"LOCAL_PAGAMENTO", porApi(*ListaCamposBoleto, "TituloLocalPagamento"), tpString},
        {"DATA_VENCIMENTO", porApi(*ListaCamposBoleto, "TituloDataVencimento"), tpString},
        {"TipoImpressao", porApi(*ListaCamposTipoImpressao, "TipoImpressao"), tpInteger},
        {"ContaValidacaoAtiva", porChave(*ListaCamposConta, "ContaValidacaoAtiva"), tpBoolean},
        {"ContaNumero", porChave(*ListaCamposConta, "ContaNumero"), tpString},
        {"Conta", porChave(*ListaCamposConvenio, "Conta"), tpInteger},
        {"ConvenioDensidaDeRemessa", porChave(*ListaCamposConvenio, "ConvenioDensidaDeRemessa"), tpInteger},
        {"ConvenioUtilizaVan", porChave(*ListaCamposConvenio, "ConvenioUtilizaVan"), tpBoolean},
        {"ConvenioApiSecret", porChave(*ListaCamposConvenio, "ConvenioApiSecret"), tpString},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.entrada.Item->TipoDoCampoJSON(), c.tipo);
    }
    // Pins the enumerator's number as well as its name, so inserting or reordering types ahead of
    // it is noticed.
    EXPECT_EQ(static_cast<int>(tpMoney), 6);
}

// Goes through build, build, release, release and build. The repeated calls must have no effect,
// and a build after a release must give full lists again.
TEST_F(DadosParaJSON, BuildAndReleaseMayEachRunTwice) {
    const TListaDeDadosParaJSON* antes = ListaCamposBoleto;
    CriaListasDeDadosParaJSON();  // built already: the same lists
    // Comparing addresses shows that the second build kept the existing list, so references taken
    // earlier still point into it.
    EXPECT_EQ(ListaCamposBoleto, antes);
    LiberaListasDeDadosParaJSON();
    LiberaListasDeDadosParaJSON();
    // The globals are read again here, after the release. They must be null and not just emptied,
    // and antes may no longer be dereferenced.
    for (const TListaDeDadosParaJSON* l :
         {ListaCamposBoleto, ListaCamposTipoImpressao, ListaCamposCedente, ListaCamposConta, ListaCamposConvenio})
        EXPECT_EQ(l, nullptr);
    CriaListasDeDadosParaJSON();
    // Fifteen and not thirty: the rebuild starts from a new list and does not append to old
    // entries.
    EXPECT_EQ(ListaCamposConvenio->size(), 15u);
}

}  // namespace
