#include "app/InstanceGuard.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace azotrix::app {

InstanceGuard::InstanceGuard(const std::string& name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string dir = (runtime && *runtime) ? runtime : "/tmp";
    m_path = dir + "/" + name + "-" + std::to_string(getuid()) + ".lock";
    m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return; // no lock possible: behave as the only instance rather than refuse to start
    m_first = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
}

InstanceGuard::~InstanceGuard()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace azotrix::app
