// Progress dialog: a fixed tool window without caption buttons.
#include "screens/progress_dialog.h"

#include "platform/designed_fonts.h"
#include "ui_progress_dialog.h"

namespace arcsaga {

TProgressDialog::TProgressDialog(QWidget* owner)
    : TForm(owner), ui(std::make_unique<Ui::ProgressDialogForm>())
{
    ui->setupUi(this);
    ApplyDesignedFonts(this);
    // A tool window with its title only: the user can neither close, minimise nor resize it.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(size());
    // Modal while it is shown (without a loop of its own): the window manager keeps it in front
    // of the search screen and gives it the focus back when another of the program's windows is
    // clicked during the run.
    setWindowModality(Qt::ApplicationModal);
    SetDefaultButton(ui->btnCancel1);
    SetCancelButton(ui->btnCancel1);
}

TProgressDialog::~TProgressDialog() = default;

QPushButton* TProgressDialog::btnCancel1() const
{
    return ui->btnCancel1;
}

QProgressBar* TProgressDialog::ProgressBar1() const
{
    return ui->ProgressBar1;
}

QLabel* TProgressDialog::Panel1() const
{
    return ui->Panel1;
}

void TProgressDialog::FormCreate()
{
    SavedCursor = std::make_unique<TCursorGuard>(Qt::WaitCursor);
}

void TProgressDialog::FormDestroy()
{
    SavedCursor.reset();
}

}  // namespace arcsaga
