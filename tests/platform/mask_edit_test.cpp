// TMaskEdit on a real window: the mask notation, what can be typed, the blanks, the refusal to
// give up the focus, the Escape undo and the exit event.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <functional>

#include "platform/form.h"
#include "platform/mask_edit.h"

namespace arcsaga::test {
namespace {

struct MaskCase {
    const char* platform;
    const char* qt;
};

// The platform's '0' is a required digit and '9' an optional one; Qt has them the other way.
const MaskCase kMasks[] = {
    {"099;1; ", "900; "},
    {"0999;1; ", "9000; "},
    {"00;1;_", "99;_"},
    {"0-9;1; ", "9-0; "},
};

// A field taking unknown values has places for any character, required where a digit was.
TEST(MaskEditNotation, AFieldTakingUnknownValuesHasPlacesForAnyCharacter)
{
    EXPECT_EQ(TMaskEdit::QtInputMask(QStringLiteral("099;1; "), true), QStringLiteral("Xxx; "));
    EXPECT_EQ(TMaskEdit::QtInputMask(QStringLiteral("0999;1; "), true), QStringLiteral("Xxxx; "));
}

TEST(MaskEditNotation, TranslatesThePlatformMaskToQts)
{
    for (const MaskCase& c : kMasks)
        EXPECT_EQ(TMaskEdit::QtInputMask(QString::fromUtf8(c.platform)).toStdString(), c.qt) << c.platform;
}

// A form with two masked fields and a button, shown and active, so focus moves are real.
class MaskEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form_.setWindowTitle(QStringLiteral("mask"));
        auto* layout = new QVBoxLayout(&form_);
        first_ = new TMaskEdit(&form_);
        second_ = new TMaskEdit(&form_);
        button_ = new QPushButton(QStringLiteral("button"), &form_);
        cancel_ = new QPushButton(QStringLiteral("cancel"), &form_);
        for (QWidget* w : {static_cast<QWidget*>(first_), static_cast<QWidget*>(second_),
                           static_cast<QWidget*>(button_), static_cast<QWidget*>(cancel_)})
            layout->addWidget(w);
        form_.SetCancelButton(cancel_);
        first_->SetEditMask(QStringLiteral("099;1; "));
        second_->SetEditMask(QStringLiteral("0999;1; "));
        first_->SetText(QStringLiteral("12"));
        second_->SetText(QStringLiteral("0"));
        form_.show();
        form_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
        first_->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(first_->hasFocus());
    }
    void TearDown() override { form_.close(); }

    void Clear(TMaskEdit* edit)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
    }

    TForm form_;
    TMaskEdit* first_ = nullptr;
    TMaskEdit* second_ = nullptr;
    QPushButton* button_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Digits only, as many as the mask has places; the text keeps its blank places.
TEST_F(MaskEditTest, WhatCanBeTypedAndTheBlanks)
{
    struct Typing {
        const char* keys;
        const char* text;
    };
    const Typing rows[] = {{"5", "5  "}, {"1234", "123"}, {"a7b", "7  "}, {"-3", "3  "}, {"", "   "}};
    for (const Typing& row : rows) {
        first_->selectAll();
        QTest::keyClick(first_, Qt::Key_Delete);
        QTest::keyClicks(first_, QString::fromUtf8(row.keys));
        EXPECT_EQ(first_->Text().toStdString(), row.text) << row.keys;
    }
    EXPECT_EQ(second_->Text(), QStringLiteral("0   "));
}

// A changed text that misses the mask keeps the focus (taken back at once) and tells the user
// in a short note of the platform's; no exit event.
TEST_F(MaskEditTest, RefusesToLoseTheFocusWhileAChangedTextMissesTheMask)
{
    QSignalSpy exits(first_, &TMaskEdit::Exit);
    Clear(first_);
    QTest::keyClick(first_, Qt::Key_Tab);
    QTRY_VERIFY(first_->hasFocus());
    EXPECT_EQ(exits.count(), 0);
    EXPECT_EQ(QToolTip::text(), TMaskEdit::RefusalText());
    EXPECT_EQ(first_->Text(), QStringLiteral("   ")) << "the refusal keeps what was typed";

    // A click elsewhere is refused too, and the clicked button does not fire.
    QSignalSpy clicks(button_, &QPushButton::clicked);
    QTest::mouseClick(button_, Qt::LeftButton);
    QTRY_VERIFY(first_->hasFocus());
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(exits.count(), 0);

    // Once the text fits, the field lets go and the exit event comes.
    QTest::keyClicks(first_, QStringLiteral("4"));
    QTest::keyClick(first_, Qt::Key_Tab);
    EXPECT_TRUE(second_->hasFocus());
    EXPECT_EQ(exits.count(), 1);
}

