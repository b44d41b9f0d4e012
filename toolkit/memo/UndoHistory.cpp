/*
 * Keeps edits on an undo stack and moves steps to a redo stack and back. Both record overloads end
 * in file, which extends the newest step or pushes a new one, while undo and redo share replay
 * with the stacks exchanged. FBytes is a running total over both stacks, so code that adds, drops
 * or alters a step must adjust it in keeping with cost.
 */
#include "UndoHistory.h"

#include <utility>

std::size_t TUndoHistory::cost(const Step &step)
{
    std::size_t bytes = 0;
    for (const Change &change : step.changes)
        bytes += kBytesPerChange + change.outOfText.size();
    return bytes;
}

void TUndoHistory::record(Kind kind, std::size_t position, std::string removed, std::string_view inserted)
{
    // Pressing Enter is where people expect a typed run to end.
    const bool lineBreak = kind == Kind::Typing && inserted.find_first_of("\r\n") != std::string_view::npos;
    file(kind, position, std::move(removed), inserted.size(), lineBreak);
}

void TUndoHistory::record(Kind kind, std::size_t position, std::string removed, std::size_t insertedBytes)
{
    file(kind, position, std::move(removed), insertedBytes, false);
}

void TUndoHistory::file(Kind kind, std::size_t position, std::string removed, std::size_t inserted, bool lineBreak)
{
    // The undone steps' positions refer to a text this edit has replaced; their cost comes off
    // while they can still be measured.
    for (const Step &step : FRedo)
        FBytes -= cost(step);
    FRedo.clear();

    if (FGroupDepth > 0 && FGroupStarted) {
        // The size is read before the move, which leaves removed with unspecified content.
        FBytes += kBytesPerChange + removed.size();
        FUndo.back().changes.push_back({position, inserted, std::move(removed)});
    } else if (FGroupDepth > 0 || !FRunOpen || !joinRun(kind, position, removed, inserted)) {
        FBytes += kBytesPerChange + removed.size();
        Step step{{{position, inserted, std::move(removed)}}, FGroupDepth > 0 ? Kind::Other : kind};
        FUndo.push_back(std::move(step));
        FGroupStarted = FGroupDepth > 0;
    }
    // Set after filing, so a typed line break still belongs to the run it ends.
    FRunOpen = FGroupDepth == 0 && kind != Kind::Other && !lineBreak;
    dropOldest();
}

bool TUndoHistory::joinRun(Kind kind, std::size_t position, std::string &removed, std::size_t inserted)
{
    if (FUndo.empty() || FUndo.back().kind != kind || FUndo.back().changes.size() != 1)
        return false;
    Change &last = FUndo.back().changes.front();
    switch (kind) {
    case Kind::Typing:
        // After "ab" typed at 5, inText is 2 and only typing at 7 joins. FBytes stays as it is,
        // since the text holds the new bytes.
        if (!removed.empty() || position != last.position + last.inText)
            return false;
        last.inText += inserted;
        return true;
    case Kind::Backspace:
        // Backspacing c at 7 and then b at 6 joins, as 6 + 1 is 7; the kept text grows at the
        // front to "bc".
        if (inserted != 0 || last.inText != 0 || position + removed.size() != last.position)
            return false;
        FBytes += removed.size();
        last.outOfText.insert(0, removed);
        last.position = position;
        return true;
    case Kind::Delete:
        if (inserted != 0 || last.inText != 0 || position != last.position)
            return false;
        FBytes += removed.size();
        last.outOfText += removed;
        return true;
    case Kind::Other: break;
    }
    return false;
}

void TUndoHistory::beginGroup()
{
    // Only the outermost pair counts. The step is made by the first record, so an empty group
    // leaves none.
    if (FGroupDepth++ == 0) {
        FGroupStarted = false;
        FRunOpen = false;
    }
}

void TUndoHistory::endGroup()
{
    if (FGroupDepth > 0 && --FGroupDepth == 0) {
        FGroupStarted = false;
        FRunOpen = false;
    }
}

void TUndoHistory::clear()
{
    FUndo.clear();
    FRedo.clear();
    FBytes = 0;
    FRunOpen = false;
    FGroupDepth = 0;
    FGroupStarted = false;
}

std::optional<std::size_t> TUndoHistory::undo(const Replace &replace)
{
    return replay(FUndo, FRedo, true, replace);
}

std::optional<std::size_t> TUndoHistory::redo(const Replace &replace)
{
    return replay(FRedo, FUndo, false, replace);
}

std::optional<std::size_t> TUndoHistory::replay(std::deque<Step> &from, std::deque<Step> &to, bool backwards,
                                                const Replace &replace)
{
    // The newest undo step is about to change, and the next record must not join whichever one
    // ends up there.
    FRunOpen = false;
    if (from.empty())
        return std::nullopt;
    Step step = std::move(from.back());
    from.pop_back();
    FBytes -= cost(step);
    std::size_t caret = 0;
    // Turns a change into its own inverse, so one routine serves both directions. With position 3,
    // inText 2 and "xyz" kept, replace returns the two bytes taken out; the change then has inText
    // 3 and keeps those two, and the caret is 6.
    const auto swap = [&](Change &change) {
        std::string taken = replace(change.position, change.inText, change.outOfText);
        change.inText = change.outOfText.size();
        change.outOfText = std::move(taken);
        caret = change.position + change.inText;
    };
    // A step's changes were made one after another, so they are taken back
    // in the opposite order.
    if (backwards)
        for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change)
            swap(*change);
    else
        for (Change &change : step.changes)
            swap(change);
    FBytes += cost(step);
    to.push_back(std::move(step));
    // Undoing typing makes the step keep the typed bytes, which can push the total over the limit.
    dropOldest();
    return caret;
}

void TUndoHistory::dropOldest()
{
    // The oldest step is the one furthest from the present: the first made,
    // or once all are undone, the last that redo would reach.
    while (FBytes > FLimit && FUndo.size() + FRedo.size() > 1) {
        std::deque<Step> &steps = FUndo.empty() ? FRedo : FUndo;
        FBytes -= cost(steps.front());
        steps.pop_front();
    }
}
