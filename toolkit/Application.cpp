#include "Application.h"

#include "IconGroup.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>

namespace {
// Windows get the icon's sizes up to this one, those a window manager draws
// (title bar, taskbar, switcher). The 256 × 256 image is for launchers, which
// take it from the installed theme icon; sent with the window it would cost
// start-up a PNG decode and a quarter of a megabyte to the display server.
constexpr int kLargestWindowIcon = 48;
} // namespace

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The program's icon is the resource MAINICON; windows without an icon of
    // their own show it.
    QFile resource(QStringLiteral(":/MAINICON"));
    const QByteArray group = resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
    QIcon icon;
    for (const icongroup::TImageEntry &entry : icongroup::entries(group)) {
        if (entry.Size.width() > kLargestWindowIcon)
            continue;
        if (QImage image = icongroup::image(entry); !image.isNull())
            icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    if (!icon.isNull())
        setWindowIcon(icon);
}

TApplication::~TApplication() = default;

int TApplication::Run()
{
    int result = 0;
    if (FMainForm) {
        FMainForm->show();
        result = exec();
        FMainForm.reset();
    }
    return result;
}

QString TApplication::Title() const
{
    return applicationTitle();
}

QString titleFromExecutable(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0)
        name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}

QString applicationTitle()
{
    return titleFromExecutable(QCoreApplication::applicationFilePath());
}

void ShowException(const QString &message)
{
    QString text = message;
    if (!text.isEmpty() && text.back().unicode() > u'.')
        text += QLatin1Char('.');
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
