#pragma once

#include <QDate>
#include <QLineEdit>

#include <optional>

class QFocusEvent;

// A date field that may be empty: the date is typed into the mask
// "__/__/____" (day, month, four-digit year). A field left all blank holds no
// date. A text that is no whole valid date ("12/__/____", "31/02/2024") is
// not kept: when the focus leaves the field it goes back to the last date the
// field held, or to blank, so the field never shows a date other than the one
// it holds.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The date the field holds: the typed date once it is whole and valid,
    // else the last such date (none for a blank field).
    std::optional<QDate> date() const;
    void setDate(const std::optional<QDate>& date);

    // The typed text as a date: none while blank, incomplete or invalid.
    static std::optional<QDate> parse(const QString& displayText);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool isBlank() const;
    void commit();

    std::optional<QDate> held_;
};
