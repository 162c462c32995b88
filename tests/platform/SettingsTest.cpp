/*
 * Stores the path of a temporary file under one settings key and reads the secret through that
 * key, so each check depends on the setValue just before it. The files differ in content and
 * permission bits.
 */
#include "QtPrinters.h"

#include "platform/process/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using platform::Settings;

namespace {

// A password kept in a file: read only when no one but its owner may read it,
// and a refusal names the file, never what it holds.
TEST(Settings, SecretFromFileOnlyWhenOnlyItsOwnerMayReadIt)
{
    QTemporaryDir pasta;
    const struct
    {
        const char *caso;
        QByteArray conteudo;
        QFile::Permissions permissoes;
        QString lido; // null: refused
    } casos[] = {
        {"owner only", "s3cret\n", QFile::ReadOwner | QFile::WriteOwner, QStringLiteral("s3cret")},
        {"first line, CRLF", "s3cret\r\nsecond\n", QFile::ReadOwner, QStringLiteral("s3cret")},
        {"group may read", "s3cret\n", QFile::ReadOwner | QFile::ReadGroup, QString()},
        {"anyone may read", "s3cret\n", QFile::ReadOwner | QFile::ReadOther, QString()},
    };
    int n = 0;
    for (const auto &c : casos) {
        // A new name for each row: an ordinary user could not reopen for writing a file that an
        // earlier row left read-only.
        const QString arquivo = pasta.filePath(QStringLiteral("senha%1").arg(n++));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.conteudo);
        f.close();
        // Comes after the writing, since some rows take away the owner's own right to write.
        ASSERT_TRUE(f.setPermissions(c.permissoes));
        Settings::setValue(QStringLiteral("database/password_file"), arquivo);
        if (!c.lido.isNull()) {
            // The line end is not part of the secret: "s3cret\r\nsecond\n" gives s3cret, without
            // the carriage return.
            EXPECT_EQ(Settings::secretFromFile(QStringLiteral("database/password_file")), c.lido) << c.caso;
            continue;
        }
        try {
            Settings::secretFromFile(QStringLiteral("database/password_file"));
            // Reached when nothing was thrown; the failure is recorded and the remaining rows
            // still run.
            ADD_FAILURE() << c.caso << ": read";
        } catch (const std::runtime_error &e) {
            const QString texto = QString::fromUtf8(e.what());
            EXPECT_TRUE(texto.contains(arquivo)) << c.caso << texto.toStdString();
            // The refusal must also tell the operator how to mend the permissions.
            EXPECT_TRUE(texto.contains(QLatin1String("chmod 600"))) << c.caso << texto.toStdString();
            EXPECT_FALSE(texto.contains(QLatin1String("s3cret"))) << c.caso;
        }
    }
    // A configured path without a file behind it is an error, while an empty setting means no
    // password file and gives an empty secret.
    Settings::setValue(QStringLiteral("database/password_file"), pasta.filePath(QStringLiteral("none")));
    EXPECT_THROW(Settings::secretFromFile(QStringLiteral("database/password_file")), std::runtime_error);
    Settings::setValue(QStringLiteral("database/password_file"), QString());
    EXPECT_TRUE(Settings::secretFromFile(QStringLiteral("database/password_file")).isEmpty());
}

} // namespace
