// velta-db: the embedded ERP database's command-line tool.

#include "Commands.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr const char* kUsage =
    "uso:\n"
    "  velta-db create [--titles N] DIR\n"
    "      cria um banco de dados de demonstração na pasta DIR\n"
    "  velta-db sql DIR 'COMANDO' [--param NOME=VALOR ...]\n"
    "      executa um comando SQL (dialeto Oracle) no banco de DIR\n";

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("create"))
        return runCreate(args);
    if (command == QLatin1String("sql"))
        return runSql(args);
    std::fputs(kUsage, stderr);
    return 2;
}
