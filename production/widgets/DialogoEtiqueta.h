#pragma once

#include "labels/render/PreviaEtiqueta.h"

#include <QDialog>
#include <QImage>

class QAction;
class QPushButton;
class QLabel;
class QListWidget;
class QScrollArea;

// A recorded box's label as the printer would print it, drawn offline, with
// zoom in, zoom out and fit (toolbar and the usual shortcuts); what the
// renderer could not draw or found outside the label is listed under it.
// Keeps its own copy of the image. Main thread.
class DialogoEtiqueta : public QDialog
{
    Q_OBJECT
public:
    DialogoEtiqueta(const PreviaEtiqueta::Resultado &previa, const QString &numeroCaixa, QWidget *parent = nullptr);

    const QImage &imagem() const { return m_imagem; }
    // Screen pixels per label dot.
    double zoom() const { return m_zoom; }

    void amplia();
    void reduz();
    // Zooms so the whole label shows, and keeps it so while the dialog is
    // resized, until the next zoom in or out.
    void ajusta();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retraduz();
    void mostra(double zoom);

    QImage m_imagem;
    QString m_numeroCaixa;
    int m_dpi;
    int m_etiquetas;
    QStringList m_naoRenderizados;
    QStringList m_foraDaEtiqueta;
    double m_zoom = 1;
    bool m_ajustado = true;
    QScrollArea *m_area;
    QLabel *m_desenho;
    QLabel *m_resumo;
    QLabel *m_rotuloLista;
    QListWidget *m_lista;
    QAction *m_amplia;
    QAction *m_reduz;
    QAction *m_ajusta;
    QPushButton *m_fechar = nullptr;
};
