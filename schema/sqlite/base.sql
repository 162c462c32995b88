-- Objects the SQLite backend provides in place of the server's own.
CREATE TABLE dual (dummy VARCHAR2(1));
INSERT INTO dual (dummy) VALUES ('X');
-- Sequences: value is the last number given out.
CREATE TABLE ora_sequence (name VARCHAR2(128) PRIMARY KEY, value INTEGER NOT NULL, increment INTEGER NOT NULL DEFAULT 1);
-- The server clock's distance from the machine's clock, in seconds (a real
-- server's clock can differ from the workstation's).
CREATE TABLE ora_clock (offset_seconds INTEGER NOT NULL);
INSERT INTO ora_clock (offset_seconds) VALUES (0);
