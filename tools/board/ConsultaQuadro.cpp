/*
 * Builds the board's JSON for one moment from the active automated lines and the day's production
 * log. The first call of a day sums the log in the database up to a cut and reads the rows after
 * it one by one; later calls move the cut to the previous call's time less the margin and add the
 * rows whose id is not yet kept. Both ways add into one Acumulado per line, held in Dia between
 * calls. The lines are read afresh each time, then matched by id with these totals to compute the
 * figures shown.
 */
#include "ConsultaQuadro.h"

#include "errors/CatalogoErros.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QJsonArray>
#include <QMap>
#include <algorithm>
#include <vector>

namespace {

// The order passes unchanged into the JSON; the id settles equal descriptions, so lines keep their
// places between refreshes.
const QString sqlLinhas =
    QStringLiteral("select lp.id_linha_producao, lp.descricao from zarvo_pcp.linha_producao lp\n"
                   " where lp.ativa = :ativa and lp.utiliza_esteira_automatizada = :automatizada\n"
                   " order by lp.descricao, lp.id_linha_producao");

// The day's rows before the cut per line and message prefix (the code sits
// in the first ten characters of a catalogue message): the first refresh's
// aggregation.
const QString sqlDia =
    QStringLiteral("select pa.id_linha_producao, substr(pa.mensagem_erro,1,10) prefixo, count(*) quantidade,\n"
                   "       max(pa.data_criacao) ultima\n"
                   "  from zarvo_pcp.producao_automatica pa\n"
                   " where pa.data_criacao >= :inicio and pa.data_criacao < :fim\n"
                   " group by pa.id_linha_producao, substr(pa.mensagem_erro,1,10)");

// The boxes of the last hour before the cut per line and minute of the clock.
const QString sqlHora = QStringLiteral(
    "select pa.id_linha_producao, to_char(pa.data_criacao,'YYYY-MM-DD HH24:MI') minuto, count(*) quantidade\n"
    "  from zarvo_pcp.producao_automatica pa\n"
    " where pa.data_criacao >= :inicio and pa.data_criacao < :fim and pa.mensagem_erro = :mensagem\n"
    " group by pa.id_linha_producao, to_char(pa.data_criacao,'YYYY-MM-DD HH24:MI')");

// The rows from the cut on, one by one: counted once each by their id.
const QString sqlNovos = QStringLiteral("select pa.id_producao_automatica, pa.id_linha_producao, pa.data_criacao,\n"
                                        "       substr(pa.mensagem_erro,1,10) prefixo,\n"
                                        "       case when pa.mensagem_erro = :mensagem then 1 else 0 end caixa\n"
                                        "  from zarvo_pcp.producao_automatica pa\n"
                                        " where pa.data_criacao >= :inicio and pa.data_criacao < :fim");

// MENSAGEM_LOTE_GERADO is read only after static initialisation.
QString prefixoCaixa()
{
    // Must cut at the same ten characters as substr in the statements, or conta would recognise no
    // box.
    return MENSAGEM_LOTE_GERADO.left(10);
}

// Gives "0017" for "ERROR_0017", and an empty string for anything shorter, with another start or
// with a non-digit among the four, which conta takes as not a rejection.
QString codigoDe(const QString &prefixo)
{
    if (!prefixo.startsWith(QLatin1String("ERROR_")) || prefixo.size() < 10)
        return {};
    const QString c = prefixo.mid(6, 4);
    return std::all_of(c.begin(), c.end(), [](QChar ch) { return ch.isDigit(); }) ? c : QString();
}

// The catalogue's description of a code, without "ERROR_nnnn: ".
QString textoCatalogo(const QString &codigo)
{
    // Filled on the first call, after the catalogue's own static initialisation. The key is the
    // four characters after "ERROR_", and the text starts at 12, past the code, colon and space. A
    // code not listed here gets an empty text on the board.
    static const QHash<QString, QString> textos = [] {
        QHash<QString, QString> t;
        for (const QString *m :
             {&ERROR_0001, &ERROR_0002, &ERROR_0003, &ERROR_0004, &ERROR_0005, &ERROR_0006, &ERROR_0007, &ERROR_0008,
              &ERROR_0009, &ERROR_0010, &ERROR_0011, &ERROR_0012, &ERROR_0013, &ERROR_0014, &ERROR_0015, &ERROR_0016,
              &ERROR_0017, &ERROR_0018, &ERROR_0019, &ERROR_0020, &ERROR_0021, &ERROR_0022, &ERROR_0023, &ERROR_0024,
              &ERROR_0025, &ERROR_0026, &ERROR_0027, &ERROR_0028, &ERROR_9992, &ERROR_9993, &ERROR_9994, &ERROR_9995,
              &ERROR_9996, &ERROR_9997, &ERROR_9998, &ERROR_9999})
            t.insert(m->mid(6, 4), m->mid(12));
        return t;
    }();
    return textos.value(codigo);
}

// What the day's log holds for one line, whatever its state in the
// register of lines.
struct Acumulado
{
    qint64 caixas = 0;
    qint64 rejeicoes = 0;
    // Its sum equals rejeicoes, as conta raises both together; the map's ascending order later
    // settles ties.
    QMap<QString, qint64> porCodigo;
    QDateTime ultimaCaixa;
    QDateTime ultimoEvento;
    // Prefix of the row at ultimoEvento, which may be neither a box nor a rejection.
    QString prefixoUltimo;
    QMap<QDateTime, qint64> caixasPorMinuto; // minute of the clock; none older than the hour shown

