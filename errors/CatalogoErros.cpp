/*
 * Holds the texts that the automation line logs, reads the error code back out of a logged text,
 * and builds the rows of the printed error table. The code travels inside the message itself: the
 * constants and the two composing functions start with the same ten characters, CodigoDoErro cuts
 * the digits out of them, and CorDaLinhaLog turns the number into a row colour. TabelaErros cuts
 * the same prefix and the description after it into separate columns. Rewording a description is
 * therefore harmless to the parsing, but shifting the prefix breaks the colours and the table
 * alike.
 */
#include "errors/CatalogoErros.h"

#include "platform/text/FormatFloat.h"
#include "platform/text/StrToInt.h"

// A const at namespace scope is private to its source file by default; the extern declarations in
// the included header give these constants external linkage, so each definition needs its
// declaration there.
const QString ERROR_0001 = QStringLiteral("ERROR_0001: Não leitura de pré-etiqueta na balança");
const QString ERROR_0002 = QStringLiteral("ERROR_0002: Não leitura de peso na balança");
const QString ERROR_0003 = QStringLiteral("ERROR_0003: Peso fora do range ou diferente com o primário");
// LogProducaoAutomatica compares a reading's whole message with this text to leave out the
// pre-label reference. A message with anything appended would no longer match, even though its
// code is still 4.
const QString ERROR_0004 = QStringLiteral("ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)");
const QString ERROR_0005 = QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)");
const QString ERROR_0006 = QStringLiteral("ERROR_0006: Código sem ordem de produção");
const QString ERROR_0007 = QStringLiteral("ERROR_0007: Peso médio não coincide com pesagem");
const QString ERROR_0008 = QStringLiteral("ERROR_0008: Peso abaixo do permitido");
const QString ERROR_0009 = QStringLiteral("ERROR_0009: Peso acima do permitido");
const QString ERROR_0010 = QStringLiteral("ERROR_0010: Não leitura de quantidade de peças");
const QString ERROR_0011 = QStringLiteral("ERROR_0011: Quantidade de peças abaixo do permitido");
const QString ERROR_0012 = QStringLiteral("ERROR_0012: Quantidade de peças acima do permitido");
const QString ERROR_0013 = QStringLiteral("ERROR_0013: Quantidade de OP acima do permitido");
const QString ERROR_0014 =
    QStringLiteral("ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática");
const QString ERROR_0015 =
    QStringLiteral("ERROR_0015: Utilização de peso padrão fora do limite mínimo e máximo permitidos");
const QString ERROR_0016 = QStringLiteral("ERROR_0016: Item já concluído!");
const QString ERROR_0017 =
    QStringLiteral("ERROR_0017: Quantidade de peça informada ultrapassou a quantidade restante possível em "
                   "relação a matéria prima que entrou na produção!");
const QString ERROR_0018 = QStringLiteral("ERROR_0018: Coleta de amostra não realizada!");
const QString ERROR_0019 =
    QStringLiteral("ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres permitidos.");
const QString ERROR_0020 = QStringLiteral("ERROR_0020: Caixa selecionada para amostra.");
const QString ERROR_0021 =
    QStringLiteral("ERROR_0021: Esta O.P já atingiu a quantidade de peso programada para este produto!");
const QString ERROR_0022 = QStringLiteral("ERROR_0022: Falta pesar o restante da O.P");
const QString ERROR_0023 = QStringLiteral("ERROR_0023: Não leitura de pré-etiqueta na Aplipack");
// Codes 0023 to 0028 have no row in TabelaErros. CodigoDoErro still reads them, and CorDaLinhaLog
// paints them as ErrosGerais.
const QString ERROR_0024 = QStringLiteral("ERROR_0024: Timeout do leitor (ERRO1) Torfresma");
const QString ERROR_0025 = QStringLiteral("ERROR_0025: Falha na leitura (ERRO2) Torfresma");
const QString ERROR_0026 = QStringLiteral("ERROR_0026: Falha comunicaçõa balança (ERRO3) Torfresma");
const QString ERROR_0027 = QStringLiteral("ERROR_0027: Falha balança (ERRO4) Torfresma");
const QString ERROR_0028 = QStringLiteral("ERROR_0028: Timeout do leitor (No Read) WR");
const QString ERROR_9992 = QStringLiteral("ERROR_9992: Erro na impressão da etiqueta testeira");
const QString ERROR_9993 =
    QStringLiteral("ERROR_9993: Erro ao montar estrutura de leitura: Quantidade de tag's divergente");
