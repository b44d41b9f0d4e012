#include "Wrap.h"

#include "TextCodec.h"
#include "TextStore.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>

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

qreal TWrap::rowSpacing() const
{
    QTextLayout layout(QStringLiteral("x"), FFont);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1000);
    const qreal height = line.height();
    layout.endLayout();
    return height;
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
    // The preedit is shown in its segment only; the paragraph's rows stay.
    FLayouts.clear();
}

void TWrap::textChanged(std::size_t from, std::size_t removed, std::size_t inserted)
{
    // The touched lines, in the new text: from the start of the line the
    // change begins in to the end of the line it ends in. Later lines are
    // the same text as before, so their segments and layouts are too.
    const std::size_t first = FStore.lineStart(FStore.lineOf(from));
    const std::size_t lastEnd = FStore.lineEnd(FStore.lineOf(from + inserted));
    const std::size_t oldLastEnd = lastEnd - inserted + removed;
    std::unordered_map<std::size_t, Cached> kept;
    kept.reserve(FLayouts.size());
    for (auto &[start, cached] : FLayouts) {
        if (start < first)
            kept.emplace(start, std::move(cached));
        else if (start > oldLastEnd)
            kept.emplace(start - removed + inserted, Cached{cached.end - removed + inserted, std::move(cached.layout)});
    }
    FLayouts = std::move(kept);
    repairIndex(first, oldLastEnd, from, removed, inserted);
}

void TWrap::repairIndex(std::size_t first, std::size_t oldLastEnd, std::size_t from, std::size_t removed,
                        std::size_t inserted)
{
    std::optional<Paragraph> edited;
    for (auto it = FParagraphs.lower_bound(first); it != FParagraphs.end() && it->first <= oldLastEnd;) {
        if (it->first == first && first + it->second.length == oldLastEnd)
            edited = std::move(it->second);
        it = FParagraphs.erase(it);
    }
    // Later paragraphs only move.
    std::map<std::size_t, Paragraph> moved;
    for (auto it = FParagraphs.upper_bound(oldLastEnd); it != FParagraphs.end();)
        moved.insert(moved.end(), {it->first - removed + inserted, std::move(FParagraphs.extract(it++).mapped())});
    FParagraphs.merge(moved);

    // An edit inside one paragraph keeps the rows before it; the row just
    // before the edited one may now take the edited one's first word.
    const std::size_t length = FStore.lineEnd(FStore.lineOf(first)) - first;
    if (!edited || first + length != oldLastEnd - removed + inserted || length <= kSegment)
        return;
    Paragraph &p = *edited;
    // An edit that changes the paragraph's direction moves every row.
    if (from - first < kSegment
        && FStore.text(first, boundary(first, first + length, 1)).isRightToLeft() != p.rightToLeft)
        return;
    const std::size_t offset = from - first;
    // Row starts from before this edit, then those from before earlier ones
    // that the index has not met yet, each earlier edit's behind a break.
    std::vector<std::size_t> resume;
    std::vector<std::size_t> breaks;
    bool resumeComplete = p.complete;
    for (std::size_t start : p.starts)
        if (start >= offset + removed)
            resume.push_back(start - removed + inserted);
    const std::size_t own = resume.size();
    std::size_t firstKept = p.resume.size();
    for (std::size_t i = 0; i < p.resume.size(); ++i) {
        const std::size_t start = p.resume[i];
        if (start >= offset + removed && start > p.starts.back()) {
            firstKept = std::min(firstKept, i);
            resume.push_back(start - removed + inserted);
            resumeComplete = p.resumeComplete;
        }
    }
    if (own > 0 && resume.size() > own)
        breaks.push_back(own);
    for (std::size_t b : p.resumeBreaks)
        if (b > firstKept && b < p.resume.size())
            breaks.push_back(b - firstKept + own);
    auto kept = std::upper_bound(p.starts.begin(), p.starts.end(), offset);
    if (kept - p.starts.begin() > 1)
        --kept;
    p.starts.erase(kept, p.starts.end());
    p.resume = std::move(resume);
    p.resumeBreaks = std::move(breaks);
    p.resumeComplete = resumeComplete;
    p.complete = false;
    p.length = length;
    FParagraphs.emplace(first, std::move(p));
}

