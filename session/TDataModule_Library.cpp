/*
 * Owns the plug-in's database and prepares the connections opened from its own parameters. The
 * constructor fills in those parameters, hooks Database1AfterConnect and loads the grid
 * translations; the preparing statements run once a connection opens. The handler checks the
 * schema version, unlocks the role where the database has one, then sets the language settings and
 * the company. An exception at one of these steps ends the sequence, so the later ones do not run.
 */
#include "session/TDataModule_Library.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaInstaller.h"
#include "platform/process/Settings.h"
#include "platform/text/StrToFloat.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QStandardPaths>
#include <stdexcept>

using platform::Query;

TDataModule_Library::TDataModule_Library(QObject *owner)
    : QObject(owner), Database1(QStringLiteral("Data_Base")),
      siLangDispatcher_Main(QStringLiteral("quorvant"),
                            {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")},
                            {QStringLiteral("pt"), QStringLiteral("es"), QStringLiteral("en")})
{
    Database1.setParams(designTimeParams());
    // Hooked before abre() can open Database1, so the first connection is prepared too. The
    // handler uses this object, which owns the database.
    Database1.setAfterConnect([this](platform::Database &) { Database1AfterConnect(); });
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() = default;

QString TDataModule_Library::uriDemo()
{
    return QStringLiteral("sqlite:") + QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                           .filePath(QStringLiteral("quorvant/demo.sqlite"));
}

void TDataModule_Library::abre(const QString &uri)
{
    // The address is added to the present list, so DEFAULT COMPANY is still there when open()
    // triggers the after-connect handler.
    Database1.setParams(Database1.params() << QStringLiteral("SERVER NAME=") + uri);
    Database1.open();
}

QStringList TDataModule_Library::designTimeParams()
{
    return {QStringLiteral("NET PROTOCOL=TNS"),
            QStringLiteral("OPEN MODE=READ/WRITE"),
            QStringLiteral("SQLQRYMODE=SERVER"),
            QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
            QStringLiteral("SCHEMA CACHE SIZE=8"),
            QStringLiteral("SCHEMA CACHE TIME=-1"),
            QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
            QStringLiteral("MAX ROWS=-1"),
            QStringLiteral("BATCH COUNT=200"),
            QStringLiteral("ENABLE BCD=FALSE"),
            QStringLiteral("ENABLE INTEGERS=FALSE"),
            QStringLiteral("LIST SYNONYMS=NONE"),
            QStringLiteral("ROWSET SIZE=20"),
            QStringLiteral("BLOBS TO CACHE=6144"),
            QStringLiteral("BLOB SIZE=8192"),
            QStringLiteral("LANGDRIVER=BLLT1PT0"),
            QStringLiteral("DEFAULT COMPANY=1")};
}

QString TDataModule_Library::localizerPath()
{
    return QFileInfo(QCoreApplication::applicationFilePath())
        .absoluteDir()
        .filePath(QStringLiteral("traducaodevexpress.ini"));
}

void TDataModule_Library::DataModuleCreate()
{
    // When the file cannot be loaded, neither the language nor the active flag is set, and
    // construction goes on.
    if (!cxLocalizer.loadFromFile(localizerPath()))
        return;
    cxLocalizer.setLanguageIndex(1);
    cxLocalizer.setActive(true);
}

void TDataModule_Library::Database1AfterConnect()
{
    // Before anything of the schema is used: an older database lacks what
    // this build runs (the role's routines among it).
    platform::SchemaInstaller::checkVersion(Database1);
    // An empty statement means that this database has no role to unlock.
    const QString roleSql = Database1.dialect().enableRoleSql();
    if (!roleSql.isEmpty())
        habilitaRole(QStringLiteral("ZARVO_USER"));
    Query q(Database1.alias());
    q.setSql(QStringLiteral("BEGIN ZARVO.SET_NLS_PARAMETERS; END;"));
    q.execSql();
    // A DEFAULT COMPANY that is not a number counts as company 1.
    q.setSql(QStringLiteral("BEGIN ZARVO.PKG_ZARVO.SET_EMPRESA(:empresa); END;"));
    q.paramByName(QStringLiteral("empresa"))
        .setAsFloat(platform::strToFloatDef(Database1.param(QStringLiteral("DEFAULT COMPANY")), 1));
    q.execSql();
}

QString TDataModule_Library::respostaRole(const QString &senha, const QString &desafio)
{
    // The key is the digest's 32 lower-case hex characters as text, not its 16 raw bytes; the
    // server must use the same form or no answer would match.
    const QByteArray chave = QCryptographicHash::hash(senha.toUtf8(), QCryptographicHash::Md5).toHex();
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(desafio.toUtf8(), chave, QCryptographicHash::Sha256).toHex());
}

void TDataModule_Library::habilitaRole(const QString &role)
{
    // The password comes from the installation's settings (or the file they
    // name); it never leaves the workstation. The answer is good for this
    // session's one challenge only, so a server log of every statement's
    // parameters shows nothing that unlocks the role again.
    QString senha = platform::Settings::value(QStringLiteral("database/role_password")).toString();
    // The password set directly wins; the file is read only when that setting is empty.
    if (senha.isEmpty()) {
        try {
            senha = platform::Settings::secretFromFile(QStringLiteral("database/role_password_file"));
        } catch (const std::runtime_error &e) {
            // Rethrown as DatabaseError, so that an unreadable password file reaches whoever opens
            // the connection as the error type declared for it.
            throw platform::DatabaseError(QString::fromUtf8(e.what()));
        }
    }
    // The challenge is fetched and answered under the same alias, because the answer counts only
    // for the session that received it.
    Query desafio(Database1.alias());
    desafio.setSql(Database1.dialect().roleChallengeSql());
    desafio.paramByName(QStringLiteral("role")).setAsString(role);
    desafio.open();
    const QString valor = desafio.fieldByName(QStringLiteral("challenge")).asString();
    desafio.close();

    Query resposta(Database1.alias());
    resposta.setValuesBoundApart(true);
    resposta.setSql(Database1.dialect().enableRoleSql());
    resposta.paramByName(QStringLiteral("role")).setAsString(role);
    resposta.paramByName(QStringLiteral("answer")).setAsString(respostaRole(senha, valor));
    resposta.execSql();
}

// Lasts for the present connection only: a new one runs Database1AfterConnect, which sets DEFAULT
// COMPANY again.
void TDataModule_Library::SetEmpresa(double empresa)
{
    Query q(Database1.alias());
    q.setSql(QStringLiteral("BEGIN ZARVO.PKG_ZARVO.SET_EMPRESA(:empresa); END;"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    q.execSql();
}
