#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

struct SqlToken
{
    enum Kind {
        Space,      // blanks and line breaks
        Comment,    // "-- ..." to the end of line, or "/* ... */" (tag comments included)
        String,     // '...' with '' for a quote
        QuotedName, // "..." (text holds the quotes)
        Word,       // identifier or keyword: letters, digits, _ $ #
        Number,     // 12, 1.5, .5, 1e3
        Parameter,  // :name or :1; text holds the name without the colon
        Symbol      // any other character; "::" arrives as one ":" symbol
    };
    Kind kind;
    QString text;

    bool isWord(const char *word) const
    {
        return kind == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(char c) const { return kind == Symbol && text.size() == 1 && text[0] == QLatin1Char(c); }
    bool isBlank() const { return kind == Space || kind == Comment; }
};

using SqlTokens = std::vector<SqlToken>;

// Splits statement text into tokens. Parameters follow the rules of the
// original query component: a colon followed by a letter, digit or "_" starts
// a parameter name; "::" stands for one literal colon; colons inside literals,
// quoted names and comments are text. Never fails: an unterminated literal or
// comment runs to the end of the text.
class SqlLexer
{
public:
    static SqlTokens tokenize(const QString &sql);
    // The parameter names in order of appearance, repeated names included.
    static QStringList parameterNames(const QString &sql);
};

} // namespace platform
