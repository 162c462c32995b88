#include "production/CanalDaLinha.h"

#include "conveyor/CanalEsteira.h"
#include "conveyor/FabricaCanalEsteira.h"
#include "conveyor/FornecedorEsteira.h"
#include "platform/db/Query.h"
#include "recording/ContextoLinha.h"
#include "recording/ValoresLinha.h"
#include "session/ConsultasJanela.h"

namespace {

// With "TODAS": the first active automated line of the user whose supplier
// is fornecedor (its check query's row); empty when none.
QVariantMap linhaDoUsuario(const QString &fornecedor)
{
    platform::Query linhas;
    linhas.setSql(ConsultasJanela::validaTodasLinhas(fornecedor));
    linhas.open();
    return ValoresLinha::linhaAtual(linhas);
}

ConfiguracaoCanal::Endereco enderecoAutomatizacao(const ContextoLinha &contexto, const QString &fornecedor)
{
    if (contexto.todas) {
        const QVariantMap linha = linhaDoUsuario(fornecedor);
        return {linha.value(QStringLiteral("HOST_AUTOMATIZACAO")).toString(),
                quint16(linha.value(QStringLiteral("PORT_AUTOMATIZACAO")).toUInt())};
    }
    platform::Query linha;
    linha.setSql(ConsultasJanela::linhaProducao());
    linha.paramByName(QStringLiteral("id_linha_producao")).setAsFloat(contexto.idLinhaEscolhida());
    linha.open();
    if (linha.eof())
        return {};
    return {linha.fieldByName(QStringLiteral("HOST_AUTOMATIZACAO")).asString(),
            quint16(linha.fieldByName(QStringLiteral("PORT_AUTOMATIZACAO")).asInteger())};
}

// Only the channels that connect to their equipment or listen for it use the
// line's address.
bool usaEndereco(const QString &fornecedor)
{
    return fornecedor == FornecedorEsteira::Aplipack || fornecedor == FornecedorEsteira::Torfresma ||
           fornecedor == FornecedorEsteira::WRAutomacao;
}

} // namespace

std::unique_ptr<CanalEsteira> CanalDaLinha::cria(const ContextoLinha &contexto)
{
    if (contexto.todas && contexto.vEsteira != FornecedorEsteira::Asuan) {
        for (const QString *fornecedor :
             {&FornecedorEsteira::Aplipack, &FornecedorEsteira::Torfresma, &FornecedorEsteira::WRAutomacao}) {
            if (!linhaDoUsuario(*fornecedor).isEmpty())
                return CriaCanalEsteira(*fornecedor);
        }
    }
    return CriaCanalEsteira(contexto.vEsteira);
}

ConfiguracaoCanal CanalDaLinha::configuracao(const ContextoLinha &contexto, const QString &fornecedor)
{
    ConfiguracaoCanal c;
    c.fornecedor = fornecedor;
    c.todas = contexto.todas;
    c.linhaSelecionada = contexto.linhaSelecionada;
    c.nomeEstacao = contexto.nomeEstacao;
    c.codigoEmpresa = contexto.codigoEmpresa();
    c.habilitadoUE = contexto.parametros && contexto.parametros->habilitado_ue == 1;
    if (usaEndereco(fornecedor))
        c.automatizacao = enderecoAutomatizacao(contexto, fornecedor);
    c.sqlBalanca = ConsultasJanela::balanca();
    c.sqlListaBalanca = ConsultasJanela::listaBalanca();
    c.sqlParametrosPLC = ConsultasJanela::parametrosPLC();
    return c;
}
