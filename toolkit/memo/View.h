// TView: which rows of the memo's text show in a viewport of a given
// height, from the top row down: the top row, kept at a row's start; the
// last page kept full; a row brought into view; the view kept in place when
// the wrap finds a long paragraph's own rows; and the byte under a point.
// It knows the text and its rows, not the widget, so that its rules can be
// tried without one; the widget paints what it says and runs its timers.
#pragma once

#include "Wrap.h"

#include <QPointF>

#include <cstddef>
#include <optional>

class TNavigation;
class TTextStore;

class TView
{
public:
    // The space between the border and the text, as Qt's own text boxes leave.
    static constexpr int kMargin = 4;

    TView(const TTextStore &store, TWrap &wrap, const TNavigation &navigation)
        : FStore(store),
          FWrap(wrap),
          FNavigation(navigation)
    {
    }

    // The viewport's height, and how far apart the rows are drawn (never
    // below a pixel), which sets how many rows a page holds.
    void setHeight(int height) { FHeight = height; }
    int height() const { return FHeight; }
    void setRowSpacing(qreal spacing) { FRowSpacing = std::max<qreal>(1, spacing); }
    qreal rowSpacing() const { return FRowSpacing; }

    // The byte where the top row starts.
    std::size_t top() const { return FTop; }
    void reset() { FTop = 0; }
    // The rows wholly shown from the top row down, at least one (what a
    // page moves by), and the y just below the last of them.
    struct TShown {
        int rows;
        qreal bottom;
    };
    TShown whollyShown();
    int visibleRows() { return whollyShown().rows; }

    // Moves the top to the start of the row it falls in.
    void snapTop();
    // The last row may come up to the bottom, no further.
    void clampTop();
    // After the store replaced removed bytes at position with inserted ones:
    // an edit above the view keeps the view on the same text; one that
    // takes the top's text away, or text put back by undo, moves the top
    // to the change.
    void textChanged(std::size_t position, std::size_t removed, std::size_t inserted, bool keepPlace);

    // Scrolls by rows, down for positive; true if the view moved.
    bool scrollRows(int rows);
    // Moves the view so that the row holding position shows whole; true if
    // the view moved.
    bool bringIntoView(std::size_t position);
    bool rowShown(std::size_t position);

    // The y of a row's top in the viewport, or nothing if it is not in view.
    std::optional<qreal> rowTopInView(const TWrap::Row &row);
    // The same for any row, in view or not: above the view a negative y,
    // below it one past the viewport's height.
    qreal rowTop(const TWrap::Row &row);
    // The top row of a view whose last wholly shown row is last.
    TWrap::Row topShowingLast(TWrap::Row last);

    // Before a paint: wraps rows shown near a paragraph index's frontier
    // from the paragraph's start (one bounded step), keeping the view in
    // place, and returns where the first row shown that is still not
    // exact ends, for the background to carry the index to; nothing when
    // every row shown is exact.
    std::optional<std::size_t> settle(std::size_t caret);
    // When a paragraph's own rows arrive: the view stays where it was in the
    // text, the last page full, and a caret that was in view stays in view.
    void keepPlaceOnNewRows(bool caretInView, std::size_t caret);

    // The byte under a point of the viewport; a point above the rows shown
    // means the top row, one below them the last row shown, and one below
    // the text's last row the text's end, as in Qt's and GTK's boxes.
    std::size_t byteAt(QPointF point);

private:
    qreal rowHeight(const TWrap::Row &row) { return FWrap.textLine(row).height(); }

    const TTextStore &FStore;
    TWrap &FWrap;
    const TNavigation &FNavigation;
    std::size_t FTop = 0;
    int FHeight = 0;
    qreal FRowSpacing = 1;
};
