// The one message a user can meet in Japanese, a compile error, drawn in
// full: every character has a glyph in the fonts the error box draws it
// with, fallbacks included. A machine without a font for Japanese shows it
// as a row of empty boxes, and fails here.
#include "Application.h"
#include "FontConfiguration.h"
#include "PerlRegEx.h"

#include <QGlyphRun>
#include <QLabel>
#include <QMessageBox>
#include <QRawFont>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

class TestErrorBoxGlyphs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LoadFontConfiguration(); }

    void compileErrorIsDrawnInFull()
    {
        TPerlRegEx regex;
        regex.SetSubject("a");
        regex.SetRegEx("(a");
        QString message;
        try {
            regex.Match();
        } catch (const ERegularExpressionError &error) {
            message = QString::fromUtf8(error.what());
        }
        QCOMPARE(message, QStringLiteral("オフセット 2 で正規表現にエラーがあります: missing )"));

        QFont font;
        QString shown;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            font = label->font();
            shown = label->text();
            box->done(QMessageBox::Ok);
        });
        ShowException(message);
        QCOMPARE(shown, message);

        QTextLayout layout(shown, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        int glyphs = 0;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            for (const quint32 glyph : run.glyphIndexes()) {
                QVERIFY2(glyph != 0, qPrintable(QStringLiteral("no glyph in %1").arg(run.rawFont().familyName())));
                ++glyphs;
            }
        }
        QVERIFY(glyphs >= shown.size() - 1);
    }
};

QTEST_MAIN(TestErrorBoxGlyphs)
#include "tst_errorboxglyphs.moc"
