// Where a window goes on a screen, worked out for screens of given sizes
// without one: the arithmetic the window applies when it first shows, which
// the desktop tests see only on the screens they start.
#include "Form.h"

#include <QtTest>

class TestForm : public QObject
{
    Q_OBJECT

private slots:
    // The main window's outer size, 784 x 562 inside a frame of 8, 31, 8 and
    // 8 pixels, is 800 x 601; its outer minimum is 680 x 400. Screens in
    // logical pixels, as Qt gives them at a desktop scale.
    void placedWhollyOnTheScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("1280 x 1024 at 100 %") << QRect(0, 0, 1280, 1024) << QRect(240, 211, 800, 601);
        QTest::newRow("1366 x 768 at 150 %") << QRect(0, 0, 910, 512) << QRect(55, 0, 800, 512);
        QTest::newRow("1920 x 1080 at 200 %") << QRect(0, 0, 960, 540) << QRect(80, 0, 800, 540);
        QTest::newRow("below a panel") << QRect(0, 27, 1280, 997) << QRect(240, 225, 800, 601);
        QTest::newRow("a second screen to the right") << QRect(1280, 0, 1024, 768) << QRect(1392, 83, 800, 601);
        // Not even the minimum fits: the title bar stays on the screen.
        QTest::newRow("smaller than the minimum") << QRect(0, 0, 640, 360) << QRect(0, 0, 680, 400);
        QTest::newRow("smaller than the minimum, on a second screen")
            << QRect(1280, 100, 640, 360) << QRect(1280, 100, 680, 400);
    }
    void placedWhollyOnTheScreen()
    {
        QFETCH(QRect, available);
        QTEST(placeOnScreen(QSize(800, 601), available, QSize(680, 400)), "placed");
    }
};

QTEST_MAIN(TestForm)
#include "tst_form.moc"
