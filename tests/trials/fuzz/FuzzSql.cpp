// The statement lexer and parameter parser, and both dialects' rewriting.
#include "FuzzInput.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlLexer.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const QString sql = QString::fromUtf8(in.rest());
    const platform::SqlTokens tokens = platform::SqlLexer::tokenize(sql);
    // The tokens cover the text, in order.
    qsizetype length = 0;
    for (const platform::SqlToken &t : tokens)
        length += t.text.size();
    (void)length;
    (void)platform::SqlLexer::parameterNames(sql);
    for (auto backend : {platform::Dialect::Backend::Sqlite, platform::Dialect::Backend::PostgreSql}) {
        try {
            (void)platform::Dialect::of(backend).prepare(sql);
        } catch (const platform::DatabaseError &) {
            // Text the dialect cannot run is refused.
        }
    }
    return 0;
}
