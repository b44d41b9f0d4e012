#include "RandomActions.h"

#include "DeepStack.h"
#include "Edit.h"
#include "FontDialog.h"
#include "Memo.h"
#include "StatusBar.h"
#include "StringGrid.h"
#include "frmuMain.h"

#include <pcre.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cstdio>

namespace {

// The option boxes in the model's order, with the PCRE flag each stands for.
constexpr std::pair<const char *, int> kOptionBoxes[] = {
    {"chbCaseless", PCRE_CASELESS}, {"chbMultiLine", PCRE_MULTILINE}, {"chbSingleLine", PCRE_DOTALL},
    {"chbExtended", PCRE_EXTENDED}, {"chbAnchored", PCRE_ANCHORED},   {"chbUngreedy", PCRE_UNGREEDY},
};

// Numbers from here on put the caret at the end of the text.
constexpr quint32 kAtTheEndFrom = 0x80000000u;

// Where Enter is pressed, by the action's number.
constexpr quint32 kEnterInThePattern = 0;
constexpr quint32 kEnterInTheMemo = 1;
constexpr quint32 kEnterOnMatch = 2;
constexpr quint32 kEnterOnAgain = 3;
constexpr quint32 kEnterOnEscape = 4;
constexpr quint32 kEnterInTheGrid = 5;
constexpr quint32 kEnterOnABox = 6; // up to 11, one for each option box
constexpr quint32 kEnterTargets = 12;

const QChar kNul(0);
const QChar kLoneHigh(0xD83D);
const QChar kLoneLow(0xDE00);

// Pieces of patterns: atoms that find something in the subjects below, the
// quantifiers and groups around them, and now and then one that does not
// compile. \C, with \K after it, starts a match inside a character.
const QStringList kPatternAtoms{"a",    "\\C",  "b",     "c",        "é",    "ü",   "É",       "€",      "😀",
                                " ",    "x",    "1",     ".",        ".",    "\\w", "\\W",     "\\s",    "\\S",
                                "\\d",  "\\R",  "\\r",   "\\n",      "\\t",  "\\0", "\\x{e9}", "\\p{L}", "\\X",
                                "[ab]", "[^a]", "[é-ü]", "[\\s\\S]", "\\\\", "#"};
// Nothing to repeat in these.
const QStringList kAssertions{"^", "$", "\\b", "\\B", "\\A", "\\z", "\\K", "(?i)", "(?m)", "(?s)"};
const QStringList kQuantifiers{"", "", "", "", "*", "+", "?", "*?", "+?", "{2}", "{1,3}"};
const QStringList kBroken{"(", ")", "[", "{", "\\", "*", "?+*", "(?<", "\\p{"};

// What a user types into the subject; a line break is the Enter key.
const QStringList kSubjectTokens{"a", "b", "c",   "ab", "ba", "abc",  "A", "B", "é", "É",   "ü",
                                 "€", "😀", "x y", " ",  "\t", "\r\n", "1", "#", ".", "\r\n"};

bool isHigh(QChar c)
{
    return c.isHighSurrogate();
}
bool isLow(QChar c)
{
    return c.isLowSurrogate();
}

// Caret positions a user can reach: never inside a surrogate pair or
// between the CR and the LF of a line break.
QList<qsizetype> caretPositions(const QString &text)
{
    QList<qsizetype> positions;
    for (qsizetype p = 0; p <= text.size(); ++p) {
        if (p > 0 && p < text.size()
            && ((isHigh(text[p - 1]) && isLow(text[p])) || (text[p - 1] == u'\r' && text[p] == u'\n')))
            continue;
        positions << p;
    }
    return positions;
}

// Units that a Backspace at position removes: a whole line break, a whole
// surrogate pair, else one unit.
qsizetype backspaceWidth(const QString &text, qsizetype position)
{
    if (position == 0)
        return 0;
    if (position >= 2 && text[position - 1] == u'\n' && text[position - 2] == u'\r')
        return 2;
    if (position >= 2 && isLow(text[position - 1]) && isHigh(text[position - 2]))
        return 2;
    return 1;
}

bool loneAt(const QString &text, qsizetype i)
{
    const QChar c = text[i];
    if (isHigh(c))
        return i + 1 >= text.size() || !isLow(text[i + 1]);
    if (isLow(c))
        return i == 0 || !isHigh(text[i - 1]);
    return false;
}

// A lone high surrogate right before a lone low one would pair up, and
// whether the memo pairs them or keeps each as U+FFFD is not the point of
// these runs; so a text holds lone surrogates of one kind only.
QString withoutPairing(const QString &into, QString text)
{
    bool high = false;
    bool low = false;
    for (qsizetype i = 0; i < into.size(); ++i)
        if (loneAt(into, i))
            (isHigh(into[i]) ? high : low) = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!loneAt(text, i))
            continue;
        if (high && isLow(text[i]))
            text[i] = kLoneHigh;
        else if (low && isHigh(text[i]))
            text[i] = kLoneLow;
    }
    return text;
}

