#include "NumEditFixture.h"

#include <QClipboard>
#include <QSignalSpy>

#include <ostream>

namespace {

// ---- typing: key sequences with the rules they show

struct KeyCase {
    const char* why;
    int decimals;
    const char* start;
    int caret;  // characters before the caret; -1: the whole text selected
    const char* keys;
    const char* text;
    int caretAfter;
    int beeps;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c)
{
    return out << c.why;
}

class NumEditTyping : public NumEditFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(NumEditTyping, KeySequence)
{
    const KeyCase& c = GetParam();
    edit->SetDecimals(static_cast<uchar>(c.decimals));
    enterWith(QString::fromLatin1(c.start), c.caret);
    type(QString::fromLatin1(c.keys));
    EXPECT_EQ(edit->text().toStdString(), c.text);
    EXPECT_EQ(edit->cursorPosition(), c.caretAfter);
    EXPECT_EQ(beeps, c.beeps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumEditTyping,
    ::testing::Values(
        // Full decimals: a digit in between pushes the last one out.
        KeyCase{"digit between 2 and 3 replaces the 3", 2, "1,23", 3, "9", "1,29", 4, 0},
        KeyCase{"digit right after the comma shifts 2 out", 2, "1,23", 2, "9", "1,92", 3, 0},
        KeyCase{"digit at the end of full decimals beeps", 2, "1,23", 4, "9", "1,23", 4, 1},
        KeyCase{"backspace at the end deletes the 3", 2, "1,23", 4, "\b", "1,2", 3, 0},
        KeyCase{"backspace among full decimals deletes only the 2", 2, "1,23", 3, "\b", "1,3", 2, 0},
        KeyCase{"copy among full decimals leaves the text", 2, "1,23", 3, "\x03", "1,23", 3, 0},
        KeyCase{"digits before the comma are not limited", 2, "1,23", 1, "4", "14,23", 2, 0},
        // The separator.
        KeyCase{"comma before an existing comma moves after it", 2, "1,23", 1, ",", "1,23", 2, 0},
        KeyCase{"comma cuts to caret plus decimals", 2, "12345", 1, ",", "1,23", 2, 0},
        KeyCase{"comma with few digits after it cuts nothing", 2, "123", 1, ",", "1,23", 2, 0},
        KeyCase{"'.' types the comma", 2, "12", 2, ".", "12,", 3, 0},
        KeyCase{"separator with 0 decimals beeps", 0, "12", 2, ",", "12", 2, 1},
        KeyCase{"separator over the whole text replaces it", 2, "12,34", -1, ",", ",", 1, 0},
        // Rejected keys.
        KeyCase{"letters beep", 2, "12", 2, "a", "12", 2, 1},
        KeyCase{"space beeps", 2, "12", 2, " ", "12", 2, 1},
        KeyCase{"Enter and Esc beep", 2, "12", 2, "\r\x1b", "12", 2, 2},
        KeyCase{"nothing before the minus sign", 2, "-5,00", 0, "7", "-5,00", 0, 1},
        KeyCase{"backspace before the minus sign beeps", 2, "-5,00", 0, "\b", "-5,00", 0, 1},
        // The sign.
        KeyCase{"minus puts the sign in front, caret stays by the 2", 2, "12,50", 1, "-", "-12,50", 2, 0},
        KeyCase{"minus twice gives the text back", 2, "12,50", 1, "--", "12,50", 1, 0},
        KeyCase{"minus at the front of a negative removes the sign", 2, "-5,00", 0, "-", "5,00", 0, 0},
        KeyCase{"minus at the end keeps the caret at the end", 2, "12,50", 5, "-", "-12,50", 6, 0},
        KeyCase{"minus on zero does nothing", 2, "0,00", 2, "-", "0,00", 2, 0},
        KeyCase{"minus over the whole text replaces it", 2, "0,00", -1, "-", "-", 1, 0},
        KeyCase{"minus into an empty box is typed", 2, "", 0, "-5", "-5", 2, 0},
        // A whole number typed from the start.
        KeyCase{"typing over the selection, then full decimals", 2, "0,00", -1, "123.456", "123,45", 6, 1}));

TEST_F(NumEditTyping, WithPointAsSeparatorTheCommaTypesThePoint)
{
    ui::FormatSettings::process().decimalSeparator = QLatin1Char('.');
    ui::FormatSettings::process().thousandSeparator = QLatin1Char(',');
    enterWith(QStringLiteral("12"), 2);
    type(QStringLiteral(",5"));
    EXPECT_EQ(edit->text(), QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(edit->Value(), 12.5);
    EXPECT_EQ(beeps, 0);
}

TEST_F(NumEditTyping, PasteAmongFullDecimalsMakesRoomLikeADigit)
{
    QApplication::clipboard()->setText(QStringLiteral("7"));
    enterWith(QStringLiteral("1,23"), 3);
    type(QStringLiteral("\x16"));
    EXPECT_EQ(edit->text(), QStringLiteral("1,27"));
}

TEST_F(NumEditTyping, CaretKeysAndDeletePassUnfiltered)
{
    enterWith(QStringLiteral("1,23"), 4);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral(",23"));
    EXPECT_EQ(beeps, 0);
}

TEST_F(NumEditTyping, TakesNoMoreCharactersThanFitItsWidth)
{
    edit->resize(60, 26);
    enterWith(QString(), 0);
    type(QStringLiteral("12345678901234567890"));
    const auto typed = edit->text().size();
    EXPECT_GT(typed, 2);
    EXPECT_LT(typed, 20);
    EXPECT_EQ(edit->text(), QStringLiteral("12345678901234567890").left(typed));
}

// ---- value, decimals, alignment

class NumEditValue : public NumEditFixture {};

TEST_F(NumEditValue, ValueWritesTheFixedFormAndSelectsAllWhenFocused)
{
    edit->SetValue(-3.14159);
    EXPECT_EQ(edit->text(), QStringLiteral("-3,14"));
    EXPECT_FALSE(edit->hasSelectedText());

    enterWith(QStringLiteral("1"), 1);
    edit->SetValue(42);
    EXPECT_EQ(edit->text(), QStringLiteral("42,00"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("42,00"));
}

TEST_F(NumEditValue, DecimalsRewriteTheCurrentValue)
{
    edit->setText(QStringLiteral("1.234,567"));
    edit->SetDecimals(1);
    EXPECT_EQ(edit->text(), QStringLiteral("1234,6"));
    edit->SetDecimals(0);
    EXPECT_EQ(edit->text(), QStringLiteral("1235"));
    edit->SetDecimals(3);
    EXPECT_EQ(edit->text(), QStringLiteral("1235,000"));
}

TEST_F(NumEditValue, DefaultsAndAlignment)
{
    EXPECT_EQ(edit->Decimals(), 2);
    EXPECT_EQ(edit->Alignment(), Qt::AlignRight);
    EXPECT_TRUE(edit->ShowSeparator());
    EXPECT_EQ(edit->MinValue(), 0.0);
    EXPECT_EQ(edit->MaxValue(), 0.0);
    EXPECT_EQ(edit->Value(), 0.0);

    enterWith(QStringLiteral("12,00"), 2);
    edit->SetAlignment(Qt::AlignHCenter | Qt::AlignTop);
    EXPECT_EQ(edit->Alignment(), Qt::AlignHCenter);
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("12,00"));
}

// The line edit's own setter reaches the box's state: the box paints its
// value where the line edit was told to put it.
TEST_F(NumEditValue, AlignmentSetThroughTheLineEditIsTheBoxsAlignment)
{
    QLineEdit& lineEdit = *edit;
    lineEdit.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(edit->Alignment(), Qt::AlignLeft);
}

// ---- focus entry and exit, range, mouse

class NumEditFocus : public NumEditFixture {};

TEST_F(NumEditFocus, EntryShowsTheFixedFormAllSelected)
{
    QSignalSpy entered(edit, &TNumEdit::OnEnter);
    edit->setText(QStringLiteral("1.234,5"));
    edit->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1234,50"));
    ASSERT_EQ(entered.count(), 1);
    EXPECT_EQ(entered.at(0).at(0).value<QObject*>(), edit);
}

struct RangeCase {
    const char* why;
    double minValue;
    double maxValue;
    const char* text;
    bool passes;
};

std::ostream& operator<<(std::ostream& out, const RangeCase& c)
{
    return out << c.why;
}

class NumEditRange : public NumEditFixture, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(NumEditRange, LeavingChecksTheRange)
{
    const RangeCase& c = GetParam();
    QSignalSpy exited(edit, &TNumEdit::OnExit);
    edit->SetMinValue(c.minValue);
    edit->SetMaxValue(c.maxValue);
    enterWith(QString::fromLatin1(c.text), 0);

    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();

