-- Deleting a box takes its lot links and stock movements with it; a box
-- deleted while a print is being cancelled leaves its reason behind instead
-- of its production log rows (see the box package's variables among the host
-- routines).
CREATE TRIGGER zarvo_pcp.tg_lote_entrada_exclusao AFTER DELETE ON zarvo_pcp.lote_entrada
BEGIN
  INSERT INTO zarvo_pcp.lote_entrada_nao_impressa
    (id_lote_entrada, numero_caixa, sequencial_produto, peso, motivo, usuario, data_cancelamento)
  SELECT old.id_lote_entrada, old.numero_caixa, old.sequencial_produto, old.peso,
         zarvo_pcp.pkg_lote_entrada.get_v_motivo_nao_impressao(), ora_user(), ora_sysdate()
   WHERE COALESCE(zarvo_pcp.pkg_lote_entrada.get_v_cancelando_impressao(), 0) = 1;
  -- A box never printed was never produced.
  DELETE FROM zarvo_pcp.producao_automatica
   WHERE id_lote_entrada = old.id_lote_entrada
     AND COALESCE(zarvo_pcp.pkg_lote_entrada.get_v_cancelando_impressao(), 0) = 1;
  DELETE FROM zarvo_pcp.lote_entrada_lote_abate WHERE id_lote_entrada = old.id_lote_entrada;
  DELETE FROM zarvo_pcp.conta_corrente_lote WHERE id_lote_entrada = old.id_lote_entrada;
END;
