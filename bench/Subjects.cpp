/*
 * Builds the texts from generators with fixed seeds, so the same build gives the same bytes for
 * the same size. make() drives a TLogWriter that appends lines to the subject's string and counts
 * UTF-16 units as it goes, so a planted match is recorded in bytes and units without rescanning
 * what came before. makeBoxText() picks a generator by kind, then placeCaret() works out the
 * counts and the caret's place from the finished text. Adding, dropping or moving a random draw
 * changes the text from there on.
 */
#include "Subjects.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string_view>

namespace subjects {

namespace {

// Some of these views reach snprintf's %s through data(), which works only because each spans a
// whole string literal and so has a terminating NUL.
constexpr std::string_view kUsers[] = {"müller", "zoë", "garcía", "jürgen", "smith", "renée", "ali", "françois"};
constexpr std::string_view kLevels[] = {"INFO ", "INFO ", "DEBUG", "WARN ", "ERROR"};
constexpr std::string_view kEmoji[] = {" 🚀", " 😀", " 🎉"};

// Writes log lines one after another, keeping count of bytes and UTF-16 units.
class TLogWriter
{
public:
    explicit TLogWriter(std::string &out) : FOut(out) {}

    std::size_t units() const { return FUnits; }

    // A line of ordinary traffic.
    void ordinary()
    {
        const std::string_view user = pick(kUsers);
        const int n = number(1000, 99999);
        const int ms = number(1, 999);
        switch (number(0, 3)) {
        case 0: line(pick(kLevels), "GET /café/menu/%d user=%s status=200 in %d ms", n, user.data(), ms); break;
        case 1:
            line(pick(kLevels), "invoice %d paid: %d,%02d € by %s, confirmation sent", n, ms, ms % 100, user.data());
            break;
        case 2: line(pick(kLevels), "cache refresh for région %d took %d ms, %d entries kept", n % 97, ms, n); break;
        default: line(pick(kLevels), "upload résumé_%d.pdf from %s (%d KiB), scan clean", n, user.data(), ms); break;
        }
    }

    // A line with a planted match; returns where the match lies.
    template <typename... Args>
    TPlanted planted(std::string_view level, std::string_view match, std::string_view group, const char *format,
                     Args... args)
    {
        // line() puts the CR LF before a line, not after it, so the new line starts two bytes past
        // the present end: at 1002 when the string holds 1000 bytes. Both starts must be taken
        // before line() moves them.
        const std::size_t lineStart = FOut.size() + (FOut.empty() ? 0 : 2);
        const std::size_t unitsBefore = FUnits + (FOut.empty() ? 0 : 2);
        line(level, format, args...);
        const std::string_view text(FOut.data() + lineStart, FOut.size() - lineStart);
        const std::size_t at = text.find(match);
        TPlanted p;
        p.byte = lineStart + at;
        p.bytes = match.size();
        p.unit = unitsBefore + utf16Units(std::string(text.substr(0, at)));
        p.units = utf16Units(std::string(match));
        p.text = match;
        p.group = group;
        return p;
    }

private:
    template <typename... Args>
    void line(std::string_view level, const char *format, Args... args)
    {
        FMillis += number(1, 400);
        char message[256];
        std::snprintf(message, sizeof message, format, args...);
        char text[384];
        // All parts of the time come from FMillis: 90061001 gives 2024-03-02 01:01:01.001, and
        // after 28 days the date starts again at 03-01.
        std::snprintf(text, sizeof text, "2024-03-%02ld %02ld:%02ld:%02ld.%03ld %.*s [worker-%02d] %s%s",
                      1 + FMillis / 86400000 % 28, FMillis / 3600000 % 24, FMillis / 60000 % 60, FMillis / 1000 % 60,
                      FMillis % 1000, int(level.size()), level.data(), number(1, 16), message,
                      number(0, 40) == 0 ? pick(kEmoji).data() : "");
        if (!FOut.empty()) {
            FOut += "\r\n";
            FUnits += 2;
        }
        FOut += text;
        FUnits += utf16Units(text);
    }

    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(FRandom); }
    template <std::size_t N>
    std::string_view pick(const std::string_view (&items)[N])
    {
        return items[std::size_t(number(0, int(N) - 1))];
    }

