#include "TextCodec.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace textcodec {

namespace {

bool isHigh(char16_t u) { return u >= 0xD800 && u < 0xDC00; }
bool isLow(char16_t u) { return u >= 0xDC00 && u < 0xE000; }

// Encodes one character that is not ASCII; returns the units consumed.
std::size_t encodeOne(const char16_t *p, const char16_t *end, char *&o)
{
    char32_t c = *p;
    std::size_t used = 1;
    if (c >= 0xD800 && c <= 0xDFFF) {
        const bool paired = isHigh(char16_t(c)) && p + 1 < end && isLow(p[1]);
        c = paired ? 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00) : 0xFFFD;
        used = paired ? 2 : 1;
    }
    if (c < 0x800) {
        *o++ = char(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        *o++ = char(0xE0 | (c >> 12));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
    } else {
        *o++ = char(0xF0 | (c >> 18));
        *o++ = char(0x80 | ((c >> 12) & 0x3F));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
    }
    *o++ = char(0x80 | (c & 0x3F));
    return used;
}

// Encodes text a block at a time into a buffer and hands each block to
// flush, so that a text of many megabytes is written once, without first
// filling the output with zeros or sizing it in a pass of its own.
template <typename Flush>
void encode(QStringView text, Flush &&flush)
{
    constexpr std::size_t kBlock = 4096;
    char buffer[kBlock * 3 + 4];
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p < end) {
        const char16_t *const blockEnd = std::min(end, p + kBlock);
        char *o = buffer;
        while (p < blockEnd) {
            // Runs of ASCII, the bulk of most subjects, eight units at a time.
            while (blockEnd - p >= 8) {
                std::uint64_t a, b;
                std::memcpy(&a, p, 8);
                std::memcpy(&b, p + 4, 8);
                if ((a | b) & 0xFF80FF80FF80FF80ull)
                    break;
                for (int k = 0; k < 8; ++k)
                    o[k] = char(p[k]);
                o += 8;
                p += 8;
            }
            if (p == blockEnd)
                break;
            if (*p < 0x80)
                *o++ = char(*p++);
            else
                p += encodeOne(p, end, o);
        }
        flush(buffer, std::size_t(o - buffer));
    }
}

} // namespace

void appendUtf8(std::string &out, QStringView text)
{
    encode(text, [&out](const char *bytes, std::size_t count) { out.append(bytes, count); });
}

void Utf8Span::write(const char *bytes, std::size_t count)
{
    if (FFull || std::size_t(FEnd - FPos) < count) {
        FFull = true;
        return;
    }
    std::memcpy(FPos, bytes, count);
    FPos += count;
}

void appendUtf8(Utf8Span &out, QStringView text)
{
    encode(text, [&out](const char *bytes, std::size_t count) { out.write(bytes, count); });
}

std::string toUtf8(QStringView text)
{
    std::string out;
    out.reserve(std::size_t(text.size()));
    appendUtf8(out, text);
    return out;
}

QString fromUtf8(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

std::size_t utf16Length(std::string_view bytes)
{
    // Eight bytes at a time: every byte counts one unit except continuation
    // bytes (10xxxxxx), and a four-byte lead (11110xxx) counts two.
    constexpr std::uint64_t kTop = 0x8080808080808080ull;
    std::size_t units = 0;
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    for (; end - p >= 8; p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        const std::uint64_t continuation = w & ~(w << 1) & kTop;
        const std::uint64_t fourByteLead = w & (w << 1) & (w << 2) & (w << 3) & kTop;
        units += 8 - std::size_t(std::popcount(continuation)) + std::size_t(std::popcount(fourByteLead));
    }
    for (; p < end; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        units += (b & 0xC0) != 0x80 ? (b >= 0xF0 ? 2 : 1) : 0;
    }
    return units;
}

} // namespace textcodec
