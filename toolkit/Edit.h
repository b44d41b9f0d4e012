// TEdit: a one-line edit box whose height follows its font, keeping its top,
// and which takes in no more text than it can hold without freezing.
#pragma once

#include <QClipboard>
#include <QLineEdit>

class TEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TEdit(QWidget *parent = nullptr);

    // The height that fits the font: its line height plus the border and
    // margins of an edit box (22 pixels for a 12-pixel Tahoma).
    int autoHeight() const;

    // The most characters (UTF-16 units) a paste or a drop may bring the box
    // to. Qt's one-line box lays its whole text out again at every change
    // and files an undo record per character, so that a quarter of a second
    // per keystroke at this length becomes twenty seconds and gigabytes at a
    // paste of 256 MiB; and PCRE refuses a pattern long before this unless
    // most of it is comment.
    static constexpr qsizetype kLongestText = qsizetype(1) << 20;
    // A smaller limit, for a test of a paste or a drop beyond it.
    void SetLongestText(qsizetype units) { FLongestText = units; }

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void applyAutoHeight();
    // Whether the clipboard's or the primary selection's text fits in place
    // of the selection; tells the user when it does not. Another program's
    // X11 selection is read here only up to what could fit, since Qt's own
    // reader would take all of it and dies past 2 GiB.
    bool pasteFits(QClipboard::Mode mode);
    qsizetype room() const;
    void refuse(const QString &caption);

    qsizetype FLongestText = kLongestText;
};
