/*
 * Cuts the text of an Oracle statement into tokens in one forward pass. run() alternates between
 * skipping blanks and comments and reading one token, and closes the list with an End token. The
 * readers share the cursor i_: next() picks a reader by the first character, and make() stamps the
 * token with the range from its start to the cursor, so a reader must move past its text before
 * calling make(). Input that fits no token throws an Oracle error.
 */
#include "OracleLexer.h"

#include "../Error.h"

namespace db::oracle {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// ASCII digits only, where QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

class Lexer {
public:
    // Keeps a reference, so the text must outlive the lexer.
    explicit Lexer(const QString& sql) : s_(sql), n_(sql.size()) {}

    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        for (;;) {
            // The pointer into tokens is used up before the next push_back, which may move the
            // elements.
            skipBlanksAndComments(tokens.empty() ? nullptr : &tokens.back());
            if (i_ >= n_)
                break;
            tokens.push_back(next());
        }
        // Even an empty text yields this one token, and the parser's lookahead relies on it.
        tokens.push_back(Token{Token::Type::End, QString(), n_, n_, QString()});
        return tokens;
    }

private:
    // Past the end this gives a null QChar, so lookahead tests simply fail there and need no
    // bounds check.
    QChar at(qsizetype k) const { return k < n_ ? s_.at(k) : QChar(); }

    // Oracle reads a hint only in the first comment after the keyword, and
    // only when it starts with a plus sign.
    void skipBlanksAndComments(Token* previous)
    {
        Token* hinted = previous && previous->isWord("SELECT") ? previous : nullptr;
        while (i_ < n_) {
            const QChar c = s_.at(i_);
            if (c.isSpace()) {
                ++i_;
            } else if (c == QLatin1Char('-') && at(i_ + 1) == QLatin1Char('-')) {
                hinted = nullptr;
                while (i_ < n_ && s_.at(i_) != QLatin1Char('\n'))
                    ++i_;
            } else if (c == QLatin1Char('/') && at(i_ + 1) == QLatin1Char('*')) {
                // Hints and switched-off sections are comments too. An
                // unterminated comment runs to the end, as Oracle reads it.
                const qsizetype close = s_.indexOf(QLatin1String("*/"), i_ + 2);
                if (hinted && close >= 0 && at(i_ + 2) == QLatin1Char('+'))
                    hinted->hint = s_.mid(i_ + 3, close - i_ - 3);
                hinted = nullptr;
                i_ = close < 0 ? n_ : close + 2;
            } else {
                break;
            }
        }
    }

    Token make(Token::Type type, QString text, qsizetype begin) const
    {
        return Token{type, std::move(text), begin, i_, QString()};
    }

    Token next()
    {
        const qsizetype begin = i_;
        const QChar c = s_.at(i_);
        if (isNameStart(c)) {
            while (i_ < n_ && isNameChar(s_.at(i_)))
                ++i_;
            // With upper case fixed here, keyword and reserved-word tests can compare exactly.
            return make(Token::Type::Identifier, s_.mid(begin, i_ - begin).toUpper(), begin);
        }
        // .5 is a number, but the dot in T.A has no digit after it and stays a symbol.
        if (isDigit(c) || (c == QLatin1Char('.') && isDigit(at(i_ + 1))))
            return number(begin);
        if (c == QLatin1Char('\''))
            return quoted(begin, QLatin1Char('\''), Token::Type::String);
        if (c == QLatin1Char('"'))
            return quoted(begin, QLatin1Char('"'), Token::Type::QuotedIdentifier);
        if (c == QLatin1Char(':')) {
            ++i_;
            while (i_ < n_ && isNameChar(s_.at(i_)))
                ++i_;
            // No name character followed the colon. A name may begin with a digit, as in :1.
            if (i_ == begin + 1)
                throw Error::oracle(911, QStringLiteral("caractere inválido"));
            return make(Token::Type::Parameter, s_.mid(begin + 1, i_ - begin - 1), begin);
        }
        return symbol(begin);
    }

    Token number(qsizetype begin)
    {
        while (i_ < n_ && isDigit(s_.at(i_)))
            ++i_;
        // In 1..5 the number stops at 1, because a second dot follows the first.
        if (at(i_) == QLatin1Char('.') && at(i_ + 1) != QLatin1Char('.')) {
            ++i_;
            while (i_ < n_ && isDigit(s_.at(i_)))
                ++i_;
        }
        const QChar e = at(i_);
        if (e == QLatin1Char('e') || e == QLatin1Char('E')) {
            qsizetype k = i_ + 1;
            if (at(k) == QLatin1Char('+') || at(k) == QLatin1Char('-'))
                ++k;
            // The exponent is taken only when a digit follows: 1e5 is one token, while 2END gives
            // the number 2 and the word END.
            if (isDigit(at(k))) {
                i_ = k;
                while (i_ < n_ && isDigit(s_.at(i_)))
                    ++i_;
            }
        }
        return make(Token::Type::Number, s_.mid(begin, i_ - begin), begin);
    }

    // A literal or quoted name; a doubled quote stands for one.
    Token quoted(qsizetype begin, QChar quote, Token::Type type)
    {
        QString text;
        ++i_;
        for (;;) {
            if (i_ >= n_) {
                if (type == Token::Type::String)
                    throw Error::oracle(1756, QStringLiteral("string entre aspas não finalizada adequadamente"));
                throw Error::oracle(1740, QStringLiteral("aspas duplas ausentes no identificador"));
            }
            // i_ is now one past the character, which makes it the 1-based position for the
            // message below.
            const QChar c = s_.at(i_++);
            // SQLite ends a text at NUL, so such a literal could never reach
            // the engine whole.
            if (c.isNull())
                throw Error::oracle(911, QStringLiteral("caractere inválido (caractere nulo entre aspas, posição %1)")
                                             .arg(i_));
            if (c == quote) {
                if (at(i_) == quote) {
                    text.append(quote);
                    ++i_;
                    continue;
                }
                break;
            }
            text.append(c);
        }
        return make(type, text, begin);
    }

    Token symbol(qsizetype begin)
    {
        // Pairs are tried before single characters, or <= would come out as < and =. A lone ! or |
        // is in neither list and throws.
        static const char* const twoChars[] = {"||", "<>", "!=", "^=", "~=", "<=", ">="};
        for (const char* two : twoChars) {
            if (s_.mid(i_, 2) == QLatin1String(two)) {
                i_ += 2;
                return make(Token::Type::Symbol, QString::fromLatin1(two), begin);
            }
        }
        static const QString oneChar = QStringLiteral("(),.;+-*/=<>");
        if (oneChar.contains(s_.at(i_))) {
            ++i_;
            return make(Token::Type::Symbol, s_.mid(begin, 1), begin);
        }
        throw Error::oracle(911, QStringLiteral("caractere inválido"));
    }

    const QString& s_;
    const qsizetype n_;
    qsizetype i_ = 0;
};

} // namespace

std::vector<Token> tokenize(const QString& sql)
{
    return Lexer(sql).run();
}

} // namespace db::oracle
