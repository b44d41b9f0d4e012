// Quenlow's soak run: a long run of random user actions on the real window,
// each checked as the random-action test checks it, and the resident memory
// at the end against what it was after the first thousand actions. Memory
// that grows with the number of actions would be a leak or a cache without
// bound; a user keeps the window open for hours.
//   soak_quenlow [actions [seed]]
#include "Memo.h"
#include "RandomActions.h"
#include "ResidentMemory.h"

#include <QApplication>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>

const char *const kErrorBoxCaption = "soak_quenlow";

namespace {

constexpr int kDefaultActions = 100'000;
constexpr int kBaselineAfter = 1'000;
constexpr long kAllowedGrowthKiB = 10 * 1024;
constexpr quint32 kDefaultSeed = 20261215;

// VmRSS in KiB. malloc keeps freed memory for reuse and would count it as
// resident; giving it back first leaves what is really held.
long residentKiB()
{
    malloc_trim(0);
    return long(residentmemory::residentBytes() / 1024);
}

QtMessageHandler gQtMessages = nullptr;

// The offscreen platform says so for every box that opens.
void withoutPlatformNotices(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")))
        gQtMessages(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    gQtMessages = qInstallMessageHandler(withoutPlatformNotices);
    QApplication application(argc, argv);
    const int actions = argc > 1 ? std::atoi(argv[1]) : kDefaultActions;
    const auto seed = argc > 2 ? quint32(std::strtoul(argv[2], nullptr, 10)) : kDefaultSeed;
    if (actions <= kBaselineAfter) {
        std::fprintf(stderr, "soak_quenlow: give more than %d actions\n", kBaselineAfter);
        return 2;
    }

    TActionGenerator generator(seed);
    TActionRunner runner(kBuild24);
    if (!runner.ready()) {
        std::fprintf(stderr, "soak_quenlow: the window never showed\n");
        return 1;
    }
    long baseline = 0;
    for (int i = 1; i <= actions; ++i) {
        if (const QString why = runner.apply(generator.next(runner.model())); !why.isEmpty()) {
            std::printf("action %d went wrong: %s\nreplay and cut it down with:\n"
                        "  QUENLOW_SEED=%u QUENLOW_RANDOM_ACTIONS=%d tst_randomactions "
                        "randomActionsKeepTheWindowTrue:24.0\n",
                        i, qPrintable(why), seed, i);
            return 1;
        }
        if (i == kBaselineAfter)
            baseline = residentKiB();
        if (i % 10'000 == 0) {
            std::printf("%7d actions: resident %.1f MiB\n", i, residentKiB() / 1024.0);
            std::fflush(stdout);
        }
    }
    const long after = residentKiB();
    std::size_t historyBytes = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (const auto *memo = window->findChild<TMemo *>(QStringLiteral("meSubject")))
            historyBytes = memo->control().HistoryBytes();
    const TActionRunner::Outcomes &o = runner.outcomes();
    std::printf("seed %u, %d actions: %d matches, %d no match, %d stopped, %d compile errors\n", seed, actions,
                o.matches, o.noMatches, o.stopped, o.compileErrors);
    const long growth = after - baseline;
    const bool pass = growth <= kAllowedGrowthKiB;
    std::printf("resident memory after %d actions %.1f MiB, after %d actions %.1f MiB: %+.1f MiB (limit +10 MiB) %s\n",
                kBaselineAfter, baseline / 1024.0, actions, after / 1024.0, growth / 1024.0, pass ? "PASS" : "FAIL");
    std::printf("the subject box's edit history holds %.1f KiB\n", historyBytes / 1024.0);
    return pass ? 0 : 1;
}
