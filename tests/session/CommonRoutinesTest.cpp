/*
 * Checks the naming and text routines without a database, and the database routines against one
 * that is built fresh for the test. In the CommonRoutines fixture tests, scalar() and exec()
 * prepare or read back rows with plain SQL around calls to the routine under test. The DataModule
 * tests register their support database under the alias "Setup" and hand its location to the
 * module's own Database1 through serverParam(). The role tests branch on the backend and compare
 * the client's answers with what the server functions accept.
 */
#include "QtPrinters.h"
#include "TestDatabase.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/process/Settings.h"
#include "session/CommonRoutines.h"
#include "session/TDataModule_Library.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QSysInfo>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Reads the first column of the first row. No row gives an invalid QVariant, which toInt() turns
// into 0 and toBool() into false, so a caller that must tell "no row" from zero has to test
// isNull().
QVariant scalar(const QString &sql)
{
    Query q;
    q.setSql(sql);
    q.open();
    return q.eof() ? QVariant() : q.field(0).value();
}

void exec(const QString &sql)
{
    Query q;
    q.setSql(sql);
    q.execSql();
}

TEST(NomeEmpresa, AllCompaniesWithoutAnyQuery)
{
    // No database is registered at all: a query would throw.
    EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(NomeEmpresa(-3), QStringLiteral("<Todas>"));
}

TEST(NomeEstacao, ClientNameOnlyWhenUsable)
{
    // The expected fallback is the host name cut to 15 characters and then put in upper case.
    const QString computer = QSysInfo::machineHostName().left(15).toUpper();
    // An unset variable reads as an empty value and is put back as an empty one, which the first
    // case below shows to count as no client name.
    const QByteArray saved = qgetenv("ClientName");
    // Three characters are too few and four are enough. Outer blanks do not help to reach four, as
    // "  AB  " is refused, yet they stay in an accepted name: " wxyz " gives " WXYZ ".
    const struct
    {
        const char *client;
        QString expected;
    } cases[] = {
        {"", computer},
        {"Console", computer},
        {"MS Sans Serif", computer},
        {"ABC", computer},
        {"  AB  ", computer},
        {"ab?cd", computer},
        {"abcd", QStringLiteral("ABCD")},
        {" wxyz ", QStringLiteral(" WXYZ ")},
        {"caixa-07", QStringLiteral("CAIXA-07")},
    };
    for (const auto &c : cases) {
        qputenv("ClientName", c.client);
        EXPECT_EQ(NomeEstacao(), c.expected) << c.client;
    }
    // With five characters this value is long enough, so it is the U+00FF inside it that must
    // bring back the host name.
    qputenv("ClientName", QString(QStringLiteral("abc") + QChar(0x00FF) + QStringLiteral("d")).toUtf8());
    EXPECT_EQ(NomeEstacao(), computer);
    qputenv("ClientName", saved);
}

TEST(HexParaTexto, PairsAreUtf16LittleEndian)
{
    // The digits are the bytes 41 00 42 00; with the low byte first they make 0x0041 and 0x0042,
    // which is "AB".
    EXPECT_EQ(HexParaTexto("41004200"), QStringLiteral("AB"));
    EXPECT_EQ(HexParaTexto("4100420043"), QStringLiteral("AB")) << "an odd trailing byte is dropped";
    // E7 00 and E3 00 make U+00E7 and U+00E3, so characters outside ASCII come through too.
    EXPECT_EQ(HexParaTexto("E700E300"), QStringLiteral("çã"));
    EXPECT_EQ(HexParaTexto(""), QString());
}

class CommonRoutines : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so each one gets its own database with
    // demo data, and rows changed by one test cannot reach the next.
    TestDatabase test{true};
};

