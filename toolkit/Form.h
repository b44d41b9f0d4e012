// TForm: a top-level window with a first-show hook, centring on the screen
// (where the platform lets a program place its window; Wayland does not) and
// a minimum size given for the outer window, frame included.
#pragma once

#include <QFontDatabase>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

// Where a window of the given outer size goes on a screen's available area:
// centred, shrunk to fit where it is larger, never below minimum; where even
// the minimum does not fit, its top-left corner, with the title bar, stays on
// the screen.
QRect placeOnScreen(QSize outer, const QRect &available, QSize minimum);

// Whether a window takes input, when disabling nests: it takes input again
// once every SetEnabled(false) has been answered by a SetEnabled(true), so
// that a handler that runs inside another's message box cannot open the
// window under it.
class TInputNesting
{
public:
    bool Enabled() const { return FDisabledCount == 0; }
    // True if the call changed Enabled(): the change a window announces.
    bool Set(bool enabled);

private:
    int FDisabledCount = 0;
};

class TForm : public QWidget
{
    Q_OBJECT

public:
    explicit TForm(QWidget *parent = nullptr);

    // Runs each time the window is shown, before it appears; the handler may
    // clear it to run only once.
    std::function<void(QObject *sender)> OnShow;

    void SetClientSize(int width, int height) { resize(width, height); }

    // The window font's colour and character set, which QFont does not hold;
    // the colour reaches every control that takes the window's font.
    QColor FontColor() const;
    void SetFontColor(const QColor &color);
    QFontDatabase::WritingSystem FontCharset = QFontDatabase::Any;
    void SetOuterMinimumSize(QSize size);

    // A disabled window takes no input, from the keyboard, the mouse, a drop
    // or assistive technology, but its controls keep drawing themselves as
    // they are: an enabled control still looks enabled behind a message box.
    // Calls nest, as TInputNesting counts them; the window tells assistive
    // technology each time it stops or starts taking input.
    bool Enabled() const { return FInput.Enabled(); }
    void SetEnabled(bool enabled);

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // What the window manager's frame adds around the client area, or a
    // typical frame until it is known.
    QMargins frame() const;
    void applyMinimumSize();

    QSize FOuterMinimum;
    bool FCentred = false;
    TInputNesting FInput;
    std::unique_ptr<QObject> FInputBlock;
};

// Disables a window for the lifetime of the guard and enables it again on
// every way out.
// The pointer shows that the program is busy for as long as this lives:
// for work long enough that a user would wonder why nothing answers.
class TBusyCursor
{
public:
    // Nothing changes when the work is not long.
    explicit TBusyCursor(bool longWork = true);
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;

private:
    bool FShown;
};

class TDisabledWindow
{
public:
    explicit TDisabledWindow(TForm *window);
    ~TDisabledWindow();
    TDisabledWindow(const TDisabledWindow &) = delete;
    TDisabledWindow &operator=(const TDisabledWindow &) = delete;

private:
    QPointer<TForm> FWindow;
};
