// The match edit dialog of a record kind.
#include "screens/edit_dialog.h"

#include <QTimer>

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "patch/entry_value.h"
#include "patch/record_match.h"
#include "patch/validate.h"
#include "platform/mask_edit.h"
#include "platform/message_box.h"
#include "screens/candidate_list_model.h"
#include "screens/candidate_list_window.h"

namespace arcsaga {

namespace {

// The edit dialog's answers travel as its modal result, and its buttons give them through the
// platform's: "変更" sets mdChange itself, Escape and "スキップ" close the form as cancel does
// elsewhere, "書き換え中止" as abort. The two sets of codes must stay one.
static_assert(int{mdChange} == int{mrOk} && int{mdAbort} == int{mrCancel} && int{mdSkip} == int{mrIgnore},
              "the edit dialog's decisions are the platform's modal results");

constexpr int kMatchLineGap = 6;
constexpr int kMatchLineHeight = 18;

}  // namespace

TEditDialog::TEditDialog(QWidget* owner, const TRecordKind& kind)
    : TFieldForm(
          owner, kind.layout,
          QString::fromUtf8(kind.editDialogKey.data(), static_cast<qsizetype>(kind.editDialogKey.size())))
{
    BindWidgets(ScreensOf(kind).setUpEditDialog(*this));
}

void TEditDialog::BindWidgets(const TEditDialogParts& parts)
{
    const QList<TFieldWidgets>& fields = parts.fields;
    BindFieldWidgets(fields, TFieldRole::Edit);
    SetDefaultButton(parts.change);
    SetCancelButton(parts.skip);
    SetButtonModalResult(parts.skip, mdSkip);
    SetButtonModalResult(parts.abort, mdAbort);
    // Their answers use no value: the focus may go to them from a field that holds one out of
    // range (as the record found may), without the field's check keeping the user there.
    TMaskEdit::SetTakesNoValue(parts.skip);
    TMaskEdit::SetTakesNoValue(parts.abort);
    connect(parts.change, &QPushButton::clicked, this, &TEditDialog::Button1Click);
    connect(parts.list, &QPushButton::clicked, this, &TEditDialog::Button4Click);
    change_ = parts.change;
    list_ = parts.list;
    list_->setEnabled(false);  // until a match with candidates is shown

    // The match line stands below the fields' group and the buttons, across the dialog, which
    // grows by its height.
    const QWidget* group = fields.first().edit->parentWidget();
    const int above = std::max(group->geometry().bottom(), list_->geometry().bottom());
    matchLine_ = new QLabel(this);
    matchLine_->setObjectName(QStringLiteral("MatchLine"));
    matchLine_->setGeometry(group->x(), above + kMatchLineGap, width() - 2 * group->x(), kMatchLineHeight);
    resize(width(), height() + kMatchLineGap + kMatchLineHeight);
}

void TEditDialog::Fill(const std::vector<std::uint16_t>& words)
{
    for (int i = 0; i < edits_.size() && static_cast<std::size_t>(i) < words.size(); ++i) {
        const TFieldRule& rule = Layout().fields[static_cast<std::size_t>(i)];
        const QString text = QString::fromStdString(TextOfWord(words[static_cast<std::size_t>(i)]));
        // A field searched as "?" may hold more digits than its mask has places (a word up to
        // 65535): the field then takes them all, so that it shows the value the record really
        // holds; the check of 変更 still refuses it as out of range.
        QString mask = QString::fromStdString(rule.mask);
        if (text.size() > rule.width)
            mask.insert(rule.width, QString(text.size() - rule.width, QLatin1Char('9')));
        if (mask != edits_[i]->EditMask())
            edits_[i]->SetEditMask(mask);
        edits_[i]->SetText(text);
    }
}

void TEditDialog::ShowMatch(const TMatchPrompt& match)
{
    match_ = match;
    Fill(match.words);
    matchLine_->setText(MatchLineOf(match));
    list_->setEnabled(match.candidates != nullptr && match.candidates->Count() > 0);
    // A search by the differences of two saves starts in the list, once the dialog is up.
    if (match.listFirst && list_->isEnabled())
        QTimer::singleShot(0, this, [this] { ShowCandidates(); });
}

void TEditDialog::ShowCandidates()
{
    if (match_.candidates == nullptr)
        return;
    match_.listFirst = false;
    const TCandidateList& candidates = *match_.candidates;
    const std::size_t current = match_.index;
    const TFormPtr<TCandidateListWindow> window =
        MakeForm<TCandidateListWindow>(this, candidates, Layout(), current, match_.save, match_.narrowing);
    if (window->exec() != mrOk || window->Chosen() == current)
        return;  // Escape: the dialog keeps its candidate
    const std::size_t chosen = window->Chosen();
    const std::span<const std::uint8_t> record = candidates.Record(chosen);
    TMatchPrompt match = match_;
    match.words = RecordWords(Layout(), record.data(), 0);
    match.position = candidates.PositionAt(chosen);
    match.index = chosen;
    ShowMatch(match);
    // As in a dialog just opened for it: the focus on "変更".
    change_->setFocus(Qt::OtherFocusReason);
}

QString TEditDialog::MatchLine() const
{
    return matchLine_->text();
}

QString TEditDialog::MatchLineOf(const TMatchPrompt& match)
{
    return QStringLiteral("候補 %1 / %2　位置 %3")
        .arg(match.index + 1)
        .arg(match.count)
        .arg(PositionText(match.position));
}

std::vector<std::string> TEditDialog::Texts() const
{
    std::vector<std::string> texts;
    for (const TMaskEdit* edit : edits_) texts.push_back(edit->Text().toStdString());
    return texts;
}

void TEditDialog::ChangeRecord()
{
    for (int i = 0; i < edits_.size(); ++i) {
        const TFieldRule& rule = Layout().fields[static_cast<std::size_t>(i)];
        TMaskEdit& edit = *edits_[i];
        bool ok = false;
        try {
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
    done(mdChange);
}

}  // namespace arcsaga
