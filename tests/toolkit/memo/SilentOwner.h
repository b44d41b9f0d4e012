// Another program on an X display that owns the clipboard, lists the forms
// it was given, and never sends the data of any: the peer that once held
// the window for five seconds a form. Every form it is asked for is noted.
// It runs on a connection and a thread of its own, as a separate client
// would, so that the program under test waits on it for real.
#pragma once

#include <QMutex>
#include <QStringList>

#include <atomic>
#include <thread>
#include <vector>

#include <poll.h>
#include <xcb/xcb.h>

// Claims the CLIPBOARD selection with a window of its own, then answers requests for TARGETS
// alone, so a requestor learns which forms exist but gets no reply when it asks for one. The
// constructor does all its round trips before it starts the thread; from then on serve() reads the
// events and passes selection requests to answer(). The list of forms asked for is the state that
// both threads touch while the owner runs, and FMutex guards it. Callers check owning() first,
// since construction can fail quietly.
class SilentOwner
{
public:
    explicit SilentOwner(const QStringList &forms)
    {
        FConnection = xcb_connect(nullptr, nullptr);
        // On a failed connection no thread starts and owning() stays false.
        if (xcb_connection_has_error(FConnection))
            return;
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
        FWindow = xcb_generate_id(FConnection);
        xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, FWindow, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
        FClipboard = atom("CLIPBOARD");
        FTargets = atom("TARGETS");
        // TARGETS lists itself first, so two forms give three atoms.
        FOffered.push_back(FTargets);
        for (const QString &form : forms)
            FOffered.push_back(atom(form.toLatin1()));
        xcb_set_selection_owner(FConnection, FWindow, FClipboard, XCB_CURRENT_TIME);
        // The server handles a connection's requests in order, so this reply also shows that the
        // claim above has been processed.
        xcb_get_selection_owner_reply_t *owner =
            xcb_get_selection_owner_reply(FConnection, xcb_get_selection_owner(FConnection, FClipboard), nullptr);
        FOwning = owner && owner->owner == FWindow;
        free(owner);
        FThread = std::thread([this] { serve(); });
    }
    ~SilentOwner()
    {
        // The thread must be joined before the disconnect, because serve() uses the connection
        // until it returns.
        FStop = true;
        if (FThread.joinable())
            FThread.join();
        xcb_disconnect(FConnection);
    }
    SilentOwner(const SilentOwner &) = delete;
    SilentOwner &operator=(const SilentOwner &) = delete;

    bool owning() const { return FOwning; }
    // Returns a copy taken under the lock; TARGETS requests are in it too.
    QStringList asked() const
    {
        QMutexLocker lock(&FMutex);
        return FAsked;
    }

private:
    xcb_atom_t atom(const QByteArray &name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            FConnection, xcb_intern_atom(FConnection, 0, uint16_t(name.size()), name.constData()), nullptr);
        const xcb_atom_t result = reply ? reply->atom : XCB_NONE;
        free(reply);
        return result;
    }
    QString nameOf(xcb_atom_t a)
    {
        xcb_get_atom_name_reply_t *reply =
            xcb_get_atom_name_reply(FConnection, xcb_get_atom_name(FConnection, a), nullptr);
        QString name = reply ? QString::fromLatin1(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply))
                             : QString();
        free(reply);
        return name;
    }
    void serve()
    {
        pollfd descriptor{xcb_get_file_descriptor(FConnection), POLLIN, 0};
        while (!FStop) {
            xcb_generic_event_t *event = xcb_poll_for_event(FConnection);
            if (!event) {
                // Waits at most 20 ms, so an idle thread soon sees FStop.
                poll(&descriptor, 1, 20);
                continue;
            }
            // The top bit only marks an event sent by another client, so it is masked off.
            if ((event->response_type & 0x7F) == XCB_SELECTION_REQUEST)
                answer(*reinterpret_cast<xcb_selection_request_event_t *>(event));
            free(event);
        }
    }
    void answer(const xcb_selection_request_event_t &request)
    {
        {
            QMutexLocker lock(&FMutex);
            // Noted before the silence below, so unanswered forms are recorded as well.
            FAsked << nameOf(request.target);
        }
        if (request.target != FTargets)
            return; // silence
        // Format 32 matches the 32-bit atoms. The property is written before the notify event,
        // which tells the requestor to read it.
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, request.requestor, request.property, XCB_ATOM_ATOM,
                            32, uint32_t(FOffered.size()), FOffered.data());
        xcb_selection_notify_event_t notify = {};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = request.property;
        xcb_send_event(FConnection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&notify));
        // Requests are buffered, so without the flush the requestor could go on waiting.
        xcb_flush(FConnection);
    }

    xcb_connection_t *FConnection = nullptr;
    xcb_window_t FWindow = XCB_NONE;
    xcb_atom_t FClipboard = XCB_NONE;
    xcb_atom_t FTargets = XCB_NONE;
    std::vector<xcb_atom_t> FOffered;
    bool FOwning = false;
    std::atomic<bool> FStop = false;
    std::thread FThread;
    mutable QMutex FMutex;
    QStringList FAsked;
};
