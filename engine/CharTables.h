// PCRE's character tables, built by the program itself so that they never
// depend on the locale the process happens to run in.
#pragma once

#include <array>
#include <cstddef>

enum class TCharTableKind {
    CLocale,       // the C library's "C" locale: nothing above U+007F is classified
    Latin1Unicode, // U+0000 to U+00FF classified by their Unicode general category
};

// The 1088 bytes that pcre_compile reads: lower-case map, case-flip map,
// ten class bitmaps and the per-character type bits.
class TCharTables
{
public:
    static constexpr std::size_t kLength = 256 + 256 + 320 + 256;

    explicit TCharTables(TCharTableKind kind);
    const unsigned char *data() const { return FBytes.data(); }

private:
    std::array<unsigned char, kLength> FBytes{};
};
