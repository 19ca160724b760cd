/*
 * Runs a test body as is when not root; as root it sets the scratch directory's mode, drops the
 * effective user to kNobody, runs the body, then retakes root.
 */
#include "tests/support/Unprivileged.h"

#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

bool AsUnprivilegedUser(const std::filesystem::path& scratch, const std::function<void()>& body,
                        mode_t scratchMode) {
    if (::geteuid() != 0) {
        body();
        return true;
    }
    if (::chmod(scratch.c_str(), scratchMode) != 0 || ::seteuid(kNobody) != 0) {
        return false;
    }
    body();
    return ::seteuid(0) == 0;
}

} // namespace testsupport
