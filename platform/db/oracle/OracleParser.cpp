/*
 * Turns the text of an Oracle statement or anonymous block into a Script by recursive descent.
 * parseOracle sends a text that begins with SET to a raw reader and the rest through the tokenizer
 * to the Parser. The Parser walks one token list with the cursor i_: peek looks ahead, the accept
 * methods consume on a match, and the expect methods throw without one. Query and expression rules
 * call each other, bounded by two depth counters. Expression rules are layered by precedence, from
 * OR down to names and literals.
 */
#include "OracleParser.h"

#include "../Error.h"
#include "OracleLexer.h"
#include "StackHeadroom.h"

#include <QSet>

namespace db::oracle {

using namespace ast;

namespace {

// Words that end an expression or a select item: they can be neither a
// column nor an alias without quotes.
const QSet<QString>& reservedWords()
{
    // Built once, on first use. The words are in upper case because the lexer gives unquoted
    // identifiers that way, so contains() needs no case folding.
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("GROUP"),
        QStringLiteral("HAVING"), QStringLiteral("ORDER"), QStringLiteral("UNION"), QStringLiteral("MINUS"),
        QStringLiteral("INTERSECT"), QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"),
        QStringLiteral("IN"), QStringLiteral("IS"), QStringLiteral("LIKE"), QStringLiteral("BETWEEN"),
        QStringLiteral("CASE"), QStringLiteral("WHEN"), QStringLiteral("THEN"), QStringLiteral("ELSE"),
        QStringLiteral("END"), QStringLiteral("ON"), QStringLiteral("JOIN"), QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"), QStringLiteral("INNER"), QStringLiteral("FULL"), QStringLiteral("CROSS"),
        QStringLiteral("CONNECT"), QStringLiteral("START"), QStringLiteral("FOR"), QStringLiteral("INTO"),
        QStringLiteral("VALUES"), QStringLiteral("SET"), QStringLiteral("AS"), QStringLiteral("BY"),
        QStringLiteral("DISTINCT"), QStringLiteral("NULL"), QStringLiteral("EXISTS"), QStringLiteral("ASC"),
        QStringLiteral("DESC"), QStringLiteral("ESCAPE"), QStringLiteral("WITH"), QStringLiteral("UNIQUE"),
        QStringLiteral("ALL"), QStringLiteral("PRIOR"), QStringLiteral("NULLS"), QStringLiteral("OVER"),
    };
    return words;
}

// The tables a block's hint asks to read whole: FULL(name), the name being
// the table's alias or, without one, the table's own. Oracle ignores a hint
// it cannot read, and so does this: other hints, and FULL with anything but
// one name, leave the block as it is.
std::vector<Name> fullScanHints(const QString& hint)
{
    std::vector<Name> names;
    if (hint.isEmpty())
        return names;
    std::vector<Token> tokens;
    try {
        tokens = tokenize(hint);
    } catch (const Error&) {
        // A hint that cannot be cut into tokens, such as one with an unclosed quote, counts as no
        // hint and does not fail the statement.
        return names;
    }
    const auto isName = [](const Token& t) {
        return t.type == Token::Type::Identifier || t.type == Token::Type::QuotedIdentifier;
    };
    // A match takes four tokens. Testing k + 3 < size avoids size - 3, which would wrap around for
    // a short list. FULL(A) FULL(B) gives nine tokens with End, and the matches fall at k = 0 and
    // k = 4.
    for (std::size_t k = 0; k + 3 < tokens.size(); ++k) {
        if (tokens[k].isWord("FULL") && tokens[k + 1].isSymbol("(") && isName(tokens[k + 2])
            && tokens[k + 3].isSymbol(")"))
            names.push_back(Name{tokens[k + 2].text, tokens[k + 2].type == Token::Type::QuotedIdentifier});
    }
    return names;
}

// Builds the error and leaves throwing it to the caller. The message adds where parsing stopped:
// the end of the command, or the token's text and its position counted from 1, so a token at
// offset 0 is at position 1. String tokens get back the quotes the lexer took off.
Error syntaxError(int code, const QString& text, const Token& at)
{
    const QString where = at.type == Token::Type::End
        ? QStringLiteral(" (no fim do comando)")
        : QStringLiteral(" (próximo a \"%1\", posição %2)").arg(at.type == Token::Type::String
                                                                  ? QLatin1Char('\'') + at.text + QLatin1Char('\'')
                                                                  : at.text)
              .arg(at.begin + 1);
    return Error::oracle(code, text + where);
}

const QString kNotEnded = QStringLiteral("comando SQL não encerrado adequadamente");
const QString kMissingExpression = QStringLiteral("expressão não encontrada");
const QString kMissingParen = QStringLiteral("parêntese direito não encontrado");
const QString kMissingFrom = QStringLiteral("palavra-chave FROM não localizada onde esperada");

// How deep expressions and sub-queries may nest. Parsing, translating and
// freeing the tree recurse once per level, so a hostile statement must stop
// here, and sooner where the thread's stack is nearly used up
// (stackNearlyFull); the ERP's statements nest a few dozen levels at most. A
// sub-query costs a level of its own and one of the expression it stands in,
// so that the nesting of sub-queries reaches its own limit first.
constexpr int kMaxNesting = 400;
// A scalar sub-query costs two levels, one in expression() and one in query(), so 100 of them
// nested use about 200 of the 400 levels.
constexpr int kMaxSubqueryNesting = 100;

// One instance parses one text, and its cursor only moves forward. A rule starts on its first
// token and leaves the cursor just past its last one. Nothing is ever handed back, so a rule that
// must choose between readings has to do it with peek() before consuming.
class Parser {
public:
    // The list must end with an End token, as tokenize() provides: peek() and advance() stop
    // there, and both need at least one token.
    explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    // Reads the steps of a block up to END, or else a single statement. A semicolon is required
    // after a step but optional after END and after a lone statement. Anything that follows is an
    // error, so two SELECTs separated by a semicolon are refused with ORA-00933.
    Script script()
    {
        Script s;
        if (peek().isWord("BEGIN")) {
            advance();
            while (!peek().isWord("END")) {
                // Names the missing END; blockStep() would report an unsupported command instead.
                if (peek().type == Token::Type::End)
                    throw syntaxError(6550, QStringLiteral("símbolo END esperado"), peek());
                // A NULL step does nothing, so it adds no statement, and a block made only of such
                // steps gives an empty script.
                if (peek().isWord("NULL")) {
                    advance();
                } else {
                    s.statements.push_back(blockStep());
                }
                expectSymbol(";", 6550, QStringLiteral("símbolo \";\" esperado"));
            }
            advance();
            acceptSymbol(";");
        } else {
            s.statements.push_back(statement());
            acceptSymbol(";");
        }
        if (peek().type != Token::Type::End)
            throw syntaxError(933, kNotEnded, peek());
        return s;
    }

private:
    // The nesting depth of the rule being parsed: each rule that nests
    // (a sub-query, an expression, an operator over its left operands) goes
    // one level deeper and restores the depth on every way out.
    struct DepthScope {
        int& depth;
        const int saved;
        ~DepthScope() { depth = saved; }
    };
    // Take the scope before calling deeper(); otherwise the raised depth is what gets saved and
    // restored.
    DepthScope depthScope() { return DepthScope{depth_, depth_}; }
    // Enters one more level, and throws ORA-00036 past the limit or when the stack runs short. The
    // caller's DepthScope undoes the increment, even when this throws. In the WHERE of a top-level
    // SELECT, query() and expression() take levels 1 and 2, so a chain of 398 ORs over plain
    // comparisons reaches 400, and the next OR throws.
    void deeper()
    {
        if (++depth_ > kMaxNesting)
            throw syntaxError(36, QStringLiteral("comando SQL aninhado demais (mais de %1 níveis)").arg(kMaxNesting),
                              peek());
        if (stackNearlyFull())
            throw syntaxError(36, tooDeepForTheStack(), peek());
    }

