/*
 * Holds a table of values copied from a query so that a grid can go on showing it whatever the
 * query does next. Names, field kinds and rows are filled together by carrega; texto combines the
 * three to render a cell, and marcada and data build on that text. The marks and status columns
 * are plain indexes kept beside the data, and carrega leaves them as they are, so a caller whose
 * columns change sets them again. Loading replaces the rows and with them the marks made by marca.
 */
#include "dialogs/ModeloConsulta.h"

#include "platform/db/Query.h"

ModeloConsulta::ModeloConsulta(QObject *parent) : QAbstractTableModel(parent) {}

void ModeloConsulta::carrega(const platform::Query &query)
{
    // The reset brackets the whole refill, because attached views must drop their indexes before
    // names, kinds and rows change size.
    beginResetModel();
    m_nomes = query.fieldNames();
    m_tipos.clear();
    m_linhas.clear();
    for (int c = 0; c < query.fieldCount(); ++c)
        m_tipos.push_back(query.field(c).kind());
    // A copy walks the rows, so the caller's cursor stays where it is.
    platform::Query copia = query;
    for (copia.first(); !copia.eof(); copia.next()) {
        QVariantList valores;
        for (int c = 0; c < copia.fieldCount(); ++c)
            valores << copia.field(c).value();
        m_linhas.push_back(valores);
    }
    endResetModel();
}

int ModeloConsulta::indiceColuna(const QString &nome) const
{
    // With names that differ only in case, the first column wins.
    for (int i = 0; i < m_nomes.size(); ++i) {
        if (m_nomes[i].compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant ModeloConsulta::valor(int linha, int coluna) const
{
    // Indexes are 0-based here; anything outside the table gives a null value instead of reaching
    // the vectors.
    if (linha < 0 || linha >= rowCount() || coluna < 0 || coluna >= columnCount())
        return {};
    return m_linhas[size_t(linha)].value(coluna);
}

QString ModeloConsulta::texto(int linha, int coluna) const
{
    if (coluna < 0 || coluna >= columnCount())
        return {};
    // The kinds stay parallel to the names, so a temporary field can format the copied value
    // without the query.
    return platform::Field(m_nomes[coluna], valor(linha, coluna), m_tipos[size_t(coluna)]).asString();
}

QStringList ModeloConsulta::textosDaLinha(int linha) const
{
    QStringList textos;
    for (int c = 0; c < columnCount(); ++c)
        textos << texto(linha, c);
    return textos;
}

bool ModeloConsulta::marcada(int linha) const
{
    return m_colunaMarca >= 0 && texto(linha, m_colunaMarca) == QLatin1String("1");
}

void ModeloConsulta::marca(int linha, bool marcada)
{
    if (m_colunaMarca < 0 || linha < 0 || linha >= rowCount())
        return;
    m_linhas[size_t(linha)][m_colunaMarca] = marcada ? 1 : 0;
    const QModelIndex i = index(linha, m_colunaMarca);
    Q_EMIT dataChanged(i, i, {Qt::CheckStateRole, Qt::DisplayRole});
}

int ModeloConsulta::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent must report none.
    return parent.isValid() ? 0 : int(m_linhas.size());
}

int ModeloConsulta::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_nomes.size());
}

QVariant ModeloConsulta::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const bool colunaMarca = index.column() == m_colunaMarca;
    switch (role) {
    case Qt::DisplayRole:
        // The marks column shows no text; otherwise its 0 or 1 would appear beside the check box.
        return colunaMarca ? QVariant() : QVariant(texto(index.row(), index.column()));
    case Qt::CheckStateRole:
        return colunaMarca ? QVariant(marcada(index.row()) ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::ForegroundRole:
        if (m_colunaSituacao >= 0 && texto(index.row(), m_colunaSituacao) != QLatin1String("1"))
            return QColor(Qt::red);
        return QColor(Qt::black);
    default:
        return {};
    }
}

bool ModeloConsulta::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != m_colunaMarca || role != Qt::CheckStateRole)
        return false;
    // Only Qt::Checked sets the mark; another state, such as Qt::PartiallyChecked, stores 0.
    marca(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant ModeloConsulta::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    return section == m_colunaMarca ? QString() : m_nomes[section];
}

Qt::ItemFlags ModeloConsulta::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == m_colunaMarca)
        f |= Qt::ItemIsUserCheckable;
    return f;
}