    // Takes a whole group with its latest time, or a single row with quantity 1. A prefix that is
    // neither box nor error code adds to no count but can still become the last event.
    void conta(const QString &prefixo, qint64 quantidade, const QDateTime &ultima)
    {
        if (prefixo == prefixoCaixa()) {
            caixas += quantidade;
            if (!ultimaCaixa.isValid() || ultima > ultimaCaixa)
                ultimaCaixa = ultima;
        } else if (const QString c = codigoDe(prefixo); !c.isEmpty()) {
            rejeicoes += quantidade;
            porCodigo[c] += quantidade;
        }
        if (!ultimoEvento.isValid() || ultima > ultimoEvento) {
            ultimoEvento = ultima;
            prefixoUltimo = prefixo;
        }
    }
};

// Turns 10:42:37.250 into 10:42:00.000, the same key that the hour statement's minute text parses
// to.
QDateTime minutoDe(const QDateTime &t)
{
    return t.addSecs(-t.time().second()).addMSecs(-t.time().msec());
}

QString iso(const QDateTime &t)
{
    return t.isValid() ? t.toString(Qt::ISODate) : QString();
}

} // namespace

// Counts of one calendar day, carried from one call to the next and dropped as a whole.
struct ConsultaQuadro::Dia
{
    QDate data;
    QDateTime ultimaLeitura;           // the previous refresh's time
    QHash<qint64, QDateTime> lidos;    // id → data_criacao of the rows read one by one and not yet past the margin
    QHash<qint64, Acumulado> porLinha; // by id_linha_producao
};

ConsultaQuadro::ConsultaQuadro() = default;

// Defined where Dia is complete, since the unique_ptr needs the whole type to delete it.
ConsultaQuadro::~ConsultaQuadro() = default;

