// Usage notes: the values to write down before a search and the advice to back up, Yes or No.
#pragma once

#include <memory>

#include "platform/form.h"

namespace Ui {
class UsageNotesForm;
}

namespace arcsaga {

class TUsageNotes : public TForm {
    Q_OBJECT
public:
    explicit TUsageNotes(QWidget* owner);
    ~TUsageNotes() override;

protected:
    void FormCreate() override;
    void FormClose() override;

private:
    std::unique_ptr<Ui::UsageNotesForm> ui;
};

}  // namespace arcsaga
