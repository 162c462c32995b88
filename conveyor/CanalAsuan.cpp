#include "conveyor/CanalAsuan.h"

#include "conveyor/AmbienteLeitura.h"
#include "conveyor/FornecedorEsteira.h"

CanalAsuan::CanalAsuan() : CanalEsteira(FornecedorEsteira::Asuan) {}

QString CanalAsuan::ObtemLeitura(DadosLeitura &dados, AmbienteLeitura &ambiente)
{
    dados.vERRO.clear();
    m_caixa.waitUntil([](const QStringList &) { return false; }, ambiente.terminatedFlag());
    return {};
}
