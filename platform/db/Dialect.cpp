/*
 * Turns Oracle-style SQL into statements for SQLite or PostgreSQL, and holds the transaction and
 * date-text helpers shared by the backends. prepare() looks a text up in a cache kept per backend;
 * on a miss, rewrite() tokenizes it, cuts a BEGIN ... END block into its statements and hands each
 * token range to a Renderer. The Renderer walks the tokens, recursing into parentheses and
 * function arguments, and asks the dialect's hooks for backend-specific names and operators. Its
 * output is text cut at each parameter, with the parameters listed in order. The cache is shared
 * by all threads under a mutex.
 */
#include "platform/db/Dialect.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/PostgresDialect.h"
#include "platform/db/SqliteDialect.h"
#include "platform/db/StatementCache.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <mutex>

namespace platform {

// SQLite binds every value apart from the text already.
int Dialect::executeBound(QSqlDatabase &db, const SqlStatement &statement, const QVariantList &values) const
{
    // Goes through execute() and passes on the affected-row count alone; anything else in the
    // result is dropped.
    StatementResult result;
    execute(db, statement, values, result);
    return result.rowsAffected;
}

// The cached statements are keyed by the driver's native connection pointer. A later connection
// may get the same address, so the entries have to go when this one is given up.
void Dialect::releaseConnection(QSqlDatabase &db)
{
    if (const QSqlDriver *driver = db.driver()) {
        const QVariant handle = driver->handle();
        // The variant's type depends on the driver (sqlite3 * or PGconn *), so the pointer is read
        // from the raw storage. The size check makes sure that what is stored there has the width
        // of a pointer.
        if (handle.isValid() && handle.metaType().sizeOf() == sizeof(void *))
            StatementCache::forget(*static_cast<void *const *>(handle.constData()));
    }
}

namespace {

// Only a dotted name that starts with one of these words, in any case, is treated as
// schema.object. Another prefix, such as a table alias in "t.name", is copied as written.
const char *const hostSchemas[] = {"zarvo", "zarvo_pcp", "zarvo_ven", "zarvo_fis", "zarvo_mat", "zarvo_pec"};

// Renders a token range into a SqlStatement through the dialect's hooks.
class Renderer
{
public:
    Renderer(const Dialect &dialect, const SqlTokens &tokens) : d(dialect), t(tokens) {}

    // Holds one chunk more than parameters: text goes to the last chunk, and each parameter closes
    // it and starts a new one. "a = :x AND b = :y" gives the chunks "a = ", " AND b = " and "",
    // with two parameters between them.
    SqlStatement out;

    // Renders the half-open range [begin, end) onto the end of out. Nested calls write to the same
    // statement, so they must run in the order in which the text is to appear. renderOne() always
    // returns an index beyond the one it got, which ends the loop.
    void render(size_t begin, size_t end)
    {
        size_t i = begin;
        while (i < end)
            i = renderOne(i, end);
    }

private:
    const Dialect &d;
    const SqlTokens &t;

    void text(const QString &s) { out.chunks.last() += s; }

    // Gives the index of the first non-blank token from i on. Without one the result is not below
    // end, so callers compare it with end before they index.
    size_t nextSolid(size_t i, size_t end) const
    {
        while (i < end && t[i].isBlank())
            ++i;
        return i;
    }
    // The callers here pass 0 as begin, not the start of the range being rendered, so that a
    // nested range still sees the FROM or the dot just before it.
    size_t prevSolid(size_t i, size_t begin) const
    {
        // index of the solid token before i, or SIZE_MAX
        while (i > begin) {
            --i;
            if (!t[i].isBlank())
                return i;
        }
        return SIZE_MAX;
    }
    bool followedBy(size_t i, size_t end, char symbol) const
    {
        const size_t j = nextSolid(i, end);
        return j < end && t[j].isSymbol(symbol);
    }
    // open must be the index of a "(". The search stays within the range, so a parenthesis that
    // closes only after end counts as unbalanced and throws.
    size_t matchingParen(size_t open, size_t end) const
    {
        int depth = 0;
        for (size_t i = open; i < end; ++i) {
            if (t[i].isSymbol('('))
                ++depth;
            else if (t[i].isSymbol(')') && --depth == 0)
                return i;
        }
        throw DatabaseError(QStringLiteral("Unbalanced parentheses in statement"));
    }

