// Dialog initialisation data: the binary records a template carries for its lists. Each
// record is a control identifier (16 bits), a message (16 bits), a data length (32 bits)
// and the data, little-endian and unaligned; an identifier of 0 ends the sequence.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/framework/Types.h"

namespace fw {

// The 16-bit form of CB_ADDSTRING that the records carry.
constexpr UINT kInitCbAddString16 = 0x0403;

struct InitRecord {
    int controlId;
    UINT message;
    std::span<const uint8_t> data;

    // The data as a string: up to its terminating zero, or all of it when there is none.
    std::string_view Text() const;
};

// Appends the records in order. Stops at the end marker (true), or at a record that is cut
// short or runs past the data, keeping the records before it (false). Data that simply
// ends after a whole record counts as ended.
bool ParseInitData(std::span<const uint8_t> bytes, std::vector<InitRecord>& records);

} // namespace fw
