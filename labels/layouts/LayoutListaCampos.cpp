/*
 * Turns a layout's stored fields into one SELECT over the layout's own statement and delivers the
 * result as a text file or straight to a printer port. Gera runs the data statement first to learn
 * its columns' types, has ItensSelecao and MontarCampoLayout build the select list, then runs the
 * composed statement with the same parameter values. The fields decide the delivery: a Unicode one
 * sets m_direto, which makes Gera call EnviaDireto instead of EscreveArquivo. The column aliases
 * carry what that last step needs: X plus the record's order marks the output line, and UNICODE at
 * the end marks text to decode.
 */
#include "labels/layouts/LayoutListaCampos.h"

#include "labels/layouts/CatalogoParametrosEtiqueta.h"
#include "labels/layouts/EtiquetaZPL.h"
#include "platform/db/Query.h"
#include "platform/text/AnsiCodePage.h"
#include "platform/text/FloatToStr.h"
#include "platform/text/Variants.h"
#include "session/CommonRoutines.h"

#include <QFile>
#include <stdexcept>

namespace {

// A text as an SQL string literal.
QString literal(const QString &s)
{
    // Doubling the quotes keeps the text inside its literal: D'Oeste becomes 'D''Oeste'.
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// A column name as a quoted identifier: a quote inside it cannot end it.
QString coluna(const QString &s)
{
    // Quoting also makes the database match the name with its exact case, which suits the exact
    // lookup in ItensSelecao.
    return QLatin1Char('"') + QString(s).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Trailing and leading blanks and control characters off.
QString apara(const QString &s)
{
    // Tabs and line ends count as blanks here, a no-break space does not. Comparing inicio with
    // fim stops both loops on a text of blanks alone, which gives an empty result.
    qsizetype inicio = 0, fim = s.size();
    while (inicio < fim && s.at(inicio).unicode() <= 0x20)
        ++inicio;
    while (fim > inicio && s.at(fim - 1).unicode() <= 0x20)
        --fim;
    return s.mid(inicio, fim - inicio);
}

// Collects the statement's parameter names first, so that the catalogue returns just the entries
// in use, then binds each parameter from the first entry whose name matches. q must already have
// its SQL and must not be open yet, since Gera opens it with these values.
void binda(platform::Query &q, const TEtiqueta &etiqueta)
{
    QStringList nomes;
    for (int i = 0; i < q.paramCount(); ++i)
        nomes << q.param(i).name().toUpper();
    const auto parametros =
        CatalogoParametrosEtiqueta::Parametros(etiqueta, CatalogoParametrosEtiqueta::Modo::ListaCampos, nomes);
    for (int i = 0; i < q.paramCount(); ++i) {
        platform::Param &p = q.param(i);
        for (const TParametrosEtiqueta &entrada : parametros) {
            if (entrada.nome.compare(p.name(), Qt::CaseInsensitive) != 0)
                continue;
            QVariant v = entrada.valor;
            // Dates are cut to midnight, as converte does for the ZPL layouts. Null is left out
            // because it has no date to cut and must reach the statement as Null.
            if (entrada.tipoDados == TFieldType::ftDate && v.canConvert<QDateTime>() && !platform::isNull(v))
                v = v.toDateTime().date().startOfDay();
            p.setValue(v);
            break;
        }
    }
}

} // namespace

LayoutListaCampos::LayoutListaCampos(const QString &databaseName, double idLayout, const QString &sqlLayout)
    : m_databaseName(databaseName), m_idLayout(idLayout), m_sqlLayout(sqlLayout)
{
}

// Builds the SQL that makes the database format one field. fixo pads the value to t characters
// with RPAD, which also cuts longer ones: with t = 5, AB gains three blanks and ABCDEFG becomes
// ABCDE. elimina takes precedence over the padding and trims instead. The result is a bare
// select-list item, which Gera joins with commas.
QString LayoutListaCampos::MontarCampoLayout(bool fixo, char kind, bool elimina, const QString &c,
                                             const QString &formato, int t, int ordemRegistro, bool unicode)
{
    if (kind == 0)
        return {};
    const QString n = QString::number(ordemRegistro);
    const QString s = unicode ? QStringLiteral("UNICODE") : QString();
    const QString f = literal(formato);
    const QString T = QString::number(t);
    // Closes the TO_CHAR call of a number with a comma as decimal sign and a dot as group
    // separator, so the label does not depend on the session's settings. The doubled quotes are
    // needed because the setting is itself inside an SQL literal.
    const QString nls = QStringLiteral(", 'NLS_NUMERIC_CHARACTERS='',.''')");
    const QString as = QStringLiteral(" AS X") + n;
    // A constant is quoted as a literal and its alias never gets the UNICODE ending, so
    // EnviaDireto passes it on undecoded.
    if (kind == 'C')
        return fixo
                   ? (elimina
                          ? QStringLiteral(" TRIM(") + literal(c) + QStringLiteral(")") + as
                          : QStringLiteral(" RPAD(") + literal(c) + QStringLiteral(", ") + T + QStringLiteral(")") + as)
                   : (elimina ? QStringLiteral(" TRIM(") + literal(c) + QStringLiteral(")") + as : literal(c) + as);
    const QString col = coluna(c);
    QString valor;
    switch (kind) {
    // TO_CHAR leaves room for a sign in front of a number, so the value is trimmed before it is
    // padded. Column PESO with format 990D00, size 10 and record 2 gives RPAD(TRIM(TO_CHAR("PESO",
    // '990D00', ...)), 10) AS X2.
    case 'N':
        valor = QStringLiteral("TO_CHAR(") + col + QStringLiteral(", ") + f + nls;
        if (fixo)
            return elimina ? QStringLiteral(" TRIM(") + valor + QStringLiteral(")") + as + s
                           : QStringLiteral(" RPAD(TRIM(") + valor + QStringLiteral("), ") + T + QStringLiteral(")") +
                                 as + s;
        return elimina ? QStringLiteral(" TRIM( ") + valor + QStringLiteral(")") + as + s
                       : QStringLiteral(" ") + valor + as + s;
    case 'D':
        valor = QStringLiteral("TO_CHAR(") + col + QStringLiteral(" , ") + f + QStringLiteral(")");
        if (fixo)
            return elimina ? QStringLiteral(" TRIM(") + valor + QStringLiteral(")") + as + s
                           : QStringLiteral(" RPAD(") + valor + QStringLiteral(", ") + T + QStringLiteral(")") + as + s;
        return elimina ? QStringLiteral(" TRIM( ") + valor + QStringLiteral(")") + as + s
                       : QStringLiteral(" ") + valor + as + s;
    default: // text
        if (fixo)
            return elimina ? QStringLiteral(" TRIM(") + col + QStringLiteral(")") + as + s
                           : QStringLiteral(" RPAD(") + col + QStringLiteral(", ") + T + QStringLiteral(")") + as + s;
        return elimina ? QStringLiteral(" TRIM(") + col + QStringLiteral(")") + as + s
                       : QStringLiteral(" ") + col + as + s;
    }
}

LayoutListaCampos::Resultado LayoutListaCampos::Gera(const TEtiqueta &etiqueta, const QString &arquivo)
{
    // The object can be used for several labels, so the outcome of the previous call is cleared
    // before anything can throw.
    m_mensagem.clear();
    m_aviso.clear();
    m_direto = false;
    const QString sqlDados = etiqueta.sqlFixaImpressao.trimmed().isEmpty() ? m_sqlLayout : etiqueta.sqlFixaImpressao;
    platform::Query dados(m_databaseName);
    dados.setSql(sqlDados);
    binda(dados, etiqueta);
    // Opened before the select list is built, because ItensSelecao needs the names and kinds of
    // the result's columns.
    dados.open();

    const QStringList itens = ItensSelecao(dados);
    // The subquery's alias is required by PostgreSQL and harmless elsewhere.
    const QString composto =
        itens.isEmpty() ? QStringLiteral("SELECT NULL LINHA FROM (") + sqlDados + QStringLiteral(") DADOS_LAYOUT")
                        : QStringLiteral("SELECT ") + itens.join(QStringLiteral(", \r")) + QStringLiteral("   FROM (") +
                              sqlDados + QStringLiteral(") DADOS_LAYOUT");
    platform::Query etiquetaQ(m_databaseName);
    etiquetaQ.setSql(composto);
    // The data statement is now a subquery, so its parameters appear again in the composed one.
    // Copying the bound values, rather than asking the catalogue again, makes both runs use the
    // same ones.
    for (int i = 0; i < dados.paramCount(); ++i) {
        if (platform::Param *p = etiquetaQ.findParam(dados.param(i).name()))
            p->setValue(dados.param(i).value());
    }
    etiquetaQ.open();

    // Checked before the file is opened, so an empty result leaves an existing arquivo as it was.
    if (etiquetaQ.isEmpty()) {
        m_mensagem = MensagemVazio(dados);
        return Resultado::Vazio;
    }

    QFile arquivoEtiqueta(arquivo);
    if (!arquivoEtiqueta.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(
            QStringLiteral("Cannot create file \"%1\". %2").arg(arquivo, arquivoEtiqueta.errorString()).toStdString());
    if (m_direto) {
        arquivoEtiqueta.close();
        return EnviaDireto(etiquetaQ, etiqueta.portaImpressora);
    }
    EscreveArquivo(etiquetaQ, arquivoEtiqueta);
    arquivoEtiqueta.close();
    // Writes are buffered, so a full disk may show up only when close flushes them. Without this
    // check a truncated label would be reported as Resultado::Arquivo.
    if (arquivoEtiqueta.error() != QFileDevice::NoError)
        throw std::runtime_error(arquivoEtiqueta.errorString().toStdString());
    return Resultado::Arquivo;
}

QStringList LayoutListaCampos::ItensSelecao(platform::Query &dados)
{
    platform::Query campos(m_databaseName);
    // The order matters to EscreveArquivo, which starts a new line when the record changes: a
    // record's fields must be next to each other and in their printing sequence.
    campos.setSql(QStringLiteral("SELECT /*PRG #8214*/ r.ordem ordem_registro, c.ID_LAYOUT_EXP_CAMPO, "
                                 "c.ID_LAYOUT_EXP_REGISTRO, c.ORDEM, c.TIPO,\n"
                                 "       c.FORMATO, c.TAMANHO, c.CONTEUDO, c.NOME, c.ELIMINA_ESPACO_VAZIO, r.FIXO\n"
                                 "  FROM zarvo_ven.layout_exp_registro r, zarvo_ven.layout_exp_campo c\n"
                                 " WHERE r.id_layout_exp = :id_layout_exp\n"
                                 "   AND c.id_layout_exp_registro = r.id_layout_exp_registro\n"
                                 " ORDER BY r.ordem, c.ordem"));
    campos.paramByName(QStringLiteral("id_layout_exp")).setAsFloat(m_idLayout);
    campos.open();
    QStringList itens;
    const QStringList colunas = dados.fieldNames();
    for (campos.first(); !campos.eof(); campos.next()) {
        const QString tipo = campos.fieldByName(QStringLiteral("TIPO")).asString();
        const QString conteudo = campos.fieldByName(QStringLiteral("CONTEUDO")).asString();
        // Types other than V and U stay constants: CONTEUDO is then the text itself, not a column
        // name.
        char kind = 'C';
        const bool unicode = tipo == QLatin1String("U");
        if (tipo == QLatin1String("V") || unicode) {
            // Set before the lookup that can throw, so direto() is already true if this field's
            // column turns out to be missing. The "or" keeps it on when later fields are not
            // Unicode.
            m_direto = m_direto || unicode;
            const qsizetype i = colunas.indexOf(conteudo);
            if (i < 0)
                throw std::runtime_error(QStringLiteral("Field '%1' not found").arg(conteudo).toStdString());
            switch (dados.field(int(i)).kind()) {
            case platform::FieldKind::Integer:
            case platform::FieldKind::Float:
                kind = 'N';
                break;
            case platform::FieldKind::DateTime:
                kind = 'D';
                break;
            case platform::FieldKind::String:
            case platform::FieldKind::Memo:
                kind = 'T';
                break;
            default:
                // Kind 0 makes MontarCampoLayout return an empty text, and the check below then
                // leaves the field out of the select list.
                kind = 0;
            }
        }
        const QString item =
            MontarCampoLayout(campos.fieldByName(QStringLiteral("FIXO")).asFloat() == 1, kind,
                              campos.fieldByName(QStringLiteral("ELIMINA_ESPACO_VAZIO")).asFloat() == 1, conteudo,
                              campos.fieldByName(QStringLiteral("FORMATO")).asString(),
                              int(campos.fieldByName(QStringLiteral("TAMANHO")).asInteger()),
                              int(campos.fieldByName(QStringLiteral("ORDEM_REGISTRO")).asInteger()), unicode);
        if (!item.isEmpty())
            itens << item;
    }
    return itens;
}

QString LayoutListaCampos::MensagemVazio(platform::Query &dados) const
{
    // Lists the values as binda left them in dados, one "name = value" per parameter with a
    // carriage return after each, so the operator can see what the search ran with.
    QString m = QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (") +
                platform::floatToStr(m_idLayout) + QStringLiteral(") ! Parametros: ");
    for (int i = 0; i < dados.paramCount(); ++i)
        m += dados.param(i).name() + QStringLiteral(" = ") + platform::varToStr(dados.param(i).value()) +
             QLatin1Char('\r');
    m += QStringLiteral("Total parametros: ") + QString::number(dados.paramCount());
    return m;
}

LayoutListaCampos::Resultado LayoutListaCampos::EnviaDireto(platform::Query &etiquetaQ, const QString &porta)
{
    const QStringList nomes = etiquetaQ.fieldNames();
    QString texto;
    for (etiquetaQ.first(); !etiquetaQ.eof(); etiquetaQ.next()) {
        // Values of all fields and rows are joined with nothing between them, so line breaks the
        // printer needs must come from the data or the constants. The alias tells what to decode:
        // X2UNICODE holds hexadecimal text, X2 goes in unchanged.
        for (int c = 0; c < etiquetaQ.fieldCount(); ++c) {
            const QString valor = etiquetaQ.field(c).asString();
            texto += nomes.at(c).contains(QLatin1String("UNICODE")) ? HexParaTexto(valor.toLatin1()) : valor;
        }
    }
    try {
        m_aviso = EtiquetaZPL::EnviarParaPorta(texto, porta, true);
    } catch (const std::runtime_error &e) {
        // A failed port becomes a result instead of an exception. The rows were read outside the
        // try, so an error while fetching them still reaches Gera's caller as a throw.
        m_mensagem = QString::fromUtf8(e.what());
        return Resultado::DiretoFalhou;
    }
    return Resultado::Direto;
}

void LayoutListaCampos::EscreveArquivo(platform::Query &etiquetaQ, QFile &arquivoEtiqueta)
{
    const QStringList nomes = etiquetaQ.fieldNames();
    // Fields of one record share an alias, so the part before the first underscore identifies the
    // record even if a repeated name carries a suffix: X2 and X2_1 both give X2.
    const auto linhaDe = [](const QString &nome) { return nome.section(QLatin1Char('_'), 0, 0); };
    const auto escreve = [&](const QString &linha) {
        // Trimming takes the padding off the ends of the whole line, while the padding between its
        // fields stays and keeps them aligned.
        const QByteArray bytes = platform::AnsiCodePage::fromUnicode(apara(linha)) + QByteArrayLiteral("\r\n");
        if (arquivoEtiqueta.write(bytes) != bytes.size())
            throw std::runtime_error(arquivoEtiqueta.errorString().toStdString());
    };
    for (etiquetaQ.first(); !etiquetaQ.eof(); etiquetaQ.next()) {
        QString pendente;
        QString linhaPendente = linhaDe(nomes.value(0));
        for (int c = 0; c < etiquetaQ.fieldCount(); ++c) {
            const QString linha = linhaDe(nomes.at(c));
            // A change of record writes the line collected so far. Columns X1, X1_1 and X2 holding
            // A, B and C give the lines AB and C.
            if (linha != linhaPendente) {
                escreve(pendente);
                pendente.clear();
                linhaPendente = linha;
            }
            pendente += etiquetaQ.field(c).asString();
        }
        // The last record has no following column to trigger its line, so it is written here. This
        // also keeps a row's text from running into the next row.
        escreve(pendente);
    }
}
