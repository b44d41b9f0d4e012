/*
 * Reads what another X11 client offers as the clipboard or primary selection, and tells whether
 * Escape is held, each over an xcb connection of its own. A read passes through convert(), which
 * has the owner write into a property of an unmapped window, waitFor(), which picks the awaited
 * event out of the queue, and takeProperty(), which hands the bytes to a callback. One window and
 * one property serve the whole object, so transfers must run one after another. A large selection
 * comes in pieces, and read() then alternates waitFor() and takeProperty() until an empty one.
 */
#include "X11Selection.h"

#include "MimeText.h"

#include <QDeadlineTimer>

#include <cstdlib>
#include <memory>

#include <poll.h>
#include <xcb/xcb.h>

namespace {

// xcb allocates replies and events with malloc, so they have to go back through free, not delete.
struct TFree {
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using TReply = std::unique_ptr<T, TFree>;

// A property is read this many 32-bit units at a time: 4 MiB, well inside
// what one reply carries.
constexpr uint32_t kChunkUnits = uint32_t(1) << 20;

} // namespace

TX11Selection::TX11Selection(TWhich which, int timeoutMs) : FTimeoutMs(timeoutMs)
{
    FConnection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even when it fails, and that object still needs
    // xcb_disconnect; the destructor therefore disconnects without a test.
    if (xcb_connection_has_error(FConnection))
        return;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
    if (!screen)
        return;
    // Without this mask the server would not report property changes, and an incremental read
    // would wait in vain for its pieces. SelectionNotify needs no mask.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    const xcb_window_t window = xcb_generate_id(FConnection);
    xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    FSelection = which == TWhich::Clipboard ? atom("CLIPBOARD") : unsigned(XCB_ATOM_PRIMARY);
    FProperty = atom("QUENLOW_SELECTION");
    FWindow = window;
}

TX11Selection::~TX11Selection()
{
    if (FWindow)
        xcb_destroy_window(FConnection, FWindow);
    xcb_disconnect(FConnection);
}

unsigned TX11Selection::atom(const QByteArray &name)
{
    // The 0 has the server create an atom that does not exist yet, so XCB_NONE here means that the
    // request failed.
    TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        FConnection, xcb_intern_atom(FConnection, 0, uint16_t(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : XCB_NONE;
}

QByteArray TX11Selection::atomName(unsigned a)
{
    TReply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(FConnection, xcb_get_atom_name(FConnection, a), nullptr));
    if (!reply)
        return {};
    // The name in the reply has no terminating zero; its length must be passed along.
    return QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

// Returns the next event of the given type, which the caller must free, or null on timeout or a
// broken connection. Other events are dropped: while SelectionNotify is awaited, this discards the
// notice of the owner's first write, so a later wait for a property change meets only the next
// piece.
void *TX11Selection::waitFor(int type)
{
    xcb_flush(FConnection);
    const QDeadlineTimer deadline(FTimeoutMs);
    pollfd descriptor{xcb_get_file_descriptor(FConnection), POLLIN, 0};
    while (true) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(FConnection)) {
            // The top bit marks an event sent by another client, as an owner's SelectionNotify is;
            // it is masked off before comparing.
            const int got = event->response_type & 0x7F;
            if (got == type && type == XCB_SELECTION_NOTIFY)
                return event;
            if (got == type && type == XCB_PROPERTY_NOTIFY) {
                const auto *change = reinterpret_cast<xcb_property_notify_event_t *>(event);
                // Our own deletions tell of nothing new.
                if (change->atom == FProperty && change->state == XCB_PROPERTY_NEW_VALUE)
                    return event;
            }
            std::free(event);
        }
        // Tested only once the queue is empty, so an event that has already arrived is still
        // returned after the deadline.
        if (xcb_connection_has_error(FConnection) || deadline.hasExpired())
            return nullptr;
        poll(&descriptor, 1, int(std::min<qint64>(deadline.remainingTime(), 100)));
    }
}

std::optional<unsigned> TX11Selection::convert(unsigned form, TStatus *failure)
{
    *failure = TStatus::Refused;
    if (!connected() || form == XCB_NONE)
        return std::nullopt;
    // A callback that stops a read leaves the property in place; clearing it keeps those old bytes
    // out of the next answer.
    xcb_delete_property(FConnection, FWindow, FProperty);
    xcb_convert_selection(FConnection, FWindow, FSelection, form, FProperty, XCB_CURRENT_TIME);
    TReply<xcb_selection_notify_event_t> notify(
        static_cast<xcb_selection_notify_event_t *>(waitFor(XCB_SELECTION_NOTIFY)));
    // Silence is told apart from a refusal, which comes as a notify without a property. The server
    // sends such a notify itself when the selection has no owner.
    if (!notify) {
        *failure = TStatus::Unanswered;
        return std::nullopt;
    }
    if (notify->property == XCB_NONE)
        return std::nullopt;
    return form;
}

// False only when take refuses a chunk; the property then stays, so an incremental owner is not
// asked for more. An empty property still reaches take once, with no bytes.
bool TX11Selection::takeProperty(const std::function<bool(std::string_view, unsigned)> &take)
{
    uint32_t offset = 0;
    while (true) {
        TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            FConnection,
            xcb_get_property(FConnection, 0, FWindow, FProperty, XCB_GET_PROPERTY_TYPE_ANY, offset, kChunkUnits),
            nullptr));
        if (!reply)
            break;
        const int length = xcb_get_property_value_length(reply.get());
        if (!take({static_cast<const char *>(xcb_get_property_value(reply.get())), std::size_t(length)}, reply->type))
            return false;
        // Offsets count 32-bit units. Of 5,000,000 bytes the first chunk brings 4,194,304, so the
        // offset becomes 1,048,576 and the second chunk brings the remaining 805,696.
        offset += uint32_t(length) / 4;
        if (reply->bytes_after == 0 || length == 0)
            break;
    }
    // Deleting it is what asks an incremental owner for its next piece.
    xcb_delete_property(FConnection, FWindow, FProperty);
    // After the last piece no waitFor() follows to flush the deletion, so it is sent here.
    xcb_flush(FConnection);
    return true;
}

