#include "ConsultaQuadro.h"

#include "errors/CatalogoErros.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QJsonArray>
#include <QMap>
#include <algorithm>
#include <vector>

namespace {

const QString sqlLinhas =
    QStringLiteral("select lp.id_linha_producao, lp.descricao from zarvo_pcp.linha_producao lp\n"
                   " where lp.ativa = :ativa and lp.utiliza_esteira_automatizada = :automatizada\n"
                   " order by lp.descricao, lp.id_linha_producao");

// The day's rows per line and message prefix (the code sits in the first
// ten characters of a catalogue message).
const QString sqlDia =
    QStringLiteral("select pa.id_linha_producao, substr(pa.mensagem_erro,1,10) prefixo, count(*) quantidade,\n"
                   "       max(pa.data_criacao) ultima\n"
                   "  from zarvo_pcp.producao_automatica pa\n"
                   " where pa.data_criacao >= :inicio and pa.data_criacao < :fim\n"
                   " group by pa.id_linha_producao, substr(pa.mensagem_erro,1,10)");

// The last hour's boxes per line and minute of the clock.
const QString sqlHora = QStringLiteral(
    "select pa.id_linha_producao, to_char(pa.data_criacao,'YYYY-MM-DD HH24:MI') minuto, count(*) quantidade\n"
    "  from zarvo_pcp.producao_automatica pa\n"
    " where pa.data_criacao >= :inicio and pa.data_criacao < :fim and pa.mensagem_erro = :mensagem\n"
    " group by pa.id_linha_producao, to_char(pa.data_criacao,'YYYY-MM-DD HH24:MI')");

// MENSAGEM_LOTE_GERADO is read only after static initialisation.
QString prefixoCaixa()
{
    return MENSAGEM_LOTE_GERADO.left(10);
}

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

struct Linha
{
    qint64 id = 0;
    QString nome;
    qint64 caixas = 0;
    qint64 rejeicoes = 0;
    QMap<QString, qint64> porCodigo;
    QDateTime ultimaCaixa;
    QDateTime ultimoEvento;
    QString prefixoUltimo;
    std::array<qint64, 60> minutos{}; // oldest first; the last is the current minute
};

QString iso(const QDateTime &t)
{
    return t.isValid() ? t.toString(Qt::ISODate) : QString();
}

} // namespace

QJsonObject ConsultaQuadro::quadro(const QDateTime &agora) const
{
    std::vector<Linha> linhas;
    QHash<qint64, size_t> indice;
    {
        platform::Query q;
        q.setSql(sqlLinhas);
        q.paramByName(QStringLiteral("ativa")).setAsInteger(1);
        q.paramByName(QStringLiteral("automatizada")).setAsInteger(1);
        q.open();
        for (; !q.eof(); q.next()) {
            Linha l;
            l.id = q.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asInteger();
            l.nome = q.fieldByName(QStringLiteral("DESCRICAO")).asString();
            indice.insert(l.id, linhas.size());
            linhas.push_back(std::move(l));
        }
    }
    const QDateTime inicioDia = agora.date().startOfDay();
    const QDateTime fimDia = agora.date().addDays(1).startOfDay();
    {
        platform::Query q;
        q.setSql(sqlDia);
        q.paramByName(QStringLiteral("inicio")).setAsDateTime(inicioDia);
        q.paramByName(QStringLiteral("fim")).setAsDateTime(fimDia);
        q.open();
        for (; !q.eof(); q.next()) {
            const auto it = indice.constFind(q.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asInteger());
            if (it == indice.cend())
                continue; // a line no longer active or automated
            Linha &l = linhas[*it];
            const QString prefixo = q.fieldByName(QStringLiteral("PREFIXO")).asString();
            const qint64 quantidade = q.fieldByName(QStringLiteral("QUANTIDADE")).asInteger();
            const QDateTime ultima = q.fieldByName(QStringLiteral("ULTIMA")).asDateTime();
            if (prefixo == prefixoCaixa()) {
                l.caixas += quantidade;
                l.ultimaCaixa = ultima;
            } else if (const QString c = codigoDe(prefixo); !c.isEmpty()) {
                l.rejeicoes += quantidade;
                l.porCodigo[c] += quantidade;
            }
            if (!l.ultimoEvento.isValid() || ultima > l.ultimoEvento) {
                l.ultimoEvento = ultima;
                l.prefixoUltimo = prefixo;
            }
        }
    }
    // Minutes of the clock: the current one and the 59 before it.
    const QDateTime minutoAtual = agora.addSecs(-agora.time().second()).addMSecs(-agora.time().msec());
    const QDateTime inicioHora = minutoAtual.addSecs(-59 * 60);
    {
        platform::Query q;
        q.setSql(sqlHora);
        q.paramByName(QStringLiteral("inicio")).setAsDateTime(inicioHora);
        q.paramByName(QStringLiteral("fim")).setAsDateTime(minutoAtual.addSecs(60));
        q.paramByName(QStringLiteral("mensagem")).setAsString(MENSAGEM_LOTE_GERADO);
        q.open();
        for (; !q.eof(); q.next()) {
            const auto it = indice.constFind(q.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asInteger());
            if (it == indice.cend())
                continue;
            const QDateTime minuto = QDateTime::fromString(q.fieldByName(QStringLiteral("MINUTO")).asString(),
                                                           QStringLiteral("yyyy-MM-dd HH:mm"));
            const qint64 posicao = inicioHora.secsTo(minuto) / 60;
            if (minuto.isValid() && posicao >= 0 && posicao < 60)
                linhas[*it].minutos[size_t(posicao)] += q.fieldByName(QStringLiteral("QUANTIDADE")).asInteger();
        }
    }

    const QDateTime limiteSemCaixa = agora.addSecs(-minutosSemCaixa * 60);
    const bool alguemProduz = std::any_of(linhas.begin(), linhas.end(), [&](const Linha &l) {
        return l.ultimaCaixa.isValid() && l.ultimaCaixa >= limiteSemCaixa;
    });
    QJsonArray lista;
    for (const Linha &l : linhas) {
        QJsonObject o;
        o.insert(QStringLiteral("id"), double(l.id));
        o.insert(QStringLiteral("nome"), l.nome);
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
        for (const qint64 m : l.minutos) {
            hora += m;
            minutos.append(double(m));
        }
        o.insert(QStringLiteral("caixasUltimaHora"), double(hora));
        o.insert(QStringLiteral("caixasPorMinuto"), minutos);
        const qint64 total = l.caixas + l.rejeicoes;
        o.insert(QStringLiteral("participacaoRejeicao"), total > 0 ? double(l.rejeicoes) / double(total) : 0.0);
        std::vector<std::pair<QString, qint64>> codigos(l.porCodigo.keyValueBegin(), l.porCodigo.keyValueEnd());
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
        const bool semCaixa =
            l.ultimoEvento.isValid() && alguemProduz && (!l.ultimaCaixa.isValid() || l.ultimaCaixa < limiteSemCaixa);
        o.insert(QStringLiteral("semCaixa"), semCaixa);
        lista.append(o);
    }
    return QJsonObject{{QStringLiteral("gerado"), iso(agora)},
                       {QStringLiteral("dia"), agora.date().toString(Qt::ISODate)},
                       {QStringLiteral("linhas"), lista}};
}
