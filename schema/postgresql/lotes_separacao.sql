-- The separation lots' totals (zarvo_pcp.lote_separacao_total,
-- zarvo_pcp.lote_separacao_op, zarvo_pcp.tabela_pcp_peso_lotes) follow every
-- pre-label and lot written, whoever writes it. Run at install and again by
-- an upgrade: every statement replaces what an earlier run left. Weights in
-- whole grams; a lot's day is its data_lote without the time.

-- Adds one pre-label (sinal 1) to its totals or takes it out (-1). Each
-- statement takes its total row's lock until the transaction ends, always in
-- the order lot, lot and order, order.
CREATE OR REPLACE FUNCTION zarvo_pcp.soma_pre_etiqueta_lote(p zarvo_pcp.pre_etiqueta, sinal integer)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  gramas numeric := round(coalesce(p.peso_liquido, 0) * 1000);
BEGIN
  IF p.id_lote_separacao IS NOT NULL THEN
    IF sinal > 0 THEN
      INSERT INTO zarvo_pcp.lote_separacao_total AS t
        (id_lote_separacao, etiquetas, peso_gramas, ultima_sequencia, amostras_automaticas, amostras, data_lote,
         sequencial_produto)
      SELECT p.id_lote_separacao, 1, gramas, coalesce(p.sequencia_etiqueta, 0), coalesce(p.amostra_automatica, 0),
             CASE WHEN p.amostra = 'S' THEN 1 ELSE 0 END,
             (SELECT date_trunc('day', l.data_lote) FROM zarvo_pcp.lote_separacao l
               WHERE l.id_lote_separacao = p.id_lote_separacao),
             (SELECT l.sequencial_produto FROM zarvo_pcp.lote_separacao l
               WHERE l.id_lote_separacao = p.id_lote_separacao)
      ON CONFLICT (id_lote_separacao)
      DO UPDATE SET etiquetas = t.etiquetas + 1, peso_gramas = t.peso_gramas + excluded.peso_gramas,
                    ultima_sequencia = greatest(t.ultima_sequencia, excluded.ultima_sequencia),
                    amostras_automaticas = t.amostras_automaticas + excluded.amostras_automaticas,
                    amostras = t.amostras + excluded.amostras;
    ELSE
      -- The highest sequence is looked up again among the lot's other
      -- pre-labels only when the one leaving held it.
      UPDATE zarvo_pcp.lote_separacao_total t
         SET etiquetas = t.etiquetas - 1,
             peso_gramas = t.peso_gramas - gramas,
             amostras_automaticas = t.amostras_automaticas - coalesce(p.amostra_automatica, 0),
             amostras = t.amostras - CASE WHEN p.amostra = 'S' THEN 1 ELSE 0 END,
             ultima_sequencia = CASE WHEN coalesce(p.sequencia_etiqueta, 0) >= t.ultima_sequencia
                                     THEN coalesce((SELECT max(o.sequencia_etiqueta) FROM zarvo_pcp.pre_etiqueta o
                                                     WHERE o.id_lote_separacao = p.id_lote_separacao
                                                       AND o.id_pre_etiqueta <> p.id_pre_etiqueta), 0)
                                     ELSE t.ultima_sequencia END
       WHERE t.id_lote_separacao = p.id_lote_separacao;
    END IF;
    IF p.sequencial_produto IS NOT NULL AND p.id_tabela_pcp IS NOT NULL THEN
      IF sinal > 0 THEN
        INSERT INTO zarvo_pcp.lote_separacao_op AS t
          (sequencial_produto, id_tabela_pcp, id_lote_separacao, etiquetas, data_lote)
        SELECT p.sequencial_produto, p.id_tabela_pcp, p.id_lote_separacao, 1,
               (SELECT date_trunc('day', l.data_lote) FROM zarvo_pcp.lote_separacao l
                 WHERE l.id_lote_separacao = p.id_lote_separacao)
        ON CONFLICT (sequencial_produto, id_tabela_pcp, id_lote_separacao)
        DO UPDATE SET etiquetas = t.etiquetas + 1;
      ELSE
        UPDATE zarvo_pcp.lote_separacao_op t SET etiquetas = t.etiquetas - 1
         WHERE t.sequencial_produto = p.sequencial_produto AND t.id_tabela_pcp = p.id_tabela_pcp
           AND t.id_lote_separacao = p.id_lote_separacao;
        DELETE FROM zarvo_pcp.lote_separacao_op t
         WHERE t.sequencial_produto = p.sequencial_produto AND t.id_tabela_pcp = p.id_tabela_pcp
           AND t.id_lote_separacao = p.id_lote_separacao AND t.etiquetas <= 0;
      END IF;
    END IF;
  END IF;
  IF p.sequencial_produto IS NOT NULL AND p.id_tabela_pcp IS NOT NULL THEN
    INSERT INTO zarvo_pcp.tabela_pcp_peso_lotes AS t (id_tabela_pcp, sequencial_produto, peso_gramas,
                                                     ultimas_etiquetas)
    VALUES (p.id_tabela_pcp, p.sequencial_produto,
            sinal * CASE WHEN p.id_lote_separacao IS NULL THEN 0 ELSE gramas END,
            sinal * CASE WHEN p.ultima_etiqueta_lote = 1 THEN 1 ELSE 0 END)
    ON CONFLICT (id_tabela_pcp, sequencial_produto)
    DO UPDATE SET peso_gramas = t.peso_gramas + excluded.peso_gramas,
                  ultimas_etiquetas = t.ultimas_etiquetas + excluded.ultimas_etiquetas;
  END IF;
