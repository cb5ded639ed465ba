#include "HostOptions.h"

#include "apps/common/CommandLine.h"

namespace {

apps::CommandLine hostCommandLine()
{
    return apps::CommandLine({
        {{QStringLiteral("db")}, QStringLiteral("DIR"),
         QStringLiteral("pasta do banco embutido (padrão: a das configurações, senão\n"
                        "~/.local/share/velta/db); criada com dados de demonstração no primeiro uso;\n"
                        "um endereço postgresql://... abre o banco desse servidor")},
        {{QStringLiteral("modeless")}, QString(), QStringLiteral("abre o relatório sem modo (padrão: modal)")},
        {{QStringLiteral("language")}, QStringLiteral("N"),
         QStringLiteral("idioma passado à biblioteca: 1 português, 2 espanhol, 3 inglês")},
        {{QStringLiteral("company")}, QStringLiteral("N"), QStringLiteral("empresa padrão passada à biblioteca")},
        {{QStringLiteral("titles")}, QStringLiteral("N"),
         QStringLiteral("títulos do banco de demonstração criado no primeiro uso (padrão 1000)")},
        {{QStringLiteral("library")}, QStringLiteral("FILE"), QStringLiteral("a biblioteca R52304_KX81207.so a carregar")},
        {{QStringLiteral("screenshot")}, QStringLiteral("F"),
         QStringLiteral("grava uma imagem PNG da tela com o relatório aberto e fecha a janela")},
    });
}

} // namespace

QString HostOptions::usage()
{
    return QStringLiteral("uso: velta-host [--db DIR] [--modeless] [--language 1|2|3] [--company N]\n"
                          "                [--titles N] [--library FILE] [--screenshot FILE.png]\n")
           + hostCommandLine().optionsText();
}

bool parseHostOptions(const QStringList& arguments, HostOptions& options, QString& error)
{
    apps::CommandLine line = hostCommandLine();
    if (!line.parse(arguments, QStringLiteral("opção desconhecida: %1"), false)) {
        error = line.error();
        return false;
    }
    const auto number = [&](const QString& name, int& out, int min, int max) {
        if (!line.isSet(name))
            return true;
        bool ok = false;
        const int v = line.value(name).toInt(&ok);
        if (!ok || v < min || v > max) {
            error = QStringLiteral("--%1 espera um número de %2 a %3").arg(name).arg(min).arg(max);
            return false;
        }
        out = v;
        return true;
    };
    if (!number(QStringLiteral("language"), options.language, 1, 3)
        || !number(QStringLiteral("company"), options.company, 0, 9999)
        || !number(QStringLiteral("titles"), options.titles, 0, 10000000))
        return false;
    options.databaseDir = line.value(QStringLiteral("db"));
    options.libraryPath = line.value(QStringLiteral("library"));
    options.screenshot = line.value(QStringLiteral("screenshot"));
    options.modeless = line.isSet(QStringLiteral("modeless"));
    options.help = line.helpAsked();
    options.version = line.versionAsked();
    return true;
}
