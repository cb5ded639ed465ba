#pragma once

#include <QString>

#include <stdexcept>

namespace report {

// A failure of the report engine: an unknown field, an output device that
// cannot be opened. Database failures keep their own type (db::Error).
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace report
