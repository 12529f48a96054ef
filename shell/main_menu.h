// Main menu: the choice between a national-power and a status change, "次へ" and "終了".
#pragma once

#include <memory>

#include "platform/form.h"

class QButtonGroup;

namespace Ui {
class MainMenuForm;
}

namespace arcsaga {

class TMainMenu : public TForm {
    Q_OBJECT
public:
    explicit TMainMenu(QWidget* owner = nullptr);
    ~TMainMenu() override;

    // The radio group's selected index: 0, 1, or -1 when nothing is selected.
    int ItemIndex() const;

    void Button1Click();
    void Button2Click();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;

private:
    void AddKindItems();

    std::unique_ptr<Ui::MainMenuForm> ui;
    QButtonGroup* group_ = nullptr;  // the radio group's items; the id is the record kind's index
    bool notesShown_ = false;
};

}  // namespace arcsaga
