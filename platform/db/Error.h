#pragma once

#include <QString>

#include <stdexcept>

namespace db {

// Every failure of the access layer and of the database. Database errors carry
// the Oracle-style code and text ("ORA-01722: número inválido"); errors of the
// access layer itself have code 0.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, int oracleCode = 0);

    // The message as the database gave it, Oracle prefix included.
    const QString& message() const { return message_; }
    int oracleCode() const { return oracleCode_; }

    // Builds "ORA-nnnnn: text".
    static Error oracle(int code, const QString& text);
    // A database file found damaged (ORA-01578); `file` names it when known,
    // `detail` is what the engine found.
    static Error damaged(const QString& file, const QString& detail);

private:
    QString message_;
    int oracleCode_;
};

} // namespace db
