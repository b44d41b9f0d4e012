#include "Memo.h"

#include "TextCodec.h"

#include <QTextBlock>
#include <QTextCursor>

#include <cstring>
#include <system_error>
#include <thread>

namespace {
constexpr char16_t kParagraphSeparator = 0x2029;
}

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

QString TMemo::Text() const
{
    QString text = document()->toRawText();
    text.replace(QChar(kParagraphSeparator), QLatin1String("\r\n"));
    return text;
}

std::string TMemo::TextUtf8() const
{
    std::string out;
    TextUtf8(out);
    return out;
}

namespace {

// Writes the blocks from first up to (not including) stop, each line break
// as CR LF; breakFirst says whether a line break comes before first.
template <typename Sink>
void writeBlocks(Sink &sink, QTextBlock first, const QTextBlock &stop, bool breakFirst)
{
    bool lineBreak = breakFirst;
    for (QTextBlock block = first; block.isValid() && block != stop; block = block.next()) {
        if (lineBreak)
            textcodec::appendUtf8(sink, u"\r\n");
        textcodec::appendUtf8(sink, block.text());
        lineBreak = true;
    }
}

// Below this many characters one thread reads the text faster than two.
constexpr int kTwoReadersFrom = 1 << 20;

} // namespace

void TMemo::TextUtf8(std::string &out) const
{
    const QTextDocument *doc = document();
    // The document's last position is the end of its final block, not text.
    const int length = doc->characterCount() - 1;
    // Bytes per character as the first lines have them, with some room; so
    // that a text mostly of other scripts than Latin is not written twice.
    std::string sample;
    int sampled = 0;
    for (QTextBlock block = doc->begin(); block.isValid() && sampled < 8192; block = block.next()) {
        textcodec::appendUtf8(sample, block.text());
        sampled += block.length() - 1;
    }
    const double bytesPerCharacter = sampled > 0 ? double(sample.size()) / sampled : 1.0;
    const std::size_t expected = std::size_t(length * bytesPerCharacter * 1.0625) + std::size_t(doc->blockCount()) + 16;
    if (out.capacity() > 2 * expected + (std::size_t(1) << 20))
        std::string().swap(out); // far more than this text needs: give it back

    // Reading a line out of the document costs lookups in its trees, the
    // bulk of the time for a large text; the two halves are read at once.
    // Nothing changes the document meanwhile: this thread waits here.
    if (length >= kTwoReadersFrom) {
        const QTextBlock middle = doc->findBlockByNumber(doc->blockCount() / 2);
        const bool breakBeforeMiddle = middle != doc->begin();
        out.resize(expected);
        const std::size_t boundary = std::size_t(double(expected) * middle.position() / length);
        textcodec::Utf8Span front(out.data(), out.data() + boundary);
        textcodec::Utf8Span back(out.data() + boundary, out.data() + expected);
        {
            std::jthread reader; // joined on every way out of this block
            try {
                reader = std::jthread([&] { writeBlocks(back, middle, QTextBlock(), breakBeforeMiddle); });
            } catch (const std::system_error &) {
                writeBlocks(back, middle, QTextBlock(), breakBeforeMiddle);
            }
            writeBlocks(front, doc->begin(), middle, false);
        }
        if (!front.full() && !back.full()) {
            const std::size_t backBytes = std::size_t(back.pos() - (out.data() + boundary));
            std::memmove(front.pos(), out.data() + boundary, backBytes);
            out.resize(std::size_t(front.pos() - out.data()) + backBytes);
            return;
        }
        // The rest of the text has far more non-ASCII than its start: write
        // it again in one go.
    }
    out.clear();
    out.reserve(expected);
    writeBlocks(out, doc->begin(), QTextBlock(), false);
}

void TMemo::SetText(const QString &text)
{
    if (text != Text())
        setPlainText(text);
}

int TMemo::documentPosition(qsizetype position) const
{
    const QTextDocument *doc = document();
    // The block holding position: the last whose start, counted with two
    // units per earlier line break, is not past it.
    int low = 0;
    int high = doc->blockCount() - 1;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= position)
            low = mid;
        else
            high = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(low);
    const qsizetype offset = position - (block.position() + low);
    // A position between CR and LF falls back to the end of the line.
    return block.position() + int(qBound(qsizetype(0), offset, qsizetype(block.length() - 1)));
}

qsizetype TMemo::memoPosition(int documentPosition) const
{
    return documentPosition + document()->findBlock(documentPosition).blockNumber();
}

qsizetype TMemo::SelStart() const
{
    return memoPosition(textCursor().selectionStart());
}

qsizetype TMemo::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return memoPosition(cursor.selectionEnd()) - memoPosition(cursor.selectionStart());
}

void TMemo::SetSelStart(qsizetype position)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(documentPosition(position));
    setTextCursor(cursor);
}

void TMemo::SetSelLength(qsizetype length)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const qsizetype end = memoPosition(start) + qMax(qsizetype(0), length);
    cursor.setPosition(start);
    cursor.setPosition(documentPosition(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TMemo::keepSelectionVisible()
{
    // Qt keeps the selection when the focus leaves but draws it in the
    // inactive colours, which some styles make invisible.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}
