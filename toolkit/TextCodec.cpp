#include "TextCodec.h"

#include <algorithm>

namespace textcodec {

std::string toUtf8(QStringView text)
{
    std::string out;
    appendUtf8(out, text);
    return out;
}

QString fromUtf8(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

std::size_t utf16Length(std::string_view bytes)
{
    std::size_t units = 0;
    for (unsigned char b : bytes)
        units += (b & 0xC0) != 0x80 ? (b >= 0xF0 ? 2 : 1) : 0;
    return units;
}

namespace {

bool isHigh(char16_t u) { return u >= 0xD800 && u < 0xDC00; }
bool isLow(char16_t u) { return u >= 0xDC00 && u < 0xE000; }

// Exact size first, so that a subject of many megabytes is written once into
// a buffer of the right size instead of growing through copies.
std::size_t utf8Length(const char16_t *p, const char16_t *end)
{
    std::size_t bytes = 0;
    for (; p < end; ++p) {
        const char16_t u = *p;
        if (u < 0x80)
            bytes += 1;
        else if (u < 0x800)
            bytes += 2;
        else if (isHigh(u) && p + 1 < end && isLow(p[1]))
            bytes += 4, ++p;
        else
            bytes += 3; // BMP character, or a lone surrogate written as U+FFFD
    }
    return bytes;
}

} // namespace

void appendUtf8(std::string &out, QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    const std::size_t start = out.size();
    out.resize(start + utf8Length(p, end));
    char *o = out.data() + start;
    while (p < end) {
        char32_t c = *p++;
        if (c < 0x80) {
            *o++ = char(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            const bool paired = isHigh(char16_t(c)) && p < end && isLow(*p);
            c = paired ? 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00) : 0xFFFD;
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
    }
}

} // namespace textcodec

namespace textcodec {

std::size_t Utf16Cursor::unitsBefore(std::string_view text, std::size_t bytePosition)
{
    bytePosition = std::min(bytePosition, text.size());
    if (bytePosition < FBytes)
        reset();
    FUnits += utf16Length(text.substr(FBytes, bytePosition - FBytes));
    FBytes = bytePosition;
    return FUnits;
}

} // namespace textcodec
