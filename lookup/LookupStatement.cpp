#include "LookupStatement.h"

#include <stdexcept>

namespace lookup {

namespace {

// Index of the last line holding `marker`, or -1.
qsizetype lastLineWith(const QStringList& lines, const QString& marker)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines.at(i).contains(marker))
            return i;
    }
    return -1;
}

// Every character up to the blank counts as blank at either end, control
// characters included (QString::trimmed leaves most of those in place).
QString trimBlanksAndControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= ' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString quotedIdentifier(const QString& name)
{
    QString doubled = name;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString likePattern(Placement placement, const QString& value)
{
    const QString trimmed = trimBlanksAndControls(value);
    const QString percent = QStringLiteral("%");
    switch (placement) {
    case Placement::AtStart:
        return trimmed + percent;
    case Placement::AtEnd:
        return percent + trimmed;
    case Placement::Anywhere:
        break;
    }
    return percent + trimmed + percent;
}

Predicate predicate(const QString& operador, const QString& valor)
{
    const QString like = QStringLiteral("LIKE");
    if (operador == QLatin1String("Contendo"))
        return {like, likePattern(Placement::Anywhere, valor)};
    if (operador == QLatin1String("Iniciado"))
        return {like, likePattern(Placement::AtStart, valor)};
    if (operador == QLatin1String("Finalizado"))
        return {like, likePattern(Placement::AtEnd, valor)};
    return {operador, trimBlanksAndControls(valor)};
}

QString applyCaseRule(CaseRule rule, const QString& text)
{
    switch (rule) {
    case CaseRule::Upper:
        return text.toUpper();
    case CaseRule::Lower:
        return text.toLower();
    case CaseRule::Identical:
        break;
    }
    return text;
}

QString columnExpression(CaseRule rule, const QString& column)
{
    const QString quoted = quotedIdentifier(column);
    switch (rule) {
    case CaseRule::Upper:
        return QStringLiteral("Upper(") + quoted + QLatin1Char(')');
    case CaseRule::Lower:
        return QStringLiteral("Lower(") + quoted + QLatin1Char(')');
    case CaseRule::Identical:
        break;
    }
    return quoted;
}

QStringList wrappedStatement(const QString& head, const QString& callerSql, const QString& tail)
{
    return {head, callerSql, tail, QLatin1String(kWhereMarker), QLatin1String(kOrderByMarker)};
}

void replaceCondition(QStringList& lines, const QString& condition)
{
    const qsizetype where = lastLineWith(lines, QLatin1String(kWhereMarker));
    const qsizetype orderBy = lastLineWith(lines, QLatin1String(kOrderByMarker));
    if (where < 0 || orderBy < 0)
        throw std::logic_error("the lookup statement has lost its marker lines");
    if (orderBy > where)
        lines.remove(where, orderBy - where);
    lines.insert(where, QLatin1String(kWhereMarker));
    lines.insert(where + 1, condition);
}

void replaceOrdering(QStringList& lines, const QString& fieldName)
{
    const qsizetype orderBy = lastLineWith(lines, QLatin1String(kOrderByMarker));
    if (orderBy >= 0)
        lines.erase(lines.begin() + orderBy, lines.end());
    lines.append(QLatin1String(kOrderByMarker));
    lines.append(QStringLiteral("ORDER BY ") + quotedIdentifier(fieldName));
}

QString reorderedByColumn(const QString& text, const QString& fieldName)
{
    static const QString kWhere = QStringLiteral("where");
    static const QString kOrderBy = QStringLiteral("order by");
    static const QString kAsc = QStringLiteral(" ASC /* ORDER ASC */");
    static const QString kDesc = QStringLiteral(" DESC /* ORDER DESC */");

    const QString lower = text.toLower();
    const qsizetype where = lower.indexOf(kWhere);
    const qsizetype orderBy = lower.indexOf(kOrderBy);
    // The last line break is not part of the filter or the ordering.
    const qsizetype end = text.endsWith(QLatin1Char('\n')) ? text.size() - 1 : text.size();
    const auto slice = [&](qsizetype from, qsizetype to) {
        return from < to ? text.mid(from, to - from) : QString();
    };

    QString head = text;
    QString filter;
    QString ordering;
    if (where >= 0) {
        head = text.left(where);
        filter = slice(where + kWhere.size() + 1, orderBy >= 0 ? orderBy : end);
    } else if (orderBy >= 0) {
        head = text.left(orderBy);
    }
    if (orderBy >= 0)
        ordering = slice(orderBy + kOrderBy.size() + 1, end);

    const QString column = quotedIdentifier(fieldName);
    const QString direction = text.contains(QStringLiteral(" order by ") + column + kAsc) ? kDesc : kAsc;

    QString result = head;
    if (!filter.trimmed().isEmpty())
        result += QStringLiteral(" where ") + filter.trimmed();
    if (ordering != column)
        result += QStringLiteral(" order by ") + column + direction;
    return result;
}

} // namespace lookup
