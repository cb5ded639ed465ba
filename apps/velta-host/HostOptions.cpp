#include "HostOptions.h"

const char* HostOptions::usage()
{
    return "uso: velta-host [--db DIR] [--modeless] [--language 1|2|3] [--company N]\n"
           "                [--titles N] [--library FILE] [--screenshot FILE.png]\n"
           "  --db DIR        pasta do banco embutido (padrão: a das configurações, senão\n"
           "                  ~/.local/share/velta/db); criada com dados de demonstração no primeiro uso\n"
           "  --modeless      abre o relatório sem modo (padrão: modal)\n"
           "  --language N    idioma passado à biblioteca: 1 português, 2 espanhol, 3 inglês\n"
           "  --company N     empresa padrão passada à biblioteca\n"
           "  --titles N      títulos do banco de demonstração criado no primeiro uso (padrão 1000)\n"
           "  --library FILE  a biblioteca R52304_KX81207.so a carregar\n"
           "  --screenshot F  grava uma imagem PNG da tela com o relatório aberto e fecha a janela\n";
}

bool parseHostOptions(int argc, char** argv, HostOptions& options, QString& error)
{
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const auto value = [&](QString& out) {
            if (i + 1 >= argc) {
                error = QStringLiteral("%1 precisa de um valor").arg(arg);
                return false;
            }
            out = QString::fromLocal8Bit(argv[++i]);
            return true;
        };
        const auto number = [&](int& out, int min, int max) {
            QString text;
            if (!value(text))
                return false;
            bool ok = false;
            const int v = text.toInt(&ok);
            if (!ok || v < min || v > max) {
                error = QStringLiteral("%1 espera um número de %2 a %3").arg(arg).arg(min).arg(max);
                return false;
            }
            out = v;
            return true;
        };
        bool ok = true;
        if (arg == QLatin1String("--db"))
            ok = value(options.databaseDir);
        else if (arg == QLatin1String("--library"))
            ok = value(options.libraryPath);
        else if (arg == QLatin1String("--screenshot"))
            ok = value(options.screenshot);
        else if (arg == QLatin1String("--modeless"))
            options.modeless = true;
        else if (arg == QLatin1String("--language"))
            ok = number(options.language, 1, 3);
        else if (arg == QLatin1String("--company"))
            ok = number(options.company, 0, 9999);
        else if (arg == QLatin1String("--titles"))
            ok = number(options.titles, 0, 10000000);
        else if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            options.help = true;
        else {
            error = QStringLiteral("opção desconhecida: %1").arg(arg);
            ok = false;
        }
        if (!ok)
            return false;
    }
    return true;
}
