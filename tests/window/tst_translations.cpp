// The window on a Japanese desktop: Qt's own parts and the program's own
// sentences in Japanese, the texts the window is made of as they are; on a
// right-to-left desktop, the same left-to-right layout, with menus, boxes
// and dialogs the desktop's way round; and every text of the program's own
// translated in every language shipped.
//
// Run with LANG=ja_JP.UTF-8, so that the application object loads the
// translations as it does at start-up.
#include "Application.h"
#include "FontDialog.h"
#include "ModalBoxes.h"
#include "Translations.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QDirIterator>
#include <QProcess>
#include <QXmlStreamReader>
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
QStringList contextMenuOf(QWidget *target, QPoint at = QPoint(5, 5), Qt::LayoutDirection *direction = nullptr)
{
    QStringList texts;
    bool read = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || read)
            return;
        read = true;
        if (direction)
            *direction = menu->layoutDirection();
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

// The texts a translator is given, (context, source) pairs, from a .ts file;
// with unfinished, those whose translation is empty or marked unfinished.
QList<QPair<QString, QString>> messagesOf(const QString &tsFile, bool unfinishedOnly = false)
{
    QFile file(tsFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QPair<QString, QString>> messages;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            const QString text = xml.readElementText();
            if (!unfinishedOnly || unfinished || text.isEmpty())
                messages.append({context, source});
        }
    }
    return messages;
}

