/*
 * Turns a byte position into another one the caret may take, each method starting afresh from the
 * store and the wrap. The store answers for bytes and logical lines; for stops inside a line, a
 * position is mapped to its segment and an index in that segment's layout, Qt's layout moves the
 * index, and the wrap maps it back to bytes. The stepping methods look at a single byte to spot a
 * line break and then jump two, so they need positions that are already rounded and breaks stored
 * as CR LF.
 */
#include "Navigation.h"

#include "TextCodec.h"
#include "TextStore.h"

#include <algorithm>
#include <cstdlib>

std::size_t TNavigation::roundDown(std::size_t position) const
{
    position = std::min(position, FStore.size());
    // The end of the text is a stop too but has no byte to read, so each test checks the size
    // first.
    while (position > 0 && position < FStore.size() && textcodec::isContinuationByte(FStore.at(position)))
        --position;
    // In "a\r\nb", position 2 lies between CR and LF: it goes down to 1 here, and up to 3 in
    // roundUp.
    if (position > 0 && position < FStore.size() && FStore.at(position) == '\n' && FStore.at(position - 1) == '\r')
        --position;
    return position;
}

std::size_t TNavigation::roundUp(std::size_t position) const
{
    position = std::min(position, FStore.size());
    while (position < FStore.size() && textcodec::isContinuationByte(FStore.at(position)))
        ++position;
    if (position > 0 && position < FStore.size() && FStore.at(position) == '\n' && FStore.at(position - 1) == '\r')
        ++position;
    return position;
}

// The next and previous places the caret may stop at, by grapheme cluster
// (SkipCharacters) or by word, as Qt's layout of the segment knows them; a
// line break is stepped over whole.
std::size_t TNavigation::nextStop(std::size_t position, QTextLayout::CursorMode mode) const
{
    if (position >= FStore.size())
        return FStore.size();
    if (FStore.at(position) == '\r')
        return position + 2;
    TWrap::Segment segment = FWrap.segmentAt(position);
    std::size_t to
        = FWrap.positionOf(segment, FWrap.layout(segment).nextCursorPosition(FWrap.indexOf(segment, position), mode));
    // A word cut by a segment's end goes on in the next segment.
    while (mode == QTextLayout::SkipWords && to == segment.end && !segment.endsLine && cutsWord(to)) {
        // Index 0 resumes at the cut: with "hel" ending one segment and "lo x" starting the next,
        // the stop moves from after "hel" to before "x".
        FWrap.nextSegment(segment);
        to = FWrap.positionOf(segment, FWrap.layout(segment).nextCursorPosition(0, mode));
    }
    return to;
}

std::size_t TNavigation::previousStop(std::size_t position, QTextLayout::CursorMode mode) const
{
    if (position == 0)
        return 0;
    if (FStore.at(position - 1) == '\n')
        return position - 2;
    TWrap::Segment segment = FWrap.segmentAt(position);
    // A position where segments meet is found in the segment it starts, where nothing lies before
    // it. In the previous segment it is the end, so the step back has text to cross.
    if (position == segment.start)
        FWrap.previousSegment(segment);
    std::size_t to = FWrap.positionOf(
        segment, FWrap.layout(segment).previousCursorPosition(FWrap.indexOf(segment, position), mode));
    // No test for a line's start is needed: cutsWord counts CR and LF as spaces and refuses
    // position 0, so the walk back stays inside the line.
    while (mode == QTextLayout::SkipWords && to == segment.start && cutsWord(to)) {
        FWrap.previousSegment(segment);
        QTextLayout &layout = FWrap.layout(segment);
        to = FWrap.positionOf(segment, layout.previousCursorPosition(int(layout.text().size()), mode));
    }
    return to;
}

bool TNavigation::cutsWord(std::size_t position) const
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    return position > 0 && position < FStore.size() && !isSpace(FStore.at(position - 1))
           && !isSpace(FStore.at(position));
}

std::size_t TNavigation::sideStop(std::size_t position, bool left, QTextLayout::CursorMode mode) const
{
    return left == rightToLeft(position) ? nextStop(position, mode) : previousStop(position, mode);
}

bool TNavigation::rightToLeft(std::size_t position) const
{
    return FWrap.layout(FWrap.segmentAt(position)).textOption().textDirection() == Qt::RightToLeft;
}

// Uses the same comparison as sideStop. With anchor 2 and caret 7, Left gives 2 in a left-to-right
// paragraph and 7 in a right-to-left one.
std::size_t TNavigation::selectionSide(std::size_t anchor, std::size_t caret, bool left) const
{
    return left == rightToLeft(caret) ? std::max(anchor, caret) : std::min(anchor, caret);
}

