// The subject box beside Qt's own QPlainTextEdit, in the same font, size and
// width, word wrap on and no scroll bars, fed the same seeded random strokes
// as a real keyboard and mouse send them: text in several scripts, wrapped
// paragraphs and right-to-left lines. After every event the two must hold
// the same text, caret and selection. Where the box differs on purpose, the
// rule says so below, with its reason; any other difference fails with the
// shortest sequence of strokes that still shows it.
//
// QUENLOW_AGREEMENT_SEEDS=<n> runs n seeds more, after the fixed ones, and
// QUENLOW_AGREEMENT_STROKES=<n> makes each sequence n strokes long; the
// benchmark's soak runs it so.
#include "Memo.h"
#include "Strokes.h"
#include "View.h"

#include <QFontMetricsF>
#include <QAbstractTextDocumentLayout>
#include <QMap>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// What the user sees of a box: text with one unit for each line break, and
// the caret and the selection's other end in units of that text.
struct State {
    QString text;
    int caret = 0;
    int anchor = 0;
    bool operator==(const State &) const = default;
    // Where the line holding position starts, and that line without its break.
    qsizetype lineStart(int position) const
    {
        return position > 0 ? text.lastIndexOf(QLatin1Char('\n'), position - 1) + 1 : 0;
    }
    QString lineAt(int position) const { return text.mid(lineStart(position)).section(QLatin1Char('\n'), 0, 0); }
    QString describe() const
    {
        QString shown = text;
        shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        if (shown.size() > 60)
            shown = shown.left(57) + QStringLiteral("...");
        return QStringLiteral("\"%1\" (%2 units), caret %3, anchor %4")
            .arg(shown)
            .arg(text.size())
            .arg(caret)
            .arg(anchor);
    }
};

// The two boxes, shown side by side in one window.
struct Pair {
    Pair()
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        for (QAbstractScrollArea *box :
             {static_cast<QAbstractScrollArea *>(memo), static_cast<QAbstractScrollArea *>(plain)}) {
            box->setFont(font);
            box->setFrameShape(QFrame::NoFrame);
            box->setFixedSize(kSize);
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        // The box's tab stops are eight spaces apart, as the memo it stands
        // in for has them; the reference gets the same, so that rows agree.
        plain->setTabStopDistance(8 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
        memo->move(0, 0);
        plain->move(kSize.width() + 10, 0);
        window.resize(2 * kSize.width() + 10, kSize.height());
        window.show();
        QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
        memo->setFocus();
    }

    State boxState() const
    {
        // One unit for a CR LF, as the reference has one for its break.
        const QString text = memo->Text();
        const auto toPlain
            = [&](qsizetype units) { return int(units - text.left(units).count(QStringLiteral("\r\n"))); };
        const qsizetype caret = memo->control().CaretPosition();
        const qsizetype anchor = caret == memo->SelStart() ? memo->SelStart() + memo->SelLength() : memo->SelStart();
        return {QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), toPlain(caret), toPlain(anchor)};
    }
    State qtState() const
    {
        const QTextCursor cursor = plain->textCursor();
        return {plain->toPlainText(), cursor.position(), cursor.anchor()};
    }

    // The reference takes the box's state, where a rule lets them part;
    // after a page or a row move both keep aiming Up and Down at the x from
    // before it.
    void follow(const State &box, bool keepX)
    {
        QTextCursor cursor = plain->textCursor();
        if (plain->toPlainText() != box.text) {
            cursor.select(QTextCursor::Document);
            cursor.insertText(box.text);
        }
        const int x = cursor.verticalMovementX();
        cursor.setPosition(box.anchor);
        cursor.setPosition(box.caret, QTextCursor::KeepAnchor);
        if (keepX)
            cursor.setVerticalMovementX(x);
        plain->setTextCursor(cursor);
    }

