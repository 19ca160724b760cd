// Giving up privileges once the hardware access is held. What is kept survives the drop by
// design: a configuration file's reader is judged by the credentials that opened it, and the
// I/O bitmap that ioperm() fills stays with the thread across any change of identity.
#pragma once

#include <string>

namespace platform {

// Drops to the invoking user before the program opens any other file or window, so "user.dat"
// is never created as root and a fault in the window code runs with nothing to abuse:
// - whom to become: the real user of a set-user-ID root start; SUDO_UID/SUDO_GID under sudo;
//   PKEXEC_UID (with that user's group) under pkexec. That user's own groups from the group
//   database, and HOME, USER, LOGNAME and SHELL from the password database, so the display
//   authority, fonts and caches used are the user's;
// - plain root (none of these, or an id of 0) stays uid 0 - there is nobody else to become,
//   and its files are root's - but like every other start holds no capability afterwards;
// - every start: SUDO_* and PKEXEC_UID are removed from the environment; the effective,
//   permitted, inheritable and ambient capability sets are emptied, and the bounding set too
//   wherever CAP_SETPCAP allows it; no_new_privs is set, so no later exec can gain any;
//   the process is made non-dumpable, so another process of the user cannot trace it or
//   read its memory.
// False with `error` set when any step failed or did not stick; the caller must not go on.
bool DropPrivileges(std::string* error);

} // namespace platform
