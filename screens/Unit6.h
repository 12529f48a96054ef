// Progress dialog of a search: the bar, the percent panel and "中止"; the hourglass while it lives.
#pragma once

#include <memory>

#include "platform/cursor_guard.h"
#include "platform/form.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace Ui {
class frmProgress1;
}

namespace arcsaga {

class TfrmProgress1 : public TForm {
    Q_OBJECT
public:
    explicit TfrmProgress1(QWidget* owner);
    ~TfrmProgress1() override;

    QPushButton* btnCancel1() const;
    QProgressBar* ProgressBar1() const;
    QLabel* Panel1() const;

protected:
    void FormCreate() override;
    void FormDestroy() override;

private:
    std::unique_ptr<Ui::frmProgress1> ui;
    // Holds the hourglass over the cursor in force at creation; its end puts that cursor back.
    std::unique_ptr<TCursorGuard> SavedCursor;
};

}  // namespace arcsaga
