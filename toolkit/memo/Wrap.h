// TWrap: the memo's text as rows, the lines the box shows. A logical line
// is cut into segments of a few KiB, each starting a row, so that no operation
// lays out more than a bounded amount of text however long the line; each
// segment is shaped, wrapped at the box's width (at words, and anywhere
// inside a word that does not fit) and cached as a QTextLayout. Only the
// segments a caller asks for are ever laid out.
//
// A segment may only start where a row of the whole paragraph starts, or
// the row before it would end early. So a long paragraph keeps an index of
// such places, found by wrapping it from its start, a piece at a time; the
// index is exact up to its frontier. Past the frontier segments are cut on
// a fixed grid, which is cheap but may end a row early, until the index
// has been carried far enough (reach() near the frontier, advance() in the
// background for the rest).
#pragma once

#include <QFont>
#include <QTextLayout>

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class TTextStore;

class TWrap
{
public:
    explicit TWrap(const TTextStore &store) : FStore(store) {}

    void setFont(const QFont &font);
    const QFont &font() const { return FFont; }
    // How far apart the rows of a line of text in the font stand, as they
    // are laid out and drawn: a line's height, which leaves out a negative
    // leading that the font's line spacing takes off.
    qreal rowSpacing() const;
    void setWidth(qreal width);
    qreal width() const { return FWidth; }
    // Input method text shown at position, not part of the text, drawn with
    // the formats the input method gave (positions in the preedit).
    void setPreedit(std::size_t position, const QString &text, const QList<QTextLayout::FormatRange> &formats = {});
    // Drops every layout and every paragraph's row index.
    void clear()
    {
        FLayouts.clear();
        FParagraphs.clear();
    }
    // After the store replaced removed bytes at from with inserted ones:
    // drops the layouts of the lines the change touched and moves those of
    // later lines along, so that an edit lays out again only its own line.
    void textChanged(std::size_t from, std::size_t removed, std::size_t inserted);
    // Drops the cache when it has grown large; layouts handed out before
    // are no longer valid.
    void trim();

    // Byte positions in the store. A segment ends where the next one of its
    // line starts, or at the line's end; a position equal to a segment's end
    // belongs to the next segment unless endsLine.
    struct Segment {
        std::size_t start = 0;
        std::size_t end = 0;
        bool endsLine = true;
        bool operator==(const Segment &) const = default;
    };
    Segment segmentAt(std::size_t position) const;
    bool nextSegment(Segment &segment) const;
    bool previousSegment(Segment &segment) const;

    QTextLayout &layout(const Segment &segment);
    // UTF-16 index in the segment's layout of a byte position, and back;
    // text after a preedit counts the preedit's units before it, and an
    // index inside the preedit maps to where it stands in the text.
    int indexOf(const Segment &segment, std::size_t position) const;
    std::size_t positionOf(const Segment &segment, int index) const;

    // One row: a line of a segment's layout, as the box shows it.
    struct Row {
        Segment segment;
        int index = 0;
        bool operator==(const Row &) const = default;
    };
    Row rowAt(std::size_t position);
    bool nextRow(Row &row);
    bool previousRow(Row &row);
    QTextLine textLine(const Row &row) { return layout(row.segment).lineAt(row.index); }
    std::size_t rowStart(const Row &row);
    // Where End puts the caret: the row's end, before the space it wrapped at.
    std::size_t rowEnd(const Row &row);

    // The text a segment shows: control characters as visible pictures, one
    // unit for one unit so that positions still agree.
    static QString displayText(QString text);

    // Whether the segments at position are cut where the paragraph's own
    // rows start, and not on the grid.
    bool exactAt(std::size_t position) const;
    // Carries the index of position's paragraph past position if that is
    // at most kReach bytes beyond its frontier, for at most kReachTime (the
    // rest is left to advance()); true if the index changed.
    bool reach(std::size_t position);
    // Carries the index of position's paragraph towards position until
    // the deadline, at least one step; true if it changed.
    bool advance(std::size_t position, std::chrono::steady_clock::time_point deadline);
    // Whether reach(position) would make it exact.
    bool reachable(std::size_t position) const;

    // For tests: each paragraph's index, by the paragraph's start, with the
    // row starts it holds as byte positions and whether it is known to the
    // paragraph's end.
    struct IndexEntry {
        std::size_t lineStart = 0;
        std::size_t length = 0;
        std::vector<std::size_t> starts;
        bool complete = false;
    };
    std::vector<IndexEntry> indexForTests() const;

    // Segment lengths, exposed for tests: a segment boundary is searched for
    // a space within kLookahead bytes after each multiple of kSegment.
    static constexpr std::size_t kSegment = 2048;
    static constexpr std::size_t kLookahead = 128;
    // How far beyond the frontier reach() goes at once: a few screens.
    static constexpr std::size_t kReach = 16 * 1024;
    static constexpr std::chrono::milliseconds kReachTime{4};

private:
    // The row index of one paragraph longer than a segment. Offsets from
    // the paragraph's start; every one a row start of the whole paragraph.
    struct Paragraph {
        std::size_t length = 0;
        bool rightToLeft = false;
        std::vector<std::size_t> starts{0};
        // The last segment, from starts.back() to the paragraph's end, is
        // exact too.
        bool complete = false;
        // Row starts known before an edit and past it: when the rows found
        // again meet one of them, the rest of the old index holds again.
        std::vector<std::size_t> resume;
        bool resumeComplete = false;
        // Where in resume the starts from before an earlier edit begin, one
        // break for each edit the rows have not met yet: rows that meet a
        // start before a break say nothing of the starts past it.
        std::vector<std::size_t> resumeBreaks;
    };

    // The start of a line's segment number n (n >= 1), or lineEnd if the
    // line has no such segment.
    std::size_t boundary(std::size_t lineStart, std::size_t lineEnd, std::size_t n) const;
    bool holdsPreedit(const Segment &segment) const;
    // The index of the paragraph from lineStart to lineEnd, made when first
    // asked for; null for a paragraph of one segment.
    Paragraph *paragraph(std::size_t lineStart, std::size_t lineEnd) const;
    // The start of the paragraph holding position, and its index if it has one.
    std::pair<std::size_t, Paragraph *> paragraphAt(std::size_t position) const;
    // One step of the index: wraps a piece from the frontier and takes a
    // row start about a segment on as the next.
    void extend(Paragraph &paragraph, std::size_t lineStart) const;
    std::unique_ptr<QTextLayout> makeLayout(std::size_t start, std::size_t end, bool rightToLeft,
                                            bool forDrawing) const;
    void repairIndex(std::size_t first, std::size_t oldLastEnd, std::size_t from, std::size_t removed,
                     std::size_t inserted);
    // Leaves out the first count starts of resume.
    static void dropResume(Paragraph &paragraph, std::size_t count);

    const TTextStore &FStore;
    QFont FFont;
    qreal FWidth = 100;
    qreal FTabStop = 80;
    std::size_t FPreeditAt = 0;
    QString FPreedit;
    QList<QTextLayout::FormatRange> FPreeditFormats;
    // By segment start, with the end the layout was made for: a segment
    // past the frontier may start at the same place as a later one there.
    struct Cached {
        std::size_t end = 0;
        std::unique_ptr<QTextLayout> layout;
    };
    std::unordered_map<std::size_t, Cached> FLayouts;
    // By paragraph start. The index is a cache of the wrap, so filling it
    // does not change what the text looks like from outside.
    mutable std::map<std::size_t, Paragraph> FParagraphs;
};
