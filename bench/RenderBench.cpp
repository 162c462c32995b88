// Time to draw a 100-field ZPL label offline (goal: under 50 ms): 60 text
// fields of the scalable and bitmap fonts, some in blocks and rotated, 19
// boxes and lines, a ^GF logo half an inch wide, and 20 bar codes of every
// symbology the renderer draws, at 203, 300 and 600 dpi. Measured, never
// asserted:
//
//   build-release/bin/render_bench [--table] [N]     (default 200 labels a resolution)
//
// --table prints one markdown row a resolution, as scripts/bench gathers them.
#include "Tempos.h"

#include "labels/render/RenderizadorZPL.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdio>

namespace {

QByteArray etiqueta(int dpi)
{
    // 300 dpi uses the factor 3/2 and 600 dpi the factor 3, so the label keeps about the same
    // physical size. The halving is integer division: d(3) gives 3, 4 and 9 dots at the three
    // resolutions.
    const int f = dpi == 203 ? 1 : dpi == 300 ? 3 : 6; // sizes scaled by f / 2 past 203 dpi
    auto d = [f](int pontos) { return QByteArray::number(f == 1 ? pontos : pontos * f / 2); };
    QByteArray z = "^XA^CI28^PW" + d(812) + "^LL" + d(1218) + "^BY" + d(2);
    const char *rotacoes = "NRIB";
    for (int i = 0; i < 60; ++i) {
        // Every third field takes the bitmap font upright. The others take the scalable one,
        // turned by i % 4, which is also the column, so a column holds a single rotation.
        const QByteArray fonte = i % 3 == 0 ? "^ADN," + d(18) + "," + d(10)
                                            : "^A0" + QByteArray(1, rotacoes[i % 4]) + "," + d(24) + "," + d(24);
        z += "^FO" + d(20 + (i % 4) * 190) + "," + d(20 + (i / 4) * 36) + fonte;
        if (i % 5 == 0)
            z += "^FB" + d(180) + ",2,0,C";
        z += "^FDCAMPO " + QByteArray::number(i) + " PESO 12,345 KG^FS";
    }
    for (int i = 0; i < 19; ++i)
        z += "^FO" + d(10 + i * 38) + "," + d(560) + "^GB" + d(30) + "," + d(30) + "," + d(2 + i % 4) + "^FS";
    // A logo half an inch square: rings, in ASCII hex.
    const int lado = dpi / 16 * 8;
    // The side is rounded down to a multiple of 8 (96, 144 and 296 dots), so each row fills whole
    // bytes and needs no padding bits.
    QByteArray logo;
    for (int y = 0; y < lado; ++y)
        for (int x = 0; x < lado; x += 8) {
            int byte = 0;
            for (int b = 0; b < 8; ++b) {
                const int dx = x + b - lado / 2;
                const int dy = y - lado / 2;
                // The squared distance from the centre, scaled by the side, gives a ring number: 0
                // in the middle, 16 at the middle of an edge, 32 at the top left corner. Even
                // rings are black, and the pattern is alike at each resolution.
                byte = byte << 1 | int((dx * dx + dy * dy) * 64 / (lado * lado) % 2 == 0);
            }
            // A byte below 16 needs its leading zero: 5 must go out as 05, or each later digit of
            // the logo would shift.
            logo += QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        }
    const QByteArray bytes = QByteArray::number(lado * lado / 8);
    z += "^FO" + d(700) + "," + d(1100) + "^GFA," + bytes + "," + bytes + "," + QByteArray::number(lado / 8) + "," +
         logo + "^FS";
    const QByteArray codigos[] = {
        "^BCN," + d(60) + ",Y,N,N^FD00000002001^FS",   "^BCN," + d(60) + ",Y,N,N^FD>;>80109501101020917>810AB1^FS",
        "^BEN," + d(60) + ",Y,N^FD950110102091^FS",    "^B2N," + d(60) + ",Y,N,N^FD12345670^FS",
        "^B3N,N," + d(60) + ",Y,N^FDCAIXA39^FS",       "^BXN," + d(4) + ",200^FDLOTE 42/2024^FS",
        "^BQN,2," + d(3) + "^FDQA,CAIXA 0001^FS",      "^B8N," + d(60) + ",Y,N^FD9638507^FS",
        "^BUN," + d(60) + ",Y,N,Y^FD03600029145^FS",   "^B9N," + d(60) + ",Y,N,Y^FD4210000526^FS",
        "^BAN," + d(60) + ",Y,N,N^FDCAIXA-93^FS",      "^B7N,3,3,2^FDCAIXA 00000002001 PESO 12,345^FS",
        "^BRN,1,2,1," + d(40) + "^FD0950110102091^FS", "^BRN,6,2,1," + d(40) + "^FD(01)09501101020917(10)L42^FS",
    };
    constexpr int simbologias = sizeof(codigos) / sizeof(codigos[0]);
    // There are 14 samples for 20 places, so the first six are drawn twice.
    for (int i = 0; i < 20; ++i)
        z += "^FO" + d(20 + (i % 4) * 190) + "," + d(620 + (i / 4) * 110) + codigos[i % simbologias];
    return z + "^XZ";
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform when the application object is built, so the default must be set
    // before it. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList argumentos = app.arguments().mid(1);
    const bool tabela = argumentos.removeAll(QStringLiteral("--table")) > 0;
    // Text that is not a number converts to 0 and is raised to 1, so there is always a sample to
    // take percentiles of.
    const int n = argumentos.isEmpty() ? 200 : std::max(1, argumentos.first().toInt());
    for (const int dpi : {203, 300, 600}) {
        const QByteArray zpl = etiqueta(dpi);
        RenderizadorZPL::Opcoes opcoes;
        opcoes.dpi = dpi;
        // One untimed drawing supplies the counts of skipped and out-of-bounds elements; the timed
        // ones below discard their results.
        const RenderizadorZPL::Resultado amostra = RenderizadorZPL::renderiza(zpl, opcoes);
        const Tempos t = Tempos::mede(n, [&](int) { RenderizadorZPL::renderiza(zpl, opcoes); });
        // With 200 labels this is index 198 of the sorted times, the second slowest.
        const double p99 = percentil(t.ms, 0.99);
        if (tabela) {
            std::printf(
                "| P9 render | none | %d dpi, 100 fields: p50 %.2f ms, p99 %.2f ms over %d labels | p99 < 50 ms "
                "| %s |\n",
                dpi, percentil(t.ms, 0.50), p99, n, p99 < 50 ? "met" : "**missed**");
            // Flushing shows each resolution as soon as it is done, even through a pipe.
            std::fflush(stdout);
            continue;
        }
        std::printf("render %3d dpi  100 fields  %5d labels   p50 %7.2f ms   p99 %7.2f ms   goal < 50 ms: %s"
                    "   (not rendered %lld, outside the label %lld)\n",
                    dpi, n, percentil(t.ms, 0.50), p99, p99 < 50 ? "met" : "missed",
                    static_cast<long long>(amostra.naoRenderizados.size()),
                    static_cast<long long>(amostra.foraDaEtiqueta.size()));
        std::fflush(stdout);
    }
    return 0;
}
