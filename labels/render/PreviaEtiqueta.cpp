/*
 * Builds the ZPL text of a label without sending it to a printer and hands it to the renderer. One
 * path loads a recorded box, works out which parameters the layout's statement uses, lets the
 * layout code fill the template and collects the resulting texts; the other takes the raw template
 * and puts the marker names in place of data. Both end in the same helper, which draws at the
 * workstation's resolution. The remaining queries help a caller choose a box and the layout that
 * belongs to it, with 0 standing for none.
 */
#include "labels/render/PreviaEtiqueta.h"

#include "labels/job/TEtiqueta.h"
#include "labels/layouts/CatalogoParametrosEtiqueta.h"
#include "labels/layouts/EtiquetaZPL.h"
#include "platform/db/Query.h"
#include "platform/text/Variants.h"
#include "session/CommonRoutines.h"

#include <QRegularExpression>
#include <stdexcept>

namespace {

// Maps the workstation's resolution code to dots per inch. "2" is 300 and "3" is 600; anything
// else, an empty code included, counts as 203.
int dpiDe(const QString &resolucao)
{
    return resolucao == QLatin1String("2") ? 300 : resolucao == QLatin1String("3") ? 600 : 203;
}

// Keeps a database null distinguishable as an invalid QVariant, where asFloat or asString would
// have to turn it into some plain value.
QVariant ouNulo(const platform::Field &f)
{
    return f.isNull() ? QVariant() : f.value();
}

// The label request of a recorded box, with the values the line's label job
// gets for it.
TEtiqueta etiquetaDaCaixa(double idLoteEntrada)
{
    platform::Query q;
    // The left join keeps the box even when its product row is missing; with an inner join such a
    // box would be reported as not found.
    q.setSql(QStringLiteral(
        "select le.id_lote_entrada, le.numero_caixa, le.data_producao, le.data_impressa, le.data_validade,\n"
        "       le.peso, le.quantidade, le.tara_total, le.tara_embalagem, le.tara_caixa, le.sequencial_produto,\n"
        "       p.codigo_produto, le.id_linha_producao, le.id_idioma, le.id_tabela_pcp, le.id_item_tabela_pcp,\n"
        "       le.data_abate, le.id_pallet, le.nome_terminal\n"
        "  from zarvo_pcp.lote_entrada le\n"
        "  left join zarvo_ven.produto p on p.sequencial_produto = le.sequencial_produto\n"
        " where le.id_lote_entrada = :id_lote_entrada"));
    q.paramByName(QStringLiteral("id_lote_entrada")).setAsFloat(idLoteEntrada);
    q.open();
    if (q.eof())
        throw std::runtime_error(
            QStringLiteral("Caixa (%1) não encontrada.").arg(platform::varToStr(idLoteEntrada)).toStdString());
    TEtiqueta e;
    e.imprimeTesteira = true;
    e.qtdEtiquetas = 1;
    e.idLoteEntrada = ouNulo(q.fieldByName(QStringLiteral("ID_LOTE_ENTRADA")));
    e.numeroCaixa = q.fieldByName(QStringLiteral("NUMERO_CAIXA")).asString();
    e.dataProducao = q.fieldByName(QStringLiteral("DATA_PRODUCAO")).asDateTime();
    e.dataImpressa = q.fieldByName(QStringLiteral("DATA_IMPRESSA")).asDateTime();
    e.dataValidade = q.fieldByName(QStringLiteral("DATA_VALIDADE")).asDateTime();
    e.pesoLiquido = q.fieldByName(QStringLiteral("PESO")).asFloat();
    // The row holds the net weight, so gross is net plus the total tare: 20.5 with a tare of 0.8
    // gives 21.3.
    e.pesoBruto = e.pesoLiquido + q.fieldByName(QStringLiteral("TARA_TOTAL")).asFloat();
    // The conversion cuts off a fraction instead of rounding it.
    e.qtdPC = int(q.fieldByName(QStringLiteral("QUANTIDADE")).asFloat());
    e.taraEmbalagem = q.fieldByName(QStringLiteral("TARA_EMBALAGEM")).asFloat();
    e.taraCaixa = q.fieldByName(QStringLiteral("TARA_CAIXA")).asFloat();
    e.sequencialProduto = q.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).asFloat();
    e.codigoProduto = q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString();
    e.idLinhaProducao = q.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat();
    e.idIdioma = ouNulo(q.fieldByName(QStringLiteral("ID_IDIOMA")));
    e.idTabelaPcp = ouNulo(q.fieldByName(QStringLiteral("ID_TABELA_PCP")));
    e.idItemTabelaPcp = ouNulo(q.fieldByName(QStringLiteral("ID_ITEM_TABELA_PCP")));
    e.dataAbate = ouNulo(q.fieldByName(QStringLiteral("DATA_ABATE")));
    e.idPallet = ouNulo(q.fieldByName(QStringLiteral("ID_PALLET")));
    e.nomeTerminal = q.fieldByName(QStringLiteral("NOME_TERMINAL")).asString();
    // Taken from the current session, not from the box's row.
    e.codigoEmpresa = EmpresaAtual();
    return e;
}

