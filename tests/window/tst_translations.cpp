// The window on a Japanese desktop: Qt's own parts and the program's own
// sentences in Japanese, the texts the window is made of as they are; and
// on a right-to-left desktop, the same left-to-right layout.
//
// Run with LANG=ja_JP.UTF-8, so that the application object loads the
// translations as it does at start-up.
#include "Application.h"
#include "FontDialog.h"
#include "ModalBoxes.h"
#include "Translations.h"
#include "WindowFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QStringList kEditMenu{"元に戻す(&U)", "やり直す(&R)", "切り取り(&T)", "コピー(&C)",
                            "貼り付け(&P)", "削除",         "すべてを選択"};

// Opens target's context menu as a right-click does and returns its items'
// texts without the shortcuts shown beside them, the menu closed again. Some
// menus run a loop of their own (a scroll bar's), so the menu is read from
// a timer.
QStringList contextMenuOf(QWidget *target, QPoint at = QPoint(5, 5))
{
    QStringList texts;
    bool read = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || read)
            return;
        read = true;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                texts << action->text().section(QLatin1Char('\t'), 0, 0);
        menu->close();
    });
    poll.start(5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    if (!QTest::qWaitFor([&] { return read; }))
        return {};
    return texts;
}

// Every child widget's place in the window, by name.
QMap<QString, QRect> layoutOf(QWidget *window)
{
    QMap<QString, QRect> places;
    for (QWidget *child : window->findChildren<QWidget *>())
        if (!child->objectName().isEmpty() && !child->isWindow())
            places[child->objectName()] = QRect(child->mapTo(window, QPoint()), child->size());
    return places;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void bothBoxesMenusSpeakJapanese_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("pattern box") << "edRegEx";
        QTest::newRow("subject box") << "meSubject";
    }
    void bothBoxesMenusSpeakJapanese()
    {
        QFETCH(QString, box);
        Window w;
        QWidget *target = w.find(box.toLatin1());
        // A scroll area takes the mouse's menu requests on its viewport.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(target))
            target = area->viewport();
        QCOMPARE(contextMenuOf(target), kEditMenu);
    }

    void fontDialogSpeaksJapaneseColoursIncluded()
    {
        Window w;
        QString title;
        QStringList labels;
        QStringList colours;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            TFontDialog *dialog = nullptr;
            if (!QTest::qWaitFor(
                    [&] { return (dialog = qobject_cast<TFontDialog *>(QApplication::activeModalWidget())); }))
                return;
            seen = true;
            title = dialog->windowTitle();
            for (QLabel *label : dialog->findChildren<QLabel *>())
                labels << label->text();
            auto *choice = dialog->findChild<QComboBox *>("colorChoice");
            for (int i = 0; choice && i < choice->count(); ++i)
                colours << choice->itemText(i);
            dialog->reject();
        });
        w.find<QAction>("FontChange1")->trigger();
        QVERIFY(seen);
        QCOMPARE(title, QString("フォントの選択"));
        for (const char *label : {"フォント(&F)", "フォントスタイル(&Y)", "サイズ(&S)", "色(&C):"})
            QVERIFY2(labels.contains(QString::fromUtf8(label)), label);
        QCOMPARE(colours, (QStringList{"黒", "栗色", "緑", "オリーブ", "濃紺", "紫", "青緑", "灰色", "銀色", "赤",
                                       "ライム", "黄", "青", "赤紫", "水色", "白"}));
    }

    void gridScrollBarMenuSpeaksJapanese()
    {
        Window w;
        w.match("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "abcdefghij");
        QScrollBar *bar = w.grid()->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(contextMenuOf(bar).contains("ここにスクロール"));
    }

    void droppedFileBoxSpeaksJapanese()
    {
        Window w;
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(dir.filePath("folder"))});
        QWidget *viewport = w.memo()->viewport();
        ModalBoxes boxes;
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent drop(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QTRY_COMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.first().caption, QString("ドロップされたファイル"));
        QCOMPARE(boxes.seen.first().text, QString("「folder」は挿入されませんでした: フォルダーです。"));
    }

    // What the window itself says is the same in every language.
    void theWindowsOwnTextsStayAsTheyAre()
    {
        Window w;
        QCOMPARE(w.button("btnMatch")->text(), QString("Match"));
        QCOMPARE(w.button("btnAgain")->text(), QString("Again"));
        QCOMPARE(w.find<QAction>("FontChange1")->text(), QString("Font Change..."));
        QCOMPARE(w.form.windowTitle(), QString("Quenlow (ver 24.0)"));

        ModalBoxes boxes;
        w.match("x", "abc");
        QTRY_COMPARE(boxes.seen.size(), 1);
        QCOMPARE(w.status(), QString("No match"));
        QCOMPARE(boxes.seen.first().caption, QString("Confirm"));
        QCOMPARE(boxes.seen.first().text, QString("No match"));

        w.setPattern("(");
        w.click("btnMatch");
        QTRY_COMPARE(boxes.seen.size(), 2);
        QCOMPARE(boxes.seen.last().text, QString("オフセット 1 で正規表現にエラーがあります: missing )"));
    }

    // Qt's Hebrew translation says "right to left"; the window's layout is
    // still the one drawn for it, as with no translation at all.
    void theWindowStaysLeftToRightInARightToLeftLanguage()
    {
        translations::install(QLocale(QLocale::English, QLocale::UnitedStates));
        QMap<QString, QRect> untranslated;
        {
            Window w;
            untranslated = layoutOf(&w.form);
        }

        translations::install(QLocale(QLocale::Hebrew, QLocale::Israel));
        QCOMPARE(QCoreApplication::translate("QLineEdit", "Select All"), QString("בחר הכל"));
        {
            Window w;
            QCOMPARE(w.form.layoutDirection(), Qt::LeftToRight);
            QCOMPARE(w.find("lblRegEx")->mapTo(&w.form, QPoint()), QPoint(16, 9));
            QCOMPARE(layoutOf(&w.form), untranslated);
            // Text inside a box still runs its own way.
            w.setSubject("שלום");
            QCOMPARE(w.memo()->CharacterRect(0).x() > w.memo()->CharacterRect(3).x(), true);
        }
        translations::install(QLocale());
    }
};

// The program's own application object, which loads the translations.
int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    TestTranslations test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_translations.moc"
