-- Sequences of the host database as rows of the layer's ora_sequence table.
-- value is the last number given out; NEXTVAL returns value + increment.
-- The demo plant seeds box 1 and its log row, hence the 1s below.
INSERT INTO ora_sequence (name, value, increment) VALUES ('zarvo_pcp.sq_producao_automatica', 1, 1);
INSERT INTO ora_sequence (name, value, increment) VALUES ('zarvo_pcp.sq_lote_entrada', 1, 1);
INSERT INTO ora_sequence (name, value, increment) VALUES ('zarvo_pcp.sq_numero_caixa', 1, 1);
INSERT INTO ora_sequence (name, value, increment) VALUES ('zarvo_pcp.sq_lote_separacao', 0, 1);
INSERT INTO ora_sequence (name, value, increment) VALUES ('zarvo_pcp.sq_lote_entrada_lote_abate', 0, 1);
INSERT INTO ora_sequence (name, value, increment) VALUES ('zarvo_pcp.sq_conta_corrente_lote', 0, 1);