// The model's own UTF-8, as the window must hand a text to PCRE: a lone
// surrogate becomes U+FFFD, which is what every conversion writes for it.
std::string utf8Of(const QString &text)
{
    std::string bytes;
    bytes.reserve(std::size_t(text.size()) * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (isHigh(text[i]) && i + 1 < text.size() && isLow(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1].unicode() - 0xDC00);
            ++i;
        } else if (text[i].isSurrogate()) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            bytes += char(c);
        } else if (c < 0x800) {
            bytes += char(0xC0 | (c >> 6));
            bytes += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += char(0xE0 | (c >> 12));
            bytes += char(0x80 | ((c >> 6) & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        } else {
            bytes += char(0xF0 | (c >> 18));
            bytes += char(0x80 | ((c >> 12) & 0x3F));
            bytes += char(0x80 | ((c >> 6) & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

// And back: a byte that does not begin a whole, well-formed character
// becomes one U+FFFD, and reading goes on at the next byte, so a character
// cut short shows one U+FFFD for each of its bytes (as Qt converts).
QString textOf(std::string_view bytes)
{
    QString text;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            text += QChar(char16_t(lead));
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t c = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        std::size_t n = 1;
        for (; n < length && i + n < bytes.size(); ++n) {
            const auto next = static_cast<unsigned char>(bytes[i + n]);
            if (next < (n == 1 ? low : 0x80) || next > (n == 1 ? high : 0xBF))
                break;
            c = (c << 6) | (next & 0x3F);
        }
        if (length == 0 || n < length) {
            text += QChar(0xFFFD);
            ++i;
            continue;
        }
        i += n;
        if (c >= 0x10000) {
            text += QChar(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            text += QChar(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            text += QChar(char16_t(c));
        }
    }
    return text;
}

// As the window gives a text back after a round through UTF-8.
QString normalized(const QString &text)
{
    return textOf(utf8Of(text));
}

// The memo's selection for a match of the subject's bytes [start, end): in
// UTF-16 units of the memo's CR LF text, every character and every CR LF
// break that the range touches, rounded outward, so that a range that starts
// or ends inside one takes all of it.
std::pair<qsizetype, qsizetype> selectionFor(const QString &text, int start, int end)
{
    qsizetype first = -1;
    qsizetype last = -1;
    int bytes = 0;
    qsizetype units = 0;
    for (qsizetype i = 0; i < text.size();) {
        int width = 1;
        qsizetype span = 1;
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            width = 2;
            span = 2;
        } else if (isHigh(text[i]) && i + 1 < text.size() && isLow(text[i + 1])) {
            width = 4;
            span = 2;
        } else if (text[i].isSurrogate() || c >= 0x800) {
            width = 3; // a lone surrogate goes as U+FFFD
        } else if (c >= 0x80) {
            width = 2;
        }
        if (first < 0 && start < bytes + width)
            first = units;
        if (last < 0 && end <= bytes)
            last = units;
        bytes += width;
        units += span;
        i += span;
    }
    if (first < 0)
        first = units;
    if (last < 0)
        last = units;
    return {first, std::max(first, last) - first};
}

// The status line and the box for a search that found nothing, by PCRE's
// result.
QString noMatchText(int result)
{
    switch (result) {
    case PCRE_ERROR_MATCHLIMIT: return QStringLiteral("No match (search stopped: match limit exceeded)");
    case PCRE_ERROR_RECURSIONLIMIT: return QStringLiteral("No match (search stopped: recursion limit exceeded)");
    case PCRE_ERROR_NOMEMORY: return QStringLiteral("No match (search stopped: out of memory)");
    default: return QStringLiteral("No match");
    }
}

bool stoppedShort(int result)
{
    return result == PCRE_ERROR_MATCHLIMIT || result == PCRE_ERROR_RECURSIONLIMIT || result == PCRE_ERROR_NOMEMORY;
}

QString compileErrorText(int offset, const char *reason)
{
    char text[512];
    std::snprintf(text, sizeof text, "オフセット %d で正規表現にエラーがあります: %s", offset, reason);
    QString message = QString::fromUtf8(text);
    // The application's box ends a message that ends in a letter or the
    // like with a full stop.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        message += QLatin1Char('.');
    return message;
}

QString shown(const QString &text)
{
    QString out;
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        default:
            if (c.unicode() < 0x20 || c.isSurrogate())
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return u'"' + out + u'"';
}

QString shown(const QList<QStringList> &rows)
{
    QStringList out;
    for (const QStringList &row : rows) {
        QStringList cells;
        for (const QString &cell : row)
            cells << shown(cell);
        out << u'[' + cells.join(u',') + u']';
    }
    return out.join(u' ');
}

QString shown(const std::optional<std::pair<qsizetype, qsizetype>> &selection)
{
    return selection ? QStringLiteral("(%1, %2)").arg(selection->first).arg(selection->second) : QStringLiteral("?");
}

constexpr std::pair<TActionKind, const char *> kKindNames[] = {
    {TActionKind::Type, "type"},     {TActionKind::Backspace, "backspace"}, {TActionKind::Paste, "paste"},
    {TActionKind::Clear, "clear"},   {TActionKind::Toggle, "toggle"},       {TActionKind::Match, "match"},
    {TActionKind::Again, "again"},   {TActionKind::Escape, "escape"},       {TActionKind::Font, "font"},
    {TActionKind::Resize, "resize"}, {TActionKind::Overtype, "overtype"},   {TActionKind::Enter, "enter"},
};

const char *kindName(TActionKind kind)
{
    for (const auto &[k, name] : kKindNames)
        if (k == kind)
            return name;
    return "?";
}

const QStringList kFontFamilies{"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "Tahoma"};

QFont fontFor(quint32 number)
{
    return QFont(kFontFamilies[number % kFontFamilies.size()], 8 + int(number / 4 % 17));
}

bool acceptsFont(quint32 number)
{
    return number / 100 % 4 != 0;
}

QSize sizeFor(quint32 number)
{
    return {680 + int(number % 640), 400 + int(number / 640 % 480)};
}

} // namespace

// ---------------------------------------------------------------------------

QString encodeActions(const QList<TAction> &actions)
{
    QStringList out;
    for (const TAction &a : actions) {
        QString text;
        for (QChar c : a.text) {
            if (c.unicode() > 0x20 && c.unicode() < 0x7F && !QStringView(u",;%").contains(c))
                text += c;
            else
                text += QStringLiteral("%%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        }
        out << QStringLiteral("%1,%2,%3,%4")
                   .arg(QLatin1String(kindName(a.kind)), a.target == TActionTarget::Pattern ? "p" : "s")
                   .arg(a.number)
                   .arg(text);
    }
    return out.join(u';');
}

std::optional<QList<TAction>> decodeActions(const QString &text)
{
    QList<TAction> actions;
    for (const QString &item : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList fields = item.trimmed().split(u',');
        if (fields.size() != 4)
            return std::nullopt;
        TAction a;
        const auto kind = std::find_if(std::begin(kKindNames), std::end(kKindNames),
                                       [&](const auto &k) { return fields[0] == QLatin1String(k.second); });
        if (kind == std::end(kKindNames))
            return std::nullopt;
        a.kind = kind->first;
        a.target = fields[1] == u"s" ? TActionTarget::Subject : TActionTarget::Pattern;
        bool ok = false;
        a.number = fields[2].toUInt(&ok);
        if (!ok)
            return std::nullopt;
        const QString &t = fields[3];
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i] == u'%') {
                a.text += QChar(char16_t(t.mid(i + 1, 4).toUShort(&ok, 16)));
                if (!ok)
                    return std::nullopt;
                i += 4;
            } else {
                a.text += t[i];
            }
        }
        actions << a;
    }
    return actions;
}

QString describeAction(const TAction &a)
{
    const QString box = a.target == TActionTarget::Pattern ? QStringLiteral("pattern") : QStringLiteral("subject");
    switch (a.kind) {
    case TActionKind::Type:
        return QStringLiteral("type %1 into the %2 (caret %3)").arg(shown(a.text), box).arg(a.number);
    case TActionKind::Backspace: return QStringLiteral("Backspace in the %1 (caret %2)").arg(box).arg(a.number);
    case TActionKind::Paste:
        return QStringLiteral("paste %1 into the %2 (caret %3)").arg(shown(a.text), box).arg(a.number);
    case TActionKind::Clear: return QStringLiteral("select all of the %1 and delete it").arg(box);
    case TActionKind::Overtype:
        return a.text.isEmpty() ? QStringLiteral("Backspace over the subject's selection")
                                : QStringLiteral("type %1 over the subject's selection").arg(shown(a.text));
    case TActionKind::Toggle: return QStringLiteral("click %1").arg(QLatin1String(kOptionBoxes[a.number % 6].first));
    case TActionKind::Match: return QStringLiteral("click Match");
    case TActionKind::Again: return QStringLiteral("click Again");
    case TActionKind::Escape: return QStringLiteral("click Escape");
    case TActionKind::Enter: {
        const quint32 where = a.number % kEnterTargets;
        const QString on = where == kEnterInThePattern ? QStringLiteral("the pattern")
                           : where == kEnterInTheMemo
                               ? QStringLiteral("the subject (caret %1)").arg(a.number / kEnterTargets)
                           : where == kEnterOnMatch   ? QStringLiteral("Match")
                           : where == kEnterOnAgain   ? QStringLiteral("Again")
                           : where == kEnterOnEscape  ? QStringLiteral("Escape")
                           : where == kEnterInTheGrid ? QStringLiteral("the grid")
                                                      : QLatin1String(kOptionBoxes[where - kEnterOnABox].first);
        return QStringLiteral("press Enter on %1").arg(on);
    }
    case TActionKind::Font: {
        const QFont font = fontFor(a.number);
        return QStringLiteral("change the font to %1 %2 and %3")
            .arg(font.family())
            .arg(font.pointSize())
            .arg(acceptsFont(a.number) ? "confirm" : "cancel");
    }
    case TActionKind::Resize: {
        const QSize size = sizeFor(a.number);
        return QStringLiteral("resize the window to %1×%2").arg(size.width()).arg(size.height());
    }
    }
    return {};
}

// ---------------------------------------------------------------------------

QStringList TActionGenerator::tokens(const QStringList &from, int most)
{
    QStringList parts;
    for (int n = 1 + int(FRandom.bounded(most)); n > 0; --n)
        parts << from[FRandom.bounded(int(from.size()))];
    return parts;
}

QString TActionGenerator::patternPiece()
{
    const auto pick = [this](const QStringList &from) { return from[FRandom.bounded(int(from.size()))]; };
    const int roll = int(FRandom.bounded(100));
    if (roll < 6)
        return pick(kBroken);
    if (roll < 14)
        return pick(kAssertions);
    QString piece = pick(kPatternAtoms) + pick(kQuantifiers);
    if (roll < 28) {
        const QString alternative = FRandom.bounded(2) ? QString(u'|' + pick(kPatternAtoms)) : QString();
        const QStringList openers{"(", "(", "(?:", "(?=", "(?!"};
        piece = pick(openers) + piece + alternative + u')' + pick(kQuantifiers);
    }
    return piece;
}

// A piece of the subject written as a literal pattern, now and then as a
// group: random pieces alone find too little.
QString TActionGenerator::pieceOf(const QString &subject)
{
    const QList<qsizetype> carets = caretPositions(subject);
    if (carets.size() < 2)
        return patternPiece();
    const qsizetype from = FRandom.bounded(int(carets.size()) - 1);
    const qsizetype to = std::min<qsizetype>(from + 1 + FRandom.bounded(3), carets.size() - 1);
    QString piece;
    for (qsizetype i = carets[from]; i < carets[to]; ++i) {
        const QChar c = subject[i];
        if (c == u'\r')
            piece += QLatin1String("\\r");
        else if (c == u'\n')
            piece += QLatin1String("\\n");
        else if (c == u'\t')
            piece += QLatin1String("\\t"); // a typed Tab leaves the box
        else if (c == kNul)
            piece += QLatin1String("\\x00");
        else if (loneAt(subject, i))
            piece += QLatin1String("\\x{fffd}"); // as the window hands it to PCRE
        else if (QStringView(u"$()*+.?[\\]^{|}").contains(c))
            piece += QLatin1Char('\\') + c;
        else
            piece += c;
    }
    return FRandom.bounded(3) == 0 ? u'(' + piece + u')' : piece;
}

// The set pieces of a tour, each a few actions that reach an outcome
// whatever the option boxes say.
void TActionGenerator::startTour(int which, const TWindowModel &model)
{
    const auto clear = [](TActionTarget target) { return TAction{TActionKind::Clear, target, 0, {}}; };
    const auto type = [](TActionTarget target, const QString &text) {
        return TAction{TActionKind::Type, target, kAtTheEndFrom, text};
    };
    if (which == 0) {
        // Backtracking without end: PCRE gives up at its match limit. The
        // subject goes again at once, so that later clicks on Match do not
        // spend the time on the same search over and over.
        FPending << clear(TActionTarget::Subject) << type(TActionTarget::Subject, QString(28, u'a') + u'!')
                 << clear(TActionTarget::Pattern) << type(TActionTarget::Pattern, QStringLiteral("(a+)+$"))
                 << TAction{TActionKind::Match, TActionTarget::Pattern, 0, {}} << clear(TActionTarget::Subject);
    } else if (which == 1) {
        // Groups, then Again until the matches run out; the buttons pressed
        // with Enter as often as clicked.
        FPending << clear(TActionTarget::Subject) << type(TActionTarget::Subject, QStringLiteral("x y"))
                 << clear(TActionTarget::Pattern) << type(TActionTarget::Pattern, QStringLiteral("(\\S+)(\\s)?"))
                 << TAction{TActionKind::Enter, TActionTarget::Pattern, kEnterOnMatch, {}};
        FStepping = 8;
    } else if (which == 2) {
        // A group never closed, and then escaped.
        FPending << clear(TActionTarget::Pattern) << type(TActionTarget::Pattern, QStringLiteral("(a"))
                 << TAction{TActionKind::Match, TActionTarget::Pattern, 0, {}}
                 << TAction{TActionKind::Enter, TActionTarget::Pattern, kEnterOnEscape, {}};
    } else {
        // Each option box alone, over a pattern whose every alternative
        // needs one box: each box finds something no other box finds
        // (Anchored nothing at all, Ungreedy a shorter run), so that two
        // boxes that set each other's option show.
        FPending << clear(TActionTarget::Subject)
                 << type(TActionTarget::Subject, QStringLiteral("-q-\r\nm-s\r\nt-ef-uuu"))
                 << clear(TActionTarget::Pattern) << type(TActionTarget::Pattern, QStringLiteral("Q|^m|s..t|e f|u+"));
        const auto toggle = [](quint32 box) { return TAction{TActionKind::Toggle, TActionTarget::Pattern, box, {}}; };
        const TAction match{TActionKind::Match, TActionTarget::Pattern, 0, {}};
        for (quint32 box = 0; box < model.options.size(); ++box)
            if (model.options[box])
                FPending << toggle(box);
        FPending << match;
        for (quint32 box = 0; box < model.options.size(); ++box)
            FPending << toggle(box) << match << toggle(box);
    }
}

TAction TActionGenerator::next(const TWindowModel &model)
{
    const int inTour = FCount++ % kTourLength;
    if (inTour == 0)
        FTourAt = {int(FRandom.bounded(30)), 45 + int(FRandom.bounded(30)), 90 + int(FRandom.bounded(25)),
                   125 + int(FRandom.bounded(25))};
    if (!FPending.isEmpty())
        return FPending.takeFirst();
    if (FStepping > 0 && model.again) {
        --FStepping;
        return FStepping % 2 ? TAction{TActionKind::Enter, TActionTarget::Pattern, kEnterOnAgain, {}}
                             : TAction{TActionKind::Again, TActionTarget::Pattern, 0, {}};
    }
    FStepping = 0;
    // A set piece waits for what is under way and then starts at once; the
    // places are drawn so that all of them end within the tour.
    for (int which = 0; which < int(FTourAt.size()); ++which) {
        if (FTourAt[which] >= 0 && inTour >= FTourAt[which]) {
            FTourAt[which] = -1;
            startTour(which, model);
            return FPending.takeFirst();
        }
    }

    TAction a;
    a.number = FRandom.generate();
    const int roll = int(FRandom.bounded(100));
    const auto set = [&](TActionKind kind, TActionTarget target = TActionTarget::Pattern) {
        a.kind = kind;
        a.target = target;
    };
    if (roll < 13) {
        set(TActionKind::Type);
        a.text = FRandom.bounded(2) ? patternPiece() : pieceOf(model.subject);
        // Often a pattern is written afresh: all of it selected, deleted,
        // and a new one typed.
        if (roll < 6) {
            FPending << a;
            FPending.back().number |= kAtTheEndFrom;
            if (FRandom.bounded(2))
                FPending.back().text += patternPiece();
            a = TAction{TActionKind::Clear, TActionTarget::Pattern, 0, {}};
        }
    } else if (roll < 27) {
        set(TActionKind::Type, TActionTarget::Subject);
        a.text = tokens(kSubjectTokens, 4).join(QString());
    } else if (roll < 32) {
        set(TActionKind::Backspace);
    } else if (roll < 38) {
        set(TActionKind::Backspace, TActionTarget::Subject);
    } else if (roll < 47) {
        // Pasting is how NULs and lone surrogates get in: neither can be typed.
        set(TActionKind::Paste, roll < 42 ? TActionTarget::Pattern : TActionTarget::Subject);
        QStringList parts;
        if (a.target == TActionTarget::Pattern)
            parts << patternPiece() << patternPiece();
        else
            parts = tokens(kSubjectTokens, 4);
        if (FRandom.bounded(3) == 0) {
            const QChar odd[] = {kNul, kLoneHigh, kLoneLow};
            parts.insert(FRandom.bounded(int(parts.size()) + 1), QString(odd[FRandom.bounded(3)]));
        }
        a.text = parts.join(QString());
    } else if (roll < 49) {
        set(TActionKind::Clear);
    } else if (roll < 50) {
        set(TActionKind::Clear, TActionTarget::Subject);
    } else if (roll < 57) {
        set(TActionKind::Toggle);
    } else if (roll < 76) {
        set(TActionKind::Match);
    } else if (roll < 90) {
        // Again is mostly clicked when it can be, and now and then until
        // the matches run out.
        set(model.again || roll < 79 ? TActionKind::Again : TActionKind::Match);
        if (model.again && FRandom.bounded(3) == 0)
            FStepping = 6;
    } else if (roll < 92) {
        set(TActionKind::Escape);
    } else if (roll < 94) {
        // Over the match that a search selected, or whatever else is.
        set(TActionKind::Overtype, TActionTarget::Subject);
        if (FRandom.bounded(3) != 0)
            a.text = tokens(kSubjectTokens, 2).join(QString());
    } else if (roll < 95) {
        set(TActionKind::Font);
    } else if (roll < 97) {
        set(TActionKind::Resize);
    } else {
        set(TActionKind::Enter);
    }

    // Long texts are cleared instead of growing: a long subject would test
    // PCRE's patience rather than the window, and a long pattern finds
    // nothing.
    if (model.pattern.size() > 16 || model.subject.size() > 120) {
        a.kind = TActionKind::Clear;
        a.target = model.pattern.size() > 16 ? TActionTarget::Pattern : TActionTarget::Subject;
        a.text.clear();
    }
    return a;
}

// ---------------------------------------------------------------------------

namespace {

// The character tables the model searches with, picked by the build's own
// number rather than by what the window is told: PCRE's own for the "C"
// locale, and for build 22.0 the Latin-1 tables whose classes
// tst_chartables checks one by one.
std::vector<unsigned char> modelTables(const TBuildVariant &build)
{
    if (build.Version == 22.0) {
        const TCharTables latin1(TCharTableKind::Latin1Unicode);
        return {latin1.data(), latin1.data() + TCharTables::kLength};
    }
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    const unsigned char *made = pcre_maketables();
    std::setlocale(LC_CTYPE, saved.c_str());
    std::vector<unsigned char> tables(made, made + TCharTables::kLength);
    pcre_free(const_cast<unsigned char *>(made));
    return tables;
}

} // namespace

TActionRunner::TActionRunner(const TBuildVariant &build)
    : FForm(std::make_unique<TfrmMain>(build)),
      FTables(modelTables(build))
{
    // Every modal box or dialog is dealt with as soon as it shows: whatever
    // opens one runs its own event loop, in which this timer fires.
    QObject::connect(&FModalTimer, &QTimer::timeout, &FModalTimer, [this] { handleModal(); });
    FModalTimer.start(0);

    FPattern = FForm->findChild<TEdit *>(QStringLiteral("edRegEx"));
    FMemo = FForm->findChild<TMemo *>(QStringLiteral("meSubject"));
    FGrid = FForm->findChild<TStringGrid *>(QStringLiteral("sgMatchResult"));
    FStatus = FForm->findChild<TStatusBar *>(QStringLiteral("sbStatus"));
    FMatch = FForm->findChild<QPushButton *>(QStringLiteral("btnMatch"));
    FAgain = FForm->findChild<QPushButton *>(QStringLiteral("btnAgain"));
    FEscape = FForm->findChild<QPushButton *>(QStringLiteral("btnEscape"));
    for (std::size_t i = 0; i < FBoxes.size(); ++i)
        FBoxes[i] = FForm->findChild<QCheckBox *>(QLatin1String(kOptionBoxes[i].first));

    FForm->show();
    FReady = QTest::qWaitForWindowExposed(FForm.get());
}

TActionRunner::~TActionRunner()
{
    FModalTimer.stop();
}

void TActionRunner::handleModal()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (auto *dialog = qobject_cast<TFontDialog *>(modal)) {
        if (FFont) {
            dialog->setCurrentFont(FFont->font);
            if (FFont->accept) {
                FFont->chosen = dialog->currentFont();
                dialog->accept();
                return;
            }
        }
        dialog->reject();
        return;
    }
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        SeenBox seen{box->windowTitle(), box->text(), box->icon(), FStatus->SimpleText(), FForm->Enabled(), false};
        // A window that says it takes no input must not take a key either.
        if (!seen.windowEnabled) {
            const QString pattern = FPattern->text();
            QTest::keyClick(FPattern, Qt::Key_Z);
            seen.patternTookAKey = FPattern->text() != pattern;
        }
        FSeen.append(seen);
        box->done(QMessageBox::Ok);
        return;
    }
    FSeen.append({modal->windowTitle(),
                  QStringLiteral("(a %1)").arg(modal->metaObject()->className()),
                  QMessageBox::NoIcon,
                  {},
                  FForm->Enabled(),
                  false});
    modal->close();
}

void TActionRunner::typeKeys(QWidget *box, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            QTest::keyClick(box, Qt::Key_Return);
            ++i;
        } else if (c == u'\t') {
            QTest::keyClick(box, Qt::Key_Tab);
        } else {
            // A character outside the BMP comes as one key with two units.
            const qsizetype units = isHigh(c) && i + 1 < text.size() && isLow(text[i + 1]) ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text.mid(i, units), Qt::NoModifier);
            i += units - 1;
        }
    }
}

