/*
 * Folds the log rows of one line into counters and turns them into the JSON object the board
 * shows. registra takes one row at a time: it moves the first and last event, lets registraSerial
 * claim rows about the reader and scale, settles the other devices, then counts a box or a
 * rejection. A counted box's label stays pending until a later row confirms it or a 9992 row
 * denies it. json leaves this state unchanged and derives its figures at the time asked. Boxes are
 * kept by minute of the day without a date, so one object must hold a single day.
 */
#include "LinhaQuadro.h"

#include "conveyor/FornecedorEsteira.h"
#include "errors/CatalogoErros.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Gives the four digits after "ERROR_", so "ERROR_9996: ..." yields "9996". Anything else yields
// an empty code, and registra then counts no rejection for the row.
QString codigoDe(const QString &mensagem)
{
    if (!mensagem.startsWith(QLatin1String("ERROR_")) || mensagem.size() < 10)
        return {};
    const QString c = mensagem.mid(6, 4);
    return std::all_of(c.begin(), c.end(), [](QChar ch) { return ch.isDigit(); }) ? c : QString();
}

// The catalogue's description of a code, without "ERROR_nnnn: ".
QString textoCatalogo(const QString &codigo)
{
    // Built once, on the first call, and keyed by the digits at offset 6; the text starts at 12,
    // past the colon and space. A code absent from the list gives an empty text.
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

// "Balança desconectada: /dev/ttyUSB0 removido" → "/dev/ttyUSB0 removido".
QString depoisDe(const QString &mensagem, const QString &inicio)
{
    // The caller has already matched inicio as the prefix, so only its length matters here. A
    // message with nothing after it gives an empty detail.
    return mensagem.mid(inicio.size()).remove(0, mensagem.mid(inicio.size()).startsWith(QLatin1String(": ")) ? 2 : 0);
}

QString iso(const QDateTime &t)
{
    return t.isValid() ? t.toString(Qt::ISODate) : QString();
}

// Index into the per-minute counters, 0 to 1439: 13:05 gives 13 * 60 + 5 = 785. The time must be
// valid.
int minutoDoDia(const QDateTime &t)
{
    return t.time().hour() * 60 + t.time().minute();
}

// The devices a line uses, by its supplier: the equipment channel and the
// label printer always, the PLC of an Asuan line, the serial reader and
// scale of a line that names no conveyor supplier.
QStringList dispositivosDo(const QString &fornecedor)
{
    if (fornecedor == FornecedorEsteira::Asuan)
        return {QStringLiteral("esteira"), QStringLiteral("plc"), QStringLiteral("impressora")};
    if (fornecedor == FornecedorEsteira::Aplipack || fornecedor == FornecedorEsteira::Torfresma ||
        fornecedor == FornecedorEsteira::WRAutomacao)
        return {QStringLiteral("esteira"), QStringLiteral("impressora")};
    return {QStringLiteral("esteira"), QStringLiteral("leitor"), QStringLiteral("balanca"),
            QStringLiteral("impressora")};
}

QString rotulo(const QString &dispositivo)
{
    static const QHash<QString, QString> rotulos{{QStringLiteral("esteira"), QStringLiteral("Esteira")},
                                                 {QStringLiteral("leitor"), QStringLiteral("Leitor")},
                                                 {QStringLiteral("balanca"), QStringLiteral("Balança")},
                                                 {QStringLiteral("plc"), QStringLiteral("PLC")},
                                                 {QStringLiteral("impressora"), QStringLiteral("Impressora")}};
    // A device without a label is shown under its own name.
    return rotulos.value(dispositivo, dispositivo);
}

double kg(qint64 gramas)
{
    return double(gramas) / 1000.0;
}

} // namespace

