#pragma once

#include "errors/RegistroLeitura.h"
#include "errors/RegistroSaidaProducao.h"
#include "platform/db/Query.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

// The one writer of the automation log zarvo_pcp.producao_automatica: one
// row per reading's outcome, per failure of the reading thread's start, per
// device that went away or came back, and the label job's row of a box it
// recorded for a pre-label. Every row of the table goes in through this
// class's one insert (insertSql).
//
// Each thread that writes rows has its own writer, which owns its
// statements (the auxiliary query that draws each row's id and the insert)
// and runs them on that thread's connection to the alias given: the reading
// thread hands its writer to the recording pipeline, the line has one for
// the main thread, a label job one for its thread. Made and used on one
// thread. Each row of the line returns the new row's id. A pre-label number
// that is not a number (std::runtime_error) or a database failure
// (DatabaseError) propagates and no row is written; an id drawn before a
// failed insert is lost. Rows are never updated or deleted. The line's texts
// go in as their columns hold them on every backend: NUL characters dropped,
// cut to the column's width (string_plc 200, mensagem_erro 4000 characters).
class LogProducaoAutomatica
{
public:
    explicit LogProducaoAutomatica(QString alias = QStringLiteral("Data_Base"));
    Q_DISABLE_COPY_MOVE(LogProducaoAutomatica)

    // The insert of every log row; data_criacao and usuario_criacao come
    // from the server, the other columns are parameters of their own names.
    static QString insertSql();

    // A recorded box: "Gerado Lote Entrada" with the box, the pre-label, the
    // production date and order of the reading.
    double GravaSucesso(const RegistroLeitura &leitura);
    // A rejected reading, message vERRO. A pre-label that does not exist
    // (vERRO is ERROR_0004) is not referenced. It becomes the rejection row
    // of the reading in hand.
    double GravaRejeicao(const RegistroLeitura &leitura);
    // The rejection row of the reading in hand, written once: the one
    // written already (a sample's, with its pre-label's update), else a new
    // one (GravaRejeicao).
    double GravaRejeicaoDaLeitura(const RegistroLeitura &leitura);
    // The id of the reading in hand's rejection row; 0 while none.
    double rejeicaoGravada() const { return m_rejeicao; }
    // A new reading is in hand, none of its rows written yet; also after a
    // reading whose rows were rolled back. The reading thread calls it per
    // cycle, the recording pipeline per reading.
    void NovaLeitura() { m_rejeicao = 0; }
    // An exception ended the reading: vERRO must already hold ERROR_9999; the
    // message logged is vERRO + "-" + excecao.
    double GravaExcecao(const RegistroLeitura &leitura, const QString &excecao);
    // The recorded box's label failed: vERRO must already hold ERROR_9992.
    double GravaFalhaEtiqueta(const RegistroLeitura &leitura);
    // A failure of the thread's start-up (ERROR_9993, 9994 or 9996) on a line
    // given as a number or as text.
    double GravaFalhaInicio(const QString &mensagem, const QVariant &idLinhaProducao);

    // The label job's row of the box it recorded (idLoteEntrada) for a
    // pre-label: "Gerado Lote Entrada (Saída de Produção)", with the
    // pre-labels read, their pieces and the net weight in grams as its
    // string_plc (the first 200 characters), and origem_automatica 0. Its id
    // is drawn right before the insert, as for the line's rows.
    void GravaSaidaProducao(const RegistroSaidaProducao &saida);

    // Whether the pre-label already gave a box: a log row with it and a box.
    static bool PreEtiquetaConsumida(platform::Query &q, double idPreEtiqueta);

private:
    void iniciaLinha();
    double insere();
    void ligaPreEtiqueta(const RegistroLeitura &leitura, bool excluiInexistente);
    void ligaLoteEDataProducao(const RegistroLeitura &leitura);

    platform::Query m_aux;
    platform::Query m_insere;
    double m_rejeicao = 0; // the reading in hand's rejection row
};
