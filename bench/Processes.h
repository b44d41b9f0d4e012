// What the benchmark measures from outside a process: children started and
// ended by id, a private X server and session bus for start-up times, and
// peak memory.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

struct _XDisplay; // Xlib's connection, kept out of this header with its macros

namespace processes {

// A program started with the given arguments, its environment being ours
// with the given NAME=value entries put over it (a bare NAME removes it). Standard output is kept for
// readOutput(); standard error is dropped when quiet. A child still running
// when the object goes is killed and reaped.
class TChild
{
public:
    TChild(const std::vector<std::string> &arguments, const std::vector<std::string> &environment, bool quiet);
    ~TChild();
    TChild(const TChild &) = delete;
    TChild &operator=(const TChild &) = delete;

    bool started() const { return FPid > 0; }
    // Everything the child writes to standard output, until it closes it.
    std::string readOutput();
    enum class TRead { Line, End, TimedOut };
    // The next line the child writes to standard output, without its line
    // feed, waiting for it no later than deadline.
    TRead readLine(std::string &line, std::chrono::steady_clock::time_point deadline);
    // Waits for the child to end; its exit status, or -1.
    int wait();
    void kill();

private:
    pid_t FPid = -1;
    int FOutput = -1;
    std::string FPending; // read but not yet returned by readLine()
};

// An Xvfb server of our own, so that a program can show a real window and
// we can see the moment it is mapped.
class TXServer
{
public:
    // Nothing when Xvfb cannot be started.
    static std::unique_ptr<TXServer> start();
    ~TXServer();

    // Starts the program on this server and returns the time until it maps
    // a top-level window whose title starts with title; nothing if that does
    // not happen within the timeout. The program is killed afterwards.
    // The environment entries go over the program's own, as for TChild.
    std::optional<std::chrono::duration<double>> timeToWindow(const std::string &program, const std::string &title,
                                                              const std::vector<std::string> &environment,
                                                              std::chrono::seconds timeout);

private:
    TXServer(std::unique_ptr<TChild> server, std::string display, _XDisplay *connection);
    std::string windowTitle(unsigned long window) const;

    std::unique_ptr<TChild> FServer;
    std::string FDisplay;
    _XDisplay *FConnection;
};

// A D-Bus session bus of our own, as every desktop session has one: a Qt
// program's accessibility bridge connects to it as the program starts.
class TSessionBus
{
public:
    // Nothing when dbus-daemon cannot be started.
    static std::unique_ptr<TSessionBus> start();

    // The DBUS_SESSION_BUS_ADDRESS=... entry for programs that use this bus.
    std::string environmentEntry() const;

private:
    TSessionBus(std::unique_ptr<TChild> daemon, std::string address);

    std::unique_ptr<TChild> FDaemon;
    std::string FAddress;
};

} // namespace processes
