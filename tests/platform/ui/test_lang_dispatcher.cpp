#include "platform/ui/LangDispatcher.h"
#include "platform/ui/LangTranslator.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using ui::LangDispatcher;
using ui::LangTranslator;

TEST(LangDispatcher, ThreeLanguagesPortugueseFirst)
{
    LangDispatcher d;
    EXPECT_EQ(d.numOfLanguages(), 3);
    EXPECT_EQ(d.langNames(), (QStringList{"Portuguese", "Spanish", "English"}));
    EXPECT_EQ(d.activeLanguage(), 1);
    EXPECT_EQ(d.language(), QStringLiteral("Portuguese"));
}

TEST(LangDispatcher, ActiveLanguageAndItsName)
{
    struct Case { int set; int active; const char* name; };
    const Case cases[] = {{3, 3, "English"}, {2, 2, "Spanish"}, {1, 1, "Portuguese"},
                          {0, 1, "Portuguese"}, {4, 1, "Portuguese"}, {-2, 1, "Portuguese"}};
    for (const Case& c : cases) {
        LangDispatcher d;
        d.setActiveLanguage(2); // start away from the default
        d.setActiveLanguage(c.set);
        EXPECT_EQ(d.activeLanguage(), c.active) << c.set;
        EXPECT_EQ(d.language(), QString::fromLatin1(c.name)) << c.set;
    }
}

TEST(LangDispatcher, SignalsOnlyRealChanges)
{
    LangDispatcher d;
    QSignalSpy spy(&d, &LangDispatcher::languageChanged);
    d.setActiveLanguage(1);
    d.setActiveLanguage(3);
    d.setActiveLanguage(3);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 3);
}

TEST(LangTranslator, FollowsTheDispatcherAndKeepsTheFirstTextForGaps)
{
    LangDispatcher d;
    QObject caption;
    QObject hint;
    LangTranslator t;
    t.addText(&caption, "objectName", {"Relatorio", "Reporte", "Report"});
    t.addText(&hint, "objectName", {"Fechar", ""});
    t.setDispatcher(&d);
    EXPECT_EQ(caption.objectName(), QStringLiteral("Relatorio"));

    d.setActiveLanguage(3);
    EXPECT_EQ(caption.objectName(), QStringLiteral("Report"));
    EXPECT_EQ(hint.objectName(), QStringLiteral("Fechar"));

    d.setActiveLanguage(2);
    EXPECT_EQ(caption.objectName(), QStringLiteral("Reporte"));
    EXPECT_EQ(hint.objectName(), QStringLiteral("Fechar"));
}

TEST(LangTranslator, ATextAddedLaterTakesTheCurrentLanguage)
{
    LangDispatcher d;
    d.setActiveLanguage(3);
    LangTranslator t;
    t.setDispatcher(&d);
    QObject target;
    t.addText(&target, "objectName", {"Sair", "Salir", "Exit"});
    EXPECT_EQ(target.objectName(), QStringLiteral("Exit"));
}

} // namespace
