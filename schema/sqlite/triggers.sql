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

-- A box recorded is booked into stock: an entry movement in its own
-- warehouse, else its material's.
CREATE TRIGGER zarvo_pcp.tg_lote_entrada_inclusao AFTER INSERT ON zarvo_pcp.lote_entrada
BEGIN
  INSERT INTO zarvo_pcp.conta_corrente_lote
    (id_conta_corrente_lote, id_lote_entrada, id_documento, sequencial_produto, codigo_almoxarifado, numero_caixa,
     data_producao, peso, id_lote_origem, tipo_movimento, especie_movimento, entrada_saida, quantidade, data_criacao)
  SELECT ora_nextval('zarvo_pcp.sq_conta_corrente_lote'), new.id_lote_entrada, NULL, new.sequencial_produto,
         COALESCE(new.codigo_almoxarifado,
                  (SELECT m.codigo_almoxarifado FROM zarvo_ven.produto p
                     JOIN zarvo_mat.material m ON m.codigo_material = p.codigo_material
                    WHERE p.sequencial_produto = new.sequencial_produto)),
         new.numero_caixa, new.data_producao, new.peso, new.id_lote_entrada, new.tipo_movimento,
         new.especie_movimento, 'E', new.quantidade, ora_sysdate();
END;
