#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace azotrix::fuzz {

// Writes the fuzzer's bytes to one scratch file of this process (in memory where the system has
// /dev/shm) and returns its path; the readers work on files.
const std::string& asFile(const std::uint8_t* data, std::size_t size, const char* name);

} // namespace azotrix::fuzz
