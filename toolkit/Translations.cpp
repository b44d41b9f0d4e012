#include "Translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

// The program's own translations are compiled into this library's
// resources, which a static library must register itself.
static void registerOwnTranslations()
{
    Q_INIT_RESOURCE(translations);
}

namespace {

// The translators this unit installed, children of the application object,
// which outlives every window that shows their texts.
const QString kTranslatorName = QStringLiteral("quenlowTranslator");

void load(const QLocale &locale, const QString &name, const QString &folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, name, QStringLiteral("_"), folder))
        return;
    translator->setObjectName(kTranslatorName);
    translator->setParent(qApp);
    QCoreApplication::installTranslator(translator.release());
}

} // namespace

void translations::install(const QLocale &locale)
{
    // Qt takes the direction of its menus, boxes and dialogs from its own
    // translation, as every Qt program on the desktop does; an earlier
    // language's direction must not stay behind. The main window keeps its
    // own.
    QGuiApplication::setLayoutDirection(Qt::LayoutDirectionAuto);
    for (QTranslator *old : qApp->findChildren<QTranslator *>(kTranslatorName, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        old->deleteLater();
    }
    load(locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    registerOwnTranslations();
    load(locale, QStringLiteral("quenlow"), QStringLiteral(":/translations"));
}