    // Clamped to the last token, so looking past the end yields End, and callers may test peek(2)
    // without knowing how many tokens are left.
    const Token& peek(std::size_t ahead = 0) const
    {
        const std::size_t k = std::min(i_ + ahead, t_.size() - 1);
        return t_[k];
    }
    // Returns the token it steps over, by a reference that stays valid because t_ does not change
    // while parsing. On End the cursor stays put.
    const Token& advance()
    {
        const Token& t = t_[i_];
        if (i_ + 1 < t_.size())
            ++i_;
        return t;
    }
    // The end offset of the token consumed last. Nodes take their end from it, so that blanks and
    // comments after them stay out of their range.
    qsizetype lastEnd() const { return i_ == 0 ? 0 : t_[i_ - 1].end; }

    // A false return leaves the cursor where it was, so callers can try alternatives in turn.
    bool acceptSymbol(const char* s)
    {
        if (!peek().isSymbol(s))
            return false;
        advance();
        return true;
    }
    bool acceptWord(const char* w)
    {
        if (!peek().isWord(w))
            return false;
        advance();
        return true;
    }
    void expectSymbol(const char* s, int code, const QString& text)
    {
        if (!acceptSymbol(s))
            throw syntaxError(code, text, peek());
    }
    void expectWord(const char* w, int code, const QString& text)
    {
        if (!acceptWord(w))
            throw syntaxError(code, text, peek());
    }
    void expectClose() { expectSymbol(")", 907, kMissingParen); }