    std::string &FOut;
    std::size_t FUnits = 0;
    long FMillis = 0;
    std::mt19937 FRandom{20240307};
};

} // namespace

// Counts a character at its lead byte, skipping continuation bytes; a lead byte from F0 up opens a
// four-byte character, which takes a surrogate pair. "é🚀" is six bytes and gives 1 + 2 = 3.
std::size_t utf16Units(const std::string &utf8)
{
    std::size_t units = 0;
    for (unsigned char b : utf8)
        if ((b & 0xC0) != 0x80)
            units += b >= 0xF0 ? 2 : 1;
    return units;
}

TSubject make(std::size_t bytes)
{
    TSubject s;
    // A line with its break takes at most 385 bytes, so the last one, begun just short of bytes,
    // still fits without moving the string.
    s.utf8.reserve(bytes + 512);
    TLogWriter log(s.utf8);
    // The near-end line goes in a few lines before the end, so that a search
    // for it runs through almost the whole subject.
    const std::size_t nearEnd = bytes > 400 ? bytes - 400 : 0;
    std::size_t nextStep = kStepSpacing;
    while (s.utf8.size() < bytes) {
        if (s.utf8.size() >= nextStep) {
            const std::string number = std::to_string(100000 + s.steps.size());
            const std::string match = "ticket T-" + number + " reopened";
            s.steps.push_back(log.planted("WARN ", match, number, "%s by jürgen after review", match.c_str()));
            // The mark moves by the fixed spacing, not from where the line landed, so lateness
            // does not add up: a 16 MiB subject gets 1023 ticket lines.
            nextStep += kStepSpacing;
        } else if (s.nearEnd.bytes == 0 && s.utf8.size() >= nearEnd) {
            // A nonzero nearEnd.bytes keeps this to one line. With 400 bytes or fewer asked for,
            // it is the subject's first line.
            s.nearEnd = log.planted("ERROR", "checksum mismatch in block 4711", "4711",
                                    "checksum mismatch in block 4711 on volume été, %d retries", 3);
        } else {
            log.ordinary();
        }
    }
    return s;
}

