#include "db/NewDatabase.h"

#include "db/Catalogue.h"
#include "db/DemoFarm.h"
#include "db/Error.h"
#include "db/Schema.h"

#include <filesystem>

namespace azotrix::db {

void initializeDatabase(Database& db, bool demo, const DemoCompletion& complete)
{
    Transaction transaction(db);
    createSchema(db);
    loadCatalogue(db);
    if (demo) {
        const std::int64_t farm = insertDemoFarm(db);
        if (complete)
            complete(db, farm, demoYearId(db));
    }
    transaction.commit();
}

std::unique_ptr<Database> createDatabaseFile(const std::string& path, bool encrypted, bool demo,
                                             const DemoCompletion& complete)
{
    namespace fs = std::filesystem;
    if (fs::exists(path))
        throw Error::rule("Plik " + path + " już istnieje; nowa baza danych nie zastąpi istniejącego pliku");
    std::error_code error;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty())
        fs::create_directories(parent, error);
    try {
        OpenOptions options;
        options.encrypted = encrypted;
        options.create = true;
        auto db = Database::open(path, options);
        initializeDatabase(*db, demo, complete);
        return db;
    } catch (...) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            fs::remove(path + suffix, error);
        throw;
    }
}

} // namespace azotrix::db
