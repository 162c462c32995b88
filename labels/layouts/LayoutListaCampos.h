#pragma once

#include "labels/job/TEtiqueta.h"

#include <QString>
#include <QStringList>

class QFile;

namespace platform {
class Query;
} // namespace platform

// A field-list layout (zarvo_ven.LAYOUT_EXP with NOVO_LAYOUT other than 1):
// records of constant or database fields, one output line per record and
// data row. The database formats and pads every value: the layout's fields
// become the select list of one statement over the layout's own statement.
// Runs in the label job's thread on the database named by the caller.
class LayoutListaCampos
{
public:
    enum class Resultado {
        Arquivo,      // the label file is written
        Direto,       // a layout with Unicode fields: the text went to the port; the file is left empty
        DiretoFalhou, // the same, but the port failed: not printed (mensagem() says why)
        Vazio         // no data row: nothing printed (mensagem() says why)
    };

    LayoutListaCampos(const QString &databaseName, double idLayout, const QString &sqlLayout);
    Q_DISABLE_COPY_MOVE(LayoutListaCampos)

    // Produces the label of etiqueta into arquivo (replaced), or sends it to
    // etiqueta.portaImpressora in direct mode. Throws on a database error, a
    // field naming no column of the data or a file error.
    Resultado Gera(const TEtiqueta &etiqueta, const QString &arquivo);

    // Direct mode: on from the first Unicode field read, whatever Gera then
    // returns or throws; no label file is to be sent.
    bool direto() const { return m_direto; }
    // The operator's message of an empty result (with the data's
    // parameters) or of a port that failed in direct mode.
    QString mensagem() const { return m_mensagem; }
    // In direct mode, the queue's state when a spooler queue took the label
    // but cannot print it now; "" otherwise.
    QString aviso() const { return m_aviso; }

    // One select-list item of a field (empty when the field gives none);
    // kind is 'N' number, 'D' date, 'T' text, 'C' constant, or 0 for a
    // column of another kind.
    static QString MontarCampoLayout(bool fixo, char kind, bool eliminaEspaco, const QString &conteudo,
                                     const QString &formato, int tamanho, int ordemRegistro, bool unicode);

private:
    // The select list of the layout's fields over dados' columns; on from
    // the first Unicode field, direto(). Throws for a field naming no column.
    QStringList ItensSelecao(platform::Query &dados);
    // The operator's message of an empty result, with the data's parameters.
    QString MensagemVazio(platform::Query &dados) const;
    // Direct mode: the label's text to porta.
    Resultado EnviaDireto(platform::Query &etiquetaQ, const QString &porta);
    // One line per record and row, in the workstation's code page.
    void EscreveArquivo(platform::Query &etiquetaQ, QFile &arquivoEtiqueta);

    QString m_databaseName;
    double m_idLayout;
    QString m_sqlLayout;
    QString m_mensagem;
    QString m_aviso;
    bool m_direto = false;
};
