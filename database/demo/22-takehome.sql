-- Take-home medicines listed today by the 2nd floor for DELA PAZ, who goes home, and for O'BRIEN; refill orders
-- of the out-patient MENDOZA (one line half refilled, one not yet, one complete).
INSERT INTO STATION.tbNurseHomeMeds (IdNum, HospNum, ItemID, Quantity, StationID, DoctorID, RequestDate, RequestNum,
    DosageID, Remarks, UserID, RecordStatus)
VALUES ('2026000101', 'H0001', '10001', 20, '01', 'D001', GETDATE(), 'HM0001', 'Q6H', 'for fever', 'N01', '');
INSERT INTO STATION.tbNurseHomeMeds (IdNum, HospNum, ItemID, Quantity, StationID, DoctorID, RequestDate, RequestNum,
    DosageID, Remarks, UserID, RecordStatus)
VALUES ('2026000101', 'H0001', '10006', 30, '01', 'D001', GETDATE(), 'HM0001', 'OD', 'after breakfast', 'N01', '');
INSERT INTO STATION.tbNurseHomeMeds (IdNum, HospNum, ItemID, Quantity, StationID, DoctorID, RequestDate, RequestNum,
    DosageID, Remarks, UserID, RecordStatus)
VALUES ('2026000101', 'H0001', '20002', 2, '01', 'D001', GETDATE(), 'HM0001', 'OD', '', 'N01', '');
INSERT INTO STATION.tbNurseHomeMeds (IdNum, HospNum, ItemID, Quantity, StationID, DoctorID, RequestDate, RequestNum,
    DosageID, Remarks, UserID, RecordStatus)
VALUES ('2026000102', 'H0002', '10002', 21, '01', 'D002', GETDATE(), 'HM0002', 'TID', 'patient''s own supply ends', 'N02', '');

INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, Quantity, RequestNum, StationID,
    DoctorID, DosageID, Frequency, Remarks, RequestDate, UserID, RecordStatus, isRefill, QtyDispensed)
VALUES ('500001B', 'H0004', 'PH', '10002', 30, 'RF0001', '03', 'D002', '', 'TID', 'refill monthly', GETDATE(), '1001', '', 1, 10);
INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, Quantity, RequestNum, StationID,
    DoctorID, DosageID, Frequency, Remarks, RequestDate, UserID, RecordStatus, isRefill, QtyDispensed)
VALUES ('500001B', 'H0004', 'PH', '10006', 60, 'RF0001', '03', 'D002', '', 'OD', '', GETDATE(), '1001', '', 1, 0);
INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, Quantity, RequestNum, StationID,
    DoctorID, DosageID, Frequency, Remarks, RequestDate, UserID, RecordStatus, isRefill, QtyDispensed)
VALUES ('500001B', 'H0004', 'PH', '10001', 10, 'RF0001', '03', 'D002', '', 'PRN', '', GETDATE(), '1001', 'X', 1, 10);
