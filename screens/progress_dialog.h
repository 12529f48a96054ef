// Progress dialog of a search: the bar, the percent panel and "中止"; the hourglass while it lives.
#pragma once

#include <memory>

#include "platform/cursor_guard.h"
#include "platform/form.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace Ui {
class ProgressDialogForm;
}

namespace arcsaga {

class TProgressDialog : public TForm {
    Q_OBJECT
public:
    explicit TProgressDialog(QWidget* owner);
    ~TProgressDialog() override;

    QPushButton* btnCancel1() const;
    QProgressBar* ProgressBar1() const;
    QLabel* Panel1() const;

protected:
    void FormCreate() override;
    void FormDestroy() override;

private:
    std::unique_ptr<Ui::ProgressDialogForm> ui;
    // Holds the hourglass over the cursor in force at creation; its end puts that cursor back.
    std::unique_ptr<TCursorGuard> SavedCursor;
};

}  // namespace arcsaga
