// TApplication: the application object of a one-window program. It creates
// the main window, runs the event loop, takes its title from the
// executable's name and shows an exception that a handler let through.
#pragma once

#include "FontConfiguration.h"

#include <QApplication>
#include <QWidget>

#include <exception>
#include <memory>
#include <utility>

// The font configuration loads while Qt connects to the display, hence the
// base listed first; it is loaded once the constructor returns.
class TApplication : private TFontConfigurationLoad, public QApplication
{
public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    // Qt sets itself up in the constructor; kept so that start-up reads in
    // the order the program takes it.
    void Initialize() {}

    // The main window always has its own taskbar entry under Qt's window
    // managers; the setting is kept for what it says.
    bool MainFormOnTaskBar = false;

    template <typename Form, typename... Args>
    void CreateForm(Form *&reference, Args &&...args)
    {
        auto form = std::make_unique<Form>(std::forward<Args>(args)...);
        reference = form.get();
        FMainForm = std::move(form);
    }

    // Shows the main window and runs until it is closed or SIGTERM asks the
    // program to end (returning 0 either way); the window is destroyed
    // before Run returns.
    int Run();

    QString Title() const;

    // An exception that a handler lets through, a failed allocation in a
    // paste or a drop for one, is shown in the box for exceptions, and the
    // event loop goes on: none crosses Qt's event delivery, which would end
    // the program.
    bool notify(QObject *receiver, QEvent *event) override;

private:
    std::unique_ptr<QWidget> FMainForm;
};

// The title for an executable: its file name without the folder, cut at the
// first ".", every character after the first lower-cased.
QString titleFromExecutable(const QString &path);

// The executable a program was started as: argv0 when it names self
// (directly, through a link, or as a name found on searchPath, PATH when
// empty), else self. A link or a renamed copy is how a user gives the
// program another name, and the title should follow it.
QString invokedExecutable(const QString &argv0, const QString &self, const QStringList &searchPath = {});

// The running program's title.
QString applicationTitle();

// The box for an exception that reached the event loop: stop icon, one OK,
// the message with a full stop appended where it ends in a letter or the
// like, captioned with the application's title.
void ShowException(const QString &message);

// Runs a handler and shows any exception it lets through, so that none
// crosses Qt's event loop.
template <typename Handler>
void handleExceptions(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &error) {
        ShowException(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown exception"));
    }
}