// Takes the pending label as printed once a row no older than its box has come. The good sign
// carries the box's time, not that of the confirming row, so a failure logged in between still
// counts as the newer sign.
void LinhaQuadro::confirmaEtiqueta(const QDateTime &ate)
{
    if (m_etiquetaPendente && m_etiquetaPendente->quando <= ate) {
        m_dispositivos[QStringLiteral("impressora")].bom(m_etiquetaPendente->quando);
        m_etiquetaPendente.reset();
    }
}

void LinhaQuadro::registra(const Registro &r)
{
    // Rows can arrive late, so both ends are compared rather than taken from the first and last
    // call.
    if (!m_primeiroEvento.isValid() || r.quando < m_primeiroEvento)
        m_primeiroEvento = r.quando;
    if (!m_ultimoEvento.isValid() || r.quando > m_ultimoEvento)
        m_ultimoEvento = r.quando;
    // A serial row has already moved the event times above, but it must stop here: going on would
    // mark the conveyor as working and confirm a pending label.
    if (registraSerial(r))
        return;

    // Every other row comes from the reading thread, in its order: the
    // channel delivered a reading, and a box's failed label is logged
    // before the next reading's row.
    const QString codigo = r.caixa ? QString() : codigoDe(r.mensagem);
    // This has to run before contaCaixa. It settles the previous box's label; if the new box were
    // already pending, its own row would confirm it at once.
    registraDispositivos(r, codigo);
    if (r.caixa) {
        contaCaixa(r);
    } else if (!codigo.isEmpty()) {
        // A row that is neither a box nor carries a code reaches no counter; it only touches the
        // event times and the devices.
        ++m_rejeicoes;
        ++m_porCodigo[codigo];
        ++m_rejeicoesPorHora[size_t(r.quando.time().hour())];
    }
}

// Returns true when the row was about the reader or the scale, which ends its handling in
// registra. Messages are matched by their beginning, since a disconnection may carry a reason
// after it.
bool LinhaQuadro::registraSerial(const Registro &r)
{
    // The serial devices' rows come from the line's main thread, apart from
    // the readings: they say nothing of the other devices.
    const struct
    {
        const QString &texto;
        const char *dispositivo;
        bool falha;
    } sinaisSerial[] = {{MENSAGEM_LEITOR_DESCONECTADO, "leitor", true},
                        {MENSAGEM_LEITOR_RECONECTADO, "leitor", false},
                        {MENSAGEM_BALANCA_DESCONECTADA, "balanca", true},
                        {MENSAGEM_BALANCA_RECONECTADA, "balanca", false}};
    for (const auto &s : sinaisSerial) {
        if (!r.mensagem.startsWith(s.texto))
            continue;
        // The entry is created by the first sign, so a device the log has not mentioned stays out
        // of the map.
        EstadoDispositivo &d = m_dispositivos[QLatin1String(s.dispositivo)];
        if (s.falha)
            d.falha(r.quando, depoisDe(r.mensagem, s.texto));
        else
            d.bom(r.quando);
        return true;
    }
    return false;
}

// Derives the state of conveyor, PLC and printer from one row. Code 9999 fails the conveyor and
// leaves the PLC as it was; any other row reaching this point shows the conveyor working.
void LinhaQuadro::registraDispositivos(const Registro &r, const QString &codigo)
{
    if (codigo == QLatin1String("9999")) {
        // The reason comes from the message itself, past its 12-character prefix, while the PLC
        // and printer failures below use the catalogue text.
        m_dispositivos[QStringLiteral("esteira")].falha(r.quando, r.mensagem.mid(12));
    } else {
        m_dispositivos[QStringLiteral("esteira")].bom(r.quando);
        // Only 9996 and 9997 create the PLC entry. Other rows mark it good just when it exists, so
        // a line whose log has shown no PLC failure does not gain one.
        if (codigo == QLatin1String("9996") || codigo == QLatin1String("9997"))
            m_dispositivos[QStringLiteral("plc")].falha(r.quando, textoCatalogo(codigo));
        else if (m_dispositivos.contains(QStringLiteral("plc")))
            m_dispositivos[QStringLiteral("plc")].bom(r.quando);
    }
    // Only the failed lot's own pending label is dropped, so that no later row confirms it;
    // another lot's label keeps waiting. For example, box A at 10:00:00 is confirmed by box B's
    // row at 10:00:20, and a 9992 for B at 10:00:22 then drops B and marks the printer failing.
    if (codigo == QLatin1String("9992")) {
        if (m_etiquetaPendente && m_etiquetaPendente->lote == r.lote)
            m_etiquetaPendente.reset();
        m_dispositivos[QStringLiteral("impressora")].falha(r.quando, textoCatalogo(codigo));
    } else {
        confirmaEtiqueta(r.quando);
    }
}

