// The main window driven through its real widgets: start-up, the button
// rules, searches and their display, errors, and what differs per build.
#include "Application.h"
#include "Builds.h"
#include "Edit.h"
#include "FontDialog.h"
#include "Form.h"
#include "Memo.h"
#include "ModalBoxes.h"
#include "SharedCases.h"
#include "Splitter.h"
#include "StatusBar.h"
#include "StringGrid.h"
#include "frmuMain.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

// Checks the main window by driving its widgets with synthetic mouse, keyboard and accessibility
// input, then comparing what the controls show with expected values. Most slots build their own
// Window, so little carries over between tests beyond process-wide state such as the default
// locale and the clipboard. Where a slot has a partner ending in _data, QTest runs that first and
// then repeats the slot for each row it added. A click that brings up a modal box returns only
// after the box is closed, so a ModalBoxes object or a whenModal call has to be in place before
// the action that opens it.
Q_DECLARE_METATYPE(const TBuildVariant *)
Q_DECLARE_METATYPE(TSearchStop)

namespace {

// Runs act on the next modal widget of type T once it shows.
template <typename T>
void whenModal(std::function<void(T *)> act)
{
    // Call this before the action that opens the dialog: the dialog runs its own event loop, and
    // this timer fires inside it. The timer belongs to qApp, so it outlives this function.
    // Whatever act captures by reference must still exist when the dialog shows.
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        // Modal widgets of another type, or one not yet visible, leave the timer running for the
        // next try 5 ms later. Polling ends only when a T shows, so a T has to follow each call.
        if (auto *modal = qobject_cast<T *>(QApplication::activeModalWidget()); modal && modal->isVisible()) {
            // The timer is stopped before act runs, since act may itself process events and a
            // further timeout would call it a second time. It is deleted later rather than here
            // because this lambda, with the captured act, belongs to the timer's own connection.
            timer->deleteLater();
            timer->stop();
            act(modal);
        }
    });
    timer->start(5);
}

// The box around the text drawn inside area, relative to area: the pixels
// that differ clearly from the area's background at its right end.
QRect inkIn(const QImage &image, const QRect &area)
{
    // Leaves the edges out so that lines drawn around a cell don't count as ink. For an area 100
    // wide and 22 high at 0,0 the scan covers x from 1 to 97 and y from 1 to 19.
    const QRect inner = area.adjusted(1, 1, -2, -2);
    // Sampled near the right end at mid-height, so the measure holds only for text that starts at
    // the left and ends before that point.
    const QColor background = image.pixelColor(inner.right() - 2, inner.center().y());
    QRect ink;
    // Lightness runs from 0 to 255, and a difference over 96 passes over the faint edge pixels of
    // smoothed text. Each pixel that counts is united into the result as a one-by-one rectangle,
    // shifted so that area's top left corner is 0,0.
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (qAbs(image.pixelColor(x, y).lightness() - background.lightness()) > 96)
                ink |= QRect(x - area.left(), y - area.top(), 1, 1);
    // With no ink the result is a null rectangle whose top left is 0,0. That lies outside the
    // one-pixel tolerance around the positions gridCellTextPlacedPerBuild expects, so a blank cell
    // fails there too.
    return ink;
}

using Rows = QList<QStringList>;
using Selection = QPair<qsizetype, qsizetype>;

} // namespace

// There is no init or cleanup slot, so a test that changes process-wide state has to restore it
// itself. QVERIFY and QCOMPARE return only from the function they stand in: inside a lambda they
// mark the test as failed, but the calling slot runs on.
class TestFrmMain : public QObject
{
    Q_OBJECT

private slots:
    void startUpLeavesTheSettledState_data()
    {
        QTest::addColumn<const TBuildVariant *>("build");
        QTest::addColumn<QString>("caption");
        QTest::newRow("24.0") << &kBuild24 << "Quenlow (ver 24.0)";
        QTest::newRow("23.0") << &kBuild23 << "Quenlow (ver 23.0)";
        QTest::newRow("22.0") << &kBuild22 << "Quenlow (ver 22.0)";
    }
    // The Window constructor shows the form and waits until it is exposed, so these checks see the
    // state after the first show, not the bare constructed one.
    void startUpLeavesTheSettledState()
    {
        QFETCH(const TBuildVariant *, build);
        QFETCH(QString, caption);
        Window w(*build);
        QCOMPARE(w.form.windowTitle(), caption);
        QCOMPARE(w.form.size(), QSize(784, 562));
        QVERIFY(w.pattern()->text().isEmpty());
        QVERIFY(w.memo()->Text().isEmpty());
        // Goes through whatever check boxes the form holds instead of a list of names, so a box
        // added later is covered as well. The message names the one that is ticked.
        for (QCheckBox *box : w.form.findChildren<QCheckBox *>())
            QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
        QVERIFY(!w.button("btnMatch")->isEnabled());
        QVERIFY(!w.button("btnAgain")->isEnabled());
        // Escape is enabled even with an empty pattern, unlike Match and Again;
        // escapeWithNothingToEscapeChangesNothing relies on being able to click it then.
        QVERIFY(w.button("btnEscape")->isEnabled());
        QCOMPARE(w.row(0), QStringList({"GroupIndex", "GroupNames", "Groups", "GroupOffsets", "GroupLengths"}));
        // An empty result is still one data row of five empty cells, not a grid with a header
        // alone.
        QCOMPARE(w.dataRows(), Rows{QStringList(5)});
        QVERIFY(w.status().isEmpty());
        // Rows as high as the pattern box, the header included: Tahoma's
        // 14-pixel line and the box's frame.
        QCOMPARE(w.pattern()->height(), 22);
        for (int r = 0; r < w.grid()->RowCount(); ++r)
            QCOMPARE(w.grid()->RowHeight(r), 22);
    }

    // The constructor has already shown the form once, so the show here is the second. The pattern
    // goes in first because it enables Match, which gives a repeated set-up something visible to
    // undo.
    void showingAgainRunsTheSetUpOnce()
    {
        Window w;
        w.setPattern("a");
        w.form.hide();
        w.form.show();
        QCOMPARE(w.form.windowTitle(), QString("Quenlow (ver 24.0)"));
        QVERIFY(w.button("btnMatch")->isEnabled()); // not disabled by a second set-up
    }

