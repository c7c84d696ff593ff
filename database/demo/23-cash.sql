-- Cash counter: a discount card, a VAT-exempt item, a senior citizen's assessment with her ID and an unpaid
-- surcharge. The demo holds no stock movement, so sales invoices start with the first one saved.
-- Prices carry 12% VAT and VAT-exempt items are marked, so a senior citizen's assessment shows the VAT removed.
INSERT INTO tbInvSwitch (IDKey, KeyValue, Description) VALUES ('106', 1, 'VAT of 12%, VAT-exempt items marked');
INSERT INTO tbPharmaCardType (CardTypeID, CardTypeName, Status) VALUES (4, 'MARVO CARD', 'A');
INSERT INTO tbPharmaCardMaster (CardNum, LastName, FirstName, MiddleName, CardTypeID, Status, ExpiryDate)
VALUES ('MC-0001', 'REYES', 'CARMEN', 'LIM', 4, 'A', '2027-12-31');

INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, BrandName, Barcode, GenericID, UnitOfMeasureID, RevenueID,
    isMDRP, isSeniorDiscounted, isVATExempt, ItemClassificationID, PNF, SupplierID)
VALUES ('30001', 'METFORMIN 500MG TAB', 'METFORMIN HCL 500MG TABLET', 'GLUCOMIN', '4800001030001', 'G301', 'TAB', 'PH', 0, 1, 1, 'A', 1, 'S01');
INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost, MarkupIn, RateA, RateB)
VALUES ('30001', '20', 200, 6.5000, 6.0000, 2.5000, 30, 0, 0);

-- A senior citizen's assessment (ID on the line) and an unpaid surcharge, both from the shared counter.
INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, UserID, IDNum, HospNum, UnitPrice,
    Discount, DiscountType, DiscountName, SCNumber, TransDate)
VALUES ('PH000001', 'SANTOS, LORNA', '10001', 'PH', 10, 26, '1001', 'ASSESS', 'CASH', 3.25, 6.5, 'CF', 'CF-SENIOR CITIZENS DISCOUNT',
    'SC-2024-0456', GETDATE());
INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, UnitPrice, DiscountRate, UserID, IDNum,
    HospNum, TransDate)
VALUES ('SU2', 'SURCHARGE', 'SURCHARGE', 'SU', 1, 37.5, 250, '15', '1001', 'CASH', 'CASH', GETDATE());
UPDATE BILLING.tbAssessmentNum SET assessmentnum = 3, PreNumberAssessment = 1;