namespace {

constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Words of each script, drawn in runs so that the line changes direction and
// shaping now and then, as pasted text from several sources does. The emoji
// include a skin tone, a ZWJ sequence, a flag and a variation selector:
// clusters of several characters.
constexpr std::string_view kArabic[] = {"مرحبا", "العالم", "كتاب", "مدرسة", "السلام", "عليكم", "جميل", "القاهرة"};
constexpr std::string_view kDevanagari[] = {"नमस्ते", "दुनिया", "हिन्दी", "किताब", "विद्यालय", "क्षत्रिय", "प्रेम"};
constexpr std::string_view kCjk[] = {"漢字", "日本語", "中文", "東京", "北京大学", "한국어", "ひらがな", "カタカナ"};
constexpr std::string_view kEmojiWords[] = {"😀", "🎉", "👍🏽", "👩‍💻", "🇩🇪", "❤️", "🚀"};

std::size_t characters(std::string_view utf8)
{
    std::size_t n = 0;
    for (unsigned char b : utf8)
        n += (b & 0xC0) != 0x80;
    return n;
}

std::string noSpaces(std::size_t count, std::mt19937 &random)
{
    std::string text(count, ' ');
    std::uniform_int_distribution<std::size_t> pick(0, kBase64.size() - 1);
    for (char &c : text)
        c = kBase64[pick(random)];
    return text;
}

std::string words(std::size_t count, std::mt19937 &random)
{
    std::string text;
    text.reserve(count);
    std::uniform_int_distribution<int> length(1, 12), letter('a', 'z'), punctuation(0, 15);
    while (text.size() < count) {
        if (!text.empty())
            text += ' ';
        for (int n = length(random); n > 0; --n)
            text += char(letter(random));
        if (const int p = punctuation(random); p < 2)
            text += p == 0 ? ',' : '.';
    }
    // The last word can overshoot; every byte is ASCII, so the cut to the exact count splits no
    // character.
    text.resize(count);
    return text;
}

std::string mixedScripts(std::size_t count, std::mt19937 &random)
{
    std::string text;
    std::size_t written = 0;
    std::uniform_int_distribution<int> script(0, 3), run(1, 6);
    const auto pick = [&](const auto &items) {
        return items[std::uniform_int_distribution<std::size_t>(0, std::size(items) - 1)(random)];
    };
    while (written < count) {
        const int s = script(random);
        // A run holds one to six words of a single script. The last word is kept whole, so the
        // text can end a few characters past count rather than with a cut cluster.
        for (int n = run(random); n > 0 && written < count; --n) {
            const std::string_view word = s == 0   ? pick(kArabic)
                                          : s == 1 ? pick(kDevanagari)
                                          : s == 2 ? pick(kCjk)
                                                   : pick(kEmojiWords);
            if (!text.empty()) {
                text += ' ';
                ++written;
            }
            text += word;
            written += characters(word);
        }
    }
    return text;
}

// Counts the lines and finds the caret's place in the longest.
void placeCaret(TBoxText &t)
{
    const std::string &s = t.utf8;
    std::size_t longestStart = 0, longestUnits = 0, longestUnitStart = 0;
    std::size_t lineStart = 0, unitStart = 0;
    t.lines = 0;
    while (true) {
        // Without a further break find() gives npos, and the minimum makes that the text's end.
        // Empty text thus counts as one line, and so does what follows a final CR LF.
        const std::size_t end = std::min(s.find("\r\n", lineStart), s.size());
        const std::size_t units = utf16Units(s.substr(lineStart, end - lineStart));
        if (t.lines == 0 || units > longestUnits) {
            longestStart = lineStart;
            longestUnits = units;
            longestUnitStart = unitStart;
            t.caretLine = t.lines;
        }
        ++t.lines;
        unitStart += units;
        if (end == s.size())
            break;
        unitStart += 2;
        lineStart = end + 2;
    }
    t.units = unitStart;

    // Walk to the middle of the longest line by characters, then on to the
    // next space within a short way.
    std::size_t byte = longestStart, column = 0;
    // byte must stand on a lead byte, which tells the character's length.
    const auto step = [&] {
        const unsigned char b = static_cast<unsigned char>(s[byte]);
        column += b >= 0xF0 ? 2 : 1;
        byte += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    };
    while (column < longestUnits / 2)
        step();
    const std::size_t middleByte = byte, middleColumn = column;
    // The line's end is tested before the byte, and the search gives up after 200 units, or at the
    // end of a line without a space.
    while (column < longestUnits && column < middleColumn + 200 && s[byte] != ' ')
        step();
    // Goes past the space if one was found, otherwise back to the middle: "cde" has none, so
    // column 1 stands and caretUnit is 4 + 1 = 5.
    if (column < longestUnits && s[byte] == ' ')
        step();
    else
        byte = middleByte, column = middleColumn;
    t.caretColumn = column;
    t.caretUnit = longestUnitStart + column;
}

} // namespace

TBoxText makeBoxText(TBoxTextKind kind, double scale)
{
    std::mt19937 random(20240611);
    // The sizes are characters for three kinds but bytes for Lines, and a fraction is dropped:
    // scale 0.5 makes 5,000,000 characters of words.
    const auto scaled = [scale](double size) { return std::size_t(size * scale); };
    TBoxText t;
    switch (kind) {
    case TBoxTextKind::NoSpaces: t.utf8 = noSpaces(scaled(1e6), random); break;
    case TBoxTextKind::Words: t.utf8 = words(scaled(1e7), random); break;
    case TBoxTextKind::Lines: t.utf8 = make(scaled(64.0 * (1 << 20))).utf8; break;
    case TBoxTextKind::MixedScripts: t.utf8 = mixedScripts(scaled(1e6), random); break;
    }
    placeCaret(t);
    return t;
}

} // namespace subjects
