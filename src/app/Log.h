#pragma once

#include <string>

namespace azotrix::app {

// Appends "dd.mm.yyyy hh:mm:ss message" as one line to log.txt in the current working directory
// (or to `path`). The file only grows. Throws azotrix::Error (Io) when it cannot be written.
void writeLog(const std::string& message);
void writeLog(const std::string& message, const std::string& path);

// The line text for a failure that is only logged: class name, " error, message: ", message.
std::string failureLogText(const std::string& className, const std::string& message);

} // namespace azotrix::app