// Reached by Tab the whole value is selected, so typing replaces it: "7" over "12" is "7", not
// "72", which would pass the range check and reach the save file. A click keeps Qt's caret.
TEST_F(MaskEditTest, TabIntoAFieldSelectsItsValueSoTypingReplacesIt)
{
    QTest::keyClick(first_, Qt::Key_Tab);
    ASSERT_TRUE(second_->hasFocus());
    QTest::keyClick(second_, Qt::Key_Backtab);
    ASSERT_TRUE(first_->hasFocus());
    EXPECT_EQ(first_->selectedText(), QStringLiteral("12 "));
    QTest::keyClicks(first_, QStringLiteral("7"));
    EXPECT_EQ(first_->Text(), QStringLiteral("7  "));

    QTest::keyClick(first_, Qt::Key_Tab);
    ASSERT_TRUE(second_->hasFocus());
    EXPECT_EQ(second_->selectedText(), QStringLiteral("0   "));
    QTest::keyClicks(second_, QStringLiteral("850"));
    EXPECT_EQ(second_->Text(), QStringLiteral("850 "));
}

// An unchanged text is let go even if it misses the mask; the exit event comes.
TEST_F(MaskEditTest, UnchangedTextIsLetGo)
{
    first_->SetText(QString());
    first_->setFocus(Qt::TabFocusReason);
    QSignalSpy exits(first_, &TMaskEdit::Exit);
    QTest::keyClick(first_, Qt::Key_Tab);
    EXPECT_TRUE(second_->hasFocus());
    EXPECT_EQ(exits.count(), 1);
}

// Escape in a changed field puts back the text it had when it got the focus and goes no
// further; in an unchanged field it reaches the form, whose cancel button answers.
TEST_F(MaskEditTest, EscapeUndoesThenReachesTheForm)
{
    QSignalSpy cancels(cancel_, &QPushButton::clicked);
    first_->selectAll();
    QTest::keyClicks(first_, QStringLiteral("9"));
    ASSERT_EQ(first_->Text(), QStringLiteral("9  "));
    QTest::keyClick(first_, Qt::Key_Escape);
    EXPECT_EQ(first_->Text(), QStringLiteral("12 "));
    EXPECT_EQ(cancels.count(), 0);
    QTest::keyClick(first_, Qt::Key_Escape);
    EXPECT_EQ(cancels.count(), 1);
}

