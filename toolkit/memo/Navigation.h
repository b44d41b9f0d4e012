// TNavigation: where the caret may stand and where it stops in the memo's
// text, in byte positions: whole characters and CR LF, grapheme clusters,
// words, lines and rows as the wrap lays them out. It knows the text and
// its rows, not the widget, so that keys, the mouse and the window share
// one set of rules, and they can be tried without a widget.
#pragma once

#include "Wrap.h"

#include <QTextLayout>

#include <cstddef>
#include <optional>
#include <utility>

class TTextStore;

class TNavigation
{
public:
    // The wrap lays rows out on demand, which changes only its caches.
    TNavigation(const TTextStore &store, TWrap &wrap) : FStore(store), FWrap(wrap) {}

    // The nearest place a caret may stand: the start of a character, and
    // never between CR and LF; down to the one at or before position, up to
    // the one at or after it.
    std::size_t roundDown(std::size_t position) const;
    std::size_t roundUp(std::size_t position) const;
    // The character before position, a line break counted as one.
    std::size_t previousCharacter(std::size_t position) const;

    // The next and previous stop by grapheme cluster or by word.
    std::size_t nextStop(std::size_t position, QTextLayout::CursorMode mode) const;
    std::size_t previousStop(std::size_t position, QTextLayout::CursorMode mode) const;
    // The stop to the left or the right of position as its paragraph reads,
    // as Qt's own text boxes move: in a right-to-left paragraph left is on
    // in the text and right back, in any other the other way round, also
    // across runs of the other direction inside it.
    std::size_t sideStop(std::size_t position, bool left, QTextLayout::CursorMode mode) const;
    bool rightToLeft(std::size_t position) const;
    // Where Left or Right without Shift ends a selection from anchor to
    // caret: on the side the key points to, as the caret's paragraph reads.
    std::size_t selectionSide(std::size_t anchor, std::size_t caret, bool left) const;

    // The word at position as Qt's own text boxes take it for a double
    // click: back to where Ctrl+Left goes from just after position, then on
    // over letters up to a space or a separator such as an apostrophe, or
    // over a run of separators; and the logical line with its line break.
    std::pair<std::size_t, std::size_t> wordAt(std::size_t position) const;
    std::pair<std::size_t, std::size_t> lineWithBreakAt(std::size_t position) const;

    // Across rows: the x of a position in its row, the position nearest x
    // in a row, and the one nearest x a number of rows up or down, as far
    // as there are rows; nothing when there is no row at all that way.
    qreal xOf(std::size_t position) const;
    std::size_t positionInRow(const TWrap::Row &row, qreal x) const;
    std::optional<std::size_t> rowsAway(std::size_t position, int rows, qreal x) const;
    // Up, Down and the page keys: the position rows away nearest the x on
    // screen aimed at. A goalX below zero is first set to position's own x,
    // so that a run of these keeps one x on screen, in a right-to-left row
    // as in any other, however short the rows on the way.
    std::optional<std::size_t> verticalStop(std::size_t position, int rows, qreal &goalX) const;

private:
    // Whether position, where segments meet, falls inside a word.
    bool cutsWord(std::size_t position) const;
    // Where a run of separators, or of anything but spaces and separators,
    // that starts at position ends, across segments.
    std::size_t endOfWord(std::size_t position) const;

    const TTextStore &FStore;
    TWrap &FWrap;
};
