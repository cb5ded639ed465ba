#include "platform/ui/Application.h"
#include "platform/ui/FieldExitHandlers.h"
#include "platform/ui/KeyConventions.h"
#include "platform/ui/testing/FakeDialogs.h"
#include "tests/support/QtTestApp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

#include <stdexcept>

namespace {

using ui::EnterAction;

class KeyConventions : public ::testing::Test {
protected:
    KeyConventions()
    {
        auto boxes = std::make_unique<ui::testing::RecordingMessageBoxes>();
        messages = boxes.get();
        app.setMessageBoxes(std::move(boxes));
    }

    void showActive()
    {
        form.resize(300, 200);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    QApplication& qt = testsupport::qtApp(); // before any widget
    ui::Application app;
    ui::testing::RecordingMessageBoxes* messages = nullptr;
    QWidget form;
};

TEST_F(KeyConventions, EnterActionByKindOfControl)
{
    QLineEdit edit;
    QPlainTextEdit plainMemo;
    QTextEdit richMemo;
    QTableView grid;
    QTableView suiteGrid;
    ui::setHandlesOwnEnter(suiteGrid);
    struct Case {
        const char* why;
        QWidget* control;
        EnterAction printFamily;
        EnterAction plainFamily;
    };
    const Case cases[] = {
        {"an edit moves on", &edit, EnterAction::NextControl, EnterAction::NextControl},
        {"a memo breaks the line", &plainMemo, EnterAction::LeaveAlone, EnterAction::LeaveAlone},
        {"a rich memo breaks the line", &richMemo, EnterAction::LeaveAlone, EnterAction::LeaveAlone},
        {"a data grid moves its column", &grid, EnterAction::GridColumn, EnterAction::GridColumn},
        {"the suite's grid is spared only in plain windows", &suiteGrid, EnterAction::NextControl,
         EnterAction::LeaveAlone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ui::enterActionFor(*c.control, ui::EnterRules{}), c.printFamily);
        EXPECT_EQ(ui::enterActionFor(*c.control, ui::EnterRules{.suiteGridsKeepEnter = true}), c.plainFamily);
    }
}

TEST_F(KeyConventions, GridColumnMovesRightAndWrapsToTheFirst)
{
    QStandardItemModel model(3, 3);
    QTableView grid;
    grid.setModel(&model);
    struct Case {
        int row, column;
        int expected;
    };
    const Case cases[] = {{0, 0, 1}, {2, 1, 2}, {1, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        grid.setCurrentIndex(model.index(c.row, c.column));
        ui::moveGridColumn(grid);
        EXPECT_EQ(grid.currentIndex().column(), c.expected);
        EXPECT_EQ(grid.currentIndex().row(), c.row) << "the row stays";
    }

    QStandardItemModel empty(0, 3);
    grid.setModel(&empty);
    ui::moveGridColumn(grid);
    EXPECT_FALSE(grid.currentIndex().isValid()) << "a grid without rows has no cell to move to";
}

TEST_F(KeyConventions, NextControlSkipsWhatTakesNoTabFocusAndWrapsAround)
{
    auto* first = new QLineEdit(&form); // children of the form
    auto* disabled = new QLineEdit(&form);
    auto* hidden = new QLineEdit(&form);
    auto* noFocus = new QLineEdit(&form);
    auto* last = new QLineEdit(&form);
    disabled->setEnabled(false);
    hidden->hide();
    noFocus->setFocusPolicy(Qt::NoFocus);
    showActive();

    first->setFocus();
    ui::focusNextControl(*first);
    EXPECT_TRUE(last->hasFocus());
    ui::focusNextControl(*last);
    EXPECT_TRUE(first->hasFocus());
}

TEST_F(KeyConventions, KeyPreviewSeesTheKeysOfTheFocusedControlFirstAndMaySwallowThem)
{
    auto* edit = new QLineEdit(&form);
    auto* later = new QLineEdit(&form); // focused only after the preview was made
    QString seen;
    new ui::KeyPreview(form, [&](QWidget& focused, QChar& key) { // child of the form
        seen += key;
        if (key == QLatin1Char('x'))
            key = QChar(); // swallowed
        EXPECT_EQ(&focused, QApplication::focusWidget());
    });
    showActive();

    edit->setFocus();
    QTest::keyClicks(edit, "axb");
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    QTest::keyClick(edit, Qt::Key_Left); // types nothing: not previewed
    later->setFocus();
    QTest::keyClicks(later, "xy");
    QTest::keyClick(later, Qt::Key_Return);
    EXPECT_EQ(later->text(), QStringLiteral("y"));
    EXPECT_EQ(seen, QStringLiteral("axbxy\r"));
}

TEST_F(KeyConventions, KeyPreviewHandlerThatRaisesEndsTheKey)
{
    auto* edit = new QLineEdit(&form);
    new ui::KeyPreview(form, [](QWidget&, QChar&) { throw std::runtime_error("tecla recusada"); });
    showActive();
    edit->setFocus();
    QTest::keyClicks(edit, "a");
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("tecla recusada")});
}

TEST_F(KeyConventions, EnterConventionSwallowsOnlyWhenItMovesOn)
{
    auto* edit = new QLineEdit(&form);
    auto* memo = new QPlainTextEdit(&form);
    showActive();
    struct Case {
        const char* why;
        QWidget* focused;
        QChar key;
        bool swallowed;
    };
    const Case cases[] = {
        {"Enter in an edit", edit, QChar(13), true},
        {"another key in an edit", edit, QLatin1Char('a'), false},
        {"Enter in a memo", memo, QChar(13), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c.focused->setFocus();
        QChar key = c.key;
        ui::applyEnterConvention(*c.focused, key, ui::EnterRules{});
        EXPECT_EQ(key.isNull(), c.swallowed);
    }
}

TEST_F(KeyConventions, ActionShortcutsAreRecognisedInShortcutOverrides)
{
    QAction zoom(QStringLiteral("Zoom"));
    zoom.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction disabled(QStringLiteral("Sair"));
    disabled.setShortcut(QKeySequence(Qt::Key_Escape));
    disabled.setEnabled(false);
    const QList<QAction*> actions = {&zoom, &disabled};

    EXPECT_TRUE(ui::isActionShortcut(QKeyEvent(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier), actions));
    EXPECT_FALSE(ui::isActionShortcut(QKeyEvent(QEvent::ShortcutOverride, Qt::Key_Z, Qt::NoModifier), actions));
    EXPECT_FALSE(ui::isActionShortcut(QKeyEvent(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier), actions))
        << "a disabled action's shortcut";
    EXPECT_FALSE(ui::isActionShortcut(QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier), actions))
        << "only shortcut overrides";
}

TEST_F(KeyConventions, ExitHandlerRunsWhenTheFocusLeavesItsField)
{
    auto* field = new QLineEdit(&form);
    auto* other = new QLineEdit(&form);
    ui::FieldExitHandlers exits;
    std::vector<QObject*> senders;
    exits.set(*field, [&](QObject* Sender) { senders.push_back(Sender); });
    showActive();

    field->setFocus();
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(senders, std::vector<QObject*>{field});
    other->setFocus(Qt::TabFocusReason);
    field->setFocus();
    EXPECT_EQ(senders.size(), 1u) << "only leaving the field runs it";
}

TEST_F(KeyConventions, ExitHandlerThatRaisesOnFocusLeaveGoesToTheErrorHandler)
{
    auto* field = new QLineEdit(&form);
    auto* other = new QLineEdit(&form);
    ui::FieldExitHandlers exits;
    exits.set(*field, [](QObject*) { throw std::runtime_error("valor inválido"); });
    showActive();
    field->setFocus();
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("valor inválido")});
}

TEST_F(KeyConventions, LeavingTheActiveControlRunsItsHandlerOnceAndStopsOnARefusal)
{
    auto* field = new QLineEdit(&form);
    ui::FieldExitHandlers exits;
    int runs = 0;
    bool refuse = true;
    exits.set(*field, [&](QObject*) {
        ++runs;
        if (refuse)
            throw std::runtime_error("recusado");
    });
    showActive();
    field->setFocus();

    EXPECT_THROW(exits.leaveActiveControl(form), std::runtime_error);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(runs, 1);

    refuse = false;
    exits.leaveActiveControl(form);
    EXPECT_EQ(runs, 2) << "not again as the focus goes";
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(form.focusWidget(), nullptr);

    exits.leaveActiveControl(form);
    EXPECT_EQ(runs, 2) << "no active control, nothing to run";
    EXPECT_TRUE(messages->shown.empty());
}

} // namespace
