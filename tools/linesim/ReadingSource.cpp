/*
 * Turns a line's unused pre-labels into boxes, deals them out in order with a random share of
 * faults, and builds the texts sent for a box. load() must have succeeded before next() is called,
 * because next() takes from the list it filled. At the end of the list a maker adds a batch and
 * the list is read again; without a maker the same boxes come round once more.
 */
#include "ReadingSource.h"

#include "PreLabelMaker.h"

#include "platform/db/Query.h"
#include "recording/StringLeitura.h"

#include <cmath>

namespace {

// Pre-labels made at a time: a transaction every 25 s at two boxes a second.
constexpr int batch = 50;

} // namespace

ReadingSource::ReadingSource(double faultShare, quint32 seed, bool garbage)
    : m_garbage(garbage), m_faultShare(faultShare), m_random(seed)
{
}

bool ReadingSource::load(int line, QString &error)
{
    // Kept for next(), which queries the same line again when the list runs out.
    m_line = line;
    // A maker starts with a batch, which also opens the line's order items.
    if (m_maker)
        m_maker->make(batch);
    query(line);
    if (m_boxes.isEmpty()) {
        error = QStringLiteral("line %1 has no fresh pre-labels").arg(line);
        return false;
    }
    return true;
}

// Replaces the list and starts again at its first box. A pre-label already tied to an entry lot is
// used up and stays out; a sample comes in only once its collection date is set.
void ReadingSource::query(int line)
{
    m_next = 0;
    platform::Query q;
    q.setSql(QStringLiteral(
        "select pe.id_pre_etiqueta, pe.id_alfa, pr.codigo_produto, pr.peso_bruto\n"
        "  from zarvo_pcp.pre_etiqueta pe, zarvo_ven.produto pr\n"
        " where pr.sequencial_produto = pe.sequencial_produto\n"
        "   and pe.id_linha_producao = :linha\n"
        "   and (pe.amostra is null or pe.amostra <> 'S' or pe.data_coleta_amostra is not null)\n"
        "   and not exists (select 1 from zarvo_pcp.producao_automatica pa\n"
        "                    where pa.id_pre_etiqueta = pe.id_pre_etiqueta and pa.id_lote_entrada is not null)\n"
        " order by pe.id_pre_etiqueta"));
    q.paramByName(QStringLiteral("linha")).setAsInteger(line);
    q.open();
    m_boxes.clear();
    for (; !q.eof(); q.next()) {
        // The weight is rounded to whole grams before 40 are taken off: 20.5 kg gives 20500 - 40 =
        // 20460.
        Box b;
        b.preLabel = qint64(q.fieldByName(QStringLiteral("ID_PRE_ETIQUETA")).asFloat());
        b.idAlfa = q.fieldByName(QStringLiteral("ID_ALFA")).asString();
        b.product = q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString();
        // Just under the product's gross weight: inside the order's limits.
        b.grams = int(std::lround(q.fieldByName(QStringLiteral("PESO_BRUTO")).asFloat() * 1000)) - 40;
        m_boxes << b;
    }
}

ReadingSource::Item ReadingSource::next()
{
    if (m_next >= m_boxes.size()) {
        m_next = 0;
        if (m_maker) {
            // The ones sent with a fault are fresh still and come first.
            m_maker->make(batch);
            query(m_line);
        }
    }
    // The draw is at least 0 and below 1, so a share of 0 never gives a fault and a share of 1
    // always does. bounded(4) yields 0 to 3, making the fault 1 to 4; with garbage allowed, 5 can
    // come up too.
    Item item;
    item.box = m_boxes.at(m_next++);
    // Garbage is the last fault.
    if (m_random.generateDouble() < m_faultShare)
        item.fault = Fault(1 + m_random.bounded(m_garbage ? 5 : 4));
    return item;
}

QString ReadingSource::faultName(Fault fault)
{
    switch (fault) {
    case Fault::None:
        return QStringLiteral("good");
    case Fault::Unreadable:
        return QStringLiteral("unreadable code");
    case Fault::Report:
        return QStringLiteral("equipment error report");
    case Fault::Weight:
        return QStringLiteral("wrong weight");
    case Fault::Repeat:
        return QStringLiteral("repeated text");
    case Fault::Garbage:
        return QStringLiteral("garbage bytes");
    }
    return {};
}

namespace {

// Class "R", line type "1", two pieces (inside every demo order item's
// limits).
StringLeitura::Campos fieldsOf(const QString &product, qint64 preLabel, int grams)
{
    // Shared by the bar code and the full reading, so both carry the same product and pre-label
    // for a box.
    return {.produto = product,
            .preEtiqueta = QString::number(preLabel),
            .temperatura = QStringLiteral("R"),
            .tipoLinha = QStringLiteral("1"),
            .livre = QStringLiteral("0"),
            .pecas = QStringLiteral("02"),
            .gramas = QString::number(grams)};
}

} // namespace

QByteArray ReadingSource::barCode(const Box &box)
{
    return StringLeitura::codigoBarras(fieldsOf(box.product, box.preLabel, 0)).toLatin1();
}

QByteArray ReadingSource::readingString(const Box &box, int grams)
{
    return StringLeitura::monta(fieldsOf(box.product, box.preLabel, grams)).toLatin1();
}

// An empty product and pre-label 0 take the place of the code, while the weight is still passed
// on.
QByteArray ReadingSource::unreadableString(int grams)
{
    return StringLeitura::monta(fieldsOf(QString(), 0, grams)).toLatin1();
}

// Kilograms fill exactly five characters: 7500 g gives 07.50, and 100000 g gives 100.00, cut to
// 100.0.
QByteArray ReadingSource::aplipackRecord(const Box &box, int grams)
{
    // 1-2 record type, 3-9 pre-label id, 11-16 product, 17-19 copied
    // (unused + pieces), 21-25 kilograms with a decimal point.
    const QByteArray kilos = QByteArray::number(grams / 1000.0, 'f', 2).rightJustified(5, '0').left(5);
    // Each part is padded or cut to its width, so the columns hold for any input. Alfa A000042,
    // product 1234 and 7500 g give "01A000042 001234002 07.50", 25 characters.
    return "01" + box.idAlfa.toLatin1().leftJustified(7, ' ', true) + " " +
           box.product.toLatin1().rightJustified(6, '0', true) + "002 " + kilos;
}

// The length is 16 to 63 bytes. Carriage returns and line feeds are swapped for other bytes one
// for one, so the garbage contains no line end and keeps its length.
QByteArray ReadingSource::garbage()
{
    QByteArray bytes(16 + int(m_random.bounded(48)), '\0');
    for (char &c : bytes)
        c = char(m_random.bounded(256));
    bytes.replace('\r', '\x01').replace('\n', '\x02');
    return bytes;
}
