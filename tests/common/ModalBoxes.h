// Records every modal message box that opens while it lives, with what the
// rest of the window showed at that moment, and closes each with its default
// button, as a user pressing Enter would.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QString snapshot; // whatever the test asked to note when the box was up
};

class ModalBoxes : public QObject
{
public:
    // snapshot is called while each box is showing.
    explicit ModalBoxes(std::function<QString()> snapshot = {}) : FSnapshot(std::move(snapshot))
    {
        connect(&FTimer, &QTimer::timeout, this, &ModalBoxes::poll);
        FTimer.start(5);
    }

    QList<SeenBox> seen;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        SeenBox s;
        s.caption = box->windowTitle();
        s.text = box->text();
        s.icon = box->icon();
        s.buttons = box->standardButtons();
        s.modality = box->windowModality();
        s.direction = box->layoutDirection();
        if (FSnapshot)
            s.snapshot = FSnapshot();
        seen.append(s);
        box->done(QMessageBox::Ok);
    }

    QTimer FTimer;
    std::function<QString()> FSnapshot;
};
