#include "Boxes.h"

#include "Processes.h"

#include "Memo.h"
#include "frmuMain.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string_view>

namespace boxes {

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kStrokePairs = 20;
constexpr int kPauseBeforeTypingMs = 200;
// A keystroke must fit in a frame wherever it falls, not only in the middle.
constexpr int kSpreadPositions = 100;
constexpr int kPageDowns = 20;
constexpr int kCtrlEnds = 5;
// Width changes at each of three places in the text, alternately wider and
// back, as a user drags the window's edge.
constexpr int kWidthSteps = 10;
constexpr int kWidthChange = 120;

constexpr double kForever = std::numeric_limits<double>::infinity();

// The phases after the caret is placed, each of which a child can start
// from (after setting the text and placing the caret again) when the one
// before it ran past the budget.
constexpr const char *kTimedPhases[] = {kKeystroke, kSpreadKeystroke, kPageDown, kCtrlEnd, kWidth};

// Whether the phase named runs in a child that starts from phase from.
bool runsFrom(std::size_t from, const char *phase)
{
    return std::size_t(std::find(std::begin(kTimedPhases), std::end(kTimedPhases), std::string_view(phase))
                       - std::begin(kTimedPhases))
           >= from;
}

} // namespace

const char *nameOf(TBoxKind kind)
{
    return kind == TBoxKind::PlainTextEdit ? "QPlainTextEdit" : "TMemo";
}

namespace {

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return kForever;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

double TPhase::median() const
{
    std::vector<double> values = ms;
    if (overBudget)
        values.push_back(kForever);
    return medianOf(values);
}

double TPhase::everyOtherMedian(std::size_t first) const
{
    std::vector<double> values;
    for (std::size_t i = first; i < ms.size(); i += 2)
        values.push_back(ms[i]);
    if (overBudget && ms.size() % 2 == first)
        values.push_back(kForever);
    return medianOf(values);
}

double TPhase::percentile95() const
{
    std::vector<double> values = ms;
    if (overBudget)
        values.push_back(kForever);
    if (values.empty())
        return kForever;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(std::ceil(0.95 * double(values.size()))) - 1)];
}

double TPhase::worst() const
{
    if (overBudget || ms.empty())
        return kForever;
    return *std::max_element(ms.begin(), ms.end());
}

std::string TPhase::describe(double value, double budgetSeconds) const
{
    char text[96];
    if (std::isinf(value))
        std::snprintf(text, sizeof text, "> %.0f s", budgetSeconds);
    else if (value >= 10000)
        std::snprintf(text, sizeof text, "%.1f s", value / 1000);
    else
        std::snprintf(text, sizeof text, "%.1f ms", value);
    std::string result = text;
    const std::size_t taken = ms.size() + (overBudget ? 1 : 0);
    if ((cut || overBudget) && taken < planned)
        result += " (" + std::to_string(taken) + " of " + std::to_string(planned) + " steps)";
    return result;
}

// ---------------------------------------------------------------------------
// The parent side.

