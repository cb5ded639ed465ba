#include "CommandLine.h"

#include "Console.h"

#include <algorithm>

namespace apps {

namespace {

QString dashed(const QString& name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The option's name of an argument: "--db=x" -> "db", "-h" -> "h".
QString nameOf(const QString& argument)
{
    QString name = argument;
    while (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    return name.section(QLatin1Char('='), 0, 0);
}

} // namespace

CommandLine::CommandLine(std::vector<OptionDefinition> options) : options_(std::move(options))
{
    options_.push_back({{QStringLiteral("h"), QStringLiteral("help")}, QString(), QStringLiteral("mostra esta ajuda")});
    options_.push_back({{QStringLiteral("version")}, QString(), QStringLiteral("mostra a versão")});
    // "-db" reads as "--db", never as "-d -b".
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionDefinition& option : options_)
        parser_.addOption(QCommandLineOption(option.names, option.description, option.valueName));
}

const OptionDefinition* CommandLine::find(const QString& name) const
{
    const auto it = std::find_if(options_.begin(), options_.end(),
                                 [&](const OptionDefinition& option) { return option.names.contains(name); });
    return it == options_.end() ? nullptr : &*it;
}

bool CommandLine::parse(const QStringList& arguments, const QString& unknownWording, bool positionalAllowed)
{
    error_.clear();
    if (!parser_.parse(arguments)) {
        error_ = mistakeIn(arguments, unknownWording);
        return false;
    }
    if (!positionalAllowed && !parser_.positionalArguments().isEmpty()) {
        error_ = unknownWording.arg(parser_.positionalArguments().first());
        return false;
    }
    return true;
}

// QCommandLineParser says what went wrong in English and without the
// argument as typed; the argument is found again to say it our way.
QString CommandLine::mistakeIn(const QStringList& arguments, const QString& unknownWording) const
{
    const QStringList given = arguments.mid(1);
    const QStringList unknown = parser_.unknownOptionNames();
    for (qsizetype i = 0; i < given.size(); ++i) {
        const QString& argument = given[i];
        if (argument == QLatin1String("--"))
            break;
        if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2)
            continue;
        const QString name = nameOf(argument);
        const OptionDefinition* option = find(name);
        if (!option || unknown.contains(name))
            return unknownWording.arg(argument.section(QLatin1Char('='), 0, 0));
        const bool inlineValue = argument.contains(QLatin1Char('='));
        if (option->valueName.isEmpty() && inlineValue)
            return QStringLiteral("%1 não aceita valor").arg(dashed(name));
        if (!option->valueName.isEmpty() && !inlineValue) {
            if (i + 1 == given.size())
                return QStringLiteral("%1 precisa de um valor").arg(argument);
            ++i; // the next argument is this option's value, whatever it looks like
        }
    }
    // Not one of the cases above; the parser's own text is English.
    return QStringLiteral("linha de comando inválida: %1").arg(given.join(QLatin1Char(' ')));
}

bool CommandLine::answerHelpOrVersion(const QString& program, const QString& usage) const
{
    if (helpAsked())
        printOut(usage);
    else if (versionAsked())
        printOut(versionLine(program) + QLatin1Char('\n'));
    else
        return false;
    return true;
}

QString CommandLine::optionsText() const
{
    QString text;
    for (const OptionDefinition& option : options_) {
        QStringList names;
        for (const QString& name : option.names)
            names << dashed(name);
        QString head = QStringLiteral("  ") + names.join(QStringLiteral(", "));
        if (!option.valueName.isEmpty())
            head += QLatin1Char(' ') + option.valueName;
        const QStringList lines = option.description.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString lead = i == 0 ? head : QString();
            text += lead.leftJustified(18) + (lead.size() >= 18 ? QStringLiteral(" ") : QString()) + lines[i]
                    + QLatin1Char('\n');
        }
    }
    return text;
}

QString versionLine(const QString& program)
{
    return program + QLatin1Char(' ') + QStringLiteral(VELTA_VERSION);
}

} // namespace apps