    // Quoted names skip the reserved-word test, so "ORDER" in quotes can name a table, while a
    // bare ORDER ends the list before it.
    bool isNameToken(const Token& t) const
    {
        return t.type == Token::Type::QuotedIdentifier
            || (t.type == Token::Type::Identifier && !reservedWords().contains(t.text));
    }
    Name name()
    {
        if (!isNameToken(peek()))
            throw syntaxError(904, QStringLiteral("identificador inválido"), peek());
        const Token& t = advance();
        return Name{t.text, t.type == Token::Type::QuotedIdentifier};
    }
    DottedName dottedName()
    {
        DottedName parts{name()};
        // The dot is taken only when a name follows, so A.B.C gives three parts and any other dot
        // is left for the caller.
        while (peek().isSymbol(".") && isNameToken(peek(1))) {
            advance();
            parts.push_back(name());
        }
        return parts;
    }
    // After AS a name is required; without AS, a token that cannot be a name just means no alias.
    // The reserved words matter here: in FROM T WHERE they keep WHERE from becoming the alias of
    // T.
    std::optional<Name> optionalAlias(bool allowAs)
    {
        if (allowAs && acceptWord("AS"))
            return name();
        if (isNameToken(peek()))
            return name();
        return std::nullopt;
    }

    // Collects the parameter names of the tokens [from, i_), upper case, each once.
    std::vector<QString> paramsSince(std::size_t from) const
    {
        std::vector<QString> names;
        for (std::size_t k = from; k < i_; ++k) {
            if (t_[k].type != Token::Type::Parameter)
                continue;
            // :id and :ID count as one parameter here, while the Param nodes keep the spelling of
            // the text, so matching a node to this list has to ignore case.
            const QString n = t_[k].text.toUpper();
            if (std::find(names.begin(), names.end(), n) == names.end())
                names.push_back(n);
        }
        return names;
    }

    // Chooses a rule by the first token and leaves that token for the rule to consume. A leading
    // parenthesis means a query, as in (SELECT ...) UNION SELECT .... The parameters are gathered
    // afterwards from the tokens the rule consumed, so a statement in a block lists only its own.
    Statement statement()
    {
        const std::size_t from = i_;
        Statement s;
        if (peek().isWord("SELECT") || peek().isSymbol("("))
            s.body = query();
        else if (peek().isWord("INSERT"))
            s.body = insert();
        else if (peek().isWord("UPDATE"))
            s.body = update();
        else if (peek().isWord("DELETE"))
            s.body = remove();
        else
            throw syntaxError(900, QStringLiteral("instrução SQL inválida"), peek());
        s.paramNames = paramsSince(from);
        return s;
    }

    // Passes DML steps on to statement(); any other step has to be a procedure call, so a SELECT
    // step fails here, being a reserved word. The semicolon after the step is left to script().
    Statement blockStep()
    {
        if (peek().isWord("INSERT") || peek().isWord("UPDATE") || peek().isWord("DELETE"))
            return statement();
        const std::size_t from = i_;
        if (!isNameToken(peek()))
            throw syntaxError(6550, QStringLiteral("comando PL/SQL não suportado"), peek());
        CallStmt call;
        call.name = dottedName();
        if (acceptSymbol("(")) {
            // P() and a bare P give the same call, with no arguments.
            if (!peek().isSymbol(")")) {
                do {
                    call.args.push_back(expression());
                } while (acceptSymbol(","));
            }
            expectClose();
        }
        Statement s;
        s.body = std::move(call);
        s.paramNames = paramsSince(from);
        return s;
    }

    // ---- queries ----

    Query query()
    {
        const DepthScope scope = depthScope();
        deeper();
        // The statement's own query is not a sub-query.
        const DepthScope queries{queryDepth_, queryDepth_};
        // The outermost query brings queryDepth_ to 1, so 100 nested ones bring it to 101, and one
        // more gives 102 > 101 and throws.
        if (++queryDepth_ > kMaxSubqueryNesting + 1)
            throw syntaxError(36, QStringLiteral("comando SQL aninhado demais (mais de %1 subconsultas aninhadas)")
                                      .arg(kMaxSubqueryNesting),
                              peek());
        Query q;
        q.blocks.push_back(queryTerm());
        // Set operators get no precedence among themselves: blocks and operators are kept as flat
        // lists in source order, with setOps[k] standing between blocks[k] and blocks[k + 1].
        // Three blocks thus come with two operators.
        for (;;) {
            QString op;
            if (acceptWord("UNION"))
                op = acceptWord("ALL") ? QStringLiteral("UNION ALL") : QStringLiteral("UNION");
            else if (acceptWord("MINUS"))
                op = QStringLiteral("MINUS");
            else if (acceptWord("INTERSECT"))
                op = QStringLiteral("INTERSECT");
            else
                break;
            q.setOps.push_back(op);
            q.blocks.push_back(queryTerm());
        }
        // Read after the last block, so the ORDER BY belongs to the whole set operation and not to
        // its last SELECT.
        if (acceptWord("ORDER")) {
            expectWord("BY", 924, QStringLiteral("palavra-chave BY não encontrada"));
            q.orderBy = orderList();
        }
        return q;
    }

