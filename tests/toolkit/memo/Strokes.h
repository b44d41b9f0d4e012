// What a user's keyboard and mouse send a text box, stroke by stroke, as
// an X server delivers it: a modifier key is a key of its own, pressed
// before the key it modifies and released after it, each press carrying the
// modifiers held before it and each release those held with it. The same
// strokes drive the subject box and Qt's own QPlainTextEdit, so that a
// difference between the two is a difference of the boxes, not of the test.
#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaType>
#include <QRegularExpression>
#include <QtTest>

#include <functional>
#include <optional>

struct Stroke {
    enum class Kind { Key, Type, Paste, DoubleClick, ShiftClick };
    Kind kind = Kind::Key;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    // The text typed or pasted.
    QString text;
    // Where a click falls: a UTF-16 position of the text with one unit for
    // each line break, or, where word is not negative, the letter at
    // position in the word-th run of Latin letters (counted round).
    int position = 0;
    int word = -1;

    QString describe() const
    {
        switch (kind) {
        case Kind::Type: return QStringLiteral("type \"%1\"").arg(text);
        case Kind::Paste: return QStringLiteral("paste \"%1\"").arg(text.size() > 40 ? text.left(37) + "..." : text);
        case Kind::DoubleClick: return QStringLiteral("double-click at %1").arg(where());
        case Kind::ShiftClick: return QStringLiteral("Shift+click at %1").arg(where());
        case Kind::Key: break;
        }
        return QKeySequence(QKeyCombination(modifiers, key)).toString();
    }
    QString where() const
    {
        return word < 0 ? QString::number(position)
                        : QStringLiteral("letter %1 of Latin word %2").arg(position).arg(word);
    }
};
Q_DECLARE_METATYPE(Stroke)

// The text X11 gives a key press: a control character for Tab, Return,
// Backspace, Delete and Ctrl with a letter.
inline QString keyText(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Return: return QStringLiteral("\r");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Delete: return QStringLiteral("\x7f");
    default: break;
    }
    if (modifiers.testFlag(Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(key - Qt::Key_A + 1));
    return {};
}

inline Stroke key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {Stroke::Kind::Key, key, modifiers, keyText(key, modifiers), 0};
}
inline Stroke type(const QString &text)
{
    return {Stroke::Kind::Type, Qt::Key_unknown, {}, text, 0};
}
// Text copied in another program and pasted with Ctrl+V.
inline Stroke paste(const QString &text)
{
    return {Stroke::Kind::Paste, Qt::Key_V, Qt::ControlModifier, text, 0};
}
inline Stroke doubleClick(int position, int word = -1)
{
    return {Stroke::Kind::DoubleClick, Qt::Key_unknown, {}, {}, position, word};
}
inline Stroke shiftClick(int position, int word = -1)
{
    return {Stroke::Kind::ShiftClick, Qt::Key_unknown, Qt::ShiftModifier, {}, position, word};
}

using Strokes = QList<Stroke>;
Q_DECLARE_METATYPE(Strokes)

inline QString describe(const Strokes &strokes)
{
    QStringList parts;
    for (const Stroke &stroke : strokes)
        parts << stroke.describe();
    return parts.join(QStringLiteral(", "));
}

// One event of a stroke.
struct StrokeEvent {
    enum class Kind { Press, Release, SetClipboard, Click, DoubleClick };
    Kind kind;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    QString text;
    int position = 0;
    int word = -1;
};

// A box as the strokes reach it: keys go to the widget, the mouse to its
// viewport at the point where a position shows, if it shows; text is what
// the box holds, one unit for each line break.
struct StrokeTarget {
    QWidget *keys;
    QWidget *mouse;
    std::function<std::optional<QPoint>(int)> pointOf;
    std::function<QString()> text;
};

