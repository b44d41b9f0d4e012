// TPerlRegEx: a Perl-compatible regular expression over PCRE, holding one
// pattern, one subject and the current match. UTF-8 in, UTF-8 out; every
// position it reports is a 1-based byte position in the subject.
#pragma once

#include "CharTables.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct real_pcre;

// Raised for a pattern that does not compile and for results read without a
// match; the message is UTF-8 text meant to be shown to the user as it is.
class ERegularExpressionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A set of enum members kept as bits of one byte: member n is bit n.
template <typename Enum>
class TByteSet
{
public:
    constexpr TByteSet() = default;
    constexpr TByteSet(std::initializer_list<Enum> members)
    {
        for (Enum m : members)
            FBits |= bit(m);
    }

    constexpr bool contains(Enum m) const { return (FBits & bit(m)) != 0; }
    constexpr bool empty() const { return FBits == 0; }
    constexpr TByteSet operator+(Enum m) const { return fromBits(FBits | bit(m)); }
    constexpr TByteSet operator-(Enum m) const { return fromBits(FBits & ~bit(m)); }
    constexpr bool operator==(const TByteSet &) const = default;

private:
    static constexpr std::uint8_t bit(Enum m) { return std::uint8_t(1u << unsigned(m)); }
    static constexpr TByteSet fromBits(unsigned bits)
    {
        TByteSet s;
        s.FBits = std::uint8_t(bits);
        return s;
    }

    std::uint8_t FBits = 0;
};

enum class TPerlRegExOption : std::uint8_t {
    preCaseLess,
    preMultiLine,
    preSingleLine,
    preExtended,
    preAnchored,
    preUnGreedy,
    preNoAutoCapture,
};
using TPerlRegExOptions = TByteSet<TPerlRegExOption>;

enum class TPerlRegExStateItem : std::uint8_t { preNotBOL, preNotEOL, preNotEmpty };
using TPerlRegExState = TByteSet<TPerlRegExStateItem>;

// Why a search ended without a match, as far as the user should know.
enum class TSearchStop {
    None,           // a match, or a plain "no match"
    MatchLimit,     // backtracking exceeded the match limit
    RecursionLimit, // backtracking went deeper than the search stack allows
    OutOfMemory,
    SubjectTooLarge, // not searched: PCRE takes at most kMaxSubjectBytes
};

class TPerlRegEx
{
public:
    explicit TPerlRegEx(TCharTableKind tables = TCharTableKind::CLocale);
    ~TPerlRegEx();
    TPerlRegEx(const TPerlRegEx &) = delete;
    TPerlRegEx &operator=(const TPerlRegEx &) = delete;

    static constexpr unsigned kBaseCompileOptions = 0x00400800; // PCRE_NEWLINE_ANY | PCRE_UTF8
    // The longest subject PCRE can search: it takes the length as an int.
    static constexpr std::size_t kMaxSubjectBytes = 0x7FFFFFFF;
    static unsigned compileFlag(TPerlRegExOption option);

    TPerlRegExOptions Options() const { return FOptions; }
    void SetOptions(TPerlRegExOptions options);
    unsigned CompileOptions() const { return FCompileOptions; }
    TPerlRegExState State() const { return FState; }

    const std::string &RegEx() const { return FRegEx; }
    void SetRegEx(std::string pattern);
    std::string_view Subject() const { return FSubjectView; }
    void SetSubject(std::string subject);

    bool Compiled() const { return FPattern != nullptr; }
    int Start() const { return FStart; }
    int Stop() const { return FStop; }

    bool Match();
    bool MatchAgain();
    // The same searches in bytes the caller holds and hands over with each
    // search, with no copy: Match(subject) searches them from their start as
    // SetSubject and Match would, MatchAgain(subject) continues the last
    // search in them, so they must be the same text (they may have moved).
    // The results read them, so they must not change while results are read.
    // A caller that knows its bytes are valid UTF-8 says so, and PCRE's check
    // of the whole subject, most of a first search's time on a long one, is
    // left out; every outcome stays as it would be with it.
    enum class TSubjectUtf8 { Unchecked, KnownValid };
    bool Match(std::string_view subject, TSubjectUtf8 utf8 = TSubjectUtf8::Unchecked);
    bool MatchAgain(std::string_view subject, TSubjectUtf8 utf8 = TSubjectUtf8::Unchecked);

    // PCRE's result for the last search; 0 or negative means no current match,
    // and a negative value says why the engine gave up.
    int OffsetCount() const { return FOffsetCount; }
    TSearchStop SearchStopped() const;

    bool FoundMatch() const { return FOffsetCount > 0; }
    int GroupCount() const;
    std::string Groups(int index) const;
    int GroupOffsets(int index) const;
    int GroupLengths(int index) const;
    int MatchedOffset() const { return GroupOffsets(0); }
    int MatchedLength() const { return GroupLengths(0); }
    std::string MatchedText() const { return Groups(0); }
    std::string SubjectLeft() const;

    static std::u16string EscapeRegExChars(std::u16string_view text);

private:
    void useSubject(std::string_view subject);
    void viewSubject(std::string_view subject);
    void compile();
    void clearMatch() { FOffsetCount = 0; }
    bool search(int startOffset);
    void requireMatch() const;
    void requireGroup(int index) const;

    struct PatternDeleter {
        void operator()(real_pcre *pattern) const;
    };
    // Below every error code of PCRE's own.
    static constexpr int kSubjectTooLarge = -1000;

    TCharTables FTables;
    TPerlRegExOptions FOptions;
    unsigned FCompileOptions = kBaseCompileOptions;
    TPerlRegExState FState{TPerlRegExStateItem::preNotEmpty};
    std::string FRegEx;
    std::string FSubject;
    // What is searched: FSubject, or the bytes handed to the last search.
    std::string_view FSubjectView;
    std::unique_ptr<real_pcre, PatternDeleter> FPattern;
    int FStart = 1;
    int FStop = 0;
    std::vector<int> FOffsets;
    int FOffsetCount = 0;
    // PCRE has seen the whole subject and found it valid UTF-8, or the
    // caller knows it is.
    bool FSubjectValid = false;
};
