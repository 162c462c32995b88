#include "CanalRoteirizado.h"

namespace {

// Queue 0 holds one message, so a step's drops are real drops of the
// channel's queue, counted where the line counts them; queue 1 never gets
// anything (the wait after the script).
constexpr qsizetype Capacidade = 1;

} // namespace

CanalRoteirizado::CanalRoteirizado(QList<Entrada> roteiro, QString fornecedor)
    : CanalEsteira(std::move(fornecedor), 0, 2, Capacidade), m_roteiro(std::move(roteiro))
{
}

std::optional<QString> CanalRoteirizado::resposta(DesfechoLeitura desfecho, const QString &vERRO,
                                                  const QString &excecao) const
{
    return RespostaEsteira::para(desfecho, vERRO, excecao);
}

LeituraEsteira CanalRoteirizado::obtem(ConferenciaPreEtiqueta &, const std::atomic_bool &parada)
{
    const int passo = m_proximo.load();
    if (passo >= m_roteiro.size()) {
        proximaMensagem(parada, 1);
        return {};
    }
    const Entrada &entrada = m_roteiro.at(passo);
    QObject *origem = entrada.passo == Passo::OrigemSumida ? nullptr : &m_conexao;
    entrega(entrada.texto, origem);
    for (int i = 0; i < entrada.descartes; ++i)
        entrega(entrada.texto, origem);
    const auto mensagem = proximaMensagem(parada);
    m_proximo = passo + 1;
    if (!mensagem)
        return {};
    return {.texto = mensagem->text, .origem = mensagem->origin};
}

void CanalRoteirizado::enviaResposta(QObject *origem, const QString &texto)
{
    const Resposta resposta{texto, origem != nullptr};
    m_respostas << resposta;
    Q_EMIT respondida(resposta);
}