    // After an operand ending before i: "+ n" or "- n" with n a number or a
    // parameter, or "+ f(...)" with f a function call (a date plus a date
    // is no Oracle expression, so after "+" the call is a number of days;
    // after "-" it could be a date, which gives a difference). Returns the
    // index after n, or 0 when there is none; *operandEnd is that index.
    size_t dateOffset(size_t i, size_t end, QString *sign, size_t *operand, size_t *operandEnd) const
    {
        const size_t op = nextSolid(i, end);
        if (op >= end || !(t[op].isSymbol('+') || t[op].isSymbol('-')))
            return 0;
        const size_t n = nextSolid(op + 1, end);
        if (n >= end)
            return 0;
        size_t nEnd = 0;
        if (t[n].kind == SqlToken::Number || t[n].kind == SqlToken::Parameter)
            nEnd = n + 1;
        else if (t[op].isSymbol('+') && t[n].kind == SqlToken::Word && !isHostSchema(t[n].text) &&
                 followedBy(n + 1, end, '('))
            nEnd = matchingParen(nextSolid(n + 1, end), end) + 1;
        else
            return 0;
        // Here n is just the first factor of a product: wrapping the 1 of "SYSDATE + 1/24" would
        // leave "/24" to apply to the resulting date. Such an expression is left as written.
        const size_t after = nextSolid(nEnd, end);
        if (after < end && (t[after].isSymbol('*') || t[after].isSymbol('/')))
            return 0;
        *sign = t[op].text;
        *operand = n;
        *operandEnd = nEnd;
        return nEnd;
    }

    // Wraps an already rendered date operand in ora_date_add when it is
    // followed by "+ n" / "- n". Returns the next index to render.
    size_t dateArithmetic(const std::function<void()> &operand, size_t next, size_t end)
    {
        // "SYSDATE - 1" becomes "ora_date_add(ora_sysdate(), -(1))". The operand comes as a
        // callback because the opening text has to be written before it, and whether that text is
        // needed is known only after looking past the operand.
        QString sign;
        size_t n = 0;
        size_t nEnd = 0;
        const size_t after = d.rewritesDateArithmetic() ? dateOffset(next, end, &sign, &n, &nEnd) : 0;
        if (!after) {
            operand();
            return next;
        }
        text(QStringLiteral("ora_date_add("));
        operand();
        text(sign == QLatin1String("-") ? QStringLiteral(", -(") : QStringLiteral(", ("));
        // Rendered rather than copied, so that a parameter used as the offset is recorded and a
        // function call gets its own rewriting.
        render(n, nEnd);
        text(QStringLiteral("))"));
        return after;
    }

    // Turns DECODE(e, s1, r1, ..., default) into a CASE with one WHEN per search and result pair,
    // and returns the index after the closing parenthesis. The caller has already checked that "("
    // follows the word.
    size_t renderDecode(size_t word, size_t end)
    {
        const size_t open = nextSolid(word + 1, end);
        const size_t close = matchingParen(open, end);
        std::vector<std::pair<size_t, size_t>> args;
        // Only commas outside nested parentheses separate arguments: "DECODE(a, f(1, 2), 'x')" has
        // three, not four.
        int depth = 0;
        size_t from = open + 1;
        for (size_t i = open + 1; i < close; ++i) {
            if (t[i].isSymbol('('))
                ++depth;
            else if (t[i].isSymbol(')'))
                --depth;
            else if (depth == 0 && t[i].isSymbol(',')) {
                args.emplace_back(from, i);
                from = i + 1;
            }
        }
        args.emplace_back(from, close);
        if (args.size() < 3)
            throw DatabaseError(QStringLiteral("DECODE needs at least three arguments"));
        // The parentheses keep an argument such as "a + b" together beside the comparison
        // operator. Argument 0 is rendered again for each WHEN, so a parameter in it is listed
        // once per pair and needs a value at each place.
        const auto arg = [&](size_t k) {
            text(QStringLiteral("("));
            render(args[k].first, args[k].second);
            text(QStringLiteral(")"));
        };
        text(QStringLiteral("CASE"));
        size_t k = 1;
        // With four arguments, k = 1 takes the pair (1, 2) and the loop stops at k = 3, which is
        // the default. With five, the pairs are (1, 2) and (3, 4), k ends at 5 and no ELSE is
        // written.
        for (; k + 1 < args.size(); k += 2) {
            text(QStringLiteral(" WHEN "));
            arg(0);
            // Oracle's DECODE treats two NULLs as equal, which a plain "=" would not do.
            text(QLatin1Char(' ') + d.nullSafeEquals() + QLatin1Char(' '));
            arg(k);
            text(QStringLiteral(" THEN "));
            arg(k + 1);
        }
        if (k < args.size()) {
            text(QStringLiteral(" ELSE "));
            arg(k);
        }
        text(QStringLiteral(" END"));
        return close + 1;
    }

