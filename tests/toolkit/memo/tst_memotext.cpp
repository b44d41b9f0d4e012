// The subject box's text and selection, as the window sets and reads them
// and the engine searches them: CR LF breaks, selections in UTF-16 units
// and in UTF-8 bytes, what one Ctrl+Z takes back, what the clipboard keys
// and any plain-text form put in, and the context menu. The text is what a
// user's match is found in, so none of it may be lost or added on the way.
#include "Memo.h"
#include "MemoTestHelpers.h"
#include "MimeText.h"
#include "ModalBoxes.h"
#include "PeerMimeData.h"
#include "ShownMemo.h"
#include "X11Owner.h"

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <memory>

namespace {

// Plays a script of keys: lower-case letters, digits and spaces are typed;
//   B Backspace   D Delete   N Return   L Left   S Shift+Left
//   H Ctrl+Home   E Ctrl+End   X Ctrl+X   V Ctrl+V
void play(QWidget *target, const QString &script)
{
    // Each key goes to the target and is handled before the next is sent, so the text can be read
    // as soon as play returns. A capital that is not in the list above falls to the default and is
    // sent as typed text.
    for (const QChar c : script) {
        switch (c.unicode()) {
        case 'B': QTest::keyClick(target, Qt::Key_Backspace); break;
        case 'D': QTest::keyClick(target, Qt::Key_Delete); break;
        case 'N': QTest::keyClick(target, Qt::Key_Return); break;
        case 'L': QTest::keyClick(target, Qt::Key_Left); break;
        case 'S': QTest::keyClick(target, Qt::Key_Left, Qt::ShiftModifier); break;
        case 'H': QTest::keyClick(target, Qt::Key_Home, Qt::ControlModifier); break;
        case 'E': QTest::keyClick(target, Qt::Key_End, Qt::ControlModifier); break;
        case 'X': QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier); break;
        case 'V': QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier); break;
        default: QTest::keyClicks(target, QString(c)); break;
        }
    }
}

} // namespace

// Qt Test runs each private slot as a test, once for each row that the slot of the same name
// ending in _data sets up, and calls init before each of those runs. Every test makes its own
// memo, but the clipboard and the default locale belong to the whole process and outlive a test,
// so a test that depends on one of them sets it first.
class TestMemoText : public QObject
{
    Q_OBJECT

private slots:
    void init() { holdTheCaretStill(); }

    // ---- The text and the selection -----------------------------------------

    void textHasCrLfBreaksAndNothingAdded_data()
    {
        // Despite its name, this column is put on the clipboard and pasted, not typed key by key.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("LF") << "ab\ncd"
                            << "ab\r\ncd";
        QTest::newRow("CR LF") << "ab\r\ncd"
                               << "ab\r\ncd";
        QTest::newRow("lone CR") << "ab\rcd"
                                 << "ab\r\ncd";
        QTest::newRow("trailing break") << "ab\n"
                                        << "ab\r\n";
        QTest::newRow("empty lines") << "\n\n"
                                     << "\r\n\r\n";
        QTest::newRow("no-break space kept") << "a\u00A0b"
                                             << "a\u00A0b";
        // The NUL is joined on as a QChar because a QString made from a plain literal ends at the
        // first NUL, which would leave just "a".
        QTest::newRow("NUL kept") << QString("a") + QChar(0) + "b" << QString("a") + QChar(0) + "b";
        // Half a surrogate pair has no UTF-8 form, so it cannot survive in text held as bytes. It
        // becomes one U+FFFD, and the characters on both sides stay.
        QTest::newRow("lone surrogate as U+FFFD") << QString("a") + QChar(0xD800) + "b"
                                                  << "a\uFFFDb";
        // Built from the character: Qt takes one at the start of a UTF-8
        // literal for a byte order mark and drops it.
        QTest::newRow("a zero-width no-break space first") << QChar(0xFEFF) + QString("ab")
                                                           << QChar(0xFEFF) + QString("ab");
        QTest::newRow("empty") << ""
                               << "";
    }

