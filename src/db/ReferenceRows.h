#pragma once

#include <string>
#include <vector>

// Reference rows and corrections that the program itself writes into the catalogues: the upgrade
// ladder runs them on old databases, and a new database gets the same rows. Each function returns
// the statements in the order they are run; values are program constants, written as SQL literals.
namespace azotrix::db::reference {

// Natural-fertilizer catalogue (69 rows of t_list_natural_sprav), one INSERT per row.
std::vector<std::string> naturalCatalogueInserts();
// The six mixed entries of t_list_natural_sprav (2200, 20001 to 20005).
std::vector<std::string> mixedEntryInserts();
// Mineral-fertilizer catalogue (63 rows of t_list_mineral_sprav, ids 1 to 66 without 41, 48, 63).
std::vector<std::string> mineralCatalogueInserts();

// CaO of the older mineral catalogue rows.
std::vector<std::string> mineralCaOUpdates();
// Correction sets of the animal, natural-fertilizer, commune and crop catalogues.
std::vector<std::string> correctionsB1();
std::vector<std::string> correctionsB2();
std::vector<std::string> correctionsE();
std::vector<std::string> communesF();
std::vector<std::string> correctionsG();
std::vector<std::string> flagsH();
std::vector<std::string> cropCorrectionsJ();
std::string cropRowK();
// Kinds of the mixed natural-fertilizer entries 20001 to 20005.
std::vector<std::string> mixedEntryKinds();

// New communes of set F: codes, name and fertilizing period, for a new database.
struct NewCommune {
    int codeWoj;
    int codePow;
    int codeGmina;
    int codeGmina2;
    const char* name;
    const char* dateBeg;
    const char* dateEnd;
};
const std::vector<NewCommune>& newCommunesF();

// The statement that sets t_options.prog_ver.
std::string versionTo(const std::string& version);

} // namespace azotrix::db::reference
