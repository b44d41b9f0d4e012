// The one conversion point between the window's UTF-16 text and the
// engine's UTF-8 bytes.
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace textcodec {

std::string toUtf8(QStringView text);
QString fromUtf8(std::string_view bytes);

// UTF-16 code units taken by the characters that start in bytes: one per
// lead byte, two for a four-byte sequence. For valid UTF-8 this is the length
// of the converted text; a range cut inside a character (PCRE's \C can do
// that) counts the character it starts, so positions stay monotonic.
std::size_t utf16Length(std::string_view bytes);

// Appends the UTF-8 form of text to out. Lone surrogates become U+FFFD.
void appendUtf8(std::string &out, QStringView text);

} // namespace textcodec

namespace textcodec {

// Converts byte positions of one UTF-8 text to UTF-16 positions, remembering
// the last answer so that increasing positions cost only the bytes between
// them. Reset it whenever the text changes.
class Utf16Cursor
{
public:
    void reset() { FBytes = FUnits = 0; }
    std::size_t unitsBefore(std::string_view text, std::size_t bytePosition);

private:
    std::size_t FBytes = 0;
    std::size_t FUnits = 0;
};

} // namespace textcodec
