// The subjects the benchmark searches: log-like lines of about a hundred
// characters with a few non-ASCII ones and CR LF breaks, made the same way on
// every run so that a child process can make the very same text again.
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

} // namespace subjects
