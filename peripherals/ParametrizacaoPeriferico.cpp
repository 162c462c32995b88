/*
 * Loads the peripheral settings of one workstation and company into a single record. One query
 * joins the workstation's row with a scale item and its model, and lets the database settle which
 * of them supplies each value; the first row is then copied by column name, in groups, through
 * Colunas. The caller's item number decides only which scale item is joined in, so settings
 * selected from the workstation alone, such as the readers', come from the same row for every
 * item.
 */
#include "peripherals/ParametrizacaoPeriferico.h"

#include "platform/db/Query.h"

namespace {

// The item row overrides the workstation row column by column; the model
// row completes the item. ANSI joins stand for the host's (+) outer joins:
// the item and model filters stay in WHERE, as they were there.
const char *const parametrizacaoSql = R"(SELECT /*ROTINASBALANCA*/
       NVL(PBI.ARMAZENA_BUFFER, P.ARMAZENA_BUFFER) ARMAZENA_BUFFER,
       NVL(PBI.BITS_DADOS, P.BITS_DADOS) BITS_DADOS,
       NVL(PBI.BITS_PARADA, P.BITS_PARADA) BITS_PARADA,
       NVL(PBI.BITS_SEGUNDOS, P.BITS_SEGUNDOS) BITS_SEGUNDOS,
       NVL(PBI.CARACTER_ESTAB, P.CARACTER_ESTAB) CARACTER_ESTAB,
       NVL(PBI.CARACTER_ZERADA, P.CARACTER_ZERADA) CARACTER_ZERADA,
       NVL(PBI.CASAS_DECIMAIS_ARREDONDA_PESO, P.CASAS_DECIMAIS_ARREDONDA_PESO) CASAS_DECIMAIS_ARREDONDA_PESO,
       NVL(PBI.CONTROLE_FLUXO, P.CONTROLE_FLUXO) CONTROLE_FLUXO,
       NVL(PBI.FIM_STRING, P.FIM_STRING) FIM_STRING,
       NVL(PBI.INICIO_STRING, P.INICIO_STRING) INICIO_STRING,
       NVL(PBI.INTERVALO_PESO, P.INTERVALO_PESO) INTERVALO_PESO,
       NVL(PBI.MASCARA_STRING_PESO, P.MASCARA_STRING_PESO) MASCARA_STRING_PESO,
       NVL(PBI.NUMERO_DECIMAIS, P.NUMERO_DECIMAIS) NUMERO_DECIMAIS,
       NVL(PBI.PARIDADE, P.PARIDADE) PARIDADE,
       NVL(PBI.PORTA, P.PORTA) PORTA,
       NVL(PBI.POSICOES_ESTAB, P.POSICOES_ESTAB) POSICOES_ESTAB,
       NVL(PBI.POSICOES_PESO, P.POSICOES_PESO) POSICOES_PESO,
       NVL(PBI.QUANTIDADE_VERIFICACAO_PESO, P.QUANTIDADE_VERIFICACAO_PESO) QUANTIDADE_VERIFICACAO_PESO,
       NVL(PBI.SLEEP, P.SLEEP) SLEEP,
       NVL(PBI.TAMANHO_STRING, P.TAMANHO_STRING) TAMANHO_STRING,
       NVL(PBI.UTILIZA_ESTABILIZACAO_BALANCA, P.UTILIZA_ESTABILIZACAO_BALANCA) UTILIZA_ESTABILIZACAO_BALANCA,
       NVL(PBI.VARIACAO_VERIFICACAO_PESO, P.VARIACAO_VERIFICACAO_PESO) VARIACAO_VERIFICACAO_PESO,
       NVL(B.NOME_MODELO_BALANCA, P.BALANCA) NOME_MODELO_BALANCA,
       NVL(B.ROTINA, 'G') ROTINA,
       NVL(PBI.FORMA_ENVIO_PESO, B.FORMA_ENVIO_PESO) FORMA_ENVIO_PESO,
       NVL(PBI.POSICAO_INICIO_SEQ_PESAGEM, B.POSICAO_INICIO_SEQ_PESAGEM) POSICAO_INICIO_SEQ_PESAGEM,
       NVL(PBI.TAMANHO_SEQ_PESAGEM, B.TAMANHO_SEQ_PESAGEM) TAMANHO_SEQ_PESAGEM,
       NVL(PBI.TAMANHO_BUFFER, 0) TAMANHO_BUFFER,
       PBI.COMANDO_LEITURA_BALANCA, PBI.PROTOCOLO_CAPTURA_PESO, PBI.COMUNICACAO,
       PBI.ID_PARAMETRO_BALANCA_ITEM, PBI.detectar_porta_serial, PBI.IP, PBI.IP_PORTA,
       P.UTILIZA_ESTABILIZACAO_BALANCAO,
       P.PORTA_LEITOR, P.TIPO_LEITOR, P.STRING_INICIO_LEITOR, P.STRING_FIM_LEITOR,
       P.BITS_SEGUNDOS_LEITOR, P.BITS_DADOS_LEITOR, P.BITS_PARADA_LEITOR, P.PARIDADE_LEITOR,
       P.CONTROLE_FLUXO_LEITOR, P.ENVIAR_FEEDBACK_LEITOR_SERIAL,
       P.ATIVA_LEITOR_2, P.PORTA_LEITOR_2, P.TIPO_LEITOR_2, P.STRING_INICIO_LEITOR_2, P.STRING_FIM_LEITOR_2,
       P.TAMANHO_STRING_LEITOR_2, P.BITS_SEGUNDOS_LEITOR_2, P.BITS_DADOS_LEITOR_2, P.BITS_PARADA_LEITOR_2,
       P.PARIDADE_LEITOR_2, P.CONTROLE_FLUXO_LEITOR_2, P.ENV_FEEDBACK_LEITOR_SERIAL_2,
       P.UTILIZA_LEITOR_PH, P.PORTA_LEITOR_PH, P.TIPO_LEITOR_PH, P.STRING_INICIO_LEITOR_PH, P.STRING_FIM_LEITOR_PH,
       P.TAMANHO_STRING_LEITOR_PH, P.BITS_SEGUNDOS_LEITOR_PH, P.BITS_DADOS_LEITOR_PH, P.BITS_PARADA_LEITOR_PH,
       P.PARIDADE_LEITOR_PH, P.CONTROLE_FLUXO_LEITOR_PH,
       P.TAMANHO_MEDICAO_PH, P.POSICAO_INICIO_MEDICAO_PH, P.NUMERO_DECIMAIS_MEDICAO_PH,
       P.USA_SPOOL_IMPRESSAO_ETIQUETA, P.TERMINAL_SEM_PORTA_SERIAL, P.UTILIZA_RFID,
       P.EQUIP_CLAS_UTILIZA, P.EQUIP_CLAS_CONFIRMACAO_AUTO, P.EQUIP_CLAS_CARC_INI_STR, P.EQUIP_CLAS_CARC_FIM_STR,
       P.EQUIP_CLAS_PORTA, P.EQUIP_CLAS_BITS_SEGUNDOS, P.EQUIP_CLAS_BITS_DADOS, P.EQUIP_CLAS_BITS_PARADA,
       P.EQUIP_CLAS_PARIDADE, P.EQUIP_CLAS_CONTROLE_FLUXO,
       P.EQUIP_CLAS_INICIO_TOUCINHO, P.EQUIP_CLAS_TAMANHO_TOUCINHO, P.EQUIP_CLAS_INICIO_LOMBO,
       P.EQUIP_CLAS_TAMANHO_LOMBO, P.EQUIP_CLAS_INICIO_PCM, P.EQUIP_CLAS_TAMANHO_PCM,
       P.TROCAR_PROD_BALANCA_ZERADA, P.PORTA_IMPRESSORA_1, P.PORTA_IMPRESSORA_2, P.TERMINAL_DIF,
       P.ID_PARAMETRO_BALANCA
  FROM zarvo_pcp.PARAMETRO_BALANCA P
  LEFT JOIN zarvo_pcp.PARAMETRO_BALANCA_ITEM PBI ON PBI.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA
  LEFT JOIN zarvo_pcp.BALANCA B ON B.ID_BALANCA = PBI.ID_BALANCA
 WHERE P.ESTACAO = :NOME_ESTACAO
   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA)";

} // namespace