QJsonObject ConsultaQuadro::quadro(const QDateTime &agora)
{
    struct Linha
    {
        qint64 id = 0;
        QString nome;
    };
    std::vector<Linha> linhas;
    {
        // Runs before the try block: a failure here leaves the kept counts as they were.
        platform::Query q;
        q.setSql(sqlLinhas);
        q.paramByName(QStringLiteral("ativa")).setAsInteger(1);
        q.paramByName(QStringLiteral("automatizada")).setAsInteger(1);
        q.open();
        for (; !q.eof(); q.next())
            linhas.push_back({q.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asInteger(),
                              q.fieldByName(QStringLiteral("DESCRICAO")).asString()});
    }
    const QDateTime inicioDia = agora.date().startOfDay();
    const QDateTime fimDia = agora.date().addDays(1).startOfDay();
    // Minutes of the clock: the current one and the 59 before it.
    const QDateTime minutoAtual = minutoDe(agora);
    // At 10:42:37 this is 09:43, so the sixty minutes run from 09:43 to 10:42.
    const QDateTime inicioHora = minutoAtual.addSecs(-59 * 60);

    // A new day, or a clock set back, starts over.
    if (m_dia && (m_dia->data != agora.date() || agora < m_dia->ultimaLeitura))
        m_dia.reset();
    try {
        QDateTime corte;
        if (!m_dia) {
            m_dia = std::make_unique<Dia>();
            m_dia->data = agora.date();
            // Rows younger than the margin may still be joined by late commits, so they are left
            // to the reading by id. Summed rows have no id kept, which is sound because the next
            // call's cut is no earlier than this one. At 00:01 the start of the day applies and
            // the sums are empty.
            corte = std::max(inicioDia, agora.addSecs(-segundosMargem));
            platform::Query q;
            q.setSql(sqlDia);
            q.paramByName(QStringLiteral("inicio")).setAsDateTime(inicioDia);
            // Exclusive here and inclusive as the start of sqlNovos, so a row at the cut is
            // counted once.
            q.paramByName(QStringLiteral("fim")).setAsDateTime(corte);
            q.open();
            for (; !q.eof(); q.next())
                m_dia->porLinha[q.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asInteger()].conta(
                    q.fieldByName(QStringLiteral("PREFIXO")).asString(),
                    q.fieldByName(QStringLiteral("QUANTIDADE")).asInteger(),
                    q.fieldByName(QStringLiteral("ULTIMA")).asDateTime());
            platform::Query h;
            h.setSql(sqlHora);
            // At 00:20 the hour would begin at 23:21; the minutes before midnight stay at zero.
            h.paramByName(QStringLiteral("inicio")).setAsDateTime(std::max(inicioDia, inicioHora));
            h.paramByName(QStringLiteral("fim")).setAsDateTime(corte);
            h.paramByName(QStringLiteral("mensagem")).setAsString(MENSAGEM_LOTE_GERADO);
            h.open();
            for (; !h.eof(); h.next()) {
                const QDateTime minuto = QDateTime::fromString(h.fieldByName(QStringLiteral("MINUTO")).asString(),
                                                               QStringLiteral("yyyy-MM-dd HH:mm"));
                // Adds instead of assigning because single rows share these keys: with a cut at
                // 10:40:37, the boxes of minute 10:40 come partly from here and partly from the
                // loop below.
                if (minuto.isValid())
                    m_dia->porLinha[h.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asInteger()]
                        .caixasPorMinuto[minuto] += h.fieldByName(QStringLiteral("QUANTIDADE")).asInteger();
            }
        } else {
            corte = std::max(inicioDia, m_dia->ultimaLeitura.addSecs(-segundosMargem));
            // Rows before the cut are not read again: their ids need no keeping.
            m_dia->lidos.removeIf([&](const auto &lido) { return lido.value() < corte; });
        }
        platform::Query q;
        q.setSql(sqlNovos);
        q.paramByName(QStringLiteral("mensagem")).setAsString(MENSAGEM_LOTE_GERADO);
        q.paramByName(QStringLiteral("inicio")).setAsDateTime(corte);
        // Reads to the day's end, not to agora: a row stamped ahead of this clock counts at once,
        // and its id stays until the cut passes it.
        q.paramByName(QStringLiteral("fim")).setAsDateTime(fimDia);
        q.open();
        for (; !q.eof(); q.next()) {
            const qint64 id = q.fieldByName(QStringLiteral("ID_PRODUCAO_AUTOMATICA")).asInteger();
            const QDateTime quando = q.fieldByName(QStringLiteral("DATA_CRIACAO")).asDateTime();
            if (m_dia->lidos.contains(id))
                continue;
            m_dia->lidos.insert(id, quando);
            // The reference serves this pass alone; a later insertion into the hash may move its
            // entries.
            Acumulado &a = m_dia->porLinha[q.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asInteger()];
            a.conta(q.fieldByName(QStringLiteral("PREFIXO")).asString(), 1, quando);
            if (q.fieldByName(QStringLiteral("CAIXA")).asInteger() == 1)
                a.caixasPorMinuto[minutoDe(quando)] += 1;
        }
        // Set only once all rows are added, as the next cut is derived from it.
        m_dia->ultimaLeitura = agora;
    } catch (...) {
        // Some rows may already be added; starting the day over avoids counting on from a partial
        // state.
        m_dia.reset();
        throw;
    }
    // The map is sorted by minute, so everything before the hour shown goes in one cut.
    for (Acumulado &a : m_dia->porLinha)
        a.caixasPorMinuto.erase(a.caixasPorMinuto.begin(), a.caixasPorMinuto.lowerBound(inicioHora));

    const QDateTime limiteSemCaixa = agora.addSecs(-minutosSemCaixa * 60);
    // Serves lines without rows today: zeros and invalid times, with no entry created in the hash.
    const Acumulado vazio;
    const auto acumuladoDe = [&](const Linha &l) -> const Acumulado & {
        const auto it = m_dia->porLinha.constFind(l.id);
        return it == m_dia->porLinha.cend() ? vazio : *it;
    };
    // Looks at the listed lines alone; boxes logged for other lines do not count as production.
    const bool alguemProduz = std::any_of(linhas.begin(), linhas.end(), [&](const Linha &l) {
        const Acumulado &a = acumuladoDe(l);
        return a.ultimaCaixa.isValid() && a.ultimaCaixa >= limiteSemCaixa;
    });
    QJsonArray lista;
    for (const Linha &linha : linhas) {
        const Acumulado &l = acumuladoDe(linha);
        QJsonObject o;
        o.insert(QStringLiteral("id"), double(linha.id));
        o.insert(QStringLiteral("nome"), linha.nome);
        // The log has no start or stop rows: a line runs as far as it shows
        // when its last row is recent and is not the error that ends the
        // reading thread.
        const bool rodando = l.ultimoEvento.isValid() && l.ultimoEvento >= agora.addSecs(-minutosParada * 60) &&
                             codigoDe(l.prefixoUltimo) != QLatin1String("9999");
        o.insert(QStringLiteral("rodando"), rodando);
        o.insert(QStringLiteral("caixasHoje"), double(l.caixas));
        o.insert(QStringLiteral("rejeicoesHoje"), double(l.rejeicoes));
        qint64 hora = 0;
        QJsonArray minutos;
        // Index 0 is inicioHora and 59 the current minute. Minutes without an entry give 0, and
        // the hour's total is the sum of these same values.
        for (int i = 0; i < 60; ++i) {
            const qint64 m = l.caixasPorMinuto.value(inicioHora.addSecs(i * 60));
            hora += m;
            minutos.append(double(m));
        }
        o.insert(QStringLiteral("caixasUltimaHora"), double(hora));
        o.insert(QStringLiteral("caixasPorMinuto"), minutos);
        // 30 rejections and 570 boxes give 0.05; a line with neither gives 0 instead of dividing
        // by zero.
        const qint64 total = l.caixas + l.rejeicoes;
        o.insert(QStringLiteral("participacaoRejeicao"), total > 0 ? double(l.rejeicoes) / double(total) : 0.0);
        std::vector<std::pair<QString, qint64>> codigos(l.porCodigo.keyValueBegin(), l.porCodigo.keyValueEnd());
        // Stable, so equal counts stay in code order: 0003 with 5, 0007 with 9 and 0012 with 5
        // become 0007, 0003, 0012.
        std::stable_sort(codigos.begin(), codigos.end(),
                         [](const auto &a, const auto &b) { return a.second > b.second; });
        QJsonArray principais;
        for (size_t i = 0; i < codigos.size() && i < 3; ++i)
            principais.append(QJsonObject{{QStringLiteral("codigo"), codigos[i].first},
                                          {QStringLiteral("quantidade"), double(codigos[i].second)},
                                          {QStringLiteral("texto"), textoCatalogo(codigos[i].first)}});
        o.insert(QStringLiteral("principaisRejeicoes"), principais);
        o.insert(QStringLiteral("ultimaCaixa"), iso(l.ultimaCaixa));
        o.insert(QStringLiteral("ultimoEvento"), iso(l.ultimoEvento));
        // Needs a row logged today and a recent box on another line; a line's own recent box makes
        // the last condition false.
        const bool semCaixa =
            l.ultimoEvento.isValid() && alguemProduz && (!l.ultimaCaixa.isValid() || l.ultimaCaixa < limiteSemCaixa);
        o.insert(QStringLiteral("semCaixa"), semCaixa);
        lista.append(o);
    }
    return QJsonObject{{QStringLiteral("gerado"), iso(agora)},
                       {QStringLiteral("dia"), agora.date().toString(Qt::ISODate)},
                       {QStringLiteral("linhas"), lista}};
}
