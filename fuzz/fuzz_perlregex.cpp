// Feeds the engine arbitrary patterns, subjects, options and sequences of
// Match and MatchAgain, and checks on every path that what it reports stays
// inside the subject and agrees with the subject's bytes.
#include "FuzzChecks.h"
#include "PerlRegEx.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

void checkResults(const TPerlRegEx &re, bool found)
{
    require(found == re.FoundMatch(), "result and FoundMatch disagree");
    if (!found)
        return;
    const std::string_view subject = re.Subject();
    const int groups = re.GroupCount();
    require(groups >= 0, "negative group count");
    // Every search rejects an empty match. The one way a match still comes
    // out empty is \K inside a lookahead, which puts its start after its
    // end; it is reported with length 0 at that start.
    require(re.MatchedLength() >= 1 || re.RegEx().find("\\K") != std::string::npos, "empty match reported");
    for (int i = 0; i <= groups; ++i) {
        const int offset = re.GroupOffsets(i);
        const int length = re.GroupLengths(i);
        require(length >= 0, "negative length");
        if (offset == 0) {
            require(length == 0 && re.Groups(i).empty(), "group without part has text");
            continue;
        }
        require(offset >= 1 && std::size_t(offset - 1 + length) <= subject.size(), "group outside the subject");
        require(re.Groups(i) == subject.substr(std::size_t(offset - 1), std::size_t(length)),
                "group text is not the subject's bytes");
    }
    require(re.SubjectLeft() == subject.substr(0, std::size_t(re.MatchedOffset() - 1)), "SubjectLeft wrong");
    require(re.Start() == re.MatchedOffset() + re.MatchedLength(), "Start is not after the match");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool latin1 = input.ConsumeBool();
    const auto optionBits = input.ConsumeIntegral<std::uint8_t>();
    const auto steps = input.ConsumeIntegralInRange<int>(1, 8);
    const std::string pattern = input.ConsumeRandomLengthString(64);
    const std::string subject = input.ConsumeRemainingBytesAsString();

    TPerlRegEx re(latin1 ? TCharTableKind::Latin1Unicode : TCharTableKind::CLocale);
    TPerlRegExOptions options;
    for (unsigned bit = 0; bit < 7; ++bit)
        if (optionBits & (1u << bit))
            options = options + TPerlRegExOption(bit);
    re.SetOptions(options);
    re.SetSubject(subject);
    re.SetRegEx(pattern);

    try {
        checkResults(re, re.Match());
        for (int step = 1; step < steps; ++step)
            checkResults(re, re.MatchAgain());
    } catch (const ERegularExpressionError &) {
        // A pattern that does not compile; nothing is left compiled.
        require(!re.Compiled() && !re.FoundMatch(), "state left behind by a compile error");
    }
    return 0;
}
