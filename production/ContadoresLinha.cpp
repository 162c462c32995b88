/*
 * Counts the day's boxes, rejections, label failures and dropped readings, and holds the device
 * states and a ring of boxes per second for the rates. reconstroi loads the counts from the log
 * table, the registra methods add to them as events come, and foto copies everything out at one
 * moment. m_mutex guards this shared state, while the queries and the device observer run outside
 * it. viraDia, avancaPara, contaCaixa and somaUltimos take no lock and rely on the caller holding
 * it.
 */
#include "production/ContadoresLinha.h"

#include "errors/CatalogoErros.h"
#include "platform/db/Query.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace {

// Used both to find the log rows of dropped readings and as the text before the number that
// reconstroi reads from them.
const QString prefixoDescartadas = QStringLiteral("Fila de leituras cheia: ");

// One row per message prefix: the code sits within the first ten characters.
// The 9992 rows come in pairs per box (label failure, then rejection), so the
// distinct boxes among them are the label failures.
const QString sqlResumo = QStringLiteral(
    "select substr(pa.mensagem_erro,1,10) prefixo, count(*) quantidade,\n"
    "       count(distinct pa.id_lote_entrada) lotes, max(pa.data_criacao) ultima\n"
    "  from zarvo_pcp.producao_automatica pa\n"
    " where pa.data_criacao >= :inicio and pa.data_criacao < :fim\n"
    "   and nvl(pa.id_linha_producao,0) = decode(:id_linha_producao,0,nvl(pa.id_linha_producao,0),:id_linha_producao)\n"
    " group by substr(pa.mensagem_erro,1,10)");

const QString sqlHora = QStringLiteral(
    "select pa.data_criacao from zarvo_pcp.producao_automatica pa\n"
    " where pa.data_criacao >= :inicio and pa.data_criacao < :fim and pa.mensagem_erro = :mensagem\n"
    "   and nvl(pa.id_linha_producao,0) = decode(:id_linha_producao,0,nvl(pa.id_linha_producao,0),:id_linha_producao)");

const QString sqlDescartadas = QStringLiteral(
    "select pa.mensagem_erro from zarvo_pcp.producao_automatica pa\n"
    " where pa.data_criacao >= :inicio and pa.data_criacao < :fim and pa.mensagem_erro like :prefixo\n"
    "   and nvl(pa.id_linha_producao,0) = decode(:id_linha_producao,0,nvl(pa.id_linha_producao,0),:id_linha_producao)");

// The range includes inicio but not fim, so a row at midnight belongs to one day only. An empty or
// non-numeric line id converts to 0, which means every line.
void ligaDiaELinha(platform::Query &q, const QDateTime &inicio, const QDateTime &fim, const QString &idLinha)
{
    q.paramByName(QStringLiteral("inicio")).setAsDateTime(inicio);
    q.paramByName(QStringLiteral("fim")).setAsDateTime(fim);
    q.paramByName(QStringLiteral("id_linha_producao")).setAsInteger(idLinha.toLongLong());
}

} // namespace