void TActionRunner::placeCaret(TActionTarget target, qsizetype position)
{
    // Where a click would put it, the selection gone.
    if (target == TActionTarget::Pattern) {
        FPattern->setCursorPosition(int(position));
    } else {
        FMemo->SetSelStart(position);
        FModel.selection = {{position, 0}};
    }
}

void TActionRunner::insertModelText(TActionTarget target, qsizetype position, const QString &text)
{
    QString &into = target == TActionTarget::Pattern ? FModel.pattern : FModel.subject;
    into.insert(position, text);
    if (!text.isEmpty())
        FModel.again = false;
    if (target == TActionTarget::Subject)
        FModel.selection = {{position + text.size(), 0}};
}

QString TActionRunner::apply(const TAction &action)
{
    FSeen.clear();
    QWidget *box = action.target == TActionTarget::Pattern ? static_cast<QWidget *>(FPattern) : FMemo;
    QString &text = action.target == TActionTarget::Pattern ? FModel.pattern : FModel.subject;
    const QList<qsizetype> carets = caretPositions(text);
    // Mostly at the end, as users type; else anywhere a click can put it.
    const qsizetype caret
        = action.number >= kAtTheEndFrom ? text.size() : carets[qsizetype(action.number % quint32(carets.size()))];

    switch (action.kind) {
    case TActionKind::Type:
        placeCaret(action.target, caret);
        typeKeys(box, action.text);
        insertModelText(action.target, caret, action.text);
        break;
    case TActionKind::Overtype: {
        // The selection is where the model knows it; else the caret goes
        // where a click puts it, as for typing.
        const auto [start, length] = FModel.selection.value_or(std::pair<qsizetype, qsizetype>{caret, 0});
        if (!FModel.selection)
            placeCaret(action.target, caret);
        if (action.text.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Backspace);
            const qsizetype width = length > 0 ? length : backspaceWidth(text, start);
            text.remove(start + length - width, width);
            if (width > 0)
                FModel.again = false;
            FModel.selection = {{start + length - width, 0}};
        } else {
            typeKeys(box, action.text);
            text.remove(start, length);
            insertModelText(action.target, start, action.text);
        }
        break;
    }
    case TActionKind::Backspace: {
        placeCaret(action.target, caret);
        QTest::keyClick(box, Qt::Key_Backspace);
        const qsizetype width = backspaceWidth(text, caret);
        text.remove(caret - width, width);
        if (width > 0)
            FModel.again = false;
        if (action.target == TActionTarget::Subject)
            FModel.selection = {{caret - width, 0}};
        break;
    }
    case TActionKind::Paste: {
        const QString pasted = withoutPairing(text, action.text);
        QGuiApplication::clipboard()->setText(pasted);
        placeCaret(action.target, caret);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        insertModelText(action.target, caret, pasted);
        break;
    }
    case TActionKind::Clear:
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        if (!text.isEmpty())
            FModel.again = false;
        text.clear();
        if (action.target == TActionTarget::Subject)
            FModel.selection = {{0, 0}};
        break;
    case TActionKind::Toggle: {
        const std::size_t i = action.number % FBoxes.size();
        QTest::mouseClick(FBoxes[i], Qt::LeftButton);
        FModel.options[i] = !FModel.options[i];
        FModel.again = false;
        break;
    }
    case TActionKind::Match:
    case TActionKind::Again: return search(action.kind == TActionKind::Again, TPress::Click);
    case TActionKind::Escape:
        if (const QString why = escape(TPress::Click); !why.isEmpty())
            return why;
        break;
    case TActionKind::Enter: {
        // On a focused button Enter presses it; in the memo it breaks the
        // line; anywhere else it does nothing.
        const quint32 where = action.number % kEnterTargets;
        if (where == kEnterOnMatch || where == kEnterOnAgain)
            return search(where == kEnterOnAgain, TPress::Enter);
        if (where == kEnterOnEscape) {
            if (const QString why = escape(TPress::Enter); !why.isEmpty())
                return why;
            break;
        }
        if (where == kEnterInTheMemo) {
            const QList<qsizetype> inSubject = caretPositions(FModel.subject);
            const qsizetype at = inSubject[qsizetype(action.number / kEnterTargets % quint32(inSubject.size()))];
            placeCaret(TActionTarget::Subject, at);
            FMemo->setFocus();
            QTest::keyClick(FMemo, Qt::Key_Return);
            insertModelText(TActionTarget::Subject, at, QStringLiteral("\r\n"));
            break;
        }
        QWidget *elsewhere = where == kEnterInThePattern ? static_cast<QWidget *>(FPattern)
                             : where == kEnterInTheGrid  ? static_cast<QWidget *>(FGrid)
                                                         : FBoxes[where - kEnterOnABox];
        elsewhere->setFocus();
        QTest::keyClick(elsewhere, Qt::Key_Return);
        break;
    }
    case TActionKind::Font: {
        const QFont before = FForm->font();
        FFont = FontChoice{fontFor(action.number), acceptsFont(action.number), std::nullopt};
        FForm->findChild<QAction *>(QStringLiteral("FontChange1"))->trigger();
        const std::optional<QFont> chosen = FFont->chosen;
        FFont.reset();
        if (acceptsFont(action.number) && !chosen)
            return QStringLiteral("the font dialog never showed");
        const QFont expected = chosen.value_or(before);
        if (FForm->font() != expected)
            return QStringLiteral("window font: %1, expected %2").arg(FForm->font().toString(), expected.toString());
        break;
    }
    case TActionKind::Resize: FForm->resize(sizeFor(action.number)); break;
    }
    if (!FSeen.isEmpty())
        return QStringLiteral("a box that should not be there: %1 %2")
            .arg(shown(FSeen.first().caption), shown(FSeen.first().text));
    return compare();
}

