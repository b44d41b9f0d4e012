/*
 * Starts child processes with their standard output on a pipe, and uses them to run an X server
 * and a session bus and to time how soon a program's window appears. The environment helpers
 * prepare what a TChild is spawned with; its owner then reads the output and waits for it, or lets
 * the destructor kill it. A server is started through a second pipe on which it reports its
 * address, so it is already reachable when start() returns. Timing keeps one X connection open and
 * listens on it for the new window.
 */
#include "Processes.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <utility>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace processes {

namespace {

using Clock = std::chrono::steady_clock;

// Our environment with each NAME=value of overrides in place of its NAME,
// and without each NAME given bare.
std::vector<std::string> environmentWith(const std::vector<std::string> &overrides)
{
    // An entry without '=' is its own name, since substr then takes the whole string. With
    // overrides {"A=1", "B"}, our A and B are both dropped and only A=1 is added back.
    const auto nameOf = [](const std::string &entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> result;
    const auto overridden = [&](const std::string &entry) {
        for (const std::string &o : overrides)
            if (nameOf(o) == nameOf(entry))
                return true;
        return false;
    };
    for (char **e = environ; *e; ++e)
        if (!overridden(*e))
            result.emplace_back(*e);
    for (const std::string &o : overrides)
        if (o.find('=') != std::string::npos)
            result.push_back(o);
    return result;
}

// The result points into the strings themselves, so the vector passed in must outlive it and stay
// unchanged. The closing null is how the spawn call finds the end of the list.
std::vector<char *> pointers(std::vector<std::string> &strings)
{
    std::vector<char *> result;
    for (std::string &s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

TChild::TChild(const std::vector<std::string> &arguments, const std::vector<std::string> &environment, bool quiet)
{
    int output[2];
    // Close-on-exec keeps both ends out of other children; the copy that dup2 makes as standard
    // output does not inherit the flag, so the child keeps just that one.
    if (pipe2(output, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> args = arguments;
    std::vector<std::string> env = environmentWith(environment);
    const std::vector<char *> argv = pointers(args);
    const std::vector<char *> envp = pointers(env);
    if (posix_spawnp(&FPid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        FPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The child must hold the only write end: with ours still open, read would never report the
    // end of the output and readOutput would hang. After a failed spawn, reading ends at once.
    close(output[1]);
    FOutput = output[0];
}

TChild::~TChild()
{
    kill();
    if (FOutput >= 0)
        close(FOutput);
}

// Blocks until every holder of the write end has closed it, with no time limit; readLine is the
// one with a deadline.
std::string TChild::readOutput()
{
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(FOutput, buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    return text;
}

TChild::TRead TChild::readLine(std::string &line, Clock::time_point deadline)
{
    while (true) {
        // A line already buffered is returned even when the deadline has passed. One read may
        // bring several lines, and the rest wait in FPending for later calls.
        if (const std::size_t end = FPending.find('\n'); end != std::string::npos) {
            line = FPending.substr(0, end);
            FPending.erase(0, end + 1);
            return TRead::Line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return TRead::TimedOut;
        pollfd ready{FOutput, POLLIN, 0};
        // Waits at most a second at a time. A timeout or an interrupted poll goes round again,
        // where the deadline is checked afresh.
        if (poll(&ready, 1, int(std::min<long long>(left, 1000))) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(FOutput, buffer, sizeof buffer);
        if (n <= 0) {
            // Text after the last newline is handed over with End, so an unfinished last line is
            // not lost.
            line = std::exchange(FPending, {});
            return TRead::End;
        }
        FPending.append(buffer, std::size_t(n));
    }
}

int TChild::wait()
{
    if (FPid <= 0)
        return -1;
    int status = 0;
    const pid_t pid = FPid;
    // Cleared before waiting, so that a second wait returns -1 and kill can never signal a process
    // id the system has since given to another process.
    FPid = -1;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    // A child ended by a signal has no exit code and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void TChild::kill()
{
    if (FPid > 0) {
        ::kill(FPid, SIGKILL);
        // Reaps the killed child, which would otherwise stay behind as a zombie.
        wait();
    }
}

namespace {

// Starts a server that writes where to reach it to a descriptor it is told
// of (Xvfb's -displayfd, dbus-daemon's --print-address), which is the one
// race-free way to learn it; the server and that first line, or nothing.
std::optional<std::pair<std::unique_ptr<TChild>, std::string>>
startServer(const std::function<std::vector<std::string>(const std::string &descriptor)> &arguments)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return std::nullopt;
    // Only our read end is closed on exec; the server has to inherit the write end, whose number
    // is in its arguments.
    fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
    auto server = std::make_unique<TChild>(arguments(std::to_string(pipeFds[1])), std::vector<std::string>{}, true);
    // Without this the loop below would wait for ever on a server that exits before it writes its
    // line.
    close(pipeFds[1]);
    std::string line;
    char c;
    while (server->started() && read(pipeFds[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(pipeFds[0]);
    // Leaving here destroys the TChild, which kills a server that started but reported nothing.
    if (line.empty())
        return std::nullopt;
    return std::pair(std::move(server), line);
}

} // namespace

std::unique_ptr<TXServer> TXServer::start()
{
    auto started = startServer([](const std::string &descriptor) {
        return std::vector<std::string>{"Xvfb", "-displayfd",   descriptor,  "-screen",
                                        "0",    "1280x1024x24", "-nolisten", "tcp"};
    });
    if (!started)
        return nullptr;
    auto &[server, number] = *started;

    // A reported number of 99 becomes the display name ":99".
    const std::string display = ":" + number;
    Display *connection = XOpenDisplay(display.c_str());
    if (!connection)
        return nullptr;
    // Every top-level window is a child of the root; with no window manager
    // its MapNotify comes straight to us.
    XSelectInput(connection, DefaultRootWindow(connection), SubstructureNotifyMask);
    // Makes sure the server has handled the event selection before any program is started, so no
    // window can be mapped unnoticed.
    XSync(connection, False);
    return std::unique_ptr<TXServer>(new TXServer(std::move(server), display, connection));
}

TXServer::TXServer(std::unique_ptr<TChild> server, std::string display, _XDisplay *connection)
    : FServer(std::move(server)),
      FDisplay(std::move(display)),
      FConnection(connection)
{
}

TXServer::~TXServer()
{
    // The connection closes before the members are destroyed, and so before FServer kills the
    // server; Xlib's default handler ends the whole process when a connection breaks under it.
    XCloseDisplay(FConnection);
}

std::string TXServer::windowTitle(unsigned long window) const
{
    const Atom name = XInternAtom(FConnection, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long items, remaining;
    unsigned char *data = nullptr;
    std::string title;
    // The length counts 32-bit units, so up to 1024 bytes of title are read. A window without the
    // property leaves data null and gives an empty title.
    if (XGetWindowProperty(FConnection, window, name, 0, 256, False, AnyPropertyType, &type, &format, &items,
                           &remaining, &data)
            == Success
        && data) {
        title.assign(reinterpret_cast<const char *>(data), items);
        XFree(data);
    }
    return title;
}

std::optional<std::chrono::duration<double>> TXServer::timeToWindow(const std::string &program,
                                                                    const std::string &title,
                                                                    const std::vector<std::string> &environment,
                                                                    std::chrono::seconds timeout)
{
    XSync(FConnection, True); // forget what earlier programs left in the queue
    // The clock starts before the spawn, so process creation and loading count towards the result.
    const Clock::time_point start = Clock::now();
    std::vector<std::string> childEnvironment = environment;
    childEnvironment.insert(childEnvironment.end(), {"DISPLAY=" + FDisplay, "QT_QPA_PLATFORM=xcb"});
    TChild child({program}, childEnvironment, true);
    if (!child.started())
        return std::nullopt;

    const Clock::time_point deadline = start + timeout;
    while (Clock::now() < deadline) {
        // The queue is emptied before polling because the property request in windowTitle can pull
        // further events into Xlib's own queue, where poll on the socket would not see them.
        while (XPending(FConnection)) {
            XEvent event;
            XNextEvent(FConnection, &event);
            // Taken before the title is fetched, to keep that round trip out of the figure.
            const Clock::time_point seen = Clock::now();
            if (event.type == MapNotify && windowTitle(event.xmap.window).starts_with(title))
                return std::chrono::duration<double>(seen - start);
        }
        pollfd wake{ConnectionNumber(FConnection), POLLIN, 0};
        // The short wait bounds how far the loop can run past the deadline. On every return the
        // child's destructor ends the timed program.
        poll(&wake, 1, 50);
    }
    return std::nullopt;
}

std::unique_ptr<TSessionBus> TSessionBus::start()
{
    auto started = startServer([](const std::string &descriptor) {
        // With --nofork the daemon stays the process we spawned, so destroying the TChild really
        // stops it.
        return std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=" + descriptor};
    });
    if (!started)
        return nullptr;
    auto &[daemon, address] = *started;
    return std::unique_ptr<TSessionBus>(new TSessionBus(std::move(daemon), address));
}

TSessionBus::TSessionBus(std::unique_ptr<TChild> daemon, std::string address)
    : FDaemon(std::move(daemon)),
      FAddress(std::move(address))
{
}

std::string TSessionBus::environmentEntry() const
{
    return "DBUS_SESSION_BUS_ADDRESS=" + FAddress;
}

} // namespace processes
