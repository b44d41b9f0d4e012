// The yardsticks for Quenlow's start-up: the least a Qt Widgets program does
// to show a window of the same size, empty or with one line of text. A
// window whose layout holds text measures it before it is mapped, so it
// loads a font first, and fontconfig reads its whole configuration for
// that; the labelled window pays this as Quenlow does, the empty one does
// not.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
#ifdef YARDSTICK_LABEL
    window.setWindowTitle(QStringLiteral("Label window"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Quenlow"), &window));
#else
    window.setWindowTitle(QStringLiteral("Empty window"));
#endif
    window.resize(784, 562);
    window.show();
    return application.exec();
}