std::vector<std::pair<QString, qint64>> ContadoresLinha::Foto::principaisRejeicoes(int quantos) const
{
    // The map yields the codes in ascending order and the stable sort keeps that order among equal
    // counts: 0003 with 5, 0004 with 9 and 0007 with 5, cut to two, give 0004 and 0003.
    std::vector<std::pair<QString, qint64>> lista(rejeicoes.keyValueBegin(), rejeicoes.keyValueEnd());
    std::stable_sort(lista.begin(), lista.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    // A negative limit is taken as 0 and gives an empty list.
    if (lista.size() > size_t(std::max(quantos, 0)))
        lista.resize(size_t(std::max(quantos, 0)));
    return lista;
}

QString ContadoresLinha::codigo(const QString &mensagem)
{
    // "ERROR_" takes six characters and the code the next four, so the ten-character prefix from
    // sqlResumo is just enough: "ERROR_0003" gives "0003".
    const QString texto = mensagem.trimmed();
    if (!texto.startsWith(QLatin1String("ERROR_")) || texto.size() < 10)
        return {};
    const QString c = texto.mid(6, 4);
    for (const QChar ch : c)
        if (!ch.isDigit())
            return {};
    return c;
}

void ContadoresLinha::reconstroi(const QString &idLinha, const QDate &dia)
{
    // Both limits come from startOfDay rather than from adding 24 hours, as a day with a clock
    // change is shorter or longer.
    const QDateTime inicio = dia.startOfDay();
    const QDateTime fim = dia.addDays(1).startOfDay();
    const QDateTime agora = QDateTime::currentDateTime();

    // Everything is gathered in locals first: the lock is not held during the queries, and a query
    // that throws leaves the old counts as they were.
    qint64 caixas = 0;
    qint64 falhasEtiqueta = 0;
    qint64 descartadas = 0;
    QMap<QString, qint64> rejeicoes;
    QDateTime ultimaCaixa;
    std::vector<QDateTime> ultimaHora;

    platform::Query resumo;
    resumo.setSql(sqlResumo);
    ligaDiaELinha(resumo, inicio, fim, idLinha);
    resumo.open();
    for (; !resumo.eof(); resumo.next()) {
        const QString prefixo = resumo.fieldByName(QStringLiteral("PREFIXO")).asString();
        const qint64 quantidade = resumo.fieldByName(QStringLiteral("QUANTIDADE")).asInteger();
        // The query returns only the first ten characters, so the message is cut to the same
        // length.
        if (prefixo == MENSAGEM_LOTE_GERADO.left(10)) {
            caixas += quantidade;
            ultimaCaixa = resumo.fieldByName(QStringLiteral("ULTIMA")).asDateTime();
        } else if (const QString c = codigo(prefixo); !c.isEmpty()) {
            rejeicoes[c] += quantidade;
            if (c == QLatin1String("9992"))
                falhasEtiqueta += resumo.fieldByName(QStringLiteral("LOTES")).asInteger();
        }
    }

    // Only the last hour's boxes feed the rates.
    if (inicio <= agora && agora < fim) {
        platform::Query hora;
        hora.setSql(sqlHora);
        // Starts at the later of midnight and the window's start: at 00:20 with a window of an
        // hour, that is midnight, not 23:20.
        ligaDiaELinha(hora, std::max(inicio, agora.addSecs(-segundosJanela)), fim, idLinha);
        hora.paramByName(QStringLiteral("mensagem")).setAsString(MENSAGEM_LOTE_GERADO);
        hora.open();
        for (; !hora.eof(); hora.next())
            ultimaHora.push_back(hora.fieldByName(QStringLiteral("DATA_CRIACAO")).asDateTime());
    }

    platform::Query filas;
    filas.setSql(sqlDescartadas);
    ligaDiaELinha(filas, inicio, fim, idLinha);
    filas.paramByName(QStringLiteral("prefixo")).setAsString(prefixoDescartadas + QLatin1Char('%'));
    filas.open();
    // Takes the first run of digits in the message. Without one the capture is empty and converts
    // to 0.
    static const QRegularExpression numero(QStringLiteral("^\\D*(\\d+)"));
    for (; !filas.eof(); filas.next())
        descartadas +=
            numero.match(filas.fieldByName(QStringLiteral("MENSAGEM_ERRO")).asString()).captured(1).toLongLong();

    // The new values go in under one lock, so foto cannot see a mix of old and new counts.
    std::lock_guard lock(m_mutex);
    m_linha = idLinha.isEmpty() ? QStringLiteral("0") : idLinha;
    m_dia = dia;
    m_caixas = caixas;
    m_rejeicoes = rejeicoes;
    m_ultimaCaixa = ultimaCaixa;
    m_falhasEtiqueta = falhasEtiqueta;
    m_descartadas = descartadas;
    // The ring is emptied and placed at the present second before the boxes go in, because
    // contaCaixa judges each box's age by m_segundoMaisNovo. Response times and device states are
    // not in the log and stay as they are.
    m_porSegundo.fill(0);
    m_segundoMaisNovo = agora.toSecsSinceEpoch();
    for (const QDateTime &quando : ultimaHora)
        contaCaixa(quando);
}

void ContadoresLinha::registraDesfecho(DesfechoLeitura desfecho, const QString &vERRO, double segundos,
                                       const QDateTime &agora)
{
    // A label job that could not start downs the printer; how a started
    // job's printing went is told by the job itself (LinhaAutomatizada).
    std::optional<Estado> impressora;
    // Counting has its own method so that its lock is released before setEstadoDispositivo locks
    // the same mutex and calls the observer.
    registraDesfechoContado(desfecho, vERRO, segundos, agora, impressora);
    // Empty unless the label failed, so an ordinary box or rejection leaves the printer's state
    // alone.
    if (impressora)
        setEstadoDispositivo(QStringLiteral("impressora"), *impressora,
                             *impressora == Estado::Inativo ? QStringLiteral("etiqueta não impressa") : QString(),
                             agora);
}

void ContadoresLinha::registraDesfechoContado(DesfechoLeitura desfecho, const QString &vERRO, double segundos,
                                              const QDateTime &agora, std::optional<Estado> &impressora)
{
    std::lock_guard lock(m_mutex);
    // The day and the ring move on before anything is added; otherwise the first box after
    // midnight would be counted in the old day and then cleared.
    viraDia(agora.date());
    avancaPara(agora.toSecsSinceEpoch());
    if (desfecho == DesfechoLeitura::Sucesso) {
        ++m_caixas;
        m_ultimaCaixa = agora;
        contaCaixa(agora);
        // The box's label failed: its label failure row is written already.
        if (vERRO == ERROR_9992) {
            // Such a box counts as a box, a label failure and a 9992 rejection. A 9992 that
            // arrives as a rejection goes to the branch below and adds no label failure, in step
            // with the distinct boxes of sqlResumo.
            ++m_falhasEtiqueta;
            ++m_rejeicoes[QStringLiteral("9992")];
        }
        if (vERRO == ERROR_9992)
            impressora = Estado::Inativo;
    } else if (const QString c = codigo(vERRO); !c.isEmpty()) {
        // An outcome whose text holds no code is not counted among the rejections.
        ++m_rejeicoes[c];
    }
    // A negative time means that none was measured; times of readings that ended in an exception
    // are left out.
    if (segundos >= 0 && desfecho != DesfechoLeitura::Excecao) {
        // Finds the first limit not below the time, so a limit belongs to its own bucket. With
        // limits 1, 2 and 5, a time of 2 goes to index 1 and a time of 6 to index 3, the extra
        // bucket past the last limit.
        const auto limite = std::lower_bound(limitesSegundos.begin(), limitesSegundos.end(), segundos);
        ++m_respostas[size_t(limite - limitesSegundos.begin())];
        m_somaSegundos += segundos;
    }
}

void ContadoresLinha::registraDescartadas(qint64 quantidade)
{
    std::lock_guard lock(m_mutex);
    viraDia(QDate::currentDate());
    m_descartadas += quantidade;
}

void ContadoresLinha::registraFalhaImpressao()
{
    std::lock_guard lock(m_mutex);
    viraDia(QDate::currentDate());
    // Adds neither a rejection nor a box, and does not change the printer's state.
    ++m_falhasEtiqueta;
}

void ContadoresLinha::setRodando(bool rodando)
{
    std::lock_guard lock(m_mutex);
    m_rodando = rodando;
}

void ContadoresLinha::setImpedimento(const QString &motivo)
{
    std::lock_guard lock(m_mutex);
    m_impedimento = motivo;
}

const QStringList &ContadoresLinha::nomesDispositivos()
{
    static const QStringList nomes{QStringLiteral("esteira"), QStringLiteral("leitor"),     QStringLiteral("balanca"),
                                   QStringLiteral("plc"),     QStringLiteral("impressora"), QStringLiteral("banco")};
    return nomes;
}

QString ContadoresLinha::rotuloDispositivo(const QString &dispositivo)
{
    static const QMap<QString, QString> rotulos{{QStringLiteral("esteira"), QStringLiteral("Esteira")},
                                                {QStringLiteral("leitor"), QStringLiteral("Leitor")},
                                                {QStringLiteral("balanca"), QStringLiteral("Balança")},
                                                {QStringLiteral("plc"), QStringLiteral("PLC")},
                                                {QStringLiteral("impressora"), QStringLiteral("Impressora")},
                                                {QStringLiteral("banco"), QStringLiteral("Banco de dados")}};
    // An unknown key serves as its own label.
    return rotulos.value(dispositivo, dispositivo);
}

QString ContadoresLinha::textoDispositivo(const QString &dispositivo, const Dispositivo &estado)
{
    // Grammatical gender of the label: the scale and the printer are feminine.
    const bool feminino = dispositivo == QLatin1String("balanca") || dispositivo == QLatin1String("esteira") ||
                          dispositivo == QLatin1String("impressora");
    const QString rotulo = rotuloDispositivo(dispositivo);
    switch (estado.estado) {
    case Estado::Ativo:
        return rotulo + (feminino ? QStringLiteral(" ativa") : QStringLiteral(" ativo"));
    case Estado::Inativo: {
        QString texto = rotulo + (feminino ? QStringLiteral(" inativa desde ") : QStringLiteral(" inativo desde ")) +
                        estado.desde.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!estado.detalhe.isEmpty())
            texto += QStringLiteral(": ") + estado.detalhe;
        return texto;
    }
    case Estado::NaoUsado:
        break;
    }
    return rotulo + (feminino ? QStringLiteral(" não utilizada") : QStringLiteral(" não utilizado"));
}

