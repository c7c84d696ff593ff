-- Unit-dose orders written by the stations. They are served at the clients that dispense unit doses.
-- Tablets and capsules are listed among the unit doses ('O'); injectables only under "All".
UPDATE tbInvMaster SET OralOrInjectible = 'O' WHERE ItemID IN ('10001', '10002', '10006');
UPDATE tbInvMaster SET OralOrInjectible = 'I' WHERE ItemID IN ('10003', '10004', '10005');

-- DELA PAZ at the 2nd floor: two oral doses, an injectable, and an order the station has discontinued.
INSERT INTO STATION.tbNurseUnitDose (IDNum, DrugCode, DosageID, Quantity, Amount, Remark, StationID, OrderDate, RecordStatus)
VALUES ('2026000101', '10001', 'Q6H', 4, 14.0000, 'after meals', '01', '2026-12-12 06:00:00', NULL);
INSERT INTO STATION.tbNurseUnitDose (IDNum, DrugCode, DosageID, Quantity, Amount, Remark, StationID, OrderDate, RecordStatus)
VALUES ('2026000101', '10002', 'TID', 3, 38.2500, '', '01', '2026-12-12 06:00:00', NULL);
INSERT INTO STATION.tbNurseUnitDose (IDNum, DrugCode, DosageID, Quantity, Amount, Remark, StationID, OrderDate, RecordStatus)
VALUES ('2026000101', '10005', 'BID', 2, 841.0000, 'IV push', '01', '2026-12-12 06:05:00', NULL);
INSERT INTO STATION.tbNurseUnitDose (IDNum, DrugCode, DosageID, Quantity, Amount, Remark, StationID, OrderDate, RecordStatus)
VALUES ('2026000101', '10006', 'OD', 1, 4.2500, '', '01', '2026-12-11 06:00:00', 'R');