const QString ERROR_9994 = QStringLiteral("ERROR_9994: Erro ao buscar nomes da tag's na tabela de parâmetros");
const QString ERROR_9995 = QStringLiteral("ERROR_9995: Tag referente ao servidor divergente ou não parametrizada");
const QString ERROR_9996 =
    QStringLiteral("ERROR_9996: Tag referente ao identificador de leitura divergente ou não parametrizada");
const QString ERROR_9997 =
    QStringLiteral("ERROR_9997: Tag referente aos dados da balança divergente ou não parametrizada");
const QString ERROR_9998 =
    QStringLiteral("ERROR_9998: Tag referente a confirmação de leitura divergente ou não parametrizada");
// An exception's row appends "-" and the exception's text to this. The prefix stays in front, so
// the joined text still yields 9999.
const QString ERROR_9999 = QStringLiteral("ERROR_9999: Erro geral");

// CodigoDoErro gives 0 for these five texts, so they keep the grid's own colours. That holds for a
// device text even when the reason after it contains "ERROR": characters 7 to 10 of "Leitor
// serial" are " ser", which is no integer.
const QString MENSAGEM_LOTE_GERADO = QStringLiteral("Gerado Lote Entrada");
const QString MENSAGEM_LEITOR_DESCONECTADO = QStringLiteral("Leitor serial desconectado");
const QString MENSAGEM_LEITOR_RECONECTADO = QStringLiteral("Leitor serial reconectado");
const QString MENSAGEM_BALANCA_DESCONECTADA = QStringLiteral("Balança desconectada");
const QString MENSAGEM_BALANCA_RECONECTADA = QStringLiteral("Balança reconectada");

int CodigoDoErro(const QString &mensagem)
{
    // Trimming comes first because the digits are taken by position: leading blanks would shift
    // them.
    const QString texto = mensagem.trimmed();
    if (!texto.contains(QLatin1String("ERROR")))
        return 0;
    // Index 6 follows "ERROR_", so "ERROR_0005: ..." gives "0005" and then 5. The word is accepted
    // anywhere in the text but the digits are not: "x ERROR_0005" gives "R_00" and so 0.
    return platform::strToIntDef(texto.mid(6, 4), 0);
}

CorLinhaLog CorDaLinhaLog(const QString &mensagem)
{
    const int codigo = CodigoDoErro(mensagem);
    // Code 5 lies inside the general range below, so it has to be tested first.
    if (codigo == 5)
        return CorLinhaLog::CaixaJaUtilizada;
    // A result of 0, meaning no code was found, falls outside this range and gets Padrao.
    if (codigo >= 1 && codigo <= 9999)
        return CorLinhaLog::ErrosGerais;
    return CorLinhaLog::Padrao;
}

QString MensagemErro0019(const QString &codigoBarras)
{
    // The full constant stays in front, so the composed text still parses as code 19.
    return ERROR_0019 + QStringLiteral(": ") + codigoBarras;
}