// Counts a box in the day's totals, its minute, its item and its product, then makes its label the
// pending one.
void LinhaQuadro::contaCaixa(const Registro &r)
{
    ++m_caixas;
    if (!m_ultimaCaixa.isValid() || r.quando > m_ultimaCaixa)
        m_ultimaCaixa = r.quando;
    ++m_caixasPorMinuto[size_t(minutoDoDia(r.quando))];
    // The times stay sorted even when a row comes late, because limiteParada reads the first and
    // last as the ends of the span. Dropping the front then keeps the latest ones; a late box
    // older than them all is itself dropped.
    m_ultimasCaixas.insert(std::upper_bound(m_ultimasCaixas.begin(), m_ultimasCaixas.end(), r.quando), r.quando);
    if (m_ultimasCaixas.size() > size_t(caixasRitmo))
        m_ultimasCaixas.erase(m_ultimasCaixas.begin());
    // An item or product of 0 is not tallied, though the box still counts for the day and its
    // minute.
    if (r.item != 0)
        ++m_caixasPorItem[r.item];
    if (r.produto != 0) {
        Pesos &p = m_pesos[r.produto];
        ++p.caixas;
        p.gramas += r.gramas;
        // The recorded weight of measured boxes is summed apart from that of all boxes, so that
        // pesoPadraoJson compares both weights over the same boxes.
        if (r.gramasReais) {
            ++p.caixasMedidas;
            p.gramasPadraoMedidas += r.gramas;
            p.gramasMedidas += *r.gramasReais;
        }
    }
    // A row read late (older than the pending box) was followed by others.
    if (m_etiquetaPendente && r.quando < m_etiquetaPendente->quando)
        m_dispositivos[QStringLiteral("impressora")].bom(r.quando);
    else
        m_etiquetaPendente = Pendente{r.lote, r.quando};
}

// Seconds without a box after which the line counts as stopped: three times the mean gap between
// the latest boxes, held between the two limits. Eleven boxes spread over 1000 s have ten gaps of
// 100 s, which gives 300 s before the clamp.
int LinhaQuadro::limiteParada() const
{
    // One box has no gap to measure, and the division below needs at least two.
    if (m_ultimasCaixas.size() < 2)
        return segundosParadaMinimo;
    const qint64 vao = m_ultimasCaixas.front().msecsTo(m_ultimasCaixas.back()) / qint64(m_ultimasCaixas.size() - 1);
    return int(std::clamp<qint64>(3 * vao / 1000, segundosParadaMinimo, segundosParadaMaximo));
}

