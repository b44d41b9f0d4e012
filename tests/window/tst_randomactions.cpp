// Long runs of random user actions on the real window, every step checked
// against a model of what the window must show. A failing run is cut down
// to the fewest actions that still fail and printed so that it can be
// replayed:
//   QUENLOW_SEED=n            the seed of the first row (the others follow it)
//   QUENLOW_RANDOM_ACTIONS=n  actions per row
//   QUENLOW_ACTIONS="..."     run exactly these actions instead
#include "RandomActions.h"

#include <QtTest>

Q_DECLARE_METATYPE(const TBuildVariant *)

namespace {

constexpr quint32 kDefaultSeed = 20261215;
constexpr int kDefaultActions = 300;
// Replays allowed for cutting a failing run down.
constexpr int kShrinkRuns = 400;

quint32 baseSeed()
{
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("QUENLOW_SEED").toUInt(&ok);
    return ok ? seed : kDefaultSeed;
}

QtMessageHandler gQtMessages = nullptr;

// The offscreen platform says so for every box that opens.
void withoutPlatformNotices(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")))
        gQtMessages(type, context, message);
}

} // namespace

const char *const kErrorBoxCaption = "tst_randomactions";

class TestRandomActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { gQtMessages = qInstallMessageHandler(withoutPlatformNotices); }

    void randomActionsKeepTheWindowTrue_data()
    {
        QTest::addColumn<const TBuildVariant *>("build");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("24.0") << &kBuild24 << baseSeed();
        QTest::newRow("23.0") << &kBuild23 << baseSeed() + 1;
        // Latin-1 letters are word characters here: the model must use the
        // same character tables.
        QTest::newRow("22.0") << &kBuild22 << baseSeed() + 2;
    }
    void randomActionsKeepTheWindowTrue()
    {
        QFETCH(const TBuildVariant *, build);
        QFETCH(quint32, seed);

        QList<TAction> actions;
        std::optional<TRunFailure> failure;
        if (qEnvironmentVariableIsSet("QUENLOW_ACTIONS")) {
            const auto replay = decodeActions(qEnvironmentVariable("QUENLOW_ACTIONS"));
            QVERIFY2(replay, "QUENLOW_ACTIONS does not read as a list of actions");
            actions = *replay;
            failure = runActions(*build, actions);
        } else {
            bool ok = false;
            int count = qEnvironmentVariable("QUENLOW_RANDOM_ACTIONS").toInt(&ok);
            if (!ok)
                count = kDefaultActions;
            TActionGenerator generator(seed);
            TActionRunner runner(*build);
            QVERIFY(runner.ready());
            for (int i = 0; i < count && !failure; ++i) {
                actions << generator.next(runner.model());
                if (const QString why = runner.apply(actions.back()); !why.isEmpty())
                    failure = TRunFailure{actions.size() - 1, why};
            }
            const TActionRunner::Outcomes &o = runner.outcomes();
            qInfo("%d actions, seed %u: %d matches (%d with groups), %d no match (%d by Again after the last match), "
                  "%d stopped, %d compile errors",
                  int(actions.size()), seed, o.matches, o.matchesWithGroups, o.noMatches + o.stopped, o.againPastTheEnd,
                  o.stopped, o.compileErrors);
            // A run that never reached these has not checked them, whatever
            // else it did.
            if (!failure && count >= TActionGenerator::kTourLength) {
                QVERIFY2(o.matchesWithGroups > 0, "no match with groups");
                QVERIFY2(o.againPastTheEnd > 0, "no Again after the last match");
                QVERIFY2(o.stopped > 0, "no search stopped short");
                QVERIFY2(o.compileErrors > 0, "no compile error");
            }
        }
        if (!failure)
            return;

        const QList<TAction> shortest = shrinkActions(*build, actions, kShrinkRuns);
        const auto again = runActions(*build, shortest);
        QString report = QStringLiteral("seed %1: after action %2 of the run: %3\n")
                             .arg(seed)
                             .arg(failure->index + 1)
                             .arg(failure->reason);
        report += QStringLiteral("shortest list that still fails (%1 actions)%2:\n")
                      .arg(shortest.size())
                      .arg(again ? QStringLiteral(", ") + again->reason : QStringLiteral(" (did not fail again)"));
        for (qsizetype i = 0; i < shortest.size(); ++i)
            report += QStringLiteral("  %1. %2\n").arg(i + 1).arg(describeAction(shortest[i]));
        report += QStringLiteral("replay: QUENLOW_ACTIONS='%1' %2 %3")
                      .arg(encodeActions(shortest), QCoreApplication::applicationFilePath(),
                           QLatin1String(QTest::currentTestFunction()) + u':' + QLatin1String(QTest::currentDataTag()));
        QFAIL(qPrintable(report));
    }

    // Runs that once went wrong, cut down to the actions that mattered.
    void recordedRunsStayTrue_data()
    {
        QTest::addColumn<QString>("actions");
        // The dialog's current font changed while it closed, and the window
        // took that one instead of the font confirmed.
        QTest::newRow("font confirmed after a run of font changes")
            << "font,p,4051686260,;font,p,1069673014,;font,p,2787324501,;font,p,222708024,;font,p,3869338171,;"
               "font,p,673671309,;font,p,486215926,;font,p,1596840319,;font,p,2014636194,;font,p,3729944832,;"
               "font,p,1059022248,;font,p,1635342798,";
        // A match that starts inside "é" selected nothing instead of the
        // whole character.
        QTest::newRow("match starting inside a character")
            << "type,s,2147483648,%00e9;type,p,2147483648,\\C\\K\\C;match,p,0,";
    }
    void recordedRunsStayTrue()
    {
        QFETCH(QString, actions);
        const auto list = decodeActions(actions);
        QVERIFY(list);
        const auto failure = runActions(kBuild24, *list);
        QVERIFY2(!failure,
                 failure ? qPrintable(QStringLiteral("action %1: %2").arg(failure->index + 1).arg(failure->reason))
                         : "");
    }
};

QTEST_MAIN(TestRandomActions)
#include "tst_randomactions.moc"