// Case is ignored. Text outside the four names tested, empty text included, gives ppEspaco, unlike
// ControleFluxoPorTexto, whose fallback is the "none" value.
TParidadePeriferico ParidadePorTexto(const QString &texto)
{
    const QString t = texto.toUpper();
    if (t == QLatin1String("NENHUM"))
        return ppNenhum;
    if (t == QLatin1String("PAR"))
        return ppPar;
    // QStringLiteral is needed for the accented letter: QLatin1String would read the bytes of a
    // UTF-8 source one by one and never match. toUpper has already turned "ímpar" into "ÍMPAR".
    if (t == QStringLiteral("ÍMPAR"))
        return ppImpar;
    if (t == QLatin1String("MARCA"))
        return ppMarca;
    return ppEspaco;
}

// Only the two names tested switch flow control on; other text, empty included, means cfNenhum.
TControleFluxo ControleFluxoPorTexto(const QString &texto)
{
    const QString t = texto.toUpper();
    if (t == QLatin1String("HARDWARE"))
        return cfHardware;
    if (t == QLatin1String("SOFTWARE"))
        return cfSoftware;
    return cfNenhum;
}

namespace {

// The columns of the parameters' row, read by name.
class Colunas
{
public:
    // Keeps a reference to the query, so the query must outlive this object, and each read takes
    // the row the query is on at that moment.
    explicit Colunas(platform::Query &q) : m_q(q) {}
    // Columns are found by name at run time: a column renamed or dropped in the SELECT is not
    // noticed by the compiler, so the two must be changed together.
    QString texto(const char *coluna) const { return m_q.fieldByName(QLatin1String(coluna)).asString(); }
    QString maiusculo(const char *coluna) const { return texto(coluna).toUpper(); }
    qint32 inteiro(const char *coluna) const { return qint32(m_q.fieldByName(QLatin1String(coluna)).asInteger()); }
    // Narrows to 32 bits and then to 16, so a value has to lie between -32768 and 32767 to come
    // through unchanged.
    qint16 curto(const char *coluna) const { return qint16(inteiro(coluna)); }
    double real(const char *coluna) const { return m_q.fieldByName(QLatin1String(coluna)).asFloat(); }
    // Goes through the same public function other callers can use, so a parity text means the same
    // for the scale, the readers and the classification equipment.
    TParidadePeriferico paridade(const char *coluna) const { return ParidadePorTexto(texto(coluna)); }
    TControleFluxo fluxo(const char *coluna) const { return ControleFluxoPorTexto(texto(coluna)); }

private:
    platform::Query &m_q;
};

// The scale: model, routine, port, message layout, serial or TCP/IP link.
void lerBalanca(TParametrizacaoPeriferico &r, const Colunas &c)
{
    // Only the value 1 switches this on; other numbers count as off.
    r.ArmazenaBuffer = c.inteiro("ARMAZENA_BUFFER") == 1;
    // The joined model's name, or the workstation's own BALANCA text when no model row was joined.
    // Upper case lets later comparisons ignore how it was typed.
    r.Balanca = c.maiusculo("NOME_MODELO_BALANCA");
    // The query supplies 'G' when there is no model row or the model has no routine.
    r.TipoRotinaBalanca = c.maiusculo("ROTINA");
    r.PortaComunicacao = c.maiusculo("PORTA");
    r.TempoEspera = c.inteiro("SLEEP");
    // Only the first character is kept; an empty column leaves the field empty.
    r.CaracterEstab = c.texto("CARACTER_ESTAB").left(1);
    // The field and the column are named differently: CaracterOsc is filled from CARACTER_ZERADA.
    r.CaracterOsc = c.texto("CARACTER_ZERADA").left(1);
    r.MascaraStringPeso = c.texto("MASCARA_STRING_PESO");
    // This and the next field differ by one letter but not only in name:
    // UTILIZA_ESTABILIZACAO_BALANCA can be overridden by the scale item, while
    // UTILIZA_ESTABILIZACAO_BALANCAO comes from the workstation row alone.
    r.UtilizaEstabilizacaoBalanca = c.inteiro("UTILIZA_ESTABILIZACAO_BALANCA");
    r.UtilizaEstabilizacaoBalancao = c.inteiro("UTILIZA_ESTABILIZACAO_BALANCAO");
    // Has no workstation fallback: the query gives the item's value or 0.
    r.TamanhoBuffer = c.inteiro("TAMANHO_BUFFER");
    r.TamanhoString = c.inteiro("TAMANHO_STRING");
    r.NumeroDecimais = c.inteiro("NUMERO_DECIMAIS");
    r.CaracterInicio = c.inteiro("INICIO_STRING");
    r.CaracterFim = c.inteiro("FIM_STRING");
    r.PosicoesInicioPeso = c.inteiro("POSICOES_PESO");
    r.PosicoesInicioEstab = c.inteiro("POSICOES_ESTAB");
    r.QuantidadeVerificacaoPeso = c.inteiro("QUANTIDADE_VERIFICACAO_PESO");
    r.VariacaoVerificacaoPeso = c.inteiro("VARIACAO_VERIFICACAO_PESO");
    r.BitsSegundos = c.inteiro("BITS_SEGUNDOS");
    r.BitsDados = c.inteiro("BITS_DADOS");
    // Read as a real number because 1.5 stop bits is a valid setting that an integer would lose.
    r.BitsParada = c.real("BITS_PARADA");
    r.Paridade = c.paridade("PARIDADE");
    r.ControleFluxo = c.fluxo("CONTROLE_FLUXO");
    r.IntervaloPeso = c.inteiro("INTERVALO_PESO");
    // This field and the next two fall back from the item to the model, not to the workstation row
    // as most scale settings do.
    r.FormaEnvioPeso = c.inteiro("FORMA_ENVIO_PESO");
    r.PosicaoInicioIndicadorPesagem = c.inteiro("POSICAO_INICIO_SEQ_PESAGEM");
    r.TamanhoIndicadorPesagem = c.inteiro("TAMANHO_SEQ_PESAGEM");
    // COMANDO_LEITURA_BALANCA comes from the item without a fallback, as do the protocol, the link
    // type, the address and its port and the port detection below, so these columns are null when
    // no item was joined.
    r.ComandoLeituraPrix = c.curto("COMANDO_LEITURA_BALANCA");
    // The same column also fills protocoloCapturaPeso two lines down; both fields have to stay in
    // step if the column changes.
    r.protocoloBalancaPrix = c.curto("PROTOCOLO_CAPTURA_PESO");
    // Unlike its neighbours, this one belongs to the workstation row, so it is filled even without
    // an item.
    r.trocarProdBalancaZerada = c.curto("TROCAR_PROD_BALANCA_ZERADA");
    r.protocoloCapturaPeso = c.curto("PROTOCOLO_CAPTURA_PESO");
    r.balancaComunicacao = c.texto("COMUNICACAO");
    r.balancaIP = c.texto("IP");
    r.balancaIpPorta = c.curto("IP_PORTA");
    r.detectar_porta_serial = c.curto("detectar_porta_serial");
}

// The readers: the first, the second and the pH meter's.
void lerLeitores(TParametrizacaoPeriferico &r, const Colunas &c)
{
    // Port names are put in upper case, but the type and the start and end strings are copied as
    // stored, so the case of those markers is kept.
    r.PortaComunicacaoLeitor = c.maiusculo("PORTA_LEITOR");
    r.TipoLeitor = c.texto("TIPO_LEITOR");
    r.StringInicioLeitor = c.texto("STRING_INICIO_LEITOR");
    r.StringFimLeitor = c.texto("STRING_FIM_LEITOR");
    r.BitsSegundosLeitor = c.inteiro("BITS_SEGUNDOS_LEITOR");
    r.BitsDadosLeitor = c.inteiro("BITS_DADOS_LEITOR");
    // A real number again, so that 1.5 stop bits survives; the second reader and the pH reader do
    // the same.
    r.BitsParadaLeitor = c.real("BITS_PARADA_LEITOR");
    r.ParidadeLeitor = c.paridade("PARIDADE_LEITOR");
    r.ControleFluxoLeitor = c.fluxo("CONTROLE_FLUXO_LEITOR");
    r.EnviarFeedBackLeitorSerial = c.inteiro("ENVIAR_FEEDBACK_LEITOR_SERIAL");
    r.AtivaLeitor2 = c.inteiro("ATIVA_LEITOR_2");
    r.PortaComunicacaoLeitor2 = c.maiusculo("PORTA_LEITOR_2");
    r.TipoLeitor2 = c.texto("TIPO_LEITOR_2");
    r.StringInicioLeitor2 = c.texto("STRING_INICIO_LEITOR_2");
    r.StringFimLeitor2 = c.texto("STRING_FIM_LEITOR_2");
    r.BitsSegundosLeitor2 = c.inteiro("BITS_SEGUNDOS_LEITOR_2");
    r.BitsDadosLeitor2 = c.inteiro("BITS_DADOS_LEITOR_2");
    r.BitsParadaLeitor2 = c.real("BITS_PARADA_LEITOR_2");
    r.ParidadeLeitor2 = c.paridade("PARIDADE_LEITOR_2");
    r.ControleFluxoLeitor2 = c.fluxo("CONTROLE_FLUXO_LEITOR_2");
    // The column starts with ENV_ where the first reader's starts with ENVIAR_; copying the first
    // reader's name and adding _2 would ask for a column the query does not select.
    r.EnviarFeedBackLeitorSerial2 = c.inteiro("ENV_FEEDBACK_LEITOR_SERIAL_2");
    r.PortaComunicacaoLeitorPH = c.maiusculo("PORTA_LEITOR_PH");
    r.TipoLeitorPH = c.texto("TIPO_LEITOR_PH");
    r.BitsSegundosLeitorPH = c.inteiro("BITS_SEGUNDOS_LEITOR_PH");
    r.BitsDadosLeitorPH = c.inteiro("BITS_DADOS_LEITOR_PH");
    r.BitsParadaLeitorPH = c.real("BITS_PARADA_LEITOR_PH");
    r.ParidadeLeitorPH = c.paridade("PARIDADE_LEITOR_PH");
    r.ControleFluxoLeitorPH = c.fluxo("CONTROLE_FLUXO_LEITOR_PH");
    // Kept as the number stored, not as a flag. The pH port, link and measurement settings are
    // copied whatever it holds, so their presence does not show that the reader is in use.
    r.TerminalPossuiLeitorPH = c.inteiro("UTILIZA_LEITOR_PH");
    r.StringInicioLeitorPH = c.texto("STRING_INICIO_LEITOR_PH");
    r.StringFimLeitorPH = c.texto("STRING_FIM_LEITOR_PH");
    r.TamanhoMedicaoPH = c.inteiro("TAMANHO_MEDICAO_PH");
    r.PosicaoInicioMedicaoPH = c.inteiro("POSICAO_INICIO_MEDICAO_PH");
    r.NumeroDecimaisMedicaoPH = c.inteiro("NUMERO_DECIMAIS_MEDICAO_PH");
}

// The carcass classification equipment.
void lerEquipamentoClassificacao(TParametrizacaoPeriferico &r, const Colunas &c)
{
    // As with ArmazenaBuffer, only 1 means yes.
    r.EquipClasConfirmacaoAuto = c.inteiro("EQUIP_CLAS_CONFIRMACAO_AUTO") == 1;
    r.EquipClasCarcIniStr = c.texto("EQUIP_CLAS_CARC_INI_STR");
    r.EquipClasCarcFimStr = c.texto("EQUIP_CLAS_CARC_FIM_STR");
    r.EquipClasPortaComunicacao = c.maiusculo("EQUIP_CLAS_PORTA");
    r.EquipClasBitsSegundos = c.inteiro("EQUIP_CLAS_BITS_SEGUNDOS");
    r.EquipClasBitsDados = c.inteiro("EQUIP_CLAS_BITS_DADOS");
    r.EquipClasBitsParada = c.inteiro("EQUIP_CLAS_BITS_PARADA");
    r.EquipClasParidade = c.paridade("EQUIP_CLAS_PARIDADE");
    r.EquipClasControleFluxo = c.fluxo("EQUIP_CLAS_CONTROLE_FLUXO");
    // Three pairs of start and length follow, one for each measurement, all read as 16-bit values.
    r.PosicaoInicialToucinho = c.curto("EQUIP_CLAS_INICIO_TOUCINHO");
    r.TamanhoToucinho = c.curto("EQUIP_CLAS_TAMANHO_TOUCINHO");
    r.PosicaoInicialLombo = c.curto("EQUIP_CLAS_INICIO_LOMBO");
    r.TamanhoLombo = c.curto("EQUIP_CLAS_TAMANHO_LOMBO");
    // The PCM columns feed the CarneMagra pair; this field is the start position, though its name
    // lacks the Inicial of the other two.
    r.PosicaoCarneMagra = c.curto("EQUIP_CLAS_INICIO_PCM");
    r.TamanhoCarneMagra = c.curto("EQUIP_CLAS_TAMANHO_PCM");
}

} // namespace

