#pragma once

#include <QString>

// The statements of the automated production window's own queries.
namespace ConsultasJanela {

// The lines the user may operate, after a synthetic first row "TODAS".
QString empresa();
// The same line conditions restricted to one conveyor supplier.
QString validaTodasLinhas(const QString &fornecedor);
// The grid: the day's log rows of a line (0 = every line), newest first,
// at most :linhas of them (the grid holds a page, not the day), each with
// the box it recorded (ID_LOTE_ENTRADA, null when none).
// The grid's rows of what part of the day.
enum class FiltroGrade {
    Dia,          // the whole day
    DesdeMomento, // rows created since :desde
    DesdeId,      // rows after id :desde_id
    AteId         // rows before id :ate_id (an older page)
};
QString mainTable(FiltroGrade filtro = FiltroGrade::Dia);
QString parametros();
QString parametrosProducao();
QString processo();
QString parametrosPLC();
// The printed error catalogue: one row per code (CODIGO, DESCRICAO, LABEL1,
// LABEL2) in the catalogue's order, built from constant selects.
QString listError();
// The chosen line when the user may run it automated.
QString linhaProducao();
// The workstation's default scale item and the index of its port key among
// the workstation's distinct port keys.
QString balanca();
// The workstation's distinct scale ports, numbered from 0.
QString listaBalanca();

} // namespace ConsultasJanela