bool ContadoresLinha::setEstadoDispositivo(const QString &dispositivo, bool ativo, const QString &detalhe)
{
    return setEstadoDispositivo(dispositivo, ativo ? Estado::Ativo : Estado::Inativo, detalhe);
}

bool ContadoresLinha::setEstadoDispositivo(const QString &dispositivo, Estado estado, const QString &detalhe,
                                           const QDateTime &quando)
{
    Dispositivo novo;
    ObservadorDispositivo observador;
    {
        std::lock_guard lock(m_mutex);
        // The first report of a device creates its entry here.
        Dispositivo &atual = m_dispositivos[dispositivo];
        // Besides an equal state, a start time must be present exactly when the device is in use.
        // An entry just created has none, so its first active or inactive report counts as a
        // change.
        if (atual.estado == estado && !atual.desde.isNull() == (estado != Estado::NaoUsado)) {
            // A repeated state takes the new detail but keeps its start time and does not call the
            // observer, so an outage goes on showing when it began.
            atual.detalhe = detalhe;
            return false;
        }
        atual = {estado, estado == Estado::NaoUsado ? QDateTime() : quando, detalhe};
        novo = atual;
        // Copied under the lock and called after it is released, so an observer can call back into
        // this object without blocking on the mutex. It runs in the thread that reported the
        // change.
        observador = m_observador;
    }
    if (observador)
        observador(dispositivo, novo);
    return true;
}

