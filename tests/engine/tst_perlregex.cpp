// TPerlRegEx over the real PCRE: options, setters, searching, results, errors.
#include "PerlRegEx.h"
#include "SharedCases.h"

#include <sys/mman.h>

#include <QtTest>

using Opt = TPerlRegExOption;
using Span = QPair<int, int>; // 1-based byte offset, length
// Lets a whole option set travel as a test data column, through addColumn and QFETCH in
// compileOptionWordHasOneFlagPerMember. The macro has to stand at global scope, outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(TPerlRegExOptions)

namespace {

// Options written as letters, as the option boxes' accelerators read:
// x Extended, c CaseLess, m MultiLine, s SingleLine, a Anchored, u Ungreedy.
TPerlRegExOptions options(const QString &letters)
{
    // Starts empty and adds one member per letter, so "" gives no options and "cm" gives CaseLess
    // and MultiLine. A letter without a case is skipped silently, and NoAutoCapture has no letter:
    // a test that needs it names the member itself.
    TPerlRegExOptions set;
    for (QChar letter : letters) {
        switch (letter.unicode()) {
        case 'x': set = set + Opt::preExtended; break;
        case 'c': set = set + Opt::preCaseLess; break;
        case 'm': set = set + Opt::preMultiLine; break;
        case 's': set = set + Opt::preSingleLine; break;
        case 'a': set = set + Opt::preAnchored; break;
        case 'u': set = set + Opt::preUnGreedy; break;
        }
    }
    return set;
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// Turns an expected exception into a string that can be compared. A call that does not throw gives
// an empty string, which fails against a real message; an exception of another type passes through
// and is not taken for the expected one.
QString messageOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ERegularExpressionError &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// Builds count capturing groups in a row, so 3 gives "(a)(a)(a)". The pattern needs count
// consecutive letters a, and group n captures the nth of them.
QString repeatedGroups(int count)
{
    QString pattern;
    for (int i = 0; i < count; ++i)
        pattern += QStringLiteral("(a)");
    return pattern;
}

} // namespace

// Searches run on a TPerlRegEx made inside the test, so no pattern, option or match carries over
// from one test or data row to the next. Failure shows in three ways: a bad pattern or a misused
// accessor throws, a search PCRE rejects leaves a negative PCRE code in OffsetCount(), and a
// search given up or refused is named by SearchStopped(). A slot ending in _data fills the table
// for the slot of the same name.
class TestPerlRegEx : public QObject
{
    Q_OBJECT

private slots:
    void newObjectHasDefaults()
    {
        TPerlRegEx re;
        QVERIFY(re.Options().empty());
        // The state is not empty at the start: preNotEmpty is set by default, and the rows of
        // matchThenAgainStepsThroughMatches that expect no empty match rely on it, since they
        // never set a state.
        QVERIFY(re.State() == TPerlRegExState{TPerlRegExStateItem::preNotEmpty});
        // This word is the base present in every row of the next test, even with no option chosen.
        QCOMPARE(re.CompileOptions(), 0x00400800u);
        QVERIFY(re.RegEx().empty());
        QVERIFY(re.Subject().empty());
        QVERIFY(!re.Compiled());
        QCOMPARE(re.OffsetCount(), 0);
        QVERIFY(!re.FoundMatch());
    }

    void compileOptionWordHasOneFlagPerMember_data()
    {
        QTest::addColumn<TPerlRegExOptions>("set");
        QTest::addColumn<uint>("word");
        // Each row is the base word 0x00400800 with the bit of its option added, here 0x1.
        QTest::newRow("CaseLess") << TPerlRegExOptions{Opt::preCaseLess} << 0x00400801u;
        QTest::newRow("MultiLine") << TPerlRegExOptions{Opt::preMultiLine} << 0x00400802u;
        QTest::newRow("SingleLine") << TPerlRegExOptions{Opt::preSingleLine} << 0x00400804u;
        QTest::newRow("Extended") << TPerlRegExOptions{Opt::preExtended} << 0x00400808u;
        QTest::newRow("Anchored") << TPerlRegExOptions{Opt::preAnchored} << 0x00400810u;
        QTest::newRow("UnGreedy") << TPerlRegExOptions{Opt::preUnGreedy} << 0x00400A00u;
        QTest::newRow("NoAutoCapture") << TPerlRegExOptions{Opt::preNoAutoCapture} << 0x00401800u;
        // The six bits 0x1, 0x2, 0x4, 0x8, 0x10 and 0x200 make 0x21F, which over the base
        // 0x00400800 gives 0x00400A1F. NoAutoCapture, 0x1000, is not among them.
        QTest::newRow("all six boxes") << options("xcmsau") << 0x00400A1Fu;
        QTest::newRow("none again") << TPerlRegExOptions{} << 0x00400800u;
    }
    void compileOptionWordHasOneFlagPerMember()
    {
        QFETCH(TPerlRegExOptions, set);
        QFETCH(uint, word);
        TPerlRegEx re;
        // Two options are set first so that the second call has something to replace. If
        // SetOptions() added to the old set, the "none again" row would give 0x00400803 instead of
        // the base word.
        re.SetOptions(options("cm"));
        re.SetOptions(set);
        QCOMPARE(re.CompileOptions(), word);
    }

