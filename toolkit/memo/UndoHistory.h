// TUndoHistory: the memo's edits as the steps a user undoes and redoes. It
// is fed one record per change of the text and keeps, for each, only the
// bytes the text no longer holds, so that a paste costs the history nothing
// but its length. Records join a step as a user counts actions: a typing
// run, a run of Backspaces or of Deletes, or a group the caller opens for an
// action made of several changes (a drag-and-drop move).
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TUndoHistory
{
public:
    // How a change came about; runs of the first three join into one step.
    enum class Kind { Typing, Backspace, Delete, Other };

    // Puts replacement at position in the text, in place of length bytes,
    // and returns the bytes it took out.
    using Replace = std::function<std::string(std::size_t position, std::size_t length, std::string_view replacement)>;

    // A run of typing, or of Backspaces, may still grow until closeRun.
    // A step that no longer fits drops the oldest ones; the newest is kept
    // whatever its size, so that the last action can always be undone.
    explicit TUndoHistory(std::size_t limitBytes = kDefaultLimit) : FLimit(limitBytes) {}

    // The text now holds inserted at position where removed was. A typing
    // run ends with a line break typed.
    void record(Kind kind, std::size_t position, std::string removed, std::string_view inserted);
    // The same for an insertion the caller no longer holds (one that came in
    // pieces): the step needs only its length, as undo takes the bytes back
    // out of the text.
    void record(Kind kind, std::size_t position, std::string removed, std::size_t insertedBytes);
    // Ends a run: the next record starts a step of its own.
    void closeRun() { FRunOpen = false; }
    // Records until endGroup form one step.
    void beginGroup();
    void endGroup();
    void clear();

    bool canUndo() const { return !FUndo.empty(); }
    bool canRedo() const { return !FRedo.empty(); }
    // Takes back the newest step, or puts the newest undone one again,
    // through replace; returns where the caret belongs afterwards: the end
    // of the last change made, or nothing if there was no step.
    std::optional<std::size_t> undo(const Replace &replace);
    std::optional<std::size_t> redo(const Replace &replace);

    // What the steps cost: the bytes they keep and a fixed amount per
    // change for its bookkeeping.
    std::size_t bytesHeld() const { return FBytes; }
    std::size_t limit() const { return FLimit; }
    std::size_t undoSteps() const { return FUndo.size(); }

    // 1 MiB keeps about ten thousand small steps and adds less than 2 % to
    // the memory of a 64 MiB subject.
    static constexpr std::size_t kDefaultLimit = std::size_t(1) << 20;
    // What a one-change step takes on the heap besides its text, as measured
    // with glibc's allocator.
    static constexpr std::size_t kBytesPerChange = 96;

private:
    struct Change {
        std::size_t position = 0;
        std::size_t inText = 0; // bytes of the change the text now holds
        std::string outOfText;  // what taking it back puts again
    };
    struct Step {
        std::vector<Change> changes;
        Kind kind = Kind::Other;
    };

    static std::size_t cost(const Step &step);
    void file(Kind kind, std::size_t position, std::string removed, std::size_t inserted, bool lineBreak);
    bool joinRun(Kind kind, std::size_t position, std::string &removed, std::size_t inserted);
    std::optional<std::size_t> replay(std::deque<Step> &from, std::deque<Step> &to, bool backwards,
                                      const Replace &replace);
    void dropOldest();

    std::deque<Step> FUndo;
    std::deque<Step> FRedo;
    std::size_t FBytes = 0;
    std::size_t FLimit;
    bool FRunOpen = false;
    int FGroupDepth = 0;
    bool FGroupStarted = false;
};
