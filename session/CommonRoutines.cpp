/*
 * Answers small questions about the server, the session and the company, and does a few small
 * writes, with queries that live only as long as the call. The SQL is in Oracle form (SYSDATE,
 * DUAL, NEXTVAL, a begin/end block). The current company is kept by the database session, not
 * here, so EmpresaAtual and LogotipoEmpresa depend on what was set on that connection.
 * ApagaClausulaIn and InsereClausulaIn work on one table, separated by key. NomeEstacao and
 * HexParaTexto use no database.
 */
#include "session/CommonRoutines.h"

#include "platform/db/Query.h"

#include <QLocale>
#include <QSysInfo>
#include <stdexcept>

using platform::Query;

QDateTime DataHoraServidor()
{
    Query q;
    q.setSql(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    q.open();
    return q.fieldByName(QStringLiteral("Data")).asDateTime();
}

QString NomeEstacao()
{
    // Unset reads as an empty text, which the test below rejects.
    const QString client = qEnvironmentVariable("ClientName");
    const QString trimmed = client.trimmed();
    // Names of up to three characters are refused too: "PC1" leads to the computer's name, while
    // "CAIXA-07" is used.
    const bool unusable = trimmed.isEmpty() || trimmed == QLatin1String("Console") ||
                          trimmed == QLatin1String("MS Sans Serif") || trimmed.size() <= 3 ||
                          client.contains(QLatin1Char('?')) || client.contains(QChar(0x00FF));
    if (!unusable)
        return client.toUpper();
    // The computer name as a 16-character buffer holds it: 15 characters.
    return QSysInfo::machineHostName().left(15).toUpper();
}

QVariant BuscaValorCampo(const QString &tabela, const QString &campo, const QString &chave, const QString &condicao,
                         const QVariant &valor)
{
    Query q;
    q.addLine(QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabela + QStringLiteral(" WHERE ") +
              chave + QStringLiteral(" = :1"));
    // The parentheses keep an OR inside the condition from loosening the key test: with "A = 1 OR
    // B = 2", rows of other keys would otherwise match.
    if (!condicao.isEmpty())
        q.addLine(QStringLiteral("AND (") + condicao + QStringLiteral(")"));
    q.paramByName(QStringLiteral("1")).setAsString(valor.toString());
    q.open();
    if (q.eof())
        return {};
    // Null also when the row exists but its column is Null, so callers cannot tell the two apart.
    return q.field(0).value();
}

QVariant ValorConfiguracao(const QString &campo)
{
    Query q;
    q.setSql(QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ZARVO.CONFIG_ZARVO"));
    q.open();
    if (q.eof())
        return {};
    return q.field(0).value();
}

QVariant EmpresaAtual()
{
    Query q;
    q.setSql(QStringLiteral("select ZARVO.PKG_ZARVO.Get_Empresa EMPRESA from dual"));
    q.open();
    const platform::Field f = q.fieldByName(QStringLiteral("EMPRESA"));
    // Keeps "no company set" as Null; converting it would turn it into a number.
    if (f.isNull())
        return {};
    return QVariant(int(f.asInteger()));
}

double ProximoValorSequencia(const QString &nome, const QString &databaseName)
{
    const QString name = nome.trimmed();
    // The query is created inside the try, so a failure to reach the database gives the same
    // message as a missing sequence.
    try {
        Query q(databaseName);
        q.setSql(QStringLiteral("SELECT ") + name + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        q.open();
        return q.fieldByName(QStringLiteral("SEQUENCIAL")).asFloat();
    } catch (...) {
        throw std::runtime_error((QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!")).toStdString());
    }
}

QString NomeEmpresa(double empresa)
{
    // Decided before any query, so these codes need no database.
    if (empresa <= 0)
        return QStringLiteral("<Todas>");
    Query q;
    q.setSql(QStringLiteral("select RAZAO_SOCIAL NOME from ZARVO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    q.open();
    return q.fieldByName(QStringLiteral("NOME")).asString().toUpper();
}

std::optional<QImage> LogotipoEmpresa()
{
    try {
        Query q;
        q.addLine(QStringLiteral("SELECT LOGOTIPO FROM ZARVO_FIS.EMPRESA"));
        q.addLine(QStringLiteral(" WHERE CODIGO_EMPRESA = ZARVO.PKG_ZARVO.GET_EMPRESA"));
        q.open();
        if (q.eof() || q.fieldByName(QStringLiteral("LOGOTIPO")).isNull())
            return std::nullopt;
        QImage image;
        // Bytes in an image format Qt cannot read count as no logo.
        if (!image.loadFromData(q.fieldByName(QStringLiteral("LOGOTIPO")).asBytes()))
            return std::nullopt;
        return image;
    } catch (...) {
        return std::nullopt;
    }
}

QString UsuarioBanco()
{
    Query q;
    q.setSql(QStringLiteral("select user \"USER\" from dual"));
    q.open();
    return q.fieldByName(QStringLiteral("USER")).asString();
}

// InsereClausulaIn only adds rows, so values under a key pile up until this removes them all. A
// key without rows is no error.
void ApagaClausulaIn(int chave)
{
    Query q;
    q.setSql(QStringLiteral("DELETE ZARVO.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.paramByName(QStringLiteral("Chave")).setAsInteger(chave);
    q.execSql();
}

void InsereClausulaIn(int chave, const QVariant &valor)
{
    QString column;
    QVariant dados;
    // A Null value is sent to the default branch and refused. So are types not listed, such as
    // 64-bit integers.
    switch (valor.isNull() ? QMetaType::UnknownType : valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
        // Each branch's text also closes the column list opened in the INSERT below.
        column = QStringLiteral("NUMERO ) ");
        // As text in the form the database reads back exactly.
        dados = QString::number(valor.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        column = QStringLiteral("DATA )");
        // A plain date is stored as the start of that day.
        dados = valor.typeId() == QMetaType::QDate ? valor.toDate().startOfDay() : valor.toDateTime();
        break;
    case QMetaType::QByteArray:
    case QMetaType::QString:
        column = QStringLiteral("CARACTER ) ");
        dados = valor.toString();
        break;
    default:
        throw std::invalid_argument("Tipo de dado inválido!");
    }
    Query q;
    q.setSql(QStringLiteral("INSERT INTO ZARVO.CLAUSULA_IN ( CHAVE , ") + column +
             QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    q.paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    q.paramByName(QStringLiteral("DADOS")).setValue(dados);
    q.execSql();
}

QString HexParaTexto(const QByteArray &hex)
{
    // An odd last digit is dropped first, because fromHex pairs digits from the end and would
    // otherwise shift every pair.
    const QByteArray bytes = QByteArray::fromHex(hex.left(hex.size() / 2 * 2));
    const qsizetype units = bytes.size() / 2;
    QString text;
    text.reserve(units);
    // The low byte comes first: "41004200" gives the bytes 41 00 42 00, so 0x0041 and 0x0042,
    // "AB". A single byte left over at the end is ignored.
    for (qsizetype i = 0; i < units; ++i)
        text += QChar(char16_t(quint8(bytes[2 * i]) | (quint8(bytes[2 * i + 1]) << 8)));
    return text;
}

// Runs the package procedure in a PL/SQL block on the given database; on SQLite its counterpart is
// the setar_data_utilizacao function of the host routines.
void SetarDataUtilizacaoLayout(const QString &databaseName, double idLayout)
{
    Query q(databaseName);
    q.addLine(QStringLiteral(" begin "));
    q.addLine(QStringLiteral("   zarvo_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); "));
    q.addLine(QStringLiteral(" end; "));
    q.paramByName(QStringLiteral("ID_LAYOUT_EXP")).setAsFloat(idLayout);
    q.execSql();
}

QString ObtemParametrosSessao()
{
    // n_value sets the order of the lines. The asterisks are plain characters in LIKE; only the %
    // is a wildcard.
    Query q;
    q.setSql(QStringLiteral("select * from zarvo.zarvo_session where name like '*BDE*%' order by n_value"));
    q.open();
    QStringList lines;
    for (; !q.eof(); q.next()) {
        QString name = q.fieldByName(QStringLiteral("name")).asString();
        name.remove(QStringLiteral("*BDE*"));
        lines << name + QLatin1Char('=') + q.fieldByName(QStringLiteral("c_value")).asString();
    }
    // The rows are already copied into lines, so the query can be reused for the delete. A second
    // call therefore finds nothing unless new rows were stored.
    q.close();
    q.setSql(QStringLiteral("delete zarvo.zarvo_session where name like '*BDE*%'"));
    q.execSql();
    // The last line also ends in a line break: a row "*BDE*X" with value 1 gives "X=1" and a
    // break. No rows give an empty text.
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