    // Both boxes lay a text out alike, so a click goes to the same x in
    // both, two pixels in from the character's left edge in the box, and to
    // the middle of the character's row, wherever each has scrolled it.
    std::optional<QPoint> boxPoint(int position)
    {
        const qsizetype units = boxUnits(position);
        const QRect character = memo->control().CharacterRect(units);
        const QPoint at(character.left() + 2, character.center().y());
        // Only on a row wholly in view, since a click on the row the bottom
        // edge cuts scrolls it into view, and where the box finds the
        // character there itself: around a tab in a right-to-left paragraph
        // its box and its place part, and a character squeezed between a
        // tab and the row's end has no width of its own (the text layout's
        // own positions put it there, in Qt's box too), so that a click on
        // it falls on the row's end, which Qt's box takes for the next row.
        const qsizetype found = memo->control().PositionAt(at);
        if (!memo->viewport()->rect().contains(character) || character.width() < 2 || found < units
            || found > units + 2)
            return std::nullopt;
        return at;
    }
    std::optional<QPoint> qtPoint(int position)
    {
        const std::optional<QPoint> box = boxPoint(position);
        if (!box)
            return std::nullopt;
        QTextCursor cursor(plain->document());
        cursor.setPosition(std::min(position, plain->document()->characterCount() - 1));
        const QPoint at(box->x(), plain->cursorRect(cursor).center().y());
        return plain->viewport()->rect().contains(at) ? std::optional(at) : std::nullopt;
    }
    // From units with one for each break to the box's CR LF text.
    qsizetype boxUnits(int position) const
    {
        const QString text = memo->Text();
        qsizetype units = 0;
        for (int seen = 0; units < text.size() && seen < position; ++seen)
            units += text.at(units) == QLatin1Char('\r') ? 2 : 1;
        return units;
    }

    StrokeTarget boxTarget()
    {
        return {memo, memo->viewport(), [this](int position) { return boxPoint(position); },
                [this] { return boxState().text; }};
    }
    StrokeTarget qtTarget()
    {
        return {plain, plain->viewport(), [this](int position) { return qtPoint(position); },
                [this] { return qtState().text; }};
    }

    static constexpr QSize kSize{300, 160};
    QWidget window;
    TMemo *memo = new TMemo(&window);
    QPlainTextEdit *plain = new QPlainTextEdit(&window);
};

// ---- Where the box differs on purpose ---------------------------------------
//
// Each rule looks at a stroke and at the two boxes after one of its events;
// when it applies, the reference takes the box's state and the run goes on.
// Line breaks are the one difference no rule needs: the box's text has
// CR LF, which the comparison reads as one break (State).

// Ctrl+K one character before a line's end has Qt's box step Right over
// that character and delete what it stepped over, and in a right-to-left
// line Right steps back: Qt deletes the character before the caret and
// keeps the one after it. The box deletes from the caret to the line's end.
bool deletesToTheLineEndInARightToLeftLine(const Stroke &stroke, const State &before)
{
    if (stroke.kind != Stroke::Kind::Key || stroke.key != Qt::Key_K || stroke.modifiers != Qt::ControlModifier)
        return false;
    const QString line = before.lineAt(before.caret);
    const QString rest = line.mid(before.caret - before.lineStart(before.caret));
    return line.isRightToLeft() && (rest.size() == 1 || (rest.size() == 2 && rest.at(0).isHighSurrogate()));
}

// A Shift+click that grows a double click's word leaves Qt's selection as
// it was wherever Qt's search for the word under the pointer gives up: at a
// word's start, since it finds no start of a word to move to there;
// anywhere in a right-to-left paragraph, since it measures the word's edges
// left to right and finds the pointer outside them; and where that word
// runs onto another row, as a run of CJK with Latin letters after it does,
// which Qt takes for one word. The box grows the selection to the word, the
// double-clicked word kept. A click on the selected word itself keeps it in
// both boxes.
bool growsWhereQtDoesNot(const Stroke &stroke, const State &before, const State &box, const State &qt)
{
    if (stroke.kind != Stroke::Kind::ShiftClick || qt != before || box.text != qt.text)
        return false;
    const std::optional<int> at = strokes::clickPosition(stroke.position, stroke.word, before.text);
    const auto [from, to] = std::minmax(before.caret, before.anchor);
    return at && (*at < from || *at >= to) && std::min(box.caret, box.anchor) <= from
           && std::max(box.caret, box.anchor) >= to;
}

// After a page or a row move whose place the reference took from the box,
// it can keep the x that Up and Down aim at only in whole pixels (its cursor's vertical
// movement x), where the box keeps a fraction: where that x falls within a
// pixel of the middle of a character, Up or Down lands a character apart.
bool aimsAtAFractionOfAPixel(const Stroke &stroke, bool afterAFollowedMove, const State &box, const State &qt)
{
    return afterAFollowedMove && stroke.kind == Stroke::Kind::Key
           && (stroke.key == Qt::Key_Up || stroke.key == Qt::Key_Down) && box.text == qt.text
           && std::abs(box.caret - qt.caret) == 1;
}

