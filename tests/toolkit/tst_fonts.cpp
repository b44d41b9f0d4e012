// Choosing the face the layout was designed for, and the line height that
// sizes edit boxes and labels.
#include "FontConfiguration.h"
#include "Fonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QtTest>

namespace {
// Wine's Tahoma, added for the program alone before Qt reads the fonts.
const bool kConfigured = (LoadFontConfiguration(), true);
} // namespace

class TestFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(kConfigured);
        // The test command installs fonts-wine; a run without it has checked
        // nothing, so it must not pass.
        QVERIFY2(QFontInfo(fonts::font("Tahoma", 12)).family() == "Tahoma",
                 "Wine's Tahoma (fonts-wine) is not installed");
    }

    void fittingFamily_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<int>("room");
        QTest::addColumn<QString>("chosen");
        // "GroupLengths" at 12 pixels: DejaVu Sans 84, Tahoma 74.
        QTest::newRow("installed face kept even where it overflows")
            << "DejaVu Sans" << QStringList{"Tahoma"} << 60 << "DejaVu Sans";
        QTest::newRow("missing face: first candidate that fits")
            << "No Such Face" << QStringList{"DejaVu Sans", "Tahoma"} << 80 << "Tahoma";
        QTest::newRow("missing candidates are skipped")
            << "No Such Face" << QStringList{"Another Missing Face", "Tahoma"} << 80 << "Tahoma";
        QTest::newRow("none fits: the least overflow")
            << "No Such Face" << QStringList{"DejaVu Sans", "Tahoma"} << 10 << "Tahoma";
    }
    void fittingFamily()
    {
        QFETCH(QString, family);
        QFETCH(QStringList, candidates);
        QFETCH(int, room);
        QFETCH(QString, chosen);
        QCOMPARE(fonts::fittingFamily(family, candidates, 12, {{"GroupLengths", room}}), chosen);
    }

    void lineHeightCoversTheGlyphs_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("height");
        QTest::newRow("Tahoma: more than Qt's 12") << "Tahoma" << 14;
        QTest::newRow("DejaVu Sans: Qt's own") << "DejaVu Sans" << 14;
    }
    void lineHeightCoversTheGlyphs()
    {
        QFETCH(QString, family);
        QFETCH(int, height);
        const QFont font = fonts::font(family, 12);
        QCOMPARE(fonts::lineHeight(font), height);
        QVERIFY(fonts::lineHeight(font) >= QFontMetrics(font).height());
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
