#pragma once

#include <QDate>
#include <QLineEdit>

#include <optional>

class QFocusEvent;

// A date field that may be empty: the date is typed into the mask
// "__/__/____" (day, month, four-digit year). A field left all blank holds no
// date. A text that is no whole valid date ("12/__/____", "31/02/2024") stays
// as typed, for the user to correct, while the field goes on holding the date
// it held before; the window checks hasInvalidText() when the focus leaves
// and says so.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The date the field holds: the typed date when it is whole and valid,
    // none when the field is blank, else the date it held before the typing.
    std::optional<QDate> date() const;
    void setDate(const std::optional<QDate>& date);
    // Something is typed that is no whole valid date.
    bool hasInvalidText() const;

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
