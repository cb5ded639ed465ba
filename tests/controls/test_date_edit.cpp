// The date field that may be empty: what typing leaves in it once the focus
// leaves, and what it holds meanwhile. A text that is no date stays for the
// user to correct (the window says why).

#include "controls/DateEdit.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class DateEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        edit = new DateEdit(window.get()); // owned by the window
        other = new QLineEdit(window.get());
        other->move(0, 40);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Types `keys` from the field's first position, as into an empty field.
    void typeFromStart(const char* keys)
    {
        edit->setFocus(Qt::TabFocusReason);
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, QString::fromLatin1(keys));
    }
    void leave() { other->setFocus(Qt::TabFocusReason); }

    std::unique_ptr<QWidget> window;
    DateEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(DateEditTest, StartsBlankWithTheMaskShowing)
{
    EXPECT_FALSE(edit->date().has_value());
    EXPECT_EQ(edit->displayText(), QStringLiteral("__/__/____"));
}

TEST_F(DateEditTest, TypingLeavesTheDateOrKeepsTheTextThatIsNone)
{
    struct Case {
        const char* why;
        std::optional<QDate> before;
        const char* typed; // over the field's text from its first position; "" clears it
        std::optional<QDate> held;
        const char* shown;
        bool invalid;
    };
    const QDate march5(2024, 3, 5);
    const Case cases[] = {
        {"a whole date", std::nullopt, "05032024", march5, "05/03/2024", false},
        {"separators typed are skipped", std::nullopt, "05/03/2024", march5, "05/03/2024", false},
        {"leap day", std::nullopt, "29022024", QDate(2024, 2, 29), "29/02/2024", false},
        {"no 29 February in 2023: kept, no date", std::nullopt, "29022023", std::nullopt, "29/02/2023", true},
        {"31 February: kept, the date from before", march5, "31022026", march5, "31/02/2026", true},
        {"day and month only: kept, no date", std::nullopt, "0503", std::nullopt, "05/03/____", true},
        {"an impossible month: kept, the date from before", march5, "01132024", march5, "01/13/2024", true},
        {"another whole date replaces it", march5, "31122025", QDate(2025, 12, 31), "31/12/2025", false},
        {"cleared: no date", march5, "", std::nullopt, "__/__/____", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        edit->setDate(c.before);
        if (*c.typed) {
            typeFromStart(c.typed);
        } else {
            edit->setFocus(Qt::TabFocusReason);
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
        }
        leave();
        EXPECT_EQ(edit->date(), c.held);
        EXPECT_EQ(edit->displayText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(edit->hasInvalidText(), c.invalid);
    }
}

TEST_F(DateEditTest, WhileTypingTheFieldHoldsTheTypedDateOnlyWhenItIsWhole)
{
    edit->setDate(QDate(2024, 3, 5));
    typeFromStart("17");
    EXPECT_EQ(edit->displayText(), QStringLiteral("17/03/2024")); // a whole date again
    EXPECT_EQ(edit->date(), QDate(2024, 3, 17));
    QTest::keyClicks(edit, QStringLiteral("13")); // month 13: the date from before the typing
    EXPECT_EQ(edit->date(), QDate(2024, 3, 5));
    EXPECT_TRUE(edit->hasInvalidText());
    leave();
    EXPECT_EQ(edit->displayText(), QStringLiteral("17/13/2024"));
    EXPECT_EQ(edit->date(), QDate(2024, 3, 5));
}

TEST_F(DateEditTest, ABlankFieldIsTypedFromItsFirstPositionWhereverItIsClicked)
{
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    QTest::qWait(20);
    QTest::keyClicks(edit, QStringLiteral("01022024"));
    leave();
    EXPECT_EQ(edit->date(), QDate(2024, 2, 1));
}

TEST_F(DateEditTest, SetDateShowsTheDateAndAnInvalidOneAsBlank)
{
    edit->setDate(QDate(1999, 12, 31));
    EXPECT_EQ(edit->displayText(), QStringLiteral("31/12/1999"));
    edit->setDate(QDate());
    EXPECT_FALSE(edit->date().has_value());
    EXPECT_EQ(edit->displayText(), QStringLiteral("__/__/____"));
}

} // namespace
