/*
 * Fills a stored ZPL template with the rows of a layout's statement and sends the resulting texts
 * to a printer port or a CUPS queue. PreencheEtiquetaZPL does the core work: it reads the layout,
 * picks the template for the resolution, binds the parameters through converte and hands each
 * row's text from PreencheModelo to a callback. ImprimirEtiquetaZPL is that same path with a
 * callback that prints through EnviarParaPorta and then records the layout's use. Failures travel
 * as exceptions, so a throw from the callback also ends the row loop.
 */
#include "labels/layouts/EtiquetaZPL.h"

#include "labels/printers/PortaImpressora.h"
#include "labels/printers/SpoolerCups.h"
#include "platform/db/Query.h"
#include "platform/text/FloatToStr.h"
#include "platform/text/Variants.h"
#include "session/CommonRoutines.h"

#include <QLoggingCategory>
#include <stdexcept>
#include <vector>

Q_LOGGING_CATEGORY(lcZpl, "quorvant.labels.zpl", QtInfoMsg)

namespace EtiquetaZPL {

namespace {

// toStdString encodes as UTF-8, so whoever catches this must read what() back with fromUtf8, as
// LayoutListaCampos does. Because it never returns, code after a failed check can rely on what was
// checked, such as entrada not being null.
[[noreturn]] void falha(const QString &mensagem)
{
    throw std::runtime_error(mensagem.toStdString());
}

QString textoId(double id)
{
    return platform::floatToStr(id);
}

// The value converted to the parameter's data type; false when it does not
// convert. Null stays Null.
bool converte(const TParametrosEtiqueta &p, QVariant &saida)
{
    // Null is settled before the type is looked at, so it passes even with ftUnknown, which fails
    // for other values.
    if (platform::isNull(p.valor)) {
        saida = QVariant();
        return true;
    }
    bool ok = true;
    switch (p.tipoDados) {
    case TFieldType::ftString:
        saida = p.valor.toString();
        break;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
        saida = p.valor.toLongLong(&ok);
        break;
    case TFieldType::ftBoolean:
        saida = p.valor.toBool() ? 1 : 0;
        break;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
        saida = p.valor.toDouble(&ok);
        break;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: {
        QDateTime d = p.valor.toDateTime();
        ok = d.isValid();
        // A date parameter loses its time of day: 5 March 14:30 is bound as 5 March 00:00, while
        // ftDateTime keeps the 14:30.
        if (ok && p.tipoDados == TFieldType::ftDate)
            d = d.date().startOfDay();
        saida = d;
        break;
    }
    case TFieldType::ftUnknown:
        ok = false;
        break;
    }
    return ok;
}

} // namespace

QString PreencheModelo(QString modelo, const LinhaResultado &linha)
{
    // modelo is this function's own copy, so each row starts from the unfilled template. With PESO
    // holding 12, "^FD<<PESO>>^FS" becomes "^FD12^FS". textos is read at the index of nomes, so it
    // must have an entry for each name.
    for (qsizetype i = 0; i < linha.nomes.size(); ++i) {
        const QString &nome = linha.nomes.at(i);
        const QString marcador = QStringLiteral("<<") + nome + QStringLiteral(">>");
        if (modelo.contains(marcador, Qt::CaseSensitive))
            modelo.replace(marcador, linha.textos.at(i), Qt::CaseInsensitive);
        // The plain marker leaves this one alone, since "<<PESO>>" does not occur inside
        // "<<UNICODE PESO>>". The column's text is decoded before it goes in: 41004200 becomes AB.
        const QString unicode = QStringLiteral("<<UNICODE ") + nome + QStringLiteral(">>");
        if (modelo.contains(unicode, Qt::CaseSensitive))
            modelo.replace(unicode, HexParaTexto(linha.textos.at(i).toLatin1()), Qt::CaseInsensitive);
    }
    return modelo;
}

QString ResolucaoEstacao()
{
    platform::Query q;
    q.setSql(QStringLiteral("select RESOLUCAO_IMPRESSORA_ZEBRA from zarvo_pcp.parametro_balanca\n"
                            " where codigo_empresa = :codigo_empresa and estacao = :estacao"));
    q.paramByName(QStringLiteral("codigo_empresa")).setAsInteger(platform::varToFloat(EmpresaAtual()));
    q.paramByName(QStringLiteral("estacao")).setAsString(NomeEstacao());
    q.open();
    return q.eof() ? QStringLiteral("1") : q.field(0).asString();
}

bool ImprimirEtiquetaZPL(const TParametrosEtiquetaList &Params, const QString &Porta, const QString &SqlFixa,
                         const QString &Resolucao, double IdLayout, QString *aviso)
{
    // The use date is recorded per label and after the send, so a port that throws leaves it
    // unrecorded for that row and stops the remaining ones. aviso is written only for a non-empty
    // state: the last one reported wins, and the caller's string keeps its old content when no
    // queue reports anything.
    PreencheEtiquetaZPL(Params, SqlFixa, Resolucao, IdLayout, [&](const QString &etiqueta) {
        const QString naFila = EnviarParaPorta(etiqueta, Porta, false);
        if (aviso && !naFila.isEmpty())
            *aviso = naFila;
        SetarDataUtilizacaoLayout(QStringLiteral("Data_Base"), IdLayout);
    });
    return true;
}

void PreencheEtiquetaZPL(const TParametrosEtiquetaList &Params, const QString &SqlFixa, const QString &Resolucao,
                         double IdLayout, const std::function<void(const QString &)> &porEtiqueta)
{
    const QString resolucao = Resolucao.isEmpty() ? ResolucaoEstacao() : Resolucao;

    platform::Query layout;
    layout.setSql(QStringLiteral("select L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300dpi, L.LAYOUT_ETIQUETA_600dpi\n"
                                 "  from zarvo_ven.LAYOUT_EXP L\n"
                                 " where L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP and L.NOVO_LAYOUT = 1"));
    layout.paramByName(QStringLiteral("ID_LAYOUT_EXP")).setAsFloat(IdLayout);
    layout.open();
    const QString id = textoId(IdLayout);
    // NOVO_LAYOUT = 1 is part of the search, so an existing layout of the field-list kind is also
    // reported as not found.
    if (layout.eof())
        falha(QStringLiteral("Layout Etiqueta (%1) não localizado. Por favor verifique.").arg(id));
    const QString sqlLayout = layout.field(0).asString();
    if (sqlLayout.trimmed().isEmpty())
        falha(QStringLiteral("O campo Comando SQL do Layout Etiqueta (%1) está vazio. Por favor verifique.").arg(id));
    static const char *const dpi[] = {"203", "300", "600"};
    QString modelo;
    // Column 0 is the statement, so the templates start at column 1. Setting "2" gives indice 1,
    // which reads LAYOUT_ETIQUETA_300dpi from column 2 and puts 300 in the message. The value -1
    // keeps both the columns and the dpi table from being indexed.
    const int indice = resolucao == QLatin1String("1")   ? 0
                       : resolucao == QLatin1String("2") ? 1
                       : resolucao == QLatin1String("3") ? 2
                                                         : -1;
    if (indice >= 0) {
        modelo = layout.field(1 + indice).asString();
        if (modelo.trimmed().isEmpty())
            falha(QStringLiteral("O campo Código ZPL %1 dpi do Layout Etiqueta (%2) está vazio. Por favor verifique.")
                      .arg(QLatin1String(dpi[indice]), id));
    }
    layout.close();

    // The layout's statement runs as it is stored; the box's values only
    // ever reach it as bound parameters.
    platform::Query comando;
    comando.setSql(SqlFixa.isEmpty() ? sqlLayout : SqlFixa);
    // Every parameter is looked up before any is bound: a missing one is
    // told before a bad value of another.
    std::vector<const TParametrosEtiqueta *> entradas;
    for (int i = 0; i < comando.paramCount(); ++i) {
        const QString nome = comando.param(i).name();
        // The lookup uses the upper-case name, while the message shows the name as the statement
        // has it. entradas owns nothing and lines up with the parameters by position, so Params
        // must stay unchanged until the binding loop below ends.
        const TParametrosEtiqueta *entrada = Params.GetParam(nome.toUpper());
        if (!entrada)
            falha(QStringLiteral("Parâmetro (%1) informado no SQL do Layout de Etiqueta (%2) não previsto na Rotina de "
                                 "Impressão")
                      .arg(nome, id));
        entradas.push_back(entrada);
    }
    for (int i = 0; i < comando.paramCount(); ++i) {
        platform::Param &param = comando.param(i);
        const TParametrosEtiqueta *entrada = entradas[size_t(i)];
        QVariant valor;
        // valor may hold a leftover after a failure, such as 0 for the text "abc" in an ftInteger,
        // so it is bound only once converte has accepted it.
        if (!converte(*entrada, valor))
            falha(QStringLiteral("Atenção Problemas no parâmetro %1 com valor %2 e tipo de dados %3")
                      .arg(param.name(), platform::varToStr(entrada->valor))
                      .arg(int(entrada->tipoDados)));
        param.setValue(valor);
    }
    comando.open();
    LinhaResultado linha;
    // Names are read once and texts anew for each row, in the same column order, which is the
    // pairing PreencheModelo relies on.
    linha.nomes = comando.fieldNames();
    for (comando.first(); !comando.eof(); comando.next()) {
        linha.textos.clear();
        for (int c = 0; c < comando.fieldCount(); ++c)
            linha.textos << comando.field(c).asString();
        porEtiqueta(PreencheModelo(modelo, linha));
    }
}

QString EnviarParaPorta(const QString &Texto, const QString &Porta, bool Unicode)
{
    (void)Unicode;
    if (Texto.trimmed().isEmpty())
        return {};
    const QString mensagem =
        QStringLiteral("Problemas ao abrir conexão com a porta ") + Porta + QStringLiteral(" da impressora !");
    if (Porta.toUpper() == QLatin1String("GENERIC") || Porta == QLatin1String("TSPRN")) {
        // A spooler failure is a label that did not print: said, not
        // swallowed. A queue that holds the label is named with its state.
        SpoolerCups::Resultado r;
        if (Porta == QLatin1String("TSPRN")) {
            r = SpoolerCups::ImprimeTexto(QString(), Texto.toUtf8() + '\n', QStringLiteral("Spooler Document Name"));
        } else {
            // The job below is given an empty printer name, so the selection must come first to
            // steer it.
            SpoolerCups::SelecionaImpressora(QStringLiteral("Generic"));
            r = SpoolerCups::ImprimeRaw(QString(), Texto.toUtf8(), QStringLiteral("Spooler Document Name"));
        }
        if (!r.ok())
            falha(mensagem);
        return r.aviso;
    }
    try {
        PortaImpressora porta(Porta);
        porta.abre();
        porta.escreve(Texto.toUtf8() + QByteArrayLiteral("\r\n"));
        porta.fecha();
    } catch (const FalhaPorta &e) {
        // The port's own reason goes to the log, while the operator gets the same general message
        // as for a spooler failure.
        qCWarning(lcZpl) << "printer port" << Porta << e.what();
        falha(mensagem);
    }
    return {};
}

// Reports failure by its result where EnviarParaPorta throws, and drops the queue's aviso, so a
// job held by a stopped queue looks the same to the caller as a printed one.
bool ImprimirSpoolRaw(const QString &NomeImpressora, const QString &Texto)
{
    SpoolerCups::SelecionaImpressora(NomeImpressora);
    return SpoolerCups::ImprimeRaw(QString(), Texto.toUtf8(), QStringLiteral("Spooler Document Name")).ok();
}

} // namespace EtiquetaZPL