// Opens the font dialog from the window and returns its direction, the
// colour label's text and the colour names.
struct ColourList {
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QString label;
    QStringList names;
};
ColourList colourListOf(QAction *fontChange)
{
    ColourList seen;
    QTimer::singleShot(0, [&] {
        TFontDialog *dialog = nullptr;
        if (!QTest::qWaitFor([&] { return (dialog = qobject_cast<TFontDialog *>(QApplication::activeModalWidget())); }))
            return;
        seen.direction = dialog->layoutDirection();
        auto *choice = dialog->findChild<QComboBox *>("colorChoice");
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->buddy() == choice)
                seen.label = label->text();
        for (int i = 0; choice && i < choice->count(); ++i)
            seen.names << choice->itemText(i);
        dialog->reject();
    });
    fontChange->trigger();
    return seen;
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

    // What a screen reader says of the controls is the program's own text.
    void accessibleTextsSpeakJapanese_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("pattern box") << "edRegEx"
                                     << "正規表現"
                                     << "照合する Perl 互換の正規表現";
        QTest::newRow("Again") << "btnAgain"
                               << "Again"
                               << "前回の一致の終わりから検索を続けます";
        QTest::newRow("subject box") << "meSubject"
                                     << "対象テキスト"
                                     << "正規表現を照合するテキスト";
        QTest::newRow("status bar") << "sbStatus"
                                    << "状態"
                                    << "前回の検索で一致が見つかったかどうか";
    }
    void accessibleTextsSpeakJapanese()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QString, description);
        Window w;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w.find(control.toLatin1()));
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->text(QAccessible::Description), description);
    }

    // Every text the program's own sources give a translator, found afresh
    // by Qt's lupdate, is translated in every language shipped, and no
    // translation is left unfinished.
    void everyOwnTextIsTranslatedInEveryShippedLanguage()
    {
        QStringList shipped;
        for (QDirIterator it(":/translations"); it.hasNext();)
            shipped << QFileInfo(it.next()).completeBaseName().section(QLatin1Char('_'), 1);
        shipped.sort();
        QCOMPARE(shipped, (QStringList{"ar", "de", "es", "fr", "he", "ja", "pt_BR", "ru", "zh_CN"}));

        QTemporaryDir dir;
        const QString extracted = dir.filePath("quenlow_xx.ts");
        QProcess lupdate;
        lupdate.start(QUENLOW_LUPDATE, {"-silent", "-locations", "none", QUENLOW_SOURCE_DIR "/toolkit",
                                        QUENLOW_SOURCE_DIR "/frmuMain.cpp", QUENLOW_SOURCE_DIR "/resources/frmuMain.ui",
                                        "-ts", extracted});
        QVERIFY(lupdate.waitForFinished(60000));
        QCOMPARE(lupdate.exitCode(), 0);
        const auto texts = messagesOf(extracted);
        // The colour list, the dropped-file box and the accessible texts.
        QVERIFY2(texts.size() >= 34, qPrintable(QString::number(texts.size())));
        QVERIFY(texts.contains(qMakePair(QString("TFontDialog"), QString("&Color:"))));
        QVERIFY(texts.contains(qMakePair(QString("TMemo"), QString("Dropped file"))));
        QVERIFY(texts.contains(qMakePair(QString("frmMain"), QString("Searches on from the end of the last match"))));
        // The window's own texts are not given to translators at all.
        for (const char *fixed : {"Match", "Again", "Font Change...", "MatchAgain", "&RegEx:", "Quenlow"})
            QVERIFY2(!texts.contains(qMakePair(QString("frmMain"), QString(fixed))), fixed);

        for (const QString &language : shipped) {
            QTranslator translator;
            QVERIFY(translator.load(":/translations/quenlow_" + language + ".qm"));
            for (const auto &[context, source] : texts)
                QVERIFY2(!translator.translate(context.toUtf8(), source.toUtf8()).isEmpty(),
                         qPrintable(language + ": " + context + " " + source));
            const QString ts = QUENLOW_SOURCE_DIR "/resources/translations/quenlow_" + language + ".ts";
            QCOMPARE(messagesOf(ts, true), (QList<QPair<QString, QString>>()));
            QCOMPARE(messagesOf(ts).size(), texts.size());
        }
    }

    // Under Hebrew or Arabic, what opens from the window (its menu, the
    // font dialog with the program's colour list, the "No match" box) is
    // laid out right to left, as in any Qt program there; the window is not.
    void dialogsMenusAndBoxesFollowARightToLeftLanguage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("colours");
        QTest::newRow("Hebrew") << QLocale(QLocale::Hebrew, QLocale::Israel)
                                << "&צבע:" << QStringList{"שחור",      "בורדו",  "ירוק", "זית",  "כחול כהה",  "סגול",
                                                          "ירוק־כחול", "אפור",   "כסוף", "אדום", "ירוק בהיר", "צהוב",
                                                          "כחול",      "מג׳נטה", "תכלת", "לבן"};
        QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt) << "ال&لون:"
                                << QStringList{"أسود",      "كستنائي", "أخضر",  "زيتوني", "كحلي",      "أرجواني",
                                               "أزرق مخضرّ", "رمادي",   "فضّي",   "أحمر",   "أخضر فاتح", "أصفر",
                                               "أزرق",      "فوشيا",   "سماوي", "أبيض"};
    }
    void dialogsMenusAndBoxesFollowARightToLeftLanguage()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, label);
        QFETCH(QStringList, colours);
        translations::install(locale);
        {
            Window w;
            QCOMPARE(w.form.layoutDirection(), Qt::LeftToRight);
            QCOMPARE(w.find("chbCaseless")->layoutDirection(), Qt::LeftToRight);
            // The window's menu, and the pattern box's editing menu.
            Qt::LayoutDirection direction = Qt::LeftToRight;
            QCOMPARE(contextMenuOf(w.find("chbCaseless"), QPoint(5, 5), &direction), QStringList{"Font Change..."});
            QCOMPARE(direction, Qt::RightToLeft);
            direction = Qt::LeftToRight;
            QVERIFY(!contextMenuOf(w.pattern(), QPoint(5, 5), &direction).isEmpty());
            QCOMPARE(direction, Qt::RightToLeft);

            const ColourList seen = colourListOf(w.find<QAction>("FontChange1"));
            QCOMPARE(seen.direction, Qt::RightToLeft);
            QCOMPARE(seen.label, label);
            QCOMPARE(seen.names, colours);

            ModalBoxes boxes;
            w.match("x", "abc");
            QTRY_COMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen.first().direction, Qt::RightToLeft);
            QCOMPARE(boxes.seen.first().caption, QString("Confirm"));
        }
        // Back in a left-to-right language, nothing of the other stays.
        translations::install(QLocale(QLocale::German, QLocale::Germany));
        {
            Window w;
            Qt::LayoutDirection direction = Qt::RightToLeft;
            QCOMPARE(contextMenuOf(w.find("chbCaseless"), QPoint(5, 5), &direction), QStringList{"Font Change..."});
            QCOMPARE(direction, Qt::LeftToRight);
            QCOMPARE(colourListOf(w.find<QAction>("FontChange1")).label, QString("&Farbe:"));
        }
        translations::install(QLocale());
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
            QCOMPARE(w.memo()->control().CharacterRect(0).x() > w.memo()->control().CharacterRect(3).x(), true);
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
