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

Error Error::damaged(const QString& file, const QString& detail)
{
    const QString where = file.isEmpty() ? QString() : QStringLiteral(" (arquivo %1)").arg(file);
    return oracle(1578, QStringLiteral("bloco de dados corrompido%1: o banco de dados está danificado e não pode ser lido;"
                                       " restaure uma cópia de segurança [%2]")
                            .arg(where, detail));
}

} // namespace db
