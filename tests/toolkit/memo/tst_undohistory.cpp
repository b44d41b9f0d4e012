// The memo's edit history without a widget: which edits join one step, what
// undo and redo put back, and the bound on what the history holds.
#include "UndoHistory.h"

#include <QtTest>

#include <string>

using Kind = TUndoHistory::Kind;

namespace {

// A plain string edited as the memo edits its text, each change reported to
// the history the way the memo reports it.
struct Document {
    // The tests of the bound pass a small limit here; the others take the history's default.
    explicit Document(std::string initial = {}, std::size_t limit = TUndoHistory::kDefaultLimit)
        : text(std::move(initial)),
          history(limit)
    {
    }

    // The way in for a change made by the user: the text changes first, then the history is told
    // what left, what came and where. Undo and redo go through replacer() instead, which records
    // nothing.
    void edit(Kind kind, std::size_t position, std::size_t length, const std::string &inserted)
    {
        // Copied before the replace destroys it. A length past the end is cut to what is there,
        // but a position past the end throws.
        std::string removed = text.substr(position, length);
        text.replace(position, length, inserted);
        history.record(kind, position, std::move(removed), inserted);
    }
    // Typed one key at a time; a line break is one key.
    void type(std::size_t position, const std::string &keys)
    {
        // Earlier keys are already in the text, so key i lands at position + i. For "ab\r\ncd" the
        // pair at i = 2 is recorded as one edit of two bytes, and i goes on to 4. Other keys are
        // taken byte by byte, so scripts type ASCII.
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::size_t length = keys.compare(i, 2, "\r\n") == 0 ? 2 : 1;
            edit(Kind::Typing, position + i, 0, keys.substr(i, length));
            i += length - 1;
        }
    }
    std::optional<std::size_t> undo() { return history.undo(replacer()); }
    std::optional<std::size_t> redo() { return history.redo(replacer()); }
    // The history does not hold the document, so it changes the text through this callback, which
    // hands back the bytes it took out. It captures this, so it must not outlive the Document.
    TUndoHistory::Replace replacer()
    {
        return [this](std::size_t position, std::size_t length, std::string_view replacement) {
            std::string taken = text.substr(position, length);
            text.replace(position, length, replacement);
            return taken;
        };
    }

    std::string text;
    TUndoHistory history;
};

// Runs a script of edits, one word each:
//   t<pos>:<keys>     typing, key by key
//   b<pos>x<n>        n Backspaces with the caret at pos
//   d<pos>x<n>        n Deletes with the caret at pos
//   r<pos>,<len>:<k>  a key typed over a selection
//   o<pos>,<len>:<s>  one other edit (paste, cut, deletion of a selection)
//   m                 a caret move
//   g / e             a group begins / ends
void run(Document &document, const QStringList &script)
{
    // Positions refer to the text as the earlier words left it, not to the initial one. A word
    // with an unknown letter is skipped silently.
    for (const QString &word : script) {
        const QChar what = word.front();
        const QString rest = word.mid(1);
        const QString head = rest.section(QLatin1Char(':'), 0, 0);
        // Takes everything after the first colon, further colons included. With nothing there the
        // tail is empty, and the edit is a pure deletion.
        const std::string tail = rest.section(QLatin1Char(':'), 1).toStdString();
        if (what == 't') {
            document.type(head.toULong(), tail);
        } else if (what == 'b' || what == 'd') {
            // Backspace steps back before removing, so b6x2 takes bytes 5 and 4; Delete stays put
            // while the text closes up behind it. A Backspace count above pos would wrap at below
            // zero.
            std::size_t at = rest.section(QLatin1Char('x'), 0, 0).toULong();
            for (int i = rest.section(QLatin1Char('x'), 1).toInt(); i > 0; --i) {
                if (what == 'b')
                    document.edit(Kind::Backspace, --at, 1, {});
                else
                    document.edit(Kind::Delete, at, 1, {});
            }
        } else if (what == 'o' || what == 'r') {
            // Both replace a selection the same way; the kind alone differs, and it decides
            // whether typing that follows may join the step.
            document.edit(what == 'o' ? Kind::Other : Kind::Typing, head.section(QLatin1Char(','), 0, 0).toULong(),
                          head.section(QLatin1Char(','), 1).toULong(), tail);
        } else if (what == 'm') {
            document.history.closeRun();
        } else if (what == 'g') {
            document.history.beginGroup();
        } else if (what == 'e') {
            document.history.endGroup();
        }
    }
}

