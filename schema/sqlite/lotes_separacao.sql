-- The separation lots' totals (zarvo_pcp.lote_separacao_total,
-- zarvo_pcp.lote_separacao_op, zarvo_pcp.tabela_pcp_peso_lotes) follow every
-- pre-label and lot written, whoever writes it. Run at install and again by
-- an upgrade: every statement replaces what an earlier run left. Weights in
-- whole grams; a lot's day is its data_lote without the time, as text
-- 'YYYY-MM-DD 00:00:00' (what trunc gives).

-- A pre-label joins the totals of its lot, of its lot and order, and of its
-- order.
DROP TRIGGER IF EXISTS zarvo_pcp.tg_pre_etiqueta_lote_inc;
CREATE TRIGGER zarvo_pcp.tg_pre_etiqueta_lote_inc AFTER INSERT ON zarvo_pcp.pre_etiqueta
BEGIN
  INSERT INTO zarvo_pcp.lote_separacao_total
    (id_lote_separacao, etiquetas, peso_gramas, ultima_sequencia, amostras_automaticas, amostras, data_lote,
     sequencial_produto)
  SELECT new.id_lote_separacao, 1, CAST(round(COALESCE(new.peso_liquido, 0) * 1000) AS INTEGER),
         COALESCE(new.sequencia_etiqueta, 0), COALESCE(new.amostra_automatica, 0),
         CASE WHEN new.amostra = 'S' THEN 1 ELSE 0 END,
         (SELECT datetime(substr(l.data_lote, 1, 10)) FROM zarvo_pcp.lote_separacao l
           WHERE l.id_lote_separacao = new.id_lote_separacao),
         (SELECT l.sequencial_produto FROM zarvo_pcp.lote_separacao l
           WHERE l.id_lote_separacao = new.id_lote_separacao)
   WHERE new.id_lote_separacao IS NOT NULL
  ON CONFLICT (id_lote_separacao)
  DO UPDATE SET etiquetas = etiquetas + 1, peso_gramas = peso_gramas + excluded.peso_gramas,
                ultima_sequencia = max(ultima_sequencia, excluded.ultima_sequencia),
                amostras_automaticas = amostras_automaticas + excluded.amostras_automaticas,
                amostras = amostras + excluded.amostras;
  INSERT INTO zarvo_pcp.lote_separacao_op (sequencial_produto, id_tabela_pcp, id_lote_separacao, etiquetas, data_lote)
  SELECT new.sequencial_produto, new.id_tabela_pcp, new.id_lote_separacao, 1,
         (SELECT datetime(substr(l.data_lote, 1, 10)) FROM zarvo_pcp.lote_separacao l
           WHERE l.id_lote_separacao = new.id_lote_separacao)
   WHERE new.id_lote_separacao IS NOT NULL AND new.sequencial_produto IS NOT NULL AND new.id_tabela_pcp IS NOT NULL
  ON CONFLICT (sequencial_produto, id_tabela_pcp, id_lote_separacao)
  DO UPDATE SET etiquetas = etiquetas + 1;
  INSERT INTO zarvo_pcp.tabela_pcp_peso_lotes (id_tabela_pcp, sequencial_produto, peso_gramas, ultimas_etiquetas)
  SELECT new.id_tabela_pcp, new.sequencial_produto,
         CASE WHEN new.id_lote_separacao IS NULL THEN 0
              ELSE CAST(round(COALESCE(new.peso_liquido, 0) * 1000) AS INTEGER) END,
         CASE WHEN new.ultima_etiqueta_lote = 1 THEN 1 ELSE 0 END
   WHERE new.sequencial_produto IS NOT NULL AND new.id_tabela_pcp IS NOT NULL
  ON CONFLICT (id_tabela_pcp, sequencial_produto)
  DO UPDATE SET peso_gramas = peso_gramas + excluded.peso_gramas,
                ultimas_etiquetas = ultimas_etiquetas + excluded.ultimas_etiquetas;
END;

