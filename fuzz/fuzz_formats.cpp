// Format models and display masks with any text: the first byte chooses the
// routine, the rest is "model" LF "value". Each either answers or refuses
// with db::Error.

#include "platform/db/Error.h"
#include "platform/db/sqlite/OracleDateFormat.h"
#include "platform/db/sqlite/OracleDecimal.h"
#include "platform/db/sqlite/OracleNumberFormat.h"
#include "platform/text/Masks.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstring>

namespace {

double numberFrom(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : static_cast<double>(text.size()) * 1234.5678;
}

void exercise(uint8_t routine, const QString& model, const QString& value)
{
    using namespace db::sqlite;
    switch (routine % 8) {
    case 0:
        formatNumber(Decimal::fromDouble(numberFrom(value)), model);
        break;
    case 1:
        parseNumber(value, model);
        break;
    case 2:
        parseNumber(value);
        break;
    case 3:
        formatDate(numberFrom(value), model);
        break;
    case 4:
        parseDate(value, model);
        break;
    case 5:
        ui::formatFloat(model, numberFrom(value));
        break;
    case 6: {
        // The caller's contract: an exact decimal with '.' as the point.
        static const QRegularExpression decimal(QStringLiteral("^-?[0-9]{1,30}(\\.[0-9]{1,30})?$"));
        if (decimal.match(value).hasMatch())
            ui::formatDecimal(model, value);
        break;
    }
    case 7: {
        // Seconds within 400 years either way; fmod first, so that the
        // conversion to an integer never overflows.
        const double seconds = std::fmod(numberFrom(value), 400.0 * 365 * 86400);
        ui::formatDateTime(model, QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9, 250))
                                      .addSecs(std::isfinite(seconds) ? static_cast<qint64>(seconds) : 0));
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    const void* lf = std::memchr(text, '\n', length);
    const size_t modelLength = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text) : length;
    const QString model = QString::fromUtf8(text, static_cast<qsizetype>(modelLength));
    const QString value = lf ? QString::fromUtf8(text + modelLength + 1, static_cast<qsizetype>(length - modelLength - 1))
                             : QString();
    try {
        exercise(data[0], model, value);
    } catch (const db::Error&) {
        // ORA-01481, ORA-01722, ORA-018xx: a refusal of a bad model or value.
    }
    return 0;
}
