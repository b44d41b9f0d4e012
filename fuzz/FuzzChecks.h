// What every target here checks the same way: a broken invariant stops the
// run with its name, and the memo's byte rules as a plain model sees them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

inline void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// The length of the well-formed UTF-8 sequence at the start of bytes, or 0.
inline std::size_t sequenceLength(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.empty())
        return 0;
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

// Valid UTF-8 whose only line breaks are whole CR LF pairs: what the store
// promises the engine and its own index.
inline bool isStoreText(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        if (bytes[i] == '\r') {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '\n')
                return false;
            i += 2;
            continue;
        }
        if (bytes[i] == '\n')
            return false;
        const std::size_t length = sequenceLength(bytes.substr(i));
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// UTF-16 units of the well-formed bytes before position.
inline std::size_t unitsOf(std::string_view bytes)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = bytes[i] == '\r' ? 1 : sequenceLength(bytes.substr(i));
        units += length == 4 ? 2 : 1;
        i += length == 0 ? 1 : length;
    }
    return units;
}
