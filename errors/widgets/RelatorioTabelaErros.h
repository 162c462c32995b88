#pragma once

#include "errors/LinhaTabelaErros.h"
#include "errors/widgets/Relatorio.h"

#include <QDateTime>
#include <QImage>
#include <optional>
#include <vector>

namespace platform {
class Query;
}

// The printed error table: the catalogue's rows as Q_ListError returns them
// (CODIGO, DESCRICAO, LABEL1, LABEL2), on Letter pages with the company's
// logo, the title and the column headings on top and the page count, the
// print date and time and the product's name at the foot. Main thread only.
class RelatorioTabelaErros : public Relatorio
{
public:
    // Q_ListError is not owned and must outlive the report; prepara() reads
    // its rows from the first, opening it when closed.
    explicit RelatorioTabelaErros(platform::Query &Q_ListError);

    QPageLayout layoutPagina() const override;
    QString nomeDocumento() const override;
    void prepara() override;
    int paginas() const override { return int(m_paginas.size()); }
    void pintaPagina(QPainter &painter, int pagina, qreal dpi) const override;

    // Reads the logo with LogotipoEmpresa at the first printing only (the
    // image's tag goes from 0 to 1); a missing logo or a failure leaves the
    // image empty.
    void ppRListErrorBeforePrint();

    bool ppImage2Visible = true;
    int ppImage2Tag = 0;
    std::optional<QImage> ppImage2;

    const std::vector<LinhaTabelaErros> &linhas() const { return m_linhas; }
    // The date and time the last prepara() printed in the footer.
    QDateTime dataImpressao() const { return m_impressao; }

    static QString titulo();
    static QString rodapeProduto();
    static QString rodapePagina(int pagina, int total); // 1-based

private:
    struct Pagina
    {
        int primeira; // index into m_linhas
        int fim;      // one past the last
    };

    void pintaCabecalho(QPainter &painter, qreal dpi) const;
    void pintaRodape(QPainter &painter, int pagina, qreal dpi) const;
    qreal alturaLinha(const LinhaTabelaErros &linha) const;

    platform::Query &m_query;
    std::vector<LinhaTabelaErros> m_linhas;
    std::vector<qreal> m_alturas; // mm, by row
    std::vector<Pagina> m_paginas;
    QDateTime m_impressao;
};
