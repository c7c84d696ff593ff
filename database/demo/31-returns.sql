-- A return request station 01 wrote and the pharmacy has not posted yet: two of the items issued to
-- DELA PAZ on the month's charge slips come back.
INSERT INTO tbPharmaCommunication (IDNum, HospNum, ChargeSlip, ItemID, RevenueID, CreditMemo, StationID, QtyIssued,
    QtyReturned, Amount, isPosted, RecordStatus, RequestDate, RequestBy, Remarks)
VALUES ('2026000101', 'H0001', 'CS000009', '10006', 'PC', 'RQ-0101', '01', 5, 2, 8.5, 0, '', '2026-12-12 14:00:00', 'N01',
        'UNUSED, PATIENT DISCHARGED');
INSERT INTO tbPharmaCommunication (IDNum, HospNum, ChargeSlip, ItemID, RevenueID, CreditMemo, StationID, QtyIssued,
    QtyReturned, Amount, isPosted, RecordStatus, RequestDate, RequestBy, Remarks)
VALUES ('2026000101', 'H0001', 'CS000005', '20001', 'PC', 'RQ-0101', '01', 4, 1, 15.0, 0, '', '2026-12-12 14:00:00', 'N01',
        'UNUSED, PATIENT DISCHARGED');
-- The stations send their returns to the pharmacy to be posted (the console's "Post Returns" lists).
UPDATE STATION.tbNurseSetup SET Value = '1' WHERE FIELD = 'NoDirectReturnSupplies';