    // Handles a name that starts with a host schema: a sequence's nextval, a package routine, or
    // otherwise a schema object with an optional column or member. i + 1 and i + 2 must be the dot
    // and a word, as the caller has checked.
    size_t renderSchemaName(size_t i, size_t end)
    {
        // schema . a [ . b ]
        const QString schema = t[i].text.toLower();
        const QString a = t[i + 2].text;
        size_t next = i + 3;
        QString b;
        if (next + 1 < end && t[next].isSymbol('.') && t[next + 1].kind == SqlToken::Word) {
            b = t[next + 1].text;
            next += 2;
        }
        // Taking a sequence value changes the database even inside a SELECT, hence the write lock
        // flag.
        if (!b.isEmpty() && b.compare(QLatin1String("nextval"), Qt::CaseInsensitive) == 0) {
            text(d.nextValue(schema + QLatin1Char('.') + a.toLower()));
            out.needsWriteLock = true;
            return next;
        }
        if (!b.isEmpty() && a.startsWith(QLatin1String("pkg_"), Qt::CaseInsensitive)) {
            text(d.packageRoutine(schema, a.toLower(), b.toLower()));
            // Oracle lets a routine without arguments be called without parentheses; here the
            // empty pair is added. When "(" follows, the arguments are left for the main loop to
            // render.
            if (!followedBy(next, end, '('))
                text(QStringLiteral("()"));
            out.needsWriteLock = true;
            return next;
        }
        text(d.schemaObject(schema, a));
        if (!b.isEmpty())
            text(QLatin1Char('.') + b);
        return next;
    }

    // A subquery in FROM or JOIN without an alias gets one where the backend
    // insists on it (Oracle does not).
    size_t renderParenthesis(size_t open, size_t end)
    {
        const size_t close = matchingParen(open, end);
        // The alias applies to a "(" that directly follows FROM or JOIN and starts with SELECT.
        // Other parentheses are only rendered through.
        const size_t prev = prevSolid(open, 0);
        const size_t first = nextSolid(open + 1, close);
        const bool subquery = prev != SIZE_MAX && (t[prev].isWord("from") || t[prev].isWord("join")) && first < close &&
                              t[first].isWord("select");
        text(QStringLiteral("("));
        render(open + 1, close);
        text(QStringLiteral(")"));
        if (subquery && d.needsSubqueryAlias()) {
            const size_t after = nextSolid(close + 1, end);
            static const char *const follows[] = {"where",   "union",     "order",   "group", "having", "minus",
                                                  "except",  "intersect", "connect", "start", "fetch",  "on",
                                                  "left",    "right",     "inner",   "join",  "cross",  "full",
                                                  "natural", "for",       "offset",  "limit"};
            // A word after ")" counts as the alias unless it is one of those that can continue the
            // query. In "FROM (SELECT ...) v" the v is kept, while "FROM (SELECT ...) WHERE" gets
            // a generated name.
            bool named = after < end && t[after].kind == SqlToken::Word;
            for (const char *word : follows)
                named = named && !t[after].isWord(word);
            // The content was rendered before this point, so inner subqueries take the lower
            // numbers: with one nested in another, the inner gets 1 and the outer 2. That keeps
            // the names distinct within a statement.
            if (!named && !(after < end && t[after].kind == SqlToken::QuotedName))
                text(QStringLiteral(" qv_subconsulta%1").arg(++m_subqueries));
        }
        return close + 1;
    }

    // Counts the generated aliases of this Renderer; each statement of a block has its own
    // Renderer and starts again at 1.
    int m_subqueries = 0;

