#pragma once

#include <QTableView>

// The log grid: whole-row selection, no editing, wrapped text in rows that
// grow to fit it, fixed column widths but for the last, which takes the rest.
// A day holds thousands of rows, so only the rows in view are fitted (after a
// reset, a scroll, a resize or a column resize), never the whole model.
class GradeRegistros : public QTableView
{
    Q_OBJECT
public:
    explicit GradeRegistros(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    // Sets each column but the last wide enough for its caption and for
    // amostras[column], the widest text the column normally holds (empty:
    // the caption alone).
    void ajustaLarguras(const QStringList &amostras);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void ajustaLinhasVisiveis();

    bool m_ajustando = false;
};
