// TFontDialog: Qt's font dialog with what a font choice here also needs: a
// text colour beside the effects, and the character set (Qt's writing
// system) kept as part of the choice.
#pragma once

#include <QFontDatabase>
#include <QFontDialog>

class QComboBox;
class QLineEdit;

class TFontDialog : public QFontDialog
{
    Q_OBJECT

public:
    explicit TFontDialog(QWidget *parent = nullptr);

    // A font given in pixels opens at the equivalent point size.
    void SetFont(const QFont &font);
    // The font confirmed with OK: the dialog's current font can still change
    // while it closes.
    QFont Font() const { return selectedFont(); }

    void SetColor(const QColor &color);
    QColor Color() const;

    void SetCharset(QFontDatabase::WritingSystem charset);
    QFontDatabase::WritingSystem Charset() const;

    // Shows the dialog modally; true when the user confirmed.
    bool Execute();

    // The colours offered, as the classic font dialog lists them.
    static QList<QPair<QString, QColor>> standardColors();

private:
    // Adds a colour with its swatch to the list; returns its index.
    int addColor(const QString &name, const QColor &color);

    void showColorInSample();

    QComboBox *FColor;
    QComboBox *FCharset = nullptr;
    QLineEdit *FSample = nullptr;
};
