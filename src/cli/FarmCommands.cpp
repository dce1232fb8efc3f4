// Farm register commands: list farms, add a farm.
#include "cli/Command.h"
#include "db/Error.h"
#include "farms/Farms.h"

#include <algorithm>
#include <ostream>

namespace azotrix::cli {
namespace {

void rejectUnknown(const Context& ctx, const std::vector<std::string>& known)
{
    const auto unknown = ctx.args.unknown(known);
    if (!unknown.empty())
        throw Error::rule("Nieznana opcja --" + unknown.front());
}

// Prints rows as columns aligned by characters (UTF-8 aware).
void printTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows)
{
    if (rows.empty())
        return;
    std::vector<size_t> widths(rows.front().size(), 0);
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], farms::textLength(row[c]));
    for (const auto& row : rows) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size())
                line += std::string(widths[c] - farms::textLength(row[c]) + 2, ' ');
        }
        out << line << "\n";
    }
}

int listFarmsCommand(Context& ctx)
{
    rejectUnknown(ctx, {});
    auto db = ctx.openDatabase();
    std::vector<std::vector<std::string>> rows{{"id", "numer", "nazwa", "rok", "widoczny"}};
    for (const auto& farm : farms::listFarms(*db, {farms::FarmFilter::Mode::All, {}}))
        rows.push_back({std::to_string(farm.id), farm.codeFirm, farm.nameFirm, farm.year,
                        farm.visible ? "tak" : "nie"});
    printTable(ctx.out, rows);
    return 0;
}

int addFarmCommand(Context& ctx)
{
    rejectUnknown(ctx, {"code", "name", "year-id", "woj", "pow", "gmina", "p-os"});
    farms::NewFarm farm;
    farm.codeFirm = ctx.args.required("code");
    farm.nameFirm = ctx.args.required("name");
    farm.idYear = ctx.args.integer("year-id");
    farm.idWoj = ctx.args.optionalInteger("woj").value_or(0);
    farm.idPow = ctx.args.optionalInteger("pow").value_or(0);
    farm.idPlace = ctx.args.optionalInteger("gmina").value_or(0);
    farm.pOs = static_cast<int>(ctx.args.optionalInteger("p-os").value_or(0));
    if (farm.pOs != 0 && farm.pOs != 1)
        throw Error::rule("Opcja --p-os przyjmuje 0 (lipca) albo 1 (marca)");
    if ((farm.idPow != 0 && farm.idWoj == 0) || (farm.idPlace != 0 && farm.idPow == 0))
        throw Error::rule("Gminę podaje się razem z powiatem, a powiat razem z województwem");
    auto db = ctx.openDatabase();
    const auto id = farms::addFarm(*db, farm);
    ctx.out << "Dodano klienta " << id << ": " << farm.codeFirm << " " << farm.nameFirm << "\n";
    return 0;
}

const Command farmsCommand({"farms", "farms", "Lista klientów: id, numer, nazwa, rok gospodarczy, widoczność", {},
                            listFarmsCommand});
const Command addFarm({"add-farm",
                       "add-farm --code NUMER --name NAZWA --year-id ROK [--woj KOD --pow KOD --gmina ID] [--p-os 0|1]",
                       "Dodaje klienta (sprawdza numer identyfikacyjny gospodarstwa)", {}, addFarmCommand});

} // namespace
} // namespace azotrix::cli
