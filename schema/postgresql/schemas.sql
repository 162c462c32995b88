CREATE SCHEMA zarvo;
CREATE SCHEMA zarvo_pcp;
CREATE SCHEMA zarvo_ven;
CREATE SCHEMA zarvo_fis;
CREATE SCHEMA zarvo_mat;
CREATE SCHEMA zarvo_pec;
