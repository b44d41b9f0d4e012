// The one-line box takes in, by every way text comes in, only what it can
// hold: a paste by key, by its menu or by the middle button, and a drop.
// What fits goes in as Qt's box puts it in, a step of its own in undo.
#include "Edit.h"
#include "ModalBoxes.h"
#include "memo/X11Owner.h"

#include <QMenu>
#include <QMimeData>
#include <QtTest>

namespace {

// The context menu that the box opened last, still showing.
QMenu *openMenu()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible())
            return menu;
    return nullptr;
}

} // namespace

class TestEdit : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void pasteTakesOnlyWhatFits_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("after");
        // The box holds "ab|cd" with the caret at 2, at most 10 characters.
        QTest::newRow("Ctrl+V, fits exactly") << "key" << "efghij" << 0 << "abefghijcd";
        QTest::newRow("Ctrl+V, one too many") << "key" << "efghijk" << 0 << "abcd";
        QTest::newRow("Ctrl+V, fits in place of the selection") << "key" << "efghijk" << 1 << "abefghijkd";
        QTest::newRow("Shift+Insert, one too many") << "shift+insert" << "efghijk" << 0 << "abcd";
        QTest::newRow("menu, fits") << "menu" << "ef" << 0 << "abefcd";
        QTest::newRow("menu, one too many") << "menu" << "efghijk" << 0 << "abcd";
    }
    void pasteTakesOnlyWhatFits()
    {
        QFETCH(QString, way);
        QFETCH(QString, clipboard);
        QFETCH(int, selected);
        QFETCH(QString, after);
        TEdit edit;
        edit.SetLongestText(10);
        edit.setText("abcd");
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setSelection(2, selected);
        QGuiApplication::clipboard()->setText(clipboard);
        ModalBoxes boxes;
        if (way == "key") {
            QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        } else if (way == "shift+insert") {
            QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(&edit, &event);
            QMenu *menu = openMenu();
            QVERIFY(menu);
            QAction *paste = nullptr;
            for (QAction *action : menu->actions())
                if (action->text() == "&Paste\tCtrl+V")
                    paste = action;
            QVERIFY(paste);
            paste->trigger();
            menu->close();
            // The paste waits for the menu to go.
            QCOMPARE(edit.text(), QString("abcd"));
            QCoreApplication::processEvents();
        }
        QCOMPARE(edit.text(), after);
        if (after == "abcd") {
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen.first().caption, QString("Paste"));
            QCOMPARE(boxes.seen.first().text,
                     QString("The text was not inserted: the box would hold more than 10 characters."));
        } else {
            QVERIFY(boxes.seen.isEmpty());
        }
    }

    // Qt's paste stays a step of its own: undo takes the paste back and
    // leaves what was typed before it.
    void aPasteThatFitsIsUndoneAlone()
    {
        TEdit edit;
        edit.SetLongestText(10);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QTest::keyClicks(&edit, "ab");
        QGuiApplication::clipboard()->setText("cd");
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.text(), QString("abcd"));
        QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit.text(), QString("ab"));
    }

    void dropTakesOnlyWhatFits_data()
    {
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("after");
        QTest::newRow("fits") << "efghij" << "abcdefghij";
        QTest::newRow("one too many") << "efghijk" << "abcd";
    }
    void dropTakesOnlyWhatFits()
    {
        QFETCH(QString, dropped);
        QFETCH(QString, after);
        TEdit edit;
        edit.SetLongestText(10);
        edit.setText("abcd");
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QMimeData mime;
        mime.setText(dropped);
        const QPointF end(edit.width() - 2, edit.height() / 2);
        QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &enter);
        QDropEvent drop(end, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        ModalBoxes boxes;
        QApplication::sendEvent(&edit, &drop);
        // Answered before any box shows.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(drop.isAccepted(), after != "abcd");
        QCOMPARE(edit.text(), after);
        QTest::qWait(50);
        if (after == "abcd") {
            QTRY_COMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen.first().caption, QString("Drop"));
            QCOMPARE(boxes.seen.first().text,
                     QString("The text was not inserted: the box would hold more than 10 characters."));
        } else {
            QVERIFY(boxes.seen.isEmpty());
        }
    }

    // Another program's clipboard is read only as far as it could fit: of a
    // text sent in 63 pieces of 64 bytes, the box stops after the first few.
    void anX11PasteIsReadOnlyAsFarAsItCouldFit()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display with another client owning the clipboard");
        X11Owner owner({"UTF8_STRING"}, {{"UTF8_STRING", QByteArray(4000, 'x')}}, 64);
        QVERIFY(owner.owning());
        TEdit edit;
        edit.SetLongestText(100);
        edit.setText("ab");
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        ModalBoxes boxes;
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.text(), QString("ab"));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.first().text,
                 QString("The text was not inserted: the box would hold more than 100 characters."));
        QVERIFY2(owner.piecesSent() < 10, qPrintable(QString::number(owner.piecesSent())));
    }
};

QTEST_MAIN(TestEdit)
#include "tst_edit.moc"