// Steps by code point, not by grapheme cluster as previousStop does: after "e" and a combining
// accent of two bytes, 3 goes to 1, not to 0.
std::size_t TNavigation::previousCharacter(std::size_t position) const
{
    if (position == 0)
        return 0;
    if (FStore.at(position - 1) == '\n')
        return position - 2;
    --position;
    while (position > 0 && textcodec::isContinuationByte(FStore.at(position)))
        --position;
    return position;
}

namespace {

// The characters Qt's text layout counts as ending a word besides spaces.
bool isWordSeparator(QChar c)
{
    // The range test must come before the narrowing to char, which would turn U+012E into a full
    // stop. An underscore is not listed, so it counts as part of a word.
    return c.unicode() < 0x80 && QByteArrayView(".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\").contains(char(c.unicode()));
}

} // namespace

std::pair<std::size_t, std::size_t> TNavigation::wordAt(std::size_t position) const
{
    const std::size_t lineStart = FStore.lineStart(FStore.lineOf(position));
    const std::size_t lineEnd = FStore.lineEnd(FStore.lineOf(position));
    std::size_t start = position;
    if (position == lineEnd && position > lineStart) {
        // At the line's end after a space or a separator there is no word.
        const TWrap::Segment segment = FWrap.segmentAt(previousCharacter(position));
        const QString text = FWrap.layout(segment).text();
        const int index = FWrap.indexOf(segment, previousCharacter(position));
        const QChar before = text.at(index);
        if (!before.isSpace() && !isWordSeparator(before))
            start = previousStop(position, QTextLayout::SkipWords);
    } else if (position > lineStart) {
        // One character on, then a word back, keeps a position at a word's start on that word: in
        // "foo bar", 4 goes to 5 and back to 4, while a word back straight from 4 would give 0.
        start = previousStop(nextStop(position, QTextLayout::SkipCharacters), QTextLayout::SkipWords);
    }
    return {start, endOfWord(start)};
}

// The first character settles which kind of run is followed, and that choice holds across
// segments. In "a->b", starting at 1 gives 3; starting on a space gives the same position back, an
// empty word.
std::size_t TNavigation::endOfWord(std::size_t position) const
{
    TWrap::Segment segment = FWrap.segmentAt(position);
    int index = FWrap.indexOf(segment, position);
    std::optional<bool> separators;
    while (true) {
        const QString text = FWrap.layout(segment).text();
        for (; index < text.size(); ++index) {
            const QChar c = text.at(index);
            const bool separator = isWordSeparator(c);
            if (!separators)
                separators = separator;
            if (*separators != separator || (!separator && c.isSpace()))
                return FWrap.positionOf(segment, index);
        }
        // A run ends with its line at the latest, so a word never takes in a line break.
        if (segment.endsLine || !FWrap.nextSegment(segment))
            return segment.end;
        index = 0;
    }
}

std::pair<std::size_t, std::size_t> TNavigation::lineWithBreakAt(std::size_t position) const
{
    const std::size_t line = FStore.lineOf(position);
    // Only the last line ends at the text's size, with no break to add: "ab\r\ncd" gives 0 to 4,
    // then 4 to 6.
    const std::size_t end = FStore.lineEnd(line);
    return {FStore.lineStart(line), end < FStore.size() ? end + 2 : end};
}

qreal TNavigation::xOf(std::size_t position) const
{
    const TWrap::Row row = FWrap.rowAt(position);
    return FWrap.textLine(row).cursorToX(FWrap.indexOf(row.segment, position));
}

std::size_t TNavigation::positionInRow(const TWrap::Row &row, qreal x) const
{
    const QTextLine textLine = FWrap.textLine(row);
    const std::size_t position = FWrap.positionOf(row.segment, textLine.xToCursor(x));
    // A row wrapped inside the text ends where the next one starts; the
    // caret stays on this one.
    return std::min(position, FWrap.rowEnd(row));
}

// Failing on the first step gives nothing, but failing later settles for the last row reached, so
// a page down near the end still moves. With rows at 0 the answer is in position's own row.
std::optional<std::size_t> TNavigation::rowsAway(std::size_t position, int rows, qreal x) const
{
    TWrap::Row row = FWrap.rowAt(position);
    for (int i = 0; i < std::abs(rows); ++i) {
        if (!(rows > 0 ? FWrap.nextRow(row) : FWrap.previousRow(row))) {
            if (i == 0)
                return std::nullopt;
            break;
        }
    }
    return positionInRow(row, x);
}

// The caller keeps goalX between calls and must make it negative again to aim from a new place. It
// is set even when there is no row that way.
std::optional<std::size_t> TNavigation::verticalStop(std::size_t position, int rows, qreal &goalX) const
{
    if (goalX < 0)
        goalX = xOf(position);
    return rowsAway(position, rows, goalX);
}
