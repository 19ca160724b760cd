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

} // namespace

TextModeReader::TextModeReader(const char* fileName) {
    // In the body: the size member's own initialiser would otherwise run after the open.
    fd_ = OpenRegularFile(fileName, &unreadBytes_);
}

TextModeReader::~TextModeReader() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool TextModeReader::Refill() {
    position_ = 0;
    length_ = 0;
    while (unreadBytes_ > 0) {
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
    if (fd_ < 0 || ctrlZSeen_) {
        return kEnd;
    }
    if (position_ == length_ && !Refill()) {
        return kEnd;
    }
    if (buffer_[position_] == kEndOfFileMark) {
        ctrlZSeen_ = true;
        return kEnd;
    }
    return buffer_[position_];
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
    if (c == '\r' && PeekRawByte() == '\n') {
        c = NextRawByte();
    }
    if (c == kEnd) {
        reachedEnd_ = true;
    }
    return c;
}

int TextModeReader::PeekTranslated() {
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
