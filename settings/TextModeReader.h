// Reads a settings file the way the files were read on the system they come from: CR LF
// arrives as one line feed, a lone CR is an ordinary character, and 0x1A ends the file.
// Only regular files of at most kMaxFileSize bytes are opened, never blocking, and no more
// bytes are read than the file held when it was opened, so a lookup always ends, and soon.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

class TextModeReader {
public:
    static constexpr int kEnd = -1;
    // The files hold a few hundred bytes. A bigger one is not a settings file, and scanning
    // it once per key would stall start-up (a 1 GiB file: seconds per lookup).
    static constexpr uint64_t kMaxFileSize = uint64_t{1} << 20;

    explicit TextModeReader(const char* fileName);
    ~TextModeReader();
    TextModeReader(const TextModeReader&) = delete;
    TextModeReader& operator=(const TextModeReader&) = delete;

    bool IsOpen() const { return open_; }

    // The next character, or kEnd once a read has delivered nothing more. Inline for the
    // plain byte: each lookup reads its file from the start, byte by byte.
    int Get() { return HasPlainByte() ? data_[position_++] : GetTranslated(); }
    // The next character without consuming it.
    int Peek() { return HasPlainByte() ? data_[position_] : PeekTranslated(); }
    // True once any read has met the end of the file (or a read error).
    bool ReachedEnd() const { return reachedEnd_; }

private:
    static constexpr unsigned char kEndOfFileMark = 0x1A;

    // A buffered byte that arrives as itself: not the start of CR LF, not the end mark.
    bool HasPlainByte() const {
        return !hasLookahead_ && position_ < length_ && data_[position_] != '\r' &&
               data_[position_] != kEndOfFileMark;
    }
    int GetTranslated();
    int PeekTranslated();
    int NextRawByte();
    int PeekRawByte();
    bool Refill();
    int TranslateNext();

    bool open_ = false;
    int fd_ = -1; // -1 also when reading a scope's copy
    uint64_t unreadBytes_ = 0;
    unsigned char buffer_[4096];
    const unsigned char* data_ = buffer_; // the bytes at hand: the buffer, or a whole copy
    size_t position_ = 0;
    size_t length_ = 0;
    int lookahead_ = 0;
    bool hasLookahead_ = false;
    bool ctrlZSeen_ = false;
    bool reachedEnd_ = false;
};

// While one exists, each settings file is read from disk once, at its first lookup, and every
// later lookup reads that copy: a load sees one version of each file even while another
// program rewrites it, and costs one read per file instead of five system calls per key.
// Scopes nest (an inner one uses the outer one's copies). Only for loads: a file written
// inside the scope would still be read as it was.
class SettingsReadScope {
public:
    SettingsReadScope();
    ~SettingsReadScope();
    SettingsReadScope(const SettingsReadScope&) = delete;
    SettingsReadScope& operator=(const SettingsReadScope&) = delete;

    // The copy of `fileName` (nullopt: not a settings file, or not readable), read now if this
    // is its first lookup; nullptr when no scope exists.
    static const std::optional<std::string>* CopyOf(const char* fileName);

private:
    std::map<std::string, std::optional<std::string>> m_copies;
    bool m_outermost;
};
