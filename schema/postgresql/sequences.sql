-- Sequences of the host database. The demo plant seeds box 1 and its log
-- row, so those two sequences and the box number start at 2.
CREATE SEQUENCE zarvo_pcp.sq_producao_automatica START WITH 2;
CREATE SEQUENCE zarvo_pcp.sq_lote_entrada START WITH 2;
CREATE SEQUENCE zarvo_pcp.sq_numero_caixa START WITH 2;
CREATE SEQUENCE zarvo_pcp.sq_lote_separacao START WITH 1;
CREATE SEQUENCE zarvo_pcp.sq_lote_entrada_lote_abate START WITH 1;
CREATE SEQUENCE zarvo_pcp.sq_conta_corrente_lote START WITH 1;