// Shared end of both previews. The dpi is derived from the same resolution code that chose or
// filled the template, so coordinates and canvas agree. The bytes drawn are the same UTF-8 bytes
// returned in zpl.
PreviaEtiqueta::Resultado desenha(const QString &etiqueta, const QString &resolucao, int etiquetas)
{
    PreviaEtiqueta::Resultado r;
    r.zpl = etiqueta.toUtf8();
    r.dpi = dpiDe(resolucao);
    r.etiquetas = etiquetas;
    RenderizadorZPL::Opcoes opcoes;
    opcoes.dpi = r.dpi;
    r.desenho = RenderizadorZPL::renderiza(r.zpl, opcoes);
    return r;
}

} // namespace

// The box is loaded first, so an unknown box is reported before the layout is looked at. After
// that the order matters: the parameter names come from the layout's statement, the values from
// the box, and the filling needs both.
PreviaEtiqueta::Resultado PreviaEtiqueta::daCaixa(double idLayout, double idLoteEntrada)
{
    const TEtiqueta etiqueta = etiquetaDaCaixa(idLoteEntrada);
    platform::Query layout;
    layout.setSql(QStringLiteral("select L.SQL from zarvo_ven.LAYOUT_EXP L where L.ID_LAYOUT_EXP = :ID_LAYOUT"));
    layout.paramByName(QStringLiteral("ID_LAYOUT")).setAsFloat(idLayout);
    layout.open();
    platform::Query nomes;
    // This query is not opened; it is given the layout's statement just to have its parameter
    // names parsed. A layout that is not found yields an empty statement here instead of an error
    // at this point.
    nomes.setSql(layout.eof() ? QString() : layout.field(0).asString());
    QStringList usados;
    // The names go to the catalogue in upper case, however the layout's statement spells them.
    for (int i = 0; i < nomes.paramCount(); ++i)
        usados << nomes.param(i).name().toUpper();
    TParametrosEtiquetaList lista;
    for (TParametrosEtiqueta &p :
         CatalogoParametrosEtiqueta::Parametros(etiqueta, CatalogoParametrosEtiqueta::Modo::ZPL, usados))
        lista.Add(std::move(p));
    const QString resolucao = EtiquetaZPL::ResolucaoEstacao();
    QStringList etiquetas;
    // The callback receives each finished label text, so the labels are gathered in memory.
    EtiquetaZPL::PreencheEtiquetaZPL(lista, QString(), resolucao, idLayout,
                                     [&etiquetas](const QString &texto) { etiquetas << texto; });
    if (etiquetas.isEmpty())
        throw std::runtime_error(QStringLiteral("O SQL do Layout Etiqueta (%1) não deu etiqueta para a caixa (%2).")
                                     .arg(platform::varToStr(idLayout), platform::varToStr(idLoteEntrada))
                                     .toStdString());
    // A statement may give several labels; the first is drawn and the total is passed on for
    // display.
    return desenha(etiquetas.first(), resolucao, int(etiquetas.size()));
}

