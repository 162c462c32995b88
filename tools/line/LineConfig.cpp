/*
 * Turns option files into command-line arguments, so that one parser can handle both sources.
 * expande takes the --config arguments out of the list, leArquivo appends each file's options to a
 * shared list, and the two are joined at the end.
 */
#include "LineConfig.h"

#include <QFile>

namespace {

// Appends to opcoes as it reads, so after a failure the list may hold the options of earlier
// lines; expande then returns without using it.
bool leArquivo(const QString &arquivo, QStringList &opcoes, QString &erro)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        erro = QStringLiteral("cannot read %1: %2").arg(arquivo, f.errorString());
        return false;
    }
    int numero = 0;
    while (!f.atEnd()) {
        ++numero;
        const QString linha = QString::fromUtf8(f.readLine()).trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char('#')) || linha.startsWith(QLatin1Char(';')))
            continue;
        // Only the first '=' separates, so "a = b=c" gives "--a=b=c".
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        const QString chave = linha.left(igual).trimmed();
        // A position of -1 means no '=' and 0 means no key. Refusing "config" keeps one file from
        // naming another.
        if (igual <= 0 || chave.isEmpty() || chave.startsWith(QLatin1Char('-')) || chave == QLatin1String("config")) {
            erro = QStringLiteral("%1:%2: not an option as \"key = value\"").arg(arquivo).arg(numero);
            return false;
        }
        const QString valor = linha.mid(igual + 1).trimmed();
        const QString minusculo = valor.toLower();
        // Lower case serves the comparison only; any other value is passed on as written.
        if (minusculo == QLatin1String("true") || minusculo == QLatin1String("yes") || minusculo == QLatin1String("on"))
            opcoes << QStringLiteral("--") + chave;
        else if (minusculo != QLatin1String("false") && minusculo != QLatin1String("no") &&
                 minusculo != QLatin1String("off"))
            opcoes << QStringLiteral("--%1=%2").arg(chave, valor);
    }
    return true;
}

} // namespace

bool LineConfig::expande(const QStringList &argumentos, QStringList &resultado, QString &erro)
{
    QStringList doArquivo;
    QStringList resto;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos.at(i);
        QString arquivo;
        if (i > 0 && a == QLatin1String("--config")) {
            if (i + 1 >= argumentos.size()) {
                erro = QStringLiteral("--config needs a FILE");
                return false;
            }
            arquivo = argumentos.at(++i);
        } else if (i > 0 && a.startsWith(QLatin1String("--config="))) {
            arquivo = a.mid(9);
        } else {
            resto << a;
            continue;
        }
        if (!leArquivo(arquivo, doArquivo, erro))
            return false;
    }
    // With "a = 3" in the file, "prog --a=1" becomes "prog --a=3 --a=1", the command line's value
    // last. resultado is written only here, so a failure leaves it untouched.
    resultado = resto.mid(0, 1) + doArquivo + resto.mid(1);
    return true;
}