// Walks a copy of the device names, as setEstadoDispositivo locks the mutex and writes to the map
// itself. The observer hears of each device that was in use.
void ContadoresLinha::esqueceDispositivos()
{
    // The database outlives the line's starts: an outage is one change.
    for (const QString &nome : dispositivos().keys())
        if (nome != QLatin1String("banco"))
            setEstadoDispositivo(nome, Estado::NaoUsado);
}

void ContadoresLinha::setPrazoEmCurso(std::chrono::steady_clock::time_point prazo)
{
    std::lock_guard lock(m_mutex);
    m_prazoEmCurso = prazo;
}

bool ContadoresLinha::atrasada(std::chrono::steady_clock::time_point agora) const
{
    std::lock_guard lock(m_mutex);
    // The deadline itself already counts as late. The steady clock keeps the test independent of
    // changes to the system's time.
    return agora >= m_prazoEmCurso;
}

QMap<QString, ContadoresLinha::Dispositivo> ContadoresLinha::dispositivos() const
{
    std::lock_guard lock(m_mutex);
    return m_dispositivos;
}

void ContadoresLinha::setObservadorDispositivo(ObservadorDispositivo observador)
{
    std::lock_guard lock(m_mutex);
    m_observador = std::move(observador);
}

ContadoresLinha::Foto ContadoresLinha::foto(const QDateTime &agora) const
{
    std::lock_guard lock(m_mutex);
    Foto f;
    f.linha = m_linha;
    // Without a stored day nothing has set one yet, and the counts are taken as today's.
    const bool hoje = !m_dia.isValid() || m_dia == agora.date();
    f.dia = hoje ? agora.date() : m_dia;
    // A stored day later than agora, after the clock was set back, keeps its counts, as it does in
    // viraDia. Those of a past day are not copied.
    if (hoje || m_dia > agora.date()) {
        f.caixas = m_caixas;
        f.rejeicoes = m_rejeicoes;
        f.ultimaCaixa = m_ultimaCaixa;
        f.falhasEtiqueta = m_falhasEtiqueta;
        f.leiturasDescartadas = m_descartadas;
    }
    const qint64 s = agora.toSecsSinceEpoch();
    // All three rates are boxes per minute: 30 boxes in the last 15 minutes give 2.0.
    f.caixasMinuto1 = double(somaUltimos(s, 60));
    f.caixasMinuto15 = double(somaUltimos(s, 15 * 60)) / 15.0;
    f.caixasMinuto60 = double(somaUltimos(s, 60 * 60)) / 60.0;
    // The response times are not tied to the day: neither viraDia nor reconstroi resets them.
    f.respostas = m_respostas;
    f.somaSegundos = m_somaSegundos;
    f.rodando = m_rodando;
    f.impedimento = m_impedimento;
    // The deadline is on the steady clock, so it cannot be compared with agora.
    f.atrasada = std::chrono::steady_clock::now() >= m_prazoEmCurso;
    for (auto it = m_dispositivos.cbegin(); it != m_dispositivos.cend(); ++it) {
        // Devices not in use are left out, so false in the map means a device that is down.
        if (it->estado != Estado::NaoUsado)
            f.dispositivos.insert(it.key(), it->estado == Estado::Ativo);
    }
    return f;
}

