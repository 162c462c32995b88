#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>
#include <optional>

// Small routines shared by the whole plug-in. Each runs one statement on a
// query of its own on "Data_Base" (or the database name given), so they may
// be called from any thread; database errors propagate as DatabaseError
// unless said otherwise.

// The database server's date and time.
QDateTime DataHoraServidor();

// The workstation's name: the remote-desktop client's name ("ClientName")
// when it is usable, else the computer's name; upper case.
QString NomeEstacao();

// The first column of the first row of "SELECT column FROM table WHERE key =
// :1 [AND (condition)]", the key bound as text; Null when no row.
QVariant BuscaValorCampo(const QString &tabela, const QString &campo, const QString &chave, const QString &condicao,
                         const QVariant &valor);

// A column of the first row of ZARVO.CONFIG_ZARVO; Null when the table is empty.
QVariant ValorConfiguracao(const QString &campo);

// The company of the database session.
QVariant EmpresaAtual();

// The next value of a sequence, on the calling thread's connection to
// databaseName. Any failure becomes the plain message "Sequence <name> não
// existe!" (std::runtime_error).
double ProximoValorSequencia(const QString &nome, const QString &databaseName = QStringLiteral("Data_Base"));

// The company's name in upper case; "<Todas>" for codes of 0 or less.
QString NomeEmpresa(double empresa);

// The logo of the session's company; none when missing or on any failure.
std::optional<QImage> LogotipoEmpresa();

// The database user.
QString UsuarioBanco();

void ApagaClausulaIn(int chave);
// Stores one value under a key of the work list ZARVO.CLAUSULA_IN, in the
// column of its type. Throws std::invalid_argument "Tipo de dado inválido!"
// for other types, before anything is executed.
void InsereClausulaIn(int chave, const QVariant &valor);

// Pairs of hexadecimal digits read as UTF-16LE code units.
QString HexParaTexto(const QByteArray &hex);

void SetarDataUtilizacaoLayout(const QString &databaseName, double idLayout);

// The host's connection parameters ("name=value" lines) stored for us in
// zarvo.zarvo_session, deleted once read.
QString ObtemParametrosSessao();
