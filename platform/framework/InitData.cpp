/*
 * Walks the record stream with a cursor, checking before each read that enough bytes remain, so a
 * record is appended only when its header and data are whole. Each record's data is a view into
 * the caller's bytes and is valid only as long as they are.
 */
#include "platform/framework/InitData.h"

#include <cstring>

namespace fw {
namespace {

uint32_t Read16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8);
}

uint32_t Read32(std::span<const uint8_t> b, size_t at) {
    return Read16(b, at) | (Read16(b, at + 2) << 16);
}

} // namespace

std::string_view InitRecord::Text() const {
    const char* chars = reinterpret_cast<const char*>(data.data());
    const void* zero = std::memchr(chars, 0, data.size());
    const size_t length =
        zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - chars) : data.size();
    return {chars, length};
}

bool ParseInitData(std::span<const uint8_t> bytes, std::vector<InitRecord>& records) {
    constexpr size_t kHeader = 8;
    size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 2) {
            return false;
        }
        const uint32_t id = Read16(bytes, at);
        // The end marker needs only its two bytes, not a full header.
        if (id == 0) {
            return true;
        }
        if (bytes.size() - at < kHeader) {
            return false;
        }
        const uint32_t message = Read16(bytes, at + 2);
        const uint32_t length = Read32(bytes, at + 4);
        at += kHeader;
        // Compared with what remains rather than with at + length, so a huge length cannot wrap.
        if (length > bytes.size() - at) {
            return false;
        }
        records.push_back({static_cast<int>(id), message, bytes.subspan(at, length)});
        at += length;
    }
    return true;
}

} // namespace fw
