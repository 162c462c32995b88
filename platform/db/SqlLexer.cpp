/*
 * Cuts SQL text into tokens in one pass from left to right. Each turn of the loop looks at the
 * current character and the next, picks one branch and moves i on by at least one character, which
 * is what ends the loop. Branch order matters: comments, quotes and colons are tried before the
 * one-character Symbol fallback. parameterNames runs the same pass and keeps the Parameter texts.
 */
#include "platform/db/SqlLexer.h"

namespace platform {

namespace {

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

} // namespace

SqlTokens SqlLexer::tokenize(const QString &sql)
{
    SqlTokens tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto push = [&](SqlToken::Kind kind, qsizetype from, qsizetype to) {
        tokens.push_back({kind, sql.mid(from, to - from)});
    };
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            push(SqlToken::Space, start, i);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            push(SqlToken::Comment, start, i);
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            push(SqlToken::Comment, start, i);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    // A doubled single quote is text: 'it''s' stays one String token, quotes kept.
                    if (c == QLatin1Char('\'') && i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(c == QLatin1Char('\'') ? SqlToken::String : SqlToken::QuotedName, start, i);
        } else if (c == QLatin1Char(':') && next == QLatin1Char(':')) {
            // The token is shorter than its source. a::b gives Word a, Symbol ":", Word b, so b is
            // not taken for a parameter.
            tokens.push_back({SqlToken::Symbol, QStringLiteral(":")});
            i += 2;
        } else if (c == QLatin1Char(':') &&
                   (isWordChar(next) && next != QLatin1Char('$') && next != QLatin1Char('#'))) {
            ++i;
            while (i < n && isWordChar(sql[i]))
                ++i;
            // start + 1 leaves the colon out of the text.
            push(SqlToken::Parameter, start + 1, i);
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql[i]))
                ++i;
            push(SqlToken::Word, start, i);
        } else if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
            while (i < n && (sql[i].isDigit() || sql[i] == QLatin1Char('.')))
                ++i;
            if (i < n && (sql[i] == QLatin1Char('e') || sql[i] == QLatin1Char('E'))) {
                // j looks ahead so that i moves only when an exponent digit follows: 1e3 is one
                // Number, while 1e is Number 1 and Word e.
                qsizetype j = i + 1;
                if (j < n && (sql[j] == QLatin1Char('+') || sql[j] == QLatin1Char('-')))
                    ++j;
                if (j < n && sql[j].isDigit()) {
                    i = j;
                    while (i < n && sql[i].isDigit())
                        ++i;
                }
            }
            push(SqlToken::Number, start, i);
        } else {
            ++i;
            push(SqlToken::Symbol, start, i);
        }
    }
    return tokens;
}

QStringList SqlLexer::parameterNames(const QString &sql)
{
    QStringList names;
    for (const SqlToken &t : tokenize(sql)) {
        if (t.kind == SqlToken::Parameter)
            names << t.text;
    }
    return names;
}

} // namespace platform