// A click, or Enter while the button has the focus: the same to the window.
void TActionRunner::press(QPushButton *button, TPress how)
{
    if (how == TPress::Click) {
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
    }
}

QString TActionRunner::search(bool again, TPress how)
{
    QPushButton *button = again ? FAgain : FMatch;
    const bool enabled = again ? FModel.again : !FModel.pattern.isEmpty();
    if (!enabled) {
        press(button, how);
        if (!FSeen.isEmpty())
            return QStringLiteral("a disabled button opened a box: %1").arg(shown(FSeen.first().text));
        return compare();
    }

    // The same search, straight through PCRE with the flags and the
    // character tables the window uses.
    const std::string pattern = utf8Of(FModel.pattern);
    const std::string subject = utf8Of(FModel.subject);
    int flags = PCRE_UTF8 | PCRE_NEWLINE_ANY;
    for (std::size_t i = 0; i < FModel.options.size(); ++i)
        if (FModel.options[i])
            flags |= kOptionBoxes[i].second;
    std::optional<QString> error;
    int result = 0;
    std::vector<int> offsets;
    if (const auto nul = pattern.find('\0'); nul != std::string::npos) {
        // PCRE would stop reading the pattern there; the window refuses it.
        error = compileErrorText(int(nul), "NUL character in pattern (write \\0 to match it)");
    } else {
        const char *reason = nullptr;
        int offset = 0;
        pcre *compiled = pcre_compile(pattern.c_str(), flags, &reason, &offset, FTables.data());
        if (!compiled) {
            error = compileErrorText(offset, reason);
        } else {
            // Every group is reported, so room for all of them.
            int captures = 0;
            pcre_fullinfo(compiled, nullptr, PCRE_INFO_CAPTURECOUNT, &captures);
            offsets.assign(std::size_t(captures + 1) * 3, 0);
            // PCRE's matcher recurses deeper than an ordinary stack allows
            // for some patterns even over short subjects; this run gets the
            // stack and the recursion limit the window's searches get, so
            // that both stop at the same point.
            deepstack::run([&](unsigned long recursionLimit) {
                pcre_extra extra{};
                extra.flags = PCRE_EXTRA_MATCH_LIMIT_RECURSION;
                extra.match_limit_recursion = recursionLimit;
                result = pcre_exec(compiled, &extra, subject.data(), int(subject.size()), again ? FModel.resumeAt : 0,
                                   PCRE_NOTEMPTY, offsets.data(), int(offsets.size()));
            });
            pcre_free(compiled);
        }
    }

    press(button, how);

    if (error) {
        ++FOutcomes.compileErrors;
        // The error box, and the previous outcome left on show.
        // The handler has enabled the window again before the box shows.
        if (FSeen.size() != 1 || FSeen[0].text != *error || FSeen[0].caption != QLatin1String(kErrorBoxCaption)
            || FSeen[0].icon != QMessageBox::Critical || !FSeen[0].windowEnabled)
            return QStringLiteral("expected the error box %1, saw %2 box(es)%3")
                .arg(shown(*error))
                .arg(FSeen.size())
                .arg(FSeen.isEmpty() ? QString() : QStringLiteral(", the first ") + shown(FSeen[0].text));
        return compare();
    }

    const bool found = result > 0;
    FModel.again = found;
    if (found) {
        ++FOutcomes.matches;
        FOutcomes.matchesWithGroups += result > 1 ? 1 : 0;
    } else {
        ++(stoppedShort(result) ? FOutcomes.stopped : FOutcomes.noMatches);
        FOutcomes.againPastTheEnd += again ? 1 : 0;
    }
    if (found) {
        FModel.status = QStringLiteral("Match");
        FModel.rows.clear();
        for (int i = 0; i < result; ++i) {
            const int start = offsets[std::size_t(2 * i)];
            // \K in a lookahead can put the start after the end: no text then.
            const int end = std::max(start, offsets[std::size_t(2 * i + 1)]);
            const bool took = start >= 0;
            FModel.rows << QStringList{
                QString::number(i), QString(),
                took ? textOf(std::string_view(subject).substr(std::size_t(start), std::size_t(end - start)))
                     : QString(),
                QString::number(took ? start + 1 : 0), QString::number(took ? end - start : 0)};
        }
        FModel.resumeAt = std::max(offsets[0], offsets[1]);
        FModel.selection = selectionFor(FModel.subject, offsets[0], std::max(offsets[0], offsets[1]));
        if (!FSeen.isEmpty())
            return QStringLiteral("a box after a match: %1").arg(shown(FSeen.first().text));
        return compare();
    }

    FModel.status = noMatchText(result);
    FModel.rows = {QStringList(5)};
    if (FModel.selection)
        FModel.selection->second = 0;
    // The box shows over the new outcome, while the window takes no input.
    if (FSeen.size() != 1 || FSeen[0].text != FModel.status || FSeen[0].caption != QLatin1String("Confirm")
        || FSeen[0].icon != QMessageBox::Information || FSeen[0].statusBehind != FModel.status)
        return QStringLiteral("expected the box %1 over the status %1, saw %2 box(es)%3")
            .arg(shown(FModel.status))
            .arg(FSeen.size())
            .arg(
                FSeen.isEmpty()
                    ? QString()
                    : QStringLiteral(", the first %1 over %2").arg(shown(FSeen[0].text), shown(FSeen[0].statusBehind)));
    if (FSeen[0].windowEnabled || FSeen[0].patternTookAKey)
        return QStringLiteral("behind the \"No match\" box the window %1")
            .arg(FSeen[0].windowEnabled ? QStringLiteral("said it takes input") : QStringLiteral("took a key"));
    return compare();
}

