// Farm register commands: list farms, add a farm.
#include "cli/Command.h"
#include "cli/Output.h"
#include "db/Error.h"
#include "farms/Farms.h"

#include <ostream>

namespace azotrix::cli {
namespace {

// Mode::All lists hidden farms too; their visibility is shown as tak or nie and they are not
// filtered out.
int listFarmsCommand(Context& ctx)
{
    rejectUnknown(ctx.args, {});
    auto db = ctx.openDatabase();
    std::vector<std::vector<std::string>> rows;
    for (const auto& farm : farms::listFarms(*db, {farms::FarmFilter::Mode::All, {}}))
        rows.push_back({std::to_string(farm.id), farm.codeFirm, farm.nameFirm, farm.year,
                        farm.visible ? "tak" : "nie"});
    printTable(ctx.out, {"id", "numer", "nazwa", "rok", "widoczny"}, rows);
    return 0;
}

int addFarmCommand(Context& ctx)
{
    // The spec declares no switches, so each of these names takes a value.
    rejectUnknown(ctx.args, {"code", "name", "year-id", "woj", "pow", "gmina", "p-os"});
    farms::NewFarm farm;
    farm.codeFirm = ctx.args.required("code");
    farm.nameFirm = ctx.args.required("name");
    // year-id is required; woj, pow and gmina default to 0 when absent, and every id must fit in
    // 32 bits.
    farm.idYear = ctx.args.integer("year-id");
    farm.idWoj = ctx.args.optionalInteger("woj").value_or(0);
    farm.idPow = ctx.args.optionalInteger("pow").value_or(0);
    farm.idPlace = ctx.args.optionalInteger("gmina").value_or(0);
    // p-os accepts only 0 or 1.
    farm.pOs = static_cast<int>(ctx.args.optionalInteger("p-os", 0, 1).value_or(0));
    // Each level needs its parent: --pow without --woj, or --gmina without --pow, is rejected;
    // e.g. --woj 2 --gmina 5 fails because pow is 0. All these checks run before the database is
    // opened.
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