TX11Keyboard::TX11Keyboard() : FConnection(xcb_connect(nullptr, nullptr)) {}

TX11Keyboard::~TX11Keyboard()
{
    xcb_disconnect(FConnection);
}

bool TX11Keyboard::escapeHeld()
{
    if (xcb_connection_has_error(FConnection))
        return false;
    // X keycodes start at 8, which leaves 0 free to mean not found yet. A failed search is
    // repeated on the next call; a found key is kept, even if the keyboard is remapped later.
    if (FEscapeKey == 0) {
        constexpr xcb_keysym_t kEscape = 0xFF1B;
        const xcb_setup_t *setup = xcb_get_setup(FConnection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        TReply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
            FConnection, xcb_get_keyboard_mapping(FConnection, setup->min_keycode, uint8_t(count)), nullptr));
        if (!mapping)
            return false;
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const int perKey = mapping->keysyms_per_keycode;
        for (int key = 0; key < count && FEscapeKey == 0; ++key)
            for (int i = 0; i < perKey; ++i)
                if (symbols[key * perKey + i] == kEscape)
                    FEscapeKey = unsigned(setup->min_keycode + key);
        if (FEscapeKey == 0)
            return false;
    }
    TReply<xcb_query_keymap_reply_t> keys(xcb_query_keymap_reply(FConnection, xcb_query_keymap(FConnection), nullptr));
    // The reply holds one bit for each keycode: key 9 is bit 1 of byte 1.
    return keys && (keys->keys[FEscapeKey / 8] & (1u << (FEscapeKey % 8))) != 0;
}

// No value means the owner did not answer in time; an empty list means it refused or sent
// something other than atoms.
std::optional<QList<QByteArray>> TX11Selection::targets()
{
    TStatus failure;
    if (!convert(atom("TARGETS"), &failure))
        return failure == TStatus::Refused ? std::optional<QList<QByteArray>>(QList<QByteArray>()) : std::nullopt;
    QByteArray bytes;
    unsigned type = 0;
    // A list of atoms: no owner offers more than a few hundred forms.
    const bool taken = takeProperty([&](std::string_view chunk, unsigned chunkType) {
        type = chunkType;
        bytes.append(chunk.data(), qsizetype(chunk.size()));
        return bytes.size() <= qsizetype(1) << 20;
    });
    if (!taken || type != XCB_ATOM_ATOM)
        return QList<QByteArray>();
    QList<QByteArray> names;
    const auto *atoms = reinterpret_cast<const xcb_atom_t *>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size() / qsizetype(sizeof(xcb_atom_t)); ++i)
        if (QByteArray name = atomName(atoms[i]); !name.isEmpty())
            names << name;
    return names;
}

// Empty both when the owner is silent and when the list yields no suitable form; callers cannot
// tell the two apart here.
QByteArray TX11Selection::textTarget()
{
    const std::optional<QList<QByteArray>> offered = targets();
    return offered ? mimetext::bestX11Target(*offered) : QByteArray();
}

TX11Selection::TStatus TX11Selection::readWhole(const QByteArray &form, qint64 largest, QByteArray &out,
                                                const std::function<bool(qint64)> &goOn)
{
    // Pieces are appended, so goOn is given the size of out including anything it held before, and
    // out keeps what arrived even if the read fails.
    return read(form, largest, [&](std::string_view piece) {
        out.append(piece.data(), qsizetype(piece.size()));
        return !goOn || goOn(out.size());
    });
}

TX11Selection::TStatus TX11Selection::read(const QByteArray &form, qint64 largest,
                                           const std::function<bool(std::string_view)> &take,
                                           const std::function<void(qint64)> &expect)
{
    TStatus failure;
    if (!convert(atom(form), &failure))
        return failure;
    const unsigned incr = atom("INCR");
    bool incremental = false;
    qint64 received = 0;
    TStatus status = TStatus::Done;
    const auto chunk = [&](std::string_view bytes, unsigned type) {
        if (type == incr) {
            // What the INCR property holds is only the size to come.
            incremental = true;
            if (expect && bytes.size() >= sizeof(uint32_t))
                expect(*reinterpret_cast<const uint32_t *>(bytes.data()));
            // Accepting the chunk lets takeProperty() delete the property, which tells the owner
            // to start sending.
            return true;
        }
        // Counted before take sees it: with a limit of 10 and chunks of 6 bytes, the second makes
        // 12 and is not handed on.
        received += qint64(bytes.size());
        if (received > largest)
            status = TStatus::TooLarge;
        else if (!bytes.empty() && !take(bytes))
            status = TStatus::Stopped;
        return status == TStatus::Done;
    };
    if (!takeProperty(chunk) || !incremental)
        return status;
    // The owner sends the text in pieces, each once the last is taken; an
    // empty piece ends it.
    while (true) {
        // The timeout starts anew for each piece, so it limits the owner's pauses and not the
        // whole transfer.
        TReply<xcb_generic_event_t> piece(static_cast<xcb_generic_event_t *>(waitFor(XCB_PROPERTY_NOTIFY)));
        if (!piece)
            return TStatus::Unanswered;
        const qint64 before = received;
        if (!takeProperty(chunk))
            return status;
        if (received == before)
            return TStatus::Done;
    }
}
