/*
 * Implements TextModeReader and the SettingsReadScope cache. OpenRegularFile admits only regular
 * files of at most kMaxFileSize bytes. Inside a scope, the first reader of a name reads the whole
 * file into the scope's map, and each reader then points data_ at that copy instead of holding a
 * descriptor. Outside a scope, bytes come through buffer_ via Refill, capped at the size seen when
 * the file was opened. Raw bytes stop at 0x1A, TranslateNext folds CR LF into LF, and one
 * translated lookahead character lets Peek work across that pair.
 */
#include "settings/TextModeReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsSettingsFile(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_size >= 0 &&
           static_cast<uint64_t>(info.st_size) <= TextModeReader::kMaxFileSize;
}

// The stat first keeps us from even opening a device (opening some has side effects); the
// fstat after the non-blocking open closes the race with a rename in between.
int OpenRegularFile(const char* fileName, uint64_t* size) {
    struct stat info;
    if (fileName == nullptr || ::stat(fileName, &info) != 0 || !IsSettingsFile(info)) {
        return -1;
    }
    int fd = ::open(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !IsSettingsFile(info)) {
        ::close(fd);
        return -1;
    }
    *size = static_cast<uint64_t>(info.st_size);
    return fd;
}

// Points at the outermost live scope. Inner scopes leave it alone, so their own maps stay empty.
SettingsReadScope* g_scope = nullptr;

// The whole file, as TextModeReader would read it through its descriptor.
std::optional<std::string> ReadWholeFile(const char* fileName) {
    uint64_t size = 0;
    const int fd = OpenRegularFile(fileName, &size);
    if (fd < 0) {
        return std::nullopt;
    }
    // Sized from the fstat at open. A file that shrinks is trimmed below, and any growth after the
    // open is not read.
    std::string bytes(static_cast<size_t>(size), '\0');
    size_t length = 0;
    while (length < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + length, bytes.size() - length);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break; // a read error counts as the end of the file
        }
        length += static_cast<size_t>(got);
    }
    ::close(fd);
    bytes.resize(length);
    return bytes;
}

} // namespace

// Only the outermost scope clears g_scope, so scopes must end in reverse order of creation.
SettingsReadScope::SettingsReadScope() : m_outermost(g_scope == nullptr) {
    if (m_outermost) {
        g_scope = this;
    }
}

SettingsReadScope::~SettingsReadScope() {
    if (m_outermost) {
        g_scope = nullptr;
    }
}

const std::optional<std::string>* SettingsReadScope::CopyOf(const char* fileName) {
    if (g_scope == nullptr || fileName == nullptr) {
        return nullptr;
    }
    auto found = g_scope->m_copies.find(fileName);
    if (found == g_scope->m_copies.end()) {
        // A failed read is cached too, as nullopt, so the file stays unopenable for every later
        // lookup in the scope.
        found = g_scope->m_copies.emplace(fileName, ReadWholeFile(fileName)).first;
    }
    return &found->second;
}

TextModeReader::TextModeReader(const char* fileName) {
    // The pointer is to a std::map node, which stays put, so the reader may use it only while the
    // scope lives.
    if (const std::optional<std::string>* copy = SettingsReadScope::CopyOf(fileName)) {
        open_ = copy->has_value();
        if (open_) {
            // For a copy, Refill returns false, so the end of the copy is the end of the file.
            data_ = reinterpret_cast<const unsigned char*>((*copy)->data());
            length_ = (*copy)->size();
        }
        return;
    }
    // In the body: the size member's own initialiser would otherwise run after the open.
    fd_ = OpenRegularFile(fileName, &unreadBytes_);
    open_ = fd_ >= 0;
}

TextModeReader::~TextModeReader() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool TextModeReader::Refill() {
    if (fd_ < 0) {
        return false; // a copy is at hand whole
    }
    // Reset first, so after a failed read position_ equals length_ and PeekRawByte reports kEnd.
    position_ = 0;
    length_ = 0;
    while (unreadBytes_ > 0) {
        // Capping the request at unreadBytes_ keeps any byte past the opened size from being read.
        size_t wanted = sizeof buffer_;
        if (unreadBytes_ < wanted) {
            wanted = static_cast<size_t>(unreadBytes_);
        }
        ssize_t got = ::read(fd_, buffer_, wanted);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // A read error counts as the end of the file.
            unreadBytes_ = 0;
            return false;
        }
        length_ = static_cast<size_t>(got);
        unreadBytes_ -= static_cast<uint64_t>(got);
        return true;
    }
    return false;
}

int TextModeReader::PeekRawByte() {
    if (!open_ || ctrlZSeen_) {
        return kEnd;
    }
    if (position_ == length_ && !Refill()) {
        return kEnd;
    }
    if (data_[position_] == kEndOfFileMark) {
        // Latched so that later reads return kEnd without refilling, even if bytes follow the
        // mark.
        ctrlZSeen_ = true;
        return kEnd;
    }
    return data_[position_];
}

int TextModeReader::NextRawByte() {
    int byte = PeekRawByte();
    if (byte != kEnd) {
        ++position_;
    }
    return byte;
}

int TextModeReader::TranslateNext() {
    int c = NextRawByte();
    // A lone CR is returned and the peeked byte stays unread: "a\rb" gives 'a', '\r', 'b', while
    // "\r\n" gives '\n'.
    if (c == '\r' && PeekRawByte() == '\n') {
        c = NextRawByte();
    }
    // The end is always met here, because HasPlainByte never serves it, so this is the only place
    // reachedEnd_ gets set.
    if (c == kEnd) {
        reachedEnd_ = true;
    }
    return c;
}

int TextModeReader::PeekTranslated() {
    // While hasLookahead_ is set, HasPlainByte is false, so Get and Peek both go through this
    // saved character until it is consumed.
    if (!hasLookahead_) {
        lookahead_ = TranslateNext();
        hasLookahead_ = true;
    }
    return lookahead_;
}

int TextModeReader::GetTranslated() {
    int c = PeekTranslated();
    hasLookahead_ = false;
    return c;
}