    // A view is searched where it lies: the bytes are the caller's, and a
    // result's offsets point into them.
    void subjectViewIsSearchedWithoutACopy()
    {
        // \R takes CR LF as one unit, so "\\Rab" matches the four bytes from byte 3 and leaves
        // "xx" to its left. The string has to outlive the searches, because the object keeps a
        // view of it.
        const std::string held = "xx\r\nabc";
        TPerlRegEx re;
        re.SetRegEx("\\Rab");
        // Gives Match(held) an older subject to displace, so the checks below cannot pass on a
        // leftover.
        re.SetSubject("previous subject");
        QVERIFY(re.Match(held));
        // Equal addresses, not just equal text, show that nothing was copied.
        QCOMPARE(re.Subject().data(), held.data());
        QCOMPARE(re.MatchedOffset(), 3);
        QCOMPARE(re.MatchedText(), std::string("\r\nab"));
        QCOMPARE(re.SubjectLeft(), std::string("xx"));
        QVERIFY(!re.MatchAgain());

        QVERIFY(!re.Match({})); // nothing held: an empty subject, not a null one
        QVERIFY(re.Subject().empty());
        QCOMPARE(re.SearchStopped(), TSearchStop::None);
        // A null subject pointer would make PCRE answer PCRE_ERROR_NULL, -2, so the exact code
        // matters here and not just the failed match.
        QVERIFY(re.OffsetCount() == -1); // PCRE's plain "no match"
    }

    // Walks one object through its setters. The pattern and the options decide what is compiled,
    // so changing either drops the compiled pattern and the match; the subject affects the match
    // alone. The order matters, as each step starts from the state the one before it left.
    void settersDiscardOnlyWhatChanged()
    {
        TPerlRegEx re;
        re.SetRegEx("b");
        re.SetSubject("abcb");
        QVERIFY(re.Match());
        QVERIFY(re.Compiled());

        re.SetRegEx("b"); // equal pattern: compiled pattern and match stay
        QVERIFY(re.Compiled());
        QVERIFY(re.FoundMatch());
        re.SetOptions({}); // equal options: the same
        QVERIFY(re.Compiled());
        QVERIFY(re.FoundMatch());

        re.SetSubject("xb"); // a subject keeps the compiled pattern, drops the match
        QVERIFY(re.Compiled());
        QVERIFY(!re.FoundMatch());
        // A new subject also resets the range to search: Start() goes back to 1 and Stop() becomes
        // the length in bytes, 2 for "xb" and 0 for the empty subject below.
        QCOMPARE(re.Start(), 1);
        QCOMPARE(re.Stop(), 2);

        re.SetSubject({});
        QVERIFY(re.Subject().empty());
        QVERIFY(re.Compiled());
        QVERIFY(!re.FoundMatch());
        QCOMPARE(re.Stop(), 0);
        re.SetSubject("xb");

        QVERIFY(re.Match());
        re.SetOptions(options("c"));
        QVERIFY(!re.Compiled());
        QVERIFY(!re.FoundMatch());

        // No explicit compile is needed after a change: Match() compiles again when the compiled
        // pattern is gone.
        QVERIFY(re.Match());
        re.SetRegEx("x");
        QVERIFY(!re.Compiled());
        // With the match dropped the count is 0, as in a new object, and not a negative code,
        // which would mean that a search had run and failed.
        QCOMPARE(re.OffsetCount(), 0);
    }

