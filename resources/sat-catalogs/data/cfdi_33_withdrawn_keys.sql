PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
INSERT INTO cfdi_33_withdrawn_keys VALUES('P01','c_UsoCFDI','Por definir','2017-07-01','2021-12-31');
INSERT INTO cfdi_33_withdrawn_keys VALUES('609','c_RegimenFiscal','Consolidación','2017-07-01','2021-12-31');
INSERT INTO cfdi_33_withdrawn_keys VALUES('628','c_RegimenFiscal','Hidrocarburos','2017-07-01','2021-12-31');
INSERT INTO cfdi_33_withdrawn_keys VALUES('629','c_RegimenFiscal','De los Regímenes Fiscales Preferentes y de las Empresas Multinacionales','2017-07-01','2021-12-31');
INSERT INTO cfdi_33_withdrawn_keys VALUES('630','c_RegimenFiscal','Enajenación de acciones en bolsa de valores','2017-07-01','2021-12-31');
COMMIT;
