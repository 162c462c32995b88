#pragma once

#include "platform/db/Database.h"
#include "platform/ui/LanguageDispatcher.h"
#include "platform/ui/Localizer.h"

#include <QObject>

// The plug-in's data module: the one database "Data_Base" that every query
// names, the language dispatcher and the grids' localizer. Created at load
// time by the library's application object (main thread). The database is
// attached to the host's connection by DBSync; connections that the library
// opens from its own parameters run Database1AfterConnect.
class TDataModule_Library : public QObject
{
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject *owner = nullptr);
    ~TDataModule_Library() override;

    platform::Database Database1;
    platform::LanguageDispatcher siLangDispatcher_Main;
    platform::Localizer cxLocalizer;

    // The parameter list Database1 holds until the host's replaces it.
    static QStringList designTimeParams();
    // The localizer file beside the host's executable.
    static QString localizerPath();

    // The database a tool opens when none is named: the demo plant under the
    // user's data folder (what scripts/run creates).
    static QString uriDemo();
    // Opens Database1 on uri (sqlite:PATH or postgresql://...) after the
    // design-time parameters; the after-connect checks run. Throws
    // DatabaseError.
    void abre(const QString &uri);

    void DataModuleCreate();
    // The schema version's check (SchemaInstaller::WrongVersion), the role,
    // the server language settings and the session's company, on the
    // connection just opened. Throws DatabaseError.
    void Database1AfterConnect();
    // Published: sets the server session's company (ZARVO.PKG_ZARVO.SET_EMPRESA).
    // Nothing in the library calls it. Throws DatabaseError.
    void SetEmpresa(double empresa);

    // The answer to a role's challenge: hex HMAC-SHA256 of the challenge,
    // keyed with the hex MD5 digest of the password (what the server keeps).
    static QString respostaRole(const QString &senha, const QString &desafio);

private:
    // Unlocks the password-protected role by challenge and answer. Throws
    // DatabaseError on a wrong password or an unreadable password file.
    void habilitaRole(const QString &role);
};
