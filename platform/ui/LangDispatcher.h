#pragma once

#include <QObject>
#include <QStringList>

namespace ui {

// The translation dispatcher: holds the active user-interface language
// (numbered from 1) and tells the windows' translators when it changes.
class LangDispatcher : public QObject {
    Q_OBJECT
public:
    explicit LangDispatcher(QObject* parent = nullptr);

    int numOfLanguages() const { return static_cast<int>(langNames_.size()); }
    const QStringList& langNames() const { return langNames_; }
    int activeLanguage() const { return active_; }
    // The name of the active language ("Portuguese", ...).
    QString language() const { return langNames_.at(active_ - 1); }

    // A number outside 1..numOfLanguages() selects language 1.
    void setActiveLanguage(int number);

signals:
    void languageChanged(int number);

private:
    QStringList langNames_;
    int active_ = 1;
};

} // namespace ui
