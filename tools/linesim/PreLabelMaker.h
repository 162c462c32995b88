#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Makes fresh pre-labels for a line of the demo plant as the simulator uses
// them up, and keeps the line's order items open, so that a demonstration
// runs for hours. Works on the calling thread's "Data_Base" connection.
// The constructor throws std::runtime_error when the database is not the
// demo's (its company and workstation rows) or the line has no pre-label to
// copy; make() throws platform::DatabaseError on a database failure.
class PreLabelMaker
{
public:
    explicit PreLabelMaker(int line);
    // Inserts count pre-labels, the line's products in turn, in one transaction.
    void make(int count);

private:
    struct Model
    {
        QVariant product;
        QVariant order;
    };
    void keepItemsOpen(int count);

    int m_line;
    QList<Model> m_models;
    qsizetype m_turn = 0;
};
