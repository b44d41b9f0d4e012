#include "TextCodec.h"

#include <QStringDecoder>

#include <bit>
#include <cstdint>
#include <cstring>

namespace textcodec {

namespace {

constexpr std::uint64_t kLanes = 0x0001000100010001ull;
constexpr std::uint64_t kLaneTops = 0x8000800080008000ull;

// True when one of four UTF-16 units below 0x80 is a control character up
// to CR, which may be a line break.
bool mayHoldBreak(std::uint64_t units)
{
    // A unit below 0x0E borrows and sets its lane's top bit: 0x0D - 0x0E gives 0xFFFF, while 0x20
    // - 0x0E gives 0x12. A tab answers true as well, which only sends the run to the slower path.
    return ((units - kLanes * 0x0E) & ~units & kLaneTops) != 0;
}

template <bool kWrite, bool kCrLf>
std::size_t encode(QStringView text, char *out)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    std::size_t n = 0;
    const auto put = [&](unsigned value) {
        if constexpr (kWrite)
            out[n] = char(value);
        ++n;
    };
    while (p < end) {
        // Runs of ASCII, the bulk of most subjects, eight units at a time;
        // other scripts go straight to the unit at hand.
        while (*p < 0x80 && end - p >= 8) {
            std::uint64_t a, b;
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + 4, 8);
            // The mask finds a unit of 0x80 or more in either half.
            if ((a | b) & 0xFF80FF80FF80FF80ull)
                break;
            if (kCrLf && (mayHoldBreak(a) || mayHoldBreak(b)))
                break;
            if constexpr (kWrite)
                for (int k = 0; k < 8; ++k)
                    out[n + std::size_t(k)] = char(p[k]);
            n += 8;
            p += 8;
        }
        if (p == end)
            break;

        const char32_t c = *p++;
        if (kCrLf && (c == u'\r' || c == u'\n')) {
            // A CR takes a following LF with it, so CR LF is written once and not as two breaks.
            if (c == u'\r' && p < end && *p == u'\n')
                ++p;
            put('\r');
            put('\n');
            continue;
        }
        char32_t code = c;
        if (c >= 0xD800 && c <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
            if (c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF)
                code = 0x10000 + ((c - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
            else
                code = 0xFFFD;
        }
        if (code < 0x80) {
            put(code);
            continue;
        }
        if (code < 0x800) {
            put(0xC0 | (code >> 6));
        } else if (code < 0x10000) {
            put(0xE0 | (code >> 12));
            put(0x80 | ((code >> 6) & 0x3F));
        } else {
            put(0xF0 | (code >> 18));
            put(0x80 | ((code >> 12) & 0x3F));
            put(0x80 | ((code >> 6) & 0x3F));
        }
        put(0x80 | (code & 0x3F));
    }
    return n;
}

} // namespace

std::size_t encodeUtf8(QStringView text, char *out, TLineBreaks breaks)
{
    if (breaks == TLineBreaks::CrLf)
        return out ? encode<true, true>(text, out) : encode<false, true>(text, nullptr);
    return out ? encode<true, false>(text, out) : encode<false, false>(text, nullptr);
}

std::string toUtf8(QStringView text)
{
    // Both passes must use the same break mode, or the size would not match.
    std::string out(encodeUtf8(text, nullptr), '\0');
    encodeUtf8(text, out.data());
    return out;
}

QString fromUtf8(std::string_view bytes)
{
    // QString::fromUtf8 drops a U+FEFF that starts the bytes, taking it for
    // a byte order mark; here it is a character of the text like any other,
    // and dropping it would put every position after it one unit off.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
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
        // Shifting by one brings each byte's bit 6 under its bit 7, and kTop drops what spills in
        // from the neighbouring byte. F0 9F 98 80 has three continuation bytes and one four-byte
        // lead: 4 - 3 + 1 = 2 units.
        const std::uint64_t continuation = w & ~(w << 1) & kTop;
        const std::uint64_t fourByteLead = w & (w << 1) & (w << 2) & (w << 3) & kTop;
        units += 8 - std::size_t(std::popcount(continuation)) + std::size_t(std::popcount(fourByteLead));
    }
    for (; p < end; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        units += !isContinuationByte(char(b)) ? (b >= 0xF0 ? 2 : 1) : 0;
    }
    return units;
}

} // namespace textcodec

namespace {

// What a lead byte begins: the length of its sequence and the range its
// second byte must lie in (which rules out overlong forms, surrogates and
// code points past U+10FFFF); length 0 for a byte that begins none.
struct TLead {
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
};

TLead leadOf(unsigned char lead)
{
    if (lead < 0x80)
        return {1};
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2};
    if (lead >= 0xE0 && lead <= 0xEF)
        return {3, static_cast<unsigned char>(lead == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(lead == 0xED ? 0x9F : 0xBF)};
    if (lead >= 0xF0 && lead <= 0xF4)
        return {4, static_cast<unsigned char>(lead == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(lead == 0xF4 ? 0x8F : 0xBF)};
    return {0};
}

// How many of the bytes from p (at most n) fit the sequence lead begins.
std::size_t fitting(const unsigned char *p, std::size_t n, const TLead &lead)
{
    std::size_t i = 1;
    for (; i < lead.length && i < n; ++i) {
        const bool fits = i == 1 ? p[i] >= lead.low && p[i] <= lead.high : (p[i] & 0xC0) == 0x80;
        if (!fits)
            break;
    }
    return i;
}

} // namespace

bool textcodec::isValidUtf8(std::string_view bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const unsigned char *const end = p + bytes.size();
    while (p < end) {
        // Most text is ASCII: eight bytes at a time while it lasts.
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080u) == 0) {
                p += 8;
                continue;
            }
        }
        const TLead lead = leadOf(*p);
        if (lead.length == 0 || fitting(p, std::size_t(end - p), lead) != lead.length)
            return false;
        p += lead.length;
    }
    return true;
}

