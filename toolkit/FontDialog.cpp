#include "FontDialog.h"

#include <QComboBox>
#include <QFontInfo>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>

#include <climits>

TFontDialog::TFontDialog(QWidget *parent) : QFontDialog(parent), FColor(new QComboBox(this))
{
    setOption(QFontDialog::DontUseNativeDialog);
    FColor->setObjectName(QStringLiteral("colorChoice"));
    for (const auto &[name, color] : standardColors())
        addColor(name, color);

    // Qt's dialog has an "Effects" box with strike-out and underline; the
    // colour goes under them, where the classic dialog has it. The dialog
    // grows by the rows added, so that its lists keep the height they have
    // in Qt's own dialog; a dialog of the same size would take it from them.
    QGroupBox *effects = nullptr;
    for (QGroupBox *box : findChildren<QGroupBox *>())
        if (box->findChildren<QCheckBox *>().size() >= 2)
            effects = box;
    const int stockHeight = layout() ? layout()->totalMinimumSize().height() : 0;
    auto *label = new QLabel(tr("&Color:"), this);
    label->setBuddy(FColor);
    if (effects && effects->layout()) {
        effects->layout()->addWidget(label);
        effects->layout()->addWidget(FColor);
        // Tab goes from Underline, the box's last check box, to the colour,
        // as the eye goes, rather than to the end of the dialog.
        setTabOrder(effects->findChildren<QCheckBox *>().constLast(), FColor);
    } else if (layout()) {
        layout()->addWidget(label);
        layout()->addWidget(FColor);
    }
    if (layout()) {
        // The dialog's layout learns of the box's new rows only from the
        // event loop; it is told now, to be measured before it shows.
        if (effects)
            effects->updateGeometry();
        layout()->invalidate();
        resize(width(), height() + layout()->totalMinimumSize().height() - stockHeight);
    }

    // The writing-system list is the dialog's only combo box of its own.
    for (QComboBox *combo : findChildren<QComboBox *>())
        if (combo != FColor)
            FCharset = combo;

    // The sample shows the text in the colour it will have.
    FSample = findChild<QLineEdit *>(QStringLiteral("qt_fontDialog_sampleEdit"));
    connect(FColor, &QComboBox::currentIndexChanged, this, &TFontDialog::showColorInSample);
    showColorInSample();
}

void TFontDialog::showColorInSample()
{
    if (!FSample)
        return;
    QPalette p = FSample->palette();
    p.setColor(QPalette::Text, Color());
    FSample->setPalette(p);
}

QList<QPair<QString, QColor>> TFontDialog::standardColors()
{
    // Named anew each time, in the language of the moment.
    return {
        {tr("Black"), QColor(0, 0, 0)},        {tr("Maroon"), QColor(128, 0, 0)},
        {tr("Green"), QColor(0, 128, 0)},      {tr("Olive"), QColor(128, 128, 0)},
        {tr("Navy"), QColor(0, 0, 128)},       {tr("Purple"), QColor(128, 0, 128)},
        {tr("Teal"), QColor(0, 128, 128)},     {tr("Gray"), QColor(128, 128, 128)},
        {tr("Silver"), QColor(192, 192, 192)}, {tr("Red"), QColor(255, 0, 0)},
        {tr("Lime"), QColor(0, 255, 0)},       {tr("Yellow"), QColor(255, 255, 0)},
        {tr("Blue"), QColor(0, 0, 255)},       {tr("Fuchsia"), QColor(255, 0, 255)},
        {tr("Aqua"), QColor(0, 255, 255)},     {tr("White"), QColor(255, 255, 255)},
    };
}

void TFontDialog::SetFont(const QFont &font)
{
    QFont shown = font;
    // A face this system lacks is drawn in a substitute; open on that one.
    if (!QFontDatabase::hasFamily(font.family()))
        shown.setFamily(QFontInfo(font).family());
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0) {
        const qreal dpi = screen() ? screen()->logicalDotsPerInchY() : 96.0;
        shown.setPointSizeF(font.pixelSize() * 72.0 / dpi);
    }
    // Qt names the plain style "Normal", which many faces call "Book" or
    // "Regular"; without the face's own name the dialog would pick its first
    // style, often an oblique one. Qt counts oblique as upright, so the
    // names decide that, and narrow variants come last.
    const auto slanted = [](const QString &style) {
        return style.contains(QLatin1String("Italic")) || style.contains(QLatin1String("Oblique"));
    };
    const auto narrow = [](const QString &style) {
        return style.contains(QLatin1String("Condensed")) || style.contains(QLatin1String("Narrow"));
    };
    int best = INT_MAX;
    for (const QString &style : QFontDatabase::styles(shown.family())) {
        const int cost = (slanted(style) != font.italic() ? 10000 : 0) + (narrow(style) ? 1000 : 0)
                         + qAbs(QFontDatabase::weight(shown.family(), style) - int(font.weight()));
        if (cost < best) {
            best = cost;
            shown.setStyleName(style);
        }
    }
    setCurrentFont(shown);
}

void TFontDialog::SetColor(const QColor &color)
{
    int index = FColor->findData(color);
    if (index < 0) {
        // A colour outside the list stays choosable as it is.
        index = addColor(color.name(), color);
    }
    FColor->setCurrentIndex(index);
}

int TFontDialog::addColor(const QString &name, const QColor &color)
{
    QPixmap swatch(16, 12);
    swatch.fill(color);
    FColor->addItem(QIcon(swatch), name, color);
    return FColor->count() - 1;
}

QColor TFontDialog::Color() const
{
    return FColor->currentData().value<QColor>();
}

void TFontDialog::SetCharset(QFontDatabase::WritingSystem charset)
{
    if (FCharset)
        FCharset->setCurrentIndex(qBound(0, int(charset), FCharset->count() - 1));
}

QFontDatabase::WritingSystem TFontDialog::Charset() const
{
    return FCharset ? QFontDatabase::WritingSystem(FCharset->currentIndex()) : QFontDatabase::Any;
}

bool TFontDialog::Execute()
{
    return exec() == QDialog::Accepted;
}
