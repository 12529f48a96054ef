// The modal results of every dialog and message box, with the platform's codes.
#pragma once

#include <QDialog>

namespace arcsaga {

// Every dialog's result is read against these names: a plain Qt dialog's Accepted is mrOk.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrIgnore = 5, mrYes = 6, mrNo = 7 };
static_assert(int{mrOk} == int{QDialog::Accepted});

}  // namespace arcsaga
