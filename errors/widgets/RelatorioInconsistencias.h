#pragma once

#include "errors/widgets/Relatorio.h"

#include <QDateTime>
#include <QStringList>
#include <vector>

namespace platform {
class Query;
}

// "Relação Inconsistências Contabilização": the accounting inconsistencies
// of Q_Inconsistencia on A4 pages, the whole error text of each. Main thread
// only.
class RelatorioInconsistencias : public Relatorio
{
public:
    // Q_Inconsistencia (not owned, must outlive the report) is read from its
    // first row; it must hold CODIGO_EMPRESA, DATA, CHAVE, ESPECIE,
    // DOCUMENTO and DESCRICAO_ERRO.
    explicit RelatorioInconsistencias(platform::Query &Q_Inconsistencia);

    QPageLayout layoutPagina() const override;
    QString nomeDocumento() const override;
    void prepara() override;
    int paginas() const override { return int(m_paginas.size()); }
    void pintaPagina(QPainter &painter, int pagina, qreal dpi) const override;

    // The header's captions, filled before printing.
    QString pplbEmpresa;
    QString pplbPeriodo;

    static QString titulo();

private:
    struct Linha
    {
        QStringList colunas; // as printed
        qreal altura;        // mm
    };

    platform::Query &m_query;
    std::vector<Linha> m_linhas;
    std::vector<std::pair<int, int>> m_paginas; // first row, one past the last
    QDateTime m_emissao;
};
