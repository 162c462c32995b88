/*
 * Checks which folder DiretorioTemporario picks and when it refuses to use one, by pointing
 * XDG_RUNTIME_DIR and TMPDIR at throwaway folders. A usable runtime folder wins; otherwise a
 * per-user folder under TMPDIR is taken, and CaminhoConfiguracaoPorta places PORT.INI in the
 * result. Both tests walk a table of cases, with the environment set before the call.
 */
#include "QtPrinters.h"
#include "ScopedEnvironment.h"

#include "peripherals/ConfiguracaoPorta.h"
#include "peripherals/DiretorioTemporario.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// PORT.INI once lived in a folder of /tmp shared by every user: anyone could
// read it or plant one that the next start loaded.
class DiretorioTemporarioTest : public ::testing::Test
{
protected:
    QString porUsuario() const { return temporaria.path() + QStringLiteral("/quorvant-%1").arg(::getuid()); }

    QTemporaryDir temporaria;
    // Depends on temporaria being declared first, since members are initialised in declaration
    // order.
    ScopedEnvironment tmp{"TMPDIR", QFile::encodeName(temporaria.path())};
    QTemporaryDir execucao; // QTemporaryDir makes its folder 0700
};

TEST_F(DiretorioTemporarioTest, TheUsersRuntimeFolderElseAPrivateOneInTemp)
{
    QTemporaryDir compartilhada;
    // Write access for others is what disqualifies this folder as a runtime folder, even though it
    // exists and belongs to the user.
    QFile::setPermissions(compartilhada.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const struct
    {
        const char *caso;
        QString runtime;
        QString base;
    } casos[] = {
        {"the runtime folder", execucao.path(), execucao.path()},
        {"no runtime folder", QString(), porUsuario()},
        {"a runtime folder others may write", compartilhada.path(), porUsuario()},
        {"a relative runtime folder", QStringLiteral("run/user"), porUsuario()},
        {"a runtime folder that does not exist", execucao.path() + QStringLiteral("/none"), porUsuario()},
    };
    for (const auto &c : casos) {
        // Lives for one pass of the loop. The folder in temp persists, however, so later cases
        // also show that an existing private one is accepted again.
        ScopedEnvironment runtime{"XDG_RUNTIME_DIR", QFile::encodeName(c.runtime)};
        EXPECT_EQ(DiretorioTemporario(), c.base + QStringLiteral("/QUORVANT/")) << c.caso;
        EXPECT_TRUE(QDir(c.base + QStringLiteral("/QUORVANT")).exists()) << c.caso;
        EXPECT_EQ(CaminhoConfiguracaoPorta(), c.base + QStringLiteral("/QUORVANT/PORT.INI")) << c.caso;
    }
    // In Qt's permission flags 0x0070 covers the group and 0x0007 others.
    EXPECT_EQ(QFile::permissions(porUsuario()) & 0x0077, QFile::Permissions()) << "no rights for group or others";
}

TEST_F(DiretorioTemporarioTest, AFolderSomeoneElseCouldHavePlantedIsRefused)
{
    // With no runtime folder, the call must go through the folder in temp, where the cases plant
    // their obstacles.
    ScopedEnvironment runtime{"XDG_RUNTIME_DIR", QByteArray()};
    QTemporaryDir alheia;
    const struct
    {
        const char *caso;
        std::function<void()> planta;
    } casos[] = {
        {"open to others",
         [&] {
             QDir().mkdir(porUsuario());
             // Set after mkdir, whose own result depends on the umask.
             QFile::setPermissions(porUsuario(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                     QFile::WriteOther | QFile::ExeOther);
         }},
        {"a link to another folder", [&] { QFile::link(alheia.path(), porUsuario()); }},
        {"a file", [&] { QFile(porUsuario()).open(QIODevice::WriteOnly); }},
    };
    for (const auto &c : casos) {
        c.planta();
        EXPECT_THROW(DiretorioTemporario(), std::runtime_error) << c.caso;
        // This follows a link, so in the second case it also proves that nothing was created in
        // the link's target.
        EXPECT_FALSE(QFile::exists(porUsuario() + QStringLiteral("/QUORVANT"))) << c.caso;
        // The path must be free before the next case plants something. A link to a folder also
        // counts as isDir, and removing it recursively would empty the target, so links are
        // removed as files.
        if (QFileInfo(porUsuario()).isDir() && !QFileInfo(porUsuario()).isSymLink())
            QDir(porUsuario()).removeRecursively();
        else
            QFile::remove(porUsuario());
    }
}

} // namespace