    // A SELECT block, or a parenthesised query of one block.
    QueryBlock queryTerm()
    {
        if (peek().isSymbol("(")) {
            // The reference outlives the nested parse and lets the error below point at the
            // opening parenthesis.
            const Token& open = advance();
            Query inner = query();
            expectClose();
            // Only the inner block is passed up, so a nested set operation or ORDER BY would be
            // lost silently; both are refused instead.
            if (inner.blocks.size() != 1 || !inner.orderBy.empty())
                throw syntaxError(907, QStringLiteral("consulta composta entre parênteses não suportada"), open);
            return std::move(inner.blocks.front());
        }
        // Copied before SELECT is consumed, because the hint sits on that token and peek() shows
        // the next one afterwards.
        const QString hint = peek().isWord("SELECT") ? peek().hint : QString();
        expectWord("SELECT", 928, QStringLiteral("palavra-chave SELECT não encontrada"));
        QueryBlock b;
        b.fullScans = fullScanHints(hint);
        // ALL is the default, so it is read and dropped.
        if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
            b.distinct = true;
        else
            acceptWord("ALL");
        do {
            b.items.push_back(selectItem());
        } while (acceptSymbol(","));
        expectWord("FROM", 923, kMissingFrom);
        do {
            b.from.push_back(fromItem());
        } while (acceptSymbol(","));
        // The clauses are tried in this fixed order. One out of place, such as WHERE after GROUP
        // BY, stays unread and makes the caller fail. HAVING is accepted without GROUP BY.
        if (acceptWord("WHERE"))
            b.where = expression();
        if (acceptWord("GROUP")) {
            expectWord("BY", 924, QStringLiteral("palavra-chave BY não encontrada"));
            do {
                b.groupBy.push_back(expression());
            } while (acceptSymbol(","));
        }
        if (acceptWord("HAVING"))
            b.having = expression();
        return b;
    }

    SelectItem selectItem()
    {
        SelectItem item;
        if (acceptSymbol("*")) {
            // A star that is set but empty marks a bare *; a star that is not set means the item
            // is an expression.
            item.star = DottedName{};
            return item;
        }
        // T.* or SCHEMA.T.*
        std::size_t k = 0;
        // Looks ahead without consuming, because T.A begins just like T.*. For S.T.* k ends at 4,
        // on the star; for T.A it ends at 2, on A, and the item is then read as an expression from
        // its first token.
        while (isNameToken(peek(k)) && peek(k + 1).isSymbol("."))
            k += 2;
        if (k > 0 && peek(k).isSymbol("*")) {
            DottedName qualifier;
            // One round takes two tokens, a name and the dot after it; the advance() after the
            // loop takes the star.
            for (std::size_t j = 0; j < k; j += 2) {
                qualifier.push_back(name());
                advance();
            }
            advance();
            item.star = std::move(qualifier);
            return item;
        }
        item.expr = expression();
        item.alias = optionalAlias(true);
        return item;
    }

    FromItem fromItem()
    {
        FromItem f;
        if (acceptSymbol("(")) {
            // The whole Query is kept, so an inline view may have set operators and its own ORDER
            // BY, unlike a parenthesised term in queryTerm().
            f.query = std::make_unique<Query>(query());
            expectClose();
        } else {
            // Tested before dottedName(), so that a bad table name is reported as ORA-00903 and
            // not as the ORA-00904 of name().
            if (!isNameToken(peek()))
                throw syntaxError(903, QStringLiteral("nome de tabela inválido"), peek());
            f.table = dottedName();
        }
        // Oracle takes no AS before a table alias. The word stays unread here, and the caller
        // fails on it.
        f.alias = optionalAlias(false);
        return f;
    }

    TableRef tableRef()
    {
        TableRef r;
        if (!isNameToken(peek()))
            throw syntaxError(903, QStringLiteral("nome de tabela inválido"), peek());
        r.table = dottedName();
        r.alias = optionalAlias(false);
        return r;
    }

    // Serves the ORDER BY of a query and that of a window. ASC is read and dropped, being the
    // default, while a missing NULLS clause stays Default, so the tree can tell it from a written
    // FIRST or LAST.
    std::vector<OrderItem> orderList()
    {
        std::vector<OrderItem> items;
        do {
            OrderItem o;
            o.expr = expression();
            if (acceptWord("DESC"))
                o.descending = true;
            else
                acceptWord("ASC");
            if (acceptWord("NULLS")) {
                if (acceptWord("FIRST"))
                    o.nulls = NullsOrder::First;
                else if (acceptWord("LAST"))
                    o.nulls = NullsOrder::Last;
                else
                    throw syntaxError(933, kNotEnded, peek());
            }
            items.push_back(std::move(o));
        } while (acceptSymbol(","));
        return items;
    }

    // ---- DML ----

    InsertStmt insert()
    {
        advance();
        expectWord("INTO", 925, QStringLiteral("palavra-chave INTO não encontrada"));
        InsertStmt s;
        s.target = tableRef();
        // A parenthesis opens a column list unless SELECT follows it, so INSERT INTO T (SELECT
        // ...) falls through to the query branch below.
        if (peek().isSymbol("(") && !peek(1).isWord("SELECT")) {
            advance();
            do {
                s.columns.push_back(name());
            } while (acceptSymbol(","));
            expectClose();
        }
        if (acceptWord("VALUES")) {
            expectSymbol("(", 906, QStringLiteral("parêntese esquerdo não encontrado"));
            do {
                s.values.push_back(expression());
            } while (acceptSymbol(","));
            expectClose();
        } else if (peek().isWord("SELECT") || peek().isSymbol("(")) {
            s.query = std::make_unique<Query>(query());
        } else {
            throw syntaxError(926, QStringLiteral("palavra-chave VALUES não encontrada"), peek());
        }
        return s;
    }

