// Giving up privileges once port access is held. The port access itself survives: the kernel
// checks CAP_SYS_RAWIO only when iopl() grants the level, and the level stays with the thread
// across setuid() and a cleared capability set (it is the flags register's I/O privilege
// level, or since Linux 5.5 its all-ports emulation in the thread's I/O bitmap, which no
// identity change touches) - the very property ioperm()'s manual names as the way to hand
// port access to unprivileged programs.
#pragma once

#include <string>

namespace platform {

// Drops to the invoking user before the program opens any file or window, so "user.dat" is
// never created as root and a fault in the window code runs with no privilege:
// - started through sudo (euid 0, SUDO_UID/SUDO_GID set and not 0): becomes that user and
//   group, with that group as its only group;
// - set-user-ID root: becomes the real user and group;
// - not root afterwards (also when started with the file capability): clears every
//   capability set.
// Plain root (no sudo, no set-user-ID) stays root: that is who asked to run it.
// False with `error` set when a drop did not stick; the caller must not go on.
bool DropPrivileges(std::string* error);

} // namespace platform