    // Renders the construct that starts at token i and returns the index after it. The tests for
    // special words run from the more specific to the more general, and a word that matches none
    // is copied unchanged.
    size_t renderOne(size_t i, size_t end)
    {
        const SqlToken &tok = t[i];
        switch (tok.kind) {
        case SqlToken::Parameter:
            out.parameters << tok.text;
            out.chunks << QString();
            return i + 1;
        case SqlToken::QuotedName:
            text(d.quotedName(tok.text));
            return i + 1;
        case SqlToken::Word:
            break;
        case SqlToken::Symbol:
            if (tok.isSymbol('('))
                return renderParenthesis(i, end);
            text(tok.text);
            return i + 1;
        default:
            text(tok.text);
            return i + 1;
        }

        // A word after a dot is a member name, not a keyword or function: "t.user" must stay a
        // column and not become a call of ora_user().
        const size_t prev = prevSolid(i, 0);
        const bool afterDot = prev != SIZE_MAX && t[prev].isSymbol('.');
        if (afterDot) {
            text(tok.text);
            return i + 1;
        }
        const bool call = followedBy(i + 1, end, '(');
        // Unlike the test for a call, this one allows no blanks around the dot.
        const bool dotted = i + 2 < end && t[i + 1].isSymbol('.') && t[i + 2].kind == SqlToken::Word;

        if (dotted && isHostSchema(tok.text))
            return renderSchemaName(i, end);
        if (dotted && t[i + 2].isWord("nextval")) {
            text(d.nextValue(tok.text.toLower()));
            out.needsWriteLock = true;
            return i + 3;
        }
        // Only the name is replaced; the main loop then renders the arguments as an ordinary
        // parenthesis.
        if (call && tok.isWord("nvl")) {
            text(QStringLiteral("COALESCE"));
            return i + 1;
        }
        if (call && tok.isWord("decode"))
            return renderDecode(i, end);
        if (call && tok.isWord("trunc")) {
            // The call is one operand up to its closing parenthesis, so the offset is looked for
            // after that. "TRUNC(SYSDATE) + 1" becomes "ora_date_add(TRUNC(ora_sysdate()), (1))".
            const size_t close = matchingParen(nextSolid(i + 1, end), end);
            return dateArithmetic(
                [&] {
                    text(tok.text);
                    render(i + 1, close + 1);
                },
                close + 1, end);
        }
        if (!call && !dotted && tok.isWord("sysdate"))
            return dateArithmetic([&] { text(QStringLiteral("ora_sysdate()")); }, i + 1, end);
        if (!call && !dotted && tok.isWord("user")) {
            text(QStringLiteral("ora_user()"));
            return i + 1;
        }
        if (tok.isWord("fetch") && d.backend() == Dialect::Backend::Sqlite) {
            // FETCH FIRST n ROW[S] ONLY -> LIMIT n
            const size_t first = nextSolid(i + 1, end);
            const size_t n = nextSolid(first + 1, end);
            const size_t rows = nextSolid(n + 1, end);
            const size_t only = nextSolid(rows + 1, end);
            // Each index lies beyond the one before it, so only < end proves that all four tokens
            // exist. When the wording differs, FETCH falls through and is copied.
            if (only < end && (t[first].isWord("first") || t[first].isWord("next")) &&
                (t[rows].isWord("rows") || t[rows].isWord("row")) && t[only].isWord("only")) {
                text(QStringLiteral("LIMIT "));
                // Rendering the count keeps a parameter working: "FETCH FIRST :n ROWS ONLY"
                // becomes LIMIT with the same parameter.
                render(n, n + 1);
                return only + 1;
            }
        }
        if (tok.isWord("for") && d.backend() == Dialect::Backend::Sqlite) {
            // FOR UPDATE [NOWAIT]: SQLite has no row locks; its write
            // transactions (BEGIN IMMEDIATE) already hold the whole database.
            const size_t update = nextSolid(i + 1, end);
            if (update < end && t[update].isWord("update")) {
                const size_t nowait = nextSolid(update + 1, end);
                return nowait < end && t[nowait].isWord("nowait") ? nowait + 1 : update + 1;
            }
        }
        // Oracle's MINUS is the standard EXCEPT.
        if (tok.isWord("minus")) {
            text(QStringLiteral("EXCEPT"));
            return i + 1;
        }
        if (tok.isWord("delete")) {
            text(tok.text);
            // Oracle accepts "DELETE t WHERE ..."; the missing FROM is supplied here.
            const size_t target = nextSolid(i + 1, end);
            if (target < end && (t[target].kind == SqlToken::Word || t[target].kind == SqlToken::QuotedName) &&
                !t[target].isWord("from") && !t[target].isWord("on")) // not a trigger's "AFTER DELETE ON"
                text(QStringLiteral(" FROM"));
            return i + 1;
        }
        text(tok.text);
        return i + 1;
    }
};

// Gives the first solid token in upper case, or an empty string when the range is blank or starts
// with something other than a word.
QString firstWord(const SqlTokens &t, size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i) {
        if (!t[i].isBlank())
            return t[i].kind == SqlToken::Word ? t[i].text.toUpper() : QString();
    }
    return {};
}

bool isEmptyRange(const SqlTokens &t, size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i) {
        if (!t[i].isBlank())
            return false;
    }
    return true;
}