// Types a text through key events that carry it, as an input method delivers its characters.
void TypeText(QWidget* edit, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Commits a text as a Japanese input method does at the end of a composition.
void Commit(QWidget* edit, const QString& text)
{
    QInputMethodEvent event(QString(), {});
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

// A Japanese input method types full-width digits by default: they once got into the field and
// ended in an English conversion error. They become ASCII digits; every other character beyond
// ASCII, digit-like or not, is refused like a letter. By key and by the input method's commit.
TEST_F(MaskEditTest, FullWidthDigitsBecomeDigitsAndOtherCharactersAreRefused)
{
    struct Entry {
        const char* name;
        const char* typed;
        const char* text;
    };
    const Entry rows[] = {
        {"FullWidthDigits", "１２", "12 "},
        {"AllTenFullWidthDigits", "０１２", "012"},
        {"FullWidthAndAscii", "７8９", "789"},
        {"ArabicIndicDigit", "٣4", "4  "},
        {"DevanagariDigit", "५", "   "},
        {"FullWidthLetter", "Ａ5", "5  "},
        {"Kana", "あ6", "6  "},
        {"FullWidthMinus", "－3", "3  "},
    };
    const std::function<void(QWidget*, const QString&)> ways[] = {TypeText, Commit};
    for (const auto& enter : ways) {
        for (const Entry& row : rows) {
            SCOPED_TRACE(row.name);
            Clear(first_);
            enter(first_, QString::fromUtf8(row.typed));
            EXPECT_EQ(first_->Text().toStdString(), row.text);
            EXPECT_TRUE(first_->Modified() || QString::fromUtf8(row.text).trimmed().isEmpty());
        }
    }
    // The nine others of the ten, one at a time through the second field's four places.
    for (char16_t digit = u'０'; digit <= u'９'; ++digit) {
        Clear(second_);
        TypeText(second_, QString(QChar(digit)));
        EXPECT_EQ(second_->Text(), QString(QChar(u'0' + (digit - u'０'))) + QStringLiteral("   "));
    }
}

// A text put in from the program with full-width digits is the digits too.
TEST_F(MaskEditTest, SetTextWithFullWidthDigitsGivesTheDigits)
{
    first_->SetText(QString::fromUtf8("４５"));
    EXPECT_EQ(first_->Text(), QStringLiteral("45 "));
}

// A click that brings the focus into the field selects its whole value, as Tab does: clicking on
// "56" and typing 7 once gave "76", which the range check passes and the save receives. A second
// click places the cursor; a click into the blank places puts it after the digits, so typing
// goes on there (past the last place of a masked edit nothing could be typed).
TEST_F(MaskEditTest, AClickIntoTheFieldSelectsItsValueAndASecondClickPlacesTheCursor)
{
    first_->SetText(QStringLiteral("56"));
    second_->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(first_, Qt::LeftButton, {}, QPoint(4, first_->height() / 2));
    ASSERT_TRUE(first_->hasFocus());
    EXPECT_EQ(first_->selectedText(), QStringLiteral("56 "));
    QTest::keyClicks(first_, QStringLiteral("7"));
    EXPECT_EQ(first_->Text(), QStringLiteral("7  "));

    // Now in the field: a click in its blank part, then typing, appends.
    QTest::mouseClick(first_, Qt::LeftButton, {}, QPoint(first_->width() - 4, first_->height() / 2));
    EXPECT_FALSE(first_->hasSelectedText());
    EXPECT_EQ(first_->cursorPosition(), 1);
    QTest::keyClicks(first_, QStringLiteral("8"));
    EXPECT_EQ(first_->Text(), QStringLiteral("78 "));

    // Into the blank part of a field without the focus: the value is selected and replaced.
    second_->SetText(QStringLiteral("12"));
    QTest::mouseClick(second_, Qt::LeftButton, {}, QPoint(second_->width() - 4, second_->height() / 2));
    ASSERT_TRUE(second_->hasFocus());
    QTest::keyClicks(second_, QStringLiteral("9"));
    EXPECT_EQ(second_->Text(), QStringLiteral("9   "));
}

// Escape puts back the text of the field's latest focus-in, not the text it was first given.
TEST_F(MaskEditTest, EscapeRestoresTheTextOfTheLatestFocusIn)
{
    first_->selectAll();
    QTest::keyClicks(first_, QStringLiteral("34"));
    QTest::keyClick(first_, Qt::Key_Tab);
    ASSERT_TRUE(second_->hasFocus());
    QTest::mouseClick(first_, Qt::LeftButton, {}, QPoint(4, first_->height() / 2));
    ASSERT_TRUE(first_->hasFocus());
    QTest::keyClicks(first_, QStringLiteral("9"));
    QTest::keyClick(first_, Qt::Key_Escape);
    EXPECT_EQ(first_->Text(), QStringLiteral("34 ")) << "the text it had when the user came back";
}

// After a refused value the field gets back the text of its latest focus-in, selected, and keeps
// the focus: left by Tab, or by a click on a button, which then does not fire.
TEST_F(MaskEditTest, RevertGivesBackTheFocusInTextAndKeepsTheFocus)
{
    first_->selectAll();
    QTest::keyClicks(first_, QStringLiteral("34"));
    QTest::keyClick(first_, Qt::Key_Tab);
    QTest::keyClick(second_, Qt::Key_Backtab);
    ASSERT_TRUE(first_->hasFocus());
    // The screens' range check: above 100 is refused.
    QObject::connect(first_, &TMaskEdit::Exit, first_, [this] {
        if (first_->Text().trimmed().toInt() > 100)
            first_->Revert();
    });

    QTest::keyClicks(first_, QStringLiteral("999"));
    QTest::keyClick(first_, Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([this] { return first_->hasFocus(); }));
    EXPECT_EQ(first_->Text(), QStringLiteral("34 "));
    EXPECT_EQ(first_->selectedText(), QStringLiteral("34 "));
    EXPECT_FALSE(first_->Modified());

    QSignalSpy clicks(button_, &QPushButton::clicked);
    QTest::keyClicks(first_, QStringLiteral("777"));
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return first_->hasFocus(); }));
    EXPECT_EQ(first_->Text(), QStringLiteral("34 "));
    EXPECT_EQ(clicks.count(), 0) << "the click that was taking the focus away does not fire";
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1) << "the next click is the user's own";
}