    UpdateStmt update()
    {
        advance();
        UpdateStmt s;
        s.target = tableRef();
        expectWord("SET", 971, QStringLiteral("palavra-chave SET não encontrada"));
        do {
            Name column = name();
            // Only the column's own name is kept: SET T.A = 1 is stored as an assignment to A.
            if (acceptSymbol(".")) // alias.column
                column = name();
            expectSymbol("=", 927, QStringLiteral("sinal de igual não encontrado"));
            s.assignments.emplace_back(column, expression());
        } while (acceptSymbol(","));
        if (acceptWord("WHERE"))
            s.where = expression();
        return s;
    }

    DeleteStmt remove()
    {
        advance();
        acceptWord("FROM"); // optional in Oracle
        DeleteStmt s;
        s.target = tableRef();
        if (acceptWord("WHERE"))
            s.where = expression();
        return s;
    }

    // ---- expressions ----

    ExprPtr make(Expr::Type type, qsizetype begin)
    {
        // The node's end stays 0 until finish() runs, which has to happen right after the node's
        // last token is consumed.
        auto e = std::make_unique<Expr>();
        e->type = type;
        e->begin = begin;
        return e;
    }
    ExprPtr finish(ExprPtr e)
    {
        e->end = lastEnd();
        return e;
    }
    // Call this once the right operand has been read and nothing after it, since finish() takes
    // the end from the last consumed token. The range begins where the left operand does.
    ExprPtr binary(const QString& op, ExprPtr left, ExprPtr right)
    {
        auto e = make(Expr::Type::Binary, left->begin);
        e->op = op;
        e->args.push_back(std::move(left));
        e->args.push_back(std::move(right));
        return finish(std::move(e));
    }

    // Entry point for a full expression, used wherever one nests: parentheses, arguments, CASE
    // branches. It counts a level itself because the layers below count only when they meet an
    // operator, and parentheses alone would otherwise recurse without limit.
    ExprPtr expression()
    {
        const DepthScope scope = depthScope();
        deeper();
        return disjunction();
    }

    // Chains of a left-associative operator build a tree one level deeper
    // per operator.
    ExprPtr disjunction()
    {
        const DepthScope scope = depthScope();
        ExprPtr left = conjunction();
        // The levels add up until the chain ends: in A OR B OR C the operand C is read two levels
        // down, which matches the depth of the tree (A OR B) OR C.
        while (acceptWord("OR")) {
            deeper();
            left = binary(QStringLiteral("OR"), std::move(left), conjunction());
        }
        return left;
    }

    // The operands of OR are whole AND chains, so A OR B AND C is read as A OR (B AND C).
    ExprPtr conjunction()
    {
        const DepthScope scope = depthScope();
        ExprPtr left = negation();
        while (acceptWord("AND")) {
            deeper();
            left = binary(QStringLiteral("AND"), std::move(left), negation());
        }
        return left;
    }

    // NOT covers a whole comparison, so NOT A = B means NOT (A = B). Repeated NOTs nest to the
    // right, at one level for each.
    ExprPtr negation()
    {
        const DepthScope scope = depthScope();
        if (peek().isWord("NOT")) {
            deeper();
            const qsizetype begin = advance().begin;
            auto e = make(Expr::Type::Unary, begin);
            e->op = QStringLiteral("NOT");
            e->args.push_back(negation());
            return finish(std::move(e));
        }
        return comparison();
    }