// Besides the list, sets algumInativo when a listed device is failing, which json turns into the
// alert.
QJsonArray LinhaQuadro::dispositivosJson(const QDateTime &agora, const QString &fornecedor, bool hoje,
                                         bool &algumInativo) const
{
    // The ones the line uses and any the log spoke of.
    QStringList nomes = dispositivosDo(fornecedor);
    // A device outside the supplier's list appears only while it is failing and leaves the list
    // again when it recovers.
    for (auto it = m_dispositivos.cbegin(); it != m_dispositivos.cend(); ++it)
        if (!nomes.contains(it.key()) && it->conhecido() && !it->ativo())
            nomes << it.key();
    QJsonArray dispositivos;
    algumInativo = false;
    for (const QString &nome : nomes) {
        // Works on a copy, so the good sign assumed below affects this answer and not the kept
        // state. A device without signs gives a blank state.
        EstadoDispositivo d = m_dispositivos.value(nome);
        // A box whose label is still pending for a while printed: a failed
        // label is logged as soon as its job ends.
        if (nome == QLatin1String("impressora") && m_etiquetaPendente &&
            m_etiquetaPendente->quando.secsTo(agora) > segundosParadaMinimo)
            d.bom(m_etiquetaPendente->quando);
        QJsonObject j{{QStringLiteral("dispositivo"), nome}, {QStringLiteral("rotulo"), rotulo(nome)}};
        // With no sign of the device and no row today, the entry carries only its name and label,
        // without "ativo".
        if (d.conhecido()) {
            j.insert(QStringLiteral("ativo"), d.ativo());
            j.insert(QStringLiteral("desde"), iso(d.desde()));
            if (!d.ativo())
                j.insert(QStringLiteral("detalhe"), d.detalhe());
            algumInativo = algumInativo || !d.ativo();
        } else if (hoje) {
            // Nothing said of it today: working as far as the log shows.
            j.insert(QStringLiteral("ativo"), true);
            j.insert(QStringLiteral("desde"), iso(m_primeiroEvento));
        }
        dispositivos.append(j);
    }
    return dispositivos;
}

