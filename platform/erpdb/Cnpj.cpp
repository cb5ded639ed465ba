#include "Cnpj.h"

namespace erpdb {

namespace {

// Check digit over the first `count` digits: weights 2..9 from the right,
// restarting at 2; remainder below 2 gives 0, else 11 - remainder.
int checkDigit(const QString& digits, int count)
{
    int sum = 0;
    int weight = 2;
    for (int i = count - 1; i >= 0; --i) {
        sum += digits[i].digitValue() * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

} // namespace

QString makeCnpj(int root, int establishment)
{
    QString digits = QStringLiteral("%1%2").arg(root, 8, 10, QLatin1Char('0')).arg(establishment, 4, 10, QLatin1Char('0'));
    digits += QString::number(checkDigit(digits, 12));
    digits += QString::number(checkDigit(digits, 13));
    return digits;
}

bool isValidCnpj(const QString& digits)
{
    if (digits.size() != 14)
        return false;
    for (const QChar c : digits) {
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    }
    return checkDigit(digits, 12) == digits[12].digitValue() && checkDigit(digits, 13) == digits[13].digitValue();
}

} // namespace erpdb