// A key ends a double click's word unit in the box, as the window's
// changes of the selection do; in Qt's box it lasts until the next click
// without Shift, so that a Shift+click after keys grows by words there, and
// by characters here. A modifier pressed on its own is no such key: it
// changes nothing in either box.
bool unitEndedByAKey(const Stroke &stroke, bool keySinceDoubleClick)
{
    return stroke.kind == Stroke::Kind::ShiftClick && keySinceDoubleClick;
}

bool isModifierAlone(const Stroke &stroke)
{
    return stroke.kind == Stroke::Kind::Key
           && (stroke.key == Qt::Key_Shift || stroke.key == Qt::Key_Control || stroke.key == Qt::Key_Alt);
}

// The box's history steps are the memo's: a run of typing ends at another
// kind of edit, where Qt's box takes back a run of typing and the deletions
// after it in one step. Where the two part, the box's undo must still put
// back a text it held before one of the strokes since, no further back than
// the newest paste or cut, which is a step of its own, and a redo the text
// that undo took away (History).
enum class HistoryKey { None, Undo, Redo };

HistoryKey historyKey(const Stroke &stroke)
{
    if (stroke.kind != Stroke::Kind::Key)
        return HistoryKey::None;
    const QKeySequence keys(QKeyCombination(stroke.modifiers, stroke.key));
    if (keys.matches(QKeySequence(QKeySequence::Undo)) == QKeySequence::ExactMatch)
        return HistoryKey::Undo;
    if (keys == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) || keys == QKeySequence(Qt::CTRL | Qt::Key_Y))
        return HistoryKey::Redo;
    return HistoryKey::None;
}

// The texts the box's undo and redo may put back, kept stroke by stroke.
struct History {
    struct Entry {
        QString text; // before a stroke that changed it
        bool alone;   // that stroke's edit is a step of its own
    };
    QList<Entry> undoable;
    QList<Entry> redoable;

    // Where an undo that gives text lands in undoable, or -1.
    qsizetype undoneTo(const QString &text) const
    {
        for (qsizetype i = undoable.size() - 1; i >= 0; --i) {
            if (undoable.at(i).text == text)
                return i;
            if (undoable.at(i).alone)
                break;
        }
        return -1;
    }
    bool putsBack(const Stroke &stroke, const State &before, const State &box) const
    {
        // Only with nothing to take back does the text stay as it was.
        if (box.text == before.text)
            return historyKey(stroke) == HistoryKey::Undo ? undoable.isEmpty() : redoable.isEmpty();
        switch (historyKey(stroke)) {
        case HistoryKey::Undo: return undoneTo(box.text) >= 0;
        case HistoryKey::Redo: return !redoable.isEmpty() && redoable.last().text == box.text;
        case HistoryKey::None: return false;
        }
        return false;
    }
    // After a stroke that took the box's text from before to after.
    void note(const Stroke &stroke, const QString &before, const QString &after)
    {
        if (before == after)
            return;
        const bool cutOrPaste
            = (stroke.key == Qt::Key_X || stroke.key == Qt::Key_V) && stroke.modifiers == Qt::ControlModifier;
        const bool shiftInsert = stroke.key == Qt::Key_Insert && stroke.modifiers == Qt::ShiftModifier;
        const bool alone
            = stroke.kind == Stroke::Kind::Paste || (stroke.kind == Stroke::Kind::Key && (cutOrPaste || shiftInsert));
        switch (historyKey(stroke)) {
        case HistoryKey::Undo:
            if (const qsizetype to = undoneTo(after); to >= 0) {
                redoable << Entry{before, undoable.at(to).alone};
                undoable.resize(to);
            }
            break;
        case HistoryKey::Redo:
            if (!redoable.isEmpty() && redoable.last().text == after)
                undoable << Entry{before, redoable.takeLast().alone};
            break;
        case HistoryKey::None:
            undoable << Entry{before, alone};
            redoable.clear();
            break;
        }
    }
};

