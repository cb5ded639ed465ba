#include "Error.h"

namespace db {

Error::Error(const QString& message, int oracleCode)
    : std::runtime_error(message.toStdString()), message_(message), oracleCode_(oracleCode)
{
}

Error Error::oracle(int code, const QString& text)
{
    return Error(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text), code);
}

} // namespace db
