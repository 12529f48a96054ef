// Progress dialog: a fixed tool window without caption buttons.
#include "screens/Unit6.h"

#include "platform/designed_fonts.h"
#include "ui_Unit6.h"

namespace arcsaga {

TfrmProgress1::TfrmProgress1(QWidget* owner) : TForm(owner), ui(std::make_unique<Ui::frmProgress1>())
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
    FormCreate();
}

TfrmProgress1::~TfrmProgress1()
{
    FormDestroy();
}

QPushButton* TfrmProgress1::btnCancel1() const
{
    return ui->btnCancel1;
}

QProgressBar* TfrmProgress1::ProgressBar1() const
{
    return ui->ProgressBar1;
}

QLabel* TfrmProgress1::Panel1() const
{
    return ui->Panel1;
}

void TfrmProgress1::FormCreate()
{
    SavedCursor = std::make_unique<TCursorGuard>(Qt::WaitCursor);
}

void TfrmProgress1::FormDestroy()
{
    SavedCursor.reset();
}

}  // namespace arcsaga
