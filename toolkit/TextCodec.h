// UTF-8 in one place: the one conversion point between the window's UTF-16
// text and the engine's UTF-8 bytes, and the byte rules the memo's text
// store and layout count positions with.
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace textcodec {

std::string toUtf8(QStringView text);
// Every character, a U+FEFF at the start too.
QString fromUtf8(std::string_view bytes);

// How encodeUtf8 writes line breaks: as they are, or every CR, LF and CR LF
// as CR LF, the form the memo holds.
enum class TLineBreaks { Keep, CrLf };

// Writes the UTF-8 form of text at out, or only counts it when out is null;
// returns its size in bytes. A lone surrogate becomes U+FFFD, one unit for
// one unit, so that positions after it still agree.
std::size_t encodeUtf8(QStringView text, char *out, TLineBreaks breaks = TLineBreaks::Keep);

constexpr bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Whether bytes are well-formed UTF-8 as PCRE checks it: no overlong form,
// no surrogate, nothing past U+10FFFF, no sequence cut short.
bool isValidUtf8(std::string_view bytes);

// UTF-16 code units taken by the characters that start in bytes: one per
// lead byte, two for a four-byte sequence. For valid UTF-8 this is the length
// of the converted text; a range cut inside a character (PCRE's \C can do
// that) counts the character it starts, so positions stay monotonic.
std::size_t utf16Length(std::string_view bytes);

// The byte position reached from `from` by whole characters that take at
// most units UTF-16 units, stopping at end; byteAt(i) reads byte i. Bytes
// are read through a function because the memo's lie in two pieces.
template <typename ByteAt>
std::size_t skipUnits(ByteAt &&byteAt, std::size_t from, std::size_t end, std::size_t units)
{
    std::size_t counted = 0;
    while (from < end) {
        const std::size_t width = static_cast<unsigned char>(byteAt(from)) >= 0xF0 ? 2 : 1;
        if (counted + width > units)
            break;
        counted += width;
        ++from;
        while (from < end && isContinuationByte(byteAt(from)))
            ++from;
    }
    return from;
}

} // namespace textcodec
