/*
 * Quotes names and literals by doubling the delimiter inside them, and derives the name of an
 * unaliased select item.
 */
#include "SqlText.h"

#include <QRegularExpression>

namespace db::oracle {

QString quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString quoteLiteral(const QString& text)
{
    QString q = text;
    // The text it's becomes 'it''s'; a single quote left alone would end the literal early.
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString dottedText(const ast::DottedName& n, const QString& separator)
{
    QStringList parts;
    for (const ast::Name& p : n)
        parts << p.text;
    return parts.join(separator);
}

QString expressionName(const QString& source, const ast::Expr& e)
{
    if (e.type == ast::Expr::Type::Column)
        return e.name.back().text;
    QString text = source.mid(e.begin, e.end - e.begin);
    // Blanks go everywhere, inside string literals too: nvl(a, 'x y') becomes NVL(A,'XY').
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    return text.toUpper();
}

} // namespace db::oracle
