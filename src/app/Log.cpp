/*
 * Appends one timestamped line per message to a log file, opening it in append mode on each call,
 * and throws an Io error if the file cannot be opened or flushed.
 */
#include "app/Log.h"

#include "db/Error.h"

#include <ctime>
#include <fstream>

namespace azotrix::app {

void writeLog(const std::string& message) { writeLog(message, "log.txt"); }

void writeLog(const std::string& message, const std::string& path)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a local struct, so concurrent callers do not share the static buffer that
    // std::localtime uses.
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%d.%m.%Y %H:%M:%S", &local);

    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (!out)
        throw Error(Error::Kind::Io, "Nie można zapisać pliku dziennika " + path);
    out << stamp << ' ' << message << '\n';
    if (!out.flush())
        throw Error(Error::Kind::Io, "Nie można zapisać pliku dziennika " + path);
}

std::string failureLogText(const std::string& className, const std::string& message)
{
    return className + " error, message: " + message;
}

} // namespace azotrix::app