// The visual rows of the reference's text, which both boxes cut alike:
// their heights as the box draws them, top first, and which rows a position
// may stand on (at a row cut inside a word, the end of one and the start of
// the next).
struct Rows {
    explicit Rows(QPlainTextEdit *plain)
    {
        QTextDocument *document = plain->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            document->documentLayout()->blockBoundingRect(block); // lays the block out
            const QTextLayout *layout = block.layout();
            blocks << Block{block.position(), block.length(), int(heights.size()), layout, block.text()};
            // As the box stacks its rows: without the leading that Qt's box
            // adds below each.
            for (int i = 0; i < layout->lineCount(); ++i) {
                heights << std::ceil(layout->lineAt(i).ascent() + layout->lineAt(i).descent());
                starts << block.position() + layout->lineAt(i).textStart();
            }
        }
    }
    std::pair<int, int> of(int position) const
    {
        for (const Block &block : blocks) {
            if (position >= block.start + block.length && &block != &blocks.last())
                continue;
            const int at = position - block.start;
            const int line = std::max(0, block.layout->lineForTextPosition(at).lineNumber());
            const int row = block.firstRow + line;
            const bool cut = line > 0 && block.layout->lineAt(line).textStart() == at;
            // Before the space a row was wrapped at, which in a right-to-left
            // row stands at the edge next to the following row.
            const bool beforeSpace = line + 1 < block.layout->lineCount()
                                     && block.layout->lineAt(line + 1).textStart() == at + 1
                                     && block.text.at(at).isSpace();
            return {cut ? row - 1 : row, beforeSpace ? row + 1 : row};
        }
        return {0, 0};
    }
    // The rows wholly shown in a view of the given height below its top
    // margin, from the top row down.
    int whollyShown(int topRow, qreal room) const
    {
        int rows = 0;
        for (qsizetype row = topRow; row < heights.size() && room >= heights.at(row); ++row, ++rows)
            room -= heights.at(row);
        return rows;
    }
    struct Block {
        int start, length, firstRow;
        const QTextLayout *layout;
        QString text;
    };
    QList<Block> blocks;
    QList<qreal> heights;
    QList<int> starts;
};

// Where a page must take the box's caret: as many rows as were wholly shown
// before it, or as far as there are rows; nowhere where there is none.
struct Page {
    int rows;                     // wholly shown before the page
    std::pair<int, int> caretRow; // of the caret before it
    bool lands(const Rows &all, bool down, int caret) const
    {
        const int last = int(all.heights.size()) - 1;
        const auto [low, high] = all.of(caret);
        for (int from : {caretRow.first, caretRow.second}) {
            const int to = std::clamp(down ? from + rows : from - rows, 0, last);
            if (to >= low && to <= high)
                return true;
        }
        return false;
    }
};

// Page Up and Page Down move the caret by the rows wholly shown and the
// view with it; Qt's box scrolls the view by its height, the row its
// bottom edge cuts included, and keeps the caret where it was on screen, so
// that its caret moves a row farther, or near an end of the text, where the
// view cannot scroll a whole page, less far or not at all (in a
// right-to-left paragraph, too, where it can; a page without Shift still
// ends the selection there). Where both carets go the same way from where
// they were, or Qt's stays, the box's page holds, if it went exactly as
// many rows as were wholly shown (Page).
bool pagesByWholeRows(const Stroke &stroke, const State &before, const State &box, const State &qt,
                      const std::optional<Page> &page, const std::optional<Rows> &rows)
{
    if (stroke.kind != Stroke::Kind::Key || (stroke.key != Qt::Key_PageDown && stroke.key != Qt::Key_PageUp)
        || box.text != qt.text || !page || !page->lands(*rows, stroke.key == Qt::Key_PageDown, box.caret))
        return false;
    const auto way = [&](int caret) { return (caret > before.caret) - (caret < before.caret); };
    // Shift keeps the anchor where it was; without it the selection goes.
    const bool anchors = stroke.modifiers.testFlag(Qt::ShiftModifier)
                             ? box.anchor == qt.anchor
                             : box.anchor == box.caret && qt.anchor == qt.caret;
    return (way(box.caret) == way(qt.caret) || qt.caret == before.caret) && (anchors || qt == before);
}

// In a right-to-left row wrapped at a space, that space stands at the
// row's left edge; Up or Down to that edge takes Qt's caret past the
// space, to the start of the next row, so that it shows on the row it
// came from. The box stops before the space, on the row it went to.
bool stopsBeforeTheSpaceARowWrappedAt(const Stroke &stroke, const State &box, const State &qt)
{
    if (stroke.kind != Stroke::Kind::Key || (stroke.key != Qt::Key_Up && stroke.key != Qt::Key_Down)
        || box.text != qt.text || qt.caret <= box.caret)
        return false;
    const QString skipped = box.text.mid(box.caret, qt.caret - box.caret);
    return skipped.trimmed().isEmpty() && !skipped.contains(QLatin1Char('\n')) && box.lineAt(box.caret).isRightToLeft();
}

