#include "Console.h"

#include "platform/files/OutputFile.h"

#include <cerrno>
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

bool standardOutputWritten(const QString& program)
{
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    const int error = errno;
    tell(program, QStringLiteral("não foi possível escrever na saída padrão: %1")
                      .arg(error != 0 ? files::reasonOf(error) : QStringLiteral("erro de gravação")));
    return false;
}

} // namespace apps
