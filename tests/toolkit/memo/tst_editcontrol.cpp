// The subject box's editing control without a widget: each command on a
// real store and wrap, in DejaVu Sans at 12 pixels (rows 14 pixels apart)
// in a viewport 408 pixels wide (400 inside the margins) and five rows high
// unless a test says otherwise. Positions are bytes of the UTF-8 text; in
// ASCII they are its UTF-16 units too.
#include "EditControl.h"

#include <QSignalSpy>
#include <QtTest>

using Move = TEditControl::TMove;
using Erase = TEditControl::TErase;
using Kind = TUndoHistory::Kind;
using Bytes = QPair<int, int>; // anchor, caret
Q_DECLARE_METATYPE(TEditControl::TMove)
Q_DECLARE_METATYPE(TEditControl::TErase)
Q_DECLARE_METATYPE(TTextChange)

namespace {

constexpr int kFiveRows = 2 * TView::kMargin + 5 * 14;

struct Control {
    explicit Control(const QString &text, int height = kFiveRows, int width = 408)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        control.setFont(font);
        control.setViewportSize(width, height);
        control.SetText(text);
    }
    Bytes selection() const { return {int(control.anchor()), int(control.caret())}; }
    void select(Bytes bytes) { control.select(std::size_t(bytes.first), std::size_t(bytes.second)); }

    TEditControl control;
};

