-- The order item's produced quantity (zarvo_pcp.item_tabela_pcp_produzido)
-- follows every box written, whoever writes it: the line, a label job, a
-- cancellation, a deletion. Run at install and again by an upgrade: every
-- statement replaces what an earlier run left. A box counts when producao = 1
-- and it has an item; its weight in whole grams (peso holds three decimals),
-- so that the sum is exact.
DROP TRIGGER IF EXISTS zarvo_pcp.tg_lote_entrada_produzido_inc;
CREATE TRIGGER zarvo_pcp.tg_lote_entrada_produzido_inc AFTER INSERT ON zarvo_pcp.lote_entrada
WHEN new.producao = 1 AND new.id_item_tabela_pcp IS NOT NULL
BEGIN
  INSERT INTO zarvo_pcp.item_tabela_pcp_produzido (id_item_tabela_pcp, caixas, peso_gramas)
  VALUES (new.id_item_tabela_pcp, 1, CAST(round(COALESCE(new.peso, 0) * 1000) AS INTEGER))
  ON CONFLICT (id_item_tabela_pcp)
  DO UPDATE SET caixas = caixas + excluded.caixas, peso_gramas = peso_gramas + excluded.peso_gramas;
END;

DROP TRIGGER IF EXISTS zarvo_pcp.tg_lote_entrada_produzido_exc;
CREATE TRIGGER zarvo_pcp.tg_lote_entrada_produzido_exc AFTER DELETE ON zarvo_pcp.lote_entrada
WHEN old.producao = 1 AND old.id_item_tabela_pcp IS NOT NULL
BEGIN
  UPDATE zarvo_pcp.item_tabela_pcp_produzido
     SET caixas = caixas - 1,
         peso_gramas = peso_gramas - CAST(round(COALESCE(old.peso, 0) * 1000) AS INTEGER)
   WHERE id_item_tabela_pcp = old.id_item_tabela_pcp;
END;

DROP TRIGGER IF EXISTS zarvo_pcp.tg_lote_entrada_produzido_alt;
CREATE TRIGGER zarvo_pcp.tg_lote_entrada_produzido_alt AFTER UPDATE OF producao, peso, id_item_tabela_pcp
ON zarvo_pcp.lote_entrada
WHEN old.producao = 1 OR new.producao = 1
BEGIN
  UPDATE zarvo_pcp.item_tabela_pcp_produzido
     SET caixas = caixas - 1,
         peso_gramas = peso_gramas - CAST(round(COALESCE(old.peso, 0) * 1000) AS INTEGER)
   WHERE id_item_tabela_pcp = old.id_item_tabela_pcp AND old.producao = 1;
  INSERT INTO zarvo_pcp.item_tabela_pcp_produzido (id_item_tabela_pcp, caixas, peso_gramas)
  SELECT new.id_item_tabela_pcp, 1, CAST(round(COALESCE(new.peso, 0) * 1000) AS INTEGER)
   WHERE new.producao = 1 AND new.id_item_tabela_pcp IS NOT NULL
  ON CONFLICT (id_item_tabela_pcp)
  DO UPDATE SET caixas = caixas + excluded.caixas, peso_gramas = peso_gramas + excluded.peso_gramas;
END;
