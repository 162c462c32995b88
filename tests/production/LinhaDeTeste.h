#pragma once

#include "ConveyorPeer.h"
#include "ScopedEnvironment.h"

#include "errors/CatalogoErros.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "production/LinhaAutomatizada.h"
#include "production/ProcessadorLeitura.h"
#include "production/TF_ProducaoAutomatizada.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <atomic>

// Decides each reading by its text, without a database: "REJEITA..." is
// rejected with 0006, "FALHA..." fails with a database error, anything else
// is recorded. Counts what reached it.
class ProcessadorRoteirizado : public ProcessadorLeitura
{
public:
    explicit ProcessadorRoteirizado(std::shared_ptr<std::atomic_int> processadas = {})
        : m_processadas(std::move(processadas))
    {
    }
    PipelineGravacao::Resultado ProcessaLeitura(DadosLeitura &d, EntreLeituras &) override
    {
        if (m_processadas)
            ++*m_processadas;
        if (d.leitura.FRetorno.startsWith(QLatin1String("REJEITA"))) {
            d.rejeicao = Rejeicao(6);
            return {};
        }
        if (d.leitura.FRetorno.startsWith(QLatin1String("FALHA")))
            throw platform::DatabaseError(QStringLiteral("ORA-00942: table or view does not exist"));
        return {true};
    }

    static ProcessadorLeitura::Fabrica fabrica(std::shared_ptr<std::atomic_int> processadas = {})
    {
        return [processadas](const ContextoLinha &, ProcessadorLeitura::Monitor, LogProducaoAutomatica &) {
            return std::make_unique<ProcessadorRoteirizado>(processadas);
        };
    }

private:
    std::shared_ptr<std::atomic_int> m_processadas;
};

// A conveyor peer of a Torfresma or WR line (the simulator's), waited on
// with the test's event loop.
class PeerEsteira : public ConveyorPeer
{
public:
    bool conecta(quint16 porta) { return connectTo(QStringLiteral("127.0.0.1"), porta); }
    // Waits until the answers hold quantas occurrences of texto.
    bool espera(const QString &texto, int quantas = 1, int ms = 15000)
    {
        return waitUntil(
            &socket(), &QIODevice::readyRead,
            [&] {
                collect();
                return received().count(texto) >= quantas;
            },
            ms);
    }
};

// Starts the line idLinha on dia through the line's own API; empty when it
// runs, else why not.
inline QString iniciaLinha(LinhaAutomatizada &linha, qint64 idLinha, const QDate &dia = QDate::currentDate())
{
    try {
        const std::optional<LinhaPermitida> escolhida = linha.linhaPermitida(idLinha);
        if (!escolhida)
            return QStringLiteral("line %1 is not one the user may run").arg(idLinha);
        linha.inicia(*escolhida, dia);
        return {};
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

inline quint16 portaLivre()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

inline void executa(const QString &sql)
{
    platform::Query q;
    q.setSql(sql);
    q.execSql();
}

inline int contaLog(const QString &where)
{
    platform::Query q;
    q.setSql(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica where ") + where);
    q.open();
    return int(q.field(0).asInteger());
}

// Runs the event loop for ms milliseconds.
inline void processaEventos(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
