#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <vector>

namespace apps {

// One option of a program, declared once: the parser reads it and the usage
// text lists it. An empty `valueName` makes a switch.
struct OptionDefinition {
    QStringList names;   // "db", or "h" and "help"
    QString valueName;   // "DIR"
    QString description; // one line per '\n'
};

// A program's command line over QCommandLineParser, with the programs' own
// Portuguese wording for mistakes. --help (-h) and --version are always
// there; "--opt value" and "--opt=value" are both accepted.
class CommandLine {
public:
    explicit CommandLine(std::vector<OptionDefinition> options);

    // `arguments` starts with the program's name. False with error() set
    // for an option that is not declared (`unknownWording`, "%1" being the
    // argument as typed), a missing or an unexpected value, or, when
    // `positionalAllowed` is false, an argument that is no option (it reads
    // as unknown too).
    bool parse(const QStringList& arguments, const QString& unknownWording, bool positionalAllowed = true);
    const QString& error() const { return error_; }

    // Prints `usage` or the version line on standard output when asked;
    // true when it did, and the program has nothing more to do.
    bool answerHelpOrVersion(const QString& program, const QString& usage) const;

    bool helpAsked() const { return parser_.isSet(QStringLiteral("help")); }
    bool versionAsked() const { return parser_.isSet(QStringLiteral("version")); }
    bool isSet(const QString& name) const { return parser_.isSet(name); }
    QString value(const QString& name) const { return parser_.value(name); }
    QStringList values(const QString& name) const { return parser_.values(name); }
    QStringList positional() const { return parser_.positionalArguments(); }

    // The options as the usage texts list them, help and version last.
    QString optionsText() const;

private:
    QString mistakeIn(const QStringList& arguments, const QString& unknownWording) const;
    const OptionDefinition* find(const QString& name) const;

    std::vector<OptionDefinition> options_;
    QCommandLineParser parser_;
    QString error_;
};

// "velta-host 1.0.0": what --version prints.
QString versionLine(const QString& program);

} // namespace apps