// "schema.pkg_x.variable := value" in a block: the assignment of a package
// variable. Returns the index of the first token of the value, or 0.
size_t packageAssignment(const SqlTokens &t, size_t begin, size_t end, QStringList &names)
{
    // Seven solid tokens make up the left side and the operator, as in "zarvo . pkg_x . level :
    // =". The lexer delivers ":" and "=" as two symbols, so they are tested apart. The names are
    // returned in lower case.
    std::vector<size_t> solid;
    for (size_t i = begin; i < end && solid.size() < 7; ++i) {
        if (!t[i].isBlank())
            solid.push_back(i);
    }
    if (solid.size() < 7)
        return 0;
    const auto &w = [&](int k) -> const SqlToken & { return t[solid[size_t(k)]]; };
    if (w(0).kind != SqlToken::Word || !isHostSchema(w(0).text) || !w(1).isSymbol('.') || w(2).kind != SqlToken::Word ||
        !w(2).text.startsWith(QLatin1String("pkg_"), Qt::CaseInsensitive) || !w(3).isSymbol('.') ||
        w(4).kind != SqlToken::Word || !w(5).isSymbol(':') || !w(6).isSymbol('='))
        return 0;
    names = {w(0).text.toLower(), w(2).text.toLower(), w(4).text.toLower()};
    return solid[6] + 1;
}

// Adds NULLS LAST / NULLS FIRST to every ORDER BY item that does not say,
// following the ascending / descending direction of the item.
SqlTokens withOracleNullOrdering(const SqlTokens &in)
{
    // Oracle sorts NULLs as greater than any value. "ORDER BY a, b DESC" therefore becomes "ORDER
    // BY a NULLS LAST, b DESC NULLS FIRST".
    SqlTokens t = in;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (!t[i].isWord("order"))
            continue;
        size_t by = i + 1;
        while (by < t.size() && t[by].isBlank())
            ++by;
        if (by >= t.size() || !t[by].isWord("by"))
            continue;
        // Commas inside parentheses belong to a function call and end no item. A ")" at depth 0
        // closes the subquery or window that contains this ORDER BY, so the list ends there.
        int depth = 0;
        size_t lastSolid = by;
        std::vector<size_t> itemEnds; // index of the last solid token of each item
        size_t j = by + 1;
        for (; j < t.size(); ++j) {
            const SqlToken &tok = t[j];
            if (tok.isBlank())
                continue;
            if (tok.isSymbol('(')) {
                ++depth;
            } else if (tok.isSymbol(')')) {
                if (depth == 0)
                    break;
                --depth;
            } else if (depth == 0 &&
                       (tok.isWord("fetch") || tok.isWord("offset") || tok.isWord("limit") || tok.isWord("for"))) {
                break;
            } else if (depth == 0 && (tok.isSymbol(',') || tok.isSymbol(';'))) {
                itemEnds.push_back(lastSolid);
                if (tok.isSymbol(';'))
                    break;
                continue;
            }
            lastSolid = j;
        }
        if (lastSolid != by)
            itemEnds.push_back(lastSolid);
        // Works from the last item to the first, because each insertion shifts the tokens behind
        // it and would make later indexes wrong.
        for (auto it = itemEnds.rbegin(); it != itemEnds.rend(); ++it) {
            const size_t end = *it;
            size_t before = end;
            while (before > 0 && t[before - 1].isBlank())
                --before;
            // The item already says NULLS FIRST or NULLS LAST and is left alone.
            if ((t[end].isWord("first") || t[end].isWord("last")) && before > 0 && t[before - 1].isWord("nulls"))
                continue;
            const bool descending = t[end].isWord("desc");
            t.insert(t.begin() + std::ptrdiff_t(end + 1),
                     {{SqlToken::Space, QStringLiteral(" ")},
                      {SqlToken::Word, descending ? QStringLiteral("NULLS FIRST") : QStringLiteral("NULLS LAST")}});
        }
        // Continues right after BY rather than after the list, so that an ORDER BY nested inside
        // an item is handled too.
        i = by;
    }
    return t;
}

} // namespace

