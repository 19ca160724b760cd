// The key = value text files: "hmhard.dat", "user.dat" and "default.dat".
// Every value is read through LookupKey, which re-opens and re-scans the file on each call.
#pragma once

#include <span>
#include <string>

#include "settings/FileSystemCalls.h"

// First line of every file the system writes.
inline constexpr char kKeyValueFileHeader[] = "// Please don't edit and rename this file";

// Room a LookupKey caller must provide: 9 characters of value text and a terminator.
inline constexpr int kLookupValueBufferSize = 10;

// Scans fileName for key (whole token, ASCII case-insensitive, first column) and copies
// the value text after the following "=" into value. Returns 1 when found, 0 when the file
// cannot be opened (missing, unreadable, not a regular file, or over 1 MiB) or holds no
// such key; on 0 the buffer is not written.
int LookupKey(const char* fileName, const char* key, char* value);

// The test open callers make before their lookups, because LookupKey's 0 does not tell a
// missing file from a missing key. Opens exactly as LookupKey does, then closes.
bool CanOpenForReading(const char* fileName);

// Leading white space, optional sign, decimal digits; 0 when there are none. Values beyond
// the 32-bit range saturate instead of overflowing.
int ValueToInt(const char* text);

// Leading white space, then the longest prefix of the form [sign] digits [. digits]
// [E|e|D|d [sign] digits]; 0 when there is none. No hexadecimal, infinity or NaN forms.
double ValueToReal(const char* text);

struct KeyValueEntry {
    const char* key;
    std::string value;
};

// Replaces fileName with the header and one "key = value" line per entry, CR LF line ends.
// A link is followed to its final target, which is replaced and the link kept; the walk
// follows only links its protected-symlinks rule allows and refuses the kernel's pseudo file
// systems (SaveTarget.h). The new contents go to a temporary file beside the target, created
// with the old file's permission bits (0777 of them) and owner where allowed, synced and
// renamed over it, and the directory is synced, so the old file survives any failure intact.
// Where the directory refuses new files, or (sticky) the replacing of another user's file, a
// writable target is rewritten in place instead: the old contents are read first and put
// back after any failure, every error reported. Refuses a target that is not a regular file
// or cannot be written, opening nothing for writing. Returns false on any failure.
bool WriteKeyValueFile(const char* fileName, std::span<const KeyValueEntry> entries,
                       FileSystemCalls& calls = SystemFileSystemCalls());

// Replaces fileName with exactly `contents` the same careful way, the file ending with the
// permission bits `mode` whatever the old file had and whatever the umask: for output that
// another program reads while it may be replaced.
bool WriteWholeFile(const char* fileName, const std::string& contents, mode_t mode,
                    FileSystemCalls& calls = SystemFileSystemCalls());
