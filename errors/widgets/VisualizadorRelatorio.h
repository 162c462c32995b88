#pragma once

#include <QScrollArea>

class QLabel;
class Relatorio;

// The report viewer: one page of a Relatorio at a time, drawn at the chosen
// zoom, scrolled inside the page. gera() lays the report out; until then the
// viewer is empty. Main thread only; the report is not owned and must
// outlive the viewer or be replaced first.
class VisualizadorRelatorio : public QScrollArea
{
    Q_OBJECT
public:
    enum class Zoom { LarguraPagina, PaginaInteira, Percentual };

    explicit VisualizadorRelatorio(QWidget *parent = nullptr);

    void setRelatorio(Relatorio *relatorio);
    // Lays the report out (database errors propagate) and shows page 1.
    void gera();
    bool gerado() const { return m_gerado; }

    int pagina() const { return m_pagina; } // 1-based; 0 before gera()
    int paginas() const;
    // Clamped to the report's pages.
    void irParaPagina(int pagina);
    void primeiraPagina() { irParaPagina(1); }
    void paginaAnterior() { irParaPagina(m_pagina - 1); }
    void proximaPagina() { irParaPagina(m_pagina + 1); }
    void ultimaPagina() { irParaPagina(paginas()); }

    void setZoom(Zoom modo, int percentual = 100);
    Zoom zoom() const { return m_zoom; }
    int percentual() const { return m_percentual; }
    // Dots per inch the page is drawn at now.
    qreal resolucao() const;

    // Scroll steps of the page (negative: up or left).
    void rolaVertical(int passos);
    void rolaHorizontal(int passos);
    void rolaParaTopo();
    void rolaParaFundo();
    bool noTopo() const;
    bool noFundo() const;

    QString status() const { return m_status; }

Q_SIGNALS:
    void paginaAlterada(int pagina);
    void statusAlterado(const QString &status);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void desenha();
    void defineStatus(const QString &status);

    Relatorio *m_relatorio = nullptr;
    QLabel *m_folha;
    bool m_gerado = false;
    int m_pagina = 0;
    Zoom m_zoom = Zoom::LarguraPagina;
    int m_percentual = 100;
    QString m_status;
};
