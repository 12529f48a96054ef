// The shared body of the match edit dialogs.
#include "screens/edit_screen.h"

#include <QPushButton>

#include "patch/entry_value.h"
#include "patch/search_ui.h"
#include "patch/validate.h"
#include "platform/mask_edit.h"
#include "platform/message_box.h"

namespace arcsaga {

TEditScreen::TEditScreen(QWidget* owner, const TRecordLayout& layout, const QString& keyName)
    : TFieldForm(owner, layout, keyName)
{
}

void TEditScreen::BindWidgets()
{
    BindFieldWidgets(TInitialText::Blank);
    auto* change = findChild<QPushButton*>(QStringLiteral("Button1"));
    auto* skip = findChild<QPushButton*>(QStringLiteral("Button3"));
    auto* abort = findChild<QPushButton*>(QStringLiteral("Button2"));
    SetDefaultButton(change);
    SetCancelButton(skip);
    SetButtonModalResult(skip, mdSkip);
    SetButtonModalResult(abort, mdAbort);
}

void TEditScreen::Fill(const std::vector<std::uint16_t>& words)
{
    for (int i = 0; i < edits_.size() && static_cast<std::size_t>(i) < words.size(); ++i)
        edits_[i]->SetText(QString::fromStdString(TextOfWord(words[static_cast<std::size_t>(i)])));
}

std::vector<std::string> TEditScreen::Texts() const
{
    std::vector<std::string> texts;
    for (const TMaskEdit* edit : edits_)
        texts.push_back(edit->Text().toStdString());
    return texts;
}

void TEditScreen::ChangeRecord()
{
    for (int i = 0; i < edits_.size(); ++i) {
        const TFieldRule& rule = Layout().fields[static_cast<std::size_t>(i)];
        TMaskEdit& edit = *edits_[i];
        bool ok = false;
        try {
            ok = ValidateField(rule, edit);
        } catch (const EConvertError&) {
            // A field without a number is refused with the field's own message.
            ShowMessageBox(QString::fromStdString(rule.message), QString::fromUtf8(kValidateCaption),
                           TMsgIcon::Information);
        }
        if (!ok) {
            edit.setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    SetModalResult(mdChange);
}

}  // namespace arcsaga
