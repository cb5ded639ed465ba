#pragma once

// Field tables of the JSON bank-slip interface: which dataset column goes to
// which JSON key, written as which kind of JSON value.

#include <memory>
#include <string>
#include <utility>
#include <vector>

enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

// One mapping from a dataset column to a JSON key.
class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(std::string nomeColunaDataSet, TJSONTipoCampo tipoDoCampoJSON, std::string nomeColunaAPI)
        : NomeColunaDataSet(std::move(nomeColunaDataSet)), TipoDoCampoJSON(tipoDoCampoJSON),
          NomeColunaAPI(std::move(nomeColunaAPI))
    {
    }

    std::string NomeColunaDataSet;
    TJSONTipoCampo TipoDoCampoJSON;
    std::string NomeColunaAPI;
};

// A list of mappings in order, each under a key; keys may repeat (several
// mappings have no column and share the empty key). The list owns its
// mappings.
class TListaCamposJSON {
public:
    struct Entry {
        std::string key;
        std::unique_ptr<TDeDadosParaJSON> mapping;
    };

    void add(std::string key, std::unique_ptr<TDeDadosParaJSON> mapping);
    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    // The first mapping under the key, or nullptr.
    const TDeDadosParaJSON* find(const std::string& key) const;

private:
    std::vector<Entry> entries_;
};

// The five lists of the bank-slip interface, built together.
struct CamposBoletoJSON {
    TListaCamposJSON titulo;    // the bank slip itself
    TListaCamposJSON impressao; // print settings
    TListaCamposJSON cedente;   // the payee
    TListaCamposJSON conta;     // the payee's account
    TListaCamposJSON convenio;  // the collection agreement
};

std::unique_ptr<CamposBoletoJSON> criaCamposBoletoJSON();
