#include "PerlRegEx.h"

#include "DeepStack.h"

#include <pcre.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

constexpr const char *kNoPattern = "RegEx に正規表現を指定する必要があります";
constexpr const char *kCompileError = "オフセット %d で正規表現にエラーがあります: %s";
constexpr const char *kNoMatch = "正規表現に一致するものが必要です";
constexpr const char *kIndexOutOfRange = "インデックスが範囲外です (%d)";
constexpr const char *kNulInPattern = "NUL character in pattern (write \\0 to match it)";

template <typename... Args>
std::string format(const char *pattern, Args... args)
{
    const int size = std::snprintf(nullptr, 0, pattern, args...);
    std::string text(std::size_t(size > 0 ? size : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, args...);
    return text;
}

unsigned execFlag(TPerlRegExStateItem item)
{
    switch (item) {
    case TPerlRegExStateItem::preNotBOL: return PCRE_NOTBOL;
    case TPerlRegExStateItem::preNotEOL: return PCRE_NOTEOL;
    case TPerlRegExStateItem::preNotEmpty: return PCRE_NOTEMPTY;
    }
    return 0;
}

constexpr TPerlRegExOption kAllOptions[] = {
    TPerlRegExOption::preCaseLess,      TPerlRegExOption::preMultiLine, TPerlRegExOption::preSingleLine,
    TPerlRegExOption::preExtended,      TPerlRegExOption::preAnchored,  TPerlRegExOption::preUnGreedy,
    TPerlRegExOption::preNoAutoCapture,
};

} // namespace

void TPerlRegEx::PatternDeleter::operator()(real_pcre *pattern) const
{
    pcre_free(pattern);
}

TPerlRegEx::TPerlRegEx(TCharTableKind tables) : FTables(tables) {}

TPerlRegEx::~TPerlRegEx() = default;

unsigned TPerlRegEx::compileFlag(TPerlRegExOption option)
{
    switch (option) {
    case TPerlRegExOption::preCaseLess: return PCRE_CASELESS;
    case TPerlRegExOption::preMultiLine: return PCRE_MULTILINE;
    case TPerlRegExOption::preSingleLine: return PCRE_DOTALL;
    case TPerlRegExOption::preExtended: return PCRE_EXTENDED;
    case TPerlRegExOption::preAnchored: return PCRE_ANCHORED;
    case TPerlRegExOption::preUnGreedy: return PCRE_UNGREEDY;
    case TPerlRegExOption::preNoAutoCapture: return PCRE_NO_AUTO_CAPTURE;
    }
    return 0;
}

void TPerlRegEx::SetOptions(TPerlRegExOptions options)
{
    if (options == FOptions)
        return;
    FOptions = options;
    FCompileOptions = kBaseCompileOptions;
    for (TPerlRegExOption option : kAllOptions)
        if (options.contains(option))
            FCompileOptions |= compileFlag(option);
    FPattern.reset();
    clearMatch();
}

void TPerlRegEx::SetRegEx(std::string pattern)
{
    if (pattern == FRegEx)
        return;
    FRegEx = std::move(pattern);
    FPattern.reset();
    clearMatch();
}

void TPerlRegEx::SetSubject(std::string subject)
{
    FSubject = std::move(subject);
    useSubject(FSubject);
}

void TPerlRegEx::useSubject(std::string_view subject)
{
    viewSubject(subject);
    FStart = 1;
    FSubjectValid = false;
    clearMatch();
}

void TPerlRegEx::viewSubject(std::string_view subject)
{
    // PCRE refuses a null subject even when it is empty.
    FSubjectView = subject.data() ? subject : std::string_view("", 0);
    // PCRE takes the length as an int; a longer subject is not searched at
    // all (see search), rather than in its first part only.
    FStop = subject.size() > kMaxSubjectBytes ? INT_MAX : int(subject.size());
}

void TPerlRegEx::compile()
{
    if (FRegEx.empty())
        throw ERegularExpressionError(kNoPattern);
    FPattern.reset();
    clearMatch();

    // PCRE reads the pattern up to its first NUL; anything after it would be
    // silently ignored and the search would run on a pattern the user never
    // wrote.
    if (const auto nul = FRegEx.find('\0'); nul != std::string::npos)
        throw ERegularExpressionError(format(kCompileError, int(nul), kNulInPattern));

    const char *error = nullptr;
    int errorOffset = 0;
    pcre *pattern = pcre_compile(FRegEx.c_str(), int(FCompileOptions), &error, &errorOffset, FTables.data());
    if (!pattern)
        throw ERegularExpressionError(format(kCompileError, errorOffset, error));
    FPattern.reset(pattern);

    // Room for every group the pattern has, so that no match is ever lost for
    // want of space to report it.
    int captures = 0;
    pcre_fullinfo(pattern, nullptr, PCRE_INFO_CAPTURECOUNT, &captures);
    FOffsets.assign(std::size_t(captures + 1) * 3, 0);
}

bool TPerlRegEx::Match()
{
    if (!Compiled())
        compile();
    return search(0);
}

bool TPerlRegEx::MatchAgain()
{
    if (!Compiled())
        compile();
    if (FStart - 1 > FStop) {
        FOffsetCount = -1;
        return false;
    }
    return search(FStart - 1);
}

bool TPerlRegEx::Match(std::string_view subject, TSubjectUtf8 utf8)
{
    // A copy held from an earlier SetSubject is no longer searched.
    std::string().swap(FSubject);
    useSubject(subject);
    FSubjectValid = utf8 == TSubjectUtf8::KnownValid;
    return Match();
}

