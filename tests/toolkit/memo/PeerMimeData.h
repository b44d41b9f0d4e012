// Data offered by another program, as Qt's X11 clipboard and drag and drop
// hand it over: a list of forms known up front, and each form's bytes asked
// of the peer only when offered, every question noted. A form the peer
// leaves unanswered comes back empty, as after Qt's time-out.
#pragma once

#include <QMimeData>
#include <QStringList>

#include <map>

class PeerMimeData : public QMimeData
{
public:
    explicit PeerMimeData(QStringList offered, std::map<QString, QByteArray> answers = {})
        : FOffered(std::move(offered)), FAnswers(std::move(answers))
    {
    }

    QStringList formats() const override { return FOffered; }
    bool hasFormat(const QString &mimeType) const override { return FOffered.contains(mimeType); }

    // Every form the peer was asked for, in order.
    mutable QStringList asked;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType) const override
    {
        if (!FOffered.contains(mimeType))
            return {};
        asked << mimeType;
        const auto answer = FAnswers.find(mimeType);
        return answer == FAnswers.end() ? QByteArray() : answer->second;
    }

private:
    QStringList FOffered;
    std::map<QString, QByteArray> FAnswers;
};
