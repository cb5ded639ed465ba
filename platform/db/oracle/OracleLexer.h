#pragma once

#include <QString>

#include <vector>

namespace db::oracle {

// One token of an Oracle statement. Comments and hints are not tokens; a
// hint travels on the SELECT keyword it follows.
struct Token {
    enum class Type {
        Identifier,        // unquoted: `text` upper case
        QuotedIdentifier,  // "..." : `text` as written, without the quotes
        String,            // '...' : `text` with '' collapsed
        Number,
        Parameter,         // :name : `text` is the name as written
        Symbol,            // ( ) , . ; + - * / || = <> != ^= < > <= >= and the like
        End,
    };

    Type type = Type::End;
    QString text;
    qsizetype begin = 0;   // offsets into the statement text: [begin, end)
    qsizetype end = 0;
    // On the keyword SELECT: the text of the hint comment right after it
    // (`/*+ text */`), null when there is none.
    QString hint;

    bool isSymbol(const char* s) const { return type == Type::Symbol && text == QLatin1String(s); }
    // An unquoted identifier equal to `word` (given upper case).
    bool isWord(const char* word) const { return type == Type::Identifier && text == QLatin1String(word); }
};

// Splits an Oracle statement into tokens, the last one of type End. Throws
// db::Error (ORA-01756, ORA-00911) on an unterminated literal or a character
// that starts no token.
std::vector<Token> tokenize(const QString& sql);

} // namespace db::oracle
