// The subject box timed as a user meets it: setting a text, keystrokes in
// the middle of its longest line and at positions spread over the text,
// Page Down, Ctrl+End and a change of the window's width with the view at
// the start, the middle and the end, each from the event until the frame is
// painted. QPlainTextEdit and TMemo are timed alike,
// each in a child process with a time budget per phase, so that a box that
// takes minutes neither stalls the run nor goes unreported.
#pragma once

#include "Subjects.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace boxes {

enum class TBoxKind { PlainTextEdit, Memo };

inline constexpr TBoxKind kBoxKinds[] = {TBoxKind::PlainTextEdit, TBoxKind::Memo};

const char *nameOf(TBoxKind kind);

inline constexpr const char *kChildOption = "--box-child";

// The phases, in the order a child goes through them. Each is timed in
// steps; the caret's placement is not a figure of its own, only watched by
// the budget.
inline constexpr const char *kLoad = "load";
inline constexpr const char *kCaret = "caret";
inline constexpr const char *kKeystroke = "keystroke";
inline constexpr const char *kSpreadKeystroke = "spread-keystroke";
inline constexpr const char *kPageDown = "page-down";
inline constexpr const char *kCtrlEnd = "ctrl-end";
inline constexpr const char *kWidth = "width";

struct TPhase {
    std::vector<double> ms; // one per step taken
    std::size_t planned = 0;
    // The budget ran out while a step was still running: that step took
    // longer than what was left, and the child was stopped.
    bool overBudget = false;
    // The child took no further step because the last one would not have
    // fitted in what was left of the budget.
    bool cut = false;

    // With a step over the budget counted as taking for ever.
    double median() const;
    double worst() const;
    // The keystroke phase alternates typing and Backspace, which may cost
    // very differently; a median over both would fall between the two.
    double typingMedian() const { return everyOtherMedian(0); }
    double backspaceMedian() const { return everyOtherMedian(1); }
    double slowerMedian() const { return std::max(typingMedian(), backspaceMedian()); }
    // The step time that 95 % of the steps stay within.
    double percentile95() const;
    // "12.3 ms", "> 60 s", and how many steps it rests on when not all.
    std::string describe(double value, double budgetSeconds) const;

private:
    double everyOtherMedian(std::size_t first) const;
};

struct TBoxRun {
    std::map<std::string, TPhase> phases; // the phases reached
    std::string wrong;                    // what the box showed wrong, if anything
    std::string unmeasured;               // why the child gave no figures, if it did not
    double seconds = 0;                   // the child's whole run
};

// The parent side: runs this program as a child that times a box of this
// kind on this text, and gathers what it reports.
TBoxRun run(const std::string &program, TBoxKind kind, subjects::TBoxTextKind text, double scale,
            std::chrono::seconds budget);

// The child side, given the arguments after kChildOption; its exit code.
int child(const std::vector<std::string> &arguments);

} // namespace boxes