bool isHostSchema(const QString &word)
{
    for (const char *schema : hostSchemas) {
        if (word.compare(QLatin1String(schema), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Both dialects are built once, on the first call, and stay until the program ends, so callers may
// keep the reference. Being shared between threads, they are handed out const.
const Dialect &Dialect::of(Backend backend)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    if (backend == Backend::Sqlite)
        return sqlite;
    return postgres;
}

// This version makes no use of the deadline. On failure the driver's text is thrown unchanged, and
// errorKind() decides whether the caller sees a statement error or an unavailable database.
void Dialect::beginTransaction(QSqlDatabase &db, std::optional<Deadline>) const
{
    QSqlQuery q(db);
    if (!q.exec(beginTransactionSql()))
        throw DatabaseError(q.lastError().text(), errorKind(db, q.lastError()));
}

// sql is the text that ends the transaction; failures are reported the same way as in
// beginTransaction().
void Dialect::endTransaction(QSqlDatabase &db, const QString &sql) const
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DatabaseError(q.lastError().text(), errorKind(db, q.lastError()));
}

// Milliseconds are written only when they are not zero, so a whole second always has the
// 19-character form. An invalid value gives an empty string.
QString Dialect::canonicalDateTime(const QDateTime &value)
{
    const QTime time = value.time();
    return value.toString(time.msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                      : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime Dialect::fromCanonicalDateTime(QStringView s)
{
    // Accepts a date alone (10 characters), a date with seconds (19), or that with one to three
    // decimals (21 to 23). Other lengths, including 20 with a bare trailing dot, give an invalid
    // QDateTime. The check also keeps the fixed positions read below inside the text.
    const qsizetype n = s.size();
    if (n != 10 && n != 19 && !(n >= 21 && n <= 23))
        return {};
    // Accepts the digits 0 to 9 only, so signs and blanks inside a field are refused. *out is set
    // only on success.
    const auto digits = [&](qsizetype from, qsizetype count, int *out) {
        int v = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c - u'0');
        }
        *out = v;
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0, ms = 0;
    if (!digits(0, 4, &y) || s[4] != u'-' || !digits(5, 2, &mo) || s[7] != u'-' || !digits(8, 2, &d))
        return {};
    if (n > 10) {
        if (s[10] != u' ' || !digits(11, 2, &h) || s[13] != u':' || !digits(14, 2, &mi) || s[16] != u':' ||
            !digits(17, 2, &se))
            return {};
        if (n > 19) {
            if (s[19] != u'.' || !digits(20, n - 20, &ms))
                return {};
            // For ".5", n is 21 and ms is 5; the loop runs for k = 1 and 2 and makes it 500. Three
            // decimals need no scaling.
            for (qsizetype k = n - 20; k < 3; ++k)
                ms *= 10; // ".5" is half a second
        }
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, se, ms);
    // Refuses values that have the right form but do not exist, such as February 30 or hour 25. A
    // date alone gets midnight.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

PreparedSql Dialect::prepare(const QString &sql) const
{
    // The application runs the same few hundred texts all day, most from
    // Query objects made for one use: each text is rewritten once per
    // backend. Texts built with varying content are bounded by a reset.
    struct Rewritten
    {
        std::mutex mutex;
        // One table per backend, since the same source text is rewritten differently for each.
        QHash<QString, PreparedSql> byText[2];
    };
    static Rewritten cache;
    const int b = backend() == Backend::Sqlite ? 0 : 1;
    {
        std::lock_guard lock(cache.mutex);
        const auto it = cache.byText[b].constFind(sql);
        if (it != cache.byText[b].constEnd())
            return it.value();
    }
    // Runs without the lock, so a long rewrite does not hold up other threads. Two threads may
    // rewrite the same text at once; the later insert then just replaces the earlier entry. When
    // rewrite() throws, nothing is cached and the next call tries again.
    PreparedSql result = rewrite(sql);
    std::lock_guard lock(cache.mutex);
    // The whole table is emptied once it holds 4096 texts; results already handed out are copies
    // and stay valid.
    if (cache.byText[b].size() >= 4096)
        cache.byText[b].clear();
    cache.byText[b].insert(sql, result);
    return result;
}

PreparedSql Dialect::rewrite(const QString &sql) const
{
    const SqlTokens t =
        spellsOutNullOrdering() ? withOracleNullOrdering(SqlLexer::tokenize(sql)) : SqlLexer::tokenize(sql);
    PreparedSql result;
    // Collects the quoted names of the whole text without their quotes: "Total" in double quotes
    // is listed as Total.
    for (const SqlToken &tok : t) {
        if (tok.kind == SqlToken::QuotedName)
            result.quotedNames << tok.text.mid(1, tok.text.size() - 2);
    }

    // Drops blanks at both ends and semicolons at the end, so that in "BEGIN ...; END;" the last
    // token is END, as the block test below expects.
    size_t begin = 0;
    size_t end = t.size();
    while (begin < end && t[begin].isBlank())
        ++begin;
    while (end > begin && (t[end - 1].isBlank() || t[end - 1].isSymbol(';')))
        --end;

    if (begin < end && t[begin].isWord("declare"))
        throw DatabaseError(QStringLiteral("Blocks with declarations are not supported: ") + sql);

    if (begin < end && t[begin].isWord("begin")) {
        // BEGIN stmt; stmt; END
        if (!t[end - 1].isWord("end"))
            throw DatabaseError(QStringLiteral("Block without END: ") + sql);
        size_t from = begin + 1;
        int depth = 0;
        // The loop includes the END token and treats it as a separator, so a last statement
        // without a semicolon is still taken. The blank piece that usually lies between the last
        // ";" and END is skipped.
        for (size_t i = begin + 1; i <= end - 1; ++i) {
            const bool last = i == end - 1;
            if (t[i].isSymbol('('))
                ++depth;
            else if (t[i].isSymbol(')'))
                --depth;
            if (!(last || (depth == 0 && t[i].isSymbol(';'))))
                continue;
            if (!isEmptyRange(t, from, i)) {
                const QString head = firstWord(t, from, i);
                QStringList variable;
                // "zarvo.pkg_x.level := 5" becomes a SELECT of the routine that packageRoutine()
                // names for zarvo, pkg_x and set_level, with 5 as its argument. The value is
                // rendered, so it may hold parameters or other calls.
                if (const size_t value = packageAssignment(t, from, i, variable)) {
                    // The package's setter routine stands for its variable.
                    Renderer r(*this, t);
                    r.out.chunks.last() =
                        QStringLiteral("SELECT ") +
                        packageRoutine(variable[0], variable[1], QStringLiteral("set_") + variable[2]) +
                        QLatin1Char('(');
                    r.render(value, i);
                    r.out.chunks.last() += QLatin1Char(')');
                    r.out.needsWriteLock = true;
                    result.statements.push_back(std::move(r.out));
                } else if (head != QLatin1String("COMMIT") && head != QLatin1String("NULL")) {
                    Renderer r(*this, t);
                    const bool dml = head == QLatin1String("SELECT") || head == QLatin1String("INSERT") ||
                                     head == QLatin1String("UPDATE") || head == QLatin1String("DELETE");
                    // A piece that is no SELECT, INSERT, UPDATE or DELETE is taken as a procedure
                    // call and run through SELECT. It may write, so it asks for the write lock.
                    // The prefix must be set before rendering, while the first chunk is still
                    // empty.
                    if (!dml) {
                        r.out.chunks.last() = QStringLiteral("SELECT ");
                        r.out.needsWriteLock = true;
                    }
                    r.render(from, i);
                    // A procedure named without arguments needs the empty parentheses. Package
                    // routines already got theirs in renderSchemaName() and end with ")", so they
                    // are not given a second pair.
                    if (!dml && !r.out.chunks.last().trimmed().endsWith(QLatin1Char(')')))
                        r.out.chunks.last() += QStringLiteral("()");
                    result.statements.push_back(std::move(r.out));
                }
            }
            from = i + 1;
        }
        return result;
    }

    Renderer r(*this, t);
    r.render(begin, end);
    // Outside a block the flag is kept for a SELECT only: "SELECT s.nextval ..." returns with it
    // set, while an INSERT that uses nextval returns with it cleared.
    if (firstWord(t, begin, end) != QLatin1String("SELECT"))
        r.out.needsWriteLock = false;
    result.statements.push_back(std::move(r.out));
    return result;
}

} // namespace platform
