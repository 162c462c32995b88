#pragma once

#include "errors/RegistroLeitura.h"
#include "errors/Rejeicao.h"
#include "recording/ApuracaoLeitura.h"
#include "recording/EntreLeituras.h"
#include "recording/Leitura.h"

#include <optional>

// One cycle of the reading thread: the reading, what the steps work out for
// it and why it was refused, if it was. Made fresh for every reading; what
// carries over lives in EntreLeituras. Used only in the reading thread.
struct DadosLeitura
{
    Leitura leitura;
    ApuracaoLeitura apuracao;
    // The channel's, a step's or the thread's; nothing while the reading is
    // sound.
    std::optional<Rejeicao> rejeicao;

    // What the log rows take from this reading; linhaSelecionada is the
    // window's chosen line, used while the reading's line is 0.
    RegistroLeitura registro(const EntreLeituras &entre, const QString &linhaSelecionada) const
    {
        RegistroLeitura r;
        if (rejeicao)
            r.vERRO = rejeicao->texto();
        r.FRetorno = leitura.FRetorno;
        r.FNumeroCaixa = leitura.FNumeroCaixa;
        r.vLinhaProducao = entre.vLinhaProducao;
        r.vIdLoteEntrada = apuracao.vIdLoteEntrada;
        r.data_producao = apuracao.data_producao;
        r.numero_op = apuracao.numero_op;
        r.linhaSelecionada = linhaSelecionada;
        return r;
    }
};
