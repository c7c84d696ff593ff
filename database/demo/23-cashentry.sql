-- Cash assessment: the discount kinds of the lists, a registered senior citizen out-patient with a
-- senior-citizen card, a walk-in's discount card, and card discounts on items with and without VAT
-- (10001 carries VAT and the senior discount; 10004 is VAT-exempt).
INSERT INTO BUILD_FILE.tbCoRevenueCode (RevenueID, ItemName, LGRP, CashierActive, PHActive, RecordStatus)
VALUES ('CF', 'SENIOR CITIZENS DISCOUNT', 'D', 'Y', 'Y', 'A');
INSERT INTO BUILD_FILE.tbCoRevenueCode (RevenueID, ItemName, LGRP, CashierActive, PHActive, RecordStatus)
VALUES ('PW', 'PWD DISCOUNT', 'D', 'Y', 'Y', 'A');
INSERT INTO BUILD_FILE.tbCoRevenueCode (RevenueID, ItemName, LGRP, CashierActive, PHActive, RecordStatus)
VALUES ('CZ', 'CASH DISCOUNT', 'D', 'Y', 'Y', 'A');
INSERT INTO BUILD_FILE.tbCoRevenueCode (RevenueID, ItemName, LGRP, CashierActive, PHActive, RecordStatus)
VALUES ('AC', 'EMPLOYEE AT COST', 'D', 'N', 'Y', 'A');
INSERT INTO BUILD_FILE.tbCoDiscountRates (DiscountCode, RevenueID, Rate, ChargeAtCost) VALUES ('CF', 'PH', 20, 0);
INSERT INTO BUILD_FILE.tbCoDiscountRates (DiscountCode, RevenueID, Rate, ChargeAtCost) VALUES ('PW', 'PH', 20, 0);
INSERT INTO BUILD_FILE.tbCoDiscountRates (DiscountCode, RevenueID, Rate, ChargeAtCost) VALUES ('CZ', 'PH', 10, 0);
INSERT INTO BUILD_FILE.tbCoDiscountRates (DiscountCode, RevenueID, Rate, ChargeAtCost) VALUES ('AC', 'PH', 0, 1);

INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, Address, AccountNum)
VALUES ('H0030', 'SANTOS', 'LOLITA', 'M', 'F', '1949-03-08', 'Riverside', NULL);
INSERT INTO PATIENT_DATA.tbOutPatient (IDNum, HospNum, AccountNum, AdmDate, ERNum, PatientType, DoctorID)
VALUES ('500030B', 'H0030', NULL, '2026-12-12 09:30:00', 0, 'O', 'D001');

INSERT INTO tbPharmaCardMaster (CardNum, LastName, FirstName, MiddleName, CardTypeID, Status)
VALUES ('SC-0001949', 'SANTOS', 'LOLITA', 'M', 1, 'A');
INSERT INTO tbPharmaCardMaster (CardNum, LastName, FirstName, MiddleName, CardTypeID, Status)
VALUES ('LC-1000001', 'RAMOS', 'PEDRO', 'L', 3, 'A');
INSERT INTO tbPharmaCardDiscount (CardTypeID, ItemID, Discount) VALUES (3, '10001', 5);
INSERT INTO tbPharmaCardDiscount (CardTypeID, ItemID, Discount) VALUES (3, '10004', 5);
-- A manufacturer's discount with a monthly limit per card: PEDRO RAMOS's loyalty card has bought this
-- month's six units of 10002, so a seventh is sold without it.
UPDATE tbInvent SET MacDiscPercent = 10, MacMonthlyLimit = 6 WHERE ItemID = '10002';
INSERT INTO tbPharmaCardPurchase (CardNum, CardTypeID, ItemID, Quantity, RefNum, PurchaseDate)
VALUES ('LC-1000001', 3, '10002', 6, 'SI000011', GETDATE());