// ---- Random strokes ---------------------------------------------------------

const QStringList kWords = {QStringLiteral("alpha"),  QStringLiteral("naïve"),  QStringLiteral("3.5 it's UPPER"),
                            QStringLiteral("日本語"), QStringLiteral("שלום"),   QStringLiteral("مرحبا"),
                            QStringLiteral("😀"),      QStringLiteral(" "),      QStringLiteral("(paren)"),
                            QStringLiteral("x"),      QStringLiteral("e\u0301")};

QStringList pastes()
{
    return {
        QStringLiteral("clip"),
        QStringLiteral("the quick brown fox jumps over the lazy dog ").repeated(6),
        QStringLiteral("שלום עולם טקסט ארוך ").repeated(8),
        QStringLiteral("abc שלום"),
        QStringLiteral("مرحبا بالعالم wrap"),
        QStringLiteral("one\ntwo words\nthree"),
        QStringLiteral("日本語のテキストを折り返す").repeated(4),
        QStringLiteral("mixed עברית and English words together ").repeated(3),
    };
}

const Strokes kKeys = [] {
    const Qt::KeyboardModifiers none, shift(Qt::ShiftModifier), ctrl(Qt::ControlModifier),
        both(Qt::ShiftModifier | Qt::ControlModifier);
    Strokes keys;
    for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End})
        for (Qt::KeyboardModifiers m : {none, shift, ctrl, both})
            keys << key(k, m);
    for (Qt::Key k : {Qt::Key_PageUp, Qt::Key_PageDown})
        keys << key(k) << key(k, shift);
    keys << key(Qt::Key_Backspace) << key(Qt::Key_Delete) << key(Qt::Key_Backspace, ctrl) << key(Qt::Key_Delete, ctrl)
         << key(Qt::Key_Return) << key(Qt::Key_Tab) << key(Qt::Key_K, ctrl) << key(Qt::Key_A, ctrl)
         << key(Qt::Key_C, ctrl) << key(Qt::Key_X, ctrl) << key(Qt::Key_V, ctrl) << key(Qt::Key_Insert, shift)
         << key(Qt::Key_Z, ctrl) << key(Qt::Key_Z, both) << key(Qt::Key_Shift, shift) << key(Qt::Key_Control, ctrl);
    return keys;
}();

// A selection is often made and acted on at once.
const Strokes kSelecting = [] {
    const Qt::KeyboardModifiers shift(Qt::ShiftModifier), both(Qt::ShiftModifier | Qt::ControlModifier);
    Strokes keys;
    for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_Up, Qt::Key_Down})
        keys << key(k, shift);
    keys << key(Qt::Key_Left, both) << key(Qt::Key_Right, both);
    return keys;
}();
const Strokes kActingOnASelection = {key(Qt::Key_Left),        key(Qt::Key_Right),  key(Qt::Key_K, Qt::ControlModifier),
                                     key(Qt::Key_Backspace),   key(Qt::Key_Delete), key(Qt::Key_X, Qt::ControlModifier),
                                     type(QStringLiteral("x"))};

Strokes randomStrokes(quint32 seed, int count)
{
    QRandomGenerator random(seed);
    const QStringList clips = pastes();
    Strokes strokes;
    for (int i = 0; i < count; ++i) {
        const int dice = random.bounded(100);
        if (dice < 20) {
            strokes << type(kWords.at(random.bounded(kWords.size())));
        } else if (dice < 28) {
            strokes << paste(clips.at(random.bounded(clips.size())));
        } else if (dice < 32) {
            // Clicks fall on letters of Latin words, where what a word is
            // is the same to both boxes; a double click is often followed
            // by a Shift+click that grows it.
            const int letter = random.bounded(8);
            const int word = random.bounded(50);
            if (random.bounded(2)) {
                strokes << doubleClick(letter, word);
                if (random.bounded(2))
                    strokes << shiftClick(random.bounded(8), random.bounded(50));
            } else {
                strokes << shiftClick(letter, word);
            }
        } else if (dice < 44) {
            strokes << kSelecting.at(random.bounded(kSelecting.size()))
                    << kActingOnASelection.at(random.bounded(kActingOnASelection.size()));
        } else if (dice < 50) {
            // From a line's end, where the anchor then stands.
            strokes << key(Qt::Key_End) << kSelecting.at(random.bounded(kSelecting.size()))
                    << kActingOnASelection.at(random.bounded(kActingOnASelection.size()));
        } else if (dice < 53) {
            // A paragraph of its own that reads from the right.
            strokes << key(Qt::Key_Return) << paste(random.bounded(2) ? clips.at(2) : clips.at(4));
        } else {
            strokes << kKeys.at(random.bounded(kKeys.size()));
        }
    }
    return strokes;
}

