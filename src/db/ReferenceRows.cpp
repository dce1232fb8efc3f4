/*
 * Builds SQL statement texts that fill and correct reference tables: catalogue inserts from static
 * row arrays, batches of updates aimed at rows by id, commune inserts and one crop insert. Every
 * value, numbers included, is written as a quoted text literal through literal(), and every update
 * built by set() is either 'where id = N' or 'where id in (...)'. The functions only return
 * statements, and the caller runs them in the order of the returned vectors. An update by id
 * changes only rows that already exist, so the updates depend on the inserts having run first.
 */
#include "db/ReferenceRows.h"

#include <initializer_list>

namespace azotrix::db::reference {
namespace {

// One natural-fertilizer catalogue row. Every field except id is text that naturalCatalogueInserts
// writes as a quoted literal into the column at the same position of its insert. N, El_1 to El_3
// and id_group_animals are not stored here but written as constants.
struct NaturalRow {
    int id;
    const char* name;
    const char* p;
    const char* k2o;
    const char* mgo;
    const char* ca;
    const char* idNaturalFert;
    const char* idGroupObPrzed;
    const char* idTerm;
    const char* idType;
};

// One mineral-fertilizer catalogue row. Its text fields go, in order, to the columns N, P2O5, K20,
// Mg and CaO of mineralCatalogueInserts.
struct MineralRow {
    int id;
    const char* name;
    const char* n;
    const char* p2o5;
    const char* k20;
    const char* mg;
    const char* cao;
};

// Natural-fertilizer catalogue rows: id, name, P, K2O, MgO, Ca, id_natural_fert, id_group_ob_przed, id_term, id_type.
const NaturalRow kNaturalCatalogue[] = {
    {12001, "Obornik z obory płytkiej (Bydło mleczne)", "2.8", "6.5", "1.5", "4.3", "12", "2", "2", "1"},
    {13001, "Gnojówka z obory płytkiej (Bydło mleczne)", "0.3", "8.0", "0.4", "0.6", "13", "5", "2", "2"},
    {14001, "Gnojowica z obory bezściółkowej (Bydło mleczne)", "2.0", "3.7", "0.8", "2.6", "14", "4", "2", "2"},
    {14002, "Gnojowica z obory bezściółkowej (Bydło mięsne)", "2.0", "3.7", "0.8", "2.6", "14", "4", "2", "2"},
    {140019, "Gnojowica z obory bezściółkowej (Drób nieśny)", "5.0", "5.0", "0.7", "2.6", "14", "4", "8", "2"},
    {140014, "Gnojowica z obory bezściółkowej (Jenoty)", "2.0", "5.0", "0.7", "1.8", "14", "4", "8", "2"},
    {140017, "Gnojowica z obory bezściółkowej (Króliki)", "3.0", "5.5", "0.9", "1.8", "14", "4", "8", "2"},
    {140013, "Gnojowica z obory bezściółkowej (Lisy)", "2.0", "5.0", "0.7", "1.8", "14", "4", "8", "2"},
    {140015, "Gnojowica z obory bezściółkowej (Norki)", "2.0", "5.0", "0.7", "1.8", "14", "4", "8", "2"},
    {140016, "Gnojowica z obory bezściółkowej (Nutrie)", "2.0", "5.0", "0.7", "1.9", "14", "4", "8", "2"},
    {140018, "Gnojowica z obory bezściółkowej (Szynszyle)", "3.0", "6.5", "0.9", "1.9", "14", "4", "8", "2"},
    {140012, "Gnojowica z obory bezściółkowej (Tchórze)", "2.0", "5.0", "0.7", "1.8", "14", "4", "7", "2"},
    {14003, "Gnojowica z obory bezściółkowej (Świnie)", "2.0", "3.7", "0.8", "2.5", "14", "4", "3", "2"},
    {13002, "Gnojówka z obory płytkiej (Bydło mięsne)", "0.3", "8.0", "0.4", "0.6", "13", "5", "2", "2"},
    {13004, "Gnojówka z obory płytkiej (Konie ras dużych/Konie pozostałe)", "0.3", "9.0", "0.7", "0.7", "13", "5", "7", "2"},
    {13005, "Gnojówka z obory płytkiej (Konie ras małych (m.in. hucuł, konik polski))", "0.3", "9.0", "0.7", "0.7", "13", "5", "7", "2"},
    {130017, "Gnojówka z obory płytkiej (Króliki)", "3.0", "5.0", "0.7", "1.8", "13", "5", "7", "2"},
    {130016, "Gnojówka z obory płytkiej (Nutrie)", "2.0", "5.0", "0.7", "1.8", "13", "5", "7", "2"},
    {13003, "Gnojówka z obory płytkiej (Świnie)", "0.4", "4.1", "0.3", "0.8", "13", "5", "3", "2"},
    {110032, "Obornik z obory głębokiej (Alpaki)", "2.9", "9.0", "1.6", "4.3", "11", "3", "7", "1"},
    {110011, "Obornik z obory głębokiej (Bawół domowy)", "2.9", "9.0", "1.6", "4.3", "11", "3", "7", "1"},
    {11002, "Obornik z obory głębokiej (Bydło mięsne)", "2.8", "6.5", "1.5", "4.3", "11", "3", "2", "1"},
    {11001, "Obornik z obory głębokiej (Bydło mleczne)", "2.8", "6.5", "1.5", "4.3", "11", "3", "2", "1"},
    {110019, "Obornik z obory głębokiej (Drób nieśny)", "12.0", "12.0", "9.0", "25.0", "11", "3", "5", "1"},
    {110021, "Obornik z obory głębokiej (Gołębie (mięsne))", "8.0", "8.0", "6.0", "8.5", "11", "3", "6", "1"},
    {11007, "Obornik z obory głębokiej (Jelenie Sika i Daniele)", "3.0", "7.0", "1.6", "4.3", "11", "3", "7", "1"},
    {11008, "Obornik z obory głębokiej (Jelenie szlachetne)", "3.0", "7.0", "1.6", "4.3", "11", "3", "7", "1"},
    {11004, "Obornik z obory głębokiej (Konie ras dużych/Konie pozostałe)", "2.9", "9.0", "1.6", "4.3", "11", "3", "7", "1"},
    {11005, "Obornik z obory głębokiej (Konie ras małych (m.in. hucuł, konik polski))", "2.9", "9.0", "1.6", "4.3", "11", "3", "7", "1"},
    {110028, "Obornik z obory głębokiej (Kozy)", "0.3", "7.0", "1.5", "4.3", "11", "3", "7", "1"},
    {110031, "Obornik z obory głębokiej (Lamy)", "2.9", "9.0", "1.6", "4.3", "11", "3", "7", "1"},
    {11009, "Obornik z obory głębokiej (Muł)", "2.9", "9.0", "1.6", "4.3", "11", "3", "7", "1"},
    {110010, "Obornik z obory głębokiej (Osioł)", "2.9", "9.0", "1.6", "4.3", "11", "3", "7", "1"},
    {11006, "Obornik z obory głębokiej (Owce)", "3.8", "11.9", "1.9", "5.8", "11", "3", "7", "1"},
    {110020, "Obornik z obory głębokiej (Strusie)", "8.0", "9.0", "6.0", "7.0", "11", "3", "6", "1"},
    {110018, "Obornik z obory głębokiej (Szynszyle)", "2.5", "7.0", "1.6", "4.0", "11", "3", "7", "1"},
    {11003, "Obornik z obory głębokiej (Świnie)", "4.4", "6.8", "1.8", "4.4", "11", "3", "3", "1"},
    {12002, "Obornik z obory płytkiej (Bydło mięsne)", "2.8", "6.5", "1.5", "4.3", "12", "2", "2", "1"},
    {12004, "Obornik z obory płytkiej (Konie ras dużych/Konie pozostałe)", "2.9", "9.0", "1.6", "4.3", "12", "2", "7", "1"},
    {12005, "Obornik z obory płytkiej (Konie ras małych (m.in. hucuł, konik polski))", "2.9", "9.0", "1.6", "4.3", "12", "2", "7", "1"},
    {120017, "Obornik z obory płytkiej (Króliki)", "2.5", "7.0", "1.6", "4.0", "12", "2", "7", "1"},
    {120016, "Obornik z obory płytkiej (Nutrie)", "2.5", "7.0", "1.6", "4.0", "12", "2", "7", "1"},
    {12003, "Obornik z obory płytkiej (Świnie)", "4.4", "6.8", "1.8", "4.4", "12", "2", "3", "1"},
    {22002, "Obornik z sytemu otwartego (Bydło mięsne)", "2.8", "6.5", "1.5", "4.3", "11", "3", "2", "1"},
    {22001, "Obornik z sytemu otwartego (Bydło mleczne)", "2.8", "6.5", "1.5", "4.3", "11", "3", "2", "1"},
    {220019, "Obornik z sytemu otwartego (Drób nieśny)", "8.0", "8.0", "6.0", "8.5", "11", "3", "6", "1"},
    {110029, "Obornik z obory głębokiej (Drób rzeźny)", "8.0", "10.0", "7.0", "13.5", "11", "3", "5", "1"},
    {150029, "Pomiot (Drób rzeźny)", "15.0", "12.0", "9.0", "28.0", "15", "1", "5", "1"},
    {220021, "Obornik z sytemu otwartego (Gołębie (mięsne))", "8.0", "8.0", "6.0", "8.5", "11", "3", "6", "1"},
    {22007, "Obornik z sytemu otwartego (Jelenie Sika i Daniele)", "3.0", "7.0", "1.6", "4.3", "11", "3", "7", "1"},
    {22008, "Obornik z sytemu otwartego (Jelenie szlachetne)", "3.0", "7.0", "1.6", "4.3", "11", "3", "7", "1"},
    {22004, "Obornik z sytemu otwartego (Konie ras dużych/Konie pozostałe)", "2.9", "9.0", "1.6", "4.3", "11", "3", "7", "1"},
    {22005, "Obornik z sytemu otwartego (Konie ras małych (m.in. hucuł, konik polski))", "2.9", "9.0", "1.6", "4.3", "11", "3", "7", "1"},
    {220028, "Obornik z sytemu otwartego (Kozy)", "0.3", "7.0", "1.5", "4.3", "11", "3", "7", "1"},
    {220017, "Obornik z sytemu otwartego (Króliki)", "2.5", "7.0", "1.6", "4.0", "11", "3", "7", "1"},
    {220016, "Obornik z sytemu otwartego (Nutrie)", "2.5", "7.0", "1.6", "4.0", "11", "3", "7", "1"},
    {22006, "Obornik z sytemu otwartego (Owce)", "3.8", "11.9", "1.9", "5.8", "11", "3", "7", "1"},
    {220020, "Obornik z sytemu otwartego (Strusie)", "8.0", "9.0", "6.0", "7.0", "11", "3", "6", "1"},
    {22003, "Obornik z sytemu otwartego (Świnie)", "4.4", "6.8", "1.8", "4.4", "11", "3", "3", "1"},
    {150014, "Odchody (Jenoty)", "4.0", "9.0", "1.6", "5.0", "16", "1", "9", "1"},
    {150017, "Odchody (Króliki)", "3.0", "7.0", "1.6", "4.0", "16", "1", "7", "1"},
    {150013, "Odchody (Lisy)", "4.0", "9.0", "1.6", "5.0", "16", "1", "9", "1"},
    {150015, "Odchody (Norki)", "4.0", "9.0", "1.6", "4.0", "16", "1", "9", "1"},
    {150016, "Odchody (Nutrie)", "3.0", "7.0", "1.6", "4.0", "16", "1", "7", "1"},
    {150018, "Odchody (Szynszyle)", "3.0", "7.0", "1.6", "4.0", "16", "1", "7", "1"},
    {150012, "Odchody (Tchórze)", "4.0", "9.0", "1.6", "5.0", "16", "1", "7", "1"},
    {150019, "Pomiot (Drób nieśny)", "15.0", "12.0", "9.0", "28.0", "15", "1", "5", "1"},
    {40002, "Przyoranie słomy", "0.0", "0.0", "0.0", "0.0", "0", "0", "0", "0"},
    {40001, "Wymieszanie nawozu z glebą", "0.0", "0.0", "0.0", "0.0", "0", "0", "0", "0"},
};

// Mineral-fertilizer catalogue rows (per 100 kg): id, Name, N, P2O5, K20, Mg, CaO.
const MineralRow kMineralCatalogue[] = {
    {1, "Woda amoniakalna", "20.5", "0.0", "0.0", "0.0", "0.0"},
    {2, "Saletra amonowa 34", "34.0", "0.0", "0.0", "0.0", "0.0"},
    {3, "Saletrzak", "27.0", "0.0", "0.0", "4.0", "2.0"},
    {4, "Mocznik 46", "46.0", "0.0", "0.0", "0.0", "0.0"},
    {5, "Azofoska", "13.3", "6.4", "19.1", "0.0", "0.0"},
    {6, "Fosforan Amonowy 12", "12.0", "52.0", "0.0", "0.0", "0.0"},
    {7, "Fosforan Amonowy 18", "18.0", "46.0", "0.0", "0.0", "0.0"},
    {8, "Siarczan Amonowy 22,3", "22.3", "0.0", "0.0", "0.0", "0.0"},
    {9, "Siarczan Amonowy 22,5", "22.5", "0.0", "0.0", "0.0", "0.0"},
    {10, "RSM 30", "30.0", "0.0", "0.0", "0.0", "0.0"},
    {11, "Polifoska NPK 6-20-30", "6.0", "20.0", "30.0", "0.0", "0.0"},
    {12, "Polifoska NPKS 8-24-24-4", "8.0", "24.0", "24.0", "0.0", "0.0"},
    {13, "Polifoska NPKMgS 4-12-32-2-4", "4.0", "12.0", "32.0", "2.0", "0.0"},
    {14, "Polifoska NPKS 12-12-12-11", "12.0", "12.0", "12.0", "0.0", "0.0"},
    {15, "Polifoska NPK 13-13-21", "13.0", "13.0", "21.0", "0.0", "0.0"},
    {16, "Polifoska NPKMg 15-15-15-2", "15.0", "15.0", "15.0", "2.0", "0.0"},
    {17, "Polifoska NPKNaSB 8-11-24-3-7-0,3", "8.0", "11.0", "24.0", "0.0", "0.0"},
    {18, "Polimag 311 NPKMgS 11-8-16-5-10", "11.0", "8.0", "16.0", "5.0", "0.0"},
    {19, "Polimag 405 NPKMgS 5-10-20-6-4", "5.0", "10.0", "20.0", "6.0", "0.0"},
    {20, "Polimag 305 NPKMgS 5-16-24-8-3", "5.0", "16.0", "24.0", "8.0", "0.0"},
    {21, "Polimag S 5101 NPKMgS 10-18-15-5-14", "10.0", "18.0", "15.0", "5.0", "0.0"},
    {22, "Poliwap NPKMgS 3-12-18-4-6", "3.0", "12.0", "18.0", "4.0", "0.0"},
    {23, "Amofoska NPKSCaO 4-16-18-11-25+mikro", "4.0", "16.0", "18.0", "0.0", "3.6"},
    {24, "Amofoska NPKMgSCaO 3-16-18-2-9-25+mikro", "3.0", "16.0", "18.0", "2.0", "3.6"},
    {25, "Amofoska NPKMgBSCaO 3-10-28-2-0,2-9-16+mikro", "3.0", "10.0", "28.0", "2.0", "3.6"},
    {26, "Amosofmag NPKSMgOCaO 3-14-20-9-2-22+mikro", "3.0", "14.0", "20.0", "2.0", "3.6"},
    {27, "Salmag NMgOCaO 27,5-3,5-6", "27.5", "0.0", "0.0", "3.5", "3.5"},
    {28, "Salmag z borem NMgOCaOB 27,5-3,5-6-0,2", "27.0", "0.0", "0.0", "3.5", "0.2"},
    {29, "Salmag z siarką NSCaO 27,54-6", "27.0", "0.0", "0.0", "0.0", "6.0"},
    {30, "Canwil NCaOMgO 27-5-3", "27.0", "0.0", "0.0", "3.0", "6.0"},
    {31, "Unifoska gran.", "8.0", "12.0", "0.0", "0.0", "0.0"},
    {32, "Basfoliar 36 Extra", "36.3", "0.0", "0.0", "32.0", "0.0"},
    {33, "Suprofos 25", "5.0", "10.0", "25.0", "5.2", "0.0"},
    {34, "Fructus Ogrodnik", "10.0", "5.0", "10.0", "5.0", "0.0"},
    {35, "Symfo-vita B-bis", "9.0", "8.0", "26.0", "5.0", "0.0"},
    {36, "Symfo-vita C-bis", "8.0", "11.0", "34.0", "4.0", "0.0"},
    {37, "Lubofoska 5-12-12", "5.0", "12.0", "12.0", "0.0", "0.0"},
    {38, "Superfosfat pylisty 18 granulowany", "0.0", "18.0", "0.0", "0.0", "0.0"},
    {39, "Superfosfat granulowany 19", "0.0", "19.0", "0.0", "0.0", "0.0"},
    {40, "Super Fos Dar 40", "0.0", "40.0", "0.0", "0.0", "0.0"},
    {42, "Pulan  N-34", "34.0", "0.0", "0.0", "0.0", "0.0"},
    {43, "Pulgran N-46", "46.0", "0.0", "0.0", "0.0", "0.0"},
    {44, "Pulgran S  N(SO3) 36(21)", "36.0", "0.0", "0.0", "0.0", "0.0"},
    {45, "Pulgran S  N(SO3) 33(29)", "33.0", "0.0", "0.0", "0.0", "0.0"},
    {46, "Pulrea N-46", "46.0", "0.0", "0.0", "0.0", "0.0"},
    {47, "RSM 28", "28.0", "0.0", "0.0", "0.0", "0.0"},
    {49, "RSM 32", "32.0", "0.0", "0.0", "0.0", "0.0"},
    {50, "RSM S   N(S) 26-(10)", "26.0", "0.0", "0.0", "0.0", "0.0"},
    {51, "Saletrosan 26  N(S) 26-13", "26.0", "0.0", "0.0", "0.0", "0.0"},
    {52, "Saletrosan 30 N(S) 30-7", "30.0", "0.0", "0.0", "0.0", "0.0"},
    {53, "Saletrzak 27 standard z borem N(CaMg) 27-(2-4) B-0,2", "27.0", "0.0", "0.0", "4.0", "2.0"},
    {54, "Salmag  N(CaMg) 27-3-4", "27.0", "0.0", "0.0", "3.0", "4.0"},
    {55, "Salmag N(CaMg) 27,5-(3,5-4)", "27.5", "0.0", "0.0", "3.5", "4.0"},
    {56, "Salmag z borem  N(CaMgB) 27-(3-4-0,2)", "27.0", "0.0", "0.0", "4.0", "3.0"},
    {57, "Salmag z borem  N(CaMgB) 27,5-(3,5-4-0,2)", "27.5", "0.0", "0.0", "4.0", "3.5"},
    {58, "Salmag z siarką N(CaOS) 27-(6,6-4,8)", "27.0", "0.0", "0.0", "0.0", "6.6"},
    {59, "Zaksan  N-32", "32.0", "0.0", "0.0", "0.0", "0.0"},
    {60, "Zaksan 33  N-33 +Mg+ Ca", "33.0", "0.0", "0.0", "0.0", "0.0"},
    {61, "Holist agro PK  PK(CaS) 15-30-(10-10)", "0.0", "15.0", "30.0", "0.0", "0.0"},
    {62, "Canwil z siarką N(CaS)  27-(7,5-4,8)", "27.0", "0.0", "0.0", "0.0", "0.0"},
    {64, "Wapno nawozowe dolomit 30%", "0.0", "0.0", "0.0", "18.0", "30.0"},
    {65, "Wapno nawozowe węglanowe 50%", "0.0", "0.0", "0.0", "0.0", "50.0"},
    {66, "Wapno tlenkowe 90%", "0.0", "0.0", "0.0", "0.0", "90.0"},
};

// A text literal of SQL: single quotes, inner quotes doubled.
std::string literal(const std::string& text)
{
    // Only the single quote is special inside an SQL string literal, so each one is doubled and
    // every other byte passes unchanged: a'b becomes 'a''b'.
    std::string result = "'";
    for (char c : text) {
        result += c;
        if (c == '\'')
            result += '\'';
    }
    return result + "'";
}

std::string idList(std::initializer_list<int> ids)
{
    // Joins the ids with ", ": {23, 24, 25} gives "23, 24, 25".
    std::string result;
    for (int id : ids) {
        if (!result.empty())
            result += ", ";
        // to_string gives plain decimal digits, so the ids need no quoting.
        result += std::to_string(id);
    }
    return result;
}

// "update TABLE set ASSIGNMENTS where id in (IDS)"
std::string set(const std::string& table, const std::string& assignments, std::initializer_list<int> ids)
{
    // A single id uses the equality form: set("t", "x = '1'", {18}) gives "update t set x = '1'
    // where id = 18". Two or more ids give the in-list form. Every caller here passes at least one
    // id.
    if (ids.size() == 1)
        return "update " + table + " set " + assignments + " where id = " + std::to_string(*ids.begin());
    return "update " + table + " set " + assignments + " where id in (" + idList(ids) + ")";
}

std::string name(const std::string& table, int id, const std::string& text)
{
    // Renames one row by id and quotes the new name through literal().
    return set(table, "name = " + literal(text), {id});
}

} // namespace

std::string versionTo(const std::string& version)
{
    // There is no where clause, so the text is written into every row of t_options.
    // versionTo("x'y") gives "update t_options set prog_ver = 'x''y'".
    return "update t_options set prog_ver = " + literal(version);
}

std::vector<std::string> naturalCatalogueInserts()
{
    std::vector<std::string> statements;
    // One insert per array row, in array order. N and El_1 to El_3 always get '0.0',
    // id_group_animals gets an empty text, and the id is the only unquoted value.
    for (const auto& row : kNaturalCatalogue)
        statements.push_back(
            "insert into t_list_natural_sprav (id, name, N, P, K2O, MgO, Ca, El_1, El_2, El_3, "
            "id_natural_fert, id_group_ob_przed, id_term, id_group_animals, id_type) values ("
            + std::to_string(row.id) + ", " + literal(row.name) + ", '0.0', " + literal(row.p) + ", "
            + literal(row.k2o) + ", " + literal(row.mgo) + ", " + literal(row.ca) + ", '0.0', '0.0', '0.0', "
            + literal(row.idNaturalFert) + ", " + literal(row.idGroupObPrzed) + ", " + literal(row.idTerm)
            + ", '', " + literal(row.idType) + ")");
    return statements;
}

std::vector<std::string> mixedEntryInserts()
{
    struct Mixed {
        int id;
        const char* name;
        int group;
    };
    // Six mixed entries whose third field is written into id_group_ob_przed, while id_natural_fert
    // is always '19'. mixedEntryKinds sets other values for ids 20001 to 20005 but not for 2200,
    // and those updates reach only rows that these inserts have already created.
    static const Mixed rows[] = {
        {2200, "Obornik mieszany z systemu otwartego", 3},
        {20001, "Obornik mieszany", 3},
        {20002, "Gnojówka mieszana", 5},
        {20003, "Gnojowica mieszana", 4},
        {20004, "Pomiot mieszany", 1},
        {20005, "Odchody mieszany", 1},
    };
    std::vector<std::string> statements;
    for (const auto& row : rows)
        statements.push_back(
            "insert into t_list_natural_sprav (id, name, N, P, K2O, MgO, Ca, El_1, El_2, El_3, "
            "id_natural_fert, id_group_ob_przed, id_term, id_group_animals, id_type) values ("
            + std::to_string(row.id) + ", " + literal(row.name)
            + ", '0.0', '0.0', '0.0', '0.0', '0.0', '0.0', '0.0', '0.0', '19', '" + std::to_string(row.group)
            + "', '0', '0', '0')");
    return statements;
}

std::vector<std::string> mineralCatalogueInserts()
{
    std::vector<std::string> statements;
    // One insert per array row. Fertilizer_consumption is '445.0' for id 3 and '0.00' for every
    // other id, and Comments is always empty.
    for (const auto& row : kMineralCatalogue)
        statements.push_back(
            "insert into t_list_mineral_sprav (id, Name, N, P2O5, K20, Mg, CaO, Fertilizer_consumption, "
            "Comments) values ("
            + std::to_string(row.id) + ", " + literal(row.name) + ", " + literal(row.n) + ", "
            + literal(row.p2o5) + ", " + literal(row.k20) + ", " + literal(row.mg) + ", " + literal(row.cao)
            + ", " + literal(row.id == 3 ? "445.0" : "0.00") + ", '')");
    return statements;
}

std::vector<std::string> mineralCaOUpdates()
{
    const std::string t = "t_list_mineral_sprav";
    // Overwrites CaO by id on rows that the mineral inserts create. Ids that share a value share
    // one statement, so {29, 30} becomes a single 'where id in (29, 30)' update.
    return {
        set(t, "CaO = '3.6'", {23, 24, 25, 26}),
        set(t, "CaO = '3.5'", {27}),
        set(t, "CaO = '0.2'", {28}),
        set(t, "CaO = '6'", {29, 30}),
        set(t, "CaO = '2'", {53}),
        set(t, "CaO = '4'", {54, 55}),
        set(t, "CaO = '30'", {64}),
        set(t, "CaO = '50'", {65}),
        set(t, "CaO = '90'", {66}),
    };
}

std::vector<std::string> correctionsB1()
{
    const std::string t = "t_type_animal";
    // Renames and coefficient changes on t_type_animal rows, each addressed by id. An id with no
    // row matches nothing, and the update raises no error.
    return {
        name(t, 18, "Warchlaki"),
        name(t, 19, "Tuczniki, loszki i knurki Hodowlane"),
        name(t, 17, "Prosięta"),
        set(t, "coef_DJP = '0.04'", {18}),
        name(t, 42, "Kurczęta brojlery"),
    };
}

std::vector<std::string> correctionsB2()
{
    const std::string t = "t_type_animal";
    // Mostly t_type_animal rows by id, but the second-last statement targets t_group_animal and
    // sets chk_pom_odch on the eight group ids 12 to 19 at once.
    return {
        name(t, 67, "Szynszyle samce"),
        set(t, "coef_DJP = '0.044'", {45}),
        name(t, 123, "Lamy samice pow. 1 roku"),
        name(t, 124, "Lamy samce pow. 1 roku"),
        name(t, 125, "Lamy młode od 1/2 roku do 1 roku"),
        name(t, 126, "Lamy cielęta/cria do 1/2 roku"),
        name(t, 127, "Alpaki samice pow. 1 roku"),
        name(t, 128, "Alpaki samce pow. 1 roku"),
        name(t, 129, "Alpaki młode od 1/2 roku do 1 roku"),
        name(t, 130, "Alpaki cielęta/cria do 1/2 roku"),
        name(t, 13, "Koźlęta od 3,5 mies. do 1,5 roku"),
        name(t, 68, "Szynszyle samice"),
        set(t, "coef_DJP = '0.01'", {17}),
        set(t, "id_group_animal = '20'", {76, 77}),
        set("t_group_animal", "chk_pom_odch = '1'", {12, 13, 14, 15, 16, 17, 18, 19}),
        set(t, "id_group_animal = '29'", {40, 41, 42, 43, 44, 45, 46, 48}),
    };
}

std::vector<std::string> correctionsE()
{
    const std::string t = "t_list_natural_sprav";
    // One statement can set several columns of one row. The last statement sets the same four
    // values on three rows: 150015, 220016 and 220017.
    return {
        set(t, "P = '3.3', K2O = '2.3'", {14003}),
        set(t, "P = '3', K2O = '8', MgO = '2.6', Ca = '4.3'", {22008}),
        set(t, "P = '2', K2O = '5', MgO = '0.7', Ca = '2.6'", {140019}),
        set(t, "P = '3', K2O = '7', MgO = '1.6', Ca = '4'", {150015, 220016, 220017}),
    };
}

const std::vector<NewCommune>& newCommunesF()
{
    // The vector is built on the first call and lives as a function-local static, so the returned
    // reference stays valid. communesF uses all seven rows by index.
    static const std::vector<NewCommune> communes = {
        {2, 65, 1, 2, "m.Wałbrzych", "01.03", "25.10"},
        {4, 17, 6, 2, "Ryńsk", "01.03", "15.10"},
        {6, 3, 15, 2, "Rejowiec", "01.03", "20.10"},
        {12, 7, 13, 2, "Szczawa", "01.03", "15.10"},
        {18, 7, 10, 2, "Jaśliska", "01.03", "25.10"},
        {20, 2, 16, 2, "Grabówka", "01.03", "25.10"},
        {22, 12, 11, 2, "Redzikowo", "01.03", "20.10"},
    };
    return communes;
}

std::vector<std::string> communesF()
{
    // The four codes are ints written as quoted text, so 2 becomes '2'. The name and both dates go
    // through literal().
    const auto insert = [](const NewCommune& c) {
        return "insert into t_Gmina (code_woj, code_pow, code_gmina, code_gmina2, name, date_beg, date_end) "
               "values ('" + std::to_string(c.codeWoj) + "', '" + std::to_string(c.codePow) + "', '"
               + std::to_string(c.codeGmina) + "', '" + std::to_string(c.codeGmina2) + "', " + literal(c.name)
               + ", " + literal(c.dateBeg) + ", " + literal(c.dateEnd) + ")";
    };
    const auto& f = newCommunesF();
    const std::string g = "t_Gmina";
    // Inserts and renames are interleaved in a fixed sequence. The indexes 0 to 6 each appear
    // once, so a row added to newCommunesF also needs its own insert here. Every rename targets
    // t_Gmina by id, except one on t_Pow.
    return {
        insert(f[0]),
        name(g, 299, "Bartniczka"),
        insert(f[1]),
        insert(f[2]),
        name(g, 674, "Józefów nad Wisłą"),
        name(g, 684, "Kąkolewnica"),
        name(g, 752, "Kostrzyn nad Odrą"),
        insert(f[3]),
        name(g, 1795, "Siemiątkowo"),
        insert(f[4]),
        insert(f[5]),
        insert(f[6]),
        name(g, 2767, "Nowiny"),
        name(g, 3618, "Stargard miasto"),
        name(g, 3632, "Stargard wiejski"),
        name("t_Pow", 6, "KARKONOSKI"),
        name(g, 235, "Siechnice miasto"),
        name(g, 237, "Siechnice wiejski"),
    };
}

std::vector<std::string> correctionsG()
{
    const std::string ta = "t_type_animal";
    const std::string ts = "t_soil_category";
    // This batch touches t_group_animal, t_soil_category, t_culture, t_group_culture_all,
    // t_type_acidity and t_type_animal. The order inside the list matters: the unconditional
    // war_kon = '0' update resets every t_type_animal row and must come before the per-id war_kon
    // values, or it would overwrite them. The last statement deletes row 131 instead of changing
    // it.
    return {
        set("t_group_animal", "id_term_s = '9'", {12}),
        set(ts, "coef_CaO = '1.0'", {9, 10, 11, 12}),
        set(ts, "coef_n = '0.2', coef_P2O5 = '1.10', coef_K2O = '1.13', coef_MgO = '1.05', coef_CaO = '1.0'", {13}),
        set(ts, "coef_n = '0.2', coef_P2O5 = '1.05', coef_K2O = '1.08', coef_MgO = '1.02', coef_CaO = '1.0'", {14}),
        set(ts, "coef_n = '0.1', coef_P2O5 = '1.00', coef_K2O = '1.03', coef_MgO = '1.01', coef_CaO = '1.0'", {15}),
        set(ta, "id_group_animal = '22'", {78}),
        set("t_group_culture_all", "MgO = '0.4'", {1}),
        set("t_culture", "MgO_coef = '1.1'", {11}),
        set("t_culture", "MgO_coef = '1.05'", {10}),
        name("t_type_acidity", 6, "pH 6,1-6,5`"),
        "update t_type_animal set war_kon = '0'",
        set(ta, "war_kon = '0.79'", {16, 17, 18, 19}),
        set(ta, "war_kon = '0.76'", {39, 40, 42}),
        set(ta, "war_kon = '0.81'", {46, 47}),
        set(ta, "war_kon = '0.90'", {2, 3, 4, 8, 9, 110, 111}),
        set(ta, "pl_ob_g_zaw = '2.6'", {2}),
        set(ta, "gl_ob_zaw = '1.3'", {28}),
        set(ta, "gl_ob_zaw = '0.4'", {34}),
        set(ta, "gl_ob_prod_sz = '7.75', gl_ob_zaw = '1.45'", {123}),
        set(ta, "gl_ob_prod_sz = '6', gl_ob_zaw = '1.30'", {124}),
        set(ta, "gl_ob_prod_sz = '3.9', gl_ob_zaw = '1.70'", {125}),
        set(ta, "gl_ob_prod_sz = '1.2', gl_ob_zaw = '1.90'", {126}),
        set(ta, "gl_ob_prod_sz = '3.875', gl_ob_zaw = '1.10'", {127}),
        set(ta, "gl_ob_prod_sz = '3', gl_ob_zaw = '0.9'", {128}),
        set(ta, "gl_ob_prod_sz = '1.95', gl_ob_zaw = '1.30'", {129}),
        set(ta, "gl_ob_prod_sz = '0.6', gl_ob_zaw = '1.60'", {130}),
        set(ta, "bz_gpo_zaw = '17'", {42}),
        set(ta, "So_od_prod_sz = '0.025'", {44}),
        set(ta, "So_od_prod_sz = '0.009'", {48}),
        set(ta, "bz_gpo_zaw = '2.8'", {80}),
        set(ta, "bz_gpo_zaw = '4.2'", {81}),
        set(ta, "bz_gpo_zaw = '3.4'", {82}),
        set(ta, "bz_gpo_zaw = '5.2'", {83}),
        set(ta, "time_p = '2'", {63}),
        "delete from t_type_animal where id = 131",
    };
}

std::vector<std::string> flagsH()
{
    const std::string ta = "t_type_animal";
    // Builds the five-column assignment: flags(1, 0, 0, 1, 0) gives "w_og = '1', w_op = '0', w_opg
    // = '0', w_bz = '1', w_so = '0'".
    const auto flags = [](int og, int op, int opg, int bz, int so) {
        return "w_og = '" + std::to_string(og) + "', w_op = '" + std::to_string(op) + "', w_opg = '"
               + std::to_string(opg) + "', w_bz = '" + std::to_string(bz) + "', w_so = '" + std::to_string(so)
               + "'";
    };
    // Each group of ids gets one flag pattern, and no id appears in two groups, so the order of
    // these statements does not change the result.
    return {
        set(ta, flags(1, 1, 1, 1, 0), {2, 3, 4}),
        set(ta, flags(1, 1, 1, 1, 1), {8, 9, 16, 17, 18, 19, 110, 111}),
        set(ta, flags(1, 0, 0, 1, 1), {39}),
        set(ta, flags(1, 0, 0, 1, 0), {40, 42}),
        set(ta, flags(1, 0, 0, 0, 0), {46}),
        set(ta, flags(1, 0, 0, 0, 1), {47}),
    };
}

std::vector<std::string> mixedEntryKinds()
{
    const std::string t = "t_list_natural_sprav";
    // Gives each of the mixed entries 20001 to 20005 its own id_natural_fert in place of the '19'
    // that mixedEntryInserts writes. Entry 2200 has no update here.
    return {
        set(t, "id_natural_fert = '11'", {20001}),
        set(t, "id_natural_fert = '13'", {20002}),
        set(t, "id_natural_fert = '14'", {20003}),
        set(t, "id_natural_fert = '15'", {20004}),
        set(t, "id_natural_fert = '16'", {20005}),
    };
}

std::vector<std::string> cropCorrectionsJ()
{
    // Per-crop coefficient triples. The three texts go to P2O5_coef, K2O_coef and MgO_coef of the
    // t_culture row with that id.
    struct Coefs {
        int id;
        const char* p;
        const char* k;
        const char* mg;
    };
    static const Coefs coefs[] = {
        {119, "1.1", "1.1", "1.1"}, {120, "2.7", "2.7", "2.7"}, {121, "3.1", "3.1", "3.1"},
        {122, "2.4", "2.4", "2.4"}, {123, "4.2", "4.2", "4"},   {124, "4.5", "4.5", "4.5"},
        {125, "10.4", "10.4", "10.4"}, {126, "13.3", "13.3", "13.3"}, {128, "1.8", "1.8", "1.8"},
        {129, "2.4", "4.2", "2"},   {130, "2.1", "2.1", "1.8"}, {131, "2.1", "2.1", "1.8"},
        {132, "1.4", "1.4", "1.4"}, {133, "2.7", "2.7", "2.2"}, {134, "2.1", "2.1", "1.7"},
        {135, "5.3", "5.3", "5.3"}, {136, "1.4", "1.4", "1.1"}, {137, "4", "3", "4"},
        {138, "8", "5", "8"},       {139, "4.4", "3", "4.4"},   {140, "1.4", "1.4", "1"},
        {141, "4", "4", "1.1"},     {142, "1.2", "1.2", "1.2"}, {143, "6", "6", "6"},
    };
    struct Uptake {
        int id;
        const char* value;
    };
    // Per-crop values written into pobr_skladnik of the row with that id.
    static const Uptake uptakes[] = {
        {47, "1"},    {48, "1.5"},  {70, "4"},    {117, "12.8"}, {119, "2.6"}, {120, "6.7"}, {122, "6.1"},
        {123, "8.3"}, {124, "9.1"}, {125, "33.3"}, {126, "40"},  {127, "6.7"}, {128, "4.4"}, {129, "4.7"},
        {130, "4.6"}, {131, "5"},   {132, "4.3"}, {133, "5.7"},  {134, "4.2"}, {135, "13.3"}, {136, "2.8"},
        {137, "8"},   {138, "16"},  {139, "8.9"}, {140, "2.9"},  {141, "8"},   {142, "2.4"}, {143, "12"},
    };
    std::vector<std::string> statements;
    // Coefficients come first, then uptakes, then reductions and row 121. No id repeats within the
    // coefficient table or within the uptake table, so the order inside each of them does not
    // affect the result.
    for (const auto& c : coefs)
        statements.push_back(set("t_culture",
                                 std::string("P2O5_coef = '") + c.p + "', K2O_coef = '" + c.k + "', MgO_coef = '"
                                     + c.mg + "'",
                                 {c.id}));
    for (const auto& u : uptakes)
        statements.push_back(set("t_culture", std::string("pobr_skladnik = '") + u.value + "'", {u.id}));
    statements.push_back(set("t_culture", "redukcja = '100'", {59}));
    statements.push_back(set("t_culture", "redukcja = '180'", {100}));
    statements.push_back(set("t_culture", "redukcja = '200'", {152}));
    // Row 121 is not in the uptake table, so it gets its uptake, max_daw_n_m and max_plon here.
    // The next statement recomputes max_plon to the same value: 100 / 6.3 = 15.873... rounds to
    // 15.87.
    statements.push_back(set("t_culture", "pobr_skladnik = '6.3', max_daw_n_m = '100', max_plon = '15.87'", {121}));
    // Must stay last: it recomputes max_plon for every row except id 0 from the max_daw_n_m and
    // pobr_skladnik values set above. The text columns are divided as numbers, and ROUND calls the
    // round function registered on the connection, which rounds halves away from zero.
    statements.push_back("update t_culture set max_plon = ROUND(max_daw_n_m/pobr_skladnik,2) where id <> 0");
    return statements;
}

std::string cropRowK()
{
    // One complete t_culture row with id 226. Every value except the id is quoted text, given in
    // the order of the column list.
    return "insert into t_culture (id, uprawa, max_daw_n_m, max_daw_m, pobr_skladnik, max_plon, redukcja, "
           "id_group_cultur, id_bob, CaO_coef, P2O5_coef, K2O_coef, MgO_coef, id_group_culture_all, id_year) "
           "values (226, 'Trawy na nasiona', '300', '0', '150', '2', '0', '5', '0', '1', '28', '18', '30', '9', '14')";
}

} // namespace azotrix::db::reference