// Escape, checked by what it is for rather than by its rule: with Extended
// off, the escaped pattern finds the text it was made from, whole, where it
// stands.
QString TActionRunner::escape(TPress how)
{
    const QString before = FModel.pattern;
    press(FEscape, how);
    const QString after = FPattern->text();
    if (after != before)
        FModel.again = false;
    FModel.pattern = after;
    if (before.isEmpty())
        return after.isEmpty() ? QString() : QStringLiteral("Escape made %1 of nothing").arg(shown(after));

    const std::string escaped = utf8Of(after);
    const std::string original = utf8Of(before);
    int flags = PCRE_UTF8 | PCRE_NEWLINE_ANY;
    for (std::size_t i = 0; i < FModel.options.size(); ++i)
        if (FModel.options[i] && kOptionBoxes[i].second != PCRE_EXTENDED)
            flags |= kOptionBoxes[i].second;
    const char *reason = nullptr;
    int offset = 0;
    pcre *compiled = escaped.find('\0') == std::string::npos
                         ? pcre_compile(escaped.c_str(), flags, &reason, &offset, FTables.data())
                         : nullptr;
    if (!compiled)
        return QStringLiteral("Escape made %1 of %2, which does not compile: %3")
            .arg(shown(after), shown(before), QString::fromUtf8(reason ? reason : "a NUL"));
    int found[3] = {};
    const int result = pcre_exec(compiled, nullptr, original.data(), int(original.size()), 0, 0, found, 3);
    pcre_free(compiled);
    if (result <= 0 || found[0] != 0 || std::size_t(found[1]) != original.size())
        return QStringLiteral("Escape made %1 of %2, which does not find it whole (%3: %4 to %5)")
            .arg(shown(after), shown(before))
            .arg(result)
            .arg(found[0])
            .arg(found[1]);
    return {};
}

