// TNavigation: where the caret may stand and where it stops in the memo's
// text, in byte positions: whole characters and CR LF, grapheme clusters,
// words, lines and rows as the wrap lays them out. It knows the text and
// its rows, not the widget, so that keys, the mouse and the window share
// one set of rules, and they can be tried without a widget.
#pragma once

#include "Wrap.h"

#include <QTextLayout>

#include <cstddef>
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
    // The stop left or right of position on screen, also in right-to-left
    // text; past a row's edge it goes on in the text's order.
    std::size_t visualStop(std::size_t position, bool left) const;

    // The word, and the logical line with its line break, at position.
    std::pair<std::size_t, std::size_t> wordAt(std::size_t position) const;
    std::pair<std::size_t, std::size_t> lineWithBreakAt(std::size_t position) const;

    // Across rows: the x of a position in its row, the position nearest x
    // in a row, and the one nearest x a number of rows up or down, or the
    // text's end or start when there is no row that far.
    qreal xOf(std::size_t position) const;
    std::size_t positionInRow(const TWrap::Row &row, qreal x) const;
    std::size_t rowsAway(std::size_t position, int rows, qreal x) const;

private:
    // Whether position, where segments meet, falls inside a word.
    bool cutsWord(std::size_t position) const;

    const TTextStore &FStore;
    TWrap &FWrap;
};
