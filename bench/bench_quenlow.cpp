// Quenlow's benchmark. A search through the real window against the least it
// can cost (one bare pcre_exec over the subject's bytes), stepping with Again
// against a bare pcre_exec loop, the subject box against QPlainTextEdit on
// texts people paste (setting the text, keystrokes, Page Down, Ctrl+End),
// start-up against a Qt window with one label, and memory: the window's with a large
// subject, and what a search takes beyond it. Every case also checks what the
// window or the box shows, so that a fast but wrong path cannot pass; the
// targets are printed with their limits at the end.
#include "Boxes.h"
#include "Processes.h"
#include "ResidentMemory.h"
#include "Subjects.h"

#include "Memo.h"
#include "StatusBar.h"
#include "StringGrid.h"
#include "TextCodec.h"
#include "TextStore.h"
#include "Wrap.h"
#include "frmuMain.h"

#include <benchmark/benchmark.h>
#include <pcre.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <sstream>
#include <thread>

namespace {

using Seconds = std::chrono::duration<double>;
using subjects::TPlanted;

constexpr std::size_t kMiB = std::size_t(1) << 20;
constexpr std::size_t kSearchSizes[] = {1 * kMiB, 16 * kMiB, 64 * kMiB};
constexpr std::size_t kAgainSize = 16 * kMiB;
constexpr std::size_t kMemorySize = 64 * kMiB;
constexpr std::size_t kAgainSteps = 1000;
constexpr int kStartUpRuns = 21;
constexpr std::chrono::milliseconds kStartUpPause(100);
constexpr const char *kMemoryChildOption = "--peak-memory-child";
constexpr const char *kResidentMode = "resident";

template <typename Work>
Seconds timed(Work &&work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::steady_clock::now() - start;
}

// ---------------------------------------------------------------------------
// Book-keeping: what each benchmark found wrong or could not measure.

std::map<std::string, std::string> gWrong;
std::map<std::string, std::string> gUnmeasured;
std::string gRunning;

// Every case times itself (manual time), so that set-up and checks stay out
// of its figures, and notes its name for right() and unmeasured().
benchmark::internal::Benchmark *add(const std::string &name, std::function<void(benchmark::State &)> body)
{
    return benchmark::RegisterBenchmark(name.c_str(),
                                        [name, body](benchmark::State &state) {
                                            gRunning = name;
                                            body(state);
                                        })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// True when why is empty; otherwise the result was wrong and the benchmark
// stops with why.
bool right(benchmark::State &state, const std::string &why)
{
    if (why.empty())
        return true;
    gWrong[gRunning] = why;
    state.SkipWithError(why.c_str());
    return false;
}

void unmeasured(benchmark::State &state, const std::string &why)
{
    gUnmeasured[gRunning] = why;
    state.SkipWithError(why.c_str());
}

// ---------------------------------------------------------------------------
// The searches, and the subjects they run over.

enum class TSearch { NoMatch, NearEnd };

const char *nameOf(TSearch search)
{
    return search == TSearch::NoMatch ? "no-match" : "near-end";
}
const char *patternOf(TSearch search)
{
    return search == TSearch::NoMatch ? subjects::kNoMatchPattern : subjects::kNearEndPattern;
}
const TPlanted *expectedOf(TSearch search, const subjects::TSubject &subject)
{
    return search == TSearch::NoMatch ? nullptr : &subject.nearEnd;
}

// A subject as UTF-8 and as the memo holds it. One size at a time, so that
// the 64 MiB one is held only once.
struct TLoaded {
    std::size_t size = 0;
    subjects::TSubject subject;
    QString text;
};

const TLoaded &loaded(std::size_t size)
{
    static std::unique_ptr<TLoaded> current;
    if (!current || current->size != size) {
        current.reset();
        current = std::make_unique<TLoaded>();
        current->size = size;
        current->subject = subjects::make(size);
        current->text = QString::fromUtf8(current->subject.utf8);
        // The expected selections rest on the generator's own count of
        // UTF-16 units; Qt's decoding must agree with it.
        const TPlanted &p = current->subject.nearEnd;
        if (current->text.mid(qsizetype(p.unit), qsizetype(p.units)) != QString::fromUtf8(p.text)) {
            std::fprintf(stderr, "subject: UTF-16 positions disagree with Qt's decoding\n");
            std::abort();
        }
    }
    return *current;
}

// ---------------------------------------------------------------------------
// PCRE with nothing around it: compiled with the engine's base options, run
// with its default state (PCRE_NOTEMPTY) and PCRE's own UTF-8 check.

struct TSpan {
    int offset = 0;
    int length = 0;
    int end() const { return offset + length; }
};

class TBarePattern
{
public:
    explicit TBarePattern(const char *pattern)
    {
        const char *error = nullptr;
        int errorOffset = 0;
        FPattern = pcre_compile(pattern, PCRE_UTF8 | PCRE_NEWLINE_ANY, &error, &errorOffset, nullptr);
    }
    ~TBarePattern() { pcre_free(FPattern); }
    TBarePattern(const TBarePattern &) = delete;
    TBarePattern &operator=(const TBarePattern &) = delete;

    // checked false: the call a caller makes that knows its bytes are valid
    // UTF-8, without PCRE's check of the whole subject.
    std::optional<TSpan> exec(const char *subject, std::size_t length, int start, bool checked = true) const
    {
        int offsets[30];
        const int options = PCRE_NOTEMPTY | (checked ? 0 : PCRE_NO_UTF8_CHECK);
        const int result = pcre_exec(FPattern, nullptr, subject, int(length), start, options, offsets, 30);
        if (result <= 0)
            return std::nullopt;
        return TSpan{offsets[0], offsets[1] - offsets[0]};
    }

private:
    pcre *FPattern = nullptr;
};

std::string checkFound(const std::optional<TSpan> &found, const TPlanted *expected)
{
    if (!expected)
        return found ? "bare pcre_exec found a match where none is" : "";
    if (!found)
        return "bare pcre_exec found no match";
    if (std::size_t(found->offset) != expected->byte || std::size_t(found->length) != expected->bytes)
        return "bare pcre_exec found the match at byte " + std::to_string(found->offset) + ", not "
               + std::to_string(expected->byte);
    return {};
}

// ---------------------------------------------------------------------------
// The real window, shown on the offscreen platform.

class TWindow
{
public:
    TWindow()
    {
        FForm.show();
        if (!QTest::qWaitForWindowExposed(&FForm))
            std::fprintf(stderr, "window: not exposed; the figures may miss its painting\n");
        // The "No match" box is modal; close it as soon as it shows, noting
        // its text, as a user pressing Enter would.
        QObject::connect(&FBoxCloser, &QTimer::timeout, &FForm, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && box->isVisible()) {
                FBoxes << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        FBoxCloser.start(0);
    }

    void setSubject(const QString &text)
    {
        find<TMemo>("meSubject")->SetText(text);
        settle();
    }
    void setPattern(const char *utf8) { find<QLineEdit>("edRegEx")->setText(QString::fromUtf8(utf8)); }

    // Lets the window finish what the last action left queued, then times a
    // click on the button until the click returns.
    Seconds click(const char *button)
    {
        settle();
        FBoxes.clear();
        return timed([&] { find<QPushButton>(button)->click(); });
    }

    // What is wrong with what the window shows, given the match expected
    // (none for nullptr); empty when it is right.
    std::string wrongWith(const TPlanted *expected) const
    {
        struct Shown {
            const char *what;
            QString shows;
            QString expected;
        };
        const auto *memo = find<TMemo>("meSubject");
        const QString selection = QStringLiteral("%1+%2").arg(memo->SelStart()).arg(memo->SelLength());
        std::vector<Shown> shown;
        if (!expected) {
            shown
                = {{"status", status(), QStringLiteral("No match")},
                   {"boxes", FBoxes.join(u';'), QStringLiteral("No match")},
                   {"grid rows", QString::number(find<TStringGrid>("sgMatchResult")->RowCount()), QStringLiteral("2")},
                   {"grid row 1", row(1), QStringLiteral("||||")},
                   {"selection length", QString::number(memo->SelLength()), QStringLiteral("0")}};
        } else {
            const std::size_t groupByte = expected->byte + expected->text.find(expected->group);
            shown
                = {{"status", status(), QStringLiteral("Match")},
                   {"boxes", FBoxes.join(u';'), QString()},
                   {"grid rows", QString::number(find<TStringGrid>("sgMatchResult")->RowCount()), QStringLiteral("3")},
                   {"grid row 1", row(1), gridRow(0, expected->text, expected->byte)},
                   {"grid row 2", row(2), gridRow(1, expected->group, groupByte)},
                   {"selection", selection, QStringLiteral("%1+%2").arg(expected->unit).arg(expected->units)}};
        }
        for (const Shown &s : shown)
            if (s.shows != s.expected)
                return std::string(s.what) + " shows \"" + s.shows.toStdString() + "\", expected \""
                       + s.expected.toStdString() + "\"";
        return {};
    }

private:
    static void settle() { QCoreApplication::processEvents(); }

    template <typename T>
    T *find(const char *name) const
    {
        return FForm.findChild<T *>(QLatin1String(name));
    }

public:
    TMemo *memo() const { return find<TMemo>("meSubject"); }

private:
    QString status() const { return find<TStatusBar>("sbStatus")->SimpleText(); }
    QString row(int r) const
    {
        const auto *grid = find<TStringGrid>("sgMatchResult");
        QStringList cells;
        for (int c = 0; c < grid->ColCount(); ++c)
            cells << grid->Cell(c, r);
        return cells.join(u'|');
    }
    // A grid row as the window should show it: offsets 1-based, in bytes.
    static QString gridRow(int index, const std::string &text, std::size_t byte)
    {
        return QStringLiteral("%1||%2|%3|%4")
            .arg(index)
            .arg(QString::fromStdString(text))
            .arg(byte + 1)
            .arg(text.size());
    }

    TfrmMain FForm;
    QTimer FBoxCloser;
    QStringList FBoxes;
};

std::unique_ptr<TWindow> gWindow;

// The window, made on first use, with the subject of this size in its memo.
TWindow &windowWith(const TLoaded &subject)
{
    static std::size_t shown = 0;
    if (!gWindow)
        gWindow = std::make_unique<TWindow>();
    if (shown != subject.size) {
        gWindow->setSubject(subject.text);
        shown = subject.size;
    }
    return *gWindow;
}

// ---------------------------------------------------------------------------
// Keystrokes straight after a jump on a large text. A Match leaves the
// subject box's bytes in one run with the store's gap at one end; then the
// caret goes far (Ctrl+Home; Ctrl+End after typing at the start; Page Down
// from the start; a click near the start; a click near the end) and x is
// typed five times with no pause, each key timed from its event until the
// frame is painted. Then Match near the end, once after the pause a user
// takes to reach the button and once straight after typing, each against a
// bare pcre_exec without its UTF-8 check on the same bytes.

constexpr std::size_t kJumpSizes[] = {256 * kMiB, 1024 * kMiB};
// 1 GiB holds some 5 GiB while it runs (the subject as UTF-8 and UTF-16,
// and the box's own copy), so it runs only when asked for.
bool gJumpsAtOneGiB = false;
constexpr int kKeysAfterJump = 5;
constexpr int kPauseBeforeMatchMs = 500;

std::string jumpCaseName(std::size_t size)
{
    return "jump/TMemo/" + std::to_string(size / kMiB) + "MiB";
}

void keysAfterJumps(benchmark::State &state, std::size_t size)
{
    const TLoaded &s = loaded(size);
    TWindow &w = windowWith(s);
    TMemo *memo = w.memo();
    w.setPattern(subjects::kNearEndPattern);
    const TBarePattern bare(subjects::kNearEndPattern);
    const auto frame = [memo] {
        QCoreApplication::processEvents();
        memo->repaint();
    };
    for (auto _ : state) {
        std::vector<double> first, later, jumps;
        // The first key the window ever takes pays for what Qt sets up once;
        // a pair typed and taken back at the start leaves the jumps alone.
        QTest::keyClick(memo, Qt::Key_X);
        QTest::keyClick(memo, Qt::Key_Backspace);
        frame();
        // Every x typed before the planted match moves it on.
        TPlanted expected = s.subject.nearEnd;
        const auto typeAfter = [&](const std::function<void()> &jump) {
            jumps.push_back(timed([&] {
                                jump();
                                frame();
                            }).count()
                            * 1000);
            const bool beforeMatch = memo->SelStart() <= qsizetype(expected.unit);
            for (int k = 0; k < kKeysAfterJump; ++k)
                (k == 0 ? first : later)
                    .push_back(timed([&] {
                                   QTest::keyClick(memo, Qt::Key_X);
                                   frame();
                               }).count()
                               * 1000);
            if (beforeMatch) {
                expected.byte += kKeysAfterJump;
                expected.unit += kKeysAfterJump;
            }
        };
        const auto key = [memo](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(memo, k, modifiers);
        };
        // The box has no scroll bars; a far click is one on the rows a
        // jump of the view has brought, with the caret left where it was.
        const auto click = [memo](int y) { QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(20, y)); };
        const auto match = [&] {
            const double ms = w.click("btnMatch").count() * 1000;
            if (!right(state, w.wrongWith(&expected)))
                return -1.0;
            return ms;
        };
        const auto unchecked = [&] {
            const std::string_view bytes = memo->Utf8View();
            std::optional<TSpan> found;
            const double ms = timed([&] { found = bare.exec(bytes.data(), bytes.size(), 0, false); }).count() * 1000;
            return right(state, checkFound(found, &expected)) ? ms : -1.0;
        };
        if (match() < 0)
            return;
        typeAfter([&] { key(Qt::Key_Home, Qt::ControlModifier); });
        typeAfter([&] { key(Qt::Key_End, Qt::ControlModifier); });
        if (match() < 0)
            return;
        typeAfter([&] {
            key(Qt::Key_Home, Qt::ControlModifier);
            key(Qt::Key_PageDown);
        });
        if (match() < 0)
            return;
        typeAfter([&] {
            key(Qt::Key_Home, Qt::ControlModifier);
            click(memo->viewport()->height() / 2);
        });
        QTest::qWait(kPauseBeforeMatchMs);
        const double afterPause = match();
        const double uncheckedAfterPause = unchecked();
        if (afterPause < 0 || uncheckedAfterPause < 0)
            return;
        typeAfter([&] {
            key(Qt::Key_End, Qt::ControlModifier);
            click(5);
        });
        const double atOnce = match();
        const double uncheckedAtOnce = unchecked();
        if (atOnce < 0 || uncheckedAtOnce < 0)
            return;
        state.SetIterationTime(std::accumulate(first.begin(), first.end(), 0.0) / 1000);
        state.counters["first_key_worst_ms"] = *std::max_element(first.begin(), first.end());
        const char *jumpNames[] = {"ctrl_home", "ctrl_end", "page_down", "click_near_start", "click_near_end"};
        for (std::size_t j = 0; j < first.size() && j < std::size(jumpNames); ++j)
            state.counters[std::string("first_key_after_") + jumpNames[j] + "_ms"] = first[j];
        state.counters["later_key_worst_ms"] = *std::max_element(later.begin(), later.end());
        state.counters["jump_worst_ms"] = *std::max_element(jumps.begin(), jumps.end());
        state.counters["match_after_pause_ms"] = afterPause;
        state.counters["unchecked_after_pause_ms"] = uncheckedAfterPause;
        state.counters["match_at_once_ms"] = atOnce;
        state.counters["unchecked_at_once_ms"] = uncheckedAtOnce;
    }
}

// ---------------------------------------------------------------------------
// The benchmarks.

void floorSearch(benchmark::State &state, std::size_t size, TSearch search)
{
    const TLoaded &s = loaded(size);
    const TBarePattern pattern(patternOf(search));
    for (auto _ : state) {
        // Freed outside the timing: the floor is the conversion and the search alone.
        QByteArray bytes;
        std::optional<TSpan> found;
        state.SetIterationTime(timed([&] {
                                   bytes = s.text.toUtf8();
                                   found = pattern.exec(bytes.constData(), std::size_t(bytes.size()), 0);
                               }).count());
        if (!right(state, checkFound(found, expectedOf(search, s.subject))))
            break;
    }
}

// One pcre_exec over the bytes as they are: what Match costs at the least
// when the subject needs no conversion, with PCRE's UTF-8 check or, where
// the caller knows the bytes valid, without it.
void bareSearch(benchmark::State &state, std::size_t size, TSearch search, bool checked)
{
    const TLoaded &s = loaded(size);
    const TBarePattern pattern(patternOf(search));
    for (auto _ : state) {
        std::optional<TSpan> found;
        state.SetIterationTime(
            timed([&] { found = pattern.exec(s.subject.utf8.data(), s.subject.utf8.size(), 0, checked); }).count());
        if (!right(state, checkFound(found, expectedOf(search, s.subject))))
            break;
    }
}

void matchInWindow(benchmark::State &state, std::size_t size, TSearch search)
{
    const TLoaded &s = loaded(size);
    TWindow &w = windowWith(s);
    w.setPattern(patternOf(search));
    for (auto _ : state) {
        state.SetIterationTime(w.click("btnMatch").count());
        if (!right(state, w.wrongWith(expectedOf(search, s.subject))))
            break;
    }
}

void againInWindow(benchmark::State &state)
{
    const TLoaded &s = loaded(kAgainSize);
    const std::vector<TPlanted> &steps = s.subject.steps;
    if (steps.size() <= kAgainSteps)
        return unmeasured(state, "the subject has too few ticket lines");
    TWindow &w = windowWith(s);
    w.setPattern(subjects::kStepPattern);
    for (auto _ : state) {
        w.click("btnMatch");
        std::string wrong = w.wrongWith(&steps[0]);
        Seconds total{};
        for (std::size_t k = 1; k <= kAgainSteps && wrong.empty(); ++k) {
            total += w.click("btnAgain");
            wrong = w.wrongWith(&steps[k]);
        }
        state.SetIterationTime(total.count());
        if (!right(state, wrong))
            break;
    }
}

void againBare(benchmark::State &state)
{
    const TLoaded &s = loaded(kAgainSize);
    const std::string &subject = s.subject.utf8;
    if (s.subject.steps.size() <= kAgainSteps)
        return unmeasured(state, "the subject has too few ticket lines");
    const TBarePattern pattern(subjects::kStepPattern);
    for (auto _ : state) {
        std::vector<std::optional<TSpan>> found(kAgainSteps + 1);
        found[0] = pattern.exec(subject.data(), subject.size(), 0);
        state.SetIterationTime(timed([&] {
                                   for (std::size_t k = 1; k < found.size() && found[k - 1]; ++k)
                                       found[k] = pattern.exec(subject.data(), subject.size(), found[k - 1]->end());
                               }).count());
        std::string wrong;
        for (std::size_t k = 0; k < found.size() && wrong.empty(); ++k)
            wrong = checkFound(found[k], &s.subject.steps[k]);
        if (!right(state, wrong))
            break;
    }
}

std::unique_ptr<processes::TXServer> gXServer;
std::unique_ptr<processes::TSessionBus> gSessionBus;

// Start-up as on a desktop, whose session has a D-Bus session bus, or on a
// bare display server without one. Without a bus, Qt's accessibility bridge
// has libdbus fork to look for dbus-launch; a program meets the bridge at its
// first item view or, failing one, just after its window is mapped.
enum class TSession { Desktop, BareDisplay };

std::string startUpName(TSession session)
{
    return session == TSession::Desktop ? "start-up/desktop" : "start-up/no session bus";
}

struct TStartedProgram {
    std::string path;
    std::string title;
    std::string counter; // the median's name among the benchmark's counters
};

const TStartedProgram kStartedPrograms[] = {{QUENLOW_EXECUTABLE, "Quenlow", "Quenlow_ms"},
                                            {LABEL_WINDOW_EXECUTABLE, "Label window", "Label_window_ms"},
                                            {EMPTY_WINDOW_EXECUTABLE, "Empty window", "Empty_window_ms"}};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The two programs take turns, each pair in the other order from the last,
// so that the machine's slower and faster moments fall on both alike. Each
// run starts after a pause, not while the server still clears away the
// program before it.
void startUp(benchmark::State &state, TSession session)
{
    if (!gXServer)
        gXServer = processes::TXServer::start();
    if (!gXServer)
        return unmeasured(state, "Xvfb could not be started");
    std::vector<std::string> environment{"DBUS_SESSION_BUS_ADDRESS"};
    if (session == TSession::Desktop) {
        if (!gSessionBus)
            gSessionBus = processes::TSessionBus::start();
        if (!gSessionBus)
            return unmeasured(state, "dbus-daemon could not be started");
        environment = {gSessionBus->environmentEntry()};
    }
    for (auto _ : state) {
        std::vector<double> times[std::size(kStartedPrograms)];
        double total = 0;
        for (int run = 0; run < kStartUpRuns; ++run)
            for (std::size_t turn = 0; turn < std::size(kStartedPrograms); ++turn) {
                const std::size_t which = run % 2 ? std::size(kStartedPrograms) - 1 - turn : turn;
                const TStartedProgram &program = kStartedPrograms[which];
                std::this_thread::sleep_for(kStartUpPause);
                const auto time
                    = gXServer->timeToWindow(program.path, program.title, environment, std::chrono::seconds(30));
                if (!time)
                    return unmeasured(state,
                                      program.path + " showed no window titled \"" + program.title + "\" within 30 s");
                times[which].push_back(time->count());
                total += time->count();
            }
        for (std::size_t which = 0; which < std::size(kStartedPrograms); ++which)
            state.counters[kStartedPrograms[which].counter] = median(times[which]) * 1000;
        state.SetIterationTime(total);
    }
}

// The parent side of a memory measurement: a child of this very program
// makes the window with the subject in its memo, does what mode says and
// reports its figures in bytes, which become counters in MiB.
void memoryInChild(benchmark::State &state, const std::string &mode)
{
    for (auto _ : state) {
        processes::TChild child({QCoreApplication::applicationFilePath().toStdString(), kMemoryChildOption, mode},
                                {"QT_QPA_PLATFORM=offscreen"}, false);
        std::string output;
        int exitCode = -1;
        state.SetIterationTime(timed([&] {
                                   output = child.readOutput();
                                   exitCode = child.wait();
                               }).count());
        std::map<std::string, std::string> report;
        std::istringstream lines(output);
        for (std::string key, value; lines >> key && std::getline(lines >> std::ws, value);)
            report[key] = value;
        if (exitCode != 0 || !report.contains("wrong")) {
            unmeasured(state, "the child ended without a report");
            break;
        }
        if (!right(state, report["wrong"] == "-" ? "" : report["wrong"]))
            break;
        for (const auto &[key, value] : report)
            if (key.ends_with("_bytes"))
                state.counters[key.substr(0, key.size() - 6) + "_MiB"] = std::stod(value) / double(kMiB);
    }
}

// The child side of the resident measurement: the window's resident memory
// empty, and with the subject in the memo and searched once, so that the
// engine holds its copy too.
int residentChild()
{
    TWindow w;
    QCoreApplication::processEvents();
    const std::size_t empty = residentmemory::residentBytes();
    std::size_t subjectBytes = 0;
    {
        QString text;
        {
            const subjects::TSubject subject = subjects::make(kMemorySize);
            subjectBytes = subject.utf8.size();
            text = QString::fromUtf8(subject.utf8);
        }
        w.setSubject(text);
    }
    w.setPattern(subjects::kNoMatchPattern);
    w.click("btnMatch");
    const std::string wrong = w.wrongWith(nullptr);
    const std::size_t loaded = residentmemory::residentBytes();

    // Then the edit history filled to its bound, as a user fills it: pieces
    // of the text selected and typed over, each a step that keeps what it
    // took out, until the oldest steps are being dropped.
    TMemo *memo = w.memo();
    constexpr qsizetype kPiece = 48 * 1024;
    for (int i = 0; i < 40; ++i) {
        memo->control().SetSelection(qsizetype(i) * kPiece, qsizetype(i) * kPiece + kPiece);
        QTest::keyClick(memo, Qt::Key_X);
    }
    QCoreApplication::processEvents();
    std::printf("empty_bytes %zu\nloaded_bytes %zu\nfull_bytes %zu\nhistory_bytes %zu\nsubject_bytes %zu\nwrong %s\n",
                empty, loaded, residentmemory::residentBytes(), memo->control().HistoryBytes(), subjectBytes,
                wrong.empty() ? "-" : wrong.c_str());
    return 0;
}

// The child side: prints its peak resident memory, counted from the moment
// the memo holds the subject and the window has settled, so that making the
// subject does not hide what the search takes.
int peakMemoryChild(const std::string &mode)
{
    if (mode == kResidentMode)
        return residentChild();
    TWindow w;
    std::optional<TSearch> search;
    for (TSearch s : {TSearch::NoMatch, TSearch::NearEnd})
        if (mode == nameOf(s))
            search = s;
    TPlanted nearEnd;
    std::size_t subjectBytes = 0;
    {
        const subjects::TSubject subject = subjects::make(kMemorySize);
        w.setSubject(QString::fromUtf8(subject.utf8));
        nearEnd = subject.nearEnd;
        subjectBytes = subject.utf8.size();
    }
    if (search)
        w.setPattern(patternOf(*search));
    if (!residentmemory::resetPeakResident())
        std::fprintf(stderr, "peak memory: could not reset VmHWM; it includes making the subject\n");
    std::string wrong;
    if (search) {
        w.click("btnMatch");
        wrong = w.wrongWith(*search == TSearch::NoMatch ? nullptr : &nearEnd);
    }
    std::printf("peak_bytes %zu\nsubject_bytes %zu\nwrong %s\n", residentmemory::peakResidentBytes(), subjectBytes,
                wrong.empty() ? "-" : wrong.c_str());
    return 0;
}

// The subject box on one text, in a child process with a budget per phase.
// Options of this program make the texts smaller and the budget shorter
// for a quick trial of the benchmark itself.
double gBoxScale = 1.0;
std::chrono::seconds gBoxBudget(60);
std::map<std::string, boxes::TBoxRun> gBoxRuns;

std::string boxCaseName(boxes::TBoxKind kind, const subjects::TBoxTextInfo &text)
{
    return std::string("box/") + boxes::nameOf(kind) + "/" + text.name;
}

void boxCase(benchmark::State &state, boxes::TBoxKind kind, subjects::TBoxTextKind text)
{
    for (auto _ : state) {
        const boxes::TBoxRun &run = gBoxRuns[gRunning]
            = boxes::run(QCoreApplication::applicationFilePath().toStdString(), kind, text, gBoxScale, gBoxBudget);
        state.SetIterationTime(run.seconds);
        if (!run.unmeasured.empty())
            return unmeasured(state, run.unmeasured);
        if (!right(state, run.wrong))
            return;
        const auto counter = [&](const char *phase, const char *name, double (boxes::TPhase::*figure)() const) {
            if (const auto p = run.phases.find(phase); p != run.phases.end() && !std::isinf((p->second.*figure)()))
                state.counters[name] = (p->second.*figure)();
        };
        counter(boxes::kLoad, "load_ms", &boxes::TPhase::worst);
        counter(boxes::kKeystroke, "typing_median_ms", &boxes::TPhase::typingMedian);
        counter(boxes::kKeystroke, "backspace_median_ms", &boxes::TPhase::backspaceMedian);
        counter(boxes::kKeystroke, "key_worst_ms", &boxes::TPhase::worst);
        counter(boxes::kPageDown, "page_down_worst_ms", &boxes::TPhase::worst);
        counter(boxes::kCtrlEnd, "ctrl_end_worst_ms", &boxes::TPhase::worst);
    }
}

// ---------------------------------------------------------------------------
// The rows of a long line: how long wrapping a whole line from its start
// takes (what the box does in the background, and QPlainTextEdit at once on
// Ctrl+End), and an edit in the middle of a line whose rows are all known,
// with the rows found again up to where they meet the old ones.

// The memo's font and wrapping width as the window shows it.
std::pair<QFont, qreal> memoFontAndWidth()
{
    TfrmMain form;
    form.show();
    QTest::qWaitForWindowExposed(&form);
    const TMemo *memo = form.findChild<TMemo *>(QStringLiteral("meSubject"));
    return {memo->font(), memo->viewport()->width() - 8.0};
}

void wrapWholeLine(benchmark::State &state, subjects::TBoxTextKind kind)
{
    const subjects::TBoxText text = subjects::makeBoxText(kind, gBoxScale);
    TTextStore store;
    store.setText(QString::fromUtf8(text.utf8));
    const auto [font, width] = memoFontAndWidth();
    for (auto _ : state) {
        TWrap wrap(store);
        wrap.setFont(font);
        wrap.setWidth(width);
        const Seconds taken = timed([&] {
            while (wrap.advance(store.size(), std::chrono::steady_clock::time_point::max())) {
            }
        });
        state.SetIterationTime(taken.count());
        if (!right(state, wrap.exactAt(store.size()) ? "" : "the rows at the line's end are not known"))
            return;
    }
}

void editWrappedLine(benchmark::State &state, subjects::TBoxTextKind kind)
{
    const subjects::TBoxText text = subjects::makeBoxText(kind, gBoxScale);
    TTextStore store;
    store.setText(QString::fromUtf8(text.utf8));
    const auto [font, width] = memoFontAndWidth();
    TWrap wrap(store);
    wrap.setFont(font);
    wrap.setWidth(width);
    while (wrap.advance(store.size(), std::chrono::steady_clock::time_point::max())) {
    }
    std::size_t at = store.size() / 2;
    while (at < store.size() && textcodec::isContinuationByte(store.at(at)))
        ++at;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto edit = [&](bool typing) {
            return timed([&] {
                if (typing)
                    store.insert(at, "x");
                else
                    store.remove(at, 1);
                wrap.textChanged(at, typing ? 0 : 1, typing ? 1 : 0);
                wrap.reach(at);
                wrap.layout(wrap.segmentAt(at));
            });
        };
        const Seconds taken = edit(true) + edit(false);
        state.SetIterationTime(taken.count() / 2);
    }
    if (!right(state, wrap.exactAt(store.size()) ? "" : "an edit lost the rows known past it"))
        return;
}

void registerBenchmarks()
{
    const auto timing
        = [](benchmark::internal::Benchmark *b) { b->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true); };
    for (std::size_t size : kSearchSizes) {
        const std::string mib = std::to_string(size / kMiB) + "MiB";
        for (TSearch search : {TSearch::NoMatch, TSearch::NearEnd}) {
            const std::string suffix = std::string("/") + nameOf(search) + "/" + mib;
            timing(add("floor" + suffix, [=](benchmark::State &s) { floorSearch(s, size, search); }));
            timing(add("bare" + suffix, [=](benchmark::State &s) { bareSearch(s, size, search, true); }));
            timing(add("unchecked" + suffix, [=](benchmark::State &s) { bareSearch(s, size, search, false); }));
            timing(add("match" + suffix, [=](benchmark::State &s) { matchInWindow(s, size, search); }));
        }
        if (size == kAgainSize) {
            add("again/window/" + mib, againInWindow)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
            add("again/bare/" + mib, againBare)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
        }
    }
    for (TSession session : {TSession::Desktop, TSession::BareDisplay})
        add(startUpName(session), [session](benchmark::State &s) { startUp(s, session); })->Iterations(1);
    for (const char *mode : {"memo", "no-match", "near-end"})
        add(std::string("peak-memory/") + mode + "/64MiB", [mode](benchmark::State &s) {
            memoryInChild(s, mode);
        })->Iterations(1);
    add("resident/64MiB", [](benchmark::State &s) { memoryInChild(s, kResidentMode); })->Iterations(1);
    for (const subjects::TBoxTextInfo &text : subjects::kBoxTexts)
        for (boxes::TBoxKind kind : boxes::kBoxKinds)
            add(boxCaseName(kind, text), [kind, &text](benchmark::State &s) {
                boxCase(s, kind, text.kind);
            })->Iterations(1);
    for (const subjects::TBoxTextInfo &text : subjects::kBoxTexts) {
        if (text.kind == subjects::TBoxTextKind::Lines)
            continue; // short lines: nothing to wrap ahead
        add(std::string("wrap/whole-line/") + text.name, [&text](benchmark::State &s) {
            wrapWholeLine(s, text.kind);
        })->Iterations(1);
        add(std::string("wrap/edit/") + text.name, [&text](benchmark::State &s) { editWrappedLine(s, text.kind); })
            ->Iterations(40)
            ->Repetitions(1);
    }
    // Last, as the texts are the largest the benchmark holds.
    for (std::size_t size : kJumpSizes)
        if (size < 1024 * kMiB || gJumpsAtOneGiB)
            add(jumpCaseName(size), [size](benchmark::State &s) { keysAfterJumps(s, size); })->Iterations(1);
}

