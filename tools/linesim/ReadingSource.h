#pragma once

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>

class PreLabelMaker;

// The boxes the simulator sends: the line's fresh pre-labels (not yet
// recorded as a box, no sample pending) from the database on the calling
// thread's connection, taken in turn and again from the first when they run
// out (the line then refuses them as used), or, with a maker, the fresh ones
// again after it made more. A share of the boxes carries a fault instead of a
// good reading; garbage bytes, which end the line's reading thread, only when
// asked for.
class ReadingSource
{
public:
    struct Box
    {
        qint64 preLabel = 0;
        QString idAlfa;
        QString product; // the product's code, digits
        int grams = 0;   // a gross weight inside the product's limits
    };
    enum class Fault { None, Unreadable, Report, Weight, Repeat, Garbage };
    struct Item
    {
        Box box;
        Fault fault = Fault::None;
    };

    ReadingSource(double faultShare, quint32 seed, bool garbage);
    // The maker (not owned, outlives the source) is asked for more pre-labels
    // on load and whenever the fresh ones run out.
    void setMaker(PreLabelMaker *maker) { m_maker = maker; }
    // Loads the line's fresh pre-labels; false with the reason in error.
    bool load(int line, QString &error);
    // Throws platform::DatabaseError when the maker's pre-labels cannot be
    // made or read.
    qsizetype size() const { return m_boxes.size(); }
    Item next();

    static QString faultName(Fault fault);
    // The whole reading string of the box: class "R", line type "1", two
    // pieces (inside every demo order item's limits), the weight in grams.
    static QByteArray readingString(const Box &box, int grams);
    // A reading string whose product and pre-label are all zeros.
    static QByteArray unreadableString(int grams);
    // The Aplipack server's positional record.
    static QByteArray aplipackRecord(const Box &box, int grams);
    // The printed bar code (the reading string without its weight).
    static QByteArray barCode(const Box &box);
    QByteArray garbage();
    QRandomGenerator &random() { return m_random; }

private:
    void query(int line);

    QList<Box> m_boxes;
    PreLabelMaker *m_maker = nullptr;
    int m_line = 0;
    bool m_garbage;
    qsizetype m_next = 0;
    double m_faultShare;
    QRandomGenerator m_random;
};
