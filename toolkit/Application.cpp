#include "Application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The program's icon, in every size it ships, under the resource folder
    // MAINICON; windows without an icon of their own show it. Decoded as
    // PNG outright: letting Qt guess the format loads every image plugin.
    QIcon icon;
    for (const QFileInfo &file : QDir(QStringLiteral(":/MAINICON")).entryInfoList(QDir::Files)) {
        QFile data(file.filePath());
        QImage image;
        if (data.open(QIODevice::ReadOnly) && image.loadFromData(data.readAll(), "PNG"))
            icon.addPixmap(QPixmap::fromImage(image));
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
    name.truncate(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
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
