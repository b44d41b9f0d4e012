// The character tables of each build, seen through what patterns match.
#include "CharTables.h"
#include "PerlRegEx.h"

#include <pcre.h>

#include <QtTest>

#include <clocale>
#include <cstring>

// Checks two builds of PCRE's character tables, CLocale and Latin1Unicode. The first is compared
// byte for byte with what pcre_maketables() returns under the C locale; both are then judged by
// their effect, by running small patterns on short subjects. The data function holds the expected
// answers for the two builds side by side, and matches() finds the actual ones through a new
// TPerlRegEx. In the last test the tables decide whether a pattern compiles at all.
Q_DECLARE_METATYPE(TCharTableKind)

namespace {
// The pattern is compiled inside Match(), so a bad one throws ERegularExpressionError out of this
// helper; the group name test relies on that.
bool matches(TCharTableKind kind, const QString &pattern, const QString &subject)
{
    TPerlRegEx re(kind);
    re.SetRegEx(pattern.toStdString());
    re.SetSubject(subject.toStdString());
    return re.Match();
}
} // namespace

class TestCharTables : public QObject
{
    Q_OBJECT

private slots:
    void cLocaleTablesAreWhatPcreBuildsInTheCLocale()
    {
        // Copied into a string because the next setlocale() call may overwrite the buffer the
        // pointer leads to.
        const std::string saved = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, "C");
        const unsigned char *reference = pcre_maketables();
        // Put back before the first check: a failing QVERIFY returns from the slot at once, and
        // the process would stay in the C locale.
        std::setlocale(LC_ALL, saved.c_str());

        const TCharTables ours(TCharTableKind::CLocale);
        QVERIFY(std::memcmp(ours.data(), reference, TCharTables::kLength) == 0);
        pcre_free(const_cast<unsigned char *>(reference));
    }

    void classesPerBuild_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("inCLocale");
        QTest::addColumn<bool>("inLatin1");

        QTest::newRow("\\w takes é only in Latin-1") << "^\\w$"
                                                     << "é" << false << true;
        QTest::newRow("\\w takes ª µ º") << "^\\w\\w\\w$"
                                         << "ªµº" << false << true;
        // The tables have one entry for each code up to 255, so U+0100 is outside them and neither
        // build can make it a word character.
        QTest::newRow("\\w stops at U+0100") << "^\\w$"
                                             << "Ā" << false << false;
        QTest::newRow("\\w not ×") << "^\\w$"
                                   << "×" << false << false;
        QTest::newRow("\\b around é") << "\\bé\\b"
                                      << " é " << false << true;
        QTest::newRow("\\s takes NBSP") << "^\\s$"
                                        << "\u00A0" << false << true;
        QTest::newRow("\\s takes NEL") << "^\\s$"
                                       << "\u0085" << false << true;
        QTest::newRow("\\d stays ASCII") << "^\\d$"
                                         << "²" << false << false;
        QTest::newRow("[:upper:] takes Þ") << "^[[:upper:]]$"
                                           << "Þ" << false << true;
        QTest::newRow("[:upper:] not ß") << "^[[:upper:]]$"
                                         << "ß" << false << false;
        QTest::newRow("[:lower:] takes ß and ª") << "^[[:lower:]]{2}$"
                                                 << "ßª" << false << true;
        QTest::newRow("[:alpha:] not ÷") << "^[[:alpha:]]$"
                                         << "÷" << false << false;
        QTest::newRow("[:cntrl:] takes U+0080") << "^[[:cntrl:]]$"
                                                << "\u0080" << false << true;
        QTest::newRow("[:print:] takes NBSP") << "^[[:print:]]$"
                                              << "\u00A0" << false << true;
        QTest::newRow("[:graph:] not NBSP") << "^[[:graph:]]$"
                                            << "\u00A0" << false << false;
        QTest::newRow("[:graph:] takes ¡") << "^[[:graph:]]$"
                                           << "¡" << false << true;
        // PCRE makes [:ascii:] from the print and cntrl bits of the table, not from the range 0 to
        // 127, so a printable ÿ falls into it.
        QTest::newRow("[:ascii:] takes ÿ") << "^[[:ascii:]]$"
                                           << "ÿ" << false << true;
        QTest::newRow("[:punct:] takes « and ·") << "^[[:punct:]]{2}$"
                                                 << "«·" << false << true;
        QTest::newRow("[:punct:] takes soft hyphen") << "^[[:punct:]]$"
                                                     << "\u00AD" << false << true;
        // Current Unicode data counts § as punctuation and the soft hyphen as a format character;
        // tables regenerated from it would fail this row and the one before.
        QTest::newRow("[:punct:] not §") << "^[[:punct:]]$"
                                         << "§" << false << false;
        QTest::newRow("[:punct:] has ! in both") << "^[[:punct:]]$"
                                                 << "!" << true << true;
        QTest::newRow("[:punct:] drops symbols in Latin-1") << "^[[:punct:]]$"
                                                            << "$" << true << false;
        QTest::newRow("[:punct:] drops ~ in Latin-1") << "^[[:punct:]]$"
                                                      << "~" << true << false;
        QTest::newRow("[:xdigit:] stays ASCII") << "^[[:xdigit:]]+$"
                                                << "aF9" << true << true;
    }
    void classesPerBuild()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, subject);
        QFETCH(bool, inCLocale);
        QFETCH(bool, inLatin1);
        QCOMPARE(matches(TCharTableKind::CLocale, pattern, subject), inCLocale);
        QCOMPARE(matches(TCharTableKind::Latin1Unicode, pattern, subject), inLatin1);
    }

    void nonAsciiGroupNameCompilesOnlyWithLatin1Letters()
    {
        // PCRE checks a group name byte by byte, even in UTF-8. ê is C3 AA, which the Latin-1
        // table reads as Ã and ª, both letters; é would be C3 A9, and A9 is ©, not a letter.
        QVERIFY(matches(TCharTableKind::Latin1Unicode, "(?<ê>x)", "x"));
        QVERIFY_THROWS_EXCEPTION(ERegularExpressionError, matches(TCharTableKind::CLocale, "(?<ê>x)", "x"));
    }
};

QTEST_APPLESS_MAIN(TestCharTables)
#include "tst_chartables.moc"