-- A pre-label leaves its totals. A lot's highest sequence is looked up again
-- among the lot's remaining pre-labels only when the one leaving held it.
DROP TRIGGER IF EXISTS zarvo_pcp.tg_pre_etiqueta_lote_exc;
CREATE TRIGGER zarvo_pcp.tg_pre_etiqueta_lote_exc AFTER DELETE ON zarvo_pcp.pre_etiqueta
BEGIN
  UPDATE zarvo_pcp.lote_separacao_total
     SET etiquetas = etiquetas - 1,
         peso_gramas = peso_gramas - CAST(round(COALESCE(old.peso_liquido, 0) * 1000) AS INTEGER),
         amostras_automaticas = amostras_automaticas - COALESCE(old.amostra_automatica, 0),
         amostras = amostras - CASE WHEN old.amostra = 'S' THEN 1 ELSE 0 END,
         ultima_sequencia = CASE WHEN COALESCE(old.sequencia_etiqueta, 0) >= ultima_sequencia
                                 THEN COALESCE((SELECT max(p.sequencia_etiqueta) FROM zarvo_pcp.pre_etiqueta p
                                                 WHERE p.id_lote_separacao = old.id_lote_separacao), 0)
                                 ELSE ultima_sequencia END
   WHERE id_lote_separacao = old.id_lote_separacao;
  UPDATE zarvo_pcp.lote_separacao_op SET etiquetas = etiquetas - 1
   WHERE sequencial_produto = old.sequencial_produto AND id_tabela_pcp = old.id_tabela_pcp
     AND id_lote_separacao = old.id_lote_separacao;
  DELETE FROM zarvo_pcp.lote_separacao_op
   WHERE sequencial_produto = old.sequencial_produto AND id_tabela_pcp = old.id_tabela_pcp
     AND id_lote_separacao = old.id_lote_separacao AND etiquetas <= 0;
  UPDATE zarvo_pcp.tabela_pcp_peso_lotes
     SET peso_gramas = peso_gramas - CASE WHEN old.id_lote_separacao IS NULL THEN 0
                                          ELSE CAST(round(COALESCE(old.peso_liquido, 0) * 1000) AS INTEGER) END,
         ultimas_etiquetas = ultimas_etiquetas - CASE WHEN old.ultima_etiqueta_lote = 1 THEN 1 ELSE 0 END
   WHERE id_tabela_pcp = old.id_tabela_pcp AND sequencial_produto = old.sequencial_produto;
END;

-- A changed pre-label leaves its old totals and joins its new ones, in that
-- order, as a deletion and an insertion would.
DROP TRIGGER IF EXISTS zarvo_pcp.tg_pre_etiqueta_lote_alt;
CREATE TRIGGER zarvo_pcp.tg_pre_etiqueta_lote_alt
AFTER UPDATE OF id_lote_separacao, peso_liquido, sequencia_etiqueta, amostra, amostra_automatica,
                ultima_etiqueta_lote, sequencial_produto, id_tabela_pcp
ON zarvo_pcp.pre_etiqueta
BEGIN
  UPDATE zarvo_pcp.lote_separacao_total
     SET etiquetas = etiquetas - 1,
         peso_gramas = peso_gramas - CAST(round(COALESCE(old.peso_liquido, 0) * 1000) AS INTEGER),
         amostras_automaticas = amostras_automaticas - COALESCE(old.amostra_automatica, 0),
         amostras = amostras - CASE WHEN old.amostra = 'S' THEN 1 ELSE 0 END,
         ultima_sequencia = CASE WHEN COALESCE(old.sequencia_etiqueta, 0) >= ultima_sequencia
                                 THEN COALESCE((SELECT max(p.sequencia_etiqueta) FROM zarvo_pcp.pre_etiqueta p
                                                 WHERE p.id_lote_separacao = old.id_lote_separacao
                                                   AND p.id_pre_etiqueta <> new.id_pre_etiqueta), 0)
                                 ELSE ultima_sequencia END
   WHERE id_lote_separacao = old.id_lote_separacao;
  UPDATE zarvo_pcp.lote_separacao_op SET etiquetas = etiquetas - 1
   WHERE sequencial_produto = old.sequencial_produto AND id_tabela_pcp = old.id_tabela_pcp
     AND id_lote_separacao = old.id_lote_separacao;
  DELETE FROM zarvo_pcp.lote_separacao_op
   WHERE sequencial_produto = old.sequencial_produto AND id_tabela_pcp = old.id_tabela_pcp
     AND id_lote_separacao = old.id_lote_separacao AND etiquetas <= 0;
  UPDATE zarvo_pcp.tabela_pcp_peso_lotes
     SET peso_gramas = peso_gramas - CASE WHEN old.id_lote_separacao IS NULL THEN 0
                                          ELSE CAST(round(COALESCE(old.peso_liquido, 0) * 1000) AS INTEGER) END,
         ultimas_etiquetas = ultimas_etiquetas - CASE WHEN old.ultima_etiqueta_lote = 1 THEN 1 ELSE 0 END
   WHERE id_tabela_pcp = old.id_tabela_pcp AND sequencial_produto = old.sequencial_produto;
  INSERT INTO zarvo_pcp.lote_separacao_total
    (id_lote_separacao, etiquetas, peso_gramas, ultima_sequencia, amostras_automaticas, amostras, data_lote,
     sequencial_produto)
  SELECT new.id_lote_separacao, 1, CAST(round(COALESCE(new.peso_liquido, 0) * 1000) AS INTEGER),
         COALESCE(new.sequencia_etiqueta, 0), COALESCE(new.amostra_automatica, 0),
         CASE WHEN new.amostra = 'S' THEN 1 ELSE 0 END,
         (SELECT datetime(substr(l.data_lote, 1, 10)) FROM zarvo_pcp.lote_separacao l
           WHERE l.id_lote_separacao = new.id_lote_separacao),
         (SELECT l.sequencial_produto FROM zarvo_pcp.lote_separacao l
           WHERE l.id_lote_separacao = new.id_lote_separacao)
   WHERE new.id_lote_separacao IS NOT NULL
  ON CONFLICT (id_lote_separacao)
  DO UPDATE SET etiquetas = etiquetas + 1, peso_gramas = peso_gramas + excluded.peso_gramas,
                ultima_sequencia = max(ultima_sequencia, excluded.ultima_sequencia),
                amostras_automaticas = amostras_automaticas + excluded.amostras_automaticas,
                amostras = amostras + excluded.amostras;
  INSERT INTO zarvo_pcp.lote_separacao_op (sequencial_produto, id_tabela_pcp, id_lote_separacao, etiquetas, data_lote)
  SELECT new.sequencial_produto, new.id_tabela_pcp, new.id_lote_separacao, 1,
         (SELECT datetime(substr(l.data_lote, 1, 10)) FROM zarvo_pcp.lote_separacao l
           WHERE l.id_lote_separacao = new.id_lote_separacao)
   WHERE new.id_lote_separacao IS NOT NULL AND new.sequencial_produto IS NOT NULL AND new.id_tabela_pcp IS NOT NULL
  ON CONFLICT (sequencial_produto, id_tabela_pcp, id_lote_separacao)
  DO UPDATE SET etiquetas = etiquetas + 1;
  INSERT INTO zarvo_pcp.tabela_pcp_peso_lotes (id_tabela_pcp, sequencial_produto, peso_gramas, ultimas_etiquetas)
  SELECT new.id_tabela_pcp, new.sequencial_produto,
         CASE WHEN new.id_lote_separacao IS NULL THEN 0
              ELSE CAST(round(COALESCE(new.peso_liquido, 0) * 1000) AS INTEGER) END,
         CASE WHEN new.ultima_etiqueta_lote = 1 THEN 1 ELSE 0 END
   WHERE new.sequencial_produto IS NOT NULL AND new.id_tabela_pcp IS NOT NULL
  ON CONFLICT (id_tabela_pcp, sequencial_produto)
  DO UPDATE SET peso_gramas = peso_gramas + excluded.peso_gramas,
                ultimas_etiquetas = ultimas_etiquetas + excluded.ultimas_etiquetas;
