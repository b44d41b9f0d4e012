// How the application object's run ends on SIGTERM: as closing the window
// ends it, with 0, whatever modal box is open, and with the signal's former
// handling back afterwards. Runs under TApplication itself, hence its own main.
#include "Application.h"

#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <csignal>

namespace {
void (*currentHandler())(int)
{
    struct sigaction action = {};
    sigaction(SIGTERM, nullptr, &action);
    return action.sa_handler;
}
} // namespace

class TestTermination : public QObject
{
    Q_OBJECT

private slots:
    void sigtermEndsTheRunWithZero_data()
    {
        QTest::addColumn<bool>("boxOpen");
        QTest::newRow("window alone") << false;
        QTest::newRow("modal box open") << true;
    }

    void sigtermEndsTheRunWithZero()
    {
        QFETCH(bool, boxOpen);
        auto &application = static_cast<TApplication &>(*QCoreApplication::instance());
        const auto formerHandler = currentHandler();
        QWidget *form = nullptr;
        application.CreateForm(form);
        QPointer<QWidget> watched = form;

        bool boxReturned = false;
        auto terminate = [] { std::raise(SIGTERM); };
        QTimer::singleShot(0, form, [&, form] {
            if (!boxOpen) {
                terminate();
                return;
            }
            QMessageBox box(QMessageBox::Information, QStringLiteral("Confirm"), QStringLiteral("No match"),
                            QMessageBox::Ok, form);
            box.setWindowModality(Qt::ApplicationModal);
            QTimer::singleShot(0, &box, terminate);
            box.exec();
            boxReturned = true;
        });

        QCOMPARE(application.Run(), 0);
        QVERIFY(watched.isNull());
        QCOMPARE(boxReturned, boxOpen);
        QVERIFY(currentHandler() == formerHandler);
    }
};

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TestTermination test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_termination.moc"