// Needs no box: the template is read directly and each marker is replaced by the name inside it.
PreviaEtiqueta::Resultado PreviaEtiqueta::comExemplos(double idLayout)
{
    const QString resolucao = EtiquetaZPL::ResolucaoEstacao();
    platform::Query layout;
    // Layouts without NOVO_LAYOUT = 1 do not match and are reported as not found.
    layout.setSql(QStringLiteral("select L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300dpi, L.LAYOUT_ETIQUETA_600dpi\n"
                                 "  from zarvo_ven.LAYOUT_EXP L\n"
                                 " where L.ID_LAYOUT_EXP = :ID_LAYOUT and L.NOVO_LAYOUT = 1"));
    layout.paramByName(QStringLiteral("ID_LAYOUT")).setAsFloat(idLayout);
    layout.open();
    if (layout.eof())
        throw std::runtime_error(QStringLiteral("Layout Etiqueta (%1) não localizado. Por favor verifique.")
                                     .arg(platform::varToStr(idLayout))
                                     .toStdString());
    const int dpi = dpiDe(resolucao);
    // The index follows the column order of the select: 0 for the 203 dpi template, 1 for 300 and
    // 2 for 600. Reordering the columns would silently draw the wrong template.
    QString modelo = layout.field(dpi == 300 ? 1 : dpi == 600 ? 2 : 0).asString();
    // "^FD<<PESO>>^FS" becomes "^FDPESO^FS", and the optional "UNICODE " prefix is dropped with
    // the brackets. Excluding < and > from the name keeps one match from running across two
    // markers.
    static const QRegularExpression marcador(QStringLiteral("<<(?:UNICODE )?([^<>]+)>>"));
    modelo.replace(marcador, QStringLiteral("\\1"));
    return desenha(modelo, resolucao, 1);
}

// An aggregate without grouping returns one row even over no records, with a null value, so null
// is tested here and not the end of the result.
double PreviaEtiqueta::ultimaCaixa()
{
    platform::Query q;
    q.setSql(QStringLiteral("select max(id_lote_entrada) from zarvo_pcp.lote_entrada where nome_terminal = :estacao"));
    q.paramByName(QStringLiteral("estacao")).setAsString(NomeEstacao());
    q.open();
    if (!q.field(0).isNull())
        return q.field(0).asFloat();
    // Reached when this workstation has recorded no box: the same question without the station
    // filter.
    platform::Query todas;
    todas.setSql(QStringLiteral("select max(id_lote_entrada) from zarvo_pcp.lote_entrada"));
    todas.open();
    return todas.field(0).isNull() ? 0 : todas.field(0).asFloat();
}

// The left joins keep the box's row when the order item, product or material is missing, and
// coalesce then takes the first layout present.
double PreviaEtiqueta::layoutDaCaixa(double idLoteEntrada)
{
    platform::Query q;
    q.setSql(QStringLiteral("select coalesce(i.id_layout_exp, m.id_layout_exp)\n"
                            "  from zarvo_pcp.lote_entrada le\n"
                            "  left join zarvo_pcp.item_tabela_pcp i on i.id_item_tabela_pcp = le.id_item_tabela_pcp\n"
                            "  left join zarvo_ven.produto p on p.sequencial_produto = le.sequencial_produto\n"
                            "  left join zarvo_mat.material m on m.codigo_material = p.codigo_material\n"
                            " where le.id_lote_entrada = :id_lote_entrada"));
    q.paramByName(QStringLiteral("id_lote_entrada")).setAsFloat(idLoteEntrada);
    q.open();
    // The end of the result is tested before the field is read: an unknown box gives no row, while
    // a box without a layout gives a null. Both come back as 0.
    return q.eof() || q.field(0).isNull() ? 0 : q.field(0).asFloat();
}