TBoxRun run(const std::string &program, TBoxKind kind, subjects::TBoxTextKind text, double scale,
            std::chrono::seconds budget)
{
    TBoxRun result;
    std::string textName;
    for (const subjects::TBoxTextInfo &info : subjects::kBoxTexts)
        if (info.kind == text)
            textName = info.name;
    const Clock::time_point start = Clock::now();
    for (std::size_t from = 0; from < std::size(kTimedPhases);) {
        processes::TChild child({program, kChildOption, nameOf(kind), textName, std::to_string(scale),
                                 std::to_string(budget.count()), kTimedPhases[from]},
                                {"QT_QPA_PLATFORM=offscreen"}, false);
        if (!child.started()) {
            result.unmeasured = "the child could not be started";
            break;
        }
        // Making a text of many megabytes, and checking what the box holds,
        // fall between the phases; they get a budget of the same length.
        Clock::time_point since = Clock::now();
        std::string phaseName;
        TPhase *phase = nullptr;
        TPhase again; // setting the text and placing the caret once more
        bool over = false;
        for (std::string line; result.unmeasured.empty() && result.wrong.empty();) {
            const processes::TChild::TRead read = child.readLine(line, since + budget);
            if (read == processes::TChild::TRead::TimedOut) {
                if (phase)
                    phase->overBudget = over = true;
                else
                    result.unmeasured = "the child went silent for longer than the budget between phases";
                child.kill();
                break;
            }
            if (read == processes::TChild::TRead::End) {
                result.unmeasured = "the child ended before it was done";
                break;
            }
            std::istringstream words(line);
            std::string what, name;
            words >> what >> name;
            if (what == "begin") {
                phaseName = name;
                phase = result.phases.contains(name) ? &(again = {}) : &result.phases[name];
                words >> phase->planned;
                since = Clock::now();
            } else if (what == "step" && phase) {
                double ms = 0;
                words >> ms;
                phase->ms.push_back(ms);
            } else if (what == "end" && phase) {
                int cut = 0;
                words >> cut;
                phase->cut = cut != 0;
                phase = nullptr;
                since = Clock::now();
            } else if (what == "wrong") {
                std::getline(words >> std::ws, result.wrong);
                result.wrong = name + ": " + result.wrong;
            } else if (what == "done") {
                break;
            }
        }
        child.wait();
        if (!over)
            break;
        // The phases after the one over the budget can still be timed,
        // unless it was setting the text or placing the caret.
        const auto *overPhase = std::find(std::begin(kTimedPhases), std::end(kTimedPhases), phaseName);
        if (overPhase == std::end(kTimedPhases))
            break;
        from = std::size_t(overPhase - std::begin(kTimedPhases)) + 1;
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

// ---------------------------------------------------------------------------
// The child side.

namespace {

// A box of either kind under the same handling; positions are in the box's
// own units, whatever they are, and the expected ones are worked out here.
class TBox
{
public:
    virtual ~TBox() = default;
    virtual QWidget *widget() const = 0;
    virtual void setText(const QString &text) = 0;
    virtual void setCaret(const subjects::TBoxText &text) = 0;
    virtual qsizetype caret() const = 0;
    // Puts the caret at a position in the box's own units, or next to it
    // where the box keeps carets out of a character or line break.
    virtual void setCaretAt(qsizetype position) = 0;
    // Where the caret is expected once placed, and at the end of the text.
    virtual qsizetype placedCaret(const subjects::TBoxText &text) const = 0;
    virtual qsizetype end(const subjects::TBoxText &text) const = 0;
    // What is wrong with the text the box holds; empty when it holds text.
    virtual std::string wrongText(const subjects::TBoxText &text) const = 0;
};

class TMemoBox : public TBox
{
public:
    explicit TMemoBox(TMemo *memo) : FMemo(memo) {}

    QWidget *widget() const override { return FMemo; }
    void setText(const QString &text) override { FMemo->SetText(text); }
    void setCaret(const subjects::TBoxText &text) override
    {
        FMemo->SetSelStart(qsizetype(text.caretUnit));
        FMemo->SetSelLength(0); // scrolls the caret into view
    }
    qsizetype caret() const override { return FMemo->SelStart(); }
    void setCaretAt(qsizetype position) override
    {
        FMemo->SetSelStart(position);
        FMemo->SetSelLength(0);
    }
    qsizetype placedCaret(const subjects::TBoxText &text) const override { return qsizetype(text.caretUnit); }
    qsizetype end(const subjects::TBoxText &text) const override { return qsizetype(text.units); }
    std::string wrongText(const subjects::TBoxText &text) const override
    {
        return FMemo->control().TextUtf8() == text.utf8 ? "" : "the memo's UTF-8 text differs from the text set";
    }

private:
    TMemo *FMemo;
};

// QPlainTextEdit holds one separator per line break where the text has CR LF.
class TPlainTextEditBox : public TBox
{
public:
    explicit TPlainTextEditBox(QPlainTextEdit *edit) : FEdit(edit) {}

    QWidget *widget() const override { return FEdit; }
    void setText(const QString &text) override { FEdit->setPlainText(text); }
    void setCaret(const subjects::TBoxText &text) override
    {
        QTextCursor cursor = FEdit->textCursor();
        cursor.setPosition(int(placedCaret(text)));
        FEdit->setTextCursor(cursor);
        FEdit->ensureCursorVisible();
    }
    qsizetype caret() const override { return FEdit->textCursor().position(); }
    void setCaretAt(qsizetype position) override
    {
        QTextCursor cursor = FEdit->textCursor();
        cursor.setPosition(int(position));
        FEdit->setTextCursor(cursor);
        FEdit->ensureCursorVisible();
    }
    qsizetype placedCaret(const subjects::TBoxText &text) const override
    {
        return FEdit->document()->findBlockByNumber(int(text.caretLine)).position() + qsizetype(text.caretColumn);
    }
    qsizetype end(const subjects::TBoxText &text) const override { return qsizetype(text.units - (text.lines - 1)); }
    std::string wrongText(const subjects::TBoxText &text) const override
    {
        const QTextDocument *document = FEdit->document();
        if (std::size_t(document->blockCount()) != text.lines)
            return "the box holds " + std::to_string(document->blockCount()) + " lines, not "
                   + std::to_string(text.lines);
        if (document->characterCount() - 1 != end(text))
            return "the box holds " + std::to_string(document->characterCount() - 1) + " characters, not "
                   + std::to_string(end(text));
        return {};
    }

private:
    QPlainTextEdit *FEdit;
};

void say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The frame after an action: what the action left queued (the box's own
// deferred work and the paint it asked for), then a paint of the whole box
// now, so that a box which queued nothing is painted all the same.
void paintFrame(QWidget *box)
{
    QCoreApplication::processEvents();
    box->repaint();
}

double timedMs(const std::function<void()> &work)
{
    const Clock::time_point start = Clock::now();
    work();
    return Milliseconds(Clock::now() - start).count();
}

// One phase: announces itself, times steps while they fit in the budget,
// and reports each as it ends, so that the parent has them even when it has
// to stop this process in the middle of a step.
class TPhaseRun
{
public:
    TPhaseRun(const char *name, int planned, double budgetMs)
        : FName(name),
          FPlanned(planned),
          FBudgetMs(budgetMs),
          FStart(Clock::now())
    {
        say(std::string("begin ") + FName + " " + std::to_string(planned));
    }

    // Whether this many more steps, each as long as the longest so far and
    // half as long again, fit in the budget; the margin keeps a step that is
    // a little slower than the others from being stopped by the parent.
    bool room(int steps) const
    {
        return Milliseconds(Clock::now() - FStart).count() + 1.5 * steps * FLongestMs <= FBudgetMs;
    }

    void step(double ms)
    {
        FLongestMs = std::max(FLongestMs, ms);
        ++FTaken;
        char text[64];
        std::snprintf(text, sizeof text, "step %s %.4f", FName, ms);
        say(text);
    }

    // False, after telling the parent, when why says something is wrong.
    bool right(const std::string &why) const
    {
        if (why.empty())
            return true;
        say(std::string("wrong ") + FName + " " + why);
        return false;
    }

    ~TPhaseRun() { say(std::string("end ") + FName + " " + (FTaken < FPlanned ? "1" : "0")); }

private:
    const char *FName;
    int FPlanned;
    double FBudgetMs;
    Clock::time_point FStart;
    double FLongestMs = 0;
    int FTaken = 0;
};

std::string caretWrong(const TBox &box, qsizetype expected, const char *after)
{
    if (box.caret() == expected)
        return {};
    return std::string("after ") + after + " the caret is at " + std::to_string(box.caret()) + ", not "
           + std::to_string(expected);
}

// Runs the phases in turn; false when one found the box wrong.
bool measure(TBox &box, const subjects::TBoxText &text, const QString &qtext, double budgetMs, std::size_t from)
{
    QWidget *w = box.widget();
    const auto key = [w](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(w, k, modifiers);
        paintFrame(w);
    };
    {
        TPhaseRun phase(kLoad, 1, budgetMs);
        phase.step(timedMs([&] {
            box.setText(qtext);
            paintFrame(w);
        }));
        if (!phase.right(box.wrongText(text)))
            return false;
    }
    const qsizetype placed = box.placedCaret(text);
    {
        TPhaseRun phase(kCaret, 1, budgetMs);
        phase.step(timedMs([&] {
            box.setCaret(text);
            paintFrame(w);
        }));
        if (!phase.right(caretWrong(box, placed, "placing it")))
            return false;
    }
    // A user takes a moment from placing the caret to typing there; a box
    // may use it, as the subject box does to bring its gap to the caret.
    QTest::qWait(kPauseBeforeTypingMs);
    // x and Backspace at the caret, each timed; a pair is not broken off in
    // the middle, so that the text is left as it was.
    const auto strokePair = [&](TPhaseRun &phase) {
        const qsizetype at = box.caret();
        phase.step(timedMs([&] { key(Qt::Key_X); }));
        if (!phase.right(caretWrong(box, at + 1, "typing x")))
            return false;
        phase.step(timedMs([&] { key(Qt::Key_Backspace); }));
        return phase.right(caretWrong(box, at, "Backspace"));
    };
    if (from == 0) {
        TPhaseRun phase(kKeystroke, 2 * kStrokePairs, budgetMs);
        for (int i = 0; i < kStrokePairs && phase.room(2); ++i)
            if (!strokePair(phase))
                return false;
        if (!phase.right(box.wrongText(text)))
            return false;
    }
    if (runsFrom(from, kSpreadKeystroke)) {
        TPhaseRun phase(kSpreadKeystroke, 2 * kSpreadPositions, budgetMs);
        const qsizetype end = box.end(text);
        for (int i = 0; i < kSpreadPositions && phase.room(2); ++i) {
            box.setCaretAt(end * (2 * i + 1) / (2 * kSpreadPositions));
            paintFrame(w);
            if (!strokePair(phase))
                return false;
        }
        if (!phase.right(box.wrongText(text)))
            return false;
    }
    if (runsFrom(from, kPageDown)) {
        TPhaseRun phase(kPageDown, kPageDowns, budgetMs);
        key(Qt::Key_Home, Qt::ControlModifier);
        if (!phase.right(caretWrong(box, 0, "Ctrl+Home")))
            return false;
        for (int i = 0; i < kPageDowns && phase.room(1); ++i) {
            const qsizetype before = box.caret();
            phase.step(timedMs([&] { key(Qt::Key_PageDown); }));
            if (box.caret() < before || box.caret() == 0)
                return phase.right("Page Down moved the caret from " + std::to_string(before) + " to "
                                   + std::to_string(box.caret()));
        }
    }
    if (runsFrom(from, kCtrlEnd)) {
        TPhaseRun phase(kCtrlEnd, kCtrlEnds, budgetMs);
        for (int i = 0; i < kCtrlEnds && phase.room(2); ++i) {
            key(Qt::Key_Home, Qt::ControlModifier);
            phase.step(timedMs([&] { key(Qt::Key_End, Qt::ControlModifier); }));
            if (!phase.right(caretWrong(box, box.end(text), "Ctrl+End")))
                return false;
        }
    }
    if (runsFrom(from, kWidth)) {
        TPhaseRun phase(kWidth, 3 * kWidthSteps, budgetMs);
        QWidget *window = w->window();
        const int narrow = window->width();
        const std::function<void()> views[] = {[&] { key(Qt::Key_Home, Qt::ControlModifier); },
                                               [&] {
                                                   box.setCaretAt(box.end(text) / 2);
                                                   paintFrame(w);
                                               },
                                               [&] { key(Qt::Key_End, Qt::ControlModifier); }};
        for (const auto &view : views) {
            view();
            for (int i = 0; i < kWidthSteps && phase.room(1); ++i) {
                const int before = w->width();
                phase.step(timedMs([&] {
                    window->resize(i % 2 ? narrow : narrow + kWidthChange, window->height());
                    paintFrame(w);
                }));
                if (w->width() == before)
                    return phase.right("the box kept its width of " + std::to_string(before) + " pixels");
            }
            window->resize(narrow, window->height());
            paintFrame(w);
        }
    }
    return true;
}

} // namespace

int child(const std::vector<std::string> &arguments)
{
    if (arguments.size() != 5)
        return 2;
    const bool timeMemo = arguments[0] == nameOf(TBoxKind::Memo);
    const subjects::TBoxTextInfo *info = nullptr;
    for (const subjects::TBoxTextInfo &i : subjects::kBoxTexts)
        if (arguments[1] == i.name)
            info = &i;
    if (!info)
        return 2;
    const double scale = std::stod(arguments[2]);
    const double budgetMs = std::stod(arguments[3]) * 1000;
    const auto from = std::find(std::begin(kTimedPhases), std::end(kTimedPhases), arguments[4]);
    if (from == std::end(kTimedPhases))
        return 2;

    // The memo is timed where the user meets it, in the window; the
    // QPlainTextEdit on its own, with the memo's size, font and frame.
    TfrmMain form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 3;
    TMemo *memo = form.findChild<TMemo *>(QStringLiteral("meSubject"));
    if (!memo)
        return 3;
    std::unique_ptr<QPlainTextEdit> edit;
    std::unique_ptr<TBox> box;
    if (timeMemo) {
        box = std::make_unique<TMemoBox>(memo);
    } else {
        edit = std::make_unique<QPlainTextEdit>();
        edit->setFont(memo->font());
        edit->setFrameShape(QFrame::Box);
        edit->setFrameShadow(QFrame::Plain);
        edit->setLineWidth(1);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit->resize(memo->size());
        form.hide();
        edit->show();
        if (!QTest::qWaitForWindowExposed(edit.get()))
            return 3;
        box = std::make_unique<TPlainTextEditBox>(edit.get());
    }
    QWidget *w = box->widget();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w->window()))
        std::fprintf(stderr, "box: its window is not active; the caret may not be drawn\n");
    w->setFocus();

    const subjects::TBoxText text = subjects::makeBoxText(info->kind, scale);
    const QString qtext = QString::fromUtf8(text.utf8);
    measure(*box, text, qtext, budgetMs, std::size_t(from - std::begin(kTimedPhases)));
    say("done");
    return 0;
}

} // namespace boxes
