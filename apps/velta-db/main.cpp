// velta-db: the ERP database's command-line tool, on either home.

#include "Commands.h"

#include "apps/common/CommandLine.h"
#include "apps/common/Console.h"

#include <QCoreApplication>

QString veltaDbUsage()
{
    return QStringLiteral("uso:\n"
                          "  velta-db create [--titles N] DIR\n"
                          "      cria um banco de dados de demonstração na pasta DIR\n"
                          "  velta-db create --server URI [--titles N] [DIR]\n"
                          "      cria o banco de demonstração no servidor PostgreSQL de URI\n"
                          "      (contas em DIR/velta.ini, ou no arquivo de configurações padrão)\n"
                          "  velta-db sql DIR|URI 'COMANDO' [--param NOME=VALOR ...]\n"
                          "      executa um comando SQL (dialeto Oracle) no banco de DIR ou no servidor de URI\n"
                          "      (contas de DIR/velta.ini, do arquivo de configurações ou do ambiente)\n"
                          "  velta-db --help | --version\n");
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString command = arguments.value(1);
    // Each command reads its own options, after its name.
    const QStringList commandArguments = QStringList{arguments.value(0)} + arguments.mid(2);
    if (command == QLatin1String("create"))
        return runCreate(commandArguments);
    if (command == QLatin1String("sql"))
        return runSql(commandArguments);

    apps::CommandLine line({});
    if (line.parse(arguments, QStringLiteral("argumento inesperado: %1"), false)
        && line.answerHelpOrVersion(QStringLiteral("velta-db"), veltaDbUsage()))
        return apps::standardOutputWritten(QStringLiteral("velta-db")) ? 0 : 1;
    apps::printErr(veltaDbUsage());
    return 2;
}