// ---------------------------------------------------------------------------
// The targets.

struct TResult {
    double ms = 0;
    std::map<std::string, double> counters;
};
using TResults = std::map<std::string, TResult>;

// Keeps the median of each benchmark (or its one run) besides printing.
class TCollector : public benchmark::ConsoleReporter
{
public:
    TResults results;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            TResult &r = results[run.run_name.function_name];
            r.ms = run.GetAdjustedRealTime();
            for (const auto &[name, counter] : run.counters)
                r.counters[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// A target's figures as text, and the value held against its limit.
struct TMeasured {
    std::string figures;
    double value = 0;
    std::string problem; // why there is no value, when there is none
};

struct TTarget {
    std::string what;
    std::vector<std::string> from; // the benchmarks it is computed from
    double limit;
    bool milliseconds = false; // the value is a time, not a ratio
    std::function<TMeasured(const TResults &)> measure;
    // Shown for context; it has no limit and fails nothing.
    bool informational = false;
};

std::string format(const char *pattern, double a, double b)
{
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

TTarget timeRatio(const std::string &what, const std::string &measured, const std::string &base, double limit)
{
    return {what, {measured, base}, limit, false, [=](const TResults &r) {
                const double a = r.at(measured).ms, b = r.at(base).ms;
                return TMeasured{format("%.1f ms vs %.1f ms", a, b), a / b, {}};
            }};
}

// yardstick is the counter of the program Quenlow is held against.
TTarget startUpRatio(const std::string &what, TSession session, const std::string &yardstick, double limit)
{
    const std::string name = startUpName(session);
    return {what, {name}, limit, false, [=](const TResults &r) {
                const double a = r.at(name).counters.at("Quenlow_ms"), b = r.at(name).counters.at(yardstick);
                return TMeasured{format("%.1f ms vs %.1f ms", a, b), a / b, {}};
            }};
}

TTarget memoryBeyondMemo(TSearch search)
{
    const std::string memo = "peak-memory/memo/64MiB";
    const std::string match = std::string("peak-memory/") + nameOf(search) + "/64MiB";
    return {std::string("Match memory beyond the memo, ") + nameOf(search) + ", 64 MiB",
            {memo, match},
            2.0,
            false,
            [=](const TResults &r) {
                const double beyond = r.at(match).counters.at("peak_MiB") - r.at(memo).counters.at("peak_MiB");
                const double subject = r.at(match).counters.at("subject_MiB");
                return TMeasured{format("%.1f MiB vs UTF-8 %.1f MiB", beyond, subject), beyond / subject, {}};
            }};
}

TTarget residentWithHistoryFull()
{
    const std::string name = "resident/64MiB";
    return {"  the same with the edit history full", {name}, 1.1, false, [=](const TResults &r) {
                const auto &c = r.at(name).counters;
                const double beyond = c.at("full_MiB") - c.at("empty_MiB");
                char history[64];
                std::snprintf(history, sizeof history, ", the history %.2f MiB", c.at("history_MiB"));
                return TMeasured{format("%.1f MiB vs UTF-8 %.1f MiB", beyond, c.at("subject_MiB")) + history,
                                 beyond / c.at("subject_MiB"),
                                 {}};
            }};
}

TTarget residentBeyondEmptyWindow()
{
    const std::string name = "resident/64MiB";
    return {"Resident with 64 MiB matched, beyond the empty window", {name}, 1.5, false, [=](const TResults &r) {
                const auto &c = r.at(name).counters;
                const double beyond = c.at("loaded_MiB") - c.at("empty_MiB");
                return TMeasured{format("%.1f MiB vs UTF-8 %.1f MiB", beyond, c.at("subject_MiB")),
                                 beyond / c.at("subject_MiB"),
                                 {}};
            }};
}

// A phase of a box run as a figure: nothing when the run did not reach it.
const boxes::TPhase *boxPhase(const std::string &name, const char *phase)
{
    const auto run = gBoxRuns.find(name);
    if (run == gBoxRuns.end())
        return nullptr;
    const auto p = run->second.phases.find(phase);
    return p == run->second.phases.end() ? nullptr : &p->second;
}

std::string notReached(const std::string &name)
{
    return "NOT MEASURED: " + name + " did not get that far: an earlier step ran past the "
           + std::to_string(gBoxBudget.count()) + " s budget";
}

TTarget boxTarget(const std::string &what, const subjects::TBoxTextInfo &text, const char *phase,
                  double (boxes::TPhase::*figure)() const, double limitMs)
{
    const std::string name = boxCaseName(boxes::TBoxKind::Memo, text);
    return {"TMemo " + what + ", " + text.title, {name}, limitMs, true, [=](const TResults &) {
                const boxes::TPhase *p = boxPhase(name, phase);
                if (!p)
                    return TMeasured{{}, 0, notReached(name)};
                const double value = (p->*figure)();
                return TMeasured{p->describe(value, double(gBoxBudget.count())), value, {}};
            }};
}

TTarget loadAgainstPlainTextEdit(const subjects::TBoxTextInfo &text, double limit)
{
    const std::string memo = boxCaseName(boxes::TBoxKind::Memo, text);
    const std::string plain = boxCaseName(boxes::TBoxKind::PlainTextEdit, text);
    return {std::string("TMemo load vs QPlainTextEdit's, ") + text.title,
            {memo, plain},
            limit,
            false,
            [=](const TResults &) {
                const boxes::TPhase *a = boxPhase(memo, boxes::kLoad), *b = boxPhase(plain, boxes::kLoad);
                if (!a || !b)
                    return TMeasured{{}, 0, notReached(a ? plain : memo)};
                const double budget = double(gBoxBudget.count());
                // A QPlainTextEdit over the budget took at least the budget.
                const double base = std::isinf(b->worst()) ? budget * 1000 : b->worst();
                return TMeasured{
                    a->describe(a->worst(), budget) + " vs " + b->describe(b->worst(), budget), a->worst() / base, {}};
            }};
}

TTarget wrapFigure(const std::string &what, const std::string &prefix, const subjects::TBoxTextInfo &text,
                   double limitMs)
{
    const std::string name = prefix + text.name;
    return {"TMemo " + what + ", " + text.title, {name}, limitMs, true, [=](const TResults &r) {
                const double ms = r.at(name).ms;
                return TMeasured{format("%.1f ms", ms, 0), ms, {}};
            }};
}

std::vector<TTarget> targets()
{
    std::vector<TTarget> list;
    for (std::size_t size : {16 * kMiB, 64 * kMiB})
        for (TSearch search : {TSearch::NoMatch, TSearch::NearEnd}) {
            const std::string mib = std::to_string(size / kMiB);
            const std::string suffix = std::string("/") + nameOf(search) + "/" + mib + "MiB";
            list.push_back(timeRatio(std::string("Match vs bare pcre_exec, ") + nameOf(search) + ", " + mib + " MiB",
                                     "match" + suffix, "bare" + suffix, 1.2));
            // Held to the search's own floor where the window adds little:
            // at 64 MiB with a match. On 16 MiB the window's fixed cost (grid,
            // status) is still a few percent of the search, and a search that
            // finds nothing also shows the "No match" box, 1 to 6 ms from one
            // run to the next.
            const bool held = size == 64 * kMiB && search == TSearch::NearEnd;
            TTarget unchecked = timeRatio("  vs pcre_exec without its UTF-8 check", "match" + suffix,
                                          "unchecked" + suffix, held ? 1.05 : 0);
            unchecked.informational = !held;
            list.push_back(unchecked);
            TTarget old = timeRatio("  vs UTF-8 conversion + pcre_exec", "match" + suffix, "floor" + suffix, 0);
            old.informational = true;
            list.push_back(old);
        }
    list.push_back(
        timeRatio("1,000 Again steps vs bare pcre_exec loop", "again/window/16MiB", "again/bare/16MiB", 2.0));
    list.push_back(memoryBeyondMemo(TSearch::NoMatch));
    list.push_back(memoryBeyondMemo(TSearch::NearEnd));
    list.push_back(residentBeyondEmptyWindow());
    list.push_back(residentWithHistoryFull());
    list.push_back(startUpRatio("Start-up (to window mapped) vs a Qt window with one label", TSession::Desktop,
                                "Label_window_ms", 1.2));
    for (TTarget info : {startUpRatio("  vs an empty Qt window", TSession::Desktop, "Empty_window_ms", 0),
                         startUpRatio("  vs the label window on a bare display, no session bus", TSession::BareDisplay,
                                      "Label_window_ms", 0)}) {
        info.informational = true;
        list.push_back(info);
    }
    for (const subjects::TBoxTextInfo &text : subjects::kBoxTexts) {
        list.push_back(boxTarget("load", text, boxes::kLoad, &boxes::TPhase::worst, 1000));
        list.push_back(
            boxTarget("keystroke median, x or Backspace", text, boxes::kKeystroke, &boxes::TPhase::slowerMedian, 16));
        list.push_back(boxTarget("keystroke worst", text, boxes::kKeystroke, &boxes::TPhase::worst, 16));
        list.push_back(boxTarget("Page Down worst step", text, boxes::kPageDown, &boxes::TPhase::worst, 16));
        list.push_back(boxTarget("Ctrl+End worst step", text, boxes::kCtrlEnd, &boxes::TPhase::worst, 16));
        if (text.kind != subjects::TBoxTextKind::Lines) {
            TTarget whole
                = wrapFigure("rows of the whole line, wrapped in the background", "wrap/whole-line/", text, 0);
            whole.informational = true;
            list.push_back(whole);
            list.push_back(wrapFigure("edit in a wrapped line, its rows kept", "wrap/edit/", text, 16));
        }
        list.push_back(boxTarget("keystroke 95th percentile, 200 at spread positions", text, boxes::kSpreadKeystroke,
                                 &boxes::TPhase::percentile95, 16));
        list.push_back(boxTarget("width change median", text, boxes::kWidth, &boxes::TPhase::median, 16));
        if (text.kind == subjects::TBoxTextKind::Words)
            list.push_back(boxTarget("width change worst", text, boxes::kWidth, &boxes::TPhase::worst, 100));
        if (text.kind == subjects::TBoxTextKind::Lines)
            list.push_back(loadAgainstPlainTextEdit(text, 0.5));
    }
    for (std::size_t size : kJumpSizes) {
        if (size >= 1024 * kMiB && !gJumpsAtOneGiB)
            continue;
        const std::string name = jumpCaseName(size);
        const std::string mib = std::to_string(size / kMiB) + " MiB";
        const auto counter = [name](const std::string &what, const std::string &counterName, double limit) {
            return TTarget{what, {name}, limit, true, [=](const TResults &r) {
                               const double ms = r.at(name).counters.at(counterName);
                               return TMeasured{format("%.1f ms", ms, 0), ms, {}};
                           }};
        };
        const auto matchRatio = [name](const std::string &what, const char *match, const char *bare, double limit) {
            return TTarget{what, {name}, limit, false, [=](const TResults &r) {
                               const double a = r.at(name).counters.at(match), b = r.at(name).counters.at(bare);
                               return TMeasured{format("%.1f ms vs %.1f ms", a, b), a / b, {}};
                           }};
        };
        list.push_back(
            counter("TMemo first keystroke straight after a jump, worst of five, " + mib, "first_key_worst_ms", 16));
        list.push_back(counter("  the four keystrokes after each, worst", "later_key_worst_ms", 16));
        for (const char *jump : {"ctrl_home", "ctrl_end", "page_down", "click_near_start", "click_near_end"}) {
            TTarget one
                = counter(std::string("  the first after ") + jump, std::string("first_key_after_") + jump + "_ms", 0);
            one.informational = true;
            list.push_back(one);
        }
        TTarget jump = counter("  the jump itself, worst", "jump_worst_ms", 0);
        jump.informational = true;
        list.push_back(jump);
        list.push_back(
            matchRatio("Match near the end after those edits and a pause vs pcre_exec without its UTF-8 check, " + mib,
                       "match_after_pause_ms", "unchecked_after_pause_ms", 1.05));
        TTarget atOnce = matchRatio("  straight after typing, no pause", "match_at_once_ms", "unchecked_at_once_ms", 0);
        atOnce.informational = true;
        list.push_back(atOnce);
    }
    return list;
}

// Prints each target with its figures, value, limit and verdict; true when
// every one passes.
bool printTargets(const TResults &results)
{
    bool allPass = true;
    std::printf("\n%-80s %-40s %9s %7s  %s\n", "Target", "Figures", "Value", "Limit", "Result");
    for (const TTarget &t : targets()) {
        std::string problem;
        for (const std::string &name : t.from) {
            if (gWrong.contains(name))
                problem = "FAIL: " + name + " showed a wrong result: " + gWrong[name];
            else if (!results.contains(name))
                problem = "NOT MEASURED: " + name
                          + (gUnmeasured.contains(name) ? " (" + gUnmeasured[name] + ")" : std::string());
            if (!problem.empty())
                break;
        }
        const TMeasured m = problem.empty() ? t.measure(results) : TMeasured{};
        if (problem.empty())
            problem = m.problem;
        if (!problem.empty()) {
            allPass = allPass && t.informational;
            std::printf("%-80s %s\n", t.what.c_str(), problem.c_str());
            continue;
        }
        const std::string value = std::isinf(m.value) ? "over"
                                  : !t.milliseconds   ? format("%.2f", m.value, 0)
                                  : m.value >= 10000  ? format("%.1f s", m.value / 1000, 0)
                                                      : format("%.1f ms", m.value, 0);
        const std::string limit = t.informational ? "-" : format(t.milliseconds ? "%.0f ms" : "%.2f", t.limit, 0);
        const bool pass = t.informational || m.value <= t.limit;
        allPass = allPass && pass;
        std::printf("%-80s %-40s %9s %7s  %s\n", t.what.c_str(), m.figures.c_str(), value.c_str(), limit.c_str(),
                    t.informational ? "INFO"
                    : pass          ? "PASS"
                                    : "FAIL");
    }
    return allPass;
}

// The box's figures, QPlainTextEdit's beside TMemo's, for each text.
void printBoxesSideBySide()
{
    if (gBoxRuns.empty())
        return;
    const double budget = double(gBoxBudget.count());
    std::printf("\nSubject box, side by side");
    if (gBoxScale != 1.0)
        std::printf(" (texts scaled by %g for a trial: not the real figures)", gBoxScale);
    std::printf("\n%-44s %-30s %-30s\n", "Text, figure", "QPlainTextEdit", "TMemo");
    struct TFigure {
        const char *what;
        const char *phase;
        double (boxes::TPhase::*figure)() const;
    };
    const TFigure figures[] = {{"load", boxes::kLoad, &boxes::TPhase::worst},
                               {"keystroke median, typing x", boxes::kKeystroke, &boxes::TPhase::typingMedian},
                               {"keystroke median, Backspace", boxes::kKeystroke, &boxes::TPhase::backspaceMedian},
                               {"keystroke worst", boxes::kKeystroke, &boxes::TPhase::worst},
                               {"Page Down, worst step", boxes::kPageDown, &boxes::TPhase::worst},
                               {"Ctrl+End, worst step", boxes::kCtrlEnd, &boxes::TPhase::worst}};
    for (const subjects::TBoxTextInfo &text : subjects::kBoxTexts) {
        const auto ran = [&](boxes::TBoxKind kind) { return gBoxRuns.contains(boxCaseName(kind, text)); };
        if (std::none_of(std::begin(boxes::kBoxKinds), std::end(boxes::kBoxKinds), ran))
            continue;
        std::printf("%s\n", text.title);
        for (const TFigure &f : figures) {
            std::string cells[std::size(boxes::kBoxKinds)];
            for (std::size_t k = 0; k < std::size(boxes::kBoxKinds); ++k) {
                const std::string name = boxCaseName(boxes::kBoxKinds[k], text);
                const auto run = gBoxRuns.find(name);
                const boxes::TPhase *p = boxPhase(name, f.phase);
                cells[k] = run == gBoxRuns.end()            ? "not run"
                           : !run->second.wrong.empty()     ? "wrong"
                           : p                              ? p->describe((p->*f.figure)(), budget)
                           : run->second.unmeasured.empty() ? "not reached"
                                                            : "not measured";
            }
            std::printf("  %-42s %-30s %-30s\n", f.what, cells[0].c_str(), cells[1].c_str());
        }
    }
}

QtMessageHandler gQtMessages = nullptr;

// Drops notices that the offscreen platform prints for every box, a bare
// environment for every child, and the font engine for every line of a
// script that no installed font shapes; they say nothing about what is
// measured.
void withoutPlatformNotices(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("propagateSizeHints")) || message.contains(QLatin1String("XDG_RUNTIME_DIR"))
        || message.contains(QLatin1String("OpenType support missing")))
        return;
    gQtMessages(type, context, message);
}

// Takes this program's own options out of argv, leaving Google Benchmark's:
// --box-scale=F makes the box's texts F times their size, --box-budget=S
// gives each of the box's phases S seconds instead of 60, --jumps-1gib adds
// the keystrokes after a jump on 1 GiB.
bool takeOwnOptions(int &argc, char **argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option(argv[i]);
        try {
            if (option.starts_with("--box-scale="))
                gBoxScale = std::stod(std::string(option.substr(12)));
            else if (option == "--jumps-1gib")
                gJumpsAtOneGiB = true;
            else if (option.starts_with("--box-budget="))
                gBoxBudget = std::chrono::seconds(std::stoi(std::string(option.substr(13))));
            else
                argv[kept++] = argv[i];
        } catch (const std::exception &) {
            std::fprintf(stderr, "%s: not a number\n", argv[i]);
            return false;
        }
    }
    argc = kept;
    return gBoxScale > 0 && gBoxBudget.count() > 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    gQtMessages = qInstallMessageHandler(withoutPlatformNotices);
    QApplication application(argc, argv);
    if (argc == 3 && std::string_view(argv[1]) == kMemoryChildOption)
        return peakMemoryChild(argv[2]);
    if (argc > 1 && std::string_view(argv[1]) == boxes::kChildOption)
        return boxes::child(std::vector<std::string>(argv + 2, argv + argc));

    if (!takeOwnOptions(argc, argv))
        return 2;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    registerBenchmarks();
    TCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const bool passed = printTargets(collector.results);
    printBoxesSideBySide();
    gWindow.reset();
    gXServer.reset();
    gSessionBus.reset();
    benchmark::Shutdown();
    return passed ? 0 : 1;
}
