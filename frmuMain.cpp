#include "frmuMain.h"

#include "ui_frmuMain.h"

#include "Anchors.h"
#include "Application.h"
#include "FontDialog.h"
#include "Fonts.h"
#include "Memo.h"
#include "MessageBox.h"
#include "PopupMenu.h"

#include <QLocale>
#include <QMenu>
#include <QMessageBox>

namespace {

constexpr int kDesignedWidth = 784;
constexpr int kDesignedHeight = 562;
constexpr int kSplitterMinSize = 64;
// The outer window, frame included, never gets smaller than this.
constexpr QSize kMinimumWindow(680, 400);

constexpr int kDesignedPixelHeight = 12;
constexpr int kColumnWidths[] = {73, 84, 439, 82, 82};
const char *const kHeaders[] = {"GroupIndex", "GroupNames", "Groups", "GroupOffsets", "GroupLengths"};

// The layout is designed for Tahoma. Where it is missing, fontconfig would
// stand in a wider face that clips the grid's headers; a face under which
// the designed texts fit is taken instead.
QFont designedFont(const TBuildVariant &build)
{
    const int inset = build.GridCells == TCellPlacement::Themed ? 6 : 2;
    QList<fonts::TFit> fits;
    for (std::size_t column = 0; column < std::size(kHeaders); ++column)
        fits.append({QString::fromLatin1(kHeaders[column]), kColumnWidths[column] - inset - 1});
    // A check box's caption starts about 20 pixels in, past the box.
    for (const char *caption : {"CaseLess", "MultiLine", "Extended", "Anchored"})
        fits.append({QString::fromLatin1(caption), 116 - 20});
    static const QStringList candidates{QStringLiteral("DejaVu Sans Condensed"),
                                        QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Liberation Sans"),
                                        QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")};
    return fonts::font(fonts::fittingFamily(QStringLiteral("Tahoma"), candidates, kDesignedPixelHeight, fits),
                       kDesignedPixelHeight);
}

// The build number as the caption shows it. Only the separator is
// regional: the digits stay 0 to 9 in every locale.
QString versionText(double version, const QLocale &locale)
{
    QString text = QString::number(version, 'f', 1);
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

// The memo checks every piece of text it takes in; PCRE need not check the
// whole subject again when all of them passed.
TPerlRegEx::TSubjectUtf8 utf8Of(const TMemo &memo)
{
    return memo.Utf8ViewIsValid() ? TPerlRegEx::TSubjectUtf8::KnownValid : TPerlRegEx::TSubjectUtf8::Unchecked;
}

// A search over a subject this long takes a moment the user notices (a
// tenth of a second and more); the pointer says the window is busy, until
// the outcome, or the "No match" box, shows.
constexpr qsizetype kBusySubjectUnits = qsizetype(64) << 20;

} // namespace

template <typename Sender, typename Signal>
void TfrmMain::bind(Sender *sender, Signal signal, void (TfrmMain::*handler)(QObject *))
{
    connect(sender, signal, this, [this, sender, handler] { handleExceptions([&] { (this->*handler)(sender); }); });
}

TfrmMain::TfrmMain(const TBuildVariant &build, QWidget *parent)
    : TForm(parent),
      ui(std::make_unique<Ui::frmMain>()),
      PopupMenu1(new QMenu(this)),
      FBuild(build)
{
    // The controls are made in the window's font, so that none of them is
    // measured and laid out in Qt's default font first.
    const QFont designed = designedFont(build);
    setFont(designed);
    // The window is laid out pixel by pixel, left to right, on every
    // desktop; its menus, boxes and dialogs are windows of their own and
    // follow the desktop's direction. Text inside the boxes still runs its
    // own way.
    setLayoutDirection(Qt::LeftToRight);
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmMain"));
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(ui->FontChange1);

    FOptionBoxes = {
        {ui->chbExtended, TPerlRegExOption::preExtended},   {ui->chbCaseless, TPerlRegExOption::preCaseLess},
        {ui->chbMultiLine, TPerlRegExOption::preMultiLine}, {ui->chbSingleLine, TPerlRegExOption::preSingleLine},
        {ui->chbAnchored, TPerlRegExOption::preAnchored},   {ui->chbUngreedy, TPerlRegExOption::preUnGreedy},
    };

    // Fonts: the window's font reaches the strip, the pattern box, Escape,
    // the memo and the grid; the label, the option boxes, Match and Again
    // keep a font of their own, and the status bar keeps the system's.
    fonts::keepOwnFont(ui->lblRegEx, designed);
    fonts::keepOwnFont(ui->btnMatch, designed);
    fonts::keepOwnFont(ui->btnAgain, designed);
    for (const auto &[box, option] : FOptionBoxes)
        fonts::keepOwnFont(box, designed);
    ui->lblRegEx->adjustSize();
    ui->lblRegEx->resize(ui->lblRegEx->width(), fonts::lineHeight(designed));

    SetOuterMinimumSize(kMinimumWindow);
    anchors::anchorRight(ui->edRegEx, anchors::TRightAnchor::Stretch, kDesignedWidth);
    for (QWidget *button : {ui->btnMatch, ui->btnAgain, ui->btnEscape})
        anchors::anchorRight(button, anchors::TRightAnchor::Follow, kDesignedWidth);

    // The splitter, not the memo's own size hint, decides how small the memo gets.
    ui->meSubject->setMinimumHeight(1);
    ui->Splitter1->SetControls(ui->meSubject, ui->sgMatchResult);
    ui->Splitter1->SetMinSize(kSplitterMinSize);

    ui->meSubject->keepSelectionVisible();

    TStringGrid *grid = ui->sgMatchResult;
    grid->SetRowCount(2);
    grid->SetColWidths(kColumnWidths);
    grid->SetDefaultRowHeight(20);
    grid->SetCellPlacement(build.GridCells);

    // Keyboard order: the strip, then the memo, then the grid.
    QList<QWidget *> order{ui->edRegEx};
    if (build.EscapeOrder == TEscapeTabOrder::AfterPattern)
        order << ui->btnEscape;
    order << ui->chbCaseless << ui->chbMultiLine << ui->chbSingleLine << ui->chbExtended << ui->chbAnchored
          << ui->chbUngreedy << ui->btnMatch << ui->btnAgain;
    if (build.EscapeOrder == TEscapeTabOrder::Last)
        order << ui->btnEscape;
    order << ui->meSubject << grid;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    OnShow = [this](QObject *sender) { handleExceptions([&] { FormShow(sender); }); };
    bind(ui->edRegEx, &QLineEdit::textChanged, &TfrmMain::edRegExChange);
    bind(ui->meSubject, &TMemo::textChanged, &TfrmMain::meSubjectChange);
    connect(ui->meSubject, &TMemo::workProgress, this, &TfrmMain::meSubjectWorkProgress);
    connect(ui->meSubject, &TMemo::workEnded, this, &TfrmMain::meSubjectWorkEnded);
    for (const auto &[box, option] : FOptionBoxes)
        bind(box, &QCheckBox::toggled, &TfrmMain::chb_Click);
    bind(ui->btnEscape, &QPushButton::clicked, &TfrmMain::btnEscapeClick);
    bind(ui->FontChange1, &QAction::triggered, &TfrmMain::FontChange1Click);
    bind(ui->btnMatch, &QPushButton::clicked, &TfrmMain::btnMatchClick);
    bind(ui->btnAgain, &QPushButton::clicked, &TfrmMain::btnAgainClick);
    popupmenu::attach(ui->Panel1, PopupMenu1);
    popupmenu::openFromKeyboard(this);
    popupmenu::followDesktopDirection(this);
}

TfrmMain::~TfrmMain()
{
    FormDestroy(this);
}

void TfrmMain::FormShow(QObject *)
{
    OnShow = nullptr;
    SetClientSize(kDesignedWidth, kDesignedHeight);
    setWindowTitle(windowTitle() + QStringLiteral(" (ver %1)").arg(versionText(FBuild.Version, QLocale())));

    FPerlRegEx = std::make_unique<TPerlRegEx>(FBuild.Tables);
    const TPerlRegExOptions options = FPerlRegEx->Options();
    for (const auto &[box, option] : FOptionBoxes)
        box->setChecked(options.contains(option));

    ui->sgMatchResult->SetDefaultRowHeight(ui->edRegEx->height());
    for (int column = 0; column < int(std::size(kHeaders)); ++column)
        ui->sgMatchResult->SetCell(column, 0, QString::fromLatin1(kHeaders[column]));

    ui->btnMatch->setEnabled(false);
    ui->btnAgain->setEnabled(false);
}

void TfrmMain::FormDestroy(QObject *)
{
    FPerlRegEx.reset();
}

void TfrmMain::edRegExChange(QObject *)
{
    ui->btnMatch->setEnabled(ui->edRegEx->text().length() > 0);
    ui->btnAgain->setEnabled(false);
}

void TfrmMain::meSubjectChange(QObject *)
{
    ui->btnAgain->setEnabled(false);
}

void TfrmMain::chb_Click(QObject *)
{
    ui->btnAgain->setEnabled(false);
}

void TfrmMain::btnMatchClick(QObject *)
{
    // Inside another search, whose box is open, a click can come only from
    // code; it would search over the search that is still showing.
    if (!Enabled())
        return;
    TDisabledWindow disabled(this);
    FPerlRegEx->SetOptions({});
    for (const auto &[box, option] : FOptionBoxes)
        if (box->isChecked())
            FPerlRegEx->SetOptions(FPerlRegEx->Options() + option);
    FPerlRegEx->SetRegEx(textcodec::toUtf8(ui->edRegEx->text()));
    // The engine searches the memo's own bytes: no copy, no conversion.
    const bool found = [&] {
        const TBusyCursor busy(ui->meSubject->TextLength() >= kBusySubjectUnits);
        return FPerlRegEx->Match(ui->meSubject->Utf8View(), utf8Of(*ui->meSubject));
    }();
    ui->btnAgain->setEnabled(found);
    ShowMatchResult(found);
}

void TfrmMain::btnAgainClick(QObject *)
{
    if (!Enabled())
        return;
    TDisabledWindow disabled(this);
    const bool found = [&] {
        const TBusyCursor busy(ui->meSubject->TextLength() >= kBusySubjectUnits);
        return FPerlRegEx->MatchAgain(ui->meSubject->Utf8View(), utf8Of(*ui->meSubject));
    }();
    // Qt would pass the focus of a button that turns itself off on to the
    // next control, Escape or the subject box by the build, where the next
    // Space would act unheard; Match starts over and changes nothing.
    if (!found && focusWidget() == ui->btnAgain && ui->btnMatch->isEnabled())
        ui->btnMatch->setFocus(Qt::OtherFocusReason);
    ui->btnAgain->setEnabled(found);
    ShowMatchResult(found);
}

QString TfrmMain::noMatchText(TSearchStop stop)
{
    switch (stop) {
    case TSearchStop::MatchLimit: return QStringLiteral("No match (search stopped: match limit exceeded)");
    case TSearchStop::RecursionLimit: return QStringLiteral("No match (search stopped: recursion limit exceeded)");
    case TSearchStop::OutOfMemory: return QStringLiteral("No match (search stopped: out of memory)");
    case TSearchStop::SubjectTooLarge:
        return QStringLiteral("Not searched: the subject is larger than 2 GiB (2,147,483,647 bytes of UTF-8, every line break "
                              "counted as CR LF)");
    case TSearchStop::None: break;
    }
    return QStringLiteral("No match");
}

void TfrmMain::ShowMatchResult(bool Found)
{
    TStringGrid *grid = ui->sgMatchResult;
    if (Found) {
        ui->sbStatus->SetSimpleText(QStringLiteral("Match"));
        const int groups = FPerlRegEx->GroupCount();
        grid->SetRowCount(groups > 0 ? groups + 2 : 2);
        for (int i = 0; i <= groups; ++i) {
            const int row = i + 1;
            grid->SetCell(0, row, QString::number(i));
            grid->SetCell(1, row, QString());
            grid->SetCell(2, row, textcodec::fromUtf8(FPerlRegEx->Groups(i)));
            grid->SetCell(3, row, QString::number(FPerlRegEx->GroupOffsets(i)));
            grid->SetCell(4, row, QString::number(FPerlRegEx->GroupLengths(i)));
        }
        // The grid shows bytes of the UTF-8 subject, which are the memo's own.
        const auto matchStart = std::size_t(FPerlRegEx->MatchedOffset() - 1);
        ui->meSubject->SelectBytes(matchStart, matchStart + std::size_t(FPerlRegEx->MatchedLength()));
        return;
    }

    const QString text = noMatchText(FPerlRegEx->SearchStopped());
    ui->sbStatus->SetSimpleText(text);
    grid->SetRowCount(2);
    const int columns = grid->ColCount();
    for (int column = 0; column < columns; ++column)
        grid->SetCell(column, 1, QString());
    ui->meSubject->SetSelLength(0);

    QMessageBox box(QMessageBox::Information, QStringLiteral("Confirm"), text, QMessageBox::Ok, this);
    box.setWindowModality(Qt::ApplicationModal);
    messagebox::keepCaptionWhole(box);
    box.exec();
}

void TfrmMain::btnEscapeClick(QObject *)
{
    const QString pattern = ui->edRegEx->text();
    const std::u16string escaped = TPerlRegEx::EscapeRegExChars(pattern.toStdU16String());
    ui->edRegEx->setText(QString::fromStdU16String(escaped));
}

void TfrmMain::meSubjectWorkProgress(TMemoWork work, qint64 done, qint64 total)
{
    if (!FStatusBeforeWork)
        FStatusBeforeWork = ui->sbStatus->SimpleText();
    const QLocale locale;
    const QString got = locale.formattedDataSize(done, 1);
    const bool paste = work == TMemoWork::Paste;
    const QString text = total > 0 ? (paste ? tr("Pasting: %1 of %2") : tr("Dropping: %1 of %2"))
                                         .arg(got, locale.formattedDataSize(total, 1))
                                   : (paste ? tr("Pasting: %1") : tr("Dropping: %1")).arg(got);
    ui->sbStatus->SetSimpleText(text);
    // The event loop waits for the work, which has the text half changed:
    // only the status bar is painted, now.
    ui->sbStatus->repaint();
}

void TfrmMain::meSubjectWorkEnded()
{
    if (FStatusBeforeWork)
        ui->sbStatus->SetSimpleText(*std::exchange(FStatusBeforeWork, std::nullopt));
}

void TfrmMain::FontChange1Click(QObject *)
{
    // Qt's font dialog reads the system's whole font list when it is made,
    // so it is made at first use rather than with the window.
    if (!FontDialog1) {
        FontDialog1 = new TFontDialog(this);
        FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
    }
    FontDialog1->SetFont(font());
    FontDialog1->SetColor(FontColor());
    FontDialog1->SetCharset(FontCharset);
    if (!FontDialog1->Execute())
        return;
    // The font reaches the controls that follow the window's; the pattern
    // box takes its new height at once, keeping its top.
    setFont(FontDialog1->Font());
    SetFontColor(FontDialog1->Color());
    FontCharset = FontDialog1->Charset();
    ui->sgMatchResult->SetDefaultRowHeight(ui->edRegEx->height());
}
