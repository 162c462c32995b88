#include "recording/ConsultaPreEtiqueta.h"

#include "session/ConsultasJanela.h"

namespace {

const QString colunas = QStringLiteral(" select pe.id_pre_etiqueta\n , pe.id_linha_producao\n , pe.amostra\n"
                                       " , pe.data_coleta_amostra\n   from zarvo_pcp.pre_Etiqueta pe\n");

} // namespace

ConsultaPreEtiqueta::ConsultaPreEtiqueta()
{
    Q_LinhaProducao.setSql(ConsultasJanela::linhaProducao());
}

std::optional<ConsultaPreEtiqueta::PreEtiqueta> ConsultaPreEtiqueta::primeira()
{
    if (Q_Aux.eof())
        return std::nullopt;
    PreEtiqueta p;
    p.idPreEtiqueta = Q_Aux.fieldByName(QStringLiteral("ID_PRE_ETIQUETA")).asFloat();
    p.idLinhaProducao = qint32(Q_Aux.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asInteger());
    return p;
}

std::optional<ConsultaPreEtiqueta::PreEtiqueta> ConsultaPreEtiqueta::porNumero(double idPreEtiqueta)
{
    Q_Aux.close();
    Q_Aux.setSql(colunas + QStringLiteral(" where  pe.id_pre_etiqueta    = :id_pre_etiqueta"));
    Q_Aux.paramByName(QStringLiteral("id_pre_etiqueta")).setAsFloat(idPreEtiqueta);
    Q_Aux.open();
    return primeira();
}

std::optional<ConsultaPreEtiqueta::PreEtiqueta> ConsultaPreEtiqueta::porIdAlfanumerico(const QString &idAlfa)
{
    Q_Aux.close();
    Q_Aux.setSql(colunas + QStringLiteral(" where  pe.id_alfa    = :vIdAlfanumerico      "));
    Q_Aux.paramByName(QStringLiteral("vIdAlfanumerico")).setAsString(idAlfa.isEmpty() ? QStringLiteral("0") : idAlfa);
    Q_Aux.open();
    return primeira();
}

std::optional<LinhaProducao> ConsultaPreEtiqueta::linha(qint32 idLinhaProducao)
{
    Q_LinhaProducao.close();
    Q_LinhaProducao.paramByName(QStringLiteral("id_linha_producao")).setAsInteger(idLinhaProducao);
    Q_LinhaProducao.open();
    return LinhaProducao::de(Q_LinhaProducao);
}
