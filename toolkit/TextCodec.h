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

// Appends the UTF-8 form of text to out. Lone surrogates become U+FFFD, one
// unit for one unit, so that positions after them still agree.
void appendUtf8(std::string &out, QStringView text);

// A fixed range of memory that UTF-8 is written into, front to back.
class Utf8Span
{
public:
    Utf8Span(char *begin, char *end) : FPos(begin), FEnd(end) {}
    char *pos() const { return FPos; }
    bool full() const { return FFull; }

    // Copies bytes in, or marks the span full if they do not fit.
    void write(const char *bytes, std::size_t count);

private:
    char *FPos;
    char *FEnd;
    bool FFull = false;
};

// As above, into a span; afterwards the span says whether it all fitted.
void appendUtf8(Utf8Span &out, QStringView text);

// UTF-16 code units taken by the characters that start in bytes: one per
// lead byte, two for a four-byte sequence. For valid UTF-8 this is the length
// of the converted text; a range cut inside a character (PCRE's \C can do
// that) counts the character it starts, so positions stay monotonic.
std::size_t utf16Length(std::string_view bytes);

} // namespace textcodec
