#include "db/NewDatabase.h"

#include "db/Catalogue.h"
#include "db/DemoFarm.h"
#include "db/Error.h"
#include "db/Schema.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace azotrix::db {
namespace {

std::string alreadyExists(const std::string& path)
{
    return "Plik " + path + " już istnieje; nowa baza danych nie zastąpi istniejącego pliku";
}

Error fileError(const std::string& what, const std::string& path, int error)
{
    if (error == ENOSPC)
        return Error(Error::Kind::DiskFull, "Brak miejsca na dysku: " + what + " " + path);
    if (error == EACCES || error == EPERM || error == EROFS)
        return Error(Error::Kind::ReadOnly, "Brak prawa zapisu: " + what + " " + path);
    return Error(Error::Kind::Io, "Nie można " + what + " " + path + " (błąd systemu nr " + std::to_string(error) + ")");
}

// Creates an empty file with a new name beside `path`, exclusively, and returns its name.
std::string createTemporaryBeside(const std::filesystem::path& path)
{
    const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    std::string pattern = (folder / ("." + path.filename().string() + ".tworzona-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw fileError("utworzyć pliku w folderze", folder.string(), errno);
    // mkstemp gives 0600; a database gets the usual permissions of a new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    return name.data();
}

// Moves `from` to `to` unless `to` exists; true when moved, false when `to` exists.
bool renameWithoutReplacing(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        throw fileError("nadać nazwy plikowi", to, errno);
    // A file system without the no-replace rename: a hard link is just as exclusive.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST)
            return false;
        throw fileError("nadać nazwy plikowi", to, errno);
    }
    ::unlink(from.c_str());
    return true;
}

} // namespace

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
    std::error_code error;
    if (fs::exists(path, error))
        throw Error::rule(alreadyExists(path));
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, error);
        if (error)
            throw fileError("utworzyć folderu", parent.string(), error.value());
    }
    // The database is built under a temporary name in the same folder and gets its name only when
    // complete and checkpointed into the file, so a killed or failed run never leaves a half-made
    // database under the final name, and two runs on one name cannot remove each other's file.
    const std::string temporary = createTemporaryBeside(path);
    OpenOptions options;
    options.encrypted = encrypted;
    options.create = true;
    try {
        {
            auto db = Database::open(temporary, options);
            initializeDatabase(*db, demo, complete);
            db->checkpoint();
        }
        if (!renameWithoutReplacing(temporary, path))
            throw Error::rule(alreadyExists(path));
    } catch (...) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            fs::remove(temporary + suffix, error);
        throw;
    }
    options.create = false;
    return Database::open(path, options);
}

} // namespace azotrix::db