void ContadoresLinha::viraDia(const QDate &hoje)
{
    // Only a later date clears the counts; a clock set back leaves both counts and day in place.
    // The first date ever seen is adopted without clearing.
    if (m_dia.isValid() && hoje > m_dia) {
        m_caixas = 0;
        m_rejeicoes.clear();
        m_ultimaCaixa = {};
        m_falhasEtiqueta = 0;
        m_descartadas = 0;
    }
    if (!m_dia.isValid() || hoje > m_dia)
        m_dia = hoje;
}

void ContadoresLinha::avancaPara(qint64 segundo)
{
    if (segundo <= m_segundoMaisNovo)
        return;
    // Slots between the old and the new second are reused and must be zeroed: from 100 to 103
    // those of 101, 102 and 103. The cap clears each slot once at most, however long the pause.
    const qint64 passos = std::min<qint64>(segundo - m_segundoMaisNovo, segundosJanela);
    for (qint64 i = 1; i <= passos; ++i)
        m_porSegundo[size_t((m_segundoMaisNovo + i) % segundosJanela)] = 0;
    m_segundoMaisNovo = segundo;
}

void ContadoresLinha::contaCaixa(const QDateTime &quando)
{
    const qint64 s = quando.toSecsSinceEpoch();
    if (s > m_segundoMaisNovo)
        avancaPara(s);
    // A second this old shares its slot with a newer one. With a window of 3600 and 5000 as the
    // newest second, 1400 falls in the same slot as 5000 and is dropped, while 1401 still counts.
    if (s <= m_segundoMaisNovo - segundosJanela)
        return;
    ++m_porSegundo[size_t(s % segundosJanela)];
}

qint64 ContadoresLinha::somaUltimos(qint64 agora, int segundos) const
{
    // Buckets newer than agora (a clock set back) and older than the window
    // do not count.
    qint64 soma = 0;
    // Both ends are included: 60 seconds up to 100 run from 41 to 100. When agora is far past the
    // newest second the range is empty and the sum 0, so reading needs no clearing of the ring.
    const qint64 de = std::max(agora - segundos + 1, m_segundoMaisNovo - segundosJanela + 1);
    for (qint64 s = de; s <= std::min(agora, m_segundoMaisNovo); ++s)
        soma += m_porSegundo[size_t(s % segundosJanela)];
    return soma;
}