    // Pastes the text and reads it back in three ways: as UTF-16, as a UTF-8 copy and as a view of
    // the bytes. All three must agree, line breaks included. The byte strings are compared by
    // length and not up to a NUL, so the NUL row checks all three of its bytes.
    void textHasCrLfBreaksAndNothingAdded()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        TMemo memo;
        QGuiApplication::clipboard()->setText(typed);
        memo.Paste();
        QCOMPARE(memo.Text(), text);
        QCOMPARE(memo.control().TextUtf8(), text.toUtf8().toStdString());
        QCOMPARE(std::string(memo.Utf8View()), text.toUtf8().toStdString());
    }

    void largeTextIsReadWhole_data()
    {
        QTest::addColumn<QString>("text");
        // Ends each line with its own number, so that a block that is lost, doubled or out of
        // place changes the result even though the lines are otherwise alike.
        const auto lines = [](const QString &line, int count) {
            QString text;
            for (int i = 0; i < count; ++i)
                text += line + QString::number(i) + "\r\n";
            return text;
        };
        QTest::newRow("ASCII lines") << lines("a plain log line, number ", 40000);
        // The fixed part of this line is 8 UTF-16 units but 20 bytes of UTF-8: five characters of
        // 3 bytes, an emoji of 4 and a space. A buffer sized by the UTF-16 length would be far too
        // small.
        QTest::newRow("other scripts") << lines("日本語の行😀 ", 150000);
        // The first 2,000 lines take one byte for each unit, so a size guessed from the start of
        // the text falls well short of what the 150,000 lines after them need.
        QTest::newRow("ASCII first, other scripts after, more than guessed")
            << lines("plain ", 2000) + lines("日本語の行😀 ", 150000);
        // Two MiB without a single line break, with the one character that is not ASCII at the
        // very end.
        QTest::newRow("one long line") << QString(1 << 21, QLatin1Char('x')) + "é";
        QTest::newRow("ends with a line break") << lines("é line ", 120000);
    }

    void largeTextIsReadWhole()
    {
        QFETCH(QString, text);
        TMemo memo;
        memo.SetText(text);
        // The old content must be replaced whole, whichever way the size goes. The ASCII row is
        // about 1.3 MB, so the string has to shrink from its 3 MiB, and any '#' left at the end
        // would fail the comparison. The rows in other scripts come to about 4 MB, so it has to
        // grow.
        std::string reused(3 << 20, '#'); // the previous subject's memory
        memo.control().TextUtf8(reused);
        QCOMPARE(reused, text.toUtf8().toStdString());
        QCOMPARE(memo.Text(), text);
    }

    // The engine searches the box's bytes where they are; while it holds
    // them, moving the caret far away leaves them in place until the text
    // changes, though the box otherwise brings its gap to the caret; also
    // when they are lent after the move, before the gap has followed it.
    void bytesLentToTheEngineStayPut_data()
    {
        // Both orders must give the same bytes: a view taken before the caret moves has to stay
        // valid, and one taken after it must not be upset by work still waiting to be done.
        QTest::addColumn<bool>("lentFirst");
        QTest::newRow("lent, then the caret moved") << true;
        QTest::newRow("the caret moved, then lent") << false;
    }
    void bytesLentToTheEngineStayPut()
    {
        QFETCH(bool, lentFirst);
        // One MiB of each letter, all ASCII, so that byte offsets and UTF-16 offsets are the same
        // and the place where a turns into b is known exactly.
        const QString text = QString(1 << 20, QLatin1Char('a')) + QString(1 << 20, QLatin1Char('b'));
        ShownMemo shown(text);
        // A string_view owns nothing. Should the box shift its bytes, this would go on pointing at
        // the old place and show whatever is there now.
        std::string_view lent;
        if (lentFirst)
            lent = shown.memo.Utf8View();
        shown.memo.SetSelStart(1000);
        shown.memo.SetSelLength(0);
        if (!lentFirst)
            lent = shown.memo.Utf8View();
        // Runs the event loop for a while, so that work the box has put off until after the caret
        // move gets its chance to disturb the lent bytes.
        QTest::qWait(100);
        // These 20 bytes lie around the new caret at 1000, where a gap brought to the caret would
        // open.
        QVERIFY(lent.substr(990, 20) == std::string(20, 'a'));
        // The last ten a's and the first ten b's: if the bytes between the caret and the end had
        // been shifted, the border would no longer be at 1 << 20.
        QVERIFY(lent.substr((1 << 20) - 10, 20) == std::string(10, 'a') + std::string(10, 'b'));
        QVERIFY(lent == text.toStdString());
    }

    // The spy is made after the first SetText, so it counts just the two later calls. The same
    // text again gives no signal; a text that differs in one character gives exactly one, although
    // the whole text is set.
    void settingTheSameTextRaisesNoChange()
    {
        TMemo memo;
        memo.SetText("a\r\nb");
        QSignalSpy changes(&memo, &TMemo::textChanged);
        memo.SetText("a\r\nb");
        QCOMPARE(changes.count(), 0);
        memo.SetText("a\r\nc");
        QCOMPARE(changes.count(), 1);
    }

    void selectionCountsUtf16UnitsOfCrLfText_data()
    {
        QTest::addColumn<QString>("text");
        // Here a Span is a start and a length, both in UTF-16 units with a line break counted as
        // two. In "ab\r\ncd" the CR is at 2, the LF at 3 and c at 4, so the second line is {4, 2}.
        QTest::addColumn<Span>("set");
        QTest::addColumn<Span>("got");
        QTest::addColumn<QString>("selected");
        QTest::newRow("first line") << "ab\r\ncd" << Span{1, 1} << Span{1, 1} << "b";
        QTest::newRow("second line") << "ab\r\ncd" << Span{4, 2} << Span{4, 2} << "cd";
        QTest::newRow("across the break") << "ab\r\ncd" << Span{1, 4} << Span{1, 4} << "b\r\nc";
        QTest::newRow("third line") << "a\r\n\r\nxyz" << Span{6, 2} << Span{6, 2} << "yz";
        QTest::newRow("surrogate pair counts two") << "😀b\r\nc" << Span{2, 4} << Span{2, 4} << "b\r\nc";
        QTest::newRow("past the end stops at the end") << "ab" << Span{1, 10} << Span{1, 1} << "b";
        // A match of \n\w+ starts at the LF: the whole break is selected.
        QTest::newRow("start inside a break") << "ab\r\ncd" << Span{3, 3} << Span{2, 4} << "\r\ncd";
        // Units 1 and 2 are b and the CR. The end falls between CR and LF, so it moves on past the
        // LF and the length grows from 2 to 3.
        QTest::newRow("end inside a break") << "ab\r\ncd" << Span{1, 2} << Span{1, 3} << "b\r\n";
        // The emoji takes units 1 and 2, so an end at 2 would cut it in half and moves to 3.
        QTest::newRow("end inside a surrogate pair") << "a😀b" << Span{0, 2} << Span{0, 3} << "a😀";
        // The start moves back from 2 to 1 while the end stays at 4, so the length becomes 3:
        // rounding widens a selection and does not shift it.
        QTest::newRow("start inside a surrogate pair") << "a😀b" << Span{2, 2} << Span{1, 3} << "😀b";
    }

    void selectionCountsUtf16UnitsOfCrLfText()
    {
        QFETCH(QString, text);
        QFETCH(Span, set);
        QFETCH(Span, got);
        QFETCH(QString, selected);
        TMemo memo;
        memo.SetText(text);
        memo.control().SelectRange(set.first, set.second);
        QCOMPARE(selection(memo), got);
        QCOMPARE(memo.control().SelectedText(), selected);
        if (set.first != got.first)
            return; // the two calls below select from the moved start
        // Drops the selection made by SelectRange, so that what follows is the work of SetSelStart
        // and SetSelLength alone. The start has to be set before the length, as setting it leaves
        // nothing selected.
        memo.control().SetSelection(0, 0);
        memo.SetSelStart(set.first);
        QCOMPARE(memo.SelLength(), 0);
        memo.SetSelLength(set.second);
        QCOMPARE(selection(memo), got);
    }

    // Offsets are bytes of the UTF-8 text going in and UTF-16 units coming out. A start inside a
    // character or a line break moves back and an end inside one moves on, so that nothing is
    // selected in part.
    void selectBytesRoundsOutward_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from"); // bytes of the UTF-8 text
        QTest::addColumn<int>("to");
        QTest::addColumn<Span>("got"); // SelStart, SelLength in UTF-16 units
        // The é takes bytes 1 and 2, so bytes 3 to 6 are "llo", which starts at unit 2.
        QTest::newRow("whole characters") << "héllo" << 3 << 6 << Span{2, 3};
        QTest::newRow("second byte of é") << "é" << 1 << 2 << Span{0, 1};
        QTest::newRow("first byte of é") << "éb" << 0 << 1 << Span{0, 1};
        // The emoji takes bytes 1 to 4. The range 2 to 4 widens to 1 to 5, which is two UTF-16
        // units from unit 1.
        QTest::newRow("inside an emoji") << "a😀b" << 2 << 4 << Span{1, 2};
        // Byte 3 is the LF, so the start moves back to the CR at 2 and the selection is the break
        // and c, three units.
        QTest::newRow("LF of a line break") << "ab\r\ncd" << 3 << 5 << Span{2, 3};
        QTest::newRow("CR of a line break") << "ab\r\ncd" << 1 << 3 << Span{1, 3};
        // An empty range stays empty. It moves back to the start of the é and does not widen to
        // select it.
        QTest::newRow("empty inside é") << "xé" << 2 << 2 << Span{1, 0};
        // A range whose end comes before its start counts as empty at the start; the two are not
        // swapped.
        QTest::newRow("end before start") << "abcd" << 3 << 1 << Span{3, 0};
        QTest::newRow("past the end") << "ab" << 1 << 9 << Span{1, 1};
    }

    void selectBytesRoundsOutward()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(Span, got);
        TMemo memo;
        memo.SetText(text);
        memo.SelectBytes(std::size_t(from), std::size_t(to));
        QCOMPARE(selection(memo), got);
        // The caret goes to the upper end of the selection, after the rounding, or to the one
        // position of an empty range.
        QCOMPARE(memo.control().CaretPosition(), got.first + got.second);
    }

    void selLengthKeepsTheLowerEnd()
    {
        TMemo memo;
        memo.SetText("abc\r\ndef");
        // SetSelection takes two positions, unlike SelectRange, which takes a start and a length.
        // From 6 back to 2 covers c, the break and d, hence a start of 2 and a length of 4.
        memo.control().SetSelection(6, 2); // selected backwards
        QCOMPARE(selection(memo), Span(2, 4));
        // The selection collapses to its lower end, 2, and not to 6, the end it was made from.
        memo.SetSelLength(0);
        QCOMPARE(selection(memo), Span(2, 0));
    }

    // ---- Undo ---------------------------------------------------------------

    void undoAndRedoGroupTypedRuns()
    {
        // Typing "abc", moving the caret and typing "XY" makes two runs. Each Ctrl+Z takes back
        // one whole run, and redo, by either of its two key combinations, brings them back in the
        // order they were typed.
        ShownMemo shown;
        TMemo &memo = shown.memo;
        QTest::keyClicks(&memo, "abc");
        QTest::keyClick(&memo, Qt::Key_Left);
        QTest::keyClicks(&memo, "XY");
        QCOMPARE(memo.Text(), QString("abXYc"));
        QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo.Text(), QString("abc")); // the run after the caret moved
        QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo.Text(), QString());
        QVERIFY(!memo.control().CanUndo());
        QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(memo.Text(), QString("abc"));
        QTest::keyClick(&memo, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(memo.Text(), QString("abXYc"));
        QVERIFY(!memo.control().CanRedo());
        // An edit after an undo drops what could be redone.
        QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
        // Delete takes the c, which works because the undo before it also put the caret back
        // between b and c, where "XY" had been typed.
        QTest::keyClick(&memo, Qt::Key_Delete);
        QVERIFY(!memo.control().CanRedo());
        QCOMPARE(memo.Text(), QString("ab"));
        QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo.Text(), QString("abc"));
    }

    void oneUndoForEachUserAction_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("edited");
        // One entry for each undo step, newest first, ending with the initial text. The number of
        // entries is therefore the number of steps the keys may leave behind.
        QTest::addColumn<QStringList>("undone"); // the text after each Ctrl+Z
        QTest::newRow("eight Backspaces") << "abcdefghij"
                                          << "EBBBBBBBB"
                                          << "ab" << QStringList{"abcdefghij"};
        QTest::newRow("five Deletes") << "abcdef"
                                      << "HDDDDD"
                                      << "f" << QStringList{"abcdef"};
        // The Return belongs to the step of the line it ends. The first undo takes back just
        // "three", and the next takes "two" together with its break.
        QTest::newRow("typing over three paragraphs")
            << ""
            << "oneNtwoNthree"
            << "one\r\ntwo\r\nthree" << QStringList{"one\r\ntwo\r\n", "one\r\n", ""};
        QTest::newRow("a caret move ends typing") << ""
                                                  << "abLcd"
                                                  << "acdb" << QStringList{"ab", ""};
        // Removing and inserting are separate steps: the first undo drops "xy" and leaves "a", the
        // second brings back "bc".
        QTest::newRow("typing after Backspaces") << "abc"
                                                 << "EBBxy"
                                                 << "axy" << QStringList{"a", "abc"};
        QTest::newRow("each paste") << ""
                                    << "VV"
                                    << "pqpq" << QStringList{"pq", ""};
        // Three Shift+Left select "def", the cut removes it and z is typed in its place. The
        // typing does not join the cut, so "abc" shows up between the two undos.
        QTest::newRow("a cut, then typing") << "abcdef"
                                            << "ESSSXz"
                                            << "abcz" << QStringList{"abc", "abcdef"};
        // The first Backspace deletes the selected "ef" and the second deletes d. They are the
        // same key but two steps, as deleting a selection does not start a run of Backspaces.
        QTest::newRow("a selection deleted by Backspace, then Backspaces") << "abcdef"
                                                                           << "ESSBB"
                                                                           << "abc" << QStringList{"abcd", "abcdef"};
    }

    void oneUndoForEachUserAction()
    {
        QFETCH(QString, initial);
        QFETCH(QString, keys);
        QFETCH(QString, edited);
        QFETCH(QStringList, undone);
        // This is what V pastes in the scripts. It is set again for each row because an X puts the
        // cut text on the clipboard instead.
        QGuiApplication::clipboard()->setText(QStringLiteral("pq"));
        ShownMemo shown(initial);
        play(&shown.memo, keys);
        QCOMPARE(shown.memo.Text(), edited);
        QStringList texts;
        // Goes on until the history is empty rather than for the expected number of steps, so a
        // step too many appears as an extra entry in texts. The initial text has to be free of
        // history itself, or it would add one.
        while (shown.memo.control().CanUndo()) {
            QTest::keyClick(&shown.memo, Qt::Key_Z, Qt::ControlModifier);
            texts << shown.memo.Text();
        }
        QCOMPARE(texts, undone);
        // As many redos as there were undos must lead back to the edited text.
        for (int i = 0; i < undone.size(); ++i)
            QTest::keyClick(&shown.memo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(shown.memo.Text(), edited);
    }

    // The history goes with the old text: steps recorded against "typed" would not fit the new
    // one. Ctrl+Z must then do nothing, not even bring back the text from before SetText.
    void setTextClearsTheUndoHistory()
    {
        ShownMemo shown;
        QTest::keyClicks(&shown.memo, "typed");
        shown.memo.SetText("set");
        QVERIFY(!shown.memo.control().CanUndo());
        QTest::keyClick(&shown.memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(shown.memo.Text(), QString("set"));
    }

    // ---- Clipboard ----------------------------------------------------------

    void clipboardKeys_data()
    {
        QTest::addColumn<Qt::Key>("copyKey");
        QTest::addColumn<Qt::KeyboardModifiers>("copyModifiers");
        QTest::addColumn<Qt::Key>("pasteKey");
        QTest::addColumn<Qt::KeyboardModifiers>("pasteModifiers");
        QTest::newRow("Ctrl+C, Ctrl+V") << Qt::Key_C << Qt::KeyboardModifiers(Qt::ControlModifier) << Qt::Key_V
                                        << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Ctrl+Insert, Shift+Insert") << Qt::Key_Insert << Qt::KeyboardModifiers(Qt::ControlModifier)
                                                   << Qt::Key_Insert << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }

    void clipboardKeys()
    {
        QFETCH(Qt::Key, copyKey);
        QFETCH(Qt::KeyboardModifiers, copyModifiers);
        QFETCH(Qt::Key, pasteKey);
        QFETCH(Qt::KeyboardModifiers, pasteModifiers);
        ShownMemo shown("ab\r\ncd");
        // Emptied first, so that text left by an earlier test cannot pass for a copy that did not
        // happen.
        QGuiApplication::clipboard()->clear();
        // Positions 1 to 5 are b, the CR, the LF and c. The copy turns the break into a single LF,
        // and the paste below turns it back into CR LF.
        shown.memo.control().SetSelection(1, 5);
        QTest::keyClick(&shown.memo, copyKey, copyModifiers);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("b\nc")); // LF, as other programs expect
        shown.memo.control().SetSelection(6, 6);
        QTest::keyClick(&shown.memo, pasteKey, pasteModifiers);
        QCOMPARE(shown.memo.Text(), QString("ab\r\ncdb\r\nc"));
    }

    void anyPlainTextFormPastesAndDrops_data()
    {
        QTest::addColumn<QString>("format");
        // The row with bad bytes begins with a UTF-8 mark, which is dropped. C3 followed by a
        // bracket gives one U+FFFD and keeps the bracket, and the unfinished E2 82 at the end
        // gives two, one for each byte. Its literal is split after \xBF because a hex escape takes
        // in every hex digit that follows, and the letter a is one.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-8 by name only")
            << "text/plain;charset=utf-8" << QByteArray("h\xC3\xA9llo\nthere") << "h\u00E9llo\r\nthere";
        // Pasted a piece at a time in the store's form, dropped through Qt's
        // decoder: both read the same.
        QTest::newRow("UTF-8 by name, a mark, bad bytes, CR LF")
            << "text/plain;charset=utf-8" << QByteArray("\xEF\xBB\xBF" "a\xC3(\r\nb\rc\xE2\x82")
            << "a\uFFFD(\r\nb\r\nc\uFFFD\uFFFD";
        QTest::newRow("Latin-1") << "text/plain;charset=ISO-8859-1" << QByteArray("h\xE9llo") << "h\u00E9llo";
        QTest::newRow("bare name") << "text/plain" << QByteArray("plain") << "plain";
    }

    void anyPlainTextFormPastesAndDrops()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        ShownMemo shown("[]");
        TMemo &memo = shown.memo;
        // The clipboard takes ownership of this object, so it is made with new and not deleted
        // here. The dragged data below can live on the stack, since sendEvent returns only when
        // the event has been handled.
        auto *mime = new QMimeData;
        mime->setData(format, bytes);
        QGuiApplication::clipboard()->setMimeData(mime);
        // The caret goes between the brackets, which then show that the text went in at that place
        // and that nothing around it changed.
        memo.SetSelStart(1);
        QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(memo.Text(), "[" + text + "]");

        memo.SetText("[]");
        QMimeData dragged;
        dragged.setData(format, bytes);
        // A point just inside the left edge of the closing bracket, so that the drop goes in
        // before it, at position 1, as the paste did.
        const QPoint at = memo.control().CharacterRect(1).topLeft() + QPoint(1, 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shown.viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shown.viewport(), &drop);
        QCOMPARE(memo.Text(), "[" + text + "]");
    }

    // A text offered as UTF-8 by name, which goes in a piece at a time, is
    // held to the box's limit as another program's X11 clipboard is; what
    // it replaces counts as room.
    void aUtf8PasteBeyondWhatTheBoxHoldsIsRefused_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("taken");
        QTest::newRow("one byte too many") << 0 << false;
        QTest::newRow("fits in place of the selection") << 1 << true;
    }
    void aUtf8PasteBeyondWhatTheBoxHoldsIsRefused()
    {
        QFETCH(int, selected);
        QFETCH(bool, taken);
        ShownMemo shown("[]");
        // The limit is inclusive. "[]" and 999 more bytes make 1,001, which is refused; with one
        // bracket selected and replaced, 2 - 1 + 999 is exactly 1,000 and goes in.
        shown.memo.control().SetLargestText(1000);
        // The message shows the limit in the locale's own form, and the expected text has the
        // comma of "1,000". The default locale must be set before the paste makes the message.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        auto *mime = new QMimeData;
        mime->setData("text/plain;charset=utf-8", QByteArray(999, 'x'));
        QGuiApplication::clipboard()->setMimeData(mime);
        shown.memo.control().SetSelection(1, 1 + selected);
        QSignalSpy changes(&shown.memo, &TMemo::textChanged);
        // Has to exist before the key click, as the paste and its message are over by the time
        // keyClick returns.
        ModalBoxes boxes;
        QTest::keyClick(&shown.memo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(shown.memo.TextLength(), taken ? 1000 : 2);
        QCOMPARE(changes.size(), taken ? 1 : 0);
        if (taken) {
            QVERIFY(boxes.seen.isEmpty());
        } else {
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen.first().text,
                     QString("The text was not pasted: the subject would be larger than 1,000 bytes."));
            QCOMPARE(shown.memo.Text(), QString("[]"));
        }
    }

    // Each question to a program that never answers costs the window Qt's
    // time-out, five seconds: a paste asks for one form, the best offered,
    // and the Paste item of the menu asks for none.
    void pasteAsksItsPeerForOneForm_data()
    {
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("answered"); // the form that has an answer
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("text");
        QStringList twenty;
        for (const char *charset : {"ISO-8859-1", "ISO-8859-2", "ISO-8859-5", "ISO-8859-7", "ISO-8859-15", "KOI8-R",
                                    "KOI8-U", "windows-1250", "windows-1251", "windows-1252", "windows-1253",
                                    "windows-1254", "windows-1255", "windows-1256", "Shift_JIS", "EUC-JP", "GB18030",
                                    "Big5", "UTF-16LE", "UTF-16BE"})
            twenty << QStringLiteral("text/plain;charset=%1").arg(charset);
        // The first form is asked for, and when it gives nothing the paste ends there. It does not
        // go on to the other nineteen, each of which could cost another time-out.
        QTest::newRow("twenty charsets, none answered") << twenty << "" << QStringList{twenty.first()} << "";
        QTest::newRow("UTF-8 first of three")
            << QStringList{"text/plain;charset=ISO-8859-1", "text/plain", "text/plain;charset=UTF-8"}
            << "text/plain;charset=UTF-8" << QStringList{"text/plain;charset=UTF-8"} << "\u00E9";
        QTest::newRow("the bare form before another charset")
            << QStringList{"text/plain;charset=ISO-8859-1", "text/plain"} << "text/plain"
            << QStringList{"text/plain"} << "\u00E9";
        // Neither form is plain text, so no question is asked at all and the text stays as it is.
        QTest::newRow("no text at all") << QStringList{"text/html", "image/png"} << "" << QStringList{} << "";
    }

    void pasteAsksItsPeerForOneForm()
    {
        QFETCH(QStringList, offered);
        QFETCH(QString, answered);
        QFETCH(QString, text);
        std::map<QString, QByteArray> answers;
        // These two bytes are one é in UTF-8 but two characters in Latin-1, so the result also
        // shows that the bare form is read as UTF-8.
        if (!answered.isEmpty())
            answers[answered] = QByteArray("\xC3\xA9");
        auto *peer = new PeerMimeData(offered, answers);
        QGuiApplication::clipboard()->setMimeData(peer);
        // The memo must be handed this very object. Were it given a copy, peer->asked would stay
        // empty whatever the paste did.
        QVERIFY(QGuiApplication::clipboard()->mimeData() == peer);
        ShownMemo shown("[]");
        shown.memo.SetSelStart(1);
        const std::unique_ptr<QMenu> menu(shown.memo.createStandardContextMenu());
        // Making the menu decides whether Paste is enabled from the list of forms alone, without
        // asking for any data.
        QCOMPARE(peer->asked, QStringList());
        QTest::keyClick(&shown.memo, Qt::Key_V, Qt::ControlModifier);
        QTEST(peer->asked, "asked");
        QCOMPARE(shown.memo.Text(), "[" + text + "]");
    }

    // The same with a real program on an X display that never answers:
    // the window waits out one of Qt's time-outs, not twenty.
    void pasteFromASilentX11OwnerAsksOnce()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display with another client owning the clipboard");
        QStringList forms;
        for (const char *charset : {"ISO-8859-1", "ISO-8859-2", "ISO-8859-5", "ISO-8859-7", "ISO-8859-15", "KOI8-R",
                                    "KOI8-U", "windows-1250", "windows-1251", "windows-1252", "windows-1253",
                                    "windows-1254", "windows-1255", "windows-1256", "Shift_JIS", "EUC-JP", "GB18030",
                                    "Big5", "UTF-16LE", "UTF-16BE"})
            forms << QStringLiteral("text/plain;charset=%1").arg(charset);
        // The owner is given forms but no answers, so a request for any of them stays open until
        // Qt's time-out.
        X11Owner owner(forms);
        QVERIFY(owner.owning());
        ShownMemo shown("[]");
        shown.memo.SetSelStart(1);
        const std::unique_ptr<QMenu> menu(shown.memo.createStandardContextMenu());
        // The menu needs just the list of forms, which X11 clients get by asking for TARGETS.
        QCOMPARE(owner.asked(), QStringList{"TARGETS"});
        // The paste reads the selection itself, the list of forms again
        // and then one form.
        QTest::keyClick(&shown.memo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(owner.asked(), (QStringList{"TARGETS", "TARGETS", "text/plain;charset=ISO-8859-1"}));
        QCOMPARE(shown.memo.Text(), QString("[]"));
    }

    // Another program's text is read by the box itself, also when it comes
    // in pieces (Qt's own reader dies past 2 GiB), in the best form offered.
    void pasteFromAnX11OwnerReadsEveryPiece_data()
    {
        QTest::addColumn<QStringList>("forms");
        QTest::addColumn<QString>("answered");
        QTest::addColumn<QByteArray>("bytes");
        // The number of bytes sent at a time. Rows with 0 are not checked for a count of pieces.
        QTest::addColumn<int>("piece");
        QTest::addColumn<QString>("text");
        const QByteArray lines = QByteArray("line \xC3\xA9\n").repeated(300000);
        QTest::newRow("3 MiB of UTF-8 in pieces of 64 KiB")
            << QStringList{"STRING", "UTF8_STRING"} << "UTF8_STRING" << lines << 65536
            << QStringLiteral("line \u00E9\r\n").repeated(300000);
        // Pieces of 1,000 bytes end at every byte of an 11-byte line, so
        // inside both characters and between CR and LF.
        const QByteArray crLfLines = QByteArray("a \xC3\xA9 \xF0\x9F\x98\x80\r\n").repeated(20000);
        QTest::newRow("pieces cut inside characters and line breaks")
            << QStringList{"UTF8_STRING"} << "UTF8_STRING" << crLfLines << 1000
            << QString::fromUtf8("a \xC3\xA9 \xF0\x9F\x98\x80\r\n").repeated(20000);
        // The form named by its charset wins although UTF8_STRING is offered first, so the order
        // of the list does not decide between these two.
        QTest::newRow("UTF-8 by name before UTF8_STRING")
            << QStringList{"UTF8_STRING", "text/plain;charset=utf-8"} << "text/plain;charset=utf-8"
            << QByteArray("a\r\nb\xF0\x9F\x98\x80") << 0 << QString::fromUtf8("a\r\nb\xF0\x9F\x98\x80");
        // STRING is Latin-1 by X11 convention, so the single byte E9 is é.
        QTest::newRow("Latin-1 alone") << QStringList{"STRING"} << "STRING" << QByteArray("caf\xE9") << 0
                                       << "caf\u00E9";
        QTest::newRow("bad UTF-8 mended") << QStringList{"UTF8_STRING"} << "UTF8_STRING"
                                          << QByteArray("a\xC3(\xE2\x82") << 0 << "a\uFFFD(\uFFFD\uFFFD";
    }

    void pasteFromAnX11OwnerReadsEveryPiece()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display with another client owning the clipboard");
        QFETCH(QStringList, forms);
        QFETCH(QString, answered);
        QFETCH(QByteArray, bytes);
        QFETCH(int, piece);
        QFETCH(QString, text);
        X11Owner owner(forms, {{answered, bytes}}, piece);
        QVERIFY(owner.owning());
        ShownMemo shown("[]");
        shown.memo.SetSelStart(1);
        QSignalSpy changes(&shown.memo, &TMemo::textChanged);
        QTest::keyClick(&shown.memo, Qt::Key_V, Qt::ControlModifier);
        // TARGETS is asked for once here, where the test above sees it twice, because no menu is
        // made before the paste.
        QCOMPARE(owner.asked(), (QStringList{"TARGETS", answered}));
        QVERIFY(shown.memo.Text() == "[" + text + "]");
        // The size of a QString is in UTF-16 units, so TextLength counts those and not bytes, and
        // both count a line break as two.
        QCOMPARE(shown.memo.TextLength(), text.size() + 2);
        // Rounds up, so that a last piece shorter than the others counts and an exact fit adds
        // none: 20,000 lines of 11 bytes are 220,000 bytes, or 220 pieces of 1,000.
        if (piece > 0)
            QCOMPARE(owner.piecesSent(), int((bytes.size() + piece - 1) / piece));
        // One change told, and one step to take back, however many pieces.
        QCOMPARE(changes.size(), 1);
        QVERIFY(shown.memo.control().CanUndo());
        // One undo must remove everything and leave no history. The redo after it has to bring
        // back the whole text, again in one step.
        QTest::keyClick(&shown.memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(shown.memo.Text(), QString("[]"));
        QVERIFY(!shown.memo.control().CanUndo());
        QTest::keyClick(&shown.memo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(shown.memo.Text() == "[" + text + "]");
    }

    // A paste that would take the text past what the box holds is refused
    // with a word why, and the text stays as it was; one that fits, with
    // the selection it replaces counted out, goes in whole.
    void pasteBeyondWhatTheBoxHoldsIsRefused_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("taken");
        QTest::newRow("one byte too many") << 0 << false;
        QTest::newRow("fits in place of the selection") << 1 << true;
    }

    void pasteBeyondWhatTheBoxHoldsIsRefused()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display with another client owning the clipboard");
        QFETCH(int, selected);
        QFETCH(bool, taken);
        // In pieces of 64 bytes the limit is passed only at the very end: with "[]", fifteen
        // pieces make 962 bytes, and the sixteenth brings 39 more, 1,001 in all. A refusal must
        // still leave nothing of the earlier pieces in the text.
        X11Owner owner({"UTF8_STRING"}, {{"UTF8_STRING", QByteArray(999, 'x')}}, 64);
        ShownMemo shown("[]");
        shown.memo.control().SetLargestText(1000);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        shown.memo.control().SetSelection(1, 1 + selected);
        // The pointer is busy while the paste lasts, not over its message.
        ModalBoxes boxes([] { return QGuiApplication::overrideCursor() ? QString("busy") : QString("plain"); });
        QTest::keyClick(&shown.memo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(shown.memo.TextLength(), taken ? 1000 : 2);
        if (taken) {
            QVERIFY(boxes.seen.isEmpty());
        } else {
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen.first().snapshot, QString("plain"));
            QCOMPARE(boxes.seen.first().text,
                     QString("The text was not pasted: the subject would be larger than 1,000 bytes."));
            QCOMPARE(shown.memo.Text(), QString("[]"));
        }
    }

    // Esc held during a long paste stops it, and the text and the selection
    // it would have replaced stay as they were.
    void escStopsALongPaste()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display with another client owning the clipboard");
        // Each piece waits a little, so that the paste lasts a few seconds
        // unless stopped; the key goes down through the X server, as the
        // user's would, once ten pieces are in.
        X11Owner owner({"UTF8_STRING"}, {{"UTF8_STRING", QByteArray(4000 * 1000, 'x')}}, 4000, [](int sent) {
            // A thousand pieces with 5 ms each would take at least five seconds, so Escape after
            // the tenth comes early in the paste.
            if (sent == 10)
                std::system("xdotool keydown Escape");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        ShownMemo shown("[ab]");
        // Selects "ab", positions 1 to 3, which a finished paste would have replaced.
        shown.memo.control().SetSelection(1, 3);
        QSignalSpy changes(&shown.memo, &TMemo::textChanged);
        QTest::keyClick(&shown.memo, Qt::Key_V, Qt::ControlModifier);
        // The key was pressed through the X server and stays down until it is let go there, or
        // later tests would run with Escape held. The check also fails the test when xdotool
        // cannot be run.
        QCOMPARE(std::system("xdotool keyup Escape"), 0);
        QCOMPARE(shown.memo.Text(), QString("[ab]"));
        QCOMPARE(shown.memo.SelStart(), 1);
        QCOMPARE(shown.memo.SelLength(), 2);
        QCOMPARE(changes.size(), 0);
        // Fewer than all 1,000 pieces sent proves that the paste was cut short, and not read to
        // its end and then thrown away.
        QVERIFY2(owner.piecesSent() < 1000, qPrintable(QString::number(owner.piecesSent())));
        // A stopped paste leaves no step behind, so Ctrl+Z does not offer to take back something
        // the user never saw happen.
        QVERIFY(!shown.memo.control().CanUndo());
    }

    void bestFormIsChosenFromTheListAlone_data()
    {
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("form");
        // The charset is recognised in any case and with quotes, but the name comes back exactly
        // as offered, since that is the name the data has to be asked for by.
        QTest::newRow("UTF-8, any case, quoted")
            << QStringList{"text/plain", "TEXT/PLAIN;CHARSET=\"utf-8\""} << "TEXT/PLAIN;CHARSET=\"utf-8\"";
        QTest::newRow("the bare form") << QStringList{"text/html", "text/plain"} << "text/plain";
        QTest::newRow("the first other charset")
            << QStringList{"text/plain;charset=KOI8-R", "text/plain;charset=ISO-8859-1"}
            << "text/plain;charset=KOI8-R";
        // A name that merely starts with text/plain does not count, and neither does another kind
        // of text. The answer is then an empty string.
        QTest::newRow("none") << QStringList{"text/plainish", "text/uri-list"} << "";
    }

    void bestFormIsChosenFromTheListAlone()
    {
        QFETCH(QStringList, offered);
        QTEST(mimetext::bestForm(offered), "form");
    }

    // ---- The context menu ---------------------------------------------------

    void contextMenuEnablesWhatApplies_data()
    {
        QTest::addColumn<QString>("text");
        // Here the Span holds two positions, as SetSelection takes them, and not a start and a
        // length as in the tests above: {1, 1} is a bare caret after a, with nothing selected.
        QTest::addColumn<Span>("selected");
        QTest::addColumn<bool>("clipboardHasText");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("empty") << "" << Span{0, 0} << false << false << QStringList{};
        QTest::newRow("text, nothing selected") << "abc" << Span{1, 1} << false << false << QStringList{"Select All"};
        QTest::newRow("selection") << "abc" << Span{0, 2} << false << false
                                   << QStringList{"Cut", "Copy", "Delete", "Select All"};
        // Select All is off when everything is selected already, while Paste depends on the
        // clipboard alone.
        QTest::newRow("all selected, clipboard full")
            << "abc" << Span{0, 3} << true << false << QStringList{"Cut", "Copy", "Paste", "Delete"};
        QTest::newRow("after an edit") << "abc" << Span{3, 3} << false << true << QStringList{"Undo", "Select All"};
    }

    void contextMenuEnablesWhatApplies()
    {
        QFETCH(QString, text);
        QFETCH(Span, selected);
        QFETCH(bool, clipboardHasText);
        QFETCH(bool, edited);
        QFETCH(QStringList, enabled);
        ShownMemo shown(text);
        if (clipboardHasText)
            QGuiApplication::clipboard()->setText("x");
        else
            QGuiApplication::clipboard()->clear();
        // Types a d and removes it again, so that the text is still the one given in the row but
        // there is something to undo.
        if (edited) {
            QTest::keyClick(&shown.memo, Qt::Key_D);
            QTest::keyClick(&shown.memo, Qt::Key_Backspace);
        }
        shown.memo.control().SetSelection(selected.first, selected.second);
        // The caller owns the menu, so the unique_ptr deletes it. It shows the state at the time
        // it was made, which is why the selection, the clipboard and the edit all come first.
        std::unique_ptr<QMenu> menu(shown.memo.createStandardContextMenu());
        QStringList all, on;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            // The ampersand marks the shortcut letter in a menu label and is no part of the name
            // compared here.
            const QString name = action->text().remove(QLatin1Char('&'));
            all << name;
            if (action->isEnabled())
                on << name;
        }
        // The items and their order are the same in every state; an item that does not apply is
        // disabled, not left out.
        QCOMPARE(all, (QStringList{"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"}));
        QCOMPARE(on, enabled);
    }
};

// Supplies main, which sets up the application object before it runs the tests. The moc file is
// included after the class because a Q_OBJECT class defined in a source file is visible nowhere
// else.
QTEST_MAIN(TestMemoText)
#include "tst_memotext.moc"
