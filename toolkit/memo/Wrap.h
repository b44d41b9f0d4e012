// TWrap: the memo's text as visual lines. A logical line is cut into
// segments of at most a few KiB, each starting a visual line, so that no
// operation lays out more than a bounded amount of text however long the
// line; each segment is shaped, wrapped at the box's width (at words, and
// anywhere inside a word that does not fit) and cached as a QTextLayout.
// Only the segments a caller asks for are ever laid out.
#pragma once

#include <QFont>
#include <QTextLayout>

#include <cstddef>
#include <memory>
#include <unordered_map>

class TTextStore;

class TWrap
{
public:
    explicit TWrap(const TTextStore &store) : FStore(store) {}

    void setFont(const QFont &font);
    const QFont &font() const { return FFont; }
    void setWidth(qreal width);
    qreal width() const { return FWidth; }
    // Input method text shown at position, not part of the text, drawn with
    // the formats the input method gave (positions in the preedit).
    void setPreedit(std::size_t position, const QString &text, const QList<QTextLayout::FormatRange> &formats = {});
    // Drops every layout.
    void clear() { FLayouts.clear(); }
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
    // UTF-16 index in the segment's text of a byte position, and back.
    int indexOf(const Segment &segment, std::size_t position) const;
    std::size_t positionOf(const Segment &segment, int index) const;

    // One visual line: a line of a segment's layout.
    struct Line {
        Segment segment;
        int index = 0;
        bool operator==(const Line &) const = default;
    };
    Line lineAt(std::size_t position);
    bool nextLine(Line &line);
    bool previousLine(Line &line);
    QTextLine textLine(const Line &line) { return layout(line.segment).lineAt(line.index); }
    std::size_t lineStart(const Line &line);
    // Where End puts the caret: the line's end, before the space it wrapped at.
    std::size_t lineEnd(const Line &line);

    // The text a segment shows: control characters as visible pictures, one
    // unit for one unit so that positions still agree.
    static QString displayText(QString text);

    // Segment lengths, exposed for tests: a segment boundary is searched for
    // a space within kLookahead bytes after each multiple of kSegment.
    static constexpr std::size_t kSegment = 2048;
    static constexpr std::size_t kLookahead = 128;

private:
    // The start of a line's segment number n (n >= 1), or lineEnd if the
    // line has no such segment.
    std::size_t boundary(std::size_t lineStart, std::size_t lineEnd, std::size_t n) const;

    const TTextStore &FStore;
    QFont FFont;
    qreal FWidth = 100;
    qreal FTabStop = 80;
    std::size_t FPreeditAt = 0;
    QString FPreedit;
    QList<QTextLayout::FormatRange> FPreeditFormats;
    std::unordered_map<std::size_t, std::unique_ptr<QTextLayout>> FLayouts;
};
