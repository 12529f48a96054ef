// Opening the program's history, and the notices about a history that cannot be kept as it should.
#include "screens/program_history.h"

#include <QString>
#include <memory>

#include "history/change_history.h"
#include "history/history_location.h"
#include "history/step_recovery.h"
#include "platform/notice_topics.h"

namespace arcsaga {

namespace {

const QString kCaption = QStringLiteral("変更履歴");

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// What the user is told of each way the history's file did not open as it should.
struct TOpeningNotice {
    THistoryNoticeKind kind;
    TNoticeTopic topic;
    // A plain function pointer, so the table's lambdas must capture nothing: each builds its text
    // from the notice alone.
    QString (*text)(const THistoryNotice& notice);
};

// One row per kind of notice. TellOpeningNotice looks the kind up here, and a kind without a row
// is passed over in silence, so a new kind needs its row.
const TOpeningNotice kOpeningNotices[] = {
    {THistoryNoticeKind::MovedAside, TNoticeTopic::HistoryMovedAside,
     [](const THistoryNotice& n) {
         return QStringLiteral(
                    "変更履歴のファイルが読めなかったため、%1 として残し、新しい履歴を始めました。")
             .arg(Text(n.movedTo));
     }},
    {THistoryNoticeKind::Unavailable, TNoticeTopic::HistoryUnavailable,
     [](const THistoryNotice& n) {
         // Both values go into one arg call, which fills %1 and %2 in a single pass; with chained
         // calls a path containing "%2" would itself be filled in.
         return QStringLiteral("変更履歴を保存できません。変更はできますが、履歴には残りません。\n%1\n%2")
             .arg(Text(n.path), Text(n.reason));
     }},
    {THistoryNoticeKind::NewerVersion, TNoticeTopic::HistoryNewer,
     [](const THistoryNotice& n) {
         return QStringLiteral(
                    "新しい版のプログラムで作られた変更履歴です。この版では読むだけにします。"
                    "新しい変更は履歴に残りません。\n%1")
             .arg(Text(n.path));
     }},
    {THistoryNoticeKind::ReadOnly, TNoticeTopic::HistoryReadOnly,
     [](const THistoryNotice& n) {
         return QStringLiteral(
                    "変更履歴のファイルに書き込めないため、これまでの変更は表示できますが、"
                    "新しい変更は履歴に残りません。\n%1\n%2")
             .arg(Text(n.path), Text(n.reason));
     }},
};

// The one owner of the open history, empty until first use. It is handed out by reference so that
// ProgramHistory can fill it and ResetProgramHistory replace it.
std::unique_ptr<TChangeHistory>& History()
{
    static std::unique_ptr<TChangeHistory> history;
    return history;
}

// The notice of the history's opening, if there is one to tell, once per run and history file.
void TellOpeningNotice(TChangeHistory& history)
{
    const std::optional<THistoryNotice> notice = history.TakeNotice();
    if (!notice)
        return;
    for (const TOpeningNotice& told : kOpeningNotices) {
        if (told.kind == notice->kind)
            TellOnce(told.topic, Text(history.path()), told.text(*notice), kCaption, TMsgIcon::Warning);
    }
}

}  // namespace

// Opens the history at the first call and returns the same object afterwards. The reference ends
// when ResetProgramHistory replaces the object, so no window may keep it beyond that.
TChangeHistory& ProgramHistory()
{
    std::unique_ptr<TChangeHistory>& history = History();
    if (!history) {
        // Stored before its notice is told, so a call arriving meanwhile finds this history and
        // does not open a second.
        history = std::make_unique<TChangeHistory>(DefaultHistoryPath());
        TellOpeningNotice(*history);
    }
    return *history;
}

void FinishInterruptedSteps(TChangeHistory& history)
{
    for (const TRecovery& recovery : RecoverInterruptedSteps(history)) {
        // Both must hold: a step left alone is a warning even when it reports no problem.
        const bool sound = recovery.problem.empty() && recovery.end != TRecoveryEnd::LeftAlone;
        // The step's id is part of the key, so two interrupted steps on the same save are told
        // separately.
        TellOnce(TNoticeTopic::InterruptedStep,
                 QString::number(recovery.step.id) + QStringLiteral(" ") + Text(recovery.step.path),
                 Text(RecoveryText(recovery)), kCaption, sound ? TMsgIcon::Information : TMsgIcon::Warning);
    }
}

void TellHistoryNotRecorded(const std::string& reason)
{
    TellOnce(TNoticeTopic::ChangeNotRecorded, Text(ProgramHistory().path()),
             QStringLiteral("変更は書き込みましたが、変更履歴に記録できませんでした。\n%1").arg(Text(reason)),
             kCaption, TMsgIcon::Warning);
}

// An empty path only drops the history, and the next ProgramHistory call opens the default one.
// Any other path is opened at once, before the old object is destroyed.
void ResetProgramHistory(const std::string& path)
{
    History() = path.empty() ? nullptr : std::make_unique<TChangeHistory>(path);
    if (History())
        TellOpeningNotice(*History());
}

}  // namespace arcsaga
