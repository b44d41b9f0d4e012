// The subjects the benchmark searches: log-like lines of about a hundred
// characters with a few non-ASCII ones and CR LF breaks, made the same way on
// every run so that a child process can make the very same text again. And
// the texts the subject box is timed on: the kinds of text people paste into
// a regex tester, some of them one long line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace subjects {

// Patterns in UTF-8, as typed into the pattern box. The lines never contain
// the first; the second finds the one line planted near the end; the third
// finds the ticket lines planted every kStepSpacing bytes.
inline constexpr const char *kNoMatchPattern = "disk quota exceeded";
inline constexpr const char *kNearEndPattern = "checksum mismatch in block (\\d+)";
inline constexpr const char *kStepPattern = "ticket T-(\\d+) reopened";

inline constexpr std::size_t kStepSpacing = std::size_t(16) << 10;

// Where a planted match lies, in bytes of the UTF-8 text and in UTF-16 units
// of the same text (CR LF counted as two units, as the memo counts them).
struct TPlanted {
    std::size_t byte = 0;
    std::size_t bytes = 0;
    std::size_t unit = 0;
    std::size_t units = 0;
    std::string text;  // the whole match
    std::string group; // its group 1
};

struct TSubject {
    std::string utf8;
    TPlanted nearEnd;
    std::vector<TPlanted> steps;
};

// A subject of at least `bytes` bytes of UTF-8 (at most one line more).
TSubject make(std::size_t bytes);

// UTF-16 units taken by the characters of valid UTF-8 text.
std::size_t utf16Units(const std::string &utf8);

enum class TBoxTextKind {
    NoSpaces,     // 1,000,000 characters on one line, a base64 blob
    Words,        // 10,000,000 characters on one line of words
    Lines,        // 64 MiB of the log lines above
    MixedScripts, // 1,000,000 characters of Arabic, Devanagari, CJK and emoji words on one line
};

struct TBoxTextInfo {
    TBoxTextKind kind;
    const char *name;  // in the benchmark's names
    const char *title; // in its tables
};

inline constexpr TBoxTextInfo kBoxTexts[] = {
    {TBoxTextKind::NoSpaces, "1M-no-spaces", "1,000,000 chars, one line, no spaces"},
    {TBoxTextKind::Words, "10M-words", "10,000,000 chars, one line of words"},
    {TBoxTextKind::Lines, "64MiB-lines", "64 MiB in lines of ~100 chars"},
    {TBoxTextKind::MixedScripts, "1M-mixed-scripts", "1,000,000 chars of mixed scripts, one line"},
};

struct TBoxText {
    std::string utf8;      // line breaks as CR LF
    std::size_t units = 0; // UTF-16 units of the whole text, CR LF counted as two
    std::size_t lines = 0;
    // Where the keystrokes go: near the middle of the longest line, just
    // after a space where the line has one, so never inside a cluster.
    std::size_t caretLine = 0;
    std::size_t caretColumn = 0; // UTF-16 units from the start of its line
    std::size_t caretUnit = 0;   // UTF-16 units from the start of the text, CR LF as two
};

// The text of this kind, its size multiplied by scale (1 for the real one,
// less for a quick trial of the benchmark itself).
TBoxText makeBoxText(TBoxTextKind kind, double scale);

} // namespace subjects
