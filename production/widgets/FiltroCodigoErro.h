#pragma once

#include <QSortFilterProxyModel>

// The log grid's rows of one catalogue code (by the message column), or all
// rows while no code is chosen. Main thread.
class FiltroCodigoErro : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    FiltroCodigoErro(int colunaMensagem, QObject *parent = nullptr);
    void setCodigo(const QString &codigo); // empty: every row
    QString codigo() const { return m_codigo; }

protected:
    bool filterAcceptsRow(int linha, const QModelIndex &pai) const override;

private:
    int m_coluna;
    QString m_codigo;
};
