#include "Wrap.h"

#include "TextCodec.h"
#include "TextStore.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {
// A layout keeps its shaped glyphs, some tens of bytes a character: the
// cache holds a few screens' worth, not every place the view has been.
constexpr std::size_t kMaxCachedLayouts = 2048;
constexpr qsizetype kMaxCachedUnits = 16 * 1024;
constexpr int kTabStopSpaces = 8;
} // namespace

void TWrap::setFont(const QFont &font)
{
    FFont = font;
    FTabStop = QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * kTabStopSpaces;
    clear();
}

void TWrap::setWidth(qreal width)
{
    width = std::max<qreal>(width, 1);
    if (width != FWidth) {
        FWidth = width;
        clear();
    }
}

void TWrap::setPreedit(std::size_t position, const QString &text, const QList<QTextLayout::FormatRange> &formats)
{
    if (text == FPreedit && (text.isEmpty() || (position == FPreeditAt && formats == FPreeditFormats)))
        return;
    FPreeditAt = position;
    FPreedit = text;
    FPreeditFormats = formats;
    clear();
}

void TWrap::textChanged(std::size_t from, std::size_t removed, std::size_t inserted)
{
    // The touched lines, in the new text: from the start of the line the
    // change begins in to the end of the line it ends in. Later lines are
    // the same text as before, so their segments and layouts are too.
    const std::size_t first = FStore.lineStart(FStore.lineOf(from));
    const std::size_t lastEnd = FStore.lineEnd(FStore.lineOf(from + inserted));
    const std::size_t oldLastEnd = lastEnd - inserted + removed;
    std::unordered_map<std::size_t, std::unique_ptr<QTextLayout>> kept;
    kept.reserve(FLayouts.size());
    for (auto &[start, layout] : FLayouts) {
        if (start < first)
            kept.emplace(start, std::move(layout));
        else if (start > oldLastEnd)
            kept.emplace(start - removed + inserted, std::move(layout));
    }
    FLayouts = std::move(kept);
}

void TWrap::trim()
{
    qsizetype units = 0;
    for (const auto &[start, layout] : FLayouts)
        units += layout->text().size();
    if (FLayouts.size() > kMaxCachedLayouts || units > kMaxCachedUnits)
        FLayouts.clear();
}

std::size_t TWrap::boundary(std::size_t lineStart, std::size_t lineEnd, std::size_t n) const
{
    std::size_t at = lineStart + n * kSegment;
    if (at >= lineEnd)
        return lineEnd;
    // After a space when there is one close by: the break then looks like a
    // wrap at a word.
    const std::size_t lookEnd = std::min(lineEnd, at + kLookahead);
    for (std::size_t p = at; p < lookEnd; ++p)
        if (FStore.at(p) == ' ' || FStore.at(p) == '\t')
            return p + 1;
    // Otherwise at the first grapheme cluster boundary from here, found in
    // a window around it: clusters are short.
    while (at < lineEnd && textcodec::isContinuationByte(FStore.at(at)))
        ++at;
    std::size_t from = at >= lineStart + 64 ? at - 64 : lineStart;
    while (from > lineStart && textcodec::isContinuationByte(FStore.at(from)))
        --from;
    const std::size_t to = std::min(lineEnd, at + 64);
    const QString window = FStore.text(from, to);
    const auto before = int(textcodec::utf16Length(FStore.bytes(from, at)));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
    finder.setPosition(before);
    if (!finder.isAtBoundary()) {
        const qsizetype next = finder.toNextBoundary();
        if (next > 0 && next < window.size())
            return from + std::size_t(window.left(next).toUtf8().size());
    }
    return at;
}

TWrap::Segment TWrap::segmentAt(std::size_t position) const
{
    position = std::min(position, FStore.size());
    const std::size_t line = FStore.lineOf(position);
    const std::size_t lineStart = FStore.lineStart(line);
    const std::size_t lineEnd = FStore.lineEnd(line);
    position = std::min(position, lineEnd);
    if (lineEnd - lineStart <= kSegment)
        return {lineStart, lineEnd, true};
    std::size_t n = (position - lineStart) / kSegment;
    std::size_t start = n > 0 ? boundary(lineStart, lineEnd, n) : lineStart;
    while (n > 0 && (start >= lineEnd || start > position)) {
        --n;
        start = n > 0 ? boundary(lineStart, lineEnd, n) : lineStart;
    }
    const std::size_t end = boundary(lineStart, lineEnd, n + 1);
    if (position == lineEnd && end == lineEnd)
        return {start, lineEnd, true};
    return {start, end, end == lineEnd};
}