END $$;

-- A changed pre-label leaves its old totals and joins its new ones, as a
-- deletion and an insertion would.
CREATE OR REPLACE FUNCTION zarvo_pcp.tg_pre_etiqueta_lote() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP <> 'INSERT' THEN
    PERFORM zarvo_pcp.soma_pre_etiqueta_lote(OLD, -1);
  END IF;
  IF TG_OP <> 'DELETE' THEN
    PERFORM zarvo_pcp.soma_pre_etiqueta_lote(NEW, 1);
  END IF;
  RETURN NULL;
END $$;

CREATE OR REPLACE TRIGGER tg_pre_etiqueta_lote_inc AFTER INSERT ON zarvo_pcp.pre_etiqueta
  FOR EACH ROW EXECUTE FUNCTION zarvo_pcp.tg_pre_etiqueta_lote();
CREATE OR REPLACE TRIGGER tg_pre_etiqueta_lote_exc AFTER DELETE ON zarvo_pcp.pre_etiqueta
  FOR EACH ROW EXECUTE FUNCTION zarvo_pcp.tg_pre_etiqueta_lote();
CREATE OR REPLACE TRIGGER tg_pre_etiqueta_lote_alt
  AFTER UPDATE OF id_lote_separacao, peso_liquido, sequencia_etiqueta, amostra, amostra_automatica,
                  ultima_etiqueta_lote, sequencial_produto, id_tabela_pcp
  ON zarvo_pcp.pre_etiqueta
  FOR EACH ROW EXECUTE FUNCTION zarvo_pcp.tg_pre_etiqueta_lote();

-- A lot gives its day and product to its totals; a deleted lot takes them
-- back (its pre-labels' totals stay, under no day).
CREATE OR REPLACE FUNCTION zarvo_pcp.tg_lote_separacao_total() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP <> 'INSERT' THEN
    UPDATE zarvo_pcp.lote_separacao_total SET data_lote = NULL, sequencial_produto = NULL
     WHERE id_lote_separacao = OLD.id_lote_separacao;
    UPDATE zarvo_pcp.lote_separacao_op SET data_lote = NULL WHERE id_lote_separacao = OLD.id_lote_separacao;
  END IF;
  IF TG_OP <> 'DELETE' THEN
    INSERT INTO zarvo_pcp.lote_separacao_total AS t (id_lote_separacao, data_lote, sequencial_produto)
    VALUES (NEW.id_lote_separacao, date_trunc('day', NEW.data_lote), NEW.sequencial_produto)
    ON CONFLICT (id_lote_separacao)
    DO UPDATE SET data_lote = excluded.data_lote, sequencial_produto = excluded.sequencial_produto;
    UPDATE zarvo_pcp.lote_separacao_op SET data_lote = date_trunc('day', NEW.data_lote)
     WHERE id_lote_separacao = NEW.id_lote_separacao;
  END IF;
  RETURN NULL;
END $$;

CREATE OR REPLACE TRIGGER tg_lote_separacao_total_inc AFTER INSERT ON zarvo_pcp.lote_separacao
  FOR EACH ROW EXECUTE FUNCTION zarvo_pcp.tg_lote_separacao_total();
CREATE OR REPLACE TRIGGER tg_lote_separacao_total_alt
  AFTER UPDATE OF id_lote_separacao, data_lote, sequencial_produto ON zarvo_pcp.lote_separacao
  FOR EACH ROW EXECUTE FUNCTION zarvo_pcp.tg_lote_separacao_total();
CREATE OR REPLACE TRIGGER tg_lote_separacao_total_exc AFTER DELETE ON zarvo_pcp.lote_separacao
  FOR EACH ROW EXECUTE FUNCTION zarvo_pcp.tg_lote_separacao_total();
