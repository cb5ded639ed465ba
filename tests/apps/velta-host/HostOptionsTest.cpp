// velta-host's command line: the values it reads and the words of a mistake.

#include "apps/velta-host/HostOptions.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

QStringList line(std::initializer_list<const char*> arguments)
{
    QStringList list{QStringLiteral("velta-host")};
    for (const char* a : arguments)
        list << QString::fromUtf8(a);
    return list;
}

TEST(HostOptions, ReadsEveryOptionInBothForms)
{
    HostOptions options;
    QString error;
    ASSERT_TRUE(parseHostOptions(line({"--db", "/srv/velta db", "--modeless", "--language=3", "--company", "0",
                                       "--titles=250", "--library", "/opt/R.so", "--screenshot=tela.png"}),
                                 options, error))
        << error.toStdString();
    EXPECT_EQ(options.databaseDir, QStringLiteral("/srv/velta db"));
    EXPECT_TRUE(options.modeless);
    EXPECT_EQ(options.language, 3);
    EXPECT_EQ(options.company, 0);
    EXPECT_EQ(options.titles, 250);
    EXPECT_EQ(options.libraryPath, QStringLiteral("/opt/R.so"));
    EXPECT_EQ(options.screenshot, QStringLiteral("tela.png"));
    EXPECT_FALSE(options.help);
}

TEST(HostOptions, NothingGivenKeepsTheDefaults)
{
    HostOptions options;
    QString error;
    ASSERT_TRUE(parseHostOptions(line({}), options, error));
    EXPECT_EQ(options.databaseDir, QString());
    EXPECT_FALSE(options.modeless);
    EXPECT_EQ(options.language, 1);
    EXPECT_EQ(options.company, 1);
    EXPECT_EQ(options.titles, 1000);
}

TEST(HostOptions, MistakesAreNamedInTheProgramsWords)
{
    struct Case {
        const char* why;
        QStringList arguments;
        const char* message;
    };
    const Case cases[] = {
        {"unknown option", line({"--janela"}), "opção desconhecida: --janela"},
        {"unknown option with a value", line({"--janela=1"}), "opção desconhecida: --janela"},
        {"an argument that is no option", line({"relatorio"}), "opção desconhecida: relatorio"},
        {"value missing at the end", line({"--modeless", "--db"}), "--db precisa de um valor"},
        {"value given to a switch", line({"--modeless=sim"}), "--modeless não aceita valor"},
        {"language out of range", line({"--language", "4"}), "--language espera um número de 1 a 3"},
        {"company not a number", line({"--company=x"}), "--company espera um número de 0 a 9999"},
        {"negative titles", line({"--titles", "-1"}), "--titles espera um número de 0 a 10000000"},
    };
    for (const Case& c : cases) {
        HostOptions options;
        QString error;
        EXPECT_FALSE(parseHostOptions(c.arguments, options, error)) << c.why;
        EXPECT_EQ(error, QString::fromUtf8(c.message)) << c.why;
    }
}

TEST(HostOptions, HelpAndVersionAreAsked)
{
    for (const char* help : {"--help", "-h"}) {
        HostOptions options;
        QString error;
        ASSERT_TRUE(parseHostOptions(line({help}), options, error)) << help;
        EXPECT_TRUE(options.help) << help;
    }
    HostOptions options;
    QString error;
    ASSERT_TRUE(parseHostOptions(line({"--version"}), options, error));
    EXPECT_TRUE(options.version);
}

// A stream that should start with `prefix`, or say nothing when it is empty.
bool startsOrIsEmpty(const QString& stream, const char* prefix)
{
    return *prefix ? stream.startsWith(QString::fromUtf8(prefix)) : stream.isEmpty();
}

// The program itself: where help, version and a mistake are written, and
// with which exit code. None of these needs a display.
TEST(HostProgram, AnswersHelpVersionAndMistakesBeforeOpeningAnything)
{
    struct Case {
        const char* argument;
        int exitCode;
        const char* outStart; // standard output
        const char* errStart; // standard error
    };
    const Case cases[] = {
        {"--help", 0, "uso: velta-host [--db DIR]", ""},
        {"--version", 0, "velta-host ", ""},
        {"--língua", 2, "", "velta-host: opção desconhecida: --língua\nuso: velta-host"},
    };
    for (const Case& c : cases) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELTA_HOST_EXE), {QString::fromUtf8(c.argument)});
        ASSERT_TRUE(p.waitForFinished(60000)) << c.argument;
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.argument;
        EXPECT_TRUE(startsOrIsEmpty(out, c.outStart)) << c.argument << ": " << out.toStdString();
        EXPECT_TRUE(startsOrIsEmpty(err, c.errStart)) << c.argument << ": " << err.toStdString();
    }
}

} // namespace