    // Reads at most one comparison, as these operators do not chain: in A = B = C the second =
    // stays unread and the caller fails on it. The operands come from additive(), so a condition
    // can be an operand only inside parentheses.
    ExprPtr comparison()
    {
        if (peek().isWord("EXISTS")) {
            const qsizetype begin = advance().begin;
            auto e = make(Expr::Type::Exists, begin);
            expectSymbol("(", 906, QStringLiteral("parêntese esquerdo não encontrado"));
            e->query = std::make_unique<Query>(query());
            expectClose();
            return finish(std::move(e));
        }
        ExprPtr left = additive();
        // The order does not matter, because the lexer has already told < from <= and
        // acceptSymbol() compares whole tokens.
        static const char* const ops[] = {"=", "<>", "!=", "^=", "~=", "<", ">", "<=", ">="};
        for (const char* op : ops) {
            if (acceptSymbol(op)) {
                // The variants !=, ^= and ~= are stored as <>, so whoever walks the tree has one
                // spelling to handle.
                const bool notEqual = QLatin1String(op) == QLatin1String("!=") || QLatin1String(op) == QLatin1String("^=")
                    || QLatin1String(op) == QLatin1String("~=");
                return binary(notEqual ? QStringLiteral("<>") : QString::fromLatin1(op), std::move(left), additive());
            }
        }
        if (acceptWord("IS")) {
            auto e = make(Expr::Type::IsNull, left->begin);
            e->negated = acceptWord("NOT");
            expectWord("NULL", 908, QStringLiteral("palavra-chave NULL não encontrada"));
            e->args.push_back(std::move(left));
            return finish(std::move(e));
        }
        // NOT is consumed only when the word after it fits. Any other NOT stays unread, for the
        // caller to refuse.
        const bool negated = peek().isWord("NOT")
            && (peek(1).isWord("BETWEEN") || peek(1).isWord("IN") || peek(1).isWord("LIKE"));
        if (negated)
            advance();
        if (acceptWord("BETWEEN")) {
            auto e = make(Expr::Type::Between, left->begin);
            e->negated = negated;
            e->args.push_back(std::move(left));
            // additive() stops at AND, which keeps the bounds apart. In X BETWEEN 1 AND 2 AND Y =
            // 3 the first AND separates the bounds and the second is left to conjunction().
            e->args.push_back(additive());
            expectWord("AND", 905, QStringLiteral("palavra-chave AND não encontrada"));
            e->args.push_back(additive());
            return finish(std::move(e));
        }
        if (acceptWord("IN")) {
            expectSymbol("(", 906, QStringLiteral("parêntese esquerdo não encontrado"));
            ExprPtr e;
            // Only a SELECT right after the parenthesis makes an InQuery; IN ((SELECT ...))
            // becomes an InList with one Subquery item.
            if (peek().isWord("SELECT")) {
                // left->begin has to be read before left is moved into the arguments.
                e = make(Expr::Type::InQuery, left->begin);
                e->args.push_back(std::move(left));
                e->query = std::make_unique<Query>(query());
            } else {
                e = make(Expr::Type::InList, left->begin);
                e->args.push_back(std::move(left));
                do {
                    e->args.push_back(additive());
                } while (acceptSymbol(","));
            }
            expectClose();
            e->negated = negated;
            return finish(std::move(e));
        }
        if (acceptWord("LIKE")) {
            auto e = make(Expr::Type::Like, left->begin);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(additive());
            if (acceptWord("ESCAPE"))
                e->args.push_back(additive());
            return finish(std::move(e));
        }
        return left;
    }

    // The operators +, - and || share one level and group from the left. A run of || is gathered
    // in a single node: A || B || C is one Concat with three arguments, and A + B || C is a Concat
    // of the sum and C.
    ExprPtr additive()
    {
        const DepthScope scope = depthScope();
        ExprPtr left = multiplicative();
        for (;;) {
            if (acceptSymbol("||")) {
                // A left side that is already a Concat, even one from parentheses, is extended in
                // place, which gives the same text because concatenation is associative. The tree
                // grows wider and not deeper, so deeper() is not called and a long chain does not
                // use up the nesting limit.
                if (left->type != Expr::Type::Concat) {
                    auto chain = make(Expr::Type::Concat, left->begin);
                    chain->args.push_back(std::move(left));
                    left = std::move(chain);
                }
                left->args.push_back(multiplicative());
                // The chain was not passed through finish(), so its end is moved here after each
                // operand.
                left->end = lastEnd();
            } else if (peek().isSymbol("+") || peek().isSymbol("-")) {
                deeper();
                const QString op = advance().text;
                left = binary(op, std::move(left), multiplicative());
            } else {
                return left;
            }
        }
    }

    // Grouping from the left matters for division: A / B * C is (A / B) * C.
    ExprPtr multiplicative()
    {
        const DepthScope scope = depthScope();
        ExprPtr left = unary();
        while (peek().isSymbol("*") || peek().isSymbol("/")) {
            deeper();
            const QString op = advance().text;
            left = binary(op, std::move(left), unary());
        }
        return left;
    }

    // A sign binds tighter than * and stays a node of its own, so -5 is a Unary over the Number 5
    // and not a negative literal.
    ExprPtr unary()
    {
        const DepthScope scope = depthScope();
        if (peek().isSymbol("-") || peek().isSymbol("+")) {
            deeper();
            const Token& t = advance();
            auto e = make(Expr::Type::Unary, t.begin);
            e->op = t.text;
            e->args.push_back(unary());
            return finish(std::move(e));
        }
        return primary();
    }

