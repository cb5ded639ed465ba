/*
 * Builds Error values from an ORA number and a message in Portuguese. The functions return the
 * error and do not raise it, so a caller has to write the throw itself, as resolveColumn does with
 * ambiguousColumn.
 */
#include "SemanticErrors.h"

#include "SqlText.h"

#include <QStringList>

namespace db::oracle {

Error invalidIdentifier(const QString& quotedName)
{
    // The text goes into the message as it is, so the caller quotes it first, as targetColumn does
    // with quoteIdentifier.
    return Error::oracle(904, quotedName + QStringLiteral(": identificador inválido"));
}

Error invalidIdentifier(const ast::DottedName& name)
{
    // Parts are quoted one by one so that the dots stay outside the quotes: E and FOO give
    // "E"."FOO".
    QStringList parts;
    for (const ast::Name& p : name)
        parts << quoteIdentifier(p.text);
    return invalidIdentifier(parts.join(QLatin1Char('.')));
}

Error ambiguousColumn()
{
    return Error::oracle(918, QStringLiteral("coluna definida de maneira ambígua"));
}

Error tableMissing()
{
    return Error::oracle(942, QStringLiteral("a tabela ou view não existe"));
}

Error wrongArgumentCount()
{
    return Error::oracle(909, QStringLiteral("número inválido de argumentos"));
}

Error notEnoughArguments()
{
    return Error::oracle(938, QStringLiteral("não há argumentos suficientes para a função"));
}

Error missingExpression()
{
    return Error::oracle(936, QStringLiteral("expressão não encontrada"));
}

Error tooManyValues()
{
    return Error::oracle(913, QStringLiteral("valores demais"));
}

Error notEnoughValues()
{
    return Error::oracle(947, QStringLiteral("não há valores suficientes"));
}

Error literalDoesNotMatchFormat()
{
    return Error::oracle(1861, QStringLiteral("literal não corresponde à string de formato"));
}

Error branchColumnCountDiffers()
{
    return Error::oracle(1789, QStringLiteral("bloco de consulta tem número incorreto de colunas de resultado"));
}

Error orderItemNotInSelectList()
{
    return Error::oracle(1785, QStringLiteral("item ORDER BY deve ser o número de uma expressão da lista SELECT"));
}

Error outerJoinNotAllowed()
{
    return Error::oracle(30563, QStringLiteral("operador de junção externa (+) não permitido aqui"));
}

Error outerJoinInOrOrIn()
{
    return Error::oracle(1719, QStringLiteral("operador de junção externa (+) não permitido no operando de OR ou IN"));
}

Error outerJoinToMoreThanOneTable()
{
    return Error::oracle(1468, QStringLiteral("um predicado pode referenciar somente uma tabela unida externamente"));
}

Error tablesOuterJoinedToEachOther()
{
    // Written without the leading zero of ORA-01416, since 01416 would be an octal literal, 782.
    return Error::oracle(1416, QStringLiteral("duas tabelas não podem ser unidas externamente uma à outra"));
}

Error windowMissing()
{
    return Error::oracle(30484, QStringLiteral("especificação de janela ausente para esta função"));
}

Error windowNotAllowed(const QString& function)
{
    // Shares ORA-30484 with windowMissing; only the text tells the two apart.
    return Error::oracle(30484, QStringLiteral("especificação de janela não permitida para %1").arg(function));
}

Error procedureUndeclared(const QString& shown)
{
    // ORA-06550 is the outer number; the PLS code that says what went wrong is carried in the
    // text.
    return Error::oracle(6550, QStringLiteral("PLS-00201: identificador '%1' deve ser declarado").arg(shown));
}

Error procedureArgumentsWrong(const QString& shown)
{
    return Error::oracle(6550,
        QStringLiteral("PLS-00306: número ou tipos de argumentos errados na chamada para '%1'").arg(shown));
}

Error functionArgumentsWrong(const QString& shown)
{
    // Inside an expression the outer number is 6553 and the PLS code has no zero padding: PLS-306
    // here against PLS-00306 for a procedure.
    return Error::oracle(6553,
        QStringLiteral("PLS-306: número ou tipos de argumentos errados na chamada para '%1'").arg(shown));
}

Error notAFunction(const QString& shown)
{
    return Error::oracle(6553, QStringLiteral("PLS-221: '%1' não é uma função ou não está definida").arg(shown));
}

} // namespace db::oracle
