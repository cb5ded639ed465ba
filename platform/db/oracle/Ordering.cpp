/*
 * Spells out single sort keys for the header's templates and turns a compound query's ORDER BY
 * items into 1-based positions.
 */
#include "Ordering.h"

#include "SemanticErrors.h"

namespace db::oracle {

using namespace ast;

QString orderItem(const OrderItem& o, const QString& exprSql, bool notNull)
{
    const QString direction = o.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    // Returning here also drops a NULLS clause the query wrote itself, as `o.nulls` has not been
    // read yet.
    if (notNull)
        return exprSql + direction;
    NullsOrder nulls = o.nulls;
    if (nulls == NullsOrder::Default)
        nulls = o.descending ? NullsOrder::First : NullsOrder::Last;
    return exprSql + direction + (nulls == NullsOrder::First ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
}

qsizetype compoundOrderPosition(const Expr& e, const std::vector<Column>& columns)
{
    if (e.type == Expr::Type::Number)
        return e.text.toLongLong();
    if (e.type == Expr::Type::Column && e.name.size() == 1) {
        for (std::size_t j = 0; j < columns.size(); ++j) {
            // The first match wins when output names repeat; a match at j = 0 gives position 1.
            if (columns[j].name.compare(e.name.front().text, Qt::CaseInsensitive) == 0)
                return static_cast<qsizetype>(j) + 1;
        }
    }
    throw orderItemNotInSelectList();
}

} // namespace db::oracle
