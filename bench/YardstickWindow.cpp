// The yardsticks for Quenlow's start-up: the least a Qt Widgets program does
// to show a window of the same size, empty or with one line of text. Any
// window that shows text loads a font before it is mapped, and fontconfig
// reads its whole configuration first; the labelled window pays that as
// Quenlow does, the empty one does not.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
#ifdef YARDSTICK_LABEL
    QLabel window(QStringLiteral("Quenlow"));
    window.setWindowTitle(QStringLiteral("Label window"));
#else
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty window"));
#endif
    window.resize(784, 562);
    window.show();
    return application.exec();
}
