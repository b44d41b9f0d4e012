// TMemo: a multi-line text box whose text, as the program sees it, has CR LF
// line breaks, and whose selection counts UTF-16 code units of that text.
#pragma once

#include <QPlainTextEdit>

#include <string>

class TMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TMemo(QWidget *parent = nullptr);

    // The text with every line break as CR LF and nothing added at the end.
    QString Text() const;
    // The same text as UTF-8, made in one pass for subjects of many megabytes.
    std::string TextUtf8() const;
    // The same, written over out, whose memory is reused: fresh memory costs
    // a page fault per page on first use, more than the conversion itself.
    void TextUtf8(std::string &out) const;
    // Replaces the text; a text equal to the current one changes nothing.
    void SetText(const QString &text);

    qsizetype SelStart() const;
    void SetSelStart(qsizetype position);
    qsizetype SelLength() const;
    // Keeps the selection's lower end, selects length units from there, puts
    // the caret at the end and scrolls it into view.
    void SetSelLength(qsizetype length);

    // The selection stays drawn as selected while another control has the focus.
    void keepSelectionVisible();

private:
    // The document stores one separator per line break; the program counts two.
    int documentPosition(qsizetype position) const;
    qsizetype memoPosition(int documentPosition) const;
};
