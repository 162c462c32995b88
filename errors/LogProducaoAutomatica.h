#pragma once

#include "errors/RegistroLeitura.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace platform {
class Query;
}

// Writes the rows of the automation log zarvo_pcp.producao_automatica: one
// per reading's outcome and one per failure of the reading thread's start.
//
// Runs on two queries the caller owns and keeps alive: its auxiliary query
// (whose statement is replaced to draw each row's id) and its copy of the
// insert statement, which must carry insertSql(). Use from the thread that
// owns those queries. Each writer returns the new row's id. A pre-label
// number that is not a number (std::runtime_error) or a database failure
// (DatabaseError) propagates and no row is written; an id drawn before a
// failed insert is lost. Rows are never updated or deleted. Texts go in as
// their columns hold them on every backend: NUL characters dropped, cut to
// the column's width (string_plc 200, mensagem_erro 4000 characters).
class LogProducaoAutomatica
{
public:
    LogProducaoAutomatica(platform::Query &Q_Aux, platform::Query &Q_InsereProducao_Automatica);
    Q_DISABLE_COPY_MOVE(LogProducaoAutomatica)

    // The insert of one log row; data_criacao and usuario_criacao come from
    // the server, the other columns are parameters of their own names.
    static QString insertSql();

    // A recorded box: "Gerado Lote Entrada" with the box, the pre-label, the
    // production date and order of the reading.
    double GravaSucesso(const RegistroLeitura &leitura);
    // A rejected reading, message vERRO. A pre-label that does not exist
    // (vERRO is ERROR_0004) is not referenced.
    double GravaRejeicao(const RegistroLeitura &leitura);
    // An exception ended the reading: vERRO must already hold ERROR_9999; the
    // message logged is vERRO + "-" + excecao.
    double GravaExcecao(const RegistroLeitura &leitura, const QString &excecao);
    // The recorded box's label failed: vERRO must already hold ERROR_9992.
    double GravaFalhaEtiqueta(const RegistroLeitura &leitura);
    // A failure of the thread's start-up (ERROR_9993, 9994 or 9996) on a line
    // given as a number or as text.
    double GravaFalhaInicio(const QString &mensagem, const QVariant &idLinhaProducao);

    // Whether the pre-label already gave a box: a log row with it and a box.
    static bool PreEtiquetaConsumida(platform::Query &q, double idPreEtiqueta);

private:
    void iniciaLinha();
    double insere();
    void ligaPreEtiqueta(const RegistroLeitura &leitura, bool excluiInexistente);
    void ligaLoteEDataProducao(const RegistroLeitura &leitura);

    platform::Query &m_aux;
    platform::Query &m_insere;
};
