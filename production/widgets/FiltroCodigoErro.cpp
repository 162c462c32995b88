/*
 * Keeps the source rows whose message yields the chosen code through ContadoresLinha::codigo(),
 * and filters again on each setCodigo().
 */
#include "production/widgets/FiltroCodigoErro.h"

#include "production/ContadoresLinha.h"

FiltroCodigoErro::FiltroCodigoErro(int colunaMensagem, QObject *parent)
    : QSortFilterProxyModel(parent), m_coluna(colunaMensagem)
{
}

void FiltroCodigoErro::setCodigo(const QString &codigo)
{
    m_codigo = codigo;
    invalidateRowsFilter();
}

bool FiltroCodigoErro::filterAcceptsRow(int linha, const QModelIndex &pai) const
{
    if (m_codigo.isEmpty())
        return true;
    // linha is a row of the source model, so the text is read there.
    const QString mensagem = sourceModel()->index(linha, m_coluna, pai).data().toString();
    return ContadoresLinha::codigo(mensagem) == m_codigo;
}
