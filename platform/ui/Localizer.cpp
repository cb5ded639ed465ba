#include "Localizer.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace ui {

void Localizer::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw LocalizerError(QStringLiteral("Não foi possível ler o arquivo de tradução \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString content = utf8.decode(bytes);
    if (utf8.hasError()) // older files are in the Windows code page
        content = QString::fromLatin1(bytes);

    std::vector<Language> parsed;
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        const auto invalid = [&] {
            return LocalizerError(QStringLiteral("Arquivo de tradução \"%1\" inválido na linha %2").arg(path).arg(i + 1));
        };
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 3)
                throw invalid();
            parsed.push_back(Language{line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (parsed.empty() || eq <= 0)
            throw invalid();
        parsed.back().texts.insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    if (parsed.empty())
        throw LocalizerError(QStringLiteral("Arquivo de tradução \"%1\" sem idiomas").arg(path));

    languages_ = std::move(parsed);
    setLanguageIndex(index_);
}

QStringList Localizer::languageNames() const
{
    QStringList names;
    for (const Language& l : languages_)
        names << l.name;
    return names;
}

void Localizer::setLanguageIndex(int index)
{
    const int last = std::max(0, languageCount() - 1);
    index_ = std::clamp(index, 0, last);
}

QString Localizer::text(const QString& key, const QString& fallback) const
{
    if (!active_ || languages_.empty())
        return fallback;
    return languages_.at(index_).texts.value(key, fallback);
}

} // namespace ui
