#pragma once

#include <QImage>
#include <QPageLayout>
#include <QString>

class QFont;
class QPagedPaintDevice;
class QPainter;

// A printed report: its pages are laid out once by prepara() and then
// painted on any device (PDF writer, printer, screen image), so the screen,
// the printer and a PDF file get the same pages. Main thread only (fonts).
class Relatorio
{
public:
    Relatorio() = default;
    virtual ~Relatorio() = default;
    Q_DISABLE_COPY(Relatorio)

    virtual QPageLayout layoutPagina() const = 0;
    virtual QString nomeDocumento() const = 0;
    // Reads the report's data and lays out its pages. Database errors
    // propagate; the previous pages are kept then.
    virtual void prepara() = 0;
    virtual int paginas() const = 0; // valid after prepara()
    // Paints page (0-based). The painter's origin is the top-left corner of
    // the printable area (inside the margins); one unit is one device pixel
    // at dpi dots per inch, and fonts in points follow the device's dpi.
    virtual void pintaPagina(QPainter &painter, int pagina, qreal dpi) const = 0;

    // prepara(), then every page on device (its page layout becomes the
    // report's). Throws std::runtime_error when the device cannot be painted.
    void imprime(QPagedPaintDevice &device);
    // The whole report as a PDF file. Throws std::runtime_error when the
    // file cannot be written.
    void gravaPdf(const QString &arquivo);
    // One page as it comes out of prepara(): the whole sheet, white, at dpi.
    QImage imagemPagina(int pagina, qreal dpi) const;

    // Millimetres to device pixels at dpi.
    static qreal mm(qreal milimetros, qreal dpi) { return milimetros * dpi / 25.4; }
    // The height in millimetres of text word-wrapped to a width in
    // millimetres, measured at the resolution of a PDF file, for the layout.
    static qreal alturaTexto(const QFont &fonte, qreal larguraMm, const QString &texto);
    // font at a point size (the family's stand-in when it is missing).
    static QFont fonte(const QString &familia, qreal pontos, bool negrito = false);
};
