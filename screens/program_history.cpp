// Opening the program's history, and the one message about a history that cannot be kept.
#include "screens/program_history.h"

#include <QString>
#include <memory>

#include "history/change_history.h"
#include "history/history_location.h"
#include "platform/message_box.h"

namespace arcsaga {

namespace {

const QString kCaption = QStringLiteral("変更履歴");

std::unique_ptr<TChangeHistory>& History()
{
    static std::unique_ptr<TChangeHistory> history;
    return history;
}

bool& Told()
{
    static bool told = false;
    return told;
}

void TellOnce(const QString& text)
{
    if (Told())
        return;
    Told() = true;
    ShowMessageBox(text, kCaption, TMsgIcon::Warning);
}

}  // namespace

TChangeHistory& ProgramHistory()
{
    std::unique_ptr<TChangeHistory>& history = History();
    if (!history) {
        history = std::make_unique<TChangeHistory>(DefaultHistoryPath());
        if (const std::optional<THistoryNotice> notice = history->TakeNotice()) {
            const QString path = QString::fromStdString(notice->path);
            if (notice->kind == THistoryNoticeKind::MovedAside)
                TellOnce(QStringLiteral(
                             "変更履歴のファイルが読めなかったため、%1 として残し、新しい履歴を始めました。")
                             .arg(QString::fromStdString(notice->movedTo)));
            else if (notice->kind == THistoryNoticeKind::ReadOnly)
                TellOnce(
                    QStringLiteral("変更履歴のファイルに書き込めないため、これまでの変更は表示できますが、"
                                   "新しい変更は履歴に残りません。\n%1\n%2")
                        .arg(path, QString::fromStdString(notice->reason)));
            else
                TellOnce(
                    QStringLiteral("変更履歴を保存できません。変更はできますが、履歴には残りません。\n%1\n%2")
                        .arg(path, QString::fromStdString(notice->reason)));
        }
    }
    return *history;
}

void TellHistoryNotRecorded(const std::string& reason)
{
    TellOnce(QStringLiteral("変更は書き込みましたが、変更履歴に記録できませんでした。\n%1")
                 .arg(QString::fromStdString(reason)));
}

void ResetProgramHistory(const std::string& path)
{
    History() = path.empty() ? nullptr : std::make_unique<TChangeHistory>(path);
    Told() = false;
}

}  // namespace arcsaga