QString MensagemErro0022(const QString &idOrdem, double kgRestantes)
{
    // The code is written out here because the wording differs from ERROR_0022. Comparing this
    // text with that constant fails; use CodigoDoErro, which gives 22. The weight gets two
    // decimals and a thousands separator.
    return QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( ") + idOrdem +
           QStringLiteral(" ), falta pesar ") + platform::formatFloat(QStringLiteral("#,##0.00"), kgRestantes) +
           QStringLiteral(" Kg, é necessário concluir a mesma!");
}

namespace {

// The description after "ERROR_nnnn: ".
QString descricao(const QString &mensagem)
{
    // Twelve characters are skipped: ten for "ERROR_nnnn", then the colon and the space. A shorter
    // text gives an empty description.
    return mensagem.mid(12);
}

} // namespace

const std::vector<LinhaTabelaErros> &TabelaErros()
{
    // The lambda runs once, at the first call, and later calls return the same vector, which lives
    // until the program ends. It reads the constants above, so that first call must come after
    // their initialisation.
    static const std::vector<LinhaTabelaErros> linhas = [] {
        // Sample readings: C product code, S pre-label number, T class, P pieces.
        const QString asuanCompleta = QStringLiteral("CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g");
        const QString codigoCompleto = QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP%12345g");
        // One entry per printed row, in printing order; a new constant is not printed until it
        // gets an entry here. The samples differ where the error shows: 0002 has a weight of
        // 00000g and 0010 has 00 in place of the pieces. An empty pair of braces leaves a sample
        // column blank.
        const struct
        {
            // A reference is enough here, because the constants outlive this temporary array.
            const QString &mensagem;
            QString descricao;
            QString label1;
            QString label2;
        } fontes[] = {
            {ERROR_0001, descricao(ERROR_0001), QStringLiteral("CB1_Balanza = 0000000000000000000000 Peso = 12345g"),
             QStringLiteral("0000000000000000000000%12345g")},
            {ERROR_0002, descricao(ERROR_0002), QStringLiteral("CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 00000g"),
             QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP%00000g")},
            {ERROR_0003, descricao(ERROR_0003), asuanCompleta, codigoCompleto},
            {ERROR_0004, descricao(ERROR_0004), asuanCompleta, codigoCompleto},
            {ERROR_0005, descricao(ERROR_0005), asuanCompleta, codigoCompleto},
            {ERROR_0006, descricao(ERROR_0006), asuanCompleta, QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP")},
            {ERROR_0007, descricao(ERROR_0007), asuanCompleta, codigoCompleto},
            {ERROR_0008, descricao(ERROR_0008), asuanCompleta, codigoCompleto},
            {ERROR_0009, descricao(ERROR_0009), asuanCompleta, codigoCompleto},
            {ERROR_0010, ERROR_0010, asuanCompleta, QStringLiteral("CCCCCCCCCSSSSSSSSSST00%12345g")},
            {ERROR_0011, descricao(ERROR_0011), {}, {}},
            {ERROR_0012, descricao(ERROR_0012), {}, {}},
            {ERROR_0013, descricao(ERROR_0013), {}, {}},
            {ERROR_0014, descricao(ERROR_0014), {}, {}},
            {ERROR_0015, descricao(ERROR_0015), {}, {}},
            {ERROR_0016, descricao(ERROR_0016), {}, {}},
            {ERROR_0017, descricao(ERROR_0017), {}, {}},
            {ERROR_0018, descricao(ERROR_0018), {}, {}},
            {ERROR_0019, descricao(ERROR_0019), {}, {}},
            {ERROR_0020, QStringLiteral("Caixa selecionada para Coleta de Amostra."), {}, {}},
            {ERROR_0021, QStringLiteral("O.P já atingiu a quantidade de peso programada para este produto."), {}, {}},
            {ERROR_0022, QStringLiteral("Falta pesar o restante da O.P"), {}, {}},
            {ERROR_9992, descricao(ERROR_9992), {}, {}},
            {ERROR_9993, descricao(ERROR_9993), {}, {}},
            {ERROR_9994, descricao(ERROR_9994), {}, {}},
            {ERROR_9995, descricao(ERROR_9995), {}, {}},
            {ERROR_9996, descricao(ERROR_9996), {}, {}},
            {ERROR_9997, descricao(ERROR_9997), {}, {}},
            {ERROR_9998, descricao(ERROR_9998), {}, {}},
            {ERROR_9999, descricao(ERROR_9999), {}, {}},
        };
        std::vector<LinhaTabelaErros> resultado;
        for (const auto &f : fontes)
            resultado.push_back({f.mensagem.left(10), f.descricao, f.label1, f.label2});
        return resultado;
    }();
    return linhas;
}
