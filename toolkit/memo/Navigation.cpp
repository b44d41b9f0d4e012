#include "Navigation.h"

#include "TextCodec.h"
#include "TextStore.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdlib>

std::size_t TNavigation::roundDown(std::size_t position) const
{
    position = std::min(position, FStore.size());
    while (position > 0 && position < FStore.size() && textcodec::isContinuationByte(FStore.at(position)))
        --position;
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
    std::size_t to =
        FWrap.positionOf(segment, FWrap.layout(segment).nextCursorPosition(FWrap.indexOf(segment, position), mode));
    // A word cut by a segment's end goes on in the next segment.
    while (mode == QTextLayout::SkipWords && to == segment.end && !segment.endsLine && cutsWord(to)) {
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
    if (position == segment.start)
        FWrap.previousSegment(segment);
    std::size_t to =
        FWrap.positionOf(segment, FWrap.layout(segment).previousCursorPosition(FWrap.indexOf(segment, position), mode));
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

std::size_t TNavigation::visualStop(std::size_t position, bool left) const
{
    const TWrap::Segment segment = FWrap.segmentAt(position);
    QTextLayout &layout = FWrap.layout(segment);
    const int index = FWrap.indexOf(segment, position);
    const int to = left ? layout.leftCursorPosition(index) : layout.rightCursorPosition(index);
    if (to != index)
        return FWrap.positionOf(segment, to);
    // At the segment's edge on screen: on into the next or previous one in
    // the order the paragraph is read.
    const bool rightToLeft = layout.textOption().textDirection() == Qt::RightToLeft;
    return left == rightToLeft ? nextStop(position, QTextLayout::SkipCharacters)
                               : previousStop(position, QTextLayout::SkipCharacters);
}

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

std::pair<std::size_t, std::size_t> TNavigation::wordAt(std::size_t position) const
{
    const auto inSegment = [this](const TWrap::Segment &segment, std::size_t at) {
        const QString text = FWrap.layout(segment).text();
        const int index = FWrap.indexOf(segment, at);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
        finder.setPosition(index);
        qsizetype start = index;
        if (!(finder.isAtBoundary() && finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem)))
            start = qMax(qsizetype(0), finder.toPreviousBoundary());
        finder.setPosition(start);
        qsizetype end = finder.toNextBoundary();
        if (end < 0)
            end = text.size();
        return std::pair{FWrap.positionOf(segment, int(start)), FWrap.positionOf(segment, int(end))};
    };
    const TWrap::Segment segment = FWrap.segmentAt(position);
    auto [start, end] = inSegment(segment, position);
    // A word cut by segments is taken whole.
    for (TWrap::Segment before = segment; start == before.start && cutsWord(start);) {
        FWrap.previousSegment(before);
        start = inSegment(before, previousCharacter(start)).first;
    }
    for (TWrap::Segment after = segment; end == after.end && !after.endsLine && cutsWord(end);) {
        FWrap.nextSegment(after);
        end = inSegment(after, end).second;
    }
    return {start, end};
}

std::pair<std::size_t, std::size_t> TNavigation::lineWithBreakAt(std::size_t position) const
{
    const std::size_t line = FStore.lineOf(position);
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

std::size_t TNavigation::rowsAway(std::size_t position, int rows, qreal x) const
{
    TWrap::Row row = FWrap.rowAt(position);
    for (int i = 0; i < std::abs(rows); ++i) {
        if (!(rows > 0 ? FWrap.nextRow(row) : FWrap.previousRow(row)))
            return i == 0 ? (rows > 0 ? FStore.size() : 0) : positionInRow(row, x);
    }
    return positionInRow(row, x);
}