// ---- Running a sequence -----------------------------------------------------

struct Difference {
    int stroke = -1; // the stroke after one of whose events the boxes differ
    State box;
    State qt;
};

// How often each rule let the boxes part, over the sequences run first
// (not those tried while shrinking one).
QMap<QString, int> gFired;
bool gCounting = false;

std::optional<Difference> run(const Strokes &strokes)
{
    Pair pair;
    const StrokeTarget box = pair.boxTarget();
    const StrokeTarget qt = pair.qtTarget();
    bool keySinceDoubleClick = false;
    bool afterAFollowedMove = false;
    History history;
    for (int i = 0; i < strokes.size(); ++i) {
        const Stroke &stroke = strokes.at(i);
        const State before = pair.boxState();
        const bool paging
            = stroke.kind == Stroke::Kind::Key && (stroke.key == Qt::Key_PageUp || stroke.key == Qt::Key_PageDown);
        const bool vertical
            = paging || (stroke.kind == Stroke::Kind::Key && (stroke.key == Qt::Key_Up || stroke.key == Qt::Key_Down));
        if (!vertical)
            afterAFollowedMove = false;
        // The reference holds the box's text here, laid out alike.
        std::optional<Rows> rows;
        std::optional<Page> page;
        if (paging) {
            rows.emplace(pair.plain);
            // The top row is the first at the top margin, wherever it starts.
            int top = 0;
            while (top + 1 < rows->starts.size()
                   && pair.memo->control().CharacterRect(pair.boxUnits(rows->starts.at(top))).top() < TView::kMargin)
                ++top;
            page = Page{rows->whollyShown(top, Pair::kSize.height() - 2 * TView::kMargin), rows->of(before.caret)};
        }
        const bool unitEnded = unitEndedByAKey(stroke, keySinceDoubleClick);
        if (stroke.kind != Stroke::Kind::DoubleClick && stroke.kind != Stroke::Kind::ShiftClick
            && !isModifierAlone(stroke))
            keySinceDoubleClick = true;
        for (const StrokeEvent &event : strokes::eventsOf(stroke)) {
            // A click goes to both boxes or to neither.
            if (!strokes::reaches(event, box) || !strokes::reaches(event, qt))
                continue;
            // Only a double click that lands starts a word unit.
            if (event.kind == StrokeEvent::Kind::DoubleClick)
                keySinceDoubleClick = false;
            strokes::deliver(event, box);
            strokes::deliver(event, qt);
            const State b = pair.boxState();
            const State q = pair.qtState();
            if (b == q)
                continue;
            const bool paged = pagesByWholeRows(stroke, before, b, q, page, rows);
            const bool space = stopsBeforeTheSpaceARowWrappedAt(stroke, b, q);
            const bool fraction = aimsAtAFractionOfAPixel(stroke, afterAFollowedMove, b, q);
            afterAFollowedMove = afterAFollowedMove || paged || space;
            const std::pair<const char *, bool> rules[] = {
                {"pagesByWholeRows", paged},
                {"stopsBeforeTheSpaceARowWrappedAt", space},
                {"aimsAtAFractionOfAPixel", fraction},
                {"unitEndedByAKey", unitEnded},
                {"undoStepsDiffer", historyKey(stroke) != HistoryKey::None && history.putsBack(stroke, before, b)},
                {"deletesToTheLineEndInARightToLeftLine", deletesToTheLineEndInARightToLeftLine(stroke, before)},
                {"growsWhereQtDoesNot", growsWhereQtDoesNot(stroke, before, b, q)},
            };
            const auto fired = std::find_if(std::begin(rules), std::end(rules), [](const auto &r) { return r.second; });
            if (fired != std::end(rules)) {
                if (gCounting)
                    ++gFired[QString::fromLatin1(fired->first)];
                pair.follow(b, paged || space || fraction);
                continue;
            }
            return Difference{i, b, q};
        }
        history.note(stroke, before.text, pair.boxState().text);
        // The user pauses after a double click, so that a later click is
        // not a third one.
        if (stroke.kind == Stroke::Kind::DoubleClick)
            QTest::qWait(2 * QApplication::doubleClickInterval());
    }
    return std::nullopt;
}

