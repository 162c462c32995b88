#include "production/CanalDaLinha.h"

#include "conveyor/CanalEsteira.h"
#include "conveyor/FabricaCanalEsteira.h"
#include "conveyor/FornecedorEsteira.h"
#include "platform/db/Query.h"
#include "recording/ContextoLinha.h"
#include "recording/ValoresLinha.h"
#include "session/ConsultasJanela.h"

#include <optional>

namespace {

// The automation address of a line row (of either line statement below);
// nothing when the query has no row. Throws platform::DatabaseError when the
// statement lacks a column.
std::optional<ConfiguracaoCanal::Endereco> enderecoDe(const platform::Query &q)
{
    using namespace ValoresLinha;
    if (q.eof())
        return std::nullopt;
    return ConfiguracaoCanal::Endereco{texto(coluna(q, "HOST_AUTOMATIZACAO")),
                                       quint16(qint64(numero(coluna(q, "PORT_AUTOMATIZACAO"))))};
}

// With "TODAS": the address of the first active automated line of the user
// whose supplier is fornecedor (its check query's row); nothing when none.
std::optional<ConfiguracaoCanal::Endereco> linhaDoUsuario(const QString &fornecedor)
{
    platform::Query linhas;
    linhas.setSql(ConsultasJanela::validaTodasLinhas(fornecedor));
    linhas.open();
    return enderecoDe(linhas);
}

ConfiguracaoCanal::Endereco enderecoAutomatizacao(const ContextoLinha &contexto, const QString &fornecedor)
{
    if (contexto.todas)
        return linhaDoUsuario(fornecedor).value_or(ConfiguracaoCanal::Endereco{});
    platform::Query linha;
    linha.setSql(ConsultasJanela::linhaProducao());
    linha.paramByName(QStringLiteral("id_linha_producao")).setAsFloat(contexto.idLinhaEscolhida());
    linha.open();
    return enderecoDe(linha).value_or(ConfiguracaoCanal::Endereco{});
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
            if (linhaDoUsuario(*fornecedor))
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