    // Reads one operand. t is the current token, not yet consumed, and the cases that break out of
    // the switch consume nothing, so the error at the end points at the token that could not start
    // an operand.
    ExprPtr primary()
    {
        const Token& t = peek();
        switch (t.type) {
        case Token::Type::Number: {
            auto e = make(Expr::Type::Number, t.begin);
            e->text = advance().text;
            return finish(std::move(e));
        }
        case Token::Type::String: {
            // '' is NULL in Oracle.
            auto e = make(t.text.isEmpty() ? Expr::Type::Null : Expr::Type::String, t.begin);
            e->text = advance().text;
            return finish(std::move(e));
        }
        case Token::Type::Parameter: {
            auto e = make(Expr::Type::Param, t.begin);
            e->text = advance().text;
            return finish(std::move(e));
        }
        case Token::Type::Symbol:
            if (t.isSymbol("("))
                return parenthesised();
            break;
        case Token::Type::Identifier:
            if (t.isWord("NULL")) {
                auto e = make(Expr::Type::Null, advance().begin);
                return finish(std::move(e));
            }
            if (t.isWord("CASE"))
                return caseExpression();
            // DATE is not a reserved word: it begins a literal only when a string follows, and is
            // otherwise an ordinary name.
            if (t.isWord("DATE") && peek(1).type == Token::Type::String) {
                auto e = make(Expr::Type::DateLiteral, advance().begin);
                e->text = advance().text;
                return finish(std::move(e));
            }
            // A reserved word cannot start an operand, so SELECT FROM T ends in ORA-00936 at FROM.
            if (!reservedWords().contains(t.text))
                return nameOrCall();
            break;
        case Token::Type::QuotedIdentifier:
            return nameOrCall();
        case Token::Type::End:
            break;
        }
        throw syntaxError(936, kMissingExpression, t);
    }

    ExprPtr parenthesised()
    {
        const qsizetype begin = advance().begin;
        if (peek().isWord("SELECT")) {
            auto e = make(Expr::Type::Subquery, begin);
            e->query = std::make_unique<Query>(query());
            expectClose();
            return finish(std::move(e));
        }
        // Goes through expression() and so costs a level, which bounds a text like (((A)))
        // although it leaves a single node.
        ExprPtr inner = expression();
        expectClose();
        // The parentheses are kept in the source range only: the emitter
        // brackets every operation it writes.
        inner->begin = begin;
        inner->end = lastEnd();
        return inner;
    }

    ExprPtr caseExpression()
    {
        auto e = make(Expr::Type::Case, advance().begin);
        // The operand's slot and the ELSE slot are filled even when absent, so the WHEN/THEN pairs
        // begin at args[1] in both forms. CASE X WHEN 1 THEN 'A' END gives four entries: X, 1, 'A'
        // and null.
        e->args.push_back(peek().isWord("WHEN") ? nullptr : expression());
        // Insists on at least one pair; the loop below would accept none.
        if (!peek().isWord("WHEN"))
            throw syntaxError(905, QStringLiteral("palavra-chave WHEN não encontrada"), peek());
        while (acceptWord("WHEN")) {
            e->args.push_back(expression());
            expectWord("THEN", 905, QStringLiteral("palavra-chave THEN não encontrada"));
            e->args.push_back(expression());
        }
        e->args.push_back(acceptWord("ELSE") ? expression() : nullptr);
        expectWord("END", 905, QStringLiteral("palavra-chave END não encontrada"));
        return finish(std::move(e));
    }

    // Reads a name and tells from what follows whether it is a column, an outer-join column or a
    // call. A name without parentheses becomes a Column even when it is a function such as
    // SYSDATE, so telling those apart is left to whoever walks the tree.
    ExprPtr nameOrCall()
    {
        const qsizetype begin = peek().begin;
        DottedName n = dottedName();
        // Tested before the call branch, because T.A(+) also has a parenthesis after the name.
        // Looking at all three tokens keeps F(+1) a call.
        if (peek().isSymbol("(") && peek(1).isSymbol("+") && peek(2).isSymbol(")")) {
            auto e = make(Expr::Type::Column, begin);
            e->name = std::move(n);
            advance();
            advance();
            advance();
            e->outerJoin = true;
            return finish(std::move(e));
        }
        if (!peek().isSymbol("(")) {
            auto e = make(Expr::Type::Column, begin);
            e->name = std::move(n);
            return finish(std::move(e));
        }
        advance();
        auto e = make(Expr::Type::Call, begin);
        e->name = std::move(n);
        e->hasParens = true;
        // The star is accepted after any name here; SUM(*) is refused by checkAggregateCall().
        if (acceptSymbol("*")) {
            e->starArg = true;
        } else if (!peek().isSymbol(")")) {
            if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
                e->distinct = true;
            else
                acceptWord("ALL");
            do {
                e->args.push_back(expression());
            } while (acceptSymbol(","));
        }
        expectClose();
        // over stays null for a plain call. OVER () gives a WindowSpec with two empty lists, and
        // checkAggregateCall() looks only at whether the pointer is set.
        if (acceptWord("OVER"))
            e->over = window();
        return finish(std::move(e));
    }

    // Both parts are optional but must come in this order. The partition list ends at ORDER, which
    // is reserved. Window frames are not read, so ROWS BETWEEN ... fails at the closing
    // parenthesis.
    std::unique_ptr<WindowSpec> window()
    {
        auto w = std::make_unique<WindowSpec>();
        expectSymbol("(", 906, QStringLiteral("parêntese esquerdo não encontrado"));
        if (acceptWord("PARTITION")) {
            expectWord("BY", 924, QStringLiteral("palavra-chave BY não encontrada"));
            do {
                w->partitionBy.push_back(expression());
            } while (acceptSymbol(","));
        }
        if (acceptWord("ORDER")) {
            expectWord("BY", 924, QStringLiteral("palavra-chave BY não encontrada"));
            w->orderBy = orderList();
        }
        expectClose();
        return w;
    }

