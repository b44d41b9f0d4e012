// Reading another program's X11 selection (the clipboard or the primary
// selection) without Qt. Qt's own reader overflows past 2 GiB and kills the
// program with the user's text; this one reads on a connection of its own,
// incremental (INCR) transfers included, hands each piece on as it comes,
// stops at a size the caller gives, and never waits on a silent owner
// longer than one time-out. Beside it, whether Esc is held down.
#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>
#include <string_view>

struct xcb_connection_t;

class TX11Selection
{
public:
    enum class TWhich { Clipboard, Primary };
    enum class TStatus {
        Done,
        Unanswered, // the owner sent nothing within the time-out
        Refused,    // the owner has no data in that form, or nobody owns the selection
        TooLarge,   // more than the caller takes; the rest is left unread
        Stopped,    // the caller's progress function asked to stop
    };

    explicit TX11Selection(TWhich which, int timeoutMs = 5000);
    ~TX11Selection();
    TX11Selection(const TX11Selection &) = delete;
    TX11Selection &operator=(const TX11Selection &) = delete;

    // Whether the display could be reached at all.
    bool connected() const { return FWindow != 0; }

    // The names of the forms the owner offers, or nothing when it did not
    // answer.
    std::optional<QList<QByteArray>> targets();
    // The form of plain text to ask the owner for, as mimetext chooses it
    // from those it offers; empty when it offers none or did not answer.
    QByteArray textTarget();

    // Reads the selection in form, at most largest bytes, handing take each
    // piece as it arrives, so that the whole need never be held twice; take
    // may return false to stop. expect hears the size an incremental
    // transfer announces, before its first piece.
    TStatus read(const QByteArray &form, qint64 largest, const std::function<bool(std::string_view)> &take,
                 const std::function<void(qint64)> &expect = {});
    // The same into one array, for a text that is needed whole; goOn hears
    // the bytes received after each piece and may return false to stop.
    TStatus readWhole(const QByteArray &form, qint64 largest, QByteArray &out,
                      const std::function<bool(qint64)> &goOn = {});

private:
    unsigned atom(const QByteArray &name);
    QByteArray atomName(unsigned atom);
    // Asks the owner to convert the selection to form, onto FProperty; the
    // type it put there, or 0 when it refused or said nothing in time.
    std::optional<unsigned> convert(unsigned form, TStatus *failure);
    // Hands the property's bytes to take, with their type, in chunks, and
    // deletes it; false, leaving it, when take returned false.
    bool takeProperty(const std::function<bool(std::string_view, unsigned)> &take);
    // Waits for an event of the given X11 type on the window, up to the
    // time-out; the event is freed by the caller.
    void *waitFor(int type);

    xcb_connection_t *FConnection = nullptr;
    unsigned FWindow = 0;
    unsigned FSelection = 0;
    unsigned FProperty = 0;
    int FTimeoutMs;
};

// Whether the user holds Esc down, read from the X server's key map: while
// long work runs, the window's own events wait, so a key pressed then would
// be heard only after it.
class TX11Keyboard
{
public:
    TX11Keyboard();
    ~TX11Keyboard();
    TX11Keyboard(const TX11Keyboard &) = delete;
    TX11Keyboard &operator=(const TX11Keyboard &) = delete;

    bool escapeHeld();

private:
    xcb_connection_t *FConnection = nullptr;
    unsigned FEscapeKey = 0;
};