// Gives up to five codes, the most frequent first; the stable sort leaves codes of equal count in
// the order m_porCodigo gives them.
QJsonArray LinhaQuadro::principaisRejeicoes() const
{
    std::vector<std::pair<QString, qint64>> codigos(m_porCodigo.keyValueBegin(), m_porCodigo.keyValueEnd());
    std::stable_sort(codigos.begin(), codigos.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QJsonArray principais;
    for (size_t i = 0; i < codigos.size() && i < 5; ++i)
        principais.append(QJsonObject{{QStringLiteral("codigo"), codigos[i].first},
                                      {QStringLiteral("quantidade"), double(codigos[i].second)},
                                      {QStringLiteral("texto"), textoCatalogo(codigos[i].first)}});
    return principais;
}

// Builds the hourly counts and splits the minutes since the day's first row into producing and
// stopped. limite and rodando come from json, so the shift agrees with the state shown beside it.
QJsonObject LinhaQuadro::turnoJson(const QDateTime &agora, bool hoje, int limite, bool rodando) const
{
    QJsonObject turno;
    QJsonArray caixasHora;
    QJsonArray rejeicoesHora;
    for (int h = 0; h < 24; ++h) {
        qint64 c = 0;
        // Hour 13, for instance, sums minutes 780 to 839.
        for (int m = 0; m < 60; ++m)
            c += m_caixasPorMinuto[size_t(h * 60 + m)];
        caixasHora.append(double(c));
        rejeicoesHora.append(double(m_rejeicoesPorHora[size_t(h)]));
    }
    int produzindo = 0;
    int decorridos = 0;
    // Without a row today both minute totals stay 0 and the start is empty.
    if (hoje) {
        const int minutoAgora = minutoDoDia(agora);
        const int primeiro = minutoDoDia(m_primeiroEvento);
        // Rounded up to whole minutes: 300 s gives 5, and 301 s gives 6.
        const int vaoMaximo = (limite + 59) / 60; // empty minutes between boxes still producing
        int anterior = -1;
        for (int i = primeiro; i <= minutoAgora; ++i) {
            if (m_caixasPorMinuto[size_t(i)] == 0)
                continue;
            // The empty minutes between two boxes count as producing only if fewer than vaoMaximo.
            // With 5, boxes at minutes 600 and 604 leave 3 empty ones and make 5 producing
            // minutes; boxes at 600 and 606 leave 5, so only their own 2 count.
            if (anterior >= 0 && i - anterior - 1 < vaoMaximo)
                produzindo += i - anterior - 1;
            ++produzindo;
            anterior = i;
        }
        // While the line still runs, the minutes since its last box count as producing too,
        // although no later box has closed the gap yet.
        if (rodando && anterior >= 0)
            produzindo += minutoAgora - anterior;
        // Both end minutes are included, as in the loop; the floor covers a first row later than
        // agora.
        decorridos = std::max(0, minutoAgora - primeiro + 1);
    }
    turno.insert(QStringLiteral("inicio"), iso(hoje ? m_primeiroEvento : QDateTime()));
    turno.insert(QStringLiteral("caixasPorHora"), caixasHora);
    turno.insert(QStringLiteral("rejeicoesPorHora"), rejeicoesHora);
    turno.insert(QStringLiteral("minutosProduzindo"), produzindo);
    turno.insert(QStringLiteral("minutosParada"), std::max(0, decorridos - produzindo));
    return turno;
}

QJsonArray LinhaQuadro::itensJson(const QHash<qint64, Item> &itens) const
{
    QJsonArray listaItens;
    for (auto it = m_caixasPorItem.cbegin(); it != m_caixasPorItem.cend(); ++it) {
        const auto info = itens.constFind(it.key());
        // An item that was not found among those read gets no entry, though its boxes remain in
        // the day's total.
        if (info == itens.cend())
            continue;
        listaItens.append(QJsonObject{{QStringLiteral("item"), double(it.key())},
                                      {QStringLiteral("ordem"), double(info->ordem)},
                                      {QStringLiteral("produto"), info->produto},
                                      {QStringLiteral("descricao"), info->descricao},
                                      {QStringLiteral("porUnidade"), info->porUnidade},
                                      {QStringLiteral("programado"), info->programado},
                                      {QStringLiteral("tolerancia"), info->tolerancia},
                                      {QStringLiteral("situacao"), info->situacao},
                                      {QStringLiteral("caixas"), double(info->caixas)},
                                      {QStringLiteral("kg"), kg(info->gramas)},
                                      {QStringLiteral("caixasHojeNaLinha"), double(it.value())}});
    }
    return listaItens;
}

QJsonArray LinhaQuadro::pesoPadraoJson(const QHash<qint64, Produto> &produtos) const
{
    QJsonArray pesoPadrao;
    for (auto it = m_pesos.cbegin(); it != m_pesos.cend(); ++it) {
        const auto info = produtos.constFind(it.key());
        // Weights are summed for standard-weight products and others alike, because a row does not
        // tell them apart; the choice is made here.
        if (info == produtos.cend() || !info->pesoPadrao)
            continue;
        QJsonObject j{
            {QStringLiteral("produto"), info->codigo},    {QStringLiteral("descricao"), info->descricao},
            {QStringLiteral("tipo"), info->tipo},         {QStringLiteral("caixas"), double(it->caixas)},
            {QStringLiteral("padraoKg"), kg(it->gramas)}, {QStringLiteral("caixasMedidas"), double(it->caixasMedidas)}};
        // Without a measured box these keys are left out, so that unmeasured does not look like an
        // excess of zero.
        if (it->caixasMedidas > 0) {
            // Two boxes of 10000 g recorded and 10100 g measured give 20200 - 20000 = 200 g, or 1
            // percent. The excess is negative when the boxes weigh less than recorded.
            const qint64 excesso = it->gramasMedidas - it->gramasPadraoMedidas;
            j.insert(QStringLiteral("padraoMedidasKg"), kg(it->gramasPadraoMedidas));
            j.insert(QStringLiteral("medidoKg"), kg(it->gramasMedidas));
            j.insert(QStringLiteral("excessoKg"), kg(excesso));
            j.insert(QStringLiteral("excessoPercentual"),
                     it->gramasPadraoMedidas > 0 ? 100.0 * double(excesso) / double(it->gramasPadraoMedidas) : 0.0);
        }
        pesoPadrao.append(j);
    }
    return pesoPadrao;
}

QJsonObject LinhaQuadro::json(const QDateTime &agora, const QString &fornecedor, const QHash<qint64, Item> &itens,
                              const QHash<qint64, Produto> &produtos) const
{
    QJsonObject o;
    // False for an object without rows, which still yields a complete answer with zero counts.
    const bool hoje = m_primeiroEvento.isValid() && m_primeiroEvento.date() == agora.date();
    const int minutoAgora = minutoDoDia(agora);

    // The last hour, minute by minute of the clock.
    qint64 hora = 0;
    QJsonArray minutos;
    // Gives 60 entries ending with the current minute. At 00:10 the index runs from -49 to 10, and
    // the 49 minutes before midnight count as zero because yesterday's boxes are not held here.
    for (int i = minutoAgora - 59; i <= minutoAgora; ++i) {
        const qint64 m = i >= 0 ? m_caixasPorMinuto[size_t(i)] : 0;
        hora += m;
        minutos.append(double(m));
    }
    const int limite = limiteParada();
    const bool rodando = m_ultimaCaixa.isValid() && m_ultimaCaixa.secsTo(agora) <= limite;
    // Rejections and device rows count as activity as well, not just boxes.
    const bool ativa = m_ultimoEvento.isValid() && m_ultimoEvento.secsTo(agora) <= minutosAlerta * 60;
    bool algumInativo = false;
    // Must come before "alerta" is written, since it fills algumInativo.
    const QJsonArray dispositivos = dispositivosJson(agora, fornecedor, hoje, algumInativo);

    // Flags a line whose log is still moving but whose last box is older than the limit. A line
    // silent for longer than minutosAlerta is not flagged for that, though a failing device still
    // raises the alert.
    const bool semCaixa = ativa && !rodando;
    o.insert(QStringLiteral("rodando"), rodando);
    o.insert(QStringLiteral("semCaixa"), semCaixa);
    o.insert(QStringLiteral("alerta"), semCaixa || algumInativo);
    o.insert(QStringLiteral("limiteParadaSegundos"), limite);
    o.insert(QStringLiteral("dispositivos"), dispositivos);
    o.insert(QStringLiteral("caixasHoje"), double(m_caixas));
    o.insert(QStringLiteral("rejeicoesHoje"), double(m_rejeicoes));
    o.insert(QStringLiteral("caixasUltimaHora"), double(hora));
    o.insert(QStringLiteral("caixasPorMinuto"), minutos);
    // The share is of boxes and rejections together: 95 boxes and 5 rejections give 0.05. A line
    // with neither gives 0 instead of dividing by zero.
    const qint64 total = m_caixas + m_rejeicoes;
    o.insert(QStringLiteral("participacaoRejeicao"), total > 0 ? double(m_rejeicoes) / double(total) : 0.0);
    o.insert(QStringLiteral("principaisRejeicoes"), principaisRejeicoes());
    o.insert(QStringLiteral("ultimaCaixa"), iso(m_ultimaCaixa));
    o.insert(QStringLiteral("ultimoEvento"), iso(m_ultimoEvento));
    // Today's shift from the line's first row: boxes and rejections per
    // hour; producing while boxes come closer than the stop limit.
    o.insert(QStringLiteral("turno"), turnoJson(agora, hoje, limite, rodando));
    // Order items packed today: their kept totals (every line, every day)
    // against the programmed quantity.
    o.insert(QStringLiteral("itens"), itensJson(itens));
    // Standard-weight products: the weight recorded (the standard) against
    // the measured net (kept by a type "V" box, the reading's gross less the
    // tare for type "A"); what goes out above the standard is given away.
    o.insert(QStringLiteral("pesoPadrao"), pesoPadraoJson(produtos));
    return o;
}
