// Bitmap buttons of the platform's kinds Yes and No: caption, glyph, modal result, default/cancel.
#pragma once

class QPushButton;

namespace arcsaga {

class TForm;

enum class TBitBtnKind { bkYes, bkNo };

// Gives the button the platform's caption ("はい(&Y)" or "いいえ(&N)") and glyph for its kind,
// makes a click close the form with mrYes or mrNo, and makes a Yes button the form's default
// button and a No button its cancel button.
void SetBitBtnKind(TForm& form, QPushButton* button, TBitBtnKind kind);

}  // namespace arcsaga
