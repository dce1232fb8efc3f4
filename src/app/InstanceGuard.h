#pragma once

#include <string>

namespace azotrix::app {

// Keeps a second copy of the program out within one user login: an exclusive lock on a file in the
// user's runtime directory, held for the guard's lifetime and released by the system if the process dies.
class InstanceGuard {
public:
    explicit InstanceGuard(const std::string& name = "Azotrix");
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // False when another process of the same user already holds the guard.
    bool isFirstInstance() const { return m_first; }
    const std::string& lockPath() const { return m_path; }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_first = true;
};

} // namespace azotrix::app
