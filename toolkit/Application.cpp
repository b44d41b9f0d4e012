#include "Application.h"

#include "Accessibility.h"
#include "IconGroup.h"
#include "MessageBox.h"
#include "Translations.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Windows get the icon's sizes up to this one, those a window manager draws
// (title bar, taskbar, switcher). The 256 × 256 image is for launchers, which
// take it from the installed theme icon; sent with the window it would cost
// start-up a PNG decode and a quarter of a megabyte to the display server.
constexpr int kLargestWindowIcon = 48;

// The write end of the pipe through which SIGTERM reaches the event loop; a
// signal handler may do little more than write to it.
int gTerminationPipe = -1;

extern "C" void requestTermination(int)
{
    // The interrupted code may be about to read errno.
    const int interruptedErrno = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(gTerminationPipe, &byte, 1);
    errno = interruptedErrno;
}

// A desktop asks its programs to end with SIGTERM (when the session ends, or
// from a task manager), and on Wayland that is the only way to close a
// window from outside the program. For the lifetime of the guard, SIGTERM
// ends the event loop, modal boxes included, as closing the window does.
class TTerminationRequests
{
public:
    TTerminationRequests()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        FRead = fds[0];
        gTerminationPipe = fds[1];
        FNotifier = std::make_unique<QSocketNotifier>(FRead, QSocketNotifier::Read);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [] { QCoreApplication::exit(0); });
        struct sigaction action = {};
        action.sa_handler = requestTermination;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        FInstalled = ::sigaction(SIGTERM, &action, &FPrevious) == 0;
    }

    ~TTerminationRequests()
    {
        if (FInstalled)
            ::sigaction(SIGTERM, &FPrevious, nullptr);
        FNotifier.reset();
        if (FRead >= 0) {
            ::close(gTerminationPipe);
            ::close(FRead);
            gTerminationPipe = -1;
        }
    }

    TTerminationRequests(const TTerminationRequests &) = delete;
    TTerminationRequests &operator=(const TTerminationRequests &) = delete;

private:
    int FRead = -1;
    std::unique_ptr<QSocketNotifier> FNotifier;
    struct sigaction FPrevious = {};
    bool FInstalled = false;
};
} // namespace

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Fontconfig is not safe to use from two threads while the loader still
    // adds the designed faces: the first text measured (a window, a box for
    // an exception) would race it. Only Qt's connection to the display
    // overlaps the load.
    TFontConfigurationLoad::Wait();
    installAccessibility();
    // Qt's own parts (edit menus, the font dialog, scroll bar menus, message
    // box buttons) speak the desktop's language, as in any Qt program.
    // Qt's -reverse option asks for right to left whatever the language.
    const bool reversed = layoutDirection() == Qt::RightToLeft;
    translations::install(QLocale());
    if (reversed)
        setLayoutDirection(Qt::RightToLeft);
    // The program's icon is the resource MAINICON; windows without an icon of
    // their own show it.
    QFile resource(QStringLiteral(":/MAINICON"));
    const QByteArray group = resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
    QIcon icon;
    for (const icongroup::TImageEntry &entry : icongroup::entries(group)) {
        if (entry.Size.width() > kLargestWindowIcon)
            continue;
        if (QImage image = icongroup::image(entry); !image.isNull())
            icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    if (!icon.isNull())
        setWindowIcon(icon);
}

TApplication::~TApplication() = default;

int TApplication::Run()
{
    int result = 0;
    if (FMainForm) {
        const TTerminationRequests terminationRequests;
        FMainForm->show();
        result = exec();
        FMainForm.reset();
    }
    return result;
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    handleExceptions([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

QString TApplication::Title() const
{
    return applicationTitle();
}

QString titleFromExecutable(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0)
        name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}

QString invokedExecutable(const QString &argv0, const QString &self, const QStringList &searchPath)
{
    if (argv0.isEmpty())
        return self;
    // A name without a folder was looked up on the search path, as the
    // shell does.
    const QString named = argv0.contains(QLatin1Char('/')) ? argv0 : QStandardPaths::findExecutable(argv0, searchPath);
    const QString target = named.isEmpty() ? QString() : QFileInfo(named).canonicalFilePath();
    return !target.isEmpty() && target == QFileInfo(self).canonicalFilePath() ? argv0 : self;
}

QString applicationTitle()
{
    const QString self = QCoreApplication::applicationFilePath();
    return titleFromExecutable(invokedExecutable(QCoreApplication::arguments().value(0), self));
}

void ShowException(const QString &message)
{
    QString text = message;
    if (!text.isEmpty() && text.back().unicode() > u'.')
        text += QLatin1Char('.');
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    messagebox::keepCaptionWhole(box);
    box.exec();
}
