// The PCRE the engine is linked with: Debian's 8.39, configured as Debian 12
// configures its libpcre3, whether the build took the system's library or
// compiled Debian's source package itself (engine/Pcre.cmake).
#include <pcre.h>

#include <QtTest>

// The expected values are rows in a table, and QtTest runs configurationIsDebians() once for each,
// so a differing setting is reported under its row name without hiding the others.
class TestPcre : public QObject
{
    Q_OBJECT

private slots:
    void releaseIsDebians()
    {
        QCOMPARE(QByteArray(pcre_version()), QByteArrayLiteral("8.39 2016-06-14"));
    }

    void configurationIsDebians_data()
    {
        QTest::addColumn<int>("what");
        QTest::addColumn<long>("expected");
        QTest::newRow("UTF-8") << PCRE_CONFIG_UTF8 << 1L;
        QTest::newRow("Unicode properties") << PCRE_CONFIG_UNICODE_PROPERTIES << 1L;
        QTest::newRow("JIT") << PCRE_CONFIG_JIT << 1L;
        // The newline setting is reported as a character code, and 10 is LF.
        QTest::newRow("newline is LF") << PCRE_CONFIG_NEWLINE << 10L;
        // For \R, 0 means any Unicode line ending and 1 would mean CR, LF or CR LF alone.
        QTest::newRow("\\R is any Unicode break") << PCRE_CONFIG_BSR << 0L;
        QTest::newRow("link size") << PCRE_CONFIG_LINK_SIZE << 2L;
        QTest::newRow("match limit") << PCRE_CONFIG_MATCH_LIMIT << 10000000L;
        QTest::newRow("recursion limit") << PCRE_CONFIG_MATCH_LIMIT_RECURSION << 10000000L;
        QTest::newRow("parentheses nesting limit") << PCRE_CONFIG_PARENS_LIMIT << 250L;
        QTest::newRow("recursion on the stack") << PCRE_CONFIG_STACKRECURSE << 1L;
        QTest::newRow("POSIX malloc threshold") << PCRE_CONFIG_POSIX_MALLOC_THRESHOLD << 10L;
    }

    // Each answer in the width pcre_config() writes it in.
    void configurationIsDebians()
    {
        QFETCH(int, what);
        QFETCH(long, expected);
        long value = 0;
        switch (what) {
        // These three are written as unsigned long. With the int of the default branch, the call
        // would write past the variable wherever long is wider than int.
        case PCRE_CONFIG_MATCH_LIMIT:
        case PCRE_CONFIG_MATCH_LIMIT_RECURSION:
        case PCRE_CONFIG_PARENS_LIMIT: {
            unsigned long limit = 0;
            // pcre_config() returns 0 on success, so an option the library does not know fails
            // here, before its value is compared.
            QCOMPARE(pcre_config(what, &limit), 0);
            value = long(limit);
            break;
        }
        default: {
            int answer = 0;
            QCOMPARE(pcre_config(what, &answer), 0);
            value = answer;
        }
        }
        QCOMPARE(value, expected);
    }
};

QTEST_GUILESS_MAIN(TestPcre)
#include "tst_pcre.moc"
