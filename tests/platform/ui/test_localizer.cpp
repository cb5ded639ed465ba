#include "platform/ui/Localizer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ui::Localizer;
using ui::LocalizerError;

class LocalizerTest : public ::testing::Test {
protected:
    QString write(const char* name, const QByteArray& content)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    QTemporaryDir dir;
    Localizer loc;
};

TEST_F(LocalizerTest, SecondLanguageOfTheFileIsChosenByIndexOne)
{
    loc.loadFromFile(write("two.ini", "; texts\n[English]\nsdxOK=OK\n[Português (Brasil)]\nsdxOK=Confirmar\nsdxCancel=Cancelar\n"));
    loc.setLanguageIndex(1);
    loc.setActive(true);
    EXPECT_EQ(loc.languageNames(), (QStringList{"English", "Português (Brasil)"}));
    EXPECT_EQ(loc.text("sdxOK"), QStringLiteral("Confirmar"));
    EXPECT_EQ(loc.text("sdxUnknown", "fallback"), QStringLiteral("fallback"));
}

TEST_F(LocalizerTest, IndexBeyondTheLanguagesIsBroughtDownToTheLast)
{
    loc.loadFromFile(write("one.ini", "[Português]\nsdxOK=Confirmar\n"));
    loc.setLanguageIndex(1);
    loc.setActive(true);
    EXPECT_EQ(loc.languageIndex(), 0);
    EXPECT_EQ(loc.text("sdxOK"), QStringLiteral("Confirmar"));
}

TEST_F(LocalizerTest, InactiveLocalizerGivesTheFallback)
{
    loc.loadFromFile(write("one.ini", "[Português]\nsdxOK=Confirmar\n"));
    EXPECT_FALSE(loc.active());
    EXPECT_EQ(loc.text("sdxOK", "OK"), QStringLiteral("OK"));
}

TEST_F(LocalizerTest, UnusableFilesThrowAndLeaveTheLocalizerAsItWas)
{
    loc.loadFromFile(write("good.ini", "[Português]\nsdxOK=Confirmar\n"));
    const struct { const char* name; QByteArray content; } bad[] = {
        {"nosection.ini", "sdxOK=OK\n"},
        {"empty.ini", "; nothing\n"},
        {"noequals.ini", "[English]\nsdxOK\n"},
        {"openbracket.ini", "[English\nsdxOK=OK\n"},
    };
    for (const auto& b : bad)
        EXPECT_THROW(loc.loadFromFile(write(b.name, b.content)), LocalizerError) << b.name;
    EXPECT_THROW(loc.loadFromFile(dir.filePath("missing.ini")), LocalizerError);
    EXPECT_EQ(loc.languageNames(), QStringList{"Português"});
}

TEST_F(LocalizerTest, Latin1FilesAreRead)
{
    loc.loadFromFile(write("latin1.ini", QByteArray("[Portugu\xeas]\nsdxNo=N\xe3o\n")));
    loc.setActive(true);
    EXPECT_EQ(loc.text("sdxNo"), QStringLiteral("Não"));
}

} // namespace