bool TPerlRegEx::MatchAgain(std::string_view subject, TSubjectUtf8 utf8)
{
    // Bytes elsewhere, or of another length, have not been validated as
    // UTF-8; the same bytes in the same place have, by the last search.
    if (subject.data() != FSubjectView.data() || subject.size() != FSubjectView.size()) {
        std::string().swap(FSubject);
        FSubjectValid = false;
    }
    if (utf8 == TSubjectUtf8::KnownValid)
        FSubjectValid = true;
    viewSubject(subject);
    return MatchAgain();
}

bool TPerlRegEx::search(int startOffset)
{
    if (FSubjectView.size() > kMaxSubjectBytes) {
        FOffsetCount = kSubjectTooLarge;
        return false;
    }

    unsigned execOptions = 0;
    for (auto item : {TPerlRegExStateItem::preNotBOL, TPerlRegExStateItem::preNotEOL, TPerlRegExStateItem::preNotEmpty})
        if (FState.contains(item))
            execOptions |= execFlag(item);

    // PCRE validates the whole subject on every call, which makes stepping
    // through a long subject cost its full length per match. Once it has
    // found the subject valid, only its check that the start offset begins
    // a character can still fail, and that one is repeated here.
    if (FSubjectValid) {
        if (startOffset > 0 && startOffset < FStop && (FSubjectView[std::size_t(startOffset)] & 0xC0) == 0x80) {
            FOffsetCount = PCRE_ERROR_BADUTF8_OFFSET;
            return false;
        }
        execOptions |= PCRE_NO_UTF8_CHECK;
    }

    int result = 0;
    // PCRE's matcher recurses once per backtracking level; on the ordinary
    // stack a long subject with a pattern like (a|b)*c overflows it and kills
    // the program, so the search gets a stack of its own and a recursion
    // limit that keeps it inside.
    deepstack::run([&](unsigned long recursionLimit) {
        pcre_extra extra{};
        extra.flags = PCRE_EXTRA_MATCH_LIMIT_RECURSION;
        extra.match_limit_recursion = recursionLimit;
        result = pcre_exec(FPattern.get(), &extra, FSubjectView.data(), FStop, startOffset, int(execOptions),
                           FOffsets.data(), int(FOffsets.size()));
    });

    FOffsetCount = result;
    // Outcomes PCRE can only reach after validating the subject.
    if (result >= 0 || result == PCRE_ERROR_NOMATCH || result == PCRE_ERROR_MATCHLIMIT
        || result == PCRE_ERROR_RECURSIONLIMIT || result == PCRE_ERROR_BADUTF8_OFFSET)
        FSubjectValid = true;
    if (result <= 0)
        return false;
    for (int i = 0; i < 2 * result; ++i)
        ++FOffsets[std::size_t(i)];
    // Again resumes after the match. A match whose start lies after its end
    // (\K in a lookahead) resumes at its start instead: from its end the
    // same match would be found again, for ever.
    FStart = std::max(FOffsets[0], FOffsets[1]);
    return true;
}

TSearchStop TPerlRegEx::SearchStopped() const
{
    switch (FOffsetCount) {
    case PCRE_ERROR_MATCHLIMIT: return TSearchStop::MatchLimit;
    case PCRE_ERROR_RECURSIONLIMIT: return TSearchStop::RecursionLimit;
    case PCRE_ERROR_NOMEMORY: return TSearchStop::OutOfMemory;
    case kSubjectTooLarge: return TSearchStop::SubjectTooLarge;
    default: return TSearchStop::None;
    }
}

void TPerlRegEx::requireMatch() const
{
    if (!FoundMatch())
        throw ERegularExpressionError(kNoMatch);
}

void TPerlRegEx::requireGroup(int index) const
{
    requireMatch();
    if (index < 0 || index > GroupCount())
        throw ERegularExpressionError(format(kIndexOutOfRange, index));
}

int TPerlRegEx::GroupCount() const
{
    requireMatch();
    return FOffsetCount - 1;
}

std::string TPerlRegEx::Groups(int index) const
{
    requireMatch();
    if (index < 0 || index > GroupCount())
        return {};
    const int start = FOffsets[std::size_t(2 * index)];
    if (start <= 0)
        return {};
    return std::string(FSubjectView.substr(std::size_t(start - 1), std::size_t(GroupLengths(index))));
}

int TPerlRegEx::GroupOffsets(int index) const
{
    requireGroup(index);
    return FOffsets[std::size_t(2 * index)];
}

int TPerlRegEx::GroupLengths(int index) const
{
    requireGroup(index);
    // \K inside a lookahead can put a match's start after its end; such a
    // match holds no text, and a negative length would send every reader of
    // it past the start.
    return std::max(0, FOffsets[std::size_t(2 * index + 1)] - FOffsets[std::size_t(2 * index)]);
}

std::string TPerlRegEx::SubjectLeft() const
{
    return std::string(FSubjectView.substr(0, std::size_t(MatchedOffset() - 1)));
}

std::u16string TPerlRegEx::EscapeRegExChars(std::u16string_view text)
{
    static constexpr std::u16string_view kMeta = u"$()*+.?[\\]^{|}";
    std::u16string escaped;
    escaped.reserve(text.size());
    // A forward walk gives the same result as inserting backslashes while
    // walking backwards: each character is looked at once and no inserted
    // backslash is looked at again.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\0') {
            // PCRE reads up to two more octal digits after \0: before a digit
            // the NUL takes both, so that the digit stays a digit.
            const bool digitNext = i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9';
            escaped += digitNext ? u"\\000" : u"\\0";
        } else {
            if (kMeta.find(c) != std::u16string_view::npos)
                escaped += u'\\';
            escaped += c;
        }
    }
    return escaped;
}
