// The match edit dialog of a record kind: fields filled with a record, three answers. Its
// Designer form comes from the kind's row in the table of kind screens.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "patch/record_kind.h"
#include "patch/search_ui.h"
#include "screens/field_form.h"
#include "screens/kind_screens.h"

class QLabel;
class QPushButton;

namespace arcsaga {

class TEditDialog : public TFieldForm {
    Q_OBJECT
public:
    // Made through MakeForm, which runs its FormCreate.
    TEditDialog(QWidget* owner, const TRecordKind& kind);

    // Field i gets the decimal text of word i, through its mask.
    void Fill(const std::vector<std::uint16_t>& words);
    // The match's words in the fields, and on a line of its own which match of how many it is
    // and where it lies in the file. The match's candidates, if it has them, are what 一覧 lists.
    void ShowMatch(const TMatchPrompt& match);
    // The index of the candidate shown: the match's own, or the one chosen in the list.
    std::size_t Index() const { return match_.index; }
    // Every field's text with its blanks, in layout order.
    std::vector<std::string> Texts() const;
    // The line that says which match this is and where: "候補 2 / 3　位置 0x0001A2F4 (107252)".
    QString MatchLine() const;
    static QString MatchLineOf(const TMatchPrompt& match);

    // "変更": every field is checked against its rule first; the first one out of range or
    // without a number shows its message and keeps the dialog open with the focus there.
    void Button1Click() { ChangeRecord(); }
    // "一覧(&L)...": the candidate list; the candidate chosen there is shown in place of this one.
    void Button4Click() { ShowCandidates(); }

private:
    // After the kind's Designer form is set up: fonts, fields, the three answers, and the match
    // line below the fields.
    void BindWidgets(const TEditDialogParts& parts);
    void ChangeRecord();
    void ShowCandidates();

    QLabel* matchLine_ = nullptr;
    QPushButton* change_ = nullptr;
    QPushButton* list_ = nullptr;
    TMatchPrompt match_;
};

}  // namespace arcsaga
