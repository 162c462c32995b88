// The INI reader: a file of fuzzed text read, a key looked up, changed and
// the file written back.
#include "FuzzInput.h"
#include "platform/text/IniFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cstdlib>
#include <stdexcept>

namespace {
QString arquivo;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    // In memory when the machine has it: the file is written twice a run.
    const QString pasta = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    arquivo = pasta + QStringLiteral("/quorvant-fuzz-ini-%1.ini").arg(QCoreApplication::applicationPid());
    std::atexit([] { QFile::remove(arquivo); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const QString secao = QString::fromLatin1(in.text());
    const QString chave = QString::fromLatin1(in.text());
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(in.rest());
    }
    platform::IniFile ini(arquivo);
    (void)ini.hasKey(secao, chave);
    (void)ini.readString(secao, chave);
    (void)ini.readInteger(secao, chave, 7);
    ini.writeString(secao, chave, QStringLiteral("v"));
    try {
        ini.save();
    } catch (const std::runtime_error &) {
        return 0;
    }
    // What was written reads back, for names the file can hold.
    static const QRegularExpression nome(QStringLiteral("\\A[A-Za-z0-9_]+( [A-Za-z0-9_]+)*\\z"));
    if ((secao.isEmpty() || nome.match(secao).hasMatch()) && nome.match(chave).hasMatch() &&
        platform::IniFile(arquivo).readString(secao, chave) != QLatin1String("v"))
        __builtin_trap();
    return 0;
}
