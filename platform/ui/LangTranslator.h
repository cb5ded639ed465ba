#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <vector>

namespace ui {

class LangDispatcher;

// A window's translator: a table of texts (one per language) for properties
// of the window's objects, applied whenever the dispatcher's language
// changes. Language 1 is the texts' design language.
class LangTranslator : public QObject {
    Q_OBJECT
public:
    explicit LangTranslator(QObject* parent = nullptr);

    // Follows `dispatcher` (may be null: stays on the design language).
    void setDispatcher(LangDispatcher* dispatcher);
    // `texts` holds one text per language, in the dispatcher's order; a
    // missing or empty entry keeps the first one.
    void addText(QObject* target, const char* property, const QStringList& texts);

    int language() const { return language_; }
    void applyLanguage(int number);
    // The text of an entry of the table for the current language, for texts
    // that are not properties (message boxes).
    static QString pick(const QStringList& texts, int number);

private:
    struct Entry {
        QPointer<QObject> target;
        QByteArray property;
        QStringList texts;
    };
    std::vector<Entry> entries_;
    QPointer<LangDispatcher> dispatcher_;
    QMetaObject::Connection link_;
    int language_ = 1;
};

} // namespace ui
