#pragma once

#include "platform/db/Field.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <vector>

namespace platform {
class Query;
}

// A lookup dialog's grid rows: a copy of an open query's columns and rows.
// A marks column (SEL, 0 or 1) shows as check boxes that the user may tick;
// the marks live only in this copy. Rows may be painted red by a status
// column whose value is not "1". Main thread only.
class ModeloConsulta : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ModeloConsulta(QObject *parent = nullptr);

    // Replaces names and rows with the query's (a model reset).
    void carrega(const platform::Query &query);

    QStringList colunas() const { return m_nomes; }
    int indiceColuna(const QString &nome) const; // ignoring case; -1 when missing
    QVariant valor(int linha, int coluna) const;
    // The value as the query's field would read it as text.
    QString texto(int linha, int coluna) const;
    QStringList textosDaLinha(int linha) const;

    void setColunaMarca(int coluna) { m_colunaMarca = coluna; } // -1: none
    int colunaMarca() const { return m_colunaMarca; }
    bool marcada(int linha) const;
    void marca(int linha, bool marcada);
    void setColunaSituacao(int coluna) { m_colunaSituacao = coluna; } // -1: none

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QStringList m_nomes;
    std::vector<platform::FieldKind> m_tipos;
    std::vector<QVariantList> m_linhas;
    int m_colunaMarca = -1;
    int m_colunaSituacao = -1;
};