    if (c.passes) {
        EXPECT_TRUE(other->hasFocus());
        EXPECT_EQ(exited.count(), 1);
        EXPECT_EQ(beeps, 0);
    } else {
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(edit->selectedText(), edit->text());
        EXPECT_EQ(exited.count(), 0);
        EXPECT_EQ(beeps, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumEditRange,
    ::testing::Values(RangeCase{"above the upper bound", 1, 10, "11", false},
                      RangeCase{"below the lower bound", 1, 10, "0,5", false},
                      RangeCase{"the upper bound itself", 1, 10, "10", true},
                      RangeCase{"the lower bound itself", 1, 10, "1", true},
                      RangeCase{"both bounds 0: never checked", 0, 0, "-1000", true},
                      RangeCase{"only the upper bound 0 still checks", 1, 0, "1", false}));

TEST_F(NumEditFocus, OutOfRangeEventReplacesTheBeepAndKeepsTheFocus)
{
    QSignalSpy outOfRange(edit, &TNumEdit::OnOutOfRange);
    QSignalSpy exited(edit, &TNumEdit::OnExit);
    QSignalSpy entered(edit, &TNumEdit::OnEnter);
    edit->SetMinValue(1);
    edit->SetMaxValue(10);
    enterWith(QStringLiteral("11"), 2);

    QTest::keyClick(window.get(), Qt::Key_Tab);
    QApplication::processEvents();

    ASSERT_EQ(outOfRange.count(), 1);
    EXPECT_EQ(outOfRange.at(0).at(0).value<QObject*>(), edit);
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_FALSE(other->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("11"));
    EXPECT_EQ(exited.count(), 0);
    EXPECT_EQ(entered.count(), 1);  // the focus never left: no second entry

    // Corrected, the box lets the focus go.
    type(QStringLiteral("9"));
    QTest::keyClick(window.get(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exited.count(), 1);
}

TEST_F(NumEditFocus, TwoBoxesOutOfRangeDoNotFightForTheFocus)
{
    auto* second = new TNumEdit(window.get());
    second->setGeometry(10, 50, 100, 26);
    int secondBeeps = 0;
    second->SetBeep([&secondBeeps] { ++secondBeeps; });
    second->SetMinValue(1);
    second->SetMaxValue(2);  // its empty text (0) is out of range too
    second->show();
    edit->SetMinValue(1);
    edit->SetMaxValue(10);
    enterWith(QStringLiteral("11"), 2);

    second->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();

    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(secondBeeps, 0);
}

TEST_F(NumEditFocus, LeavingTheWindowRunsNoExitSteps)
{
    QSignalSpy exited(edit, &TNumEdit::OnExit);
    edit->SetMinValue(1);
    edit->SetMaxValue(10);
    enterWith(QStringLiteral("11"), 2);

    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));

    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(exited.count(), 0);
}

TEST_F(NumEditFocus, FirstClickSelectsAllLaterClicksMoveTheCaret)
{
    edit->SetValue(1234.5);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 20, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1234,50"));

    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 20, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText());
}

} // namespace
