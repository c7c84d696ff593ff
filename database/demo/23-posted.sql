-- Posted lines to look back at: an admission with an issued slip, a return on a credit memo and an
-- adjustment, an out-patient visit's slip, and a paid pharmacy cash sale.
INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, TransDate, RevenueID, RefNum, Quantity, QuantityRec, Amount,
    UserID, DosageID, LocationID, RoomID, Shift, ItemType, InOut, PostOrReturn, CreditMemoNum, Sequence)
VALUES ('PH', 'H0001', '2026000101', '10001', '2026-12-09 10:00:00', 'PH', '0000901', 10, 0, 35.0000,
    '1001', 'TID', '20', '201', 1, 'D', 'I', 1, '', 'DEMO-WS');
INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, TransDate, RevenueID, RefNum, Quantity, QuantityRec, Amount,
    UserID, DosageID, LocationID, RoomID, Shift, ItemType, InOut, PostOrReturn, CreditMemoNum, Sequence)
VALUES ('PH', 'H0001', '2026000101', '10002', '2026-12-09 10:00:00', 'PH', '0000901', 6, 0, 76.5000,
    '1001', 'Q8H', '20', '201', 1, 'D', 'I', 1, '', 'DEMO-WS');
INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, TransDate, RevenueID, RefNum, Quantity, QuantityRec, Amount,
    UserID, LocationID, RoomID, Shift, ItemType, PostOrReturn, CreditMemoNum, Sequence)
VALUES ('PC', 'H0001', '2026000101', '10002', '2026-12-10 09:00:00', 'PC', '0000901', 2, 6, 25.5000,
    '1001', '20', '201', 1, 'C', 2, 'CM000901', 'DEMO-WS');
INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, TransDate, RevenueID, RefNum, Quantity, QuantityRec, Amount,
    UserID, LocationID, RoomID, Shift, PostOrReturn, CreditMemoNum, Sequence)
VALUES (NULL, 'H0001', '2026000101', '10001', '2026-12-10 11:00:00', NULL, '0000901', 1, 10, 3.5000,
    '1001', '20', '201', 1, 3, 'AS000901', 'DEMO-WS');
INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, TransDate, RevenueID, RefNum, Quantity, QuantityRec, Amount,
    UserID, LocationID, RoomID, Shift, ItemType, InOut, PostOrReturn, CreditMemoNum, Sequence)
VALUES ('PH', 'H0004', '500001B', '20001', '2026-12-12 08:45:00', 'PH', '0000902', 2, 0, 30.0000,
    '1002', '20', 'OPD', 1, 'D', 'O', 1, '', 'DEMO-WS');

INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, UserID, IDNum, HospNum, DoctorID,
    UnitPrice, Discount, DiscountType, TransDate, ORNumber, PaidDate)
VALUES ('PH000901', 'O''BRIEN, PATRICK J', '10001', 'PH', 4, 13.0000, '1002', '2026000102', 'H0002', 'D002',
    3.2500, 0, '', '2026-12-11 15:00:00', 'OR-000901', '2026-12-11 15:10:00');