// A field that takes unknown values: "?" (typed, or the full-width "？" of an input method, by key
// or by commit) alone replaces the value, a digit typed over it starts a number, and anything
// else is refused as in a digits-only field; "?" mixed with digits never stands. The field of
// digits only still refuses "?".
TEST_F(MaskEditTest, AFieldTakingUnknownValuesTakesAQuestionMarkAloneAndStillOnlyDigits)
{
    first_->SetAcceptsUnknown(true);
    EXPECT_EQ(first_->Text(), QStringLiteral("12 ")) << "the mask's change keeps the value";
    struct Entry {
        const char* name;
        const char* typed;
        const char* text;
    };
    const Entry rows[] = {
        {"QuestionMark", "?", "?  "},
        {"FullWidthQuestionMark", "？", "?  "},
        {"QuestionMarkReplacesDigits", "56?", "?  "},
        {"DigitReplacesQuestionMark", "?7", "7  "},
        {"FullWidthDigitReplacesQuestionMark", "?８", "8  "},
        {"Digits", "850", "850"},
        {"LettersAndSignsRefused", "a7b-", "7  "},
        {"OtherPunctuationRefused", "!5*", "5  "},
    };
    const std::function<void(QWidget*, const QString&)> ways[] = {TypeText, Commit};
    for (const auto& enter : ways) {
        for (const Entry& row : rows) {
            SCOPED_TRACE(row.name);
            Clear(first_);
            enter(first_, QString::fromUtf8(row.typed));
            EXPECT_EQ(first_->Text().toStdString(), row.text);
        }
    }
    // "?" fits the mask: the field lets the focus go and its exit event comes.
    QSignalSpy exits(first_, &TMaskEdit::Exit);
    Clear(first_);
    TypeText(first_, QStringLiteral("?"));
    EXPECT_TRUE(first_->FitsMask());
    QTest::keyClick(first_, Qt::Key_Tab);
    EXPECT_TRUE(second_->hasFocus());
    EXPECT_EQ(exits.count(), 1);
    // Escape takes a typed "?" back like any other change.
    QTest::keyClick(second_, Qt::Key_Backtab);
    QTest::keyClicks(first_, QStringLiteral("5"));
    QTest::keyClick(first_, Qt::Key_Escape);
    EXPECT_EQ(first_->Text(), QStringLiteral("?  "));
    // A pasted text of "?" and digits is refused whole.
    first_->selectAll();
    first_->insert(QStringLiteral("1?"));
    EXPECT_EQ(first_->Text(), QStringLiteral("?  "));

    Clear(second_);
    TypeText(second_, QStringLiteral("?"));
    TypeText(second_, QString::fromUtf8("？"));
    EXPECT_EQ(second_->Text(), QStringLiteral("    ")) << "a field of digits only";
}

// Leaving for another window is no exit: the field has not lost its place in its own window.
TEST_F(MaskEditTest, OtherWindowIsNoExit)
{
    QSignalSpy exits(first_, &TMaskEdit::Exit);
    Clear(first_);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(exits.count(), 0);
    EXPECT_TRUE(other.isActiveWindow()) << "no refusal towards another window";
    other.close();
}

}  // namespace
}  // namespace arcsaga::test
