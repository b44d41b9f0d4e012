// Another program on an X display that owns the clipboard and lists the
// forms it was given. It sends the data it has for a form, in pieces of a
// given size by the incremental (INCR) protocol when there is more, and
// stays silent for a form it has no data for: the peer that once held the
// window for five seconds a form. Every form it is asked for is noted. It
// runs on a connection and a thread of its own, as a separate client would,
// so that the program under test waits on it for real.
#pragma once

#include <QByteArray>
#include <QMutex>
#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include <poll.h>
#include <xcb/xcb.h>

class X11Owner
{
public:
    // After each piece of an incremental transfer, afterPiece hears how many
    // were sent (on the owner's thread).
    explicit X11Owner(const QStringList &forms, std::map<QString, QByteArray> answers = {}, int piece = 0,
                      std::function<void(int)> afterPiece = {})
        : FAnswers(std::move(answers)), FPiece(piece), FAfterPiece(std::move(afterPiece))
    {
        FConnection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(FConnection))
            return;
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
        FWindow = xcb_generate_id(FConnection);
        xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, FWindow, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
        FClipboard = atom("CLIPBOARD");
        FTargets = atom("TARGETS");
        FIncr = atom("INCR");
        FOffered.push_back(FTargets);
        for (const QString &form : forms)
            FOffered.push_back(atom(form.toLatin1()));
        xcb_set_selection_owner(FConnection, FWindow, FClipboard, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t *owner =
            xcb_get_selection_owner_reply(FConnection, xcb_get_selection_owner(FConnection, FClipboard), nullptr);
        FOwning = owner && owner->owner == FWindow;
        free(owner);
        FThread = std::thread([this] { serve(); });
    }
    ~X11Owner()
    {
        FStop = true;
        if (FThread.joinable())
            FThread.join();
        xcb_disconnect(FConnection);
    }
    X11Owner(const X11Owner &) = delete;
    X11Owner &operator=(const X11Owner &) = delete;

    bool owning() const { return FOwning; }
    QStringList asked() const
    {
        QMutexLocker lock(&FMutex);
        return FAsked;
    }
    // Pieces of an incremental transfer sent so far.
    int piecesSent() const { return FPiecesSent; }

private:
    // An incremental transfer under way: what is left to send where.
    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        QByteArray bytes;
        qsizetype sent = 0;
        bool finished = false;
    };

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
                poll(&descriptor, 1, 20);
                continue;
            }
            const int type = event->response_type & 0x7F;
            if (type == XCB_SELECTION_REQUEST)
                answer(*reinterpret_cast<xcb_selection_request_event_t *>(event));
            else if (type == XCB_PROPERTY_NOTIFY)
                next(*reinterpret_cast<xcb_property_notify_event_t *>(event));
            free(event);
        }
    }
    void notify(const xcb_selection_request_event_t &request, xcb_atom_t property)
    {
        xcb_selection_notify_event_t notify = {};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(FConnection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&notify));
        xcb_flush(FConnection);
    }
    void answer(const xcb_selection_request_event_t &request)
    {
        const QString form = nameOf(request.target);
        {
            QMutexLocker lock(&FMutex);
            FAsked << form;
        }
        if (request.target == FTargets) {
            xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                XCB_ATOM_ATOM, 32, uint32_t(FOffered.size()), FOffered.data());
            notify(request, request.property);
            return;
        }
        const auto data = FAnswers.find(form);
        if (data == FAnswers.end())
            return; // silence
        if (FPiece <= 0 || data->second.size() <= FPiece) {
            xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                request.target, 8, uint32_t(data->second.size()), data->second.constData());
            notify(request, request.property);
            return;
        }
        // Told as INCR with the size; each piece follows the requestor's
        // deletion of the last.
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(FConnection, request.requestor, XCB_CW_EVENT_MASK, &events);
        const auto size = uint32_t(data->second.size());
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, request.requestor, request.property, FIncr, 32, 1,
                            &size);
        FTransfer = Transfer{request.requestor, request.property, request.target, data->second};
        notify(request, request.property);
    }
    void next(const xcb_property_notify_event_t &change)
    {
        if (!FTransfer || FTransfer->finished || change.window != FTransfer->requestor
            || change.atom != FTransfer->property || change.state != XCB_PROPERTY_DELETE)
            return;
        Transfer &t = *FTransfer;
        const qsizetype length = std::min<qsizetype>(FPiece, t.bytes.size() - t.sent);
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, t.requestor, t.property, t.type, 8, uint32_t(length),
                            t.bytes.constData() + t.sent);
        t.sent += length;
        t.finished = length == 0;
        if (length > 0)
            ++FPiecesSent;
        xcb_flush(FConnection);
        if (length > 0 && FAfterPiece)
            FAfterPiece(FPiecesSent);
    }

    xcb_connection_t *FConnection = nullptr;
    xcb_window_t FWindow = XCB_NONE;
    xcb_atom_t FClipboard = XCB_NONE;
    xcb_atom_t FTargets = XCB_NONE;
    xcb_atom_t FIncr = XCB_NONE;
    std::vector<xcb_atom_t> FOffered;
    std::map<QString, QByteArray> FAnswers;
    int FPiece;
    std::function<void(int)> FAfterPiece;
    std::optional<Transfer> FTransfer;
    std::atomic<int> FPiecesSent = 0;
    bool FOwning = false;
    std::atomic<bool> FStop = false;
    std::thread FThread;
    mutable QMutex FMutex;
    QStringList FAsked;
};
