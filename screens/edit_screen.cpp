// The shared body of the match edit dialogs.
#include "screens/edit_screen.h"

#include <QLabel>
#include <QPushButton>

#include "patch/entry_value.h"
#include "patch/validate.h"
#include "platform/mask_edit.h"
#include "platform/message_box.h"

namespace arcsaga {

namespace {

// Shows a found record in masked fields and takes the user's answer to it. BindWidgets has to run
// first: it binds the fields and creates the label behind matchLine_, which ShowMatch and
// MatchLine use unchecked. ShowMatch then puts in the record's words and the line naming the
// match. Skip and abort carry their results on their buttons, while ChangeRecord gives mdChange
// once the fields have passed their checks.
constexpr int kMatchLineGap = 6;
constexpr int kMatchLineHeight = 18;

}  // namespace

TEditScreen::TEditScreen(QWidget* owner, const TRecordKind& kind)
    : TFieldForm(
          owner, kind.layout,
          QString::fromUtf8(kind.editDialogKey.data(), static_cast<qsizetype>(kind.editDialogKey.size())))
{
}

void TEditScreen::BindWidgets(const QList<TFieldWidgets>& fields, const TAnswerButtons& buttons)
{
    BindFieldWidgets(fields, TFieldRole::Edit);
    // The default button gets no modal result here, unlike the two below; mdChange is set by
    // ChangeRecord after the checks.
    SetDefaultButton(buttons.change);
    SetCancelButton(buttons.skip);
    SetButtonModalResult(buttons.skip, mdSkip);
    SetButtonModalResult(buttons.abort, mdAbort);

    // The match line stands below the fields' group, across the dialog, which grows by its height.
    const QWidget* group = fields.first().edit->parentWidget();
    matchLine_ = new QLabel(this);
    matchLine_->setObjectName(QStringLiteral("MatchLine"));
    matchLine_->setGeometry(group->x(), group->geometry().bottom() + kMatchLineGap, width() - 2 * group->x(),
                            kMatchLineHeight);
    resize(width(), height() + kMatchLineGap + kMatchLineHeight);
}

void TEditScreen::Fill(const std::vector<std::uint16_t>& words)
{
    // Stops at the shorter of the two: surplus words are ignored, and fields without a word keep
    // their text.
    for (int i = 0; i < edits_.size() && static_cast<std::size_t>(i) < words.size(); ++i)
        edits_[i]->SetText(QString::fromStdString(TextOfWord(words[static_cast<std::size_t>(i)])));
}

void TEditScreen::ShowMatch(const TMatchPrompt& match)
{
    Fill(match.words);
    matchLine_->setText(MatchLineOf(match));
}

QString TEditScreen::MatchLine() const
{
    return matchLine_->text();
}

QString TEditScreen::MatchLineOf(const TMatchPrompt& match)
{
    // Position 107252 becomes "1A2F4", padded below to 0x0001A2F4; a longer number is not cut.
    const QString hex = QString::number(static_cast<qulonglong>(match.position), 16).toUpper();
    return QStringLiteral("候補 %1 / %2　位置 0x%3 (%4)")
        .arg(match.number)
        .arg(match.count)
        .arg(hex.rightJustified(8, QLatin1Char('0')))
        .arg(match.position);
}

std::vector<std::string> TEditScreen::Texts() const
{
    std::vector<std::string> texts;
    for (const TMaskEdit* edit : edits_) texts.push_back(edit->Text().toStdString());
    return texts;
}

void TEditScreen::ChangeRecord()
{
    // Ends at the first refused field, so one click brings at most one message.
    for (int i = 0; i < edits_.size(); ++i) {
        const TFieldRule& rule = Layout().fields[static_cast<std::size_t>(i)];
        TMaskEdit& edit = *edits_[i];
        bool ok = false;
        try {
            // On false, ValidateField has already shown the message and reverted the field; the
            // handler below does both itself because a throw skips them.
            ok = ValidateField(rule, edit, TFieldRole::Edit);
        } catch (const EConvertError&) {
            // A field without a number is refused with the field's own message and, like a value
            // out of range, gets back the value it had when the user entered it.
            ShowMessageBox(QString::fromStdString(rule.message), QString::fromUtf8(kValidateCaption),
                           TMsgIcon::Information);
            edit.Revert();
        }
        if (!ok) {
            edit.setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    SetModalResult(mdChange);
}

}  // namespace arcsaga
