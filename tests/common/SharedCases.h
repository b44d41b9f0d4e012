// Cases that the engine's tests and the window's tests both check, each from
// its own side: the engine through its accessors, the window through what it
// shows. Written once here, so that the two sides never drift apart.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace shared {

// Escape: the text, and what it becomes. Every row escapes something.
struct EscapeCase {
    const char *name;
    QString text;
    QString escaped;
};

inline QList<EscapeCase> escapeCases()
{
    const QChar nul(0);
    return {
        {"dot", "a.b", "a\\.b"},
        {"dot escaped twice", "a\\.b", "a\\\\\\.b"},
        {"group and alternation", "(a|b)*", "\\(a\\|b\\)\\*"},
        {"anchors and braces", "^x{2,3}$", "\\^x\\{2,3\\}\\$"},
        {"class, hash untouched", "[a-z]#", "\\[a-z\\]#"},
        {"plus and question mark", "a+?", "a\\+\\?"},
        // A NUL is backslash and "0"; before a digit it takes the two octal
        // digits PCRE would otherwise read into it.
        {"NUL before a letter", QString(nul) + "x", "\\0x"},
        {"NUL at the end", QString("a") + nul, "a\\0"},
        {"NUL before a digit", QString(nul) + "1", "\\0001"},
        {"NUL before two digits", QString(nul) + "12", "\\00012"},
        {"NUL before 9", QString(nul) + "9.", "\\0009\\."},
        {"two NULs", QString(nul) + nul + "0", "\\0\\0000"},
    };
}

// A search that finds something: every group's text, 1-based byte offset and
// byte length, the subject's bytes before the match, and the selection the
// memo shows (start and length in its UTF-16 units).
struct Group {
    QString text;
    int offset;
    int length;
};
struct MatchCase {
    const char *name;
    QString pattern;
    QString subject;
    QList<Group> groups;
    QByteArray left;
    qsizetype selectionStart;
    qsizetype selectionLength;
};

inline QList<MatchCase> matchCases()
{
    return {
        {"no groups", "b+", "abbbc", {{"bbb", 2, 3}}, "a", 1, 3},
        {"group that took no part below one that did",
         "(a)|(b)",
         "b",
         {{"b", 1, 1}, {"", 0, 0}, {"b", 1, 1}},
         "",
         0,
         1},
        {"trailing group that took no part is not listed", "(a)|(b)", "a", {{"a", 1, 1}, {"a", 1, 1}}, "", 0, 1},
        {"non-ASCII before the match", "llo", "héllo", {{"llo", 4, 3}}, "h\xC3\xA9", 2, 3},
        {"non-ASCII inside the match", "é.", "héllo", {{"él", 2, 3}}, "h", 1, 2},
        {"outside the BMP before the match", "b", "😀b", {{"b", 5, 1}}, "\xF0\x9F\x98\x80", 2, 1},
        {"second line", "c", "ab\r\ncd", {{"c", 5, 1}}, "ab\r\n", 4, 1},
        // \K in a lookahead: PCRE reports a start after the end. No text is
        // invented, and the selection stays empty at the start.
        {"start after the end holds no text", "a(?=bc\\K)", "abcd", {{"", 4, 0}}, "abc", 3, 0},
    };
}

// A pattern that does not compile: the engine's message, and the text of the
// box that shows it (a full stop appended after a letter or the like).
struct CompileErrorCase {
    const char *name;
    QString pattern;
    QString message;
    QString shown;
};

inline QList<CompileErrorCase> compileErrorCases()
{
    return {
        {"nothing to repeat", "*a", "オフセット 0 で正規表現にエラーがあります: nothing to repeat",
         "オフセット 0 で正規表現にエラーがあります: nothing to repeat."},
        {"missing )", "(a", "オフセット 2 で正規表現にエラーがあります: missing )",
         "オフセット 2 で正規表現にエラーがあります: missing )"},
        {"offset counts bytes", "é)", "オフセット 2 で正規表現にエラーがあります: unmatched parentheses",
         "オフセット 2 で正規表現にエラーがあります: unmatched parentheses."},
        // PCRE would read the pattern up to the NUL and search for "a" alone.
        {"NUL would cut the pattern short", QString("a") + QChar(0) + "b",
         "オフセット 1 で正規表現にエラーがあります: NUL character in pattern (write \\0 to match it)",
         "オフセット 1 で正規表現にエラーがあります: NUL character in pattern (write \\0 to match it)"},
        {"too large for PCRE", QStringLiteral("ab").repeated(20'000),
         "オフセット 40000 で正規表現にエラーがあります: regular expression is too large",
         "オフセット 40000 で正規表現にエラーがあります: regular expression is too large."},
    };
}

} // namespace shared