void TWrap::dropResume(Paragraph &p, std::size_t count)
{
    p.resume.erase(p.resume.begin(), p.resume.begin() + std::ptrdiff_t(count));
    std::vector<std::size_t> breaks;
    for (std::size_t b : p.resumeBreaks)
        if (b > count)
            breaks.push_back(b - count);
    p.resumeBreaks = std::move(breaks);
}

void TWrap::trim()
{
    qsizetype units = 0;
    for (const auto &[start, cached] : FLayouts)
        units += cached.layout->text().size();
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

TWrap::Paragraph *TWrap::paragraph(std::size_t lineStart, std::size_t lineEnd) const
{
    if (lineEnd - lineStart <= kSegment)
        return nullptr;
    auto [it, made] = FParagraphs.try_emplace(lineStart);
    Paragraph &p = it->second;
    if (made || p.length != lineEnd - lineStart) {
        p = Paragraph{};
        p.length = lineEnd - lineStart;
        // A paragraph takes the direction of its first strong character;
        // looking as far as the first segment is enough for any real text.
        p.rightToLeft = FStore.text(lineStart, boundary(lineStart, lineEnd, 1)).isRightToLeft();
    }
    return &p;
}

TWrap::Segment TWrap::segmentAt(std::size_t position) const
{
    position = std::min(position, FStore.size());
    const std::size_t line = FStore.lineOf(position);
    const std::size_t lineStart = FStore.lineStart(line);
    const std::size_t lineEnd = FStore.lineEnd(line);
    position = std::min(position, lineEnd);
    const Paragraph *p = paragraph(lineStart, lineEnd);
    if (!p)
        return {lineStart, lineEnd, true};
    const std::size_t offset = position - lineStart;
    const std::size_t frontier = p->starts.back();
    if (offset < frontier || p->complete) {
        const auto after = std::upper_bound(p->starts.begin(), p->starts.end(), offset);
        const std::size_t start = lineStart + *(after - 1);
        if (after == p->starts.end())
            return {start, lineEnd, true};
        return {start, lineStart + *after, false};
    }
    // Past the frontier: the grid, its first segment starting at the frontier.
    std::size_t n = offset / kSegment;
    std::size_t start = n > 0 ? boundary(lineStart, lineEnd, n) : lineStart;
    while (n > 0 && (start >= lineEnd || start > position)) {
        --n;
        start = n > 0 ? boundary(lineStart, lineEnd, n) : lineStart;
    }
    std::size_t end = boundary(lineStart, lineEnd, n + 1);
    while (end <= lineStart + frontier)
        end = boundary(lineStart, lineEnd, ++n + 1);
    start = std::max(start, lineStart + frontier);
    if (position == lineEnd && end == lineEnd)
        return {start, lineEnd, true};
    return {start, end, end == lineEnd};
}

std::pair<std::size_t, TWrap::Paragraph *> TWrap::paragraphAt(std::size_t position) const
{
    const std::size_t line = FStore.lineOf(position);
    const std::size_t lineStart = FStore.lineStart(line);
    return {lineStart, paragraph(lineStart, FStore.lineEnd(line))};
}

std::vector<TWrap::IndexEntry> TWrap::indexForTests() const
{
    std::vector<IndexEntry> entries;
    for (const auto &[lineStart, p] : FParagraphs) {
        IndexEntry entry{lineStart, p.length, {}, p.complete};
        for (const std::size_t offset : p.starts)
            entry.starts.push_back(lineStart + offset);
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool TWrap::exactAt(std::size_t position) const
{
    position = std::min(position, FStore.size());
    const auto [lineStart, p] = paragraphAt(position);
    return !p || p->complete || position - lineStart < p->starts.back();
}

bool TWrap::reachable(std::size_t position) const
{
    position = std::min(position, FStore.size());
    const auto [lineStart, p] = paragraphAt(position);
    return !p || p->complete || position - lineStart < p->starts.back() + kReach;
}

bool TWrap::reach(std::size_t position)
{
    return reachable(position) && advance(position, std::chrono::steady_clock::now() + kReachTime);
}

bool TWrap::advance(std::size_t position, std::chrono::steady_clock::time_point deadline)
{
    position = std::min(position, FStore.size());
    const auto [lineStart, p] = paragraphAt(position);
    if (!p || p->complete || position - lineStart < p->starts.back())
        return false;
    do
        extend(*p, lineStart);
    while (!p->complete && position - lineStart >= p->starts.back() && std::chrono::steady_clock::now() < deadline);
    return true;
}

void TWrap::extend(Paragraph &p, std::size_t lineStart) const
{
    const std::size_t from = p.starts.back();
    if (p.length - from <= kSegment) {
        p.complete = true;
        return;
    }
    // Wrap a piece from the frontier. A row's end depends on the next row's
    // first word, so only rows followed by a whole row in the piece count,
    // unless the piece reaches the paragraph's end.
    std::size_t pieceLength = kSegment + kSegment / 2;
    for (;;) {
        std::size_t end = std::min(p.length, from + pieceLength);
        while (end < p.length && textcodec::isContinuationByte(FStore.at(lineStart + end)))
            ++end;
        const bool last = end == p.length;
        const std::unique_ptr<QTextLayout> layout = makeLayout(lineStart + from, lineStart + end, p.rightToLeft, false);
        const int rows = layout->lineCount();
        const int counted = last ? rows : rows - 1;
        if (counted < 2 && !last) {
            pieceLength *= 2;
            continue;
        }
        // Row starts as offsets, walking the text once.
        std::vector<std::size_t> starts;
        std::size_t at = lineStart + from;
        int unit = 0;
        for (int i = 1; i < counted; ++i) {
            const int next = layout->lineAt(i).textStart();
            at = textcodec::skipUnits([this](std::size_t k) { return FStore.at(k); }, at, lineStart + end,
                                      std::size_t(next - unit));
            unit = next;
            starts.push_back(at - lineStart);
        }
        // Rows that meet the index from before an edit: the rest holds.
        dropResume(p, std::size_t(std::upper_bound(p.resume.begin(), p.resume.end(), from) - p.resume.begin()));
        for (std::size_t start : starts) {
            const auto found = std::lower_bound(p.resume.begin(), p.resume.end(), start);
            if (found != p.resume.end() && *found == start) {
                // Up to the next break: past it the rows may still differ.
                const auto at = std::size_t(found - p.resume.begin());
                const auto next = std::upper_bound(p.resumeBreaks.begin(), p.resumeBreaks.end(), at);
                const std::size_t stop = next == p.resumeBreaks.end() ? p.resume.size() : *next;
                p.starts.insert(p.starts.end(), found, p.resume.begin() + std::ptrdiff_t(stop));
                if (stop == p.resume.size()) {
                    p.complete = p.resumeComplete;
                    p.resume.clear();
                    p.resumeBreaks.clear();
                } else {
                    // The rows past the last start met may meet the next
                    // edit's starts at once; one more step tells.
                    dropResume(p, stop);
                    extend(p, lineStart);
                }
                return;
            }
        }
        if (starts.empty()) {
            p.complete = true; // one row to the end
            return;
        }
        // About a segment on, after a space where there is one, so that the
        // cut falls between words; never nowhere.
        const auto isSpace = [&](std::size_t offset) {
            const char c = FStore.at(lineStart + offset - 1);
            return c == ' ' || c == '\t';
        };
        std::size_t chosen = 0;
        for (std::size_t start : starts)
            if (start <= from + kSegment && start > from + kSegment / 4 && isSpace(start))
                chosen = start;
        if (chosen == 0)
            for (std::size_t start : starts)
                if (start > from + kSegment && isSpace(start)) {
                    chosen = start;
                    break;
                }
        if (chosen == 0)
            for (std::size_t start : starts)
                if (chosen == 0 || start <= from + kSegment)
                    chosen = start;
        p.starts.push_back(chosen);
        if (p.length - chosen <= kSegment)
            p.complete = true;
        return;
    }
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

std::unique_ptr<QTextLayout> TWrap::makeLayout(std::size_t start, std::size_t end, bool rightToLeft,
                                               bool forDrawing) const
{
    auto layout = std::make_unique<QTextLayout>(displayText(FStore.text(start, end)), FFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A right-to-left paragraph reads from the right in every segment, but
    // its rows stand at the left edge, as in Qt's own text boxes and the
    // memo the box stands in for, so that Up and Down keep the caret's x.
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTabStopDistance(FTabStop);
    layout->setTextOption(option);
    if (forDrawing) {
        layout->setCacheEnabled(true);
        if (holdsPreedit({start, end, false})) {
            const int at = indexOf({start, end, false}, FPreeditAt);
            layout->setPreeditArea(at, FPreedit);
            // The layout's formats count in its text with the preedit inside.
            QList<QTextLayout::FormatRange> formats = FPreeditFormats;
            for (QTextLayout::FormatRange &range : formats)
                range.start += at;
            layout->setFormats(formats);
        }
    }
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(FWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

QTextLayout &TWrap::layout(const Segment &segment)
{
    Cached &slot = FLayouts[segment.start];
    if (slot.layout && slot.end == segment.end)
        return *slot.layout;
    const std::size_t lineStart = FStore.lineStart(FStore.lineOf(segment.start));
    const std::size_t lineEnd = FStore.lineEnd(FStore.lineOf(lineStart));
    const Paragraph *p = paragraph(lineStart, lineEnd);
    const bool rightToLeft = p ? p->rightToLeft : FStore.text(lineStart, lineEnd).isRightToLeft();
    slot.end = segment.end;
    slot.layout = makeLayout(segment.start, segment.end, rightToLeft, true);
    return *slot.layout;
}

int TWrap::indexOf(const Segment &segment, std::size_t position) const
{
    std::size_t units = 0;
    FStore.forEachPiece(segment.start, std::max(segment.start, std::min(position, segment.end)),
                        [&](const char *p, std::size_t n) {
                            units += textcodec::utf16Length({p, n});
                        });
    // The text after a preedit stands after it in the layout.
    if (holdsPreedit(segment) && position > FPreeditAt)
        units += std::size_t(FPreedit.size());
    return int(units);
}

std::size_t TWrap::positionOf(const Segment &segment, int index) const
{
    if (holdsPreedit(segment)) {
        // Inside the preedit is where it stands in the text.
        const int at = indexOf(segment, FPreeditAt);
        if (index > at + FPreedit.size())
            index -= int(FPreedit.size());
        else if (index > at)
            index = at;
    }
    return textcodec::skipUnits([this](std::size_t i) { return FStore.at(i); }, segment.start, segment.end,
                                std::size_t(std::max(0, index)));
}

bool TWrap::holdsPreedit(const Segment &segment) const
{
    return !FPreedit.isEmpty() && FPreeditAt >= segment.start && FPreeditAt <= segment.end;
}

TWrap::Row TWrap::rowAt(std::size_t position)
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

bool TWrap::nextRow(Row &row)
{
    if (row.index + 1 < layout(row.segment).lineCount()) {
        ++row.index;
        return true;
    }
    Segment segment = row.segment;
    if (!nextSegment(segment))
        return false;
    row = {segment, 0};
    return true;
}

bool TWrap::previousRow(Row &row)
{
    if (row.index > 0) {
        --row.index;
        return true;
    }
    Segment segment = row.segment;
    if (!previousSegment(segment))
        return false;
    row = {segment, std::max(0, layout(segment).lineCount() - 1)};
    return true;
}

std::size_t TWrap::rowStart(const Row &row)
{
    return positionOf(row.segment, textLine(row).textStart());
}

std::size_t TWrap::rowEnd(const Row &row)
{
    QTextLayout &l = layout(row.segment);
    const QTextLine textLine = l.lineAt(row.index);
    int end = textLine.textStart() + textLine.textLength();
    const bool lastOfLine = row.segment.endsLine && row.index == l.lineCount() - 1;
    if (!lastOfLine && end > textLine.textStart() && l.text().at(end - 1).isSpace())
        --end;
    return positionOf(row.segment, end);
}