QString TActionRunner::compare()
{
    // Back in the event loop, as after any user action: layouts, paints and
    // deferred deletions run before the user looks.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QStringList wrong;
    const auto check = [&](const char *what, const QString &window, const QString &model) {
        if (window != model)
            wrong << QStringLiteral("%1: window %2, model %3").arg(QLatin1String(what), window, model);
    };
    const auto yes = [](bool b) { return b ? QStringLiteral("enabled") : QStringLiteral("disabled"); };
    check("Match", yes(FMatch->isEnabled()), yes(!FModel.pattern.isEmpty()));
    check("Again", yes(FAgain->isEnabled()), yes(FModel.again));
    check("window", yes(FForm->Enabled()), yes(true));
    check("pattern", shown(FPattern->text()), shown(FModel.pattern));
    check("subject", shown(normalized(FMemo->Text())), shown(normalized(FModel.subject)));
    for (std::size_t i = 0; i < FBoxes.size(); ++i)
        check(kOptionBoxes[i].first, yes(FBoxes[i]->isChecked()), yes(FModel.options[i]));
    check("status", shown(FStatus->SimpleText()), shown(FModel.status));
    QList<QStringList> rows;
    for (int r = 1; r < FGrid->RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < FGrid->ColCount(); ++c)
            cells << FGrid->Cell(c, r);
        rows << cells;
    }
    check("grid", shown(rows), shown(FModel.rows));
    if (FModel.selection)
        check("selection",
              shown(std::optional<std::pair<qsizetype, qsizetype>>{{FMemo->SelStart(), FMemo->SelLength()}}),
              shown(FModel.selection));
    return wrong.join(QLatin1String("; "));
}

