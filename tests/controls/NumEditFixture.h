#pragma once

#include "controls/NumEdit.h"
#include "platform/text/FormatSettings.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// A shown, active window with the numeric box and a plain edit to move the
// focus to; separators ',' and '.'; beeps counted.
class NumEditFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedSettings_ = ui::FormatSettings::process();
        ui::FormatSettings::process().decimalSeparator = QLatin1Char(',');
        ui::FormatSettings::process().thousandSeparator = QLatin1Char('.');

        window = std::make_unique<QWidget>();
        window->resize(260, 90);
        edit = new TNumEdit(window.get());
        edit->setGeometry(10, 10, 200, 26);
        other = new QLineEdit(window.get());
        other->setGeometry(10, 50, 200, 26);
        edit->SetBeep([this] { ++beeps; });
        other->setFocus();
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(other->hasFocus());
    }

    void TearDown() override
    {
        window.reset();
        ui::FormatSettings::process() = savedSettings_;
    }

    // Focus in the box, then the given text with the caret at `caret`
    // (nothing selected) or with the whole text selected when `caret` < 0.
    void enterWith(const QString& text, int caret)
    {
        edit->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(edit->hasFocus());
        edit->setText(text);
        if (caret < 0)
            edit->selectAll();
        else
            edit->setCursorPosition(caret);
    }

    // Types the keys: '\b' Backspace, '\r' Enter, '\x1b' Esc, '\x03' '\x16'
    // '\x18' Ctrl+C, Ctrl+V, Ctrl+X; any other character as itself.
    void type(const QString& keys)
    {
        for (const QChar c : keys) {
            switch (c.unicode()) {
            case '\b': QTest::keyClick(edit, Qt::Key_Backspace); break;
            case '\r': QTest::keyClick(edit, Qt::Key_Return); break;
            case 0x1b: QTest::keyClick(edit, Qt::Key_Escape); break;
            case 0x03: QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier); break;
            case 0x16: QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); break;
            case 0x18: QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier); break;
            default: QTest::keyClick(edit, c.toLatin1()); break;
            }
        }
    }

    std::unique_ptr<QWidget> window;
    TNumEdit* edit = nullptr;   // owned by window
    QLineEdit* other = nullptr; // owned by window
    int beeps = 0;

private:
    ui::FormatSettings savedSettings_;
};