    std::vector<Token> t_;
    // depth_ counts the levels of all nesting rules and queryDepth_ those of queries alone; the
    // scopes bring both back to 0 after a statement.
    int depth_ = 0;
    int queryDepth_ = 0;
    // Index of the next unread token; it stays below t_.size().
    std::size_t i_ = 0;
};

// ---- SET ROLE, read from the raw text so that the password never passes
// through the tokenizer or any message. ----

class RawReader {
public:
    explicit RawReader(const QString& s) : s_(s) {}

    void skipBlanks()
    {
        for (;;) {
            while (i_ < s_.size() && s_.at(i_).isSpace())
                ++i_;
            if (s_.mid(i_, 2) == QLatin1String("/*")) {
                const qsizetype close = s_.indexOf(QLatin1String("*/"), i_ + 2);
                i_ = close < 0 ? s_.size() : close + 2;
            } else if (s_.mid(i_, 2) == QLatin1String("--")) {
                while (i_ < s_.size() && s_.at(i_) != QLatin1Char('\n'))
                    ++i_;
            } else {
                return;
            }
        }
    }
    // An unquoted word (upper case) or a quoted name (as written); empty when none.
    Name word()
    {
        skipBlanks();
        if (i_ < s_.size() && s_.at(i_) == QLatin1Char('"')) {
            // Without a closing quote the result is an empty name and the cursor stays on the
            // quote; callers see a missing word.
            const qsizetype close = s_.indexOf(QLatin1Char('"'), i_ + 1);
            if (close < 0)
                return {};
            Name n{s_.mid(i_ + 1, close - i_ - 1), true};
            i_ = close + 1;
            return n;
        }
        const qsizetype begin = i_;
        // At the end of the text or on a symbol this takes no character, and the name comes out
        // empty.
        while (i_ < s_.size() && (s_.at(i_).isLetterOrNumber() || s_.at(i_) == QLatin1Char('_')
                                  || s_.at(i_) == QLatin1Char('$') || s_.at(i_) == QLatin1Char('#')))
            ++i_;
        return Name{s_.mid(begin, i_ - begin).toUpper(), false};
    }
    // Hands over the text unchanged, so the password keeps its case, which word() would lose.
    QString rest() const { return s_.mid(i_); }

private:
    const QString& s_;
    qsizetype i_ = 0;
};

// Looks at the first word only, past blanks and comments, so any text that begins with an unquoted
// SET is claimed here, whatever follows.
bool isSetRole(const QString& sql)
{
    RawReader r(sql);
    const Name first = r.word();
    return !first.quoted && first.text == QLatin1String("SET");
}

// Accepts SET ROLE name IDENTIFIED BY password and nothing shorter: without the password clause it
// throws ORA-00933. The reader only moves forward, so the words must be taken in this order, and
// what is left after BY is the password.
Script parseSetRole(const QString& sql)
{
    const Error malformed = Error::oracle(933, QStringLiteral("comando SET ROLE não encerrado adequadamente"));
    RawReader r(sql);
    r.word(); // SET
    if (r.word().text != QLatin1String("ROLE"))
        throw Error::oracle(900, QStringLiteral("instrução SQL inválida"));
    const Name role = r.word();
    if (role.text.isEmpty())
        throw malformed;
    // At the end of the text word() gives empty names, so both can be read first and checked
    // together.
    const Name identified = r.word();
    const Name by = r.word();
    if (identified.quoted || identified.text != QLatin1String("IDENTIFIED") || by.quoted
        || by.text != QLatin1String("BY"))
        throw malformed;
    // Stripped from the outside in: blanks, one semicolon, blanks again, then a pair of quotes.
    // The text "xyz" ; becomes xyz; looking for the quotes first would miss them, since the
    // semicolon comes last.
    QString password = r.rest().trimmed();
    if (password.endsWith(QLatin1Char(';')))
        password.chop(1);
    password = password.trimmed();
    // The size test keeps a lone quote from serving as both the opening and the closing one.
    if (password.size() >= 2 && password.startsWith(QLatin1Char('"')) && password.endsWith(QLatin1Char('"')))
        password = password.mid(1, password.size() - 2);
    // A space inside is refused even between quotes. The message does not repeat the text.
    if (password.isEmpty() || password.contains(QLatin1Char(' ')))
        throw Error::oracle(988, QStringLiteral("senha ausente ou inválida"));
    Statement s;
    s.body = SetRoleStmt{role.text, password};
    Script script;
    // Moved because a Statement can hold unique_ptr members and so cannot be copied.
    script.statements.push_back(std::move(s));
    return script;
}

} // namespace

ast::Script parseOracle(const QString& sql)
{
    // Any other command that begins with SET also goes this way and gets ORA-00900 from
    // parseSetRole().
    if (isSetRole(sql))
        return parseSetRole(sql);
    // The Script owns its nodes and strings, so it may outlive the Parser and the token list,
    // which are temporaries here.
    return Parser(tokenize(sql)).script();
}

} // namespace db::oracle