// Leaves the document at the oldest text it can reach, with the steps ready to be redone. The loop
// tests the optional, not the position in it, so a step that puts the caret at 0 does not end it.
QStringList textsAfterEachUndo(Document &document)
{
    QStringList texts;
    while (document.undo())
        texts << QString::fromStdString(document.text);
    return texts;
}

} // namespace

class TestUndoHistory : public QObject
{
    Q_OBJECT

private slots:
    void eachUserActionIsOneStep_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QStringList>("undone"); // the text after each Ctrl+Z
        QTest::newRow("run of Backspaces") << "abcdefgh" << QStringList{"b8x8"} << "" << QStringList{"abcdefgh"};
        QTest::newRow("run of Deletes") << "abcde" << QStringList{"d0x5"} << "" << QStringList{"abcde"};
        QTest::newRow("typing run") << "" << QStringList{"t0:hello"} << "hello" << QStringList{""};
        // A break belongs to the line it ends: the steps are "ab\r\n", "cd\r\n" and "ef", so the
        // first undo takes "ef" alone.
        QTest::newRow("typing ends at each line break")
            << "" << QStringList{"t0:ab\r\ncd\r\nef"} << "ab\r\ncd\r\nef" << QStringList{"ab\r\ncd\r\n", "ab\r\n", ""};
        QTest::newRow("a caret move ends typing")
            << "" << QStringList{"t0:ab", "m", "t2:cd"} << "abcd" << QStringList{"ab", ""};
        QTest::newRow("a caret move ends Backspaces")
            << "abcdef" << QStringList{"b6x2", "m", "b4x2"} << "ab" << QStringList{"abcd", "abcdef"};
        // The text goes abc, a, axy, ay, with no caret move between; the change of kind alone
        // parts the steps.
        QTest::newRow("another kind of edit ends a run")
            << "" << QStringList{"t0:abc", "b3x2", "t1:xy", "d1x1"} << "ay" << QStringList{"axy", "a", "abc", ""};
        // After the first Backspace the caret would be at 5, but the next one removes byte 1. No
        // caret move is reported, so the position has to end the run.
        QTest::newRow("Backspaces at another place")
            << "abcdef" << QStringList{"b6x1", "b2x1"} << "acde" << QStringList{"abcde", "abcdef"};
        // The second paste starts at 4, just where the first one ended, and still is a step of its
        // own.
        QTest::newRow("each paste") << "ab" << QStringList{"o1,0:XYZ", "o4,0:123"} << "aXYZ123b"
                                    << QStringList{"aXYZb", "ab"};
        QTest::newRow("typing over a selection, then on")
            << "abcdef" << QStringList{"r1,4:X", "t2:YZ"} << "aXYZf" << QStringList{"abcdef"};
        QTest::newRow("cut and deletion of a selection")
            << "abcdef" << QStringList{"o1,3:", "o0,1:"} << "ef" << QStringList{"aef", "abcdef"};
        QTest::newRow("typing after a paste")
            << "" << QStringList{"o0,0:paste", "t5:d"} << "pasted" << QStringList{"paste", ""};
        // The group takes "abc " from the front and puts it in after "def"; one undo reverts both.
        // The typing before and after it must not join the group.
        QTest::newRow("drag-and-drop move")
            << "abc def ghi" << QStringList{"t11:!", "g", "o0,4:", "o3,0:abc ", "e", "t12:?"} << "defabc  ghi!?"
            << QStringList{"defabc  ghi!", "abc def ghi!", "abc def ghi"};
    }
    void eachUserActionIsOneStep()
    {
        QFETCH(QString, initial);
        QFETCH(QStringList, script);
        QFETCH(QString, edited);
        QFETCH(QStringList, undone);
        Document document(initial.toStdString());
        run(document, script);
        QCOMPARE(QString::fromStdString(document.text), edited);
        // Undoes everything as it compares, which the checks below rely on.
        QCOMPARE(textsAfterEachUndo(document), undone);
        QVERIFY(!document.history.canUndo());
        // Redo walks the same steps forward and arrives at the edited text.
        int steps = 0;
        while (document.redo())
            ++steps;
        QCOMPARE(steps, undone.size());
        QCOMPARE(QString::fromStdString(document.text), edited);
    }

    // The last change applied decides: the caret goes to the end of the text it put in, or to its
    // position if it only removed.
    void caretGoesToTheEndOfWhatWasPutBack_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<int>("afterUndo");
        QTest::addColumn<int>("afterRedo");
        QTest::newRow("typing") << "xy" << QStringList{"t1:abc"} << 1 << 4;
        // Undo puts "cde" back at 2, so the caret goes to 5; redo removes it again and leaves the
        // caret at 2.
        QTest::newRow("Backspaces") << "abcdef" << QStringList{"b5x3"} << 5 << 2;
        QTest::newRow("Deletes") << "abcdef" << QStringList{"d1x3"} << 4 << 1;
        QTest::newRow("paste over a selection") << "abcdef" << QStringList{"o1,2:XYZW"} << 3 << 5;
        // Undo runs the group backwards, so it ends by putting "abc " back at 0, caret 4. Redo
        // ends with the insertion at 3, caret 7.
        QTest::newRow("move") << "abc def" << QStringList{"g", "o0,4:", "o3,0:abc ", "e"} << 4 << 7;
    }
    void caretGoesToTheEndOfWhatWasPutBack()
    {
        QFETCH(QString, initial);
        QFETCH(QStringList, script);
        QFETCH(int, afterUndo);
        QFETCH(int, afterRedo);
        Document document(initial.toStdString());
        run(document, script);
        QCOMPARE(document.undo(), std::optional<std::size_t>(afterUndo));
        QCOMPARE(document.redo(), std::optional<std::size_t>(afterRedo));
        QCOMPARE(document.redo(), std::optional<std::size_t>());
    }

    void anEditDropsWhatCouldBeRedone()
    {
        Document document("abc");
        run(document, {"o0,1:", "o0,1:"});
        QVERIFY(document.undo());
        QVERIFY(document.history.canRedo());
        // The text is "bc" here, with the second deletion waiting to be redone. Typing drops that
        // one but keeps the first deletion, which can still be undone.
        run(document, {"t2:x"});
        QVERIFY(!document.history.canRedo());
        QVERIFY(!document.redo());
        QCOMPARE(textsAfterEachUndo(document), QStringList({"bc", "abc"}));
    }

    void typingAfterUndoStartsAFreshRun()
    {
        Document document;
        run(document, {"t0:ab"});
        QVERIFY(document.undo());
        // The new key goes to 0, where the undone run began, and must neither join that run nor
        // leave it to be redone.
        run(document, {"t0:c"});
        QVERIFY(document.redo() == std::nullopt);
        QCOMPARE(textsAfterEachUndo(document), QStringList({""}));
    }

    void theOldestStepsGoWhenTheBoundIsReached()
    {
        // Room for three deletions of ten bytes, with their bookkeeping.
        const std::size_t limit = 3 * (TUndoHistory::kBytesPerChange + 10);
        Document document("0000000000111111111122222222223333333333444444444455555", limit);
        for (int i = 0; i < 5; ++i) {
            run(document, {"o0,10:"});
            QVERIFY(document.history.bytesHeld() <= limit);
        }
        QCOMPARE(QString::fromStdString(document.text), QString("55555"));
        // Five deletions were made and three fit, so the removal of the zeros and of the ones can
        // no longer be undone.
        QCOMPARE(textsAfterEachUndo(document),
                 QStringList({"444444444455555", "3333333333444444444455555", "22222222223333333333444444444455555"}));
    }

    void aRunGrowingPastTheBoundStillUndoesWhole()
    {
        Document document(std::string(500, 'x') + "end", 3 * TUndoHistory::kBytesPerChange);
        // The Backspaces form one step that ends up holding 500 bytes. The older paste is dropped
        // for it, while the growing step itself is kept whole; that is why undo arrives at "END"
        // and not at "end".
        run(document, {"o500,3:END", "b500x500"});
        QCOMPARE(QString::fromStdString(document.text), QString("END"));
        QVERIFY(document.undo());
        QCOMPARE(document.text, std::string(500, 'x') + "END");
        QVERIFY(!document.history.canUndo()); // the paste before it made room
    }

    void clearForgetsEverything()
    {
        Document document;
        // Leaves "c" with a group still open. After the clear, "c" is the oldest text that undo
        // can reach.
        run(document, {"t0:abc", "m", "o0,1:", "g", "o0,1:"});
        document.history.clear();
        QVERIFY(!document.history.canUndo());
        QCOMPARE(document.history.bytesHeld(), std::size_t(0));
        // A group left open by the clear does not swallow later edits.
        run(document, {"o0,1:", "o0,0:x"});
        QCOMPARE(textsAfterEachUndo(document), QStringList({"", "c"}));
    }
};

// The history needs no fonts or windows, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestUndoHistory)
#include "tst_undohistory.moc"
