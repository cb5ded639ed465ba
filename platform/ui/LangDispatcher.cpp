#include "LangDispatcher.h"

namespace ui {

LangDispatcher::LangDispatcher(QObject* parent)
    : QObject(parent),
      langNames_{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")}
{
}

void LangDispatcher::setActiveLanguage(int number)
{
    const int chosen = number >= 1 && number <= numOfLanguages() ? number : 1;
    if (chosen == active_)
        return;
    active_ = chosen;
    emit languageChanged(active_);
}

} // namespace ui
