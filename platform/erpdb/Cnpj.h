#pragma once

#include <QString>

namespace erpdb {

// CNPJ numbers (Brazilian company registry): 8 digits of the company's root,
// 4 of the establishment (0001 for the head office) and 2 check digits
// computed modulo 11.

// The 14 digits for a root and an establishment number.
QString makeCnpj(int root, int establishment);
// True for 14 digits whose two last digits are the right check digits.
bool isValidCnpj(const QString& digits);

} // namespace erpdb
