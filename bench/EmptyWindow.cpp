// The yardstick for Quenlow's start-up: the least a Qt Widgets program does
// to show a window of the same size.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty window"));
    window.resize(784, 562);
    window.show();
    return application.exec();
}
