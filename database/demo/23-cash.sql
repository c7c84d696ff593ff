-- Cash counter: a discount card, a VAT-exempt item, two sales invoices (a walk-in and a senior citizen
-- with an ID) with their stock-card lines, a senior citizen's assessment and an unpaid surcharge.
INSERT INTO tbPharmaCardType (CardTypeID, CardTypeName, Status) VALUES (4, 'MARVO CARD', 'A');
INSERT INTO tbPharmaCardMaster (CardNum, LastName, FirstName, MiddleName, CardTypeID, Status, ExpiryDate)
VALUES ('MC-0001', 'REYES', 'CARMEN', 'LIM', 4, 'A', '2027-12-31');

INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, BrandName, Barcode, GenericID, UnitOfMeasureID, RevenueID,
    isMDRP, isSeniorDiscounted, isVATExempt, ItemClassificationID, PNF, SupplierID)
VALUES ('30001', 'METFORMIN 500MG TAB', 'METFORMIN HCL 500MG TABLET', 'GLUCOMIN', '4800001030001', 'G301', 'TAB', 'PH', 0, 1, 1, '1', 1, 'S01');
INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost, MarkupIn, RateA, RateB)
VALUES ('30001', '20', 170, 6.5000, 6.0000, 2.5000, 30, 0, 0);

INSERT INTO tbInvSalesInvoice (SINumber, Payee, Amount, Discount, TransDate, UserID, DiscountType, Refund)
VALUES ('SI000001', 'CASH', 120, 0, GETDATE(), '1001', '', 0);
INSERT INTO tbInvSalesInvoice (SINumber, Payee, Amount, Discount, TransDate, UserID, DiscountType, Refund)
VALUES ('SI000002', 'SANTOS, LORNA', 48, 12, GETDATE(), '1001', 'CF', 0);
INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, TransDate, RevenueID, RefNum, Quantity, QuantityRec, Amount,
    UserID, LocationID, RoomID, InOut, PostOrReturn, ItemType, Discount, NetAmount, Balance, Remarks)
VALUES ('PH', '', 'CASH', '30001', GETDATE(), 'PH', 'SI000001', 20, 20, 120, '1001', '20', 'OPD', 'O', 1, 'D', 0, 120, 180, '');
INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, TransDate, RevenueID, RefNum, Quantity, QuantityRec, Amount,
    UserID, LocationID, RoomID, InOut, PostOrReturn, ItemType, Discount, NetAmount, Balance, Remarks)
VALUES ('PH', '', 'CASH', '30001', GETDATE(), 'PH', 'SI000002', 10, 10, 60, '1001', '20', 'OPD', 'O', 1, 'D', 12, 48, 170, 'CF');
INSERT INTO tbInvSISequence (EmployeeCode, SequenceNumber) VALUES ('1001', 2);

-- A senior citizen's assessment (ID on the line) and an unpaid surcharge, both from the shared counter.
INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, UserID, IDNum, HospNum, UnitPrice,
    Discount, DiscountType, DiscountName, SCNumber, TransDate)
VALUES ('PH000001', 'SANTOS, LORNA', '10001', 'PH', 10, 26, '1001', 'ASSESS', 'CASH', 3.25, 6.5, 'CF', 'CF-SENIOR CITIZENS DISCOUNT',
    'SC-2024-0456', GETDATE());
INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, UnitPrice, DiscountRate, UserID, IDNum,
    HospNum, TransDate)
VALUES ('SU2', 'SURCHARGE', 'SURCHARGE', 'SU', 1, 37.5, 250, '15', '1001', 'CASH', 'CASH', GETDATE());
UPDATE BILLING.tbAssessmentNum SET assessmentnum = 3, PreNumberAssessment = 1;
