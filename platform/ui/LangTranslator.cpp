#include "LangTranslator.h"

#include "LangDispatcher.h"

#include <QVariant>

namespace ui {

LangTranslator::LangTranslator(QObject* parent) : QObject(parent) {}

void LangTranslator::setDispatcher(LangDispatcher* dispatcher)
{
    disconnect(link_);
    dispatcher_ = dispatcher;
    if (dispatcher) {
        link_ = connect(dispatcher, &LangDispatcher::languageChanged, this, &LangTranslator::applyLanguage);
        applyLanguage(dispatcher->activeLanguage());
    }
}

void LangTranslator::addText(QObject* target, const char* property, const QStringList& texts)
{
    entries_.push_back(Entry{target, QByteArray(property), texts});
    if (language_ != 1 && target)
        target->setProperty(property, pick(texts, language_));
}

QString LangTranslator::pick(const QStringList& texts, int number)
{
    if (texts.isEmpty())
        return QString();
    if (number >= 1 && number <= texts.size() && !texts.at(number - 1).isEmpty())
        return texts.at(number - 1);
    return texts.first();
}

void LangTranslator::applyLanguage(int number)
{
    language_ = number;
    for (const Entry& e : entries_) {
        if (e.target)
            e.target->setProperty(e.property.constData(), pick(e.texts, number));
    }
}

} // namespace ui