// The shortest sequence found that still differs: chunks of strokes are
// left out, halving their size, as long as the difference stays.
Strokes shrink(Strokes strokes)
{
    for (qsizetype chunk = strokes.size() / 2; chunk >= 1; chunk /= 2) {
        for (qsizetype at = 0; at + chunk <= strokes.size();) {
            Strokes shorter = strokes;
            shorter.remove(at, chunk);
            if (run(shorter))
                strokes = shorter;
            else
                at += chunk;
        }
    }
    return strokes;
}

QString report(const Strokes &strokes)
{
    const Strokes shortest = shrink(strokes);
    const std::optional<Difference> difference = run(shortest);
    if (!difference)
        return QStringLiteral("the difference went away on a second run of %1").arg(describe(strokes));
    return QStringLiteral("after %1:\n   box: %2\n   Qt:  %3")
        .arg(describe(shortest.mid(0, difference->stroke + 1)), difference->box.describe(), difference->qt.describe());
}

int fromEnvironment(const char *name, int otherwise)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : otherwise;
}

} // namespace

class TestAgreement : public QObject
{
    Q_OBJECT

private slots:
    // Sequences on which the box once parted from Qt's: both boxes must end
    // with the caret and the selection written here.
    void bothBoxesEndAlike_data()
    {
        QTest::addColumn<Strokes>("strokes");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("anchor");
        const Qt::KeyboardModifiers shift(Qt::ShiftModifier), ctrl(Qt::ControlModifier);
        const QString hebrew = QStringLiteral("שלום עולם טקסט");
        QTest::newRow("Up on the first row stays")
            << Strokes{paste(QStringLiteral("clip")), key(Qt::Key_Insert, shift), key(Qt::Key_Up)} << 8 << 8;
        QTest::newRow("Up three times on the first row")
            << Strokes{type(QStringLiteral("3.5 it's UPPER")), type(QStringLiteral("naïve")), key(Qt::Key_Up),
                       key(Qt::Key_Up), key(Qt::Key_Up)}
            << 19 << 19;
        QTest::newRow("Up after a copy") << Strokes{type(QStringLiteral("bar baz (paren)")), key(Qt::Key_Tab),
                                                    key(Qt::Key_Left), key(Qt::Key_C, ctrl), key(Qt::Key_Up)}
                                         << 15 << 15;
        QTest::newRow("Down on the last row stays")
            << Strokes{type(QStringLiteral("ab")), key(Qt::Key_Home), key(Qt::Key_Down)} << 0 << 0;
        QTest::newRow("Up on the first row keeps the selection")
            << Strokes{type(QStringLiteral("abcd")), key(Qt::Key_Left, shift), key(Qt::Key_Up)} << 3 << 4;
        QTest::newRow("Shift+Up on the first row selects to the start")
            << Strokes{type(QStringLiteral("abcd")), key(Qt::Key_Left, shift), key(Qt::Key_Up, shift)} << 0 << 4;
        QTest::newRow("Shift+Down on the last row selects to the end")
            << Strokes{type(QStringLiteral("abcd")), key(Qt::Key_Home), key(Qt::Key_Down, shift)} << 4 << 0;
        QTest::newRow("Ctrl+Right in right-to-left text moves right")
            << Strokes{paste(hebrew), key(Qt::Key_Right, ctrl)} << 10 << 10;
        QTest::newRow("Ctrl+Left in right-to-left text moves left")
            << Strokes{paste(hebrew), key(Qt::Key_Home), key(Qt::Key_Left, ctrl)} << 5 << 5;
        QTest::newRow("Up in a wrapped right-to-left paragraph")
            << Strokes{paste(QStringLiteral("שלום עולם טקסט ארוך ").repeated(40)), key(Qt::Key_Right),
                       key(Qt::Key_Right), key(Qt::Key_Right), key(Qt::Key_Up)}
            << 757 << 757;
        QTest::newRow("Shift+click after a double-click grows by words")
            << Strokes{type(QStringLiteral("alpha beta gamma delta epsilon zeta")), doubleClick(13), shiftClick(26)}
            << 30 << 11;
        QTest::newRow("Shift+click before a double-clicked word")
            << Strokes{type(QStringLiteral("alpha beta gamma delta epsilon zeta")), doubleClick(13), shiftClick(8)}
            << 10 << 16;
        QTest::newRow("Shift+click near a word's start takes it whole")
            << Strokes{type(QStringLiteral("alpha beta gamma delta epsilon zeta")), doubleClick(13), shiftClick(7)} << 6
            << 16;
        QTest::newRow("Page Down with less than a page below goes to the last row")
            << Strokes{type(QStringLiteral("ab")), key(Qt::Key_Return), type(QStringLiteral("cd")),
                       key(Qt::Key_Home, ctrl), key(Qt::Key_PageDown)}
            << 3 << 3;
        QTest::newRow("Page Down on the last row stays") << Strokes{type(QStringLiteral("hello world here")),
                                                                    key(Qt::Key_Return),
                                                                    type(QStringLiteral("third line end")),
                                                                    key(Qt::Key_Home),
                                                                    key(Qt::Key_PageDown),
                                                                    key(Qt::Key_Up)}
                                                         << 0 << 0;
        // Ctrl+K is the X11 desktop's binding; elsewhere it does nothing.
        const bool ctrlK
            = QKeySequence::keyBindings(QKeySequence::DeleteEndOfLine).contains(QKeySequence(Qt::CTRL | Qt::Key_K));
        QTest::newRow("Ctrl+K with the anchor at the line's end")
            << Strokes{type(QStringLiteral("ab")), key(Qt::Key_Home, shift), key(Qt::Key_K, ctrl)} << (ctrlK ? 2 : 0)
            << 2;
        QTest::newRow("Left ends a right-to-left selection on its left")
            << Strokes{paste(hebrew), key(Qt::Key_Home, shift), key(Qt::Key_Left)} << 14 << 14;
        QTest::newRow("Right ends a right-to-left selection on its right")
            << Strokes{paste(hebrew), key(Qt::Key_Home, shift), key(Qt::Key_Right)} << 0 << 0;
        // The side a key ends a selection on is read from the caret's line,
        // not from the anchor's.
        const Strokes upFromHebrew{type(QStringLiteral("abc")), key(Qt::Key_Return), paste(QStringLiteral("שלום")),
                                   key(Qt::Key_Up, shift)};
        QTest::newRow("Left ends a selection from a right-to-left line on the caret's side")
            << (Strokes(upFromHebrew) << key(Qt::Key_Left)) << 0 << 0;
        QTest::newRow("Right ends a selection from a right-to-left line on the caret's side")
            << (Strokes(upFromHebrew) << key(Qt::Key_Right)) << 8 << 8;
        Strokes rights{type(QStringLiteral("abc שלום")), key(Qt::Key_Home)};
        for (int i = 0; i < 14; ++i)
            rights << key(Qt::Key_Right);
        // As the paragraph reads, across the run of the other direction.
        QTest::newRow("Right comes to rest at a mixed line's end") << rights << 8 << 8;
    }
    void bothBoxesEndAlike()
    {
        QFETCH(Strokes, strokes);
        QFETCH(int, caret);
        QFETCH(int, anchor);
        Pair pair;
        // In step, since a click finds its place in the box.
        for (const Stroke &stroke : strokes) {
            for (const StrokeEvent &event : strokes::eventsOf(stroke)) {
                strokes::deliver(event, pair.boxTarget());
                strokes::deliver(event, pair.qtTarget());
            }
        }
        QCOMPARE(pair.qtState().caret, caret);
        QCOMPARE(pair.qtState().anchor, anchor);
        QCOMPARE(pair.boxState().caret, caret);
        QCOMPARE(pair.boxState().anchor, anchor);
    }

    void theBoxDoesWhatQtsBoxDoes_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
            QTest::addRow("seed %u", seed) << seed;
        const int more = fromEnvironment("QUENLOW_AGREEMENT_SEEDS", 0);
        for (int i = 0; i < more; ++i)
            QTest::addRow("seed %d", 1000 + i) << quint32(1000 + i);
    }
    void theBoxDoesWhatQtsBoxDoes()
    {
        QFETCH(quint32, seed);
        const Strokes strokes = randomStrokes(seed, fromEnvironment("QUENLOW_AGREEMENT_STROKES", 60));
        gCounting = true;
        const std::optional<Difference> difference = run(strokes);
        gCounting = false;
        if (difference)
            QFAIL(qPrintable(report(strokes)));
    }

    // How often each rule let the boxes part, for the notes on the long run.
    void cleanupTestCase()
    {
        for (auto rule = gFired.cbegin(); rule != gFired.cend(); ++rule)
            qInfo("%s fired %d times", qPrintable(rule.key()), rule.value());
    }
};

QTEST_MAIN(TestAgreement)
#include "tst_agreement.moc"