    // Match, then Again until nothing more is found: every match in order.
    void matchThenAgainStepsThroughMatches_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QList<Span>>("matches");

        QTest::newRow("empty match never reported") << "x{0,}"
                                                    << ""
                                                    << "abc" << QList<Span>{};
        QTest::newRow("caret alone is empty") << "^"
                                              << ""
                                              << "abc" << QList<Span>{};
        QTest::newRow("empty subject") << "a?"
                                       << ""
                                       << "" << QList<Span>{};
        QTest::newRow("greedy") << "a{0,}"
                                << ""
                                << "baaa" << QList<Span>{{2, 3}};
        // The pattern would prefer to take nothing, but an empty match is not accepted, so the
        // shortest one left is a single letter: bytes 2, 3 and 4 in turn.
        QTest::newRow("ungreedy steps one by one") << "a{0,}"
                                                   << "u"
                                                   << "baaa" << QList<Span>{{2, 1}, {3, 1}, {4, 1}};
        QTest::newRow("anchored needs the start") << "b"
                                                  << "a"
                                                  << "ab" << QList<Span>{};
        // Anchored ties a match to the point where the search starts, not to the start of the
        // subject. Again therefore finds the second a at byte 2, then fails at the b in byte 3.
        QTest::newRow("anchored resumes at the end") << "a"
                                                     << "a"
                                                     << "aab" << QList<Span>{{1, 1}, {2, 1}};
        // The é takes two bytes in UTF-8, which puts the a at byte 3 although it is the second
        // character.
        QTest::newRow("positions count bytes") << "a"
                                               << ""
                                               << "éa" << QList<Span>{{3, 1}};
        QTest::newRow("CR LF without MultiLine") << "^c"
                                                 << ""
                                                 << "ab\r\ncd" << QList<Span>{};
        // The bytes are a, b, CR, LF, c, d, so the line after the break starts at byte 5.
        QTest::newRow("CR LF with MultiLine") << "^c"
                                              << "m"
                                              << "ab\r\ncd" << QList<Span>{{5, 1}};
        QTest::newRow("dot stops at CR LF") << "b..c"
                                            << ""
                                            << "ab\r\ncd" << QList<Span>{};
        // The two dots take the CR and the LF one each, so the match runs from byte 2 for four
        // bytes. Without SingleLine, in the row above, a dot takes neither.
        QTest::newRow("SingleLine dot takes CR LF") << "b..c"
                                                    << "s"
                                                    << "ab\r\ncd" << QList<Span>{{2, 4}};
        QTest::newRow("Extended ignores spaces") << "a b"
                                                 << "x"
                                                 << "ab" << QList<Span>{{1, 2}};
        QTest::newRow("CaseLess") << "AB"
                                  << "c"
                                  << "ab" << QList<Span>{{1, 2}};
        QTest::newRow("lookbehind sees before the resume point") << "(?<=a)b"
                                                                 << ""
                                                                 << "abab" << QList<Span>{{2, 1}, {4, 1}};
        // Again searches the whole subject from a later offset instead of a shortened copy. The
        // caret still means byte 1, so the second a does not match.
        QTest::newRow("caret does not match at the resume point") << "^a"
                                                                  << ""
                                                                  << "aa" << QList<Span>{{1, 1}};
        QTest::newRow("non-BMP counts four bytes") << "b"
                                                   << ""
                                                   << "😀b" << QList<Span>{{5, 1}};
        // \K in a lookahead: the start lies after the end, and Again goes on
        // without finding the same match for ever.
        QTest::newRow("start after the end") << "a(?=bc\\K)"
                                             << ""
                                             << "abcabc" << QList<Span>{{4, 0}, {7, 0}};
        // The lookahead consumes nothing, so the match ends before the x while \K moves its start
        // behind it. The offset reported is 2, and the length is 0, not the -1 that end minus
        // start would give. Resuming from that end would find the same match again; the next one
        // has to be at 3.
        QTest::newRow("start after the end, nothing consumed") << "(?=.\\K)"
                                                               << ""
                                                               << "xy" << QList<Span>{{2, 0}, {3, 0}};
    }
    void matchThenAgainStepsThroughMatches()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, letters);
        QFETCH(QString, subject);
        QFETCH(QList<Span>, matches);

        TPerlRegEx re;
        re.SetOptions(options(letters));
        re.SetSubject(utf8(subject));
        re.SetRegEx(utf8(pattern));
        QList<Span> found;
        // The cap of 10 is above the longest list expected, so a search that stops advancing fails
        // the comparison below instead of hanging the test.
        for (bool more = re.Match(); more && found.size() < 10; more = re.MatchAgain())
            found.append({re.MatchedOffset(), re.MatchedLength()});
        QCOMPARE(found, matches);
        QVERIFY(!re.FoundMatch());
        QVERIFY(!re.MatchAgain()); // never wraps around to the start
    }

    // After Again has moved on to byte 3, Match() has to forget the resume point and find the a at
    // byte 1 again.
    void matchAlwaysStartsAtTheBeginning()
    {
        TPerlRegEx re;
        re.SetSubject("a a");
        re.SetRegEx("a");
        QVERIFY(re.Match());
        QVERIFY(re.MatchAgain());
        QCOMPARE(re.MatchedOffset(), 3);
        QVERIFY(re.Match());
        QCOMPARE(re.MatchedOffset(), 1);
    }

    void groupsReportOffsetsLengthsAndTexts_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<Span>>("spans");
        QTest::addColumn<QByteArray>("left");
        // The cases come from SharedCases.h. Texts and spans are filled in step, so index i means
        // group i in both, with index 0 the whole match.
        for (const shared::MatchCase &c : shared::matchCases()) {
            QStringList texts;
            QList<Span> spans;
            for (const shared::Group &g : c.groups) {
                texts << g.text;
                spans << Span(g.offset, g.length);
            }
            QTest::newRow(c.name) << c.pattern << c.subject << texts << spans << c.left;
        }
    }
    void groupsReportOffsetsLengthsAndTexts()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, subject);
        QFETCH(QStringList, texts);
        QFETCH(QList<Span>, spans);
        QFETCH(QByteArray, left);

        TPerlRegEx re;
        re.SetSubject(utf8(subject));
        re.SetRegEx(utf8(pattern));
        QVERIFY(re.Match());
        // GroupCount() leaves out group 0, the whole match, hence one less than the number of
        // texts.
        QCOMPARE(re.GroupCount(), texts.size() - 1);
        for (int i = 0; i < texts.size(); ++i) {
            QCOMPARE(QString::fromStdString(re.Groups(i)), texts[i]);
            QCOMPARE(Span(re.GroupOffsets(i), re.GroupLengths(i)), spans[i]);
        }
        QCOMPARE(QString::fromStdString(re.MatchedText()), texts[0]);
        QCOMPARE(QByteArray::fromStdString(re.SubjectLeft()), left);
        // Groups() is lenient about an index that is too high, unlike GroupOffsets() and
        // GroupLengths(), which throw in accessorsNeedAMatchAndAGroupInRange.
        QVERIFY(re.Groups(texts.size()).empty()); // beyond the count: empty, no error
    }

    // A match that sets group 100 or beyond is still a match, with every group.
    void manyGroupsAreAllReported_data()
    {
        QTest::addColumn<int>("groups");
        QTest::newRow("99") << 99;
        QTest::newRow("100") << 100;
        QTest::newRow("150") << 150;
        QTest::newRow("5000") << 5000;
    }
    void manyGroupsAreAllReported()
    {
        QFETCH(int, groups);
        TPerlRegEx re;
        // Two letters more than the pattern consumes, so the match has to stop by itself: 99
        // groups match 99 of 101 bytes. Group n then starts at byte n with length 1, which is why
        // the last group's offset equals the number of groups.
        re.SetSubject(std::string(std::size_t(groups) + 2, 'a'));
        re.SetRegEx(utf8(repeatedGroups(groups)));
        QVERIFY(re.Match());
        QCOMPARE(re.GroupCount(), groups);
        QCOMPARE(re.GroupOffsets(groups), groups);
        QCOMPARE(re.GroupLengths(groups), 1);
        QCOMPARE(re.MatchedLength(), groups);
    }

    void compileErrorsCarryOffsetAndPcreText_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("message");
        for (const shared::CompileErrorCase &c : shared::compileErrorCases())
            QTest::newRow(c.name) << c.pattern << c.message;
        // PCRE itself accepts an empty pattern, so this message comes from TPerlRegEx and, unlike
        // the compile errors, carries no offset.
        QTest::newRow("empty pattern") << ""
                                       << "RegEx に正規表現を指定する必要があります";
    }
    void compileErrorsCarryOffsetAndPcreText()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, message);
        TPerlRegEx re;
        // A successful search comes first, so that the object holds a compiled pattern and a
        // match. The checks after the error then show that both were dropped, not that they never
        // existed.
        re.SetSubject("a");
        re.SetRegEx("a");
        QVERIFY(re.Match());
        re.SetRegEx(utf8(pattern));
        QCOMPARE(messageOf([&] { re.Match(); }), message);
        QVERIFY(!re.Compiled());
        QVERIFY(!re.FoundMatch());
        QCOMPARE(messageOf([&] { re.MatchAgain(); }), message); // the same until the pattern changes
    }

    void accessorsNeedAMatchAndAGroupInRange()
    {
        TPerlRegEx re;
        // The message for asking about a match when there is none. Even index 0 is refused, since
        // group 0 exists only once something has matched.
        const QString noMatch = "正規表現に一致するものが必要です";
        QCOMPARE(messageOf([&] { re.GroupCount(); }), noMatch);
        QCOMPARE(messageOf([&] { re.Groups(0); }), noMatch);
        QCOMPARE(messageOf([&] { re.GroupOffsets(0); }), noMatch);
        QCOMPARE(messageOf([&] { re.MatchedLength(); }), noMatch);
        QCOMPARE(messageOf([&] { re.MatchedText(); }), noMatch);

        re.SetSubject("ab");
        re.SetRegEx("(a)");
        QVERIFY(re.Match());
        // "(a)" allows the indexes 0 and 1, so 2 is the first one too high, and -1 is the nearest
        // below. The message names the index that was asked for.
        QCOMPARE(messageOf([&] { re.GroupOffsets(2); }), QString("インデックスが範囲外です (2)"));
        QCOMPARE(messageOf([&] { re.GroupLengths(-1); }), QString("インデックスが範囲外です (-1)"));
    }

    void badUtf8IsNoMatchWithoutAnError()
    {
        TPerlRegEx re;
        // 0xC3 opens a two-byte character that never comes. The a before it would match if the
        // subject were not checked, so a failed match shows that the check covers the bytes after
        // the match too.
        re.SetSubject("a\xC3");
        re.SetRegEx("a");
        QVERIFY(!re.Match());
        QCOMPARE(re.OffsetCount(), -10); // PCRE_ERROR_BADUTF8
        // Bad bytes count as an ordinary failed match: no exception and no stop reason, just the
        // code in OffsetCount().
        QCOMPARE(re.SearchStopped(), TSearchStop::None);
        QVERIFY(!re.MatchAgain());
        QCOMPARE(re.OffsetCount(), -10);
    }

    // Bytes the caller knows to be valid UTF-8 are searched without PCRE's
    // check of the whole subject, with the same outcome; bytes it does not
    // vouch for are still checked, also after a search of vouched ones.
    void knownValidSubjectSearchesAsAChecked_data()
    {
        QTest::addColumn<QByteArray>("subject");
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("length");
        QTest::newRow("ASCII") << QByteArray("xx abc") << QByteArray("b") << 5 << 1;
        // The characters before the b take 2, 3 and 4 bytes, nine together, so it stands at byte
        // 10.
        QTest::newRow("after multi-byte characters")
            << QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
                                                                           "b") << QByteArray("b") << 10 << 1;
        // Offset 0 marks a row without a match, as real offsets start at 1.
        QTest::newRow("no match") << QByteArray("\xC3\xA9\xC3\xA9") << QByteArray("z") << 0 << 0;
    }

    void knownValidSubjectSearchesAsAChecked()
    {
        QFETCH(QByteArray, subject);
        QFETCH(QByteArray, pattern);
        QFETCH(int, offset);
        QFETCH(int, length);
        const std::string held = subject.toStdString();
        // The same expectations are applied in both modes, so a difference between checked and
        // unchecked searching fails the test.
        for (const auto utf8 : {TPerlRegEx::TSubjectUtf8::KnownValid, TPerlRegEx::TSubjectUtf8::Unchecked}) {
            TPerlRegEx re;
            re.SetRegEx(pattern.toStdString());
            QCOMPARE(re.Match(held, utf8), offset > 0);
            // A match without capturing groups counts 1, for the whole match alone; a plain
            // failure is PCRE's -1.
            QCOMPARE(re.OffsetCount(), offset > 0 ? 1 : -1);
            if (offset > 0) {
                QCOMPARE(re.MatchedOffset(), offset);
                QCOMPARE(re.MatchedLength(), length);
            }
            // The pattern occurs at most once in each subject, so Again finds nothing. It is given
            // the same bytes and the same mode as the search it continues.
            QVERIFY(!re.MatchAgain(held, utf8));
        }
    }

    void badUtf8NotVouchedForIsStillChecked()
    {
        TPerlRegEx re;
        re.SetRegEx("a");
        const std::string valid = "xa";
        // The vouched search comes first on the same object, so the failure below shows that
        // KnownValid holds for its own call and does not linger.
        QVERIFY(re.Match(valid, TPerlRegEx::TSubjectUtf8::KnownValid));
        const std::string bad = "a\xC3";
        QVERIFY(!re.Match(bad));
        QCOMPARE(re.OffsetCount(), -10); // PCRE_ERROR_BADUTF8
        QVERIFY(!re.MatchAgain(bad));
        QCOMPARE(re.OffsetCount(), -10);
        // Again in vouched bytes still refuses a start inside a character,
        // where \C left it.
        TPerlRegEx single;
        single.SetRegEx("\\C");
        // One character of two bytes. \C takes the first, which leaves the resume point on 0xA9,
        // the second half.
        const std::string e = "\xC3\xA9";
        QVERIFY(single.Match(e, TPerlRegEx::TSubjectUtf8::KnownValid));
        QCOMPARE(single.MatchedLength(), 1);
        QVERIFY(!single.MatchAgain(e, TPerlRegEx::TSubjectUtf8::KnownValid));
        QCOMPARE(single.OffsetCount(), -11); // PCRE_ERROR_BADUTF8_OFFSET
    }

    void nulInTheSubjectIsAnOrdinaryCharacter()
    {
        TPerlRegEx re;
        // The length is given because a std::string made from the bare literal would end at the
        // NUL and hold just "xa". The pattern contains no NUL: PCRE reads the backslash and 0 as
        // an escape for that character.
        re.SetSubject(std::string("xa\0b", 4));
        re.SetRegEx("a\\0b");
        QVERIFY(re.Match());
        QCOMPARE(re.MatchedOffset(), 2);
        QCOMPARE(re.MatchedText(), std::string("a\0b", 3));
    }

    // \C takes one byte, even from inside a character; the next search
    // would start inside that character, which PCRE refuses.
    void singleByteMatchLeavesAgainWithNoMatch()
    {
        TPerlRegEx re;
        // The é is the bytes 0xC3 0xA9, so the first match is a lone 0xC3, not valid text on its
        // own. It is compared as bytes for that reason.
        re.SetSubject("éa");
        re.SetRegEx("\\C");
        QVERIFY(re.Match());
        QCOMPARE(re.MatchedOffset(), 1);
        QCOMPARE(re.MatchedText(), std::string("\xC3"));
        QVERIFY(!re.MatchAgain());
        QCOMPARE(re.OffsetCount(), -11); // PCRE_ERROR_BADUTF8_OFFSET
        QVERIFY(!re.FoundMatch());
    }

    void catastrophicBacktrackingStopsAtTheMatchLimit()
    {
        TPerlRegEx re;
        // Thirty letters can be divided into runs in 2^29 ways, over 500 million, and the "!"
        // makes $ fail after every one. The search has to be given up, and reported through
        // SearchStopped() instead of an exception.
        re.SetSubject(std::string(30, 'a') + "!");
        re.SetRegEx("(a+)+$");
        QVERIFY(!re.Match());
        QCOMPARE(re.SearchStopped(), TSearchStop::MatchLimit);
        QVERIFY(!re.FoundMatch());
    }

    // Each backtracking level costs PCRE a frame of machine stack; these
    // subjects overflow an ordinary 8 MiB stack.
    void deepSearchesNeverCrash()
    {
        TPerlRegEx re;
        re.SetRegEx("(a|b)*c");
        // No c follows the million letters, so this search cannot succeed. Whether it ends as a
        // plain failure or is stopped is left open: surviving it is what counts.
        re.SetSubject(std::string(1'000'000, 'a'));
        QVERIFY(!re.Match());

        // This subject does match, so being deep is no excuse for giving up: the result has to be
        // all 200,001 bytes from byte 1.
        re.SetSubject(std::string(200'000, 'a') + "c");
        QVERIFY(re.Match());
        QCOMPARE(re.MatchedOffset(), 1);
        QCOMPARE(re.MatchedLength(), 200'001);
    }

    // PCRE takes the length as an int: a larger subject must be refused,
    // not searched in its first 2 GiB with a match beyond reported as none.
    // The bytes are mapped, never touched, so the test costs no memory.
    void subjectBeyond2GiBIsRefused()
    {
        // One byte over the limit, the smallest size that must be refused.
        const std::size_t size = TPerlRegEx::kMaxSubjectBytes + 1;
        void *bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        QVERIFY(bytes != MAP_FAILED);
        // A failing QVERIFY returns from the test early, and the guard unmaps on that path as
        // well. It is declared before the regex object, so the object, which views these bytes, is
        // destroyed first.
        const auto unmap = qScopeGuard([&] { munmap(bytes, size); });
        TPerlRegEx re;
        re.SetRegEx("a");
        QVERIFY(!re.Match(std::string_view(static_cast<const char *>(bytes), size)));
        QCOMPARE(re.SearchStopped(), TSearchStop::SubjectTooLarge);
        QVERIFY(!re.MatchAgain());
        QCOMPARE(re.SearchStopped(), TSearchStop::SubjectTooLarge);

        // One byte less is exactly the limit and has to be searched. Anonymous memory reads as NUL
        // bytes, so there is no a to find, and the stop reason has to return to None after the
        // refusals above.
        QVERIFY(!re.Match(std::string_view(static_cast<const char *>(bytes), size - 1))); // the largest searched
        QCOMPARE(re.SearchStopped(), TSearchStop::None);
    }

    void escapeRegExChars_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        for (const shared::EscapeCase &c : shared::escapeCases())
            QTest::newRow(c.name) << c.text << c.escaped;
        QTest::newRow("nothing to escape") << "-#/,:=!<>&'\" \t\r\nzé"
                                           << "-#/,:=!<>&'\" \t\r\nzé";
        // These look like $, ( and . but are other characters with no meaning in a pattern, so
        // they get no backslash.
        QTest::newRow("full-width forms untouched") << "＄（．"
                                                    << "＄（．";
        QTest::newRow("empty") << ""
                               << "";
    }
    void escapeRegExChars()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        // Escaping works on UTF-16 while patterns are set as UTF-8, so the text is converted here,
        // and once more before SetRegEx() in the next test.
        const std::u16string result = TPerlRegEx::EscapeRegExChars(text.toStdU16String());
        QCOMPARE(QString::fromStdU16String(result), escaped);
    }

    // What Escape is for: the escaped pattern finds its own text, all of it,
    // where it stands, and nothing of the text is read as a metacharacter.
    void escapedPatternMatchesItsOwnText_data()
    {
        QTest::addColumn<QString>("text");
        for (const shared::EscapeCase &c : shared::escapeCases())
            QTest::newRow(c.name) << c.text;
        QTest::newRow("every metacharacter") << "$()*+.?[\\]^{|}";
        // Unescaped, this text would mean a newline followed by a back reference. With its
        // backslashes doubled, the digits stay plain digits.
        QTest::newRow("octal-looking digits after a backslash") << "\\012\\1";
    }
    void escapedPatternMatchesItsOwnText()
    {
        QFETCH(QString, text);
        // The brackets show that the match covers the text and nothing beside it: "a.b" becomes
        // "<a.b>", five bytes, and the match has to start at byte 2 with length 3. The length is
        // taken from the UTF-8 subject, so it is right for multi-byte text too.
        const std::string subject = utf8("<" + text + ">");
        TPerlRegEx re;
        re.SetSubject(subject);
        re.SetRegEx(utf8(QString::fromStdU16String(TPerlRegEx::EscapeRegExChars(text.toStdU16String()))));
        QVERIFY(re.Match());
        QCOMPARE(re.MatchedOffset(), 2);
        QCOMPARE(re.MatchedLength(), int(subject.size()) - 2);
    }
};

// Runs without an application object, as nothing here needs an event loop or a window.
QTEST_APPLESS_MAIN(TestPerlRegEx)
#include "tst_perlregex.moc"
