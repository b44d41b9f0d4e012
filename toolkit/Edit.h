// TEdit: a one-line edit box whose height follows its font, keeping its top.
#pragma once

#include <QLineEdit>

class TEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TEdit(QWidget *parent = nullptr);

    // The height that fits the font: its line height plus the border and
    // margins of an edit box (22 pixels for a 12-pixel Tahoma).
    int autoHeight() const;

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyAutoHeight();
};
