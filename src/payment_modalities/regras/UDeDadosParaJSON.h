#pragma once
// The field lists of the messages of a boleto-registration service: for each field of the
// service, the dataset column that supplies its value and the JSON type it is written in. Built
// by the library's load and freed by its unload; nothing changes them in between. Each list is
// an ordered sequence whose keys may repeat (many boleto fields have no column), never a map.
//
// The service's credentials (ConvenioApiId, ConvenioApiKey, ConvenioApiSecret) are field names
// only: no value of theirs is built in, logged or stored here.
#include <memory>
#include <string>
#include <vector>

enum class TJSONTipoCampo {
    tpString = 0,
    tpNumeric = 1,
    tpInteger = 2,
    tpBoolean = 3,
    tpDate = 4,
    tpDateTime = 5,
    tpMoney = 6
};

class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(std::string ANomeColunaDataSet, std::string ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon);

    // Empty when the field is not filled from a column.
    const std::string& NomeColunaDataSet() const { return FNomeColunaDataSet; }
    void SetNomeColunaDataSet(std::string valor) { FNomeColunaDataSet = std::move(valor); }
    const std::string& NomeColunaAPI() const { return FNomeColunaAPI; }
    void SetNomeColunaAPI(std::string valor) { FNomeColunaAPI = std::move(valor); }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void SetTipoDoCampoJSON(TJSONTipoCampo valor) { FTipoDoCampoJSON = valor; }

private:
    std::string FNomeColunaDataSet;
    std::string FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

// One entry: its key and the item the list owns.
struct TEntradaDeDadosParaJSON {
    std::string Chave;
    std::unique_ptr<TDeDadosParaJSON> Item;
};
using TListaDeDadosParaJSON = std::vector<TEntradaDeDadosParaJSON>;

// Null before the load and after the unload.
extern TListaDeDadosParaJSON* ListaCamposBoleto;
extern TListaDeDadosParaJSON* ListaCamposTipoImpressao;
extern TListaDeDadosParaJSON* ListaCamposCedente;
extern TListaDeDadosParaJSON* ListaCamposConta;
extern TListaDeDadosParaJSON* ListaCamposConvenio;

// Builds the five lists (lists already built are left as they are).
void CriaListasDeDadosParaJSON();
// Frees the items of a list, then the list, and clears the reference; a cleared one is skipped.
void LiberaListaDeDadosParaJSON(TListaDeDadosParaJSON*& lista);
// Frees the five lists; a second call, or one without a build, frees nothing.
void LiberaListasDeDadosParaJSON();
