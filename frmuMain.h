// TfrmMain: Quenlow's one window. The pattern, the option boxes and the
// buttons in the top strip, the subject below them, the result grid and the
// status line at the bottom; all behaviour lies in its handlers.
#pragma once

#include "Builds.h"
#include "Form.h"
#include "Memo.h"
#include "PerlRegEx.h"
#include "TextCodec.h"

#include <memory>
#include <optional>
#include <utility>

namespace Ui {
class frmMain;
}
class QCheckBox;
class TFontDialog;
class QMenu;

class TfrmMain : public TForm
{
    Q_OBJECT

public:
    explicit TfrmMain(const TBuildVariant &build = kBuild24, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Event handlers, bound to their controls by the constructor.
    void FormShow(QObject *Sender);
    void FormDestroy(QObject *Sender);
    void edRegExChange(QObject *Sender);
    void btnMatchClick(QObject *Sender);
    void btnAgainClick(QObject *Sender);
    void chb_Click(QObject *Sender);
    void FontChange1Click(QObject *Sender);
    void meSubjectChange(QObject *Sender);
    void btnEscapeClick(QObject *Sender);
    // A paste or a drop into the subject that takes a while: the status bar
    // says how far it has got, and has its own text again at the end.
    void meSubjectWorkProgress(TMemoWork work, qint64 done, qint64 total);
    void meSubjectWorkEnded();

    // The text shown for a search that found nothing.
    static QString noMatchText(TSearchStop stop);

private:
    void ShowMatchResult(bool Found);

    template <typename Sender, typename Signal>
    void bind(Sender *sender, Signal signal, void (TfrmMain::*handler)(QObject *));

    std::unique_ptr<Ui::frmMain> ui;
    QMenu *PopupMenu1;
    TFontDialog *FontDialog1 = nullptr;
    const TBuildVariant FBuild;
    // The option boxes in the order their options are added to a search.
    std::vector<std::pair<QCheckBox *, TPerlRegExOption>> FOptionBoxes;
    std::unique_ptr<TPerlRegEx> FPerlRegEx;
    std::optional<QString> FStatusBeforeWork;
};
