#include "CharTables.h"

#include <cstring>

namespace {

// Offsets and bits of PCRE's table layout (pcre_internal.h).
constexpr std::size_t kLowerCase = 0;
constexpr std::size_t kFlipCase = 256;
constexpr std::size_t kClassBits = 512;
constexpr std::size_t kCharTypes = 832;

enum ClassBitmap : std::size_t {
    cbitSpace = 0,
    cbitXdigit = 32,
    cbitDigit = 64,
    cbitUpper = 96,
    cbitLower = 128,
    cbitWord = 160,
    cbitGraph = 192,
    cbitPrint = 224,
    cbitPunct = 256,
    cbitCntrl = 288,
};

enum CharType : unsigned char {
    ctypeSpace = 0x01,
    ctypeLetter = 0x02,
    ctypeDigit = 0x04,
    ctypeXdigit = 0x08,
    ctypeWord = 0x10,
    ctypeMeta = 0x80,
};

struct Classes {
    bool upper, lower, digit, xdigit, space, punct, cntrl, print;
    bool alpha() const { return upper || lower; }
    bool graph() const { return print && !space; }
};

bool inRange(int c, int first, int last)
{
    return c >= first && c <= last;
}

// The "C" locale, written out rather than asked of <ctype.h>, whose answer
// follows whatever locale the process has switched to.
Classes asciiClasses(int c)
{
    Classes k{};
    k.upper = inRange(c, 'A', 'Z');
    k.lower = inRange(c, 'a', 'z');
    k.digit = inRange(c, '0', '9');
    k.xdigit = k.digit || inRange(c, 'A', 'F') || inRange(c, 'a', 'f');
    k.space = c == ' ' || inRange(c, '\t', '\r');
    k.cntrl = c < 0x20 || c == 0x7F;
    k.print = inRange(c, 0x20, 0x7E);
    k.punct = k.print && c != ' ' && !k.upper && !k.lower && !k.digit;
    return k;
}

// Latin-1 by Unicode general category, as classified when this build's tables
// were fixed. Some of these characters have changed category since (ª and º
// are letters of no case now, § and ¶ punctuation), so the lists stay literal.
Classes latin1UnicodeClasses(int c)
{
    if (c < 0x80) {
        Classes k = asciiClasses(c);
        // Symbols are not punctuation in Unicode.
        k.punct = k.punct && !std::strchr("$+<=>^`|~", c);
        return k;
    }
    Classes k{};
    k.upper = inRange(c, 0xC0, 0xD6) || inRange(c, 0xD8, 0xDE);
    k.lower = c == 0xAA || c == 0xB5 || c == 0xBA || inRange(c, 0xDF, 0xF6) || inRange(c, 0xF8, 0xFF);
    k.space = c == 0x85 || c == 0xA0;
    k.cntrl = c <= 0x9F;
    k.print = c >= 0xA0;
    k.punct = c == 0xA1 || c == 0xAB || c == 0xAD || c == 0xB7 || c == 0xBB || c == 0xBF;
    return k;
}

} // namespace

TCharTables::TCharTables(TCharTableKind kind)
{
    unsigned char *lcc = FBytes.data() + kLowerCase;
    unsigned char *fcc = FBytes.data() + kFlipCase;
    unsigned char *cbits = FBytes.data() + kClassBits;
    unsigned char *ctypes = FBytes.data() + kCharTypes;

    for (int c = 0; c < 256; ++c) {
        const Classes k = kind == TCharTableKind::CLocale ? asciiClasses(c) : latin1UnicodeClasses(c);

        // Case folding above U+007F comes from PCRE's Unicode data in UTF-8
        // mode, so the maps only need to be right for ASCII.
        const bool asciiUpper = inRange(c, 'A', 'Z');
        const bool asciiLower = inRange(c, 'a', 'z');
        lcc[c] = static_cast<unsigned char>(asciiUpper ? c + 32 : c);
        fcc[c] = static_cast<unsigned char>(asciiUpper ? c + 32 : asciiLower ? c - 32 : c);

        const bool word = k.alpha() || k.digit || c == '_';
        const auto set = [&](ClassBitmap map, bool member) {
            if (member)
                cbits[map + c / 8] |= static_cast<unsigned char>(1u << (c % 8));
        };
        set(cbitDigit, k.digit);
        set(cbitUpper, k.upper);
        set(cbitLower, k.lower);
        set(cbitWord, word);
        set(cbitSpace, k.space);
        set(cbitXdigit, k.xdigit);
        set(cbitGraph, k.graph());
        set(cbitPrint, k.print);
        set(cbitPunct, k.punct);
        set(cbitCntrl, k.cntrl);

        unsigned char type = 0;
        if (k.space)
            type |= ctypeSpace;
        if (k.alpha())
            type |= ctypeLetter;
        if (k.digit)
            type |= ctypeDigit;
        if (k.xdigit)
            type |= ctypeXdigit;
        if (word)
            type |= ctypeWord;
        if (std::strchr("\\*+?{^.$|()[", c))
            type |= ctypeMeta;
        ctypes[c] = type;
    }
}
