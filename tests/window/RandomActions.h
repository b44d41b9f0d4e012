// Random user actions on the real main window, each followed by a check of
// everything the window shows against a model kept beside it; and the means
// to replay a failing run and cut it down to the actions that still fail.
// Shared by the random-action test and the soak run in bench/.
#pragma once

#include "Builds.h"
#include "CharTables.h"

#include <QFont>
#include <QList>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QWidget;
class QPushButton;
class TEdit;
class TMemo;
class TStatusBar;
class TStringGrid;
class TfrmMain;

enum class TActionKind { Type, Overtype, Backspace, Paste, Clear, Toggle, Match, Again, Escape, Font, Resize, Enter };
enum class TActionTarget { Pattern, Subject };

struct TAction {
    TActionKind kind = TActionKind::Match;
    TActionTarget target = TActionTarget::Pattern;
    // Where the caret goes, which box, which font, which size: taken modulo
    // what the window offers when the action runs, so that an action stays
    // meaningful when others before it are dropped.
    quint32 number = 0;
    QString text;
};

// One line of text that QUENLOW_ACTIONS takes back.
QString encodeActions(const QList<TAction> &actions);
std::optional<QList<TAction>> decodeActions(const QString &text);
QString describeAction(const TAction &action);

// What the window must show.
struct TWindowModel {
    QString pattern;
    QString subject; // line breaks as CR LF, lone surrogates as typed
    std::array<bool, 6> options{};
    bool again = false;
    QString status;
    QList<QStringList> rows{QStringList(5)};
    // Start and length in UTF-16 units of the memo's text; none while the
    // memo is not yet expected to select what it should.
    std::optional<std::pair<qsizetype, qsizetype>> selection{{0, 0}};
    // The byte where Again resumes: the end of the last match.
    int resumeAt = 0;
};

class TActionGenerator
{
public:
    // Every this many actions bring each outcome a run is meant to check at
    // least once: a match with groups, Again past the last match, a search
    // stopped at the match limit, a compile error, and each option box
    // alone on a search that tells them apart.
    static constexpr int kTourLength = 200;

    explicit TActionGenerator(quint32 seed) : FRandom(seed) {}
    // The next action, kept to texts of a size a search handles at once.
    TAction next(const TWindowModel &model);

private:
    QStringList tokens(const QStringList &from, int most);
    QString patternPiece();
    QString pieceOf(const QString &subject);
    void startTour(int which, const TWindowModel &model);
    QRandomGenerator FRandom;
    QList<TAction> FPending;
    int FCount = 0;
    std::array<int, 4> FTourAt{};
    // Again is pressed while it can be, up to this many more times.
    int FStepping = 0;
};

// The window and its model, side by side.
class TActionRunner
{
public:
    explicit TActionRunner(const TBuildVariant &build);
    ~TActionRunner();

    // Runs the action on the window and on the model; empty when the window
    // then shows what the model says, else what differs.
    QString apply(const TAction &action);
    const TWindowModel &model() const { return FModel; }
    bool ready() const { return FReady; }

    // What the searches so far came to, to show that a run reached the
    // outcomes it is meant to check.
    struct Outcomes {
        int matches = 0;
        int matchesWithGroups = 0;
        int noMatches = 0;
        int stopped = 0;
        int compileErrors = 0;
        int againPastTheEnd = 0; // Again pressed after the last match
    };
    const Outcomes &outcomes() const { return FOutcomes; }

private:
    struct SeenBox {
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString statusBehind;         // what the status line showed behind the box
        bool windowEnabled = true;    // the window's own state while the box showed
        bool patternTookAKey = false; // a key typed into the disabled window arrived
    };
    struct FontChoice {
        QFont font;
        bool accept = false;
        std::optional<QFont> chosen;
    };

    void handleModal();
    void typeKeys(QWidget *box, const QString &text);
    void placeCaret(TActionTarget target, qsizetype position);
    void insertModelText(TActionTarget target, qsizetype position, const QString &text);
    enum class TPress { Click, Enter };
    void press(QPushButton *button, TPress how);
    QString search(bool again, TPress how);
    QString escape(TPress how);
    QString compare();

    std::unique_ptr<TfrmMain> FForm;
    TEdit *FPattern = nullptr;
    TMemo *FMemo = nullptr;
    TStringGrid *FGrid = nullptr;
    TStatusBar *FStatus = nullptr;
    QPushButton *FMatch = nullptr;
    QPushButton *FAgain = nullptr;
    QPushButton *FEscape = nullptr;
    std::array<QCheckBox *, 6> FBoxes{};
    std::vector<unsigned char> FTables; // the model's own, picked by the build's number
    TWindowModel FModel;
    QList<SeenBox> FSeen;
    std::optional<FontChoice> FFont;
    QTimer FModalTimer;
    bool FReady = false;
    Outcomes FOutcomes;
};

struct TRunFailure {
    qsizetype index = 0; // the action after which the window went wrong
    QString reason;
};

// The caption of the box for an exception: the title of the program the
// runner runs in, its executable's name, which each such program writes out.
extern const char *const kErrorBoxCaption;

// Runs the actions on a fresh window; the first difference, if any.
std::optional<TRunFailure> runActions(const TBuildVariant &build, const QList<TAction> &actions);

// Cuts a failing list down by delta debugging, each try on a fresh window:
// what comes back still fails, and fails no more once any one action is
// dropped (within maxRuns replays).
QList<TAction> shrinkActions(const TBuildVariant &build, QList<TAction> actions, int maxRuns);