END;

-- A lot gives its day and product to its totals; a deleted lot takes them
-- back (its pre-labels' totals stay, under no day).
DROP TRIGGER IF EXISTS zarvo_pcp.tg_lote_separacao_total_inc;
CREATE TRIGGER zarvo_pcp.tg_lote_separacao_total_inc AFTER INSERT ON zarvo_pcp.lote_separacao
BEGIN
  INSERT INTO zarvo_pcp.lote_separacao_total (id_lote_separacao, data_lote, sequencial_produto)
  VALUES (new.id_lote_separacao, datetime(substr(new.data_lote, 1, 10)), new.sequencial_produto)
  ON CONFLICT (id_lote_separacao)
  DO UPDATE SET data_lote = excluded.data_lote, sequencial_produto = excluded.sequencial_produto;
  UPDATE zarvo_pcp.lote_separacao_op SET data_lote = datetime(substr(new.data_lote, 1, 10))
   WHERE id_lote_separacao = new.id_lote_separacao;
END;

DROP TRIGGER IF EXISTS zarvo_pcp.tg_lote_separacao_total_alt;
CREATE TRIGGER zarvo_pcp.tg_lote_separacao_total_alt
AFTER UPDATE OF id_lote_separacao, data_lote, sequencial_produto ON zarvo_pcp.lote_separacao
BEGIN
  UPDATE zarvo_pcp.lote_separacao_total SET data_lote = NULL, sequencial_produto = NULL
   WHERE id_lote_separacao = old.id_lote_separacao;
  UPDATE zarvo_pcp.lote_separacao_op SET data_lote = NULL WHERE id_lote_separacao = old.id_lote_separacao;
  INSERT INTO zarvo_pcp.lote_separacao_total (id_lote_separacao, data_lote, sequencial_produto)
  VALUES (new.id_lote_separacao, datetime(substr(new.data_lote, 1, 10)), new.sequencial_produto)
  ON CONFLICT (id_lote_separacao)
  DO UPDATE SET data_lote = excluded.data_lote, sequencial_produto = excluded.sequencial_produto;
  UPDATE zarvo_pcp.lote_separacao_op SET data_lote = datetime(substr(new.data_lote, 1, 10))
   WHERE id_lote_separacao = new.id_lote_separacao;
END;

DROP TRIGGER IF EXISTS zarvo_pcp.tg_lote_separacao_total_exc;
CREATE TRIGGER zarvo_pcp.tg_lote_separacao_total_exc AFTER DELETE ON zarvo_pcp.lote_separacao
BEGIN
  UPDATE zarvo_pcp.lote_separacao_total SET data_lote = NULL, sequencial_produto = NULL
   WHERE id_lote_separacao = old.id_lote_separacao;
  UPDATE zarvo_pcp.lote_separacao_op SET data_lote = NULL WHERE id_lote_separacao = old.id_lote_separacao;
END;