TEST_F(CommonRoutines, BuscaValorCampoWithAndWithoutCondition)
{
    const QString table = QStringLiteral("zarvo_fis.empresa");
    // The arguments are the table, the wanted column, the key column, an extra condition and the
    // key value. The expected value is read by plain SQL, so the test does not depend on what the
    // demo data holds.
    EXPECT_EQ(BuscaValorCampo(table, QStringLiteral("sif"), QStringLiteral("codigo_empresa"), {}, 1).toString(),
              scalar(QStringLiteral("select sif from zarvo_fis.empresa where codigo_empresa = 1")).toString());
    // A key that matches no row gives Null instead of an exception.
    EXPECT_TRUE(BuscaValorCampo(table, QStringLiteral("sif"), QStringLiteral("codigo_empresa"), {}, 999).isNull());
    EXPECT_FALSE(BuscaValorCampo(table, QStringLiteral("razao_social"), QStringLiteral("codigo_empresa"),
                                 QStringLiteral("razao_social is not null"), 1)
                     .isNull());
    // Company 1 matches the key, but both halves of the condition are false for it, so no row is
    // left and the result is Null.
    EXPECT_TRUE(BuscaValorCampo(table, QStringLiteral("razao_social"), QStringLiteral("upper(to_char(codigo_empresa))"),
                                QStringLiteral("1 = 0 or codigo_empresa < 0"), QStringLiteral("1"))
                    .isNull())
        << "the condition is bracketed after AND";
}

TEST_F(CommonRoutines, SequenceNameIsTrimmedAndMissingOnesSaySo)
{
    const double first = ProximoValorSequencia(QStringLiteral("  zarvo_pcp.sq_lote_separacao  "));
    // The next value is exactly one higher only if the padded and the plain name reach the same
    // sequence and nothing else draws from it in between.
    EXPECT_EQ(ProximoValorSequencia(QStringLiteral("zarvo_pcp.sq_lote_separacao")), first + 1);
    try {
        // The name is padded here as well: the expected message shows it without the blanks.
        ProximoValorSequencia(QStringLiteral(" zarvo_pcp.sq_nao_existe "));
        FAIL();
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Sequence zarvo_pcp.sq_nao_existe não existe!"));
    }
}

TEST_F(CommonRoutines, SessionParametersAreConsumedOnce)
{
    // n_value sets the order of the result, not the order of insertion: LANGUAGE goes in first
    // with 2 and comes out after SERVER NAME with 1. The *BDE* prefix is removed from the names.
    exec(QStringLiteral("insert into zarvo.zarvo_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 2)"));
    exec(
        QStringLiteral("insert into zarvo.zarvo_session (name, c_value, n_value) values ('*BDE*SERVER NAME', 'x', 1)"));
    // This row has the lowest n_value but no *BDE* prefix, so it must neither appear in the result
    // nor be deleted. It is the one row counted at the end.
    exec(QStringLiteral("insert into zarvo.zarvo_session (name, c_value, n_value) values ('OTHER', 'y', 0)"));
    EXPECT_EQ(ObtemParametrosSessao(), QStringLiteral("SERVER NAME=x\nLANGUAGE=3\n"));
    // The first call removed the rows it returned, so a second call finds none and gives an empty
    // string.
    EXPECT_EQ(ObtemParametrosSessao(), QString());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zarvo.zarvo_session")).toInt(), 1);
}

