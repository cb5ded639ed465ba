#include "Console.h"

#include <cstdio>

namespace apps {

void printOut(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
}

void printErr(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stderr);
}

void tell(const QString& program, const QString& text)
{
    printErr(program + QStringLiteral(": ") + text + QLatin1Char('\n'));
}

} // namespace apps