// "line 00" to "line 19", nine bytes each with their CR LF.
QString twentyLines()
{
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << QStringLiteral("line %1").arg(i, 2, 10, QLatin1Char('0'));
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

class TestEditControl : public QObject
{
    Q_OBJECT

private slots:
    // "alpha beta" CR LF "gamma delta": the second line starts at 12 and
    // ends at 23. "abc" CR LF "שלום": the Hebrew letters stand at 5, 7, 9
    // and 11, two bytes each.
    void movesByUnit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Bytes>("before");
        QTest::addColumn<Move>("move");
        QTest::addColumn<bool>("extend");
        QTest::addColumn<Bytes>("after");
        const QString two = QStringLiteral("alpha beta\r\ngamma delta");
        const QString mixed = QStringLiteral("abc\r\nשלום");
        QTest::newRow("right") << two << Bytes{0, 0} << Move::Right << false << Bytes{1, 1};
        QTest::newRow("left over a line break") << two << Bytes{12, 12} << Move::Left << false << Bytes{10, 10};
        QTest::newRow("shift+right") << two << Bytes{2, 2} << Move::Right << true << Bytes{2, 3};
        QTest::newRow("word right") << two << Bytes{0, 0} << Move::WordRight << false << Bytes{6, 6};
        QTest::newRow("word left") << two << Bytes{23, 23} << Move::WordLeft << false << Bytes{18, 18};
        // To the nearest x: "gam" is 26.7 pixels wide, "alph" 25.9; "alp"
        // 18.3, "ga" 15.0.
        QTest::newRow("up") << two << Bytes{15, 15} << Move::Up << false << Bytes{4, 4};
        QTest::newRow("down") << two << Bytes{3, 3} << Move::Down << false << Bytes{14, 14};
        QTest::newRow("down on the last row stays") << two << Bytes{15, 15} << Move::Down << false << Bytes{15, 15};
        QTest::newRow("shift+down on the last row") << two << Bytes{15, 15} << Move::Down << true << Bytes{15, 23};
        QTest::newRow("shift+up on the first row") << two << Bytes{3, 3} << Move::Up << true << Bytes{3, 0};
        QTest::newRow("row start") << two << Bytes{15, 15} << Move::RowStart << false << Bytes{12, 12};
        QTest::newRow("row end") << two << Bytes{15, 15} << Move::RowEnd << false << Bytes{23, 23};
        QTest::newRow("line start") << two << Bytes{20, 20} << Move::LineStart << true << Bytes{20, 12};
        QTest::newRow("line end") << two << Bytes{1, 1} << Move::LineEnd << false << Bytes{10, 10};
        QTest::newRow("text start") << two << Bytes{20, 20} << Move::TextStart << true << Bytes{20, 0};
        QTest::newRow("text end") << two << Bytes{1, 1} << Move::TextEnd << false << Bytes{23, 23};
        // Without Shift a selection ends on the side the key points to, as
        // the caret's paragraph reads.
        QTest::newRow("left ends a selection at its start") << two << Bytes{1, 4} << Move::Left << false << Bytes{1, 1};
        QTest::newRow("right ends a selection at its end") << two << Bytes{4, 1} << Move::Right << false << Bytes{4, 4};
        QTest::newRow("left, caret in a right-to-left line")
            << mixed << Bytes{1, 9} << Move::Left << false << Bytes{9, 9};
        QTest::newRow("right, caret in a right-to-left line")
            << mixed << Bytes{1, 9} << Move::Right << false << Bytes{1, 1};
        QTest::newRow("left, caret in a left-to-right line")
            << mixed << Bytes{13, 1} << Move::Left << false << Bytes{1, 1};
        // Left goes on in the text in a right-to-left line.
        QTest::newRow("left in a right-to-left line") << mixed << Bytes{7, 7} << Move::Left << false << Bytes{9, 9};
        QTest::newRow("right in a right-to-left line") << mixed << Bytes{7, 7} << Move::Right << false << Bytes{5, 5};
    }
    void movesByUnit()
    {
        QFETCH(QString, text);
        QFETCH(Bytes, before);
        QFETCH(Move, move);
        QFETCH(bool, extend);
        QFETCH(Bytes, after);
        Control c(text);
        c.select(before);
        c.control.move(move, extend);
        QCOMPARE(c.selection(), after);
    }

    // Up and Down aim at the x the caret had before the first of them, past
    // a shorter line.
    void upAndDownKeepTheirX()
    {
        Control c(QStringLiteral("abcdef\r\nab\r\nabcdef"));
        c.select({5, 5});
        c.control.move(Move::Down, false);
        QCOMPARE(c.selection(), Bytes(10, 10));
        c.control.move(Move::Down, false);
        QCOMPARE(c.selection(), Bytes(17, 17));
        c.control.move(Move::Left, false);
        c.control.move(Move::Up, false);
        QCOMPARE(c.selection(), Bytes(10, 10));
    }

    // Twenty rows in a viewport that shows five wholly (78 and 85 pixels,
    // the bottom edge cutting a sixth in the second) or six (92): a page
    // moves the caret and the view by exactly those rows.
    void aPageMovesByTheRowsWhollyShown_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("line");
        QTest::newRow("five rows") << kFiveRows << 5;
        QTest::newRow("five rows and a cut one") << kFiveRows + 7 << 5;
        QTest::newRow("six rows") << kFiveRows + 14 << 6;
    }
    void aPageMovesByTheRowsWhollyShown()
    {
        QFETCH(int, height);
        QFETCH(int, line);
        Control c(twentyLines(), height);
        c.select({2, 2});
        c.control.move(Move::PageDown, false);
        QCOMPARE(c.selection(), Bytes(line * 9 + 2, line * 9 + 2));
        QCOMPARE(int(c.control.view().top()), line * 9);
        c.control.move(Move::PageDown, true);
        QCOMPARE(c.selection(), Bytes(line * 9 + 2, 2 * line * 9 + 2));
        c.control.move(Move::PageUp, false);
        c.control.move(Move::PageUp, false);
        QCOMPARE(c.selection(), Bytes(2, 2));
        QCOMPARE(int(c.control.view().top()), 0);
    }

    // "alpha beta gamma", the caret after "beta" (at 10) or on a selection
    // of "beta" (6 to 10); undo puts back exactly the text before, and redo
    // the deletion again.
    void erasesByUnit_data()
    {
        QTest::addColumn<Bytes>("before");
        QTest::addColumn<Erase>("unit");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caret");
        QTest::newRow("character back") << Bytes{10, 10} << Erase::CharacterBack << "alpha bet gamma" << 9;
        QTest::newRow("character forward") << Bytes{10, 10} << Erase::CharacterForward << "alpha betagamma" << 10;
        QTest::newRow("word back") << Bytes{10, 10} << Erase::WordBack << "alpha  gamma" << 6;
        QTest::newRow("word forward") << Bytes{6, 6} << Erase::WordForward << "alpha gamma" << 6;
        QTest::newRow("the selection") << Bytes{6, 10} << Erase::CharacterBack << "alpha  gamma" << 6;
        QTest::newRow("the selection, forward") << Bytes{10, 6} << Erase::WordForward << "alpha  gamma" << 6;
        QTest::newRow("to the line's end") << Bytes{13, 13} << Erase::ToLineEnd << "alpha beta ga" << 13;
        QTest::newRow("from the anchor to the line's end") << Bytes{3, 13} << Erase::ToLineEnd << "alp" << 3;
        QTest::newRow("nothing before the text's start")
            << Bytes{0, 0} << Erase::CharacterBack << "alpha beta gamma" << 0;
    }
    void erasesByUnit()
    {
        QFETCH(Bytes, before);
        QFETCH(Erase, unit);
        QFETCH(QString, after);
        QFETCH(int, caret);
        const QString text = QStringLiteral("alpha beta gamma");
        Control c(text);
        c.select(before);
        c.control.erase(unit);
        QCOMPARE(c.control.Text(), after);
        QCOMPARE(c.selection(), Bytes(caret, caret));
        if (after == text)
            return;
        c.control.undo();
        QCOMPARE(c.control.Text(), text);
        c.control.redo();
        QCOMPARE(c.control.Text(), after);
    }

    // A run of typing undoes in one step; a caret moved in between ends the
    // run; a deletion is a step of its own.
    void typingUndoesByRuns()
    {
        Control c(QStringLiteral("ab"));
        c.select({2, 2});
        for (const char *typed : {"x", "y", "z"})
            c.control.insertText(QString::fromLatin1(typed), Kind::Typing);
        c.control.move(Move::Left, false);
        c.control.insertText(QStringLiteral("w"), Kind::Typing);
        c.control.erase(Erase::CharacterForward);
        QCOMPARE(c.control.Text(), QStringLiteral("abxyw"));
        c.control.undo();
        QCOMPARE(c.control.Text(), QStringLiteral("abxywz"));
        c.control.undo();
        QCOMPARE(c.control.Text(), QStringLiteral("abxyz"));
        c.control.undo();
        QCOMPARE(c.control.Text(), QStringLiteral("ab"));
        QVERIFY(!c.control.CanUndo());
        c.control.redo();
        QCOMPARE(c.control.Text(), QStringLiteral("abxyz"));
        QCOMPARE(c.selection(), Bytes(5, 5));
    }

    // Text typed or given goes in place of the selection; a replacement by
    // range takes only the whole characters inside it.
    void insertsInPlaceOfTheSelection()
    {
        Control c(QStringLiteral("alpha beta"));
        c.select({6, 10});
        c.control.insertText(QStringLiteral("gamma\ndelta"));
        QCOMPARE(c.control.Text(), QStringLiteral("alpha gamma\r\ndelta"));
        QCOMPARE(c.selection(), Bytes(18, 18));
        c.control.replace(0, 5, "omega");
        QCOMPARE(c.control.Text(), QStringLiteral("omega gamma\r\ndelta"));
        QVERIFY(c.control.ReplaceRange(11, 13, QStringLiteral("-")));
        QCOMPARE(c.control.Text(), QStringLiteral("omega gamma-delta"));
        QVERIFY(!c.control.ReplaceRange(10, 40, QStringLiteral("never")));
        QCOMPARE(c.control.Text(), QStringLiteral("omega gamma-delta"));
    }

    // "alpha beta gamma delta epsilon zeta": gamma is 11 to 16, epsilon 23
    // to 30. A word ends at a space or a separator, and at a line's end
    // after a separator there is none.
    void selectsTheWordOrTheLineAtAPosition_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("line");
        QTest::addColumn<Bytes>("selected");
        const QString words = QStringLiteral("alpha beta gamma delta epsilon zeta");
        QTest::newRow("a word") << words << 13 << false << Bytes{11, 16};
        QTest::newRow("at a word's start") << words << 11 << false << Bytes{11, 16};
        QTest::newRow("after a separator at the line's end") << QStringLiteral("ab.") << 3 << false << Bytes{3, 3};
        QTest::newRow("a word that ends its line") << QStringLiteral("ab\r\ncd ef") << 0 << false << Bytes{0, 2};
        QTest::newRow("a line with its break") << QStringLiteral("ab\r\ncd ef") << 1 << true << Bytes{0, 4};
        QTest::newRow("the last line") << QStringLiteral("ab\r\ncd ef") << 6 << true << Bytes{4, 9};
    }
    void selectsTheWordOrTheLineAtAPosition()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(bool, line);
        QFETCH(Bytes, selected);
        Control c(text);
        if (line)
            c.control.selectLineAt(std::size_t(position));
        else
            c.control.selectWordAt(std::size_t(position));
        QCOMPARE(c.selection(), selected);
        QCOMPARE(c.control.growsByUnit(), true);
    }

    // After a double click on gamma, a drag or a Shift+click into epsilon
    // takes it up to its edge nearer the pointer (x 0 is its start's side,
    // x 1000 its end's); once the unit is forgotten, as a key forgets it,
    // the selection grows by characters.
    void growsByTheClickUnit_data()
    {
        QTest::addColumn<qreal>("x");
        QTest::addColumn<bool>("forget");
        QTest::addColumn<Bytes>("selected");
        QTest::newRow("to the word's end") << 1000.0 << false << Bytes{11, 30};
        QTest::newRow("to the word's start") << 0.0 << false << Bytes{11, 23};
        QTest::newRow("by characters after a key") << 1000.0 << true << Bytes{11, 26};
    }
    void growsByTheClickUnit()
    {
        QFETCH(qreal, x);
        QFETCH(bool, forget);
        QFETCH(Bytes, selected);
        Control c(QStringLiteral("alpha beta gamma delta epsilon zeta"));
        c.control.selectWordAt(13);
        if (forget)
            c.control.forgetClickUnit();
        QCOMPARE(c.control.growsByUnit(), !forget);
        c.control.extendTo(26, x);
        QCOMPARE(c.selection(), selected);
        // Back inside the word first clicked, the word alone.
        if (!forget) {
            c.control.extendTo(14, x);
            QCOMPARE(c.selection(), Bytes(11, 16));
        }
    }

    // Every change is told once as it happens, with what it took and put
    // in; the change signals come once for a scope of several changes.
    void eachChangeIsToldOnce()
    {
        qRegisterMetaType<TTextChange>();
        Control c(QStringLiteral("alpha beta"));
        QSignalSpy edits(&c.control, &TEditControl::textEdited);
        QSignalSpy changes(&c.control, &TEditControl::textChanged);
        c.select({6, 10});
        c.control.insertText(QStringLiteral("be"));
        QCOMPARE(edits.size(), 1);
        QCOMPARE(changes.size(), 1);
        auto change = edits.takeFirst().at(0).value<TTextChange>();
        QCOMPARE(int(change.from), 6);
        QCOMPARE(int(change.removedBytes), 4);
        QCOMPARE(int(change.insertedBytes), 2);
        QCOMPARE(change.kind, TTextChange::Kind::Edit);
        {
            const TEditControl::TEditScope scope(c.control);
            c.control.replace(0, 1, "A");
            c.control.replace(8, 8, "!");
        }
        QCOMPARE(edits.size(), 2);
        QCOMPARE(changes.size(), 2);
        QCOMPARE(c.control.Text(), QStringLiteral("Alpha be!"));
        edits.clear();
        // Undone as one step, and told as the two changes it makes.
        c.control.undo();
        QCOMPARE(c.control.Text(), QStringLiteral("alpha be"));
        QCOMPARE(edits.size(), 2);
        QCOMPARE(edits.at(0).at(0).value<TTextChange>().kind, TTextChange::Kind::Replay);
        QCOMPARE(changes.size(), 3);
        edits.clear();
        c.control.SetText(QStringLiteral("new"));
        QCOMPARE(edits.size(), 1);
        change = edits.takeFirst().at(0).value<TTextChange>();
        QCOMPARE(change.kind, TTextChange::Kind::Reset);
        QCOMPARE(int(change.removedBytes), 8);
        QCOMPARE(int(change.insertedBytes), 3);
        QCOMPARE(c.selection(), Bytes(0, 0));
        QVERIFY(!c.control.CanUndo());
        c.control.SetText(QStringLiteral("new"));
        QCOMPARE(edits.size(), 0);
        QCOMPARE(changes.size(), 4);
    }

    // The wrap and the view follow every change: a paste at the top row's
    // start stays in view, an undo shows where it changed, a new text
    // starts at the top, wrapped anew.
    void theViewFollowsTheChanges()
    {
        Control c(twentyLines());
        c.control.scroll(10);
        QCOMPARE(int(c.control.view().top()), 90);
        c.select({90, 90});
        c.control.insertText(QStringLiteral("new line\n")); // ten bytes, a row of its own
        QCOMPARE(int(c.control.view().top()), 90);
        QCOMPARE(int(c.control.wrap().rowStart(c.control.wrap().rowAt(105))), 100);
        c.control.scroll(5);
        QCOMPARE(int(c.control.view().top()), 136);
        c.control.undo();
        QCOMPARE(int(c.control.view().top()), 90);
        QCOMPARE(int(c.control.wrap().rowStart(c.control.wrap().rowAt(95))), 90);
        c.control.SetText(QStringLiteral("one\r\ntwo"));
        QCOMPARE(int(c.control.view().top()), 0);
        QCOMPARE(int(c.control.wrap().rowEnd(c.control.wrap().rowAt(6))), 8);
    }

    // An input method's commit goes in place of the text it names relative
    // to the caret, or at the caret when that reaches outside the text.
    void anInputMethodCommitReplacesWhatItNames_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("after");
        QTest::newRow("at the caret") << 0 << 0 << "abXc";
        QTest::newRow("the character before") << -1 << 1 << "aXc";
        QTest::newRow("reaching before the text") << -5 << 2 << "abXc";
        QTest::newRow("reaching past the text") << 0 << 5 << "abXc";
    }
    void anInputMethodCommitReplacesWhatItNames()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, after);
        Control c(QStringLiteral("abc"));
        c.select({2, 2});
        c.control.commitText(QStringLiteral("X"), start, length);
        QCOMPARE(c.control.Text(), after);
    }
};

QTEST_MAIN(TestEditControl)
#include "tst_editcontrol.moc"