namespace strokes {

// The key a character's key press names, as Qt's X11 plugin gives it.
inline Qt::Key keyOf(QChar c)
{
    if (c == QLatin1Char(' '))
        return Qt::Key_Space;
    if (c.unicode() < 0x100 && c.isPrint())
        return Qt::Key(c.toUpper().unicode());
    return Qt::Key_unknown;
}

inline void pressAndRelease(QList<StrokeEvent> &events, Qt::Key key, Qt::KeyboardModifiers modifiers,
                            const QString &text = QString())
{
    // The modifier keys go down before the key and come up after it.
    struct Modifier {
        Qt::KeyboardModifier flag;
        Qt::Key key;
    };
    static constexpr Modifier kModifiers[]
        = {{Qt::ShiftModifier, Qt::Key_Shift}, {Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt}};
    Qt::KeyboardModifiers held;
    for (const Modifier &m : kModifiers) {
        if (modifiers.testFlag(m.flag)) {
            events.append({StrokeEvent::Kind::Press, m.key, held, {}, 0});
            held |= m.flag;
        }
    }
    events.append({StrokeEvent::Kind::Press, key, held, text, 0});
    events.append({StrokeEvent::Kind::Release, key, held, text, 0});
    for (auto m = std::rbegin(kModifiers); m != std::rend(kModifiers); ++m) {
        if (modifiers.testFlag(m->flag)) {
            events.append({StrokeEvent::Kind::Release, m->key, held, {}, 0});
            held &= ~m->flag;
        }
    }
}

inline QList<StrokeEvent> eventsOf(const Stroke &stroke)
{
    QList<StrokeEvent> events;
    switch (stroke.kind) {
    case Stroke::Kind::Key: pressAndRelease(events, stroke.key, stroke.modifiers, stroke.text); break;
    case Stroke::Kind::Type:
        for (qsizetype i = 0; i < stroke.text.size(); ++i) {
            // A character outside the Basic Multilingual Plane is one key.
            const qsizetype length = stroke.text.at(i).isHighSurrogate() ? 2 : 1;
            const QString character = stroke.text.mid(i, length);
            const QChar c = character.at(0);
            pressAndRelease(events, keyOf(c), c.isUpper() && c.unicode() < 0x80 ? Qt::ShiftModifier : Qt::NoModifier,
                            character);
            i += length - 1;
        }
        break;
    case Stroke::Kind::Paste:
        events.append({StrokeEvent::Kind::SetClipboard, Qt::Key_unknown, {}, stroke.text, 0});
        pressAndRelease(events, Qt::Key_V, Qt::ControlModifier, keyText(Qt::Key_V, Qt::ControlModifier));
        break;
    case Stroke::Kind::DoubleClick:
        events.append({StrokeEvent::Kind::DoubleClick, Qt::Key_unknown, {}, {}, stroke.position, stroke.word});
        break;
    case Stroke::Kind::ShiftClick:
        events.append({StrokeEvent::Kind::Press, Qt::Key_Shift, {}, {}, 0});
        events.append({StrokeEvent::Kind::Click, Qt::Key_unknown, Qt::ShiftModifier, {}, stroke.position, stroke.word});
        events.append({StrokeEvent::Kind::Release, Qt::Key_Shift, Qt::ShiftModifier, {}, 0});
        break;
    }
    return events;
}

// Where a click at position, in the word-th Latin word where word is not
// negative, falls in text.
inline std::optional<int> clickPosition(int position, int word, const QString &text)
{
    if (word < 0)
        return position;
    static const QRegularExpression kLatinWord(QStringLiteral("[A-Za-z]+"));
    QList<QRegularExpressionMatch> words;
    for (const QRegularExpressionMatch &match : kLatinWord.globalMatch(text))
        words << match;
    if (words.isEmpty())
        return std::nullopt;
    const QRegularExpressionMatch &found = words.at(word % words.size());
    return int(found.capturedStart() + std::min<qsizetype>(position, found.capturedLength() - 1));
}

// Where a click falls in the text as it is.
inline std::optional<int> clickPosition(const StrokeEvent &event, const StrokeTarget &target)
{
    return clickPosition(event.position, event.word, target.text());
}

inline std::optional<QPoint> clickPoint(const StrokeEvent &event, const StrokeTarget &target)
{
    const std::optional<int> position = clickPosition(event, target);
    return position ? target.pointOf(*position) : std::nullopt;
}

// Whether the event can reach the target: a click needs its point in view.
inline bool reaches(const StrokeEvent &event, const StrokeTarget &target)
{
    const bool click = event.kind == StrokeEvent::Kind::Click || event.kind == StrokeEvent::Kind::DoubleClick;
    return !click || clickPoint(event, target).has_value();
}

inline void deliver(const StrokeEvent &event, const StrokeTarget &target)
{
    switch (event.kind) {
    case StrokeEvent::Kind::Press:
        QTest::sendKeyEvent(QTest::Press, target.keys, event.key, event.text, event.modifiers);
        break;
    case StrokeEvent::Kind::Release:
        QTest::sendKeyEvent(QTest::Release, target.keys, event.key, event.text, event.modifiers);
        break;
    case StrokeEvent::Kind::SetClipboard: QGuiApplication::clipboard()->setText(event.text); break;
    case StrokeEvent::Kind::Click:
        QTest::mouseClick(target.mouse, Qt::LeftButton, event.modifiers, *clickPoint(event, target));
        break;
    case StrokeEvent::Kind::DoubleClick: {
        const QPoint at = *clickPoint(event, target);
        // As Qt delivers a real one: a click, then a press that is also a
        // double click, then its release.
        QTest::mouseClick(target.mouse, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mousePress(target.mouse, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(target.mouse, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(target.mouse, Qt::LeftButton, Qt::NoModifier, at);
        break;
    }
    }
}

} // namespace strokes
