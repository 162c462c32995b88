-- An order's pieces per product and item (zarvo_pcp.tabela_pcp_pecas_produzidas)
-- follow every box written, as the item's produced quantity does. Run at
-- install and again by an upgrade: every statement replaces what an earlier
-- run left. A box counts when producao = 1 and it has an order and a
-- product; a box without an item counts under item 0.
DROP TRIGGER IF EXISTS zarvo_pcp.tg_lote_entrada_pecas_inc;
CREATE TRIGGER zarvo_pcp.tg_lote_entrada_pecas_inc AFTER INSERT ON zarvo_pcp.lote_entrada
WHEN new.producao = 1 AND new.id_tabela_pcp IS NOT NULL AND new.sequencial_produto IS NOT NULL
BEGIN
  INSERT INTO zarvo_pcp.tabela_pcp_pecas_produzidas (id_tabela_pcp, sequencial_produto, id_item_tabela_pcp, quantidade)
  VALUES (new.id_tabela_pcp, new.sequencial_produto, COALESCE(new.id_item_tabela_pcp, 0), COALESCE(new.quantidade, 0))
  ON CONFLICT (id_tabela_pcp, sequencial_produto, id_item_tabela_pcp)
  DO UPDATE SET quantidade = quantidade + excluded.quantidade;
END;

DROP TRIGGER IF EXISTS zarvo_pcp.tg_lote_entrada_pecas_exc;
CREATE TRIGGER zarvo_pcp.tg_lote_entrada_pecas_exc AFTER DELETE ON zarvo_pcp.lote_entrada
WHEN old.producao = 1 AND old.id_tabela_pcp IS NOT NULL AND old.sequencial_produto IS NOT NULL
BEGIN
  UPDATE zarvo_pcp.tabela_pcp_pecas_produzidas
     SET quantidade = quantidade - COALESCE(old.quantidade, 0)
   WHERE id_tabela_pcp = old.id_tabela_pcp AND sequencial_produto = old.sequencial_produto
     AND id_item_tabela_pcp = COALESCE(old.id_item_tabela_pcp, 0);
END;

DROP TRIGGER IF EXISTS zarvo_pcp.tg_lote_entrada_pecas_alt;
CREATE TRIGGER zarvo_pcp.tg_lote_entrada_pecas_alt
AFTER UPDATE OF producao, quantidade, id_tabela_pcp, sequencial_produto, id_item_tabela_pcp
ON zarvo_pcp.lote_entrada
WHEN old.producao = 1 OR new.producao = 1
BEGIN
  UPDATE zarvo_pcp.tabela_pcp_pecas_produzidas
     SET quantidade = quantidade - COALESCE(old.quantidade, 0)
   WHERE id_tabela_pcp = old.id_tabela_pcp AND sequencial_produto = old.sequencial_produto
     AND id_item_tabela_pcp = COALESCE(old.id_item_tabela_pcp, 0) AND old.producao = 1;
  INSERT INTO zarvo_pcp.tabela_pcp_pecas_produzidas (id_tabela_pcp, sequencial_produto, id_item_tabela_pcp, quantidade)
  SELECT new.id_tabela_pcp, new.sequencial_produto, COALESCE(new.id_item_tabela_pcp, 0), COALESCE(new.quantidade, 0)
   WHERE new.producao = 1 AND new.id_tabela_pcp IS NOT NULL AND new.sequencial_produto IS NOT NULL
  ON CONFLICT (id_tabela_pcp, sequencial_produto, id_item_tabela_pcp)
  DO UPDATE SET quantidade = quantidade + excluded.quantidade;
END;