bool TWrap::nextSegment(Segment &segment) const
{
    if (!segment.endsLine) {
        segment = segmentAt(segment.end);
        return true;
    }
    if (segment.end >= FStore.size())
        return false;
    segment = segmentAt(segment.end + 2); // past the CR LF
    return true;
}

bool TWrap::previousSegment(Segment &segment) const
{
    if (segment.start == 0)
        return false;
    const bool startsLine = FStore.at(segment.start - 1) == '\n';
    std::size_t before = segment.start - (startsLine ? 2 : 1);
    while (!startsLine && before > 0 && textcodec::isContinuationByte(FStore.at(before)))
        --before;
    segment = segmentAt(before);
    return true;
}

QString TWrap::displayText(QString text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t')
            c = QChar(char16_t(0x2400 + u));
        else if (u == 0x7F)
            c = QChar(char16_t(0x2421));
    }
    return text;
}

QTextLayout &TWrap::layout(const Segment &segment)
{
    std::unique_ptr<QTextLayout> &slot = FLayouts[segment.start];
    if (slot)
        return *slot;
    slot = std::make_unique<QTextLayout>(displayText(FStore.text(segment.start, segment.end)), FFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A paragraph takes the direction of its first strong character, and a
    // right-to-left one starts at the right, in every segment of its line.
    const std::size_t lineStart = FStore.lineStart(FStore.lineOf(segment.start));
    const bool rightToLeft =
        lineStart == segment.start ? slot->text().isRightToLeft()
                                   : FStore.text(lineStart, boundary(lineStart, FStore.lineEnd(FStore.lineOf(lineStart)), 1))
                                         .isRightToLeft();
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(rightToLeft ? Qt::AlignRight | Qt::AlignAbsolute : Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTabStopDistance(FTabStop);
    slot->setTextOption(option);
    slot->setCacheEnabled(true);
    if (!FPreedit.isEmpty() && FPreeditAt >= segment.start && FPreeditAt <= segment.end) {
        const int at = indexOf(segment, FPreeditAt);
        slot->setPreeditArea(at, FPreedit);
        // The layout's formats count in its text with the preedit inside.
        QList<QTextLayout::FormatRange> formats = FPreeditFormats;
        for (QTextLayout::FormatRange &range : formats)
            range.start += at;
        slot->setFormats(formats);
    }
    slot->beginLayout();
    qreal y = 0;
    for (QTextLine line = slot->createLine(); line.isValid(); line = slot->createLine()) {
        line.setLineWidth(FWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    slot->endLayout();
    return *slot;
}

int TWrap::indexOf(const Segment &segment, std::size_t position) const
{
    std::size_t units = 0;
    FStore.forEachPiece(segment.start, std::max(segment.start, std::min(position, segment.end)),
                        [&](const char *p, std::size_t n) { units += textcodec::utf16Length({p, n}); });
    return int(units);
}

std::size_t TWrap::positionOf(const Segment &segment, int index) const
{
    return textcodec::skipUnits([this](std::size_t i) { return FStore.at(i); }, segment.start, segment.end,
                                std::size_t(std::max(0, index)));
}

TWrap::Line TWrap::lineAt(std::size_t position)
{
    const Segment segment = segmentAt(position);
    QTextLayout &l = layout(segment);
    const int index = indexOf(segment, position);
    for (int i = 0; i < l.lineCount(); ++i) {
        const QTextLine line = l.lineAt(i);
        if (index < line.textStart() + line.textLength())
            return {segment, i};
    }
    return {segment, std::max(0, l.lineCount() - 1)};
}

bool TWrap::nextLine(Line &line)
{
    if (line.index + 1 < layout(line.segment).lineCount()) {
        ++line.index;
        return true;
    }
    Segment segment = line.segment;
    if (!nextSegment(segment))
        return false;
    line = {segment, 0};
    return true;
}

bool TWrap::previousLine(Line &line)
{
    if (line.index > 0) {
        --line.index;
        return true;
    }
    Segment segment = line.segment;
    if (!previousSegment(segment))
        return false;
    line = {segment, std::max(0, layout(segment).lineCount() - 1)};
    return true;
}

std::size_t TWrap::lineStart(const Line &line)
{
    return positionOf(line.segment, textLine(line).textStart());
}

std::size_t TWrap::lineEnd(const Line &line)
{
    QTextLayout &l = layout(line.segment);
    const QTextLine textLine = l.lineAt(line.index);
    int end = textLine.textStart() + textLine.textLength();
    const bool lastOfLine = line.segment.endsLine && line.index == l.lineCount() - 1;
    if (!lastOfLine && end > textLine.textStart() && l.text().at(end - 1).isSpace())
        --end;
    return positionOf(line.segment, end);
}