// ---------------------------------------------------------------------------

std::optional<TRunFailure> runActions(const TBuildVariant &build, const QList<TAction> &actions)
{
    TActionRunner runner(build);
    if (!runner.ready())
        return TRunFailure{-1, QStringLiteral("the window never showed")};
    for (qsizetype i = 0; i < actions.size(); ++i)
        if (const QString why = runner.apply(actions[i]); !why.isEmpty())
            return TRunFailure{i, why};
    return std::nullopt;
}

QList<TAction> shrinkActions(const TBuildVariant &build, QList<TAction> actions, int maxRuns)
{
    int runs = 0;
    // The list up to its first failure, if it fails.
    const auto failing = [&](const QList<TAction> &list) -> std::optional<QList<TAction>> {
        ++runs;
        if (const auto failure = runActions(build, list))
            return list.first(std::max<qsizetype>(failure->index + 1, 0));
        return std::nullopt;
    };
    if (const auto cut = failing(actions))
        actions = *cut;
    else
        return actions;
    // Most failures need only the actions shortly before them; trying the
    // last few on their own first spares long runs many long replays.
    for (qsizetype last = 16; last < actions.size() && runs < maxRuns; last *= 4) {
        if (const auto cut = failing(actions.last(last))) {
            actions = *cut;
            break;
        }
    }

    qsizetype parts = 2;
    while (actions.size() >= 2 && runs < maxRuns) {
        const qsizetype chunk = (actions.size() + parts - 1) / parts;
        bool reduced = false;
        for (qsizetype start = 0; start < actions.size() && runs < maxRuns; start += chunk) {
            const QList<TAction> rest = actions.first(start) + actions.mid(start + chunk);
            if (const auto cut = failing(rest)) {
                actions = *cut;
                parts = std::max<qsizetype>(parts - 1, 2);
                reduced = true;
                break;
            }
        }
        if (!reduced) {
            if (parts >= actions.size())
                break;
            parts = std::min(parts * 2, actions.size());
        }
    }
    return actions;
}