    void captionUsesTheRegionalDecimalSeparator_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("separator");
        QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany) << ",";
        // Regions with digits of their own: only the separator is taken.
        QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt) << QString(QChar(0x066B));
        // Bengali has digits of its own but a plain point as separator, so a caption formatted
        // wholly by the locale would differ from the expected one in its digits.
        QTest::newRow("Bengali") << QLocale(QLocale::Bengali, QLocale::Bangladesh) << ".";
        QTest::newRow("point") << QLocale(QLocale::English, QLocale::UnitedStates) << ".";
    }
    void captionUsesTheRegionalDecimalSeparator()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, separator);
        // The locale has to be in place before the window is built and shown, which is when the
        // caption is made. It goes back to C before the first comparison, because a failing
        // QCOMPARE returns at once and would leave the foreign locale to the tests that follow.
        QLocale::setDefault(locale);
        Window w;
        QLocale::setDefault(QLocale::c());
        QCOMPARE(w.form.windowTitle(), "Quenlow (ver 24" + separator + "0)");
    }

    // There is nothing to compare: the test fails by crashing. The form is destroyed without
    // having been shown, so its destructor has to cope without anything that showing it sets up.
    void destroyingAnUnshownWindowIsQuiet()
    {
        auto form = std::make_unique<TfrmMain>();
        form.reset();
    }

    void keyboardOrderPerBuild_data()
    {
        QTest::addColumn<const TBuildVariant *>("build");
        QTest::addColumn<QStringList>("order");
        const QStringList boxes{"chbCaseless", "chbMultiLine", "chbSingleLine", "chbExtended",
                                "chbAnchored", "chbUngreedy",  "btnMatch",      "btnAgain"};
        // The builds differ only in where Escape stands: in 24.0 between Again and the memo, in
        // the two older ones right after the pattern box.
        QTest::newRow("24.0") << &kBuild24 << QStringList{"edRegEx"} + boxes + QStringList{"btnEscape", "meSubject"};
        QTest::newRow("23.0") << &kBuild23 << QStringList{"edRegEx", "btnEscape"} + boxes + QStringList{"meSubject"};
        QTest::newRow("22.0") << &kBuild22 << QStringList{"edRegEx", "btnEscape"} + boxes + QStringList{"meSubject"};
    }
    void keyboardOrderPerBuild()
    {
        QFETCH(const TBuildVariant *, build);
        QFETCH(QStringList, order);
        Window w(*build);
        w.setSubject("a");
        w.setPattern("a");
        w.click("btnMatch"); // enables Again, so that no button is skipped
        w.form.activateWindow();
        // Without an active window the application has no focus widget, and the focusWidget()
        // calls below would be made on a null pointer.
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        w.pattern()->setFocus();
        QStringList visited{QApplication::focusWidget()->objectName()};
        // Ends by count, not on reaching the memo, so a wrong order shows up as two differing
        // lists rather than an endless loop. Eleven names make ten presses of Tab, each sent to
        // whichever control has the focus by then.
        while (visited.size() < order.size()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, order);
        // Tab inside the memo inserts a tab instead of leaving it.
        QTest::keyClick(w.memo(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.memo());
        QVERIFY(w.memo()->Text().contains(QLatin1Char('\t')));
    }

    // Again that finds nothing more turns itself off; the focus it had goes
    // to Match, whatever follows Again in the build's order, so that the
    // next Space starts over from the top instead of acting unheard.
    void againTurningItselfOffHandsTheFocusToMatch_data()
    {
        // The keyboard rows cover the three builds because the control after Again differs between
        // them; the mouse row checks that the focus moves in the same way when Again is clicked.
        QTest::addColumn<const TBuildVariant *>("build");
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("24.0, keyboard") << &kBuild24 << false;
        QTest::newRow("23.0, keyboard") << &kBuild23 << false;
        QTest::newRow("22.0, keyboard") << &kBuild22 << false;
        QTest::newRow("24.0, mouse") << &kBuild24 << true;
    }
    void againTurningItselfOffHandsTheFocusToMatch()
    {
        QFETCH(const TBuildVariant *, build);
        QFETCH(bool, byMouse);
        // Gives an empty name while the application has no focus widget, so it can be polled while
        // the window is not active.
        const auto focused = [] {
            QWidget *focus = QApplication::focusWidget();
            return focus ? focus->objectName() : QString();
        };
        Window w(*build);
        ModalBoxes boxes; // closes each box with its default button, as Enter does
        // Two matches, at 0 and at 1. Match selects the first, the first press of Again the
        // second, and the next press finds nothing, which is the case under test.
        w.setSubject("aab");
        w.setPattern("a");
        w.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        w.button("btnMatch")->setFocus();
        QTest::keyClick(w.button("btnMatch"), Qt::Key_Space);
        QCOMPARE(w.selection(), qMakePair(qsizetype(0), qsizetype(1)));
        // Again can be tabbed to only while it is enabled, so this step also depends on the match
        // just found.
        QTest::keyClick(w.button("btnMatch"), Qt::Key_Tab);
        QCOMPARE(focused(), QString("btnAgain"));
        const auto pressAgain = [&] {
            if (byMouse)
                QTest::mouseClick(w.button("btnAgain"), Qt::LeftButton);
            else
                QTest::keyClick(w.button("btnAgain"), Qt::Key_Space);
        };
        // While it finds more, Again keeps the focus.
        pressAgain();
        QCOMPARE(w.selection(), qMakePair(qsizetype(1), qsizetype(1)));
        QCOMPARE(focused(), QString("btnAgain"));
        pressAgain();
        QTRY_COMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.first().text, QString("No match"));
        QVERIFY(!w.button("btnAgain")->isEnabled());
        // The window's focus, which it has again once it is active again.
        QCOMPARE(w.form.focusWidget(), w.button("btnMatch"));
        w.form.activateWindow();
        QTRY_COMPARE(focused(), QString("btnMatch"));
        // Space then starts over from the top.
        QTest::keyClick(w.button("btnMatch"), Qt::Key_Space);
        // A selection back at 0 shows that Space pressed Match and searched from the top; going on
        // from the last match would have found nothing.
        QCOMPARE(w.status(), QString("Match"));
        QCOMPARE(w.selection(), qMakePair(qsizetype(0), qsizetype(1)));
        QVERIFY(w.button("btnAgain")->isEnabled());
        QCOMPARE(w.pattern()->text(), QString("a"));
    }

    // The designed layout holds: no header is clipped by its column, and the
    // pattern box and the grid's rows take the designed 22 pixels.
    void designedTextsFit_data()
    {
        QTest::addColumn<const TBuildVariant *>("build");
        // The space between a cell's left edge and its text, the same 6 and 2 pixels that
        // gridCellTextPlacedPerBuild measures in the drawn cells.
        QTest::addColumn<int>("inset");
        QTest::newRow("24.0") << &kBuild24 << 6;
        QTest::newRow("23.0") << &kBuild23 << 6;
        QTest::newRow("22.0") << &kBuild22 << 2;
    }
    void designedTextsFit()
    {
        QFETCH(const TBuildVariant *, build);
        QFETCH(int, inset);
        Window w(*build);
        const QFontMetrics metrics(w.grid()->horizontalHeader()->font());
        for (int column = 0; column < w.grid()->ColCount(); ++column) {
            const QString header = w.grid()->Cell(column, 0);
            // One more pixel is kept free beyond the inset: with an inset of 6, a column 100
            // pixels wide may hold a header of at most 93. The font is the header's own, which
            // need not be that of the cells.
            QVERIFY2(metrics.horizontalAdvance(header) <= w.grid()->columnWidth(column) - inset - 1,
                     qPrintable(header));
        }
        QCOMPARE(w.pattern()->height(), 22);
        QCOMPARE(w.grid()->RowHeight(1), 22);
        auto *label = w.find<QLabel>("lblRegEx");
        QVERIFY(label->height() >= QFontMetrics(label->font()).height());
    }

    // Tab and Shift+Tab leave the grid for the same controls whether a cell
    // is being edited or not, and an edited cell keeps its text; arrows move
    // inside the grid.
    void tabLeavesTheGridArrowsMoveInIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("focus");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << false << "edRegEx";
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << false << "meSubject";
        QTest::newRow("Tab from a cell editor") << int(Qt::Key_Tab) << true << "edRegEx";
        QTest::newRow("Shift+Tab from a cell editor") << int(Qt::Key_Backtab) << true << "meSubject";
    }
    void tabLeavesTheGridArrowsMoveInIt()
    {
        QFETCH(int, key);
        QFETCH(bool, editing);
        QFETCH(QString, focus);
        Window w;
        // Gives two data rows, the whole match and group 1, so there is a row to move down to and
        // a second one to edit.
        w.match("(a)", "a");
        w.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        TStringGrid *grid = w.grid();
        if (!editing) {
            grid->setFocus();
            // The widget's own rows leave out the header: its row 0 is row 1 for Cell(). Right and
            // Down from 0,0 must reach 1,1, which shows that the arrows stay in the grid before
            // the Tab key leaves it.
            grid->setCurrentCell(0, 0);
            QTest::keyClick(grid, Qt::Key_Right);
            QTest::keyClick(grid, Qt::Key_Down);
            QCOMPARE(grid->currentRow(), 1);
            QCOMPARE(grid->currentColumn(), 1);
            QTest::keyClick(grid, Qt::Key(key));
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            return;
        }
        // Widget row 1, column 2 is the text of group 1, the cell read back below as Cell(2, 2).
        const QRect cell = grid->visualRect(grid->model()->index(1, 2));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        // The focus in a line edit inside the grid is the proof that the double click opened a
        // cell editor. Without it the row would repeat the case that is not editing.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QVERIFY(grid->isAncestorOf(editor));
        // Selected first so that the typed text replaces the cell's "a" instead of being added to
        // it.
        editor->selectAll();
        QTest::keyClicks(editor, "typed");
        QTest::keyClick(editor, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(grid->Cell(2, 2), QString("typed"));
        // The editor is removed through the event loop, not during the key press, hence the
        // waiting comparison.
        QTRY_COMPARE(grid->findChildren<QLineEdit *>().size(), 0);
    }

    void acceleratorsToggleBoxesAndFocusThePattern_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("box");
        QTest::newRow("Alt+X") << int(Qt::Key_X) << "chbExtended";
        QTest::newRow("Alt+C") << int(Qt::Key_C) << "chbCaseless";
        QTest::newRow("Alt+M") << int(Qt::Key_M) << "chbMultiLine";
        QTest::newRow("Alt+S") << int(Qt::Key_S) << "chbSingleLine";
        QTest::newRow("Alt+A") << int(Qt::Key_A) << "chbAnchored";
        QTest::newRow("Alt+U") << int(Qt::Key_U) << "chbUngreedy";
    }
    // As on the classic desktop, a click anywhere inside an option box
    // toggles it, not only one on its box or caption.
    void clickAnywhereInAnOptionBoxTogglesIt()
    {
        Window w;
        for (const char *name : {"chbCaseless", "chbUngreedy"}) {
            QCheckBox *box = w.box(name);
            // Two pixels from the right edge, away from the tick box and at the far end from where
            // the caption starts.
            const QPoint right(box->width() - 2, box->height() / 2);
            QTest::mouseClick(box, Qt::LeftButton, {}, right);
            QVERIFY2(box->isChecked(), name);
            QTest::mouseClick(box, Qt::LeftButton, {}, right);
            QVERIFY2(!box->isChecked(), name);
        }
    }

    void acceleratorsToggleBoxesAndFocusThePattern()
    {
        QFETCH(int, key);
        QFETCH(QString, box);
        Window w;
        w.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        // The focus starts in the memo, so the first key is seen to work from another control and
        // Alt+R is seen to move the focus to the pattern.
        w.memo()->setFocus();
        QTest::keyClick(&w.form, Qt::Key(key), Qt::AltModifier);
        QTRY_VERIFY(w.box(box.toLatin1())->isChecked());
        QTest::keyClick(&w.form, Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), w.pattern());
    }

    // The subject is "xaxb" with the caret at its end; "matched" presses
    // Match once with the mouse before the key.
    void enterPressesOnlyAFocusedButton_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matched");
        QTest::addColumn<QString>("patternAfter");
        QTest::addColumn<QString>("offsetAfter");
        QTest::addColumn<int>("noMatchBoxes");
        QTest::addColumn<QString>("subjectAfter");
        const int none = Qt::NoModifier;
        const int keypad = Qt::KeypadModifier;
        const int enter = Qt::Key_Return;
        // "z" does not occur in "xaxb", so pressing Match shows exactly one box. The rows that use
        // it can therefore tell from the number of boxes whether the key started a search.
        QTest::newRow("Enter on Match") << "btnMatch" << enter << none << "z" << false << "z"
                                        << "" << 1 << "xaxb";
        QTest::newRow("keypad Enter on Match") << "btnMatch" << int(Qt::Key_Enter) << keypad << "z" << false << "z"
                                               << "" << 1 << "xaxb";
        // Match finds "xa" at offset 1; Enter on Again goes on to "xb" at offset 3.
        QTest::newRow("Enter on Again") << "btnAgain" << enter << none << "x(.)" << true << "x(.)"
                                        << "3" << 0 << "xaxb";
        QTest::newRow("Enter on Escape") << "btnEscape" << enter << none << "x(.)" << false << "x\\(\\.\\)"
                                         << "" << 0 << "xaxb";
        QTest::newRow("Enter on a disabled Match") << "btnMatch" << enter << none << "" << false << ""
                                                   << "" << 0 << "xaxb";
        QTest::newRow("Enter on a disabled Again") << "btnAgain" << enter << none << "x(.)" << false << "x(.)"
                                                   << "" << 0 << "xaxb";
        QTest::newRow("Esc on Match") << "btnMatch" << int(Qt::Key_Escape) << none << "z" << false << "z"
                                      << "" << 0 << "xaxb";
        QTest::newRow("Esc on Escape") << "btnEscape" << int(Qt::Key_Escape) << none << "x." << false << "x."
                                       << "" << 0 << "xaxb";
        // No boxes means that Enter in the pattern does not act as a default button, although
        // Match is enabled at that moment.
        QTest::newRow("Enter in the pattern") << "edRegEx" << enter << none << "z" << false << "z"
                                              << "" << 0 << "xaxb";
        QTest::newRow("Enter on an option box") << "chbCaseless" << enter << none << "z" << false << "z"
                                                << "" << 0 << "xaxb";
        // The caret was put at the end of the subject, so the break lands after "xaxb", and Text()
        // returns it as CR LF.
        QTest::newRow("Enter in the memo") << "meSubject" << enter << none << "z" << false << "z"
                                           << "" << 0 << "xaxb\r\n";
        // The offset stays 1: Enter in the grid neither repeats the search nor steps on to the
        // match at 3.
        QTest::newRow("Enter in the grid") << "sgMatchResult" << enter << none << "x(.)" << true << "x(.)"
                                           << "1" << 0 << "xaxb";
    }
    void enterPressesOnlyAFocusedButton()
    {
        QFETCH(QString, target);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, pattern);
        QFETCH(bool, matched);
        Window w;
        w.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        w.setSubject(QStringLiteral("xaxb"));
        w.memo()->SetSelStart(4);
        w.setPattern(pattern);
        if (matched)
            w.click("btnMatch");
        QWidget *widget = w.find(target.toLatin1());
        widget->setFocus();
        // A disabled control refuses the focus, so waiting for it would time out. The key is still
        // sent to it, to show that nothing happens.
        if (widget->isEnabled())
            QTRY_COMPARE(QApplication::focusWidget(), widget);

        // Placed after the optional Match so that only boxes caused by the key are counted. The
        // rows that press Match first use a pattern that matches, so no box opens before this
        // point.
        ModalBoxes boxes;
        QTest::keyClick(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QTEST(w.pattern()->text(), "patternAfter");
        // Column 3 of the first data row holds the offset of the whole match. It is empty as long
        // as no search has found anything.
        QTEST(w.grid()->Cell(3, 1), "offsetAfter");
        QTEST(int(boxes.seen.size()), "noMatchBoxes");
        QTEST(w.memo()->Text(), "subjectAfter");
        // No row expects an option to change, so this also catches Enter ticking the box that has
        // the focus.
        for (const char *name :
             {"chbCaseless", "chbMultiLine", "chbSingleLine", "chbExtended", "chbAnchored", "chbUngreedy"})
            QVERIFY2(!w.box(name)->isChecked(), name);
    }

    void buttonRulesFollowEveryChange()
    {
        Window w;
        // Match follows the pattern alone: it is on while the box holds at least one character.
        // Again needs a match that still belongs to what is shown, so a change to the subject, an
        // option or the pattern turns it off.
        QTest::keyClicks(w.pattern(), "b");
        QVERIFY(w.button("btnMatch")->isEnabled());
        QTest::keyClick(w.pattern(), Qt::Key_Backspace);
        QVERIFY(!w.button("btnMatch")->isEnabled());
        QTest::keyClicks(w.pattern(), "  ");
        QVERIFY(w.button("btnMatch")->isEnabled()); // spaces are a pattern too

        // Brings Again back on before each change under test. A failure in here does not end the
        // slot, because the QVERIFY returns only from the lambda.
        const auto matchAgain = [&] {
            w.setPattern("b");
            w.click("btnMatch");
            QVERIFY(w.button("btnAgain")->isEnabled());
        };
        // Holds two b's, so one is left for the next matchAgain even when the typed "x" replaces
        // the one that is selected.
        w.setSubject("abcb");
        matchAgain();
        QTest::keyClicks(w.memo(), "x");
        QVERIFY(!w.button("btnAgain")->isEnabled());
        QVERIFY(w.button("btnMatch")->isEnabled());

        matchAgain();
        QTest::mouseClick(w.box("chbCaseless"), Qt::LeftButton);
        QVERIFY(!w.button("btnAgain")->isEnabled());
        QVERIFY(w.button("btnMatch")->isEnabled());

        matchAgain();
        QTest::keyClicks(w.pattern(), "c");
        QVERIFY(!w.button("btnAgain")->isEnabled());
    }

    // Each box sets its own option: the same pattern, first without the box,
    // then with it ticked, gives two different outcomes.
    void optionBoxesEachSetTheirOwnOption_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QStringList>("without"); // empty: no match
        QTest::addColumn<QStringList>("with");
        // Offsets in the grid count bytes from 1: a is 1, b 2, CR 3, LF 4 and c 5. Without the
        // option, ^ matches only at the very start, where there is an "a".
        QTest::newRow("MultiLine") << "chbMultiLine"
                                   << "^c"
                                   << "ab\r\ncd" << QStringList() << groupRow(0, "c", 5, 1);
        // The two dots have to take CR and LF, which they do only with the option on. The match is
        // then b, CR, LF and c: four bytes from offset 2.
        QTest::newRow("SingleLine") << "chbSingleLine"
                                    << "b..c"
                                    << "ab\r\ncd" << QStringList() << groupRow(0, "b\r\nc", 2, 4);
        QTest::newRow("CaseLess") << "chbCaseless"
                                  << "AB"
                                  << "ab" << QStringList() << groupRow(0, "ab", 1, 2);
        QTest::newRow("Extended") << "chbExtended"
                                  << "a b"
                                  << "ab" << QStringList() << groupRow(0, "ab", 1, 2);
        // The reverse of the rows above: the option removes the match, because "b" stands at
        // offset 2 and an anchored search tries only the start.
        QTest::newRow("Anchored") << "chbAnchored"
                                  << "b"
                                  << "ab" << groupRow(0, "b", 2, 1) << QStringList();
        // Both searches match, and only the length tells them apart: three characters when greedy,
        // one when not.
        QTest::newRow("Ungreedy") << "chbUngreedy"
                                  << "a+"
                                  << "aaa" << groupRow(0, "aaa", 1, 3) << groupRow(0, "a", 1, 1);
    }
    void optionBoxesEachSetTheirOwnOption()
    {
        QFETCH(QString, box);
        QFETCH(QString, pattern);
        QFETCH(QString, subject);
        QFETCH(QStringList, without);
        QFETCH(QStringList, with);
        Window w;
        ModalBoxes boxes;
        // A search without a match counts as an empty list, so both outcomes compare with the
        // row's data in the same way.
        const auto outcome = [&] { return w.status() == u"Match" ? w.row(1) : QStringList(); };
        w.match(pattern, subject);
        QCOMPARE(outcome(), without);
        QTest::mouseClick(w.box(box.toLatin1()), Qt::LeftButton);
        w.click("btnMatch");
        QCOMPARE(outcome(), with);
        // Each search that finds nothing brings one box. The MultiLine row fails once, so one box
        // is expected; the Ungreedy row matches twice, so none is.
        QCOMPARE(boxes.seen.size(), int(without.isEmpty()) + int(with.isEmpty()));
    }

    // Build 22.0's character tables take Latin-1 letters as word characters.
    void wordCharactersPerBuild_data()
    {
        QTest::addColumn<const TBuildVariant *>("build");
        QTest::addColumn<QStringList>("row"); // empty: no match
        QTest::newRow("24.0") << &kBuild24 << QStringList();
        QTest::newRow("23.0") << &kBuild23 << QStringList();
        // The single character between ^ and $ is reported with length 2, because lengths count
        // UTF-8 bytes and é takes two.
        QTest::newRow("22.0") << &kBuild22 << groupRow(0, "é", 1, 2);
    }
    void wordCharactersPerBuild()
    {
        QFETCH(const TBuildVariant *, build);
        QFETCH(QStringList, row);
        Window w(*build);
        ModalBoxes boxes;
        w.match("^\\w$", "é");
        QCOMPARE(w.status(), QString(row.isEmpty() ? "No match" : "Match"));
        QCOMPARE(w.row(1), row.isEmpty() ? QStringList(5) : row);
    }

    // Where a data cell's text is drawn, as the pixels show it: build 22.0
    // puts it 2 pixels in from the left and the top, the others 6 pixels in
    // and centred.
    void gridCellTextPlacedPerBuild_data()
    {
        QTest::addColumn<const TBuildVariant *>("build");
        // Tahoma's "H" starts one pixel right of its origin and its top
        // stands one pixel below the top of a line, two in a centred one.
        QTest::addColumn<QPoint>("inkAt");
        // Expected positions follow from the inset: across, 6 + 1 = 7; down, a 14-pixel line
        // centred in a 22-pixel row starts at 4, and 4 + 2 = 6. For 22.0 it is 2 + 1 = 3 both
        // ways.
        QTest::newRow("24.0") << &kBuild24 << QPoint(7, 6);
        QTest::newRow("23.0") << &kBuild23 << QPoint(7, 6);
        QTest::newRow("22.0") << &kBuild22 << QPoint(3, 3);
    }
    void gridCellTextPlacedPerBuild()
    {
        QFETCH(const TBuildVariant *, build);
        QFETCH(QPoint, inkAt);
        Window w(*build);
        // Gives the cell the text "HHH", whose upright strokes leave clear pixels at the left and
        // top edges.
        w.match("H+", "aHHH");
        TStringGrid *grid = w.grid();
        const QImage image = grid->grab().toImage();
        // visualRect counts from the viewport, which starts below the header, while the image
        // covers the whole grid; mapTo adds the difference. Row 0 of the model is the first data
        // row.
        const QRect cell(grid->viewport()->mapTo(grid, grid->visualRect(grid->model()->index(0, 2)).topLeft()),
                         QSize(grid->columnWidth(2), grid->rowHeight(0)));
        const QPoint ink = inkIn(image, cell).topLeft();
        // A pixel either way for rounding; the two placements lie 3 and 4 apart.
        QVERIFY2(qAbs(ink.x() - inkAt.x()) <= 1 && qAbs(ink.y() - inkAt.y()) <= 1,
                 qPrintable(QStringLiteral("ink at %1,%2").arg(ink.x()).arg(ink.y())));
    }

    // Every reason a search can stop short has its own status text.
    void everyStopReasonHasItsOwnText_data()
    {
        QTest::addColumn<TSearchStop>("stop");
        QTest::addColumn<QString>("text");
        // A search that ran to its end without a match has no reason to report and gets the plain
        // text, the same as the box shows.
        QTest::newRow("plain no match") << TSearchStop::None << "No match";
        QTest::newRow("match limit") << TSearchStop::MatchLimit << "No match (search stopped: match limit exceeded)";
        QTest::newRow("recursion limit") << TSearchStop::RecursionLimit
                                         << "No match (search stopped: recursion limit exceeded)";
        QTest::newRow("out of memory") << TSearchStop::OutOfMemory << "No match (search stopped: out of memory)";
        QTest::newRow("subject too large")
            << TSearchStop::SubjectTooLarge
            << "Not searched: the subject is larger than 2 GiB (2,147,483,647 bytes of UTF-8, every line break "
               "counted as CR LF)";
    }
    void everyStopReasonHasItsOwnText()
    {
        QFETCH(TSearchStop, stop);
        QFETCH(QString, text);
        // noMatchText is called without a window, so reasons that would be hard to bring about,
        // such as a subject over 2 GiB, can be checked for their wording alone.
        QCOMPARE(TfrmMain::noMatchText(stop), text);
    }

    void matchShowsGroupsAndSelectsTheMatch_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<Selection>("selection");

        for (const shared::MatchCase &c : shared::matchCases()) {
            Rows rows;
            // The group's number is the count of rows already added, so the first is 0, the whole
            // match.
            for (const shared::Group &g : c.groups)
                rows << groupRow(int(rows.size()), g.text, g.offset, g.length);
            QTest::newRow(c.name) << c.pattern << c.subject << rows << Selection{c.selectionStart, c.selectionLength};
        }
        // The two results count differently. The grid gives bytes of UTF-8 from 1, so "b" with its
        // CR LF is at 2 with length 3; the selection counts UTF-16 units from 0, so it starts at
        // 1.
        QTest::newRow("across a line break") << "b\\R"
                                             << "ab\r\ncd" << Rows{groupRow(0, "b\r\n", 2, 3)} << Selection{1, 3};
        // A match that starts or ends inside a line break selects all of it.
        QTest::newRow("starting inside a line break")
            << "\\n\\w+"
            << "ab\r\ncd" << Rows{groupRow(0, "\ncd", 4, 3)} << Selection{2, 4};
        // Here the match ends after the CR, with two bytes, while the selection takes in the LF as
        // well and is three units long.
        QTest::newRow("ending inside a line break") << "b\\r"
                                                    << "ab\r\ncd" << Rows{groupRow(0, "b\r", 2, 2)} << Selection{1, 3};

        // Text a user can only paste.
        const QChar nul(0);
        const QChar highSurrogate(0xD800);
        const QString replacement(QChar(0xFFFD));
        // Built from pieces because a string literal converted to QString would end at the NUL.
        // The "y" is byte 3 and unit 2, so the NUL counts as one of each.
        QTest::newRow("NUL in the subject")
            << "y" << QString("x") + nul + "y" << Rows{groupRow(0, "y", 3, 1)} << Selection{2, 1};
        QTest::newRow("escaped NUL in the pattern")
            << "\\0" << QString("x") + nul + "y" << Rows{groupRow(0, QString(nul), 2, 1)} << Selection{1, 1};
        // A lone surrogate travels as U+FFFD: three bytes, one memo unit.
        QTest::newRow("lone surrogate in the subject")
            << "b" << QString("a") + highSurrogate + "b" << Rows{groupRow(0, "b", 5, 1)} << Selection{2, 1};
        // The pattern's lone surrogate is replaced in the same way as the subject's, so the two
        // match each other: three bytes in the grid, one unit in the selection.
        QTest::newRow("lone surrogate in the pattern") << QString(highSurrogate) << QString("a") + highSurrogate
                                                       << Rows{groupRow(0, replacement, 2, 3)} << Selection{1, 1};
        // \C takes one byte of é: the grid shows the byte's text as U+FFFD
        // and the selection covers the character it belongs to.
        QTest::newRow("\\C inside a character") << "\\C"
                                                << "éa" << Rows{groupRow(0, replacement, 1, 1)} << Selection{0, 1};
        // The first é gives two bytes and \C one more, three in all. The second é is only half
        // matched but selected whole, which makes two units.
        QTest::newRow("\\C ending inside a character")
            << "é\\C"
            << "éé" << Rows{groupRow(0, "é" + replacement, 1, 3)} << Selection{0, 2};
    }
    void matchShowsGroupsAndSelectsTheMatch()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, subject);
        QFETCH(Rows, rows);
        QFETCH(Selection, selection);
        Window w;
        w.setSubject(subject);
        w.setPattern(pattern);
        // Set up before the click so that an unexpected "No match" box is closed and recorded; the
        // check for no boxes then fails instead of the test hanging on an open box.
        ModalBoxes boxes;
        w.click("btnMatch");
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(w.status(), QString("Match"));
        QCOMPARE(w.dataRows(), rows);
        QCOMPARE(w.selection(), selection);
        QVERIFY(w.form.Enabled());
    }

    // PCRE's \C matches single bytes, so a match can begin or end inside a
    // character; the memo then selects every character the match touches.
    void matchInsideACharacterSelectsItWhole_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<Selection>("selection");
        // \K moves the start of the reported match to where it stands, so only the second byte of
        // é is reported. The selection still covers the one unit of the whole character.
        QTest::newRow("second byte of é") << "\\C\\K\\C"
                                          << "é" << Selection{0, 1};
        QTest::newRow("first byte of é") << "\\C"
                                         << "éb" << Selection{0, 1};
        // The emoji takes four bytes in UTF-8 and two units in UTF-16. The match is bytes 3 and 4,
        // and the selection must not split the pair of units.
        QTest::newRow("last bytes of an emoji") << "\\C\\C\\K\\C\\C"
                                                << "😀b" << Selection{0, 2};
        QTest::newRow("into é after a letter") << "a\\C"
                                               << "aéb" << Selection{0, 2};
        // The match is the second byte of é and then "b", so the selection widens to the left, to
        // the start of é, and ends after "b".
        QTest::newRow("from inside é on") << "\\C\\K\\Cb"
                                          << "éb" << Selection{0, 2};
    }
    void matchInsideACharacterSelectsItWhole()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, subject);
        QFETCH(Selection, selection);
        Window w;
        w.match(pattern, subject);
        QCOMPARE(w.status(), QString("Match"));
        QCOMPARE(w.selection(), selection);
    }

    // The search leaves PCRE's check of the subject's UTF-8 out only while the
    // box vouches for its bytes: bytes made invalid behind its back are
    // checked, and PCRE's refusal is a plain "No match", where the same
    // subject made valid again matches.
    void subjectTheBoxCannotVouchForIsChecked()
    {
        Window w;
        w.setSubject("xab");
        // 0xC3 starts a two-byte character, but the "a" that follows it is no continuation byte,
        // so the subject is now x, C3, a, b and not valid UTF-8.
        w.memo()->control().InsertRawBytes(1, "\xC3");
        QVERIFY(!w.memo()->Utf8ViewIsValid());
        w.setPattern("a");
        ModalBoxes boxes;
        w.click("btnMatch");
        // The pattern "a" is present as a byte, so finding nothing shows that the subject was
        // refused as a whole and not searched from the bad byte on.
        QCOMPARE(w.status(), QString("No match"));
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY(!w.button("btnAgain")->isEnabled());

        // The same character written properly takes two bytes, C3 83, which puts "a" at offset 4:
        // x is 1, the character 2 and 3.
        w.setSubject("x\u00C3ab");
        QVERIFY(w.memo()->Utf8ViewIsValid());
        w.click("btnMatch");
        QCOMPARE(w.status(), QString("Match"));
        QCOMPARE(w.row(1), groupRow(0, "a", 4, 1));
    }

    void noMatchBlanksTheGridBeforeTheBox()
    {
        Window w;
        w.setSubject("xx abc");
        w.setPattern("(a)(b)(c)");
        w.click("btnMatch");
        // The header, the whole match and three groups. This larger grid is what the failed search
        // below has to shrink.
        QCOMPARE(w.grid()->RowCount(), 5);

        w.setPattern("(a)(b)(d)");
        // Runs while the box is open. It has to look then, because by the time the click returns
        // the window takes input again.
        ModalBoxes boxes([&] {
            return QStringList{w.status(),
                               QString::number(w.grid()->RowCount()),
                               w.row(1).join('|'),
                               QString::number(w.memo()->SelStart()),
                               QString::number(w.memo()->SelLength()),
                               w.form.Enabled() ? "enabled" : "disabled"}
                .join(',');
        });
        w.click("btnMatch");
        QCOMPARE(boxes.seen.size(), 1);
        const SeenBox &box = boxes.seen.first();
        QCOMPARE(box.caption, QString("Confirm"));
        QCOMPARE(box.text, QString("No match"));
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.modality, Qt::ApplicationModal);
        // In order: the status text; two grid rows, the header and one data row; five empty cells
        // joined by four bars; the selection collapsed to the start of the old match at 3; and the
        // window blocked.
        QCOMPARE(box.snapshot, QString("No match,2,||||,3,0,disabled"));
        QVERIFY(w.form.Enabled());
        QVERIFY(!w.button("btnAgain")->isEnabled());
    }

    // Behind the "No match" box the window takes no input, yet its controls
    // draw themselves as they are rather than greyed.
    void disabledWindowTakesNoInputButLooksAsItIs()
    {
        Window w;
        w.setSubject("a");
        w.setPattern("b");
        const QString pattern = w.pattern()->text();
        // The input is sent from inside the open box, straight to the controls behind it. The
        // result then lists what changed, which should be nothing, followed by how each control
        // reports itself.
        ModalBoxes boxes([&] {
            QTest::keyClick(w.pattern(), Qt::Key_X);
            QTest::mouseClick(w.box("chbCaseless"), Qt::LeftButton);
            QTest::keyClick(w.box("chbMultiLine"), Qt::Key_M, Qt::AltModifier);
            QStringList seen{w.pattern()->text(), w.box("chbCaseless")->isChecked() ? "ticked" : "unticked",
                             w.box("chbMultiLine")->isChecked() ? "ticked" : "unticked"};
            // isEnabled() is the widget's own state, which decides whether it is drawn grey;
            // form.Enabled() is kept apart from it, and here the two must differ.
            for (QWidget *control : {(QWidget *)w.pattern(), (QWidget *)w.memo(), (QWidget *)w.grid(),
                                     (QWidget *)w.button("btnMatch"), (QWidget *)w.box("chbCaseless")})
                seen << (control->isEnabled() ? "enabled" : "greyed");
            seen << (w.form.Enabled() ? "takes input" : "takes no input");
            return seen.join(',');
        });
        w.click("btnMatch");
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.first().snapshot,
                 pattern + ",unticked,unticked,enabled,enabled,enabled,enabled,enabled,takes no input");
        QVERIFY(w.form.Enabled());
        // The same key now types an "x", which shows that it was the block that stopped it before
        // and not the way the test sends it.
        QTest::keyClick(w.pattern(), Qt::Key_X);
        QCOMPARE(w.pattern()->text(), pattern + "x");
    }

    // Assistive technology reaches the controls through their interfaces,
    // not through input events; behind a box those requests change nothing,
    // and once the window takes input again the same request does.
    void assistiveTechnologyCannotChangeABlockedWindow_data()
    {
        QTest::addColumn<QString>("request");
        QTest::newRow("press Escape") << "press btnEscape";
        QTest::newRow("toggle a box") << "toggle chbCaseless";
        QTest::newRow("focus the pattern") << "focus edRegEx";
        QTest::newRow("set the pattern") << "set edRegEx";
        QTest::newRow("insert into the pattern") << "insert edRegEx";
        QTest::newRow("delete from the pattern") << "delete edRegEx";
        QTest::newRow("move the pattern's caret") << "caret edRegEx";
        QTest::newRow("select in the pattern") << "select edRegEx";
        QTest::newRow("remove the pattern's selection") << "unselect edRegEx";
        QTest::newRow("insert into the subject") << "insert meSubject";
        QTest::newRow("replace in the subject") << "replace meSubject";
        QTest::newRow("select in the subject") << "select meSubject";
        QTest::newRow("remove the subject's selection") << "unselect meSubject";
        QTest::newRow("move the subject's caret") << "caret meSubject";
        QTest::newRow("select a grid row") << "selectRow sgMatchResult";
        QTest::newRow("set a grid cell's text") << "cellText sgMatchResult";
        QTest::newRow("select a grid cell") << "cellToggle sgMatchResult";
        QTest::newRow("scroll the grid") << "value scroll";
    }
    void assistiveTechnologyCannotChangeABlockedWindow()
    {
        QFETCH(QString, request);
        Window w;
        w.setSubject("b. and more");
        w.setPattern("b.");
        // Starting values chosen so that each request has something to change: both carets away
        // from 1, and the focus in the memo rather than the pattern, which one of the requests
        // asks for.
        w.memo()->SetSelStart(0);
        w.pattern()->setCursorPosition(2);
        w.memo()->setFocus();
        // A request is an action and the name of its target, split at the first space. "scroll"
        // stands for the grid's vertical scroll bar, which is reached through the grid instead of
        // by name.
        const QString what = request.section(' ', 0, 0);
        const QString name = request.section(' ', 1);
        QWidget *target = name == "scroll" ? (QWidget *)w.grid()->verticalScrollBar() : w.find(name.toLatin1());
        QVERIFY(target);
        // Enough rows for the scroll bar to reach beyond 3, the value that the scroll request
        // sets. The wait lets the layout update the bar's range.
        w.grid()->SetRowCount(30);
        QTRY_VERIFY(w.grid()->verticalScrollBar()->maximum() > 3);
        // Removing a selection needs one to remove. It is made before the state is recorded, so it
        // belongs to the state that must not change.
        if (what == "unselect") {
            w.pattern()->setSelection(0, 2);
            w.memo()->control().SetSelection(0, 2);
        }
        // Joins what the requests can affect into one string, so a single comparison also catches
        // a side effect on a control other than the target.
        const auto state = [&] {
            return QStringList{w.pattern()->text(), QString::number(w.pattern()->cursorPosition()),
                               w.pattern()->selectedText(), w.box("chbCaseless")->isChecked() ? "CaseLess" : "-",
                               w.box("chbMultiLine")->isChecked() ? "MultiLine" : "-", w.memo()->Text(),
                               QString::number(w.memo()->SelStart()), QString::number(w.memo()->SelLength()),
                               w.form.focusWidget() ? w.form.focusWidget()->objectName() : "-",
                               QString::number(w.grid()->selectionModel()->selectedIndexes().size()),
                               w.row(1).join(','), QString::number(w.grid()->verticalScrollBar()->value()),
                               // A press shows the button down at once and clicks it a moment later.
                               w.button("btnEscape")->isDown() ? "down" : "up"}
                .join('|');
        };
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(target);
        QVERIFY(iface);
        // The one lambda is used for both the blocked and the free attempt, so the two cannot
        // differ in what they ask. Its checks return only from the lambda, so a missing interface
        // marks the row as failed without ending the slot.
        const auto ask = [&] {
            if (what == "press" || what == "toggle" || what == "focus") {
                const QString action = what == "press"    ? QAccessibleActionInterface::pressAction()
                                       : what == "toggle" ? QAccessibleActionInterface::toggleAction()
                                                          : QAccessibleActionInterface::setFocusAction();
                QVERIFY(iface->actionInterface());
                QVERIFY(iface->actionInterface()->actionNames().contains(action));
                iface->actionInterface()->doAction(action);
            } else if (what == "set") {
                iface->setText(QAccessible::Value, "ZZ");
            } else if (what == "insert") {
                QVERIFY(iface->editableTextInterface());
                iface->editableTextInterface()->insertText(1, "ZZ");
            } else if (what == "delete") {
                QVERIFY(iface->editableTextInterface());
                iface->editableTextInterface()->deleteText(0, 1);
            } else if (what == "replace") {
                QVERIFY(iface->editableTextInterface());
                iface->editableTextInterface()->replaceText(0, 2, "ZZ");
            } else if (what == "caret") {
                QVERIFY(iface->textInterface());
                iface->textInterface()->setCursorPosition(1);
            } else if (what == "select") {
                QVERIFY(iface->textInterface());
                iface->textInterface()->setSelection(0, 0, 1);
            } else if (what == "unselect") {
                QVERIFY(iface->textInterface());
                QCOMPARE(iface->textInterface()->selectionCount(), 1);
                iface->textInterface()->removeSelection(0);
            } else if (what == "cellText") {
                QVERIFY(iface->tableInterface());
                // Row 0, column 2 of the accessible table is the text cell of the first data row,
                // which state() reads through row(1).
                QAccessibleInterface *cell = iface->tableInterface()->cellAt(0, 2);
                QVERIFY(cell);
                cell->setText(QAccessible::Value, "ZZ");
            } else if (what == "cellToggle") {
                // The first cell below the header, reached as a screen reader
                // walking down from the grid does.
                QAccessibleInterface *cell = nullptr;
                for (int i = 0; i < iface->childCount() && !cell; ++i)
                    if (QAccessibleInterface *child = iface->child(i); child && child->role() == QAccessible::Cell)
                        cell = child;
                QVERIFY(cell && cell->actionInterface());
                cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            } else if (what == "selectRow") {
                QVERIFY(iface->tableInterface());
                iface->tableInterface()->selectRow(2);
            } else if (what == "value") {
                QVERIFY(iface->valueInterface());
                iface->valueInterface()->setCurrentValue(3);
            }
        };
        // Recorded once, after the selections and the grid rows are in place, and used for both
        // comparisons.
        const QString before = state();
        {
            TDisabledWindow blocked(&w.form);
            ask();
            QCOMPARE(state(), before);
        }
        // The same request has to work once the block is gone. Without this half, a request that
        // does nothing at all would pass the blocked one. The wait is needed because an accessible
        // press clicks a moment later.
        ask();
        QTRY_VERIFY(state() != before);
    }

    void blockedWindowReportsItselfDisabledButNotItsControls()
    {
        Window w;
        // A pattern enables Match, while Again stays off because nothing has been searched. This
        // gives one enabled and one greyed button to compare behind the block.
        w.setPattern("a");
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&w.form);
        QAccessibleInterface *match = QAccessible::queryAccessibleInterface(w.button("btnMatch"));
        QAccessibleInterface *again = QAccessible::queryAccessibleInterface(w.button("btnAgain"));
        QCOMPARE(window->role(), QAccessible::Window);
        QVERIFY(!window->state().disabled);
        {
            TDisabledWindow blocked(&w.form);
            QVERIFY(window->state().disabled);
            // The block shows in the window's own accessible state and is not passed on to the
            // controls, which go on reporting only whether they are greyed.
            QVERIFY(!match->state().disabled);
            QVERIFY(again->state().disabled); // greyed for its own reason
        }
        QVERIFY(!window->state().disabled);
    }

    // A handler that runs inside another's box cannot give the window its
    // input back while the outer one still runs.
    void disablingNests()
    {
        Window w;
        w.setPattern("a");
        {
            TDisabledWindow outer(&w.form);
            {
                TDisabledWindow inner(&w.form);
            }
            // The inner object is gone but the outer one still holds the window, so the blocks
            // have to be counted. A plain on/off flag would be back on here.
            QVERIFY(!w.form.Enabled());
            QTest::keyClick(w.pattern(), Qt::Key_X);
            QCOMPARE(w.pattern()->text(), QString("a"));
        }
        QVERIFY(w.form.Enabled());
        // If the surplus call were counted, the single false that follows would only cancel it and
        // leave the window taking input.
        w.form.SetEnabled(true); // one too many leaves it enabled, not "more than enabled"
        w.form.SetEnabled(false);
        QVERIFY(!w.form.Enabled());
        w.form.SetEnabled(true);
        QVERIFY(w.form.Enabled());
    }

    void noSecondSearchStartsInsideTheFirst_data()
    {
        QTest::addColumn<bool>("throughAccessibility");
        QTest::newRow("assistive technology's press") << true;
        QTest::newRow("a click from code") << false;
    }
    void noSecondSearchStartsInsideTheFirst()
    {
        QFETCH(bool, throughAccessibility);
        Window w;
        w.setSubject("a");
        w.setPattern("b");
        QAccessibleInterface *match = QAccessible::queryAccessibleInterface(w.button("btnMatch"));
        bool pressed = false;
        ModalBoxes boxes([&] {
            // The snapshot runs once for each box, so without this flag a second search that did
            // start would press again from inside its own box, and so on without end.
            if (!pressed) {
                pressed = true;
                if (throughAccessibility)
                    match->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                else
                    w.button("btnMatch")->click();
            }
            // A press shows the button down at once and clicks it a moment later.
            return QString(w.form.Enabled() ? "enabled" : "disabled")
                   + (w.button("btnMatch")->isDown() ? ",down" : ",up");
        });
        w.click("btnMatch");
        // One box means that the press from inside it started no search. The button must also not
        // be left down, which would show a click still to come.
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.first().snapshot, QString("disabled,up"));
        QVERIFY(w.form.Enabled());
    }

    void againStepsUntilTheLastMatch()
    {
        Window w;
        // The line break and the é drive the two ways of counting apart. The three a's are bytes
        // 1, 4 and 8 but units 0, 3 and 6.
        w.setSubject("a\r\naé a");
        w.setPattern("a");
        w.click("btnMatch");
        QList<Selection> seen{w.selection()};
        QList<QStringList> rows{w.row(1)};
        ModalBoxes boxes;
        // Again stays enabled after the last match, since only a further search can tell that
        // there is none. The loop therefore makes one press more than there are matches left, and
        // that one adds the blank row and the only box.
        while (w.button("btnAgain")->isEnabled()) {
            w.click("btnAgain");
            seen << w.selection();
            rows << w.row(1);
        }
        // The last entry is the search that found nothing: the selection collapses to the start of
        // the previous match, at 6.
        QCOMPARE(seen, (QList<Selection>{{0, 1}, {3, 1}, {6, 1}, {6, 0}}));
        QCOMPARE(rows, (QList<QStringList>{groupRow(0, "a", 1, 1), groupRow(0, "a", 4, 1), groupRow(0, "a", 8, 1),
                                           QStringList(5)}));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.first().text, QString("No match"));
    }

    void matchTwiceGivesTheFirstMatch()
    {
        Window w;
        w.setSubject("a a");
        w.setPattern("a");
        w.click("btnMatch");
        w.click("btnAgain");
        // Again has moved on to the "a" at offset 3, so a Match that carried on from there would
        // not show offset 1.
        w.click("btnMatch");
        QCOMPARE(w.row(1), groupRow(0, "a", 1, 1));
    }

    void compileErrorReachesTheDefaultBox_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        for (const shared::CompileErrorCase &c : shared::compileErrorCases())
            QTest::newRow(c.name) << c.pattern << c.shown;
    }
    void compileErrorReachesTheDefaultBox()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        Window w;
        // A successful search comes first so that there is an outcome on show which the error
        // could wrongly clear.
        w.setSubject("xbx");
        w.setPattern("b");
        w.click("btnMatch");

        w.setPattern(pattern);
        // Unlike behind the "No match" box, the window is enabled here: the error's box opens
        // after the search handler has given the input back.
        ModalBoxes boxes([&] { return w.form.Enabled() ? "enabled" : "disabled"; });
        w.click("btnMatch");
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.first().text, text);
        QCOMPARE(boxes.seen.first().caption, QString("tst_frmmain")); // the title of the program running it
        QCOMPARE(boxes.seen.first().icon, QMessageBox::Critical);
        QCOMPARE(boxes.seen.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(boxes.seen.first().snapshot, QString("enabled"));
        // The previous outcome stays on show.
        QCOMPARE(w.status(), QString("Match"));
        QCOMPARE(w.dataRows(), Rows{groupRow(0, "b", 2, 1)});
        QCOMPARE(w.selection(), Selection(1, 1));
        QVERIFY(w.form.Enabled());
    }

    void everyGroupGetsARow_data()
    {
        QTest::addColumn<int>("groups");
        QTest::newRow("99") << 99;
        // Beyond PCRE's usual 99: the engine makes room for every group.
        QTest::newRow("100") << 100;
        QTest::newRow("150") << 150;
        // The pattern is then 15,000 characters long and the subject 5,000, one "a" for each
        // group.
        QTest::newRow("5000") << 5000;
    }
    void everyGroupGetsARow()
    {
        QFETCH(int, groups);
        Window w;
        w.setSubject(QString(groups, QLatin1Char('a')));
        w.setPattern(QString("(a)").repeated(groups));
        w.click("btnMatch");
        // The header and the whole match come on top of the groups: 101 rows for 99 groups. The
        // last row is then row 100, with group 99 at offset 99.
        QCOMPARE(w.grid()->RowCount(), groups + 2);
        QCOMPARE(w.row(groups + 1), groupRow(groups, "a", groups, 1));
        for (int r = 0; r < w.grid()->RowCount(); ++r)
            QCOMPARE(w.grid()->RowHeight(r), w.pattern()->height());
    }

    void resizingMovesOnlyTheMemoAndTheAnchoredControls()
    {
        Window w;
        const QRect pattern = w.pattern()->geometry();
        const QRect match = w.button("btnMatch")->geometry();
        const int memoHeight = w.memo()->height();
        // 200 pixels wider and 100 higher than at start-up. The pattern box takes the width, the
        // buttons move by it, and the memo takes the height while the grid keeps its 120.
        w.form.resize(984, 662);
        QTRY_COMPARE(w.form.size(), QSize(984, 662));
        QCOMPARE(w.pattern()->geometry(), pattern.adjusted(0, 0, 200, 0));
        QCOMPARE(w.button("btnMatch")->geometry(), match.translated(200, 0));
        // Escape keeps 14 pixels to the window's right edge. The further 1 is there because
        // QRect::right() is the last column inside the rectangle, here 969.
        QCOMPARE(w.button("btnEscape")->geometry().right(), 984 - 14 - 1);
        QCOMPARE(w.memo()->height(), memoHeight + 100);
        QCOMPARE(w.grid()->height(), 120);
    }

    void splitterKeepsBothSidesAtLeast64()
    {
        Window w;
        auto *splitter = w.find<TSplitter>("Splitter1");
        // Presses on the middle row of the bar and moves by dy. The grid lies below the bar, so a
        // positive dy makes it lower and a negative one higher.
        const auto drag = [&](int dy, bool cancel) {
            QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(10, 1));
            QTest::mouseMove(splitter, QPoint(10, 1 + dy));
            if (cancel)
                QTest::keyClick(splitter, Qt::Key_Escape);
            QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(10, 1 + dy));
        };
        // The bar only shifts height between the two, so the sum stays the same through the drags
        // and gives the expected height of one when the other is at its least.
        const int total = w.grid()->height() + w.memo()->height();
        drag(500, false); // far down: the grid stops at 64
        QTRY_COMPARE(w.grid()->height(), 64);
        drag(-1000, false); // far up: the memo stops at 64
        QTRY_COMPARE(w.grid()->height(), total - 64);
        QTRY_COMPARE(w.memo()->height(), 64);
        // Esc comes while the button is still held, so the release that follows must not apply the
        // move after all.
        drag(100, true); // Esc cancels
        QCOMPARE(w.grid()->height(), total - 64);
    }

    // A grid dragged tall in a large window gives way when the window gets
    // smaller again, after the memo is down to 64; the dragged height comes
    // back with the room.
    void shrinkingAfterADragHidesNoControl()
    {
        Window w;
        w.form.resize(784, 960);
        QTRY_COMPARE(w.form.height(), 960);
        auto *splitter = w.find<TSplitter>("Splitter1");
        QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(10, 1));
        // The grid starts at 120 high, so going 450 up makes it 570. At this window height the
        // memo keeps more than 64, so the limit plays no part yet.
        QTest::mouseMove(splitter, QPoint(10, 1 - 450));
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(10, 1 - 450));
        QTRY_COMPARE(w.grid()->height(), 570);

        w.form.resize(784, 562);
        QTRY_COMPARE(w.form.height(), 562);
        QTRY_COMPARE(w.memo()->height(), 64);
        // What is left for the grid once the memo is at 64: the bar takes 3, the status bar 19 and
        // the rest of the window 130, which gives 346.
        QCOMPARE(w.grid()->height(), 562 - 130 - 64 - 3 - 19);
        // The status bar keeps its full height at the bottom edge, 562 - 19 = 543, so the tall
        // grid has not pushed it out of the window.
        QCOMPARE(w.find("sbStatus")->geometry(), QRect(0, 543, 784, 19));

        w.form.resize(784, 400);
        QTRY_COMPARE(w.form.height(), 400);
        QTRY_COMPARE(w.grid()->height(), 400 - 130 - 64 - 3 - 19);
        QTRY_COMPARE(w.memo()->height(), 64);
        QCOMPARE(w.find("sbStatus")->geometry(), QRect(0, 381, 784, 19));

        w.form.resize(784, 960);
        // 570 is reached again without a new drag, so the dragged height has to be remembered
        // apart from the height the grid was squeezed to, 346 and then 184. The memo gets the
        // other 238.
        QTRY_COMPARE(w.grid()->height(), 570);
        QTRY_COMPARE(w.memo()->height(), 960 - 130 - 570 - 3 - 19);
    }

    void splitterFollowsThePointerFromWhereItWasGrabbed_data()
    {
        QTest::addColumn<int>("grabY");
        QTest::addColumn<int>("dy");
        // The bar is three rows high. A plain click on any of them must leave the grid as it is,
        // so the offset of the grab within the bar may not count as movement.
        QTest::newRow("click on the top row") << 0 << 0;
        QTest::newRow("click on the middle row") << 1 << 0;
        QTest::newRow("click on the bottom row") << 2 << 0;
        QTest::newRow("drag up from the bottom row") << 2 << -30;
        QTest::newRow("drag down from the top row") << 0 << 25;
    }
    void splitterFollowsThePointerFromWhereItWasGrabbed()
    {
        QFETCH(int, grabY);
        QFETCH(int, dy);
        Window w;
        auto *splitter = w.find<TSplitter>("Splitter1");
        const int height = w.grid()->height();
        const int splitterTop = splitter->y();
        QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(10, grabY));
        // The drag line starts where the bar is.
        const auto lines = w.form.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        // The drag line has no name to look it up by. It is found among the form's direct children
        // as the visible one that lets the mouse through and is as high as the bar.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](QWidget *c) {
            return c->isVisible() && c->testAttribute(Qt::WA_TransparentForMouseEvents)
                   && c->height() == splitter->height();
        });
        QVERIFY(line != lines.end());
        QCOMPARE((*line)->y(), splitterTop);
        QTest::mouseMove(splitter, QPoint(10, grabY + dy));
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(10, grabY + dy));
        // Only the distance moved counts, not the row grabbed: up by 30 makes the grid 30 higher,
        // down by 25 makes it 25 lower, which is still above the limit of 64.
        QTRY_COMPARE(w.grid()->height(), height - dy);
    }

    void escapeRewritesThePattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("escaped");
        for (const shared::EscapeCase &c : shared::escapeCases())
            QTest::newRow(c.name) << c.text << c.escaped;
        // Past the 32,767 characters a QLineEdit keeps by default.
        QTest::newRow("20,000 dots") << QString(20'000, QLatin1Char('.')) << QStringLiteral("\\.").repeated(20'000);
    }
    void escapeRewritesThePattern()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, escaped);
        Window w;
        w.setSubject("a");
        w.setPattern("a");
        w.click("btnMatch");
        w.setPattern(pattern);
        // Both buttons are forced into the state opposite to the expected one, so only a text
        // change made by Escape can put them right.
        w.button("btnMatch")->setEnabled(false); // so that the change event is seen to enable it
        w.button("btnAgain")->setEnabled(true);
        w.click("btnEscape");
        QCOMPARE(w.pattern()->text(), escaped);
        QVERIFY(w.button("btnMatch")->isEnabled());
        QVERIFY(!w.button("btnAgain")->isEnabled());
    }

    void escapeWithNothingToEscapeChangesNothing_data()
    {
        QTest::addColumn<QString>("pattern");
        // Includes "-", "#", "/" and a space, characters that look as if they might need escaping
        // but are left alone.
        QTest::newRow("plain") << "abc-#/ é";
        QTest::newRow("empty") << "";
    }
    void escapeWithNothingToEscapeChangesNothing()
    {
        QFETCH(QString, pattern);
        Window w;
        w.setSubject("abc-#/ é");
        w.setPattern("b");
        w.click("btnMatch");
        w.setPattern(pattern);
        // Setting the pattern has just turned Again off. Forced back on, it stays on only if
        // Escape causes no text change.
        w.button("btnAgain")->setEnabled(true);
        const bool matchEnabled = w.button("btnMatch")->isEnabled();
        // Created after the pattern is set, so it counts only changes that Escape makes.
        QSignalSpy changes(w.pattern(), &QLineEdit::textChanged);
        w.click("btnEscape");
        QCOMPARE(changes.count(), 0);
        QCOMPARE(w.pattern()->text(), pattern);
        QVERIFY(w.button("btnAgain")->isEnabled());
        QCOMPARE(w.button("btnMatch")->isEnabled(), matchEnabled);
    }

    void rightClickOnTheStripOpensTheFontMenu()
    {
        Window w;
        auto *menu = w.find<QMenu>("PopupMenu1");
        for (const char *name : {"Panel1", "lblRegEx", "chbUngreedy", "btnEscape"}) {
            QWidget *target = w.find(name);
            // Sent straight to the control, so this checks how each one handles the event. The
            // slot after the next goes through the window itself, where a disabled control is a
            // case of its own.
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(target, &event);
            QTRY_VERIFY2(menu->isVisible(), name);
            QCOMPARE(menu->actions(), QList<QAction *>{w.find<QAction>("FontChange1")});
            // Hidden before the next control is tried, or the wait above would be met by the menu
            // left open from the last one.
            menu->hide();
        }
    }

    // A real right-click, through the window as the platform delivers it:
    // Qt sends a disabled control no menu event of its own.
    void rightClickOnAnyPartOfTheStripOpensTheFontMenu_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("Match, disabled at start-up") << "btnMatch" << false;
        QTest::newRow("Again, disabled at start-up") << "btnAgain" << false;
        QTest::newRow("Escape") << "btnEscape" << true;
        QTest::newRow("label") << "lblRegEx" << true;
        QTest::newRow("option box") << "chbAnchored" << true;
        QTest::newRow("strip") << "Panel1" << true;
    }
    void rightClickOnAnyPartOfTheStripOpensTheFontMenu()
    {
        QFETCH(QString, target);
        QFETCH(bool, enabled);
        Window w;
        QWidget *control = w.find(target.toLatin1());
        // Checks the row's premise first: if the button were enabled, the row would no longer test
        // a click on a disabled control.
        QCOMPARE(control->isEnabled(), enabled);
        auto *menu = w.find<QMenu>("PopupMenu1");
        const QPoint at = control->mapTo(&w.form, QPoint(3, 3));
        // The click goes to the native window at the control's place, so Qt itself decides which
        // widget gets it, as with a real mouse.
        QTest::mouseClick(w.form.windowHandle(), Qt::RightButton, {}, at);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->actions(), QList<QAction *>{w.find<QAction>("FontChange1")});
        menu->hide();
    }

    void rightClickInThePatternBoxOpensItsEditingMenu()
    {
        Window w;
        auto *menu = w.find<QMenu>("PopupMenu1");
        QTest::mouseClick(w.form.windowHandle(), Qt::RightButton, {}, w.pattern()->mapTo(&w.form, QPoint(5, 5)));
        QMenu *shown = nullptr;
        // The inner parentheses hold an assignment: the wait ends once the open popup is a menu,
        // and keeps it for the checks below.
        QTRY_VERIFY((shown = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QVERIFY(shown != menu);
        shown->close();
    }

    // Keyboards without a Menu key have Shift+F10; either opens the focused
    // control's menu with its first item ready for Enter.
    void keyboardOpensTheFocusedControlsMenu_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("active");
        const auto shiftF10 = Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("option box, Shift+F10") << "chbCaseless" << Qt::Key_F10 << shiftF10 << "Font Change...";
        QTest::newRow("Escape, Shift+F10") << "btnEscape" << Qt::Key_F10 << shiftF10 << "Font Change...";
        QTest::newRow("option box, Menu key")
            << "chbUngreedy" << Qt::Key_Menu << Qt::KeyboardModifiers() << "Font Change...";
        // Undo and Redo have nothing to do yet: Paste is the first that can.
        QTest::newRow("pattern box, Shift+F10") << "edRegEx" << Qt::Key_F10 << shiftF10 << "&Paste";
        QTest::newRow("subject box, Shift+F10") << "meSubject" << Qt::Key_F10 << shiftF10 << "&Paste";
    }
    void keyboardOpensTheFocusedControlsMenu()
    {
        QFETCH(QString, control);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, active);
        // Paste is enabled only when the clipboard has text, and the two text box rows expect it
        // to be the first item that can be used.
        QGuiApplication::clipboard()->setText("clip");
        Window w;
        w.form.activateWindow();
        QWidget *target = w.find(control.toLatin1());
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);
        if (key == Qt::Key_Menu) {
            // Qt's X11 plugin turns the Menu key into this event.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(target, &event);
        } else {
            QTest::keyClick(target, key, modifiers);
        }
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QTRY_VERIFY(menu->activeAction());
        // The part after a tab in a menu text is the shortcut shown beside it, so "&Paste" is
        // compared without it.
        QCOMPARE(menu->activeAction()->text().section('\t', 0, 0), active);
        menu->close();
    }

    void shiftF10ThenEnterOnAnOptionBoxOpensTheFontDialog()
    {
        Window w;
        w.form.activateWindow();
        w.box("chbAnchored")->setFocus();
        QTRY_VERIFY(w.box("chbAnchored")->hasFocus());
        bool opened = false;
        // Set up before the keys are sent, because the dialog holds up the code that opens it
        // until it is closed. Rejecting it lets the Enter below return.
        whenModal<TFontDialog>([&](TFontDialog *dialog) {
            opened = true;
            dialog->reject();
        });
        QTest::keyClick(w.box("chbAnchored"), Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(opened);
        // Neither key may reach the box itself; the focus is on it when the first is pressed.
        QVERIFY(!w.box("chbAnchored")->isChecked());
    }

    // A menu opened by the mouse opens as before, with nothing active.
    void rightClickOpensTheMenuWithNothingActive()
    {
        Window w;
        auto *menu = w.find<QMenu>("PopupMenu1");
        const QPoint at = w.box("chbAnchored")->mapTo(&w.form, QPoint(3, 3));
        QTest::mouseClick(w.form.windowHandle(), Qt::RightButton, {}, at);
        QTRY_VERIFY(menu->isVisible());
        // The counterpart of keyboardOpensTheFocusedControlsMenu: an item is made active only when
        // the menu is opened by key.
        QCOMPARE(menu->activeAction(), nullptr);
        menu->hide();
    }

    void confirmedFontReachesOnlyTheFollowingControls()
    {
        Window w;
        const QStringList following{"Panel1", "edRegEx", "btnEscape", "meSubject", "sgMatchResult"};
        // The controls with a font of their own. Together with the list above they say which way
        // each one goes, and both are recorded before anything changes.
        const QStringList keeping{"lblRegEx",    "chbExtended", "chbCaseless", "chbMultiLine", "chbSingleLine",
                                  "chbAnchored", "chbUngreedy", "btnMatch",    "btnAgain",     "sbStatus"};
        QHash<QString, QPair<QFont, QColor>> before;
        for (const QString &name : following + keeping) {
            QWidget *c = w.find(name.toLatin1());
            before[name] = {c->font(), c->palette().color(QPalette::Active, QPalette::Text)};
        }
        w.setSubject("a");
        w.setPattern("(a)");
        w.click("btnMatch");
        // Confirming a font sets the row heights anew, so this one must be back at the pattern
        // box's height below. cancelledFontChangesNothing makes the same change and expects it to
        // stay.
        w.grid()->setRowHeight(0, 50); // grid row 1, made taller by the user
        const int top = w.pattern()->y();
        const int height = w.pattern()->height();

        QFont chosen("DejaVu Serif", 24);
        chosen.setUnderline(true);
        chosen.setStrikeOut(true);
        QFont opened;
        // Notes the font the dialog opens with before replacing it, then confirms a font and a
        // colour together.
        whenModal<TFontDialog>([&](TFontDialog *dialog) {
            opened = dialog->currentFont();
            dialog->setCurrentFont(chosen);
            dialog->SetColor(Qt::red);
            dialog->accept();
        });
        w.find<QAction>("FontChange1")->trigger();

        // QFontInfo gives the family really in use, which can differ from the one asked for in the
        // control's font.
        QCOMPARE(opened.family(), QFontInfo(before["Panel1"].first).family());
        for (const QString &name : following) {
            QWidget *c = w.find(name.toLatin1());
            QVERIFY2(c->font().pointSize() == 24 && c->font().underline() && c->font().strikeOut(), qPrintable(name));
            QCOMPARE(c->palette().color(QPalette::Text), QColor(Qt::red));
        }
        for (const QString &name : keeping) {
            QWidget *c = w.find(name.toLatin1());
            QVERIFY2(c->font() == before[name].first, qPrintable(name));
            QCOMPARE(c->palette().color(QPalette::Active, QPalette::Text), before[name].second);
        }
        // The larger font makes the box grow downwards only; its top edge stays where it was.
        QCOMPARE(w.pattern()->y(), top);
        QVERIFY(w.pattern()->height() > height);
        for (int r = 0; r < w.grid()->RowCount(); ++r)
            QCOMPARE(w.grid()->RowHeight(r), w.pattern()->height());

        // The next time the dialog opens on the font in use.
        QFont reopened;
        QColor reopenedColor;
        whenModal<TFontDialog>([&](TFontDialog *dialog) {
            reopened = dialog->currentFont();
            reopenedColor = dialog->Color();
            dialog->reject();
        });
        // The dialog is opened a second time and rejected, so what it shows is the stored font and
        // colour, read back without changing them.
        w.find<QAction>("FontChange1")->trigger();
        QCOMPARE(reopened.pointSize(), 24);
        QVERIFY(reopened.underline() && reopened.strikeOut());
        QCOMPARE(reopenedColor, QColor(Qt::red));
    }

    // A font colour is the text's: the subject box's one-pixel border keeps
    // the black it had, as the pattern box keeps its own.
    void aFontColourLeavesTheSubjectBoxsBorder()
    {
        Window w;
        // Column 0 at mid-height is the left border, clear of the corners and of the text.
        const auto borderPixel = [&] {
            const QImage image = w.memo()->grab().toImage();
            return image.pixelColor(0, image.height() / 2);
        };
        QCOMPARE(borderPixel(), QColor(Qt::black));
        whenModal<TFontDialog>([](TFontDialog *dialog) {
            dialog->SetColor(Qt::red);
            dialog->accept();
        });
        w.find<QAction>("FontChange1")->trigger();
        // Shows that the colour did reach the memo; otherwise an unchanged border would prove
        // nothing.
        QCOMPARE(w.memo()->palette().color(QPalette::Text), QColor(Qt::red));
        QCOMPARE(borderPixel(), QColor(Qt::black));
    }

    void cancelledFontChangesNothing()
    {
        Window w;
        w.setSubject("a");
        w.setPattern("(a)");
        w.click("btnMatch");
        w.grid()->setRowHeight(0, 50); // grid row 1, made taller by the user
        const QFont font = w.form.font();
        const QColor color = w.form.FontColor();
        QFont opened;
        whenModal<TFontDialog>([&](TFontDialog *dialog) {
            // Both values are changed in the dialog before it is rejected, so the test would
            // notice if they were applied while being chosen and not only on OK.
            opened = dialog->currentFont();
            dialog->setCurrentFont(QFont("DejaVu Serif", 30));
            dialog->SetColor(Qt::blue);
            dialog->reject();
        });
        w.find<QAction>("FontChange1")->trigger();
        QCOMPARE(opened.family(), QFontInfo(font).family());
        QVERIFY2(!opened.styleName().contains("Oblique") && !opened.italic(), qPrintable(opened.styleName()));
        QCOMPARE(w.form.font(), font);
        QCOMPARE(w.form.FontColor(), color);
        QCOMPARE(w.grid()->RowHeight(1), 50);
        // The untouched row stays level with the pattern box, so the height of 50 above is the one
        // set by hand and not a new height for all the rows.
        QCOMPARE(w.grid()->RowHeight(2), w.pattern()->height());
    }
};

// Creates the QApplication and runs the slots. The moc file has to be included here because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
