// The font dialog beside Qt's own: the colour list under the effects, in
// the Tab order where it stands, the lists as tall as in Qt's dialog, and
// the sample in the chosen colour.
#include "FontDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QtTest>

namespace {

// The family list, the first of the dialog's three lists.
QListView *familyList(QFontDialog &dialog)
{
    return dialog.findChildren<QListView *>().value(0);
}

QCheckBox *checkBox(QFontDialog &dialog, const QString &text)
{
    for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
        if (box->text() == text)
            return box;
    return nullptr;
}

void showAndWait(QWidget &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    QTRY_VERIFY(window.isActiveWindow());
}

} // namespace

class TestFontDialog : public QObject
{
    Q_OBJECT

private slots:
    void tabGoesFromUnderlineToTheColourAndBack()
    {
        TFontDialog dialog;
        showAndWait(dialog);
        QCheckBox *underline = checkBox(dialog, "&Underline");
        auto *colour = dialog.findChild<QComboBox *>("colorChoice");
        QVERIFY(underline && colour);
        underline->setFocus();
        QTRY_VERIFY(underline->hasFocus());
        QTest::keyClick(underline, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), colour);
        QTest::keyClick(colour, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), underline);
    }

    // The dialog grows by the colour's rows instead of taking them from its
    // lists, in each style: the lists show as many rows as in Qt's dialog.
    void listsAreAsTallAsInQtsDialog_data()
    {
        QTest::addColumn<QString>("style");
        QTest::newRow("Fusion") << "Fusion";
        QTest::newRow("Windows") << "Windows";
    }
    void listsAreAsTallAsInQtsDialog()
    {
        QFETCH(QString, style);
        QApplication::setStyle(style);
        QFontDialog stock;
        stock.setOption(QFontDialog::DontUseNativeDialog);
        TFontDialog dialog;
        showAndWait(stock);
        showAndWait(dialog);
        QVERIFY(familyList(stock) && familyList(dialog));
        QVERIFY(familyList(stock)->height() > 100);
        QCOMPARE(familyList(dialog)->height(), familyList(stock)->height());
        QCOMPARE(dialog.width(), stock.width());
        QApplication::setStyle("Fusion");
    }

    void sampleShowsTheChosenColour_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("shown");
        QTest::newRow("Black, the first") << 0 << QColor(0, 0, 0);
        QTest::newRow("Red") << 9 << QColor(255, 0, 0);
        QTest::newRow("Navy") << 4 << QColor(0, 0, 128);
    }
    void sampleShowsTheChosenColour()
    {
        QFETCH(int, index);
        QFETCH(QColor, shown);
        TFontDialog dialog;
        dialog.SetColor(QColor(0, 128, 0));
        showAndWait(dialog);
        auto *sample = dialog.findChild<QLineEdit *>("qt_fontDialog_sampleEdit");
        auto *colour = dialog.findChild<QComboBox *>("colorChoice");
        QVERIFY(sample && colour);
        QCOMPARE(sample->palette().color(QPalette::Text), QColor(0, 128, 0));
        colour->setCurrentIndex(index);
        QCOMPARE(sample->palette().color(QPalette::Text), shown);
        // The sample's letters are drawn in it.
        const QImage image = sample->grab().toImage();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += image.pixelColor(x, y) == shown;
        QVERIFY2(inked > 20, qPrintable(QString::number(inked)));
    }
};

QTEST_MAIN(TestFontDialog)
#include "tst_fontdialog.moc"