TEST_F(CommonRoutines, ClausulaInTakesTheColumnOfTheValuesType)
{
    const QDateTime when(QDate(2026, 12, 15), QTime(10, 20, 30));
    // The four calls share the key 9 and differ in the type of the value: double, int, date with
    // time, and text. Each must fill the column of its own type and leave the number Null unless
    // it is a number.
    InsereClausulaIn(9, 1234.5);
    InsereClausulaIn(9, 77);
    InsereClausulaIn(9, when);
    InsereClausulaIn(9, QStringLiteral("texto"));
    Query q;
    // The checks below rely on Null numbers sorting last: 77, 1234.5, then the date row and the
    // text row.
    q.setSql(QStringLiteral(
        "select numero, data, caracter from zarvo.clausula_in where chave = 9 order by numero, caracter"));
    q.open();
    ASSERT_EQ(q.recordCount(), 4);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NUMERO")).asFloat(), 77);
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("NUMERO")).asFloat(), 1234.5);
    // Two steps lead from the second row to the fourth, one of the two rows without a number.
    q.next();
    q.next();
    EXPECT_TRUE(q.fieldByName(QStringLiteral("NUMERO")).isNull());
    // max() skips Nulls, so it finds the single date among the four rows without a need to know
    // its position.
    EXPECT_EQ(scalar(QStringLiteral("select max(data) from zarvo.clausula_in")).toDateTime(), when);
    EXPECT_EQ(scalar(QStringLiteral("select max(caracter) from zarvo.clausula_in")).toString(),
              QStringLiteral("texto"));

    // A Null, a boolean and a 64-bit integer are refused, although a plain int such as 77 above is
    // accepted. Callers with a qlonglong must convert it first.
    for (const QVariant &bad : {QVariant(), QVariant(true), QVariant(qlonglong(5))}) {
        try {
            InsereClausulaIn(10, bad);
            FAIL() << bad.typeName();
        } catch (const std::invalid_argument &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    // The refused values must leave no row behind under their key.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zarvo.clausula_in where chave = 10")).toInt(), 0);
    // The count that follows covers the whole table; it can be zero because key 9 was the only one
    // with rows.
    ApagaClausulaIn(9);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zarvo.clausula_in")).toInt(), 0);
}

TEST_F(CommonRoutines, ServerValuesAndConfiguration)
{
    // The absolute difference allows the server's clock to be up to five seconds ahead or behind.
    EXPECT_LE(qAbs(DataHoraServidor().secsTo(QDateTime::currentDateTime())), 5);
    // Moving the database's clock by an hour shows that the time is read from the server: a
    // routine that used the local clock would give a difference near 0 instead of 3600.
    exec(QStringLiteral("update ora_clock set offset_seconds = 3600"));
    EXPECT_NEAR(QDateTime::currentDateTime().secsTo(DataHoraServidor()), 3600, 5);
    EXPECT_FALSE(UsuarioBanco().isEmpty());
    EXPECT_FALSE(ValorConfiguracao(QStringLiteral("utiliza_rendimento")).isNull());
    // With the configuration row gone, the lookup must give Null and not throw.
    exec(QStringLiteral("delete zarvo.config_zarvo"));
    EXPECT_TRUE(ValorConfiguracao(QStringLiteral("utiliza_rendimento")).isNull());
    EXPECT_FALSE(NomeEmpresa(1).isEmpty());
    // Comparing the name with its own upper case form checks the case without fixing the demo
    // company's name in the test.
    EXPECT_EQ(NomeEmpresa(1), NomeEmpresa(1).toUpper());
}

TEST_F(CommonRoutines, LayoutUseIsStamped)
{
    // The id is taken from the demo data, so the test holds no fixed key.
    const double id = scalar(QStringLiteral("select min(id_layout_exp) from zarvo_ven.layout_exp")).toDouble();
    SetarDataUtilizacaoLayout(QStringLiteral("data_base"), id);
    Query q;
    q.setSql(QStringLiteral("select data_utilizacao from zarvo_ven.layout_exp where id_layout_exp = :id"));
    q.paramByName(QStringLiteral("id")).setAsFloat(id);
    q.open();
    EXPECT_LE(qAbs(q.fieldByName(QStringLiteral("DATA_UTILIZACAO")).asDateTime().secsTo(QDateTime::currentDateTime())),
              5);
}

TEST_F(CommonRoutines, CompanyLogoOrNone)
{
    // LogotipoEmpresa() takes no company, so the session's company is set first; the logo is
    // stored below for the same company 1.
    exec(QStringLiteral("BEGIN ZARVO.PKG_ZARVO.SET_EMPRESA(1); END;"));
    EXPECT_FALSE(LogotipoEmpresa().has_value());
    // Width and height differ so that an image decoded with swapped sides would fail the size
    // check.
    QImage logo(4, 3, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    // The image is encoded as PNG in memory; the buffer writes into png, which is then bound as
    // the column's value.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    Query q;
    q.setSql(QStringLiteral("update zarvo_fis.empresa set logotipo = :logo where codigo_empresa = 1"));
    q.paramByName(QStringLiteral("logo")).setValue(png);
    q.execSql();
    const auto image = LogotipoEmpresa();
    // ASSERT ends the test here when there is no image, before the empty optional would be
    // dereferenced.
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(4, 3));
}

TEST(DataModule, AfterConnectSetsTheCompanyFromTheParameters)
{
    TestDatabase test(false, QStringLiteral("Setup"));
    // A number is taken as the company, while text that is no number and a missing parameter both
    // fall back to company 1.
    for (const auto &[param, company] :
         {std::pair{QStringLiteral("DEFAULT COMPANY=7"), 7}, std::pair{QStringLiteral("DEFAULT COMPANY=abc"), 1},
          std::pair{QString(), 1}}) {
        // A new module for each case keeps the 12 set at the end of one pass from being the
        // starting company of the next.
        TDataModule_Library module;
        QStringList params{test.serverParam()};
        if (!param.isEmpty())
            params << param;
        // The parameters must be in place before the first call that needs the connection, as the
        // company is taken from them once it is made.
        module.Database1.setParams(params);
        EXPECT_EQ(EmpresaAtual().toInt(), company) << param.toStdString();
        module.SetEmpresa(12);
        EXPECT_EQ(EmpresaAtual().toInt(), 12);
    }
}

TEST(DataModule, RolePasswordComesFromTheSettings)
{
    TestDatabase test(false, QStringLiteral("Setup"));
    if (TestDatabase::backend() != Dialect::Backend::PostgreSql) {
        // SQLite has no roles: no unlock step, whatever the password.
        Settings::setValue(QStringLiteral("database/role_password"), QStringLiteral("WRONG"));
        TDataModule_Library module;
        module.Database1.setParams({test.serverParam()});
        EXPECT_TRUE(module.Database1.dialect().roleChallengeSql().isEmpty());
        EXPECT_NO_THROW(module.Database1.open());
        // The settings outlive the test, so the password is cleared for the tests that run after
        // it.
        Settings::setValue(QStringLiteral("database/role_password"), QString());
        return;
    }
    Query q(QStringLiteral("Setup"));
    // The server keeps the MD5 of the role's password. The row must exist before the module opens,
    // since a role that is not listed needs no password.
    q.setSql(
        QStringLiteral("insert into public.ora_role (role_name, password_md5) values ('ZARVO_USER', md5('S3CRET'))"));
    q.execSql();
    // scripts/test's server logs beside its socket; a failed statement is
    // logged with its text.
    QFile serverLog(test.uri().host() + QStringLiteral("/server.log"));
    // The log belongs to the server and may already hold text from earlier tests, so only what is
    // added from this offset on is examined.
    const qint64 logStart = serverLog.exists() ? serverLog.size() : 0;
    // The process id makes the text unique to this run: with id 4711 the password is WRONG4711,
    // and a match in the log can only come from this test.
    const QString wrong = QStringLiteral("WRONG%1").arg(QCoreApplication::applicationPid());
    for (const auto &[password, opens] : {std::pair{wrong, false}, std::pair{QStringLiteral("S3CRET"), true}}) {
        // The setting is written before the module is made and opened, so each pass connects with
        // its own password.
        Settings::setValue(QStringLiteral("database/role_password"), password);
        TDataModule_Library module;
        module.Database1.setParams({test.serverParam()});
        if (opens) {
            EXPECT_NO_THROW(module.Database1.open());
        } else {
            try {
                module.Database1.open();
                ADD_FAILURE() << "opened with a wrong role password";
            } catch (const DatabaseError &e) {
                EXPECT_FALSE(e.message().contains(password)) << "the password never shows in a message";
            }
        }
    }
    // When the log cannot be opened, as with a server started in another way, the checks on its
    // text are left out.
    if (serverLog.open(QIODevice::ReadOnly)) {
        serverLog.seek(logStart);
        const QString logged = QString::fromUtf8(serverLog.readAll());
        // This must hold for the checks after it to mean anything: in an empty log no password
        // would be found either.
        EXPECT_TRUE(logged.contains(QLatin1String("ora_set_role_answer"))) << "the failed statement is in the log";
        EXPECT_FALSE(logged.contains(wrong)) << logged.toStdString();
        // Digests are searched for as well, because the MD5 is what the server compares against
        // and would serve in place of the password.
        for (const QString &password : {wrong, QStringLiteral("S3CRET")}) {
            const QString digest =
                QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
            EXPECT_FALSE(logged.contains(digest)) << "no digest of a password is logged";
        }
    }
    Settings::setValue(QStringLiteral("database/role_password"), QString());
}

// The server's side of the unlock: an answer opens the role once, for the
// challenge it was made for, in the session that asked for it.
TEST(RoleUnlock, AnAnswerOpensTheRoleOnceAndOnlyWithThePassword)
{
    if (TestDatabase::backend() != Dialect::Backend::PostgreSql) {
        // SQLite has no roles: there is nothing to unlock.
        TestDatabase test(false, QStringLiteral("Setup"));
        TDataModule_Library module;
        module.Database1.setParams({test.serverParam()});
        EXPECT_TRUE(module.Database1.dialect().roleChallengeSql().isEmpty());
        EXPECT_TRUE(module.Database1.dialect().enableRoleSql().isEmpty());
        return;
    }
    TestDatabase test;
    exec(QStringLiteral("insert into public.ora_role (role_name, password_md5) values ('ZARVO_TESTE', md5('S3CRET'))"));
    // Asks the server for a new challenge for the role; the server remembers it in the session.
    const auto desafio = [](const QString &role) {
        return scalar(QStringLiteral("SELECT public.ora_role_challenge('%1') AS challenge").arg(role)).toString();
    };
    // Checking an answer also spends the pending challenge, so the order of the calls below
    // matters.
    const auto valida = [](const QString &role, const QString &resposta) {
        return scalar(QStringLiteral("SELECT public.ora_role_answer_valid('%1', '%2') AS ok").arg(role, resposta))
            .toBool();
    };

    // The challenge is asked for in lower case and answered in upper case, so the case of the
    // role's name must not count.
    const QString c1 = desafio(QStringLiteral("zarvo_teste"));
    ASSERT_GE(c1.size(), 32);
    const QString certa = TDataModule_Library::respostaRole(QStringLiteral("S3CRET"), c1);
    EXPECT_TRUE(valida(QStringLiteral("ZARVO_TESTE"), certa));
    EXPECT_FALSE(valida(QStringLiteral("ZARVO_TESTE"), certa)) << "a replayed answer";

    const QString c2 = desafio(QStringLiteral("ZARVO_TESTE"));
    EXPECT_NE(c2, c1);
    // This wrong answer uses up c2, so the correct answer to c2 on the next line comes too late.
    EXPECT_FALSE(valida(QStringLiteral("ZARVO_TESTE"), TDataModule_Library::respostaRole(QStringLiteral("WRONG"), c2)));
    EXPECT_FALSE(valida(QStringLiteral("ZARVO_TESTE"), TDataModule_Library::respostaRole(QStringLiteral("S3CRET"), c2)))
        << "a wrong answer spends the challenge";
    EXPECT_FALSE(valida(QStringLiteral("ZARVO_TESTE"), certa)) << "no challenge asked";

    // The password is right, but the challenge was issued for OUTRA and none is pending for
    // ZARVO_TESTE.
    const QString c3 = desafio(QStringLiteral("OUTRA"));
    EXPECT_FALSE(valida(QStringLiteral("ZARVO_TESTE"), TDataModule_Library::respostaRole(QStringLiteral("S3CRET"), c3)))
        << "the challenge of another role";
    EXPECT_TRUE(valida(QStringLiteral("SEM_SENHA"), QString())) << "a role not listed needs no password";
}

// The server's HMAC agrees with the client's for keys shorter and longer than
// the hash's block.
TEST(RoleUnlock, ServerHmacMatchesTheClients)
{
    TestDatabase test;
    if (TestDatabase::backend() != Dialect::Backend::PostgreSql)
        GTEST_SKIP() << "SQLite has no roles";
    // SHA-256 works on blocks of 64 bytes. HMAC pads a shorter key with zeros and hashes a longer
    // one first, so the keys of 0, 3, 64 and 100 bytes cover both paths and the exact limit
    // between them.
    for (const auto &[chave, mensagem] :
         {std::pair{QByteArray("key"), QByteArray("The quick brown fox jumps over the lazy dog")},
          std::pair{QByteArray(), QByteArray()}, std::pair{QByteArray(64, 'k'), QByteArray("m")},
          std::pair{QByteArray(100, 'x'), QByteArray("challenge")}}) {
        // Key and message are placed inside SQL quotes as they are, so new cases must not contain
        // a single quote.
        const QString servidor =
            scalar(QStringLiteral("SELECT encode(public.ora_hmac_sha256(convert_to('%1', 'UTF8'), convert_to('%2', "
                                  "'UTF8')), 'hex') AS h")
                       .arg(QString::fromLatin1(chave), QString::fromLatin1(mensagem)))
                .toString();
        EXPECT_EQ(servidor, QString::fromLatin1(
                                QMessageAuthenticationCode::hash(mensagem, chave, QCryptographicHash::Sha256).toHex()))
            << chave.size();
    }
}

} // namespace
