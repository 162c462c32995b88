#pragma once

#include <QByteArray>

// The board's page: self-contained HTML (inline style and script, no fonts or
// scripts from elsewhere) that fetches the board's JSON every few seconds and
// redraws the tiles in place. Texts in Portuguese.
class PaginaQuadro
{
public:
    static constexpr int intervaloAtualizacaoMs = 5000;
    static QByteArray html();
};
