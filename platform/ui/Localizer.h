#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace ui {

// A localisation file that exists but cannot be used.
class LocalizerError : public std::runtime_error {
public:
    explicit LocalizerError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The localiser of the built-in texts of the grid and editor controls. It
// reads an INI file in which every section is one language (its name is the
// section's name, in file order) and every key=value line one text:
//
//   ; comment
//   [Português (Brasil)]
//   sdxGridFilterIsEmpty=<Filtro vazio>
//
// Lines before the first section, other than comments, make the file
// invalid, as does a file without any section.
class Localizer {
public:
    // Throws LocalizerError when the file cannot be read or is malformed;
    // the localiser is then left as it was.
    void loadFromFile(const QString& path);

    int languageCount() const { return static_cast<int>(languages_.size()); }
    QStringList languageNames() const;
    int languageIndex() const { return index_; }
    // An index beyond the file's languages is brought down to the last one;
    // below 0 to the first.
    void setLanguageIndex(int index);

    bool active() const { return active_; }
    void setActive(bool on) { active_ = on && !languages_.empty(); }

    // The active language's text for `key`, or `fallback` when inactive or
    // absent.
    QString text(const QString& key, const QString& fallback = QString()) const;

private:
    struct Language {
        QString name;
        QHash<QString, QString> texts;
    };
    std::vector<Language> languages_;
    int index_ = 0;
    bool active_ = false;
};

} // namespace ui
