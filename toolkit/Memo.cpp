#include "Memo.h"

#include "TextCodec.h"

#include <QTextBlock>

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
    const QTextDocument *doc = document();
    std::string out;
    // Exact for ASCII text; a little headroom keeps non-ASCII text from
    // doubling the buffer of a large subject.
    const auto characters = std::size_t(doc->characterCount());
    out.reserve(characters + std::size_t(doc->blockCount()) + characters / 16 + 16);
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block.blockNumber() > 0)
            out += "\r\n";
        textcodec::appendUtf8(out, block.text());
    }
    return out;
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