// Runs the query on a local object and fills the record by value, so nothing returned depends on
// the query afterwards. The reading steps write to separate fields and can run in any order once
// the row is open.
TParametrizacaoPeriferico CarregarParametrizacaoPeriferico(qint32 CodigoEmpresa, const QString &NomeEstacao,
                                                           qint32 ItemBalanca)
{
    TParametrizacaoPeriferico r;

    platform::Query q;
    q.setSql(QString::fromUtf8(parametrizacaoSql));
    // A given item number sits in WHERE, so an item that is not joined to this workstation gives
    // no row at all. With 0, NVL(PADRAO, 1) = 1 keeps items marked 1 or unmarked, and also the
    // workstation without items, whose joined columns are null; if all its items hold 0, there is
    // no row. The self-comparison of :ITEM_BALANCA is true for the bound 0 and keeps the parameter
    // in the text, so the binding below works for both forms.
    if (ItemBalanca != 0)
        q.addLine(QStringLiteral("   AND PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA"));
    else
        q.addLine(QStringLiteral("   AND NVL(PBI.PADRAO, 1) = 1 AND :ITEM_BALANCA = :ITEM_BALANCA"));
    q.paramByName(QStringLiteral("NOME_ESTACAO")).setAsString(NomeEstacao);
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(CodigoEmpresa);
    q.paramByName(QStringLiteral("ITEM_BALANCA")).setAsInteger(ItemBalanca);
    q.open();
    // Without a row the record goes back before Parametrizado is set, which is how a caller can
    // tell a workstation with no settings. Otherwise just this first row is read.
    if (q.eof())
        return r;

    const Colunas c(q);
    r.Parametrizado = true;
    lerBalanca(r, c);
    lerLeitores(r, c);
    lerEquipamentoClassificacao(r, c);
    // The remaining fields belong to the terminal as a whole and are read here, outside the three
    // groups.
    r.UsaSpoolImpressaoEtiqueta = c.inteiro("USA_SPOOL_IMPRESSAO_ETIQUETA") == 1;
    r.TerminalSemPortaSerial = c.inteiro("TERMINAL_SEM_PORTA_SERIAL");
    r.utilizaRFID = c.inteiro("UTILIZA_RFID");
    r.portaImpressora1 = c.texto("PORTA_IMPRESSORA_1");
    r.portaImpressora2 = c.texto("PORTA_IMPRESSORA_2");
    r.terminalDIF = c.curto("TERMINAL_DIF");
    // Both keys are held as doubles, which represent whole numbers exactly up to 2^53. The item's
    // column is null when the workstation has no scale item.
    r.id_parametro_balanca_item = c.real("ID_PARAMETRO_BALANCA_ITEM");
    r.id_parametro_balanca = c.real("ID_PARAMETRO_BALANCA");
    return r;
}
