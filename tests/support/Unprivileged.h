// Permission bits do not stop root, and CI runs as root: tests about permissions run their
// case as an unprivileged user instead of skipping it.
#pragma once

#include <filesystem>
#include <functional>
#include <sys/types.h>

namespace testsupport {

// The unprivileged account a root test switches to.
inline constexpr unsigned kNobody = 65534;

// Runs `body` with the effective user of an unprivileged account when the test runs as root,
// and as it is otherwise. As root the scratch directory first takes `scratchMode`: 0711 lets
// that user reach the files but not create any, 0777 lets it create them too. Returns false
// when the switch is not possible.
bool AsUnprivilegedUser(const std::filesystem::path& scratch, const std::function<void()>& body,
                        mode_t scratchMode = 0711);

} // namespace testsupport
